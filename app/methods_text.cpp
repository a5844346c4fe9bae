#include "app/methods_text.h"
#include "app/russian_plural.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>

#include "analysis/deviation_test.h"
#include "analysis/sequential_test.h"
#include "app/fit_summary_text.h"
#include "app/function_words.h"
#include "app/locale_number.h"
#include "app/result_table_text.h"
#include "comparison/global_test.h"
#include "version/version.h"

namespace app {
namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("app::MethodsText", text);
}

QString GText(long double g) {
  return WriteLocaleNumber(static_cast<double>(g));
}

// « (интервал Монте-Карло 0,0023–0,0167)» after the headline's p-value, where it has one.
QString MonteCarloInterval(const comparison::GlobalTest& global) {
  if (!global.deviation) {
    return {};
  }
  return Tr(" (интервал Монте-Карло %1–%2)")
      .arg(ShownNumber(global.deviation->pLo, 3), ShownNumber(global.deviation->pHi, 3));
}

// How the test was decided, when sequentially (--runs-max); empty otherwise.
QString SequentialSentence(const comparison::ComparisonResult& result) {
  if (result.runsMax <= 0) {
    return {};
  }
  return Tr("Тест решался последовательно с риском ошибки не больше %1 (Gandy 2009, J. Am. Stat. "
            "Assoc. 104): первые %2 моделирований задавали среднюю и квантили, по которым "
            "масштабируются кривые, а каждое следующее было не менее крайним, чем колония, или "
            "нет, пока их число не пересекало одну из границ; при G, где оно не пересекло ни "
            "одной до %3 моделирований, вывод не решён. ")
      .arg(ShownNumber(analysis::kSequentialRisk, 3))
      .arg(analysis::kDeviationPilot)
      .arg(result.runsMax);
}

// The model «отвергнута», «не отвергнута», or neither when the sequential test left it open.
QString VerdictWord(const comparison::GlobalTest& global) {
  if (global.deviation && global.deviation->sequential && global.unsettled) {
    return Tr("ни отвергнута, ни принята (не решено)");
  }
  return global.rejected ? Tr("отвергнута") : Tr("не отвергнута");
}

}  // namespace

QString MethodsParagraph(const comparison::ComparisonResult& result,
                         const std::vector<comparison::GPass>& passes) {
  using comparison::ParameterSource;
  const comparison::ColonyModel& model = result.model;
  QString text =
      Tr("Картированная колония (%1%2) сравнивалась с нулевой моделью программы nestsampler %3: "
         "квадратный участок со стороной 3·M·√N с центром в первом гнезде, пуассоновское число "
         "пригодных мест с плотностью G на м² и N гнёзд, которые ставятся по одному в свободное "
         "место, ближайшее к центру, причём каждое гнездо держит свободным круг своего радиуса. "
         "M = %4 м (%5), σ² = %6 м² (%7). ")
          .arg(NestCount(static_cast<long long>(result.colony.nests.size())),
               result.colony.hasRadii ? Tr(", с радиусами гнёзд") : QString(),
               QString::fromLatin1(version::kNumber),
               ShownNumber(static_cast<double>(model.M.value)),
               model.M.source == ParameterSource::Given ? Tr("задано")
                                                        : Tr("среднее радиусов колонии"),
               ShownNumber(static_cast<double>(model.sigma2.value)),
               model.sigma2.source == ParameterSource::Given
                   ? Tr("задано")
                   : Tr("несмещённая дисперсия радиусов колонии"));
  text += model.radii == comparison::RadiiSource::Colony
              ? Tr("Каждая смоделированная колония получала радиусы самой колонии в случайном "
                   "порядке, так что тест обусловлен ими. ")
              : Tr("Радиусы в моделях разыгрывались по нормальному распределению со средним M и "
                   "дисперсией σ². ");
  QString rmax;
  if (const std::optional<double> common = result.CommonRmax()) {
    rmax = Tr("rmax = %1 м").arg(ShownNumber(*common));
  } else {
    QStringList each;
    for (const analysis::SummaryFunction function : result.Functions().List()) {
      each +=
          Tr("%1 м для %2").arg(ShownNumber(result.GridOf(function).rmax), FunctionName(function));
    }
    rmax = Tr("rmax = %1").arg(each.join(Tr(" и ")));
  }
  text += Tr("При каждом значении G %1 моделирований (начальное число генератора %2) сравнивались "
             "с колонией глобальным тестом отклонений функции ближайшего соседа G(r) и L-функции "
             "L(r) вместе: квадрат отклонения каждой кривой от средней всех кривых, отнесённый к "
             "их поточечным квантилям 2,5 % и 97,5 % и усреднённый по расстояниям (Myllymäki et "
             "al. 2015, Spatial Statistics 11; Myllymäki et al. 2017, J. R. Stat. Soc. B 79), с "
             "глобальной огибающей по длине экстремального ранга (Mrkvička et al. 2017), на уровне "
             "%3; функции без поправки на край, %6 расстояний до %4%5 (Baddeley et al. 2015), "
             "среди колоний модели, где место нашлось каждому гнезду, как у колонии (остальные "
             "отложены). ")
              .arg(QString::number(result.runs), QString::number(result.seed),
                   WriteLocaleNumber(result.level), rmax,
                   result.rmaxRules ? Tr(" по правилам spatstat") : QString(),
                   QString::number(analysis::DistanceGrid::kGridSize));
  text += SequentialSentence(result);
  if (result.results.size() == 1) {
    const comparison::GResult& g = result.results.front();
    if (const auto global = comparison::GlobalTestOf(result, g)) {
      text +=
          Tr("При G = %1 тест дал p = %2: модель %3 на уровне %4.")
              .arg(GText(g.G), ShownNumber(global->HeadlineP(), 4) + MonteCarloInterval(*global),
                   VerdictWord(*global), WriteLocaleNumber(result.level));
    } else {
      text += Tr("При G = %1 сравнение не завершено.").arg(GText(g.G));
    }
    return text;
  }
  const comparison::Fit fit = comparison::FitG(result, comparison::kHeadlineTest);
  std::size_t fewest = static_cast<std::size_t>(result.runs);
  for (const comparison::GResult& g : result.results) {
    if (g.tests) {
      fewest = std::min(fewest, g.simulations.runs);
    }
  }
  text +=
      Tr("По сетке %1 от %2 до %3%4%5 ")
          .arg(ValuesOfGOutOf(result.results.size()), GText(result.results.front().G),
               GText(result.results.back().G),
               passes.empty() ? QString() : Tr(", выбранных в два прохода автоматическим подбором"),
               fewest < static_cast<std::size_t>(result.runs)
                   ? Tr(" (значения вдали от уровня решены по первым %1 и более "
                        "моделированиям)")
                         .arg(fewest)
                   : QString());
  if (!fit.accepted.intervals.empty()) {
    text += Tr("колония согласуется с G %1").arg(AcceptedText(fit.accepted));
    if (fit.best) {
      text += Tr("; наибольшее p-значение, %1, при G = %2")
                  .arg(ShownNumber(fit.rows[*fit.best].p, 4), GText(fit.rows[*fit.best].G));
    }
  } else if (fit.undecided > 0) {
    text += Tr("ни одно значение G не согласуется с колонией наверняка: %1 не решено (интервал "
               "Монте-Карло p-значения заходит за %2)")
                .arg(ValueCountOfG(fit.undecided), ShownNumber(1 - fit.level, 4));
  } else if (fit.largestP) {
    text += Tr("ни одно значение G не согласуется с колонией (наибольшее p-значение, %1, при "
               "G = %2)")
                .arg(ShownNumber(fit.rows[*fit.largestP].p, 4), GText(fit.rows[*fit.largestP].G));
  } else {
    text += Tr("тест не определён ни при одном G");
  }
  return text + u'.';
}

}  // namespace app
