#include "presentation/plot_panels.h"

#include <QColor>
#include <QFontMetrics>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QLocale>
#include <QPen>
#include <QRegularExpression>
#include <QStringList>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "presentation/axis_ticks.h"
#include "presentation/plot_geometry.h"

namespace presentation {
// None is cut short. The chart's title is rich text: its pieces are escaped and its lines joined
// by <br>.
QString TitleLines(const QString& title, const QFont& font, int width) {
  const QFontMetrics metrics(font);
  if (metrics.horizontalAdvance(title) <= width) {
    return title;
  }
  QStringList lines;
  QString line;
  for (const QString& piece : title.split(QRegularExpression(QStringLiteral("(?<=[,:])\\s+")))) {
    const QString longer = line.isEmpty() ? piece : line + u' ' + piece;
    if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
      lines += line.toHtmlEscaped();
      line = piece;
    } else {
      line = longer;
    }
  }
  lines += line.toHtmlEscaped();
  return lines.join(QStringLiteral("<br>"));
}

namespace {

const QColor kGlobalBand(190, 190, 190);
const QColor kGlobalEdge(140, 140, 140);
const QColor kPointwiseBand(228, 228, 228);
const QColor kGlobalGrey(120, 120, 120);  // the histograms' quantile lines
const QColor kOutsideOrange(230, 81, 0);
const QColor kMeanRed(200, 30, 30);
const QColor kBarFill(170, 190, 215);
const QColor kBarEdge(70, 90, 120);
const QColor kAcceptedGreen(200, 230, 201);
const QColor kBestBlue(30, 80, 170);
const QColor kContrastBrown(120, 60, 20);

void Attach(QChart& chart, QAbstractSeries* series, QValueAxis* x, QValueAxis* y) {
  chart.addSeries(series);
  series->attachAxis(x);
  series->attachAxis(y);
  if (series->type() == QAbstractSeries::SeriesTypeArea) {
    // A filled series shows as a filled square; drawn from the series it would be cut short.
    for (QLegendMarker* marker : chart.legend()->markers(series)) {
      marker->setShape(QLegend::MarkerShapeRectangle);
    }
  }
}

// A line of the panel, cut to the axes' window: one series per piece, the first of them in the
// legend under `name` unless that is empty. A line wholly outside keeps its legend entry.
void AddLine(QChart& chart, QValueAxis* x, QValueAxis* y, const QList<QPointF>& points,
             const QPen& pen, const QString& name) {
  std::vector<QList<QPointF>> pieces = InsidePieces(points, WindowOf(*x, *y));
  if (pieces.empty()) {
    pieces.emplace_back();
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    auto* series = new QLineSeries;
    series->setName(i == 0 ? name : QString());
    series->setPen(pen);
    series->replace(pieces[i]);
    Attach(chart, series, x, y);
    if (i > 0 || name.isEmpty()) {
      for (QLegendMarker* marker : chart.legend()->markers(series)) {
        marker->setVisible(false);
      }
    }
  }
}

// An area under `upper` (down to the window's bottom) or between `upper` and `lower`, cut to the
// axes' window.
QAreaSeries* AddArea(QChart& chart, QValueAxis* x, QValueAxis* y, const QList<QPointF>& upper,
                     const std::optional<QList<QPointF>>& lower, const QString& name) {
  const Window window = WindowOf(*x, *y);
  auto* upperSeries = new QLineSeries;
  upperSeries->replace(ClampedEdge(upper, window));
  QLineSeries* lowerSeries = nullptr;
  if (lower) {
    lowerSeries = new QLineSeries;
    lowerSeries->replace(ClampedEdge(*lower, window));
  }
  auto* area = new QAreaSeries(upperSeries, lowerSeries);
  upperSeries->setParent(area);
  if (lowerSeries != nullptr) {
    lowerSeries->setParent(area);
  }
  area->setName(name);
  Attach(chart, area, x, y);
  return area;
}

// A value axis with round ticks, a few of them whatever the range. The range is widened to whole
// steps unless `exact`, when it is kept as given (the distances run from 0 to rmax, as spatstat
// draws them).
QValueAxis* Axis(const QString& title, double min, double max, bool exact = false,
                 bool counts = false) {
  auto* axis = new QValueAxis;
  axis->setTitleText(title);
  axis->setTitleFont(Font(10));
  axis->setLabelsFont(Font(9));
  const AxisTicks ticks = TicksFor(min, max, exact, counts);
  axis->setRange(ticks.min, ticks.max);
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(ticks.anchor);
  axis->setTickInterval(ticks.step);
  axis->setLabelFormat(QString("%.") + QString::number(ticks.decimals) + "f");
  axis->setMinorTickCount(1);
  axis->setGridLineColor(QColor(225, 225, 225));
  axis->setMinorGridLineColor(QColor(243, 243, 243));
  axis->setLinePenColor(QColor(60, 60, 60));
  return axis;
}

void StyleChart(QChart& chart, const std::string& title, const PlotWords& words) {
  // The title's room: the panel less the chart's margins and the title's own padding on either
  // side (a 560-unit title is elided in a panel of 620).
  constexpr int kTitleRoom = kPanelWidth - 100;
  chart.setTitle(TitleLines(QString::fromStdString(title), Font(11, true), kTitleRoom));
  if (words.localNumbers) {
    chart.setLocale(QLocale());
    chart.setLocalizeNumbers(true);
  }
  chart.setTitleFont(Font(11, true));
  chart.setBackgroundRoundness(0);
  chart.setBackgroundBrush(Qt::white);
  chart.setBackgroundPen(QPen(QColor(210, 210, 210)));
  chart.setAnimationOptions(QChart::NoAnimation);
  chart.legend()->setFont(Font(9));
  chart.legend()->setAlignment(Qt::AlignBottom);
  chart.legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
}

QString Word(const std::string& word) {
  return QString::fromStdString(word);
}

QString TitleIn(const QString& title, const AxisScale& scale) {
  return title + QString::fromStdString(scale.Suffix());
}

// A log scale, drawn as a linear axis of log10 of the values with ticks chosen here: series are cut
// to it as to any other axis, and a scan narrower than a decade still gets its labels. The ticks
// are the powers of 10 times 1, 1 and 3, 1 2 5 or every digit, the coarsest that gives five; when
// not even four fit, round ticks as on a linear axis.
QValueAxis* LogAxis(const QString& title, double lo, double hi, const QLocale& locale) {
  auto* axis = new QCategoryAxis;
  axis->setTitleText(title);
  axis->setTitleFont(Font(10));
  axis->setLabelsFont(Font(9));
  double from = std::log10(lo);
  double to = std::log10(hi);
  if (!(to - from > 1e-9)) {
    from -= 0.1;
    to += 0.1;
  }
  // Room on both sides, so that the scan's ends are not drawn on the frame.
  const double room = 0.03 * (to - from);
  from -= room;
  to += room;
  axis->setRange(from, to);
  axis->setStartValue(from);
  // Within the doubles, so that no tick is infinite at the top of their range.
  const double min = std::pow(10.0, from);
  const double max = std::min(std::pow(10.0, to), std::numeric_limits<double>::max());
  std::vector<double> ticks;
  std::vector<double> coarser;
  const std::vector<std::vector<double>> mantissas = {
      {1}, {1, 3}, {1, 2, 5}, {1, 2, 3, 4, 5, 6, 7, 8, 9}};
  for (const std::vector<double>& digits : mantissas) {
    coarser = std::move(ticks);
    ticks.clear();
    for (int power = static_cast<int>(std::floor(from)); power <= static_cast<int>(std::ceil(to));
         ++power) {
      for (const double digit : digits) {
        const double tick = digit * std::pow(10.0, power);
        if (tick >= min && tick <= max) {
          ticks.push_back(tick);
        }
      }
    }
    if (ticks.size() >= 5) {
      break;
    }
  }
  // Crowded finer ticks give way to three or four coarser ones.
  if (ticks.size() > 8 && coarser.size() >= 3) {
    ticks = coarser;
  }
  // A long scan labels every second, third ... power of 10.
  if (ticks.size() > 8) {
    const std::size_t every = (ticks.size() + 7) / 8;
    std::vector<double> fewer;
    for (std::size_t i = 0; i < ticks.size(); i += every) {
      fewer.push_back(ticks[i]);
    }
    ticks = fewer;
  }
  // TickStep may give as few as three ticks: halved, its steps are still round.
  // A few halvings at most, each of a few ticks: the scan's ends are finite and apart.
  double step = TickStep(max - min);
  for (int halving = 0; halving < 8 && ticks.size() < 4 && step > 0 && std::isfinite(step);
       ++halving, step /= 2) {
    ticks.clear();
    for (double k = std::ceil(min / step - 1e-9);
         k * step <= max && ticks.size() < static_cast<std::size_t>(kMaxTicks); ++k) {
      ticks.push_back(k * step);
    }
  }
  for (const double tick : ticks) {
    // Ten digits at most: 3 x 10^-2 prints as 0.03, not as the double next to it.
    axis->append(locale.toString(tick, 'g', 10), std::log10(tick));
  }
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axis->setGridLineColor(QColor(225, 225, 225));
  axis->setLinePenColor(QColor(60, 60, 60));
  return axis;
}

// The accepted set's bands from the bottom of the y axis to its top, and the best G's line.
void AddFitMarks(QChart& chart, QValueAxis* x, QValueAxis* y, const FitPanel& panel,
                 bool inLegend) {
  bool first = true;
  for (const GBand& band : panel.accepted) {
    if (!(band.from > 0 && band.to >= band.from)) {
      continue;
    }
    const double from = std::log10(band.from);
    const double to = std::log10(band.to);
    QAreaSeries* area = AddArea(chart, x, y, {{from, y->max()}, {to, y->max()}},
                                QList<QPointF>{{from, y->min()}, {to, y->min()}},
                                QString::fromStdString(panel.acceptedName));
    area->setBrush(kAcceptedGreen);
    area->setPen(QPen(kAcceptedGreen, 0.5));
    if (!first || !inLegend) {
      for (QLegendMarker* marker : chart.legend()->markers(area)) {
        marker->setVisible(false);
      }
    }
    first = false;
  }
  if (panel.best && *panel.best > 0) {
    const double at = std::log10(*panel.best);
    AddLine(chart, x, y, {{at, y->min()}, {at, y->max()}}, QPen(kBestBlue, 1.6, Qt::DashDotLine),
            inLegend ? QString::fromStdString(panel.bestName) : QString());
  }
}

QLocale NumberLocale(const PlotWords& words) {
  QLocale locale = words.localNumbers ? QLocale() : QLocale::c();
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale;
}

// A ring round each undecided value's p-value.
void AddUndecided(QChart& chart, QValueAxis* x, QValueAxis* y, const FitPanel& panel) {
  std::vector<double> p(panel.p.size(), std::numeric_limits<double>::quiet_NaN());
  for (std::size_t i = 0; i < p.size() && i < panel.undecided.size(); ++i) {
    if (panel.undecided[i]) {
      p[i] = panel.p[i];
    }
  }
  auto* rings = new QScatterSeries;
  rings->setMarkerShape(QScatterSeries::MarkerShapeCircle);
  rings->setMarkerSize(11);
  rings->setBrush(Qt::NoBrush);
  rings->setPen(QPen(kOutsideOrange, 2));
  for (const QList<QPointF>& run : LogXRuns(panel.G, p, false)) {
    for (const QPointF& point : run) {
      rings->append(point);
    }
  }
  if (rings->count() == 0) {
    delete rings;
    return;
  }
  rings->setName(QString::fromStdString(panel.undecidedName));
  Attach(chart, rings, x, y);
}

// The chart's legend drawn here, under the plot area in as many centred lines as its names need
// on a chart of `size`, with room for `lines` at least: the chart's own legend keeps to one line
// and cuts every name short when they do not all fit in it. Each named series has an entry, a line
// shown as the series draws it, an area as a square of its fill.
void WrapLegend(QChart& chart, QSizeF size, std::size_t lines) {
  constexpr double kSample = 24;   // a line's sample
  constexpr double kGap = 5;       // between an entry's sample and its name
  constexpr double kSpacing = 16;  // between entries
  constexpr double kSide = 12;     // room on either side
  constexpr double kBelow = 10;    // under the last line
  struct Entry {
    QLegendMarker* marker;
    double width;
  };
  const QFont font = chart.legend()->font();
  const QFontMetricsF metrics(font);
  std::vector<std::vector<Entry>> rows(1);
  std::vector<double> widths(1, 0);
  for (QLegendMarker* marker : chart.legend()->markers()) {
    if (marker->label().isEmpty()) {
      continue;
    }
    const double width = kSample + kGap + metrics.horizontalAdvance(marker->label());
    if (!rows.back().empty() && widths.back() + kSpacing + width > size.width() - 2 * kSide) {
      rows.emplace_back();
      widths.push_back(0);
    }
    widths.back() += (rows.back().empty() ? 0 : kSpacing) + width;
    rows.back().push_back({marker, width});
  }
  chart.legend()->hide();
  const double lineHeight = std::ceil(metrics.height() * 1.35);
  const double height = static_cast<double>(std::max(lines, rows.size())) * lineHeight;
  QMargins margins = chart.margins();
  margins.setBottom(static_cast<int>(std::ceil(height + kBelow)));
  chart.setMargins(margins);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    double x = (size.width() - widths[k]) / 2;
    const double middle =
        size.height() - kBelow - height + (static_cast<double>(k) + 0.5) * lineHeight;
    for (const Entry& entry : rows[k]) {
      QAbstractSeries* series = entry.marker->series();
      if (const auto* area = qobject_cast<QAreaSeries*>(series)) {
        auto* sample = new QGraphicsRectItem(x + kSample / 2 - 6, middle - 6, 12, 12, &chart);
        sample->setBrush(area->brush());
        sample->setPen(QPen(area->brush().color().darker(130), 1));
      } else if (const auto* line = qobject_cast<QXYSeries*>(series)) {
        auto* sample = new QGraphicsLineItem(x, middle, x + kSample, middle, &chart);
        QPen pen = line->pen();
        pen.setWidthF(std::min(pen.widthF(), 3.0));
        sample->setPen(pen);
      }
      auto* name = new QGraphicsSimpleTextItem(entry.marker->label(), &chart);
      name->setFont(font);
      name->setPos(x + kSample + kGap, middle - metrics.height() / 2);
      x += entry.width + kSpacing;
    }
  }
}

// The colony's curve where it leaves the global envelope, drawn over it thick, from half-way to
// the grid's neighbours outside each stretch, so that a stretch of one distance still shows; and a
// ring round the middle of each stretch too short to catch the eye on the curve alone (shorter than
// kShortStretch of the axis).
constexpr double kShortStretch = 0.02;
void AddOutside(QChart& chart, QValueAxis* x, QValueAxis* y, const EnvelopePanel& panel,
                const QString& name) {
  const std::size_t n = std::min(panel.r.size(), panel.observed.size());
  const Window window = WindowOf(*x, *y);
  auto* rings = new QScatterSeries;
  rings->setMarkerShape(QScatterSeries::MarkerShapeCircle);
  rings->setMarkerSize(13);
  rings->setBrush(Qt::NoBrush);
  rings->setPen(QPen(kOutsideOrange, 2));
  bool named = false;
  for (const RStretch& stretch : panel.outside) {
    const auto first = static_cast<std::size_t>(
        std::lower_bound(panel.r.begin(), panel.r.begin() + static_cast<std::ptrdiff_t>(n),
                         stretch.from) -
        panel.r.begin());
    std::size_t last = first;
    while (last + 1 < n && panel.r[last + 1] <= stretch.to) {
      ++last;
    }
    if (first >= n || panel.r[first] > stretch.to) {
      continue;
    }
    const auto at = [&panel](std::size_t i) { return QPointF(panel.r[i], panel.observed[i]); };
    QList<QPointF> points;
    points.append(first > 0 ? (at(first - 1) + at(first)) / 2 : at(first));
    for (std::size_t i = first; i <= last; ++i) {
      points.append(at(i));
    }
    points.append(last + 1 < n ? (at(last) + at(last + 1)) / 2 : at(last));
    QPen pen(kOutsideOrange, 4.5);
    pen.setCapStyle(Qt::FlatCap);
    AddLine(chart, x, y, points, pen, named ? QString() : name);
    named = true;
    const QPointF middle = at((first + last) / 2);
    if (panel.r[last] - panel.r[first] < kShortStretch * (x->max() - x->min()) &&
        window.Clamp(middle) == middle) {
      rings->append(middle);
    }
  }
  if (rings->count() == 0) {
    delete rings;
    return;
  }
  Attach(chart, rings, x, y);
  for (QLegendMarker* marker : chart.legend()->markers(rings)) {
    marker->setVisible(false);
  }
}

}  // namespace

QFont Font(int pointSize, bool bold) {
  QFont font("DejaVu Sans");
  font.setPointSizeF(pointSize);
  font.setBold(bold);
  return font;
}

std::unique_ptr<QChart> FitPChart(const FitPanel& panel, const PlotWords& words) {
  auto chart = std::make_unique<QChart>();
  StyleChart(*chart, panel.pTitle, words);
  const auto gRange = PositiveRange(panel.G).value_or(std::make_pair(1.0, 10.0));
  auto* x = LogAxis(QString::fromStdString(panel.gAxis), gRange.first, gRange.second,
                    NumberLocale(words));
  double highest = panel.alpha;
  for (const double p : panel.p) {
    if (std::isfinite(p)) {
      highest = std::max(highest, p);
    }
  }
  // Monte Carlo p-values of a scan are often all small: the axis ends a little above the largest,
  // so that the level's line stands clear of the bottom. Past 1 it stops a little above 1, where a
  // p-value of 1 is not drawn on the frame.
  auto* y = 1.1 * highest > 1 ? Axis(QString::fromStdString(panel.pAxis), 0, 1.05, true)
                              : Axis(QString::fromStdString(panel.pAxis), 0, 1.1 * highest);
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  AddFitMarks(*chart, x, y, panel, true);
  AddLine(*chart, x, y, {{x->min(), panel.alpha}, {x->max(), panel.alpha}},
          QPen(kMeanRed, 1.4, Qt::DashLine), QString::fromStdString(panel.alphaName));
  const std::vector<QList<QPointF>> runs = LogXRuns(panel.G, panel.p, false);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    AddLine(*chart, x, y, runs[i], QPen(Qt::black, 2),
            i == 0 ? QString::fromStdString(panel.pName) : QString());
  }
  AddUndecided(*chart, x, y, panel);
  return chart;
}

std::unique_ptr<QChart> FitContrastChart(const FitPanel& panel, const PlotWords& words) {
  auto chart = std::make_unique<QChart>();
  StyleChart(*chart, panel.contrastTitle, words);
  const QLocale locale = NumberLocale(words);
  const auto gRange = PositiveRange(panel.G).value_or(std::make_pair(1.0, 10.0));
  auto* x = LogAxis(QString::fromStdString(panel.gAxis), gRange.first, gRange.second, locale);
  // D falls by orders of magnitude towards the best G: on a log scale unless some D is 0 or less.
  bool logY = true;
  double lowest = INFINITY;
  double highest = -INFINITY;
  for (const double d : panel.contrast) {
    if (std::isfinite(d)) {
      logY = logY && d > 0;
      lowest = std::min(lowest, d);
      highest = std::max(highest, d);
    }
  }
  QValueAxis* y = nullptr;
  std::vector<double> contrast = panel.contrast;
  if (!std::isfinite(lowest)) {
    logY = false;
    y = Axis(QString::fromStdString(panel.contrastAxis), 0, 1);
  } else if (logY) {
    y = LogAxis(QString::fromStdString(panel.contrastAxis), lowest, highest, locale);
  } else {
    const AxisScale scale = ScaleFor(std::max(std::fabs(lowest), std::fabs(highest)));
    Multiply(contrast, scale.Factor());
    y = Axis(TitleIn(QString::fromStdString(panel.contrastAxis), scale),
             std::min(0.0, lowest * scale.Factor()), highest * scale.Factor());
  }
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  // The p-value's panel names the shading and the line.
  AddFitMarks(*chart, x, y, panel, false);
  const std::vector<QList<QPointF>> runs = LogXRuns(panel.G, contrast, logY);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    AddLine(*chart, x, y, runs[i], QPen(kContrastBrown, 2),
            i == 0 ? QString::fromStdString(panel.contrastName) : QString());
  }
  return chart;
}

std::unique_ptr<QChart> EnvelopeChart(const EnvelopePanel& given, const QString& level,
                                      const PlotWords& words) {
  // The distances, and a function whose values are distances too, in a power of ten the chart can
  // tick.
  const AxisScale xScale = ScaleFor(LargestMagnitude({&given.r}));
  const AxisScale yScale =
      given.values == analysis::ValueKind::Distance
          ? ScaleFor(LargestMagnitude({&given.observed, &given.lo, &given.hi, &given.globalLo,
                                       &given.globalHi, &given.mean}))
          : AxisScale{};
  EnvelopePanel panel = given;
  if (xScale.exponent != 0 || yScale.exponent != 0) {
    Multiply(panel.r, xScale.Factor());
    for (RStretch& stretch : panel.outside) {
      stretch.from *= xScale.Factor();
      stretch.to *= xScale.Factor();
    }
    for (auto* curve :
         {&panel.observed, &panel.lo, &panel.hi, &panel.globalLo, &panel.globalHi, &panel.mean}) {
      Multiply(*curve, yScale.Factor());
    }
  }
  auto chart = std::make_unique<QChart>();
  StyleChart(*chart, panel.title, words);
  const QString yTitle = TitleIn(Word(panel.axis), yScale);
  const QString xTitle = TitleIn(Word(words.distanceAxis), xScale);
  if (!panel.defined || panel.r.empty()) {
    chart->setTitle(QString::fromStdString(panel.title + " (" + panel.note + ")"));
    chart->legend()->hide();
    auto* x = Axis(xTitle, 0, panel.r.empty() ? 1 : panel.r.back());
    auto* y = Axis(yTitle, 0, 1);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    return chart;
  }
  double ymin = 0;
  double ymax = 0;
  for (const auto* curve :
       {&panel.observed, &panel.lo, &panel.hi, &panel.globalLo, &panel.globalHi, &panel.mean}) {
    for (const double v : *curve) {
      if (std::isfinite(v)) {
        ymin = std::min(ymin, v);
        ymax = std::max(ymax, v);
      }
    }
  }
  // A share lies in [0, 1], and no function's value is below 0; an envelope edge beyond says
  // nothing more.
  const bool share = panel.values == analysis::ValueKind::Share;
  ymin = 0;
  if (share) {
    ymax = 1;
  }
  auto* x = Axis(xTitle, 0, panel.r.back(), true);
  auto* y = Axis(yTitle, ymin, ymax, share);
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);

  // The global envelope is the one the colony is judged by: the darker band, under the lighter
  // pointwise band, which mostly lies within it.
  const QList<QPointF> globalHi = Points(panel.r, panel.globalHi);
  const QList<QPointF> globalLo = Points(panel.r, panel.globalLo);
  if (!globalHi.isEmpty() && !globalLo.isEmpty()) {
    QAreaSeries* global = AddArea(*chart, x, y, globalHi, globalLo, Word(words.global).arg(level));
    global->setBrush(kGlobalBand);
    global->setPen(QPen(kGlobalBand, 0.5));
  }
  QAreaSeries* band = AddArea(*chart, x, y, Points(panel.r, panel.hi), Points(panel.r, panel.lo),
                              Word(words.pointwise).arg(level));
  band->setBrush(kPointwiseBand);
  band->setPen(QPen(kPointwiseBand, 0.5));
  // The global envelope's edges over both bands: where many simulations rank below the colony it
  // can be narrower than the pointwise one, which would hide it.
  for (const QList<QPointF>* edge : {&globalHi, &globalLo}) {
    AddLine(*chart, x, y, *edge, QPen(kGlobalEdge, 1), QString());
  }

  AddLine(*chart, x, y, Points(panel.r, panel.mean), QPen(kMeanRed, 1.6, Qt::DashLine),
          Word(words.simulatedMean));
  AddLine(*chart, x, y, Points(panel.r, panel.observed), QPen(Qt::black, 2.2), Word(words.colony));
  AddOutside(*chart, x, y, panel, Word(words.outside));
  // Two lines at least, so that the G and L panels of a row keep plot areas of one height.
  WrapLegend(*chart, QSizeF(kPanelWidth, kPanelHeight), 2);
  return chart;
}

std::unique_ptr<QChart> HistogramChart(const HistogramPanel& given, const QString& level,
                                       const PlotWords& words) {
  std::vector<double> ends;
  for (const auto& end : {given.observed, given.lo, given.hi}) {
    if (end) {
      ends.push_back(*end);
    }
  }
  const AxisScale scale = ScaleFor(LargestMagnitude({&given.simulated, &ends}));
  HistogramPanel panel = given;
  if (scale.exponent != 0) {
    Multiply(panel.simulated, scale.Factor());
    Multiply(panel.observed, scale.Factor());
    Multiply(panel.lo, scale.Factor());
    Multiply(panel.hi, scale.Factor());
  }
  auto chart = std::make_unique<QChart>();
  StyleChart(*chart, panel.title, words);
  std::vector<double> values;
  for (const double v : panel.simulated) {
    if (std::isfinite(v)) {
      values.push_back(v);
    }
  }
  double lowest = values.empty() ? 0 : *std::min_element(values.begin(), values.end());
  double highest = values.empty() ? 1 : *std::max_element(values.begin(), values.end());
  if (panel.observed && std::isfinite(*panel.observed)) {
    lowest = std::min(lowest, *panel.observed);
    highest = std::max(highest, *panel.observed);
  }
  if (!(highest > lowest)) {
    const double pad = lowest == 0 ? 1 : std::fabs(lowest) * 0.05;
    lowest -= pad;
    highest += pad;
  }
  // About 2 K^(1/3) bins (Rice's rule), within reason.
  const int bins = std::clamp(
      static_cast<int>(std::ceil(2 * std::cbrt(static_cast<double>(values.size())))), 8, 40);
  const double width = (highest - lowest) / bins;
  std::vector<int> counts(bins, 0);
  for (const double v : values) {
    const int bin = std::clamp(static_cast<int>((v - lowest) / width), 0, bins - 1);
    ++counts[bin];
  }
  const int tallest = std::max(1, *std::max_element(counts.begin(), counts.end()));

  // A little room on both sides, so that a value at the edge is not drawn on the frame.
  const double room = 0.03 * (highest - lowest);
  auto* x = Axis(TitleIn(QString::fromStdString(panel.axis), scale), lowest - room, highest + room);
  auto* y = Axis(Word(words.simulations), 0, tallest * 1.08, false, true);
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);

  QList<QPointF> steps;
  steps.append(QPointF(lowest, 0));
  for (int b = 0; b < bins; ++b) {
    steps.append(QPointF(lowest + b * width, counts[b]));
    steps.append(QPointF(lowest + (b + 1) * width, counts[b]));
  }
  steps.append(QPointF(highest, 0));
  QAreaSeries* bars = AddArea(*chart, x, y, steps, std::nullopt, Word(words.simulations));
  bars->setBrush(kBarFill);
  bars->setPen(QPen(kBarEdge, 1));

  const double top = y->max();
  const auto vertical = [top](double at) { return QList<QPointF>{{at, 0}, {at, top}}; };
  if (panel.lo && panel.hi && std::isfinite(*panel.lo) && std::isfinite(*panel.hi)) {
    QPen quantilePen(kGlobalGrey, 1.2, Qt::DashLine);
    AddLine(*chart, x, y, vertical(*panel.lo), quantilePen, Word(words.quantiles) + " " + level);
    AddLine(*chart, x, y, vertical(*panel.hi), quantilePen, "");
  }
  if (panel.observed && std::isfinite(*panel.observed)) {
    AddLine(*chart, x, y, vertical(*panel.observed), QPen(Qt::black, 2.5), Word(words.colony));
  }
  return chart;
}

}  // namespace presentation
