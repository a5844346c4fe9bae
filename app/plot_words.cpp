#include "app/plot_words.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstddef>

#include "app/fit_summary_text.h"
#include "app/global_test_text.h"
#include "app/locale_number.h"
#include "app/result_table_text.h"
#include "app/result_warnings.h"
#include "app/russian_plural.h"
#include "comparison/fit.h"
#include "comparison/global_test.h"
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

void Envelope(presentation::EnvelopePanel& panel, const analysis::FunctionTest* test,
              const std::optional<analysis::ErlTest>& erl,
              const std::optional<comparison::GlobalTest>& global, const char* function) {
  const QString name = QString::fromLatin1(function);
  if (!panel.defined || test == nullptr) {
    panel.title = Utf8(Tr("%1(r): не определена для колонии").arg(name));
    panel.note = Utf8(Tr("площадь оболочки 0"));
    return;
  }
  QString title = name + QStringLiteral("(r): ");
  if (erl) {
    title += QStringLiteral("ERL p = ") + P(erl->p);
    if (global && global->joined) {
      title += Tr(" (G и L вместе: %1)").arg(P(global->test.p));
    }
    title += QStringLiteral(", ");
  }
  panel.title = Utf8(title + QStringLiteral("DCLF p = ") + P(test->dclfP));
}

void Histogram(presentation::HistogramPanel& panel, const analysis::ScalarTest* test,
               const QString& name, const QString& axis) {
  panel.axis = Utf8(axis);
  if (test == nullptr) {
    panel.title = Utf8(Tr("%1: не определён для колонии").arg(name));
    return;
  }
  panel.title =
      Utf8(Tr("%1:  p меньше = %2,  p больше = %3").arg(name, P(test->pLess), P(test->pGreater)));
}

// The window's fit follows the test the batch tool follows by default.
constexpr comparison::FitTest kWindowFitTest = comparison::kHeadlineTest;

void Fit(presentation::FitPanel& panel, const comparison::ComparisonResult& result) {
  const QString test = FitTestName(kWindowFitTest);
  const QString alpha = ShownNumber(panel.alpha, 4);
  panel.heading =
      Utf8(Tr("Подбор G: %1 на уровне %2 (G принимается при p > %3; лучшее G — с наибольшим p)")
               .arg(test, ShownNumber(result.level), alpha));
  panel.pTitle = Utf8(Tr("p-значение: %1").arg(test));
  panel.contrastTitle = Utf8(Tr("Расхождение D: насколько модели далеки от колонии"));
  panel.gAxis = Utf8(Tr("G, мест на м²"));
  panel.pAxis = Utf8(Tr("p-значение"));
  panel.pName = panel.pAxis;
  panel.alphaName = Utf8(Tr("p = %1").arg(alpha));
  panel.acceptedName = Utf8(Tr("принятые"));
  panel.undecidedName = Utf8(Tr("не решено"));
  if (panel.best) {
    panel.bestName = Utf8(Tr("лучшее G = %1").arg(WriteLocaleNumber(*panel.best)));
  }
}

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

presentation::ComparisonPlotInput RussianPlotInput(const comparison::ComparisonResult& result) {
  presentation::ComparisonPlotInput input = presentation::PlotInput(
      result, [&result](const comparison::GResult& g) { return Utf8(UnplacedWarning(result, g)); },
      kWindowFitTest);
  const QString file = QFileInfo(QString::fromStdString(result.colonyName)).fileName();
  // In two lines: the window shows the plot one panel wide.
  input.title = Utf8(Tr("Колония %1 (%2) и модель:\nM = %3 м, σ² = %4 м², начальное число %5")
                         .arg(file, NestCount(static_cast<long long>(result.colony.nests.size())),
                              ShownNumber(static_cast<double>(result.model.M.value)),
                              ShownNumber(static_cast<double>(result.model.sigma2.value)),
                              QString::number(result.seed)));
  input.levelText = Utf8(PercentText(result.level));
  for (const QString& warning : {OverlappingRadiiWarning(result), ScaleWarning(result),
                                 CutPlotWarning(result), EstimatedSideWarning(result)}) {
    if (!warning.isEmpty()) {
      input.warnings.push_back(Utf8(warning));
    }
  }
  if (input.fit) {
    Fit(*input.fit, result);
  }
  // PlotInput gives a row for each G ChooseRows gives, in its order.
  const presentation::ShownRows shown =
      presentation::ChooseRows(result, comparison::FitG(result, kWindowFitTest));
  if (!shown.all) {
    input.rowsNote = Utf8(Tr("Огибающие и гистограммы ниже — для %1 из %2 значений G, названных в "
                             "заголовках; все значения есть в таблице.")
                              .arg(shown.rows.size())
                              .arg(shown.values));
  }
  for (std::size_t next = 0; next < shown.rows.size() && next < input.rows.size(); ++next) {
    const comparison::GResult& g = result.results[shown.rows[next].result];
    presentation::ComparisonPlotRow& row = input.rows[next];
    row.heading =
        Utf8(Tr("G = %1: %2")
                 .arg(WriteLocaleNumber(static_cast<double>(g.G)), RunCount(g.simulations.runs)));
    if (const long long aside = g.simulations.SetAside(); aside > 0) {
      row.heading += Utf8(QLatin1Char(' ') + ModelColoniesOutOf(g.simulations.drawn) +
                          Tr(", отложено %1").arg(aside));
    }
    if (const QString roles = Roles(shown.rows[next]); !roles.isEmpty()) {
      row.heading += Utf8(QStringLiteral(" (") + roles + QStringLiteral(")"));
    }
    const analysis::Comparison& tests = *g.tests;
    const std::optional<comparison::GlobalTest> global = comparison::GlobalTestOf(result, g);
    row.verdict = Utf8(global ? GlobalTestLine(result, *global, false)
                              : Tr("Глобальный тест (ERL): не вычислен"));
    const auto test = [&tests](analysis::SummaryFunction function) {
      return tests.function[function] ? &*tests.function[function] : nullptr;
    };
    Envelope(row.G, test(analysis::SummaryFunction::G), tests.erl[analysis::SummaryFunction::G],
             global, "G");
    Envelope(row.L, test(analysis::SummaryFunction::L), tests.erl[analysis::SummaryFunction::L],
             global, "L");
    Histogram(row.meanNN, &tests.meanNN, Tr("Расстояние до ближайшего"),
              Tr("среднее расстояние до ближайшего гнезда, м"));
    Histogram(row.clarkEvans, tests.clarkEvans ? &*tests.clarkEvans : nullptr,
              Tr("Индекс Кларка–Эванса"), Tr("индекс Кларка–Эванса"));
  }
  return input;
}

presentation::PlotWords RussianPlotWords() {
  presentation::PlotWords words;
  words.distanceAxis = Utf8(Tr("r, м"));
  words.lAxis = Utf8(Tr("L(r), м"));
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
