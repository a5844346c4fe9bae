/*
 * Puts a colony that has been read into Russian text: a short name for the form it came in, and a
 * summary of several lines. ColonySummary collects its lines in a fixed order, adding those on
 * unit conversion, row filter, unused columns and duplicates where the colony has them. Measured
 * lengths and areas go through ReadableNumber, so they follow the default locale and are rounded
 * for reading, not for further calculation. Nothing is kept between calls.
 */
#include "app/colony_summary.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "analysis/pattern.h"
#include "app/result_warnings.h"
#include "comparison/colony_radii.h"

namespace app {
namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("app::ColonySummary", text);
}

}  // namespace

// Keeps about five significant digits, then drops zeros the fraction does not need. 123.456 has
// magnitude 2, so two decimals and "123.46" with a point as separator; 0.5 has magnitude -1, so it
// is first "0.50000" and then "0.5".
QString ReadableNumber(double value) {
  const QLocale locale;
  // The logarithm of zero is minus infinity, and neither that nor a logarithm of a non-finite
  // value may be converted to int.
  if (value == 0 || !std::isfinite(value)) {
    return locale.toString(value);
  }
  const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  // Beyond a few digits either way a number is written with its exponent, so that a coordinate
  // near 1e149 takes a dozen characters rather than 150.
  if (magnitude >= 9 || magnitude < -8) {
    return locale.toString(value, 'g', 5);
  }
  // From magnitude 4 up no decimals are left but the whole part stays complete: 123456 is not cut
  // to five digits. The upper bound of 12 is what magnitude -8 needs.
  const int decimals = std::clamp(4 - magnitude, 0, 12);
  QString text = locale.toString(value, 'f', decimals);
  const QString point = locale.decimalPoint();
  // Without a fraction the closing zeros belong to the number: 100000 must not shrink to 1. For
  // 100.00 the loop stops at the separator, which is then removed as well.
  if (decimals > 0 && text.contains(point)) {
    while (text.endsWith(u'0')) {
      text.chop(1);
    }
    if (text.endsWith(point)) {
      text.chop(point.size());
    }
  }
  return text;
}

QString ColonyFormName(const comparison::Colony& colony) {
  // Tested before the form, so a model's sample is named as one whatever layout it was read from.
  // A missing run number is shown as 1.
  if (colony.modelOutput) {
    return Tr("выборка nestsampler-cli, прогон %1").arg(colony.run.value_or(1));
  }
  switch (colony.form) {
    case comparison::ColonyForm::CoordinateCopy:
      return Tr("копия координат окна");
    case comparison::ColonyForm::Table:
      return Tr("таблица");
    case comparison::ColonyForm::BareRows:
      return Tr("строки чисел");
  }
  return {};
}

namespace {

QString UnitName(comparison::LengthUnit unit) {
  switch (unit) {
    case comparison::LengthUnit::Metre:
      return Tr("м");
    case comparison::LengthUnit::Centimetre:
      return Tr("см");
    case comparison::LengthUnit::Millimetre:
      return Tr("мм");
    case comparison::LengthUnit::Kilometre:
      return Tr("км");
  }
  return {};
}

// What the reader converted to metres, as "x, y из мм; радиус — половина диаметра, из см".
QString UnitsText(const comparison::ColonyUnits& units) {
  using comparison::LengthUnit;
  QStringList parts;
  // A unit shared by both axes is named once. Otherwise an axis already in metres is passed over:
  // x in millimetres with y in metres gives "x из мм" alone.
  if (units.x != LengthUnit::Metre && units.x == units.y) {
    parts += Tr("x, y из %1").arg(UnitName(units.x));
  } else {
    QStringList coordinates;
    if (units.x != LengthUnit::Metre) {
      coordinates += Tr("x из %1").arg(UnitName(units.x));
    }
    if (units.y != LengthUnit::Metre) {
      coordinates += Tr("y из %1").arg(UnitName(units.y));
    }
    if (!coordinates.isEmpty()) {
      parts += coordinates.join(QStringLiteral(", "));
    }
  }
  const bool radiusConverted = units.r != LengthUnit::Metre;
  // Halving a diameter changes the number even when no unit does, so it is reported for metres
  // too.
  if (units.radiiFromDiameters) {
    parts += radiusConverted ? Tr("радиус — половина диаметра, из %1").arg(UnitName(units.r))
                             : Tr("радиус — половина диаметра");
  } else if (radiusConverted) {
    parts += Tr("радиус из %1").arg(UnitName(units.r));
  }
  return parts.join(QStringLiteral("; "));
}

}  // namespace

QString ColonySummary(const comparison::Colony& colony) {
  std::vector<analysis::Point> centres;
  centres.reserve(colony.nests.size());
  // Starting from infinities lets the first nest set both ends. The two values are printed only
  // when the colony has radii.
  double rmin = std::numeric_limits<double>::infinity();
  double rmax = -rmin;
  for (const comparison::ColonyNest& nest : colony.nests) {
    centres.push_back({nest.x, nest.y});
    rmin = std::min(rmin, nest.r);
    rmax = std::max(rmax, nest.r);
  }
  const analysis::BoundingBox box = analysis::BoundsOf(centres);
  QStringList lines;
  lines += Tr("Гнёзд: %1").arg(colony.nests.size());
  lines += Tr("Границы колонии: x от %1 до %2 м, y от %3 до %4 м")
               .arg(ReadableNumber(box.xmin), ReadableNumber(box.xmax), ReadableNumber(box.ymin),
                    ReadableNumber(box.ymax));
  const double hull = static_cast<double>(analysis::ConvexHullArea(centres));
  // A hull without area is put in words, since a bare zero would not tell the reader that the
  // nests lie on one line.
  lines += hull > 0 ? Tr("Площадь выпуклой оболочки: %1 м²").arg(ReadableNumber(hull))
                    : Tr("Площадь выпуклой оболочки: 0 (гнёзда на одной "
                         "прямой)");
  if (colony.hasRadii) {
    lines += Tr("Радиусы: среднее %1 м, дисперсия %2 м², от %3 до %4 м")
                 .arg(ReadableNumber(comparison::RadiiMean(colony.nests)),
                      ReadableNumber(comparison::RadiiVariance(colony.nests)), ReadableNumber(rmin),
                      ReadableNumber(rmax));
  } else {
    // Without radii there is no mean or variance to offer, so the line tells the user to enter M
    // and σ² by hand.
    lines += Tr("Радиусов нет: M и σ² задайте сами");
  }
  if (colony.units.Converted()) {
    lines += Tr("Пересчёт в метры: %1").arg(UnitsText(colony.units));
  }
  if (colony.where) {
    lines += Tr("Только строки с «%1» в столбце «%2»: %3 из %4.")
                 .arg(QString::fromStdString(colony.where->value),
                      QString::fromStdString(colony.where->column))
                 .arg(colony.nests.size())
                 .arg(colony.tableRows);
  }
  if (!colony.unusedColumns.empty()) {
    QStringList names;
    for (const std::string& name : colony.unusedColumns) {
      names += QStringLiteral("«%1»").arg(QString::fromStdString(name));
    }
    lines += Tr("Не прочитаны столбцы: %1.").arg(names.join(QStringLiteral(", ")));
  }
  // One line however many nests share places: a few of them named, with how many more.
  if (const QString duplicates = DuplicatesWarning(colony); !duplicates.isEmpty()) {
    lines += Tr("Внимание: %1").arg(duplicates);
  }
  // Joined rather than ended with line breaks, so the text has no empty last line.
  return lines.join(u'\n');
}

}  // namespace app
