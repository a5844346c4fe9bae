#include "app/plot_words.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include "app/fit_summary_text.h"
#include "app/global_test_text.h"
#include "app/locale_number.h"
#include "app/result_table_text.h"
#include "app/result_warnings.h"
#include "app/russian_plural.h"
#include "comparison/fit.h"
#include "presentation/plot_input.h"

namespace app {
namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("app::ComparisonResults", text);
}

std::string Utf8(const QString& text) {
  return text.toStdString();
}

QString P(double p) {
  return ShownNumber(p, 3);
}

// Not a word: a function's symbol is the same in every language.
QString Symbol(analysis::SummaryFunction function) {
  const std::string_view symbol = analysis::InfoOf(function).symbol;
  return QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size()));
}

// The joined functions' symbols: "G и L".
QString Symbols(analysis::FunctionSet functions) {
  QStringList symbols;
  for (const analysis::SummaryFunction function : functions.List()) {
    symbols += Symbol(function);
  }
  return symbols.join(Tr(" и "));
}

// The statistic's name in its panel's title.
QString StatisticName(presentation::PlotStatistic statistic) {
  switch (statistic) {
    case presentation::PlotStatistic::MeanNN:
      return Tr("Расстояние до ближайшего");
    case presentation::PlotStatistic::ClarkEvans:
      return Tr("Индекс Кларка–Эванса");
  }
  return {};
}

// The window's fit follows the test the batch tool follows by default.
constexpr comparison::FitTest kWindowFitTest = comparison::kHeadlineTest;

// "лучшее G; наибольшее принятое G"
QString Roles(const presentation::ShownRow& row) {
  QStringList roles;
  if (row.best) {
    roles.append(Tr("лучшее G"));
  }
  if (row.lowestAccepted && row.highestAccepted) {
    roles.append(Tr("единственное принятое G"));
  } else if (row.lowestAccepted) {
    roles.append(Tr("наименьшее принятое G"));
  } else if (row.highestAccepted) {
    roles.append(Tr("наибольшее принятое G"));
  }
  if (row.lowestCompared) {
    roles.append(Tr("наименьшее из сравнённых G"));
  }
  if (row.highestCompared) {
    roles.append(Tr("наибольшее из сравнённых G"));
  }
  return roles.join(QStringLiteral("; "));
}

}  // namespace

std::string RussianPlotWording::Title(const comparison::ComparisonResult& report) const {
  const QString file = QFileInfo(QString::fromStdString(report.colonyName)).fileName();
  return Utf8(Tr("Колония %1 (%2) и модель:\nM = %3 м, σ² = %4 м², начальное число %5")
                  .arg(file, NestCount(static_cast<long long>(report.colony.nests.size())),
                       ShownNumber(static_cast<double>(report.model.M.value)),
                       ShownNumber(static_cast<double>(report.model.sigma2.value)),
                       QString::number(report.seed)));
}

std::string RussianPlotWording::LevelText(double level) const {
  return Utf8(PercentText(level));
}

std::vector<std::string> RussianPlotWording::ColonyWarnings(
    const comparison::ComparisonResult& report) const {
  std::vector<std::string> warnings;
  for (const QString& warning : {OverlappingRadiiWarning(report), ScaleWarning(report),
                                 CutPlotWarning(report), EstimatedSideWarning(report)}) {
    if (!warning.isEmpty()) {
      warnings.push_back(Utf8(warning));
    }
  }
  return warnings;
}

std::string RussianPlotWording::RowsNote(std::size_t rows, std::size_t values) const {
  return Utf8(Tr("Огибающие и гистограммы ниже — для %1 из %2 значений G, названных в "
                 "заголовках; все значения есть в таблице.")
                  .arg(rows)
                  .arg(values));
}

std::string RussianPlotWording::FitHeading(const comparison::Fit& fit) const {
  return Utf8(
      Tr("Подбор G: %1 на уровне %2 (G принимается при p > %3; лучшее G — с наибольшим p)")
          .arg(FitTestName(fit.test), ShownNumber(fit.level), ShownNumber(1 - fit.level, 4)));
}

std::string RussianPlotWording::FitPTitle(comparison::FitTest test) const {
  return Utf8(Tr("p-значение: %1").arg(FitTestName(test)));
}

std::string RussianPlotWording::FitContrastTitle() const {
  return Utf8(Tr("Расхождение D: насколько модели далеки от колонии"));
}

std::string RussianPlotWording::FitGAxis() const {
  return Utf8(Tr("G, мест на м²"));
}

std::string RussianPlotWording::FitPAxis() const {
  return Utf8(Tr("p-значение"));
}

// D is the contrast's symbol in any language.
std::string RussianPlotWording::FitContrastAxis() const {
  return "D";
}

std::string RussianPlotWording::FitPName() const {
  return FitPAxis();
}

std::string RussianPlotWording::FitContrastName() const {
  return "D";
}

std::string RussianPlotWording::FitAlphaName(double alpha) const {
  return Utf8(Tr("p = %1").arg(ShownNumber(alpha, 4)));
}

std::string RussianPlotWording::FitAcceptedName() const {
  return Utf8(Tr("принятые"));
}

std::string RussianPlotWording::FitUndecidedName() const {
  return Utf8(Tr("не решено"));
}

std::string RussianPlotWording::FitBestName(double bestG) const {
  return Utf8(Tr("лучшее G = %1").arg(WriteLocaleNumber(bestG)));
}

std::string RussianPlotWording::RowHeading(const comparison::GResult& result,
                                           const presentation::ShownRow& row) const {
  std::string heading = Utf8(Tr("G = %1: %2")
                                 .arg(WriteLocaleNumber(static_cast<double>(result.G)),
                                      RunCount(result.simulations.runs)));
  if (const long long aside = result.simulations.SetAside(); aside > 0) {
    heading += Utf8(QLatin1Char(' ') + ModelColoniesOutOf(result.simulations.drawn) +
                    Tr(", отложено %1").arg(aside));
  }
  if (const QString roles = Roles(row); !roles.isEmpty()) {
    heading += Utf8(QStringLiteral(" (") + roles + QStringLiteral(")"));
  }
  return heading;
}

std::string RussianPlotWording::RowNote(const comparison::ComparisonResult& report,
                                        const comparison::GResult& result) const {
  return Utf8(UnplacedWarning(report, result));
}

std::string RussianPlotWording::Verdict(const comparison::ComparisonResult& report,
                                        const comparison::GlobalTest& global) const {
  return Utf8(GlobalTestLine(report, global, false));
}

std::string RussianPlotWording::UncomputedVerdict() const {
  return Utf8(Tr("Глобальный тест (ERL): не вычислен"));
}

std::string RussianPlotWording::EnvelopeTitle(
    analysis::SummaryFunction function, const analysis::FunctionTest& test,
    const std::optional<analysis::ErlTest>& erl,
    const std::optional<comparison::GlobalTest>& global) const {
  QString title = Symbol(function) + QStringLiteral("(r): ");
  if (erl) {
    title += QStringLiteral("ERL p = ") + P(erl->p);
    if (global && global->joined && global->functions.Has(function)) {
      title += Tr(" (%1 вместе: %2)").arg(Symbols(global->functions), P(global->test.p));
    }
    title += QStringLiteral(", ");
  }
  return Utf8(title + QStringLiteral("DCLF p = ") + P(test.dclfP));
}

std::string RussianPlotWording::UndefinedEnvelopeTitle(analysis::SummaryFunction function) const {
  return Utf8(Tr("%1(r): не определена для колонии").arg(Symbol(function)));
}

std::string RussianPlotWording::UndefinedEnvelopeNote(analysis::SummaryFunction) const {
  return Utf8(Tr("площадь оболочки 0"));
}

std::string RussianPlotWording::EnvelopeAxis(analysis::SummaryFunction function) const {
  const QString name = Symbol(function) + QStringLiteral("(r)");
  switch (analysis::InfoOf(function).values) {
    case analysis::ValueKind::Distance:
      return Utf8(name + Tr(", м"));
    case analysis::ValueKind::Share:
    case analysis::ValueKind::Ratio:
      break;
  }
  return Utf8(name);
}

std::string RussianPlotWording::HistogramTitle(presentation::PlotStatistic statistic,
                                               const analysis::ScalarTest& test) const {
  return Utf8(Tr("%1:  p меньше = %2,  p больше = %3")
                  .arg(StatisticName(statistic), P(test.pLess), P(test.pGreater)));
}

std::string RussianPlotWording::UndefinedHistogramTitle(
    presentation::PlotStatistic statistic) const {
  return Utf8(Tr("%1: не определён для колонии").arg(StatisticName(statistic)));
}

std::string RussianPlotWording::HistogramAxis(presentation::PlotStatistic statistic) const {
  switch (statistic) {
    case presentation::PlotStatistic::MeanNN:
      return Utf8(Tr("среднее расстояние до ближайшего гнезда, м"));
    case presentation::PlotStatistic::ClarkEvans:
      return Utf8(Tr("индекс Кларка–Эванса"));
  }
  return {};
}

presentation::ComparisonPlotInput RussianPlotInput(const comparison::ComparisonResult& result) {
  return presentation::PlotInput(result, RussianPlotWording(), kWindowFitTest);
}

presentation::PlotWords RussianPlotWords() {
  presentation::PlotWords words;
  words.distanceAxis = Utf8(Tr("r, м"));
  words.pointwise = Utf8(Tr("поточечная %1"));
  words.global = Utf8(Tr("глобальная огибающая %1 (тест ERL)"));
  words.outside = Utf8(Tr("вне глобальной огибающей"));
  words.quantiles = Utf8(Tr("квантили"));
  words.simulatedMean = Utf8(Tr("среднее моделей"));
  words.colony = Utf8(Tr("колония"));
  words.simulations = Utf8(Tr("моделирования"));
  words.localNumbers = true;
  return words;
}

}  // namespace app
