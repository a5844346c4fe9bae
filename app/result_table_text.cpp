#include "app/result_table_text.h"

#include "app/function_words.h"

#include <QCoreApplication>
#include <optional>
#include <string>
#include <vector>

#include "analysis/measures.h"
#include "app/locale_number.h"
#include "sampling/number_text.h"

namespace app {
namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("app::ComparisonResults", text);
}

// What a small p-value of each side of a scalar's test says about the colony, as the batch tool
// reads it.
struct ScalarReading {
  const char* less;
  const char* greater;
};

std::optional<ScalarReading> ScalarReadingOf(comparison::Statistic statistic) {
  using comparison::Statistic;
  switch (statistic) {
    case Statistic::MeanNN:
      return ScalarReading{
          QT_TRANSLATE_NOOP("app::ComparisonResults", "гнёзда ближе друг к другу, чем в модели"),
          QT_TRANSLATE_NOOP("app::ComparisonResults", "гнёзда дальше друг от друга, чем в модели")};
    case Statistic::ClarkEvans:
      return ScalarReading{QT_TRANSLATE_NOOP("app::ComparisonResults",
                                             "скученнее, чем в модели (индекс ниже модельного)"),
                           QT_TRANSLATE_NOOP("app::ComparisonResults",
                                             "регулярнее, чем в модели (индекс выше модельного)")};
    case Statistic::MeanNNGap:
      return ScalarReading{QT_TRANSLATE_NOOP("app::ComparisonResults",
                                             "края гнёзд ближе друг к другу, чем в модели"),
                           QT_TRANSLATE_NOOP("app::ComparisonResults",
                                             "между краями гнёзд больше места, чем в модели")};
    case Statistic::Joined:
    case Statistic::Function:
    case Statistic::UnplacedNests:
    case Statistic::Simulations:
      break;
  }
  return std::nullopt;
}

}  // namespace

QString ShownNumber(double value, int digits) {
  return QString::fromStdString(sampling::Readable(value, digits))
      .replace(u'.', LocaleDecimalSeparator());
}

QString StatisticNote(comparison::Statistic statistic) {
  if (statistic != comparison::Statistic::ClarkEvans) {
    return {};
  }
  QStringList figures;
  for (const analysis::RandomClarkEvans& random : analysis::kRandomClarkEvansInHull) {
    figures += Tr("%1 при %2").arg(ShownNumber(random.index, 4)).arg(random.points);
  }
  return Tr("Окно индекса — выпуклая оболочка колонии, без поправки на край, поэтому у случайных "
            "точек он больше 1 (около %1 точках); сравнивайте его с моделированиями, а не с 1.")
      .arg(figures.join(QStringLiteral(", ")));
}

QString StatisticName(const comparison::TableRow& row) {
  using comparison::Statistic;
  switch (row.statistic) {
    case Statistic::MeanNN:
      return Tr("Среднее расстояние до ближайшего гнезда, м");
    case Statistic::ClarkEvans:
      return Tr("Индекс Кларка–Эванса");
    case Statistic::MeanNNGap:
      return Tr("Средний зазор до ближайшего гнезда, м");
    case Statistic::Joined:
      return Tr("Функции %1 вместе").arg(FunctionNames(row.functions));
    case Statistic::Function:
      return Tr("Функция %1").arg(FunctionNames(row.functions));
    case Statistic::UnplacedNests:
      return Tr("Гнёзда без свободного места");
    case Statistic::Simulations:
      return Tr("Моделирований");
  }
  return {};
}

QString TestName(comparison::Test test) {
  using comparison::Test;
  switch (test) {
    case Test::Less:
      return Tr("меньше");
    case Test::Greater:
      return Tr("больше");
    case Test::Deviation:
      return Tr("отклонений");
    case Test::DeviationSequential:
      return Tr("отклонений, послед.");
    case Test::Erl:
      return QStringLiteral("ERL");
    case Test::Mad:
      return QStringLiteral("MAD");
    case Test::Dclf:
      return QStringLiteral("DCLF");
    case Test::Count:
      return Tr("число");
  }
  return {};
}

QString ReadingOf(const comparison::TableRow& row, double level) {
  const std::optional<comparison::Verdict> verdict = comparison::VerdictOf(row, level);
  if (!verdict) {
    return {};
  }
  switch (*verdict) {
    case comparison::Verdict::NotComputable:
      // A statistic the colony lacks (no hull area) was not tested; one it has lacks simulations.
      return row.observed ? Tr("не вычисляется: мало моделирований")
                          : Tr("не определено для колонии");
    case comparison::Verdict::NotSignificant:
      return Tr("не значимо");
    case comparison::Verdict::Significant:
      break;
  }
  if (const std::optional<ScalarReading> scalar = ScalarReadingOf(row.statistic)) {
    return Tr("значимо: %1")
        .arg(Tr(row.test == comparison::Test::Greater ? scalar->greater : scalar->less));
  }
  if (row.statistic == comparison::Statistic::Joined) {
    return Tr("значимо: %1 колонии вместе отличаются от модельных")
        .arg(FunctionNames(row.functions));
  }
  return Tr("значимо: %1 колонии отличается от модельной").arg(FunctionNames(row.functions));
}

QString PercentText(double fraction) {
  return Tr("%1 %").arg(ShownNumber(fraction * 100, 4));
}

QStringList ColumnNames(double level) {
  return {QStringLiteral("G"),
          Tr("Статистика"),
          Tr("Тест"),
          Tr("Наблюдаемое"),
          Tr("Среднее моделей"),
          Tr("Квантиль %1").arg(PercentText((1 - level) / 2)),
          Tr("Квантиль %1").arg(PercentText((1 + level) / 2)),
          Tr("p-значение"),
          Tr("p от"),
          Tr("p до"),
          Tr("Вывод")};
}

QStringList ShownColumnNames(double level) {
  QStringList names = ColumnNames(level);
  names.removeAt(9);  // p до
  names.removeAt(8);  // p от
  return names;
}

namespace {

std::string Utf8Text(const QString& text) {
  return text.toStdString();
}

xlsx::Cell NumberCell(const std::optional<double>& value) {
  return value ? xlsx::Cell(*value) : xlsx::Cell();
}

// A row's cells, typed: the clipboard writes them in the user's notation, a workbook as numbers.
std::vector<xlsx::Cell> RowCells(const comparison::TableRow& row, double level) {
  return {static_cast<double>(row.G), Utf8Text(StatisticName(row)),   Utf8Text(TestName(row.test)),
          NumberCell(row.observed),   NumberCell(row.simMean),        NumberCell(row.simLo),
          NumberCell(row.simHi),      NumberCell(row.pValue),         NumberCell(row.pLo),
          NumberCell(row.pHi),        Utf8Text(ReadingOf(row, level))};
}

}  // namespace

QString TsvText(const xlsx::Cell& cell) {
  if (const auto* number = std::get_if<double>(&cell)) {
    return WriteLocaleNumber(*number);
  }
  if (const auto* text = std::get_if<std::string>(&cell)) {
    return QString::fromStdString(*text);
  }
  return {};
}

QString TableTsv(const comparison::ComparisonResult& result) {
  QString text = ColumnNames(result.level).join(u'\t') + u'\n';
  for (const comparison::TableRow& row : comparison::TableRows(result)) {
    QStringList cells;
    for (const xlsx::Cell& cell : RowCells(row, result.level)) {
      cells.append(TsvText(cell));
    }
    text += cells.join(u'\t') + u'\n';
  }
  return text;
}

xlsx::Sheet TableSheet(const comparison::ComparisonResult& result) {
  xlsx::Sheet sheet;
  sheet.name = Utf8Text(Tr("Сравнение"));
  for (const QString& name : ColumnNames(result.level)) {
    sheet.header.push_back(Utf8Text(name));
  }
  for (const comparison::TableRow& row : comparison::TableRows(result)) {
    sheet.rows.push_back(RowCells(row, result.level));
  }
  return sheet;
}

}  // namespace app
