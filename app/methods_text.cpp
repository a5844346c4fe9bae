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
#include "comparison/methods_facts.h"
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
QString MonteCarloInterval(const comparison::MethodsFacts& facts) {
  if (!facts.interval) {
    return {};
  }
  return Tr(" (интервал Монте-Карло %1–%2)")
      .arg(ShownNumber(facts.interval->first, 3), ShownNumber(facts.interval->second, 3));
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
QString VerdictWord(comparison::MethodsFacts::Verdict verdict) {
  switch (verdict) {
    case comparison::MethodsFacts::Verdict::Open:
      return Tr("ни отвергнута, ни принята (не решено)");
    case comparison::MethodsFacts::Verdict::Rejected:
      return Tr("отвергнута");
    case comparison::MethodsFacts::Verdict::NotRejected:
      break;
  }
  return Tr("не отвергнута");
}

}  // namespace

QString MethodsParagraph(const comparison::ComparisonResult& result,
                         const std::vector<comparison::GPass>& passes) {
  using comparison::ParameterSource;
  const comparison::ColonyModel& model = result.model;
  const comparison::MethodsFacts facts =
      comparison::MethodsFactsOf(result, comparison::kHeadlineTest);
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
  if (facts.commonRmax) {
    rmax = Tr("rmax = %1 м").arg(ShownNumber(*facts.commonRmax));
  } else {
    QStringList each;
    for (const auto& [function, most] : facts.rmaxes) {
      each += Tr("%1 м для %2").arg(ShownNumber(most), FunctionName(function));
    }
    rmax = Tr("rmax = %1").arg(each.join(Tr(" и ")));
  }
  text +=
      Tr("При каждом значении G %1 моделирований (начальное число генератора %2) сравнивались "
         "с колонией глобальным тестом отклонений функции ближайшего соседа G(r) и L-функции "
         "L(r) вместе: квадрат отклонения каждой кривой от средней всех кривых, отнесённый к "
         "их поточечным квантилям 2,5 % и 97,5 % и усреднённый по расстояниям (Myllymäki et "
         "al. 2015, Spatial Statistics 11; Myllymäki et al. 2017, J. R. Stat. Soc. B 79), с "
         "глобальной огибающей по длине экстремального ранга (Mrkvička et al. 2017), на уровне "
         "%3; функции без поправки на край, %6 расстояний до %4%5 (Baddeley et al. 2015), "
         "среди колоний модели, %7 (остальные отложены). ")
          .arg(
              QString::number(result.runs), QString::number(result.seed),
              WriteLocaleNumber(result.level), rmax,
              result.rmaxRules ? Tr(" по правилам spatstat") : QString(),
              QString::number(analysis::DistanceGrid::kGridSize),
              facts.unplaced == 0
                  ? Tr("где место нашлось каждому гнезду, как у колонии")
                  : Tr("где, как у колонии, без места остались %1").arg(NestCount(facts.unplaced)));
  text += SequentialSentence(result);
  using Outcome = comparison::MethodsFacts::Outcome;
  if (result.results.empty()) {
    return text;
  }
  if (facts.outcome == Outcome::NotCompleted) {
    return text + Tr("При G = %1 сравнение не завершено.").arg(GText(facts.G));
  }
  if (facts.outcome == Outcome::Verdict) {
    return text + Tr("При G = %1 тест дал p = %2: модель %3 на уровне %4.")
                      .arg(GText(facts.G), ShownNumber(facts.p, 4) + MonteCarloInterval(facts),
                           VerdictWord(facts.verdict), WriteLocaleNumber(result.level));
  }
  const comparison::Fit& fit = facts.fit;
  text +=
      Tr("По сетке %1 от %2 до %3%4%5 ")
          .arg(ValuesOfGOutOf(facts.values), GText(facts.fromG), GText(facts.toG),
               passes.empty() ? QString() : Tr(", выбранных в два прохода автоматическим подбором"),
               facts.fewestRuns ? Tr(" (значения вдали от уровня решены по первым %1 и более "
                                     "моделированиям)")
                                      .arg(*facts.fewestRuns)
                                : QString());
  switch (facts.outcome) {
    case Outcome::Consistent:
      text += Tr("колония согласуется с G %1").arg(AcceptedText(fit.accepted));
      if (fit.best) {
        text += Tr("; наибольшее p-значение, %1, при G = %2")
                    .arg(ShownNumber(fit.rows[*fit.best].p, 4), GText(fit.rows[*fit.best].G));
      }
      break;
    case Outcome::Undecided:
      text += Tr("ни одно значение G не согласуется с колонией наверняка: %1 не решено (интервал "
                 "Монте-Карло p-значения заходит за %2)")
                  .arg(ValueCountOfG(fit.undecided), ShownNumber(1 - fit.level, 4));
      break;
    case Outcome::NoneConsistent:
      text += Tr("ни одно значение G не согласуется с колонией (наибольшее p-значение, %1, при "
                 "G = %2)")
                  .arg(ShownNumber(fit.rows[*fit.largestP].p, 4), GText(fit.rows[*fit.largestP].G));
      break;
    case Outcome::EveryPTies:
      text +=
          Tr("ни одно значение G не согласуется с колонией (у всех G одно и то же "
             "p-значение)");
      break;
    case Outcome::Undefined:
    case Outcome::Verdict:
    case Outcome::NotCompleted:
      text += Tr("тест не определён ни при одном G");
      break;
  }
  return text + u'.';
}

}  // namespace app
