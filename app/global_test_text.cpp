#include "app/global_test_text.h"

#include <QCoreApplication>
#include <QStringList>
#include <cmath>
#include <cstddef>
#include <optional>

#include "analysis/deviation_test.h"
#include "analysis/sequential_test.h"
#include "app/function_words.h"
#include "app/result_table_text.h"
#include "app/russian_plural.h"

namespace app {
namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("app::GlobalTest", text);
}

// A dash between the ends: a comma is the decimal separator here.
QString Stretch(const comparison::EnvelopeExit& exit) {
  return exit.from == exit.to
             ? ShownNumber(exit.from, 3)
             : ShownNumber(exit.from, 3) + QStringLiteral("–") + ShownNumber(exit.to, 3);
}

QString TestedName(const comparison::GlobalTest& global) {
  if (global.joined) {
    return Tr("%1 вместе").arg(FunctionNames(global.functions));
  }
  analysis::FunctionSet missing = analysis::kHeadlineFunctions;
  for (const analysis::SummaryFunction function : global.functions.List()) {
    missing.Remove(function);
  }
  return Tr("%1 (у колонии нет %2)").arg(FunctionNames(global.functions), FunctionNames(missing));
}

// The deviation test decided sequentially: how, its p-value and the decision, or why none.
QString SequentialLine(const comparison::GlobalTest& global,
                       const analysis::DeviationTest& deviation, const QString& counted,
                       const QString& interval, const QString& alpha) {
  const QString how =
      Tr("Глобальный тест отклонений %1%2, последовательно (масштаб по первым %3 моделированиям, "
         "затем %4 по одному, риск ошибки не больше %5)")
          .arg(TestedName(global), counted)
          .arg(analysis::kDeviationPilot)
          .arg(deviation.used)
          .arg(ShownNumber(deviation.sequential->risk, 3));
  if (deviation.used == 0) {
    return how + Tr(": не решено — после первых %1 моделирований, задающих масштаб, других не "
                    "было; модель ни отвергается, ни принимается.")
                     .arg(analysis::kDeviationPilot);
  }
  if (deviation.sequential->decision == analysis::SequentialRule::Decision::Open) {
    return how + Tr(": не решено. p = %1 (%2) и после наибольшего допустимого числа "
                    "моделирований слишком близко к %3, чтобы сказать, по какую сторону оно "
                    "лежит; модель ни отвергается, ни принимается.")
                     .arg(ShownNumber(deviation.p, 4), interval, alpha);
  }
  return how + (global.rejected ? Tr(": p = %1 (%2) ≤ %3 — модель отвергается.")
                                : Tr(": p = %1 (%2) > %3 — модель не отвергается."))
                   .arg(ShownNumber(deviation.p, 4), interval, alpha);
}

}  // namespace

QString GlobalTestLine(const comparison::ComparisonResult& report,
                       const comparison::GlobalTest& global, bool runs) {
  const analysis::ErlTest& test = global.test;
  QString counted;  // the simulations, where the caller wants them said
  if (runs) {
    counted = RunCount(test.used);
    if (global.setAside > 0) {
      counted += QLatin1Char(' ') + ModelColoniesOutOf(global.drawn) +
                 Tr(", отложено %1").arg(global.setAside);
    }
  }
  const QString how = runs ? QStringLiteral("ERL, ") + counted : QStringLiteral("ERL");
  if (!std::isfinite(test.p)) {
    return Tr("Глобальный тест %1 (%2): не вычисляется — нет моделирований, среди которых "
              "можно ранжировать колонию")
        .arg(TestedName(global), how);
  }
  const QString alpha = ShownNumber(1 - report.level, 4);
  // Where the ranks kept could not tell some curves apart, p is an upper bound.
  const QString p = test.pExact ? QStringLiteral("= ") + ShownNumber(test.p, 4)
                                : QStringLiteral("≤ ") + ShownNumber(test.p, 4) +
                                      Tr(" (не меньше %1: часть кривых не различить по "
                                         "сохранённым рангам)")
                                          .arg(ShownNumber(test.pLower, 4));
  if (!global.deviation) {
    return (global.rejected ? Tr("Глобальный тест %1 (%2): p %3 ≤ %4 — модель отвергается")
                            : Tr("Глобальный тест %1 (%2): p %3 > %4 — модель не отвергается"))
        .arg(TestedName(global), how, p, alpha);
  }
  const analysis::DeviationTest& deviation = *global.deviation;
  counted = runs ? QStringLiteral(" (") + counted + QLatin1Char(')') : QString();
  const QString interval = Tr("интервал Монте-Карло %1–%2")
                               .arg(ShownNumber(deviation.pLo, 3), ShownNumber(deviation.pHi, 3));
  if (deviation.sequential) {
    return SequentialLine(global, deviation, counted, interval, alpha) + QLatin1Char(' ') +
           Tr("Огибающая по рангам (ERL): p %1.").arg(p);
  }
  QString line =
      (global.rejected
           ? Tr("Глобальный тест отклонений %1%2: p = %3 (%4) ≤ %5 — модель отвергается.")
           : Tr("Глобальный тест отклонений %1%2: p = %3 (%4) > %5 — модель не отвергается."))
          .arg(TestedName(global), counted, ShownNumber(deviation.p, 4), interval, alpha);
  if (global.unsettled) {
    line += QLatin1Char(' ') +
            Tr("Вывод не устойчив: интервал заходит за %1, другой набор моделирований может дать "
               "иной вывод; больше моделирований его уточнят.")
                .arg(alpha);
  }
  return line + QLatin1Char(' ') + Tr("Огибающая по рангам (ERL): p %1.").arg(p);
}

// Complexity: one clause per case, in the order the text reads.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
QString ExitsSentence(const std::vector<comparison::EnvelopeExit>& exits) {
  QStringList sentences;
  for (const comparison::ExitGroup& group : comparison::GroupExits(exits)) {
    QStringList stretches;
    for (const comparison::EnvelopeExit& exit : group.named) {
      stretches.append(Stretch(exit));
    }
    // Stretches apart by semicolons, which a decimal comma cannot be taken for.
    QString at = stretches.join(QStringLiteral("; "));
    if (group.more == 0 && stretches.size() > 1) {
      at.replace(at.lastIndexOf(QStringLiteral("; ")), 2, Tr(" и "));
    }
    at += Tr(" м");
    if (group.more > 0) {
      at += Tr(" и ещё на %1 %2")
                .arg(group.more)
                .arg(Tr(PluralForm(group.more, "отрезке", "отрезках", "отрезках")));
    }
    sentences.append(
        (group.side == comparison::EnvelopeSide::Above ? Tr("%1 выше огибающей при r %2: %3.")
                                                       : Tr("%1 ниже огибающей при r %2: %3."))
            .arg(FunctionName(group.function), at, EnvelopeMeaning(group.function, group.side)));
  }
  return sentences.join(QLatin1Char(' '));
}

QString GlobalTestText(const comparison::ComparisonResult& report,
                       const comparison::GResult& result) {
  if (!result.tests) {
    return {};
  }
  const std::optional<comparison::GlobalTest> global = comparison::GlobalTestOf(report, result);
  if (!global) {
    return Tr("Глобальный тест (ERL): не вычислен");
  }
  QString line = GlobalTestLine(report, *global);
  if (!std::isfinite(global->test.p)) {
    return line;
  }
  QString where = ExitsSentence(global->exits);
  if (where.isEmpty()) {
    where = Tr("Кривые колонии всюду в пределах огибающей.");
  }
  return line + QLatin1Char('\n') + where;
}

}  // namespace app
