#include "app/fit_summary_text.h"
#include "app/russian_plural.h"

#include <QCoreApplication>
#include <cmath>

#include "app/locale_number.h"
#include "app/result_table_text.h"

namespace app {
namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("FitSummary", text);
}

QString GText(long double g) {
  return WriteLocaleNumber(static_cast<double>(g));
}

QString PassText(const comparison::GPass& pass) {
  switch (pass.kind) {
    case comparison::GPass::Kind::Given:
      return Tr("заданные значения G: %1").arg(ValueCount(pass.values));
    case comparison::GPass::Kind::Coarse:
      return Tr("грубый проход: %1 от %2 до %3")
          .arg(ValueCount(pass.values), GText(pass.from), GText(pass.to));
    case comparison::GPass::Kind::Fine:
      return Tr("точный проход: %1 от %2 до %3 (новых %4)%5")
          .arg(ValueCount(pass.values), GText(pass.from), GText(pass.to))
          .arg(pass.added)
          .arg(pass.aroundBest ? Tr(", вокруг лучшего G: грубый проход не нашёл согласующихся")
               : pass.aroundUndecided
                   ? Tr(", вокруг нерешённых значений: грубый проход не нашёл согласующихся")
                   : QString());
  }
  return QString();
}

}  // namespace

QString FitTestName(comparison::FitTest test) {
  switch (test) {
    case comparison::FitTest::Deviation:
      return Tr("глобальный тест отклонений G(r) и L(r) вместе");
    case comparison::FitTest::Erl:
      return Tr("глобальный ранговый тест G(r) и L(r) вместе (ERL)");
    case comparison::FitTest::GErl:
      return Tr("глобальный ранговый тест G(r) (ERL)");
    case comparison::FitTest::LErl:
      return Tr("глобальный ранговый тест L(r) (ERL)");
    case comparison::FitTest::LDclf:
      return Tr("L(r) DCLF");
    case comparison::FitTest::LMad:
      return Tr("L(r) MAD");
    case comparison::FitTest::GDclf:
      return Tr("G(r) DCLF");
    case comparison::FitTest::GMad:
      return Tr("G(r) MAD");
    case comparison::FitTest::PcfErl:
      return Tr("глобальный ранговый тест g(r) (ERL)");
    case comparison::FitTest::PcfDclf:
      return Tr("g(r) DCLF");
    case comparison::FitTest::PcfMad:
      return Tr("g(r) MAD");
    case comparison::FitTest::ClarkEvans:
      return Tr("индекс Кларка–Эванса (двусторонний)");
    case comparison::FitTest::MeanNN:
      return Tr("среднее расстояние до ближайшего гнезда (двусторонний)");
  }
  return QString();
}

namespace {

// One interval of an accepted set, its ends as the fit found them.
QString IntervalText(const comparison::GInterval& interval) {
  // Next to an undecided value the end is a bound all the same, but not a settled one.
  const bool lowerUndecided = interval.lower == comparison::IntervalEnd::Undecided;
  const bool upperUndecided = interval.upper == comparison::IntervalEnd::Undecided;
  const bool lowerBound = interval.lower == comparison::IntervalEnd::Bound || lowerUndecided;
  const bool upperBound = interval.upper == comparison::IntervalEnd::Bound || upperUndecided;
  const QString lowerOpen =
      (interval.lower == comparison::IntervalEnd::Unreached
           ? Tr("нижней границы нет вплоть до G = %1 (при меньших G модель не даёт таких "
                "колоний)")
           : Tr("нижней границы нет вплоть до G = %1 (наименьшего проверенного)"))
          .arg(GText(interval.from));
  const QString upperOpen =
      (interval.upper == comparison::IntervalEnd::ModelLimit
           ? Tr("верхней границы нет вплоть до G = %1 (наибольшего G, которое модель может "
                "смоделировать для этой колонии)")
       : interval.upper == comparison::IntervalEnd::Unreached
           ? Tr("верхней границы нет вплоть до G = %1 (при больших G модель не даёт таких "
                "колоний)")
           : Tr("верхней границы нет вплоть до G = %1 (наибольшего проверенного)"))
          .arg(GText(interval.to));
  QString text;
  if (lowerBound && upperBound) {
    text = interval.values == 1 ? GText(interval.from)
                                : Tr("от %1 до %2").arg(GText(interval.from), GText(interval.to));
  } else if (lowerBound) {
    text = Tr("от %1, %2").arg(GText(interval.from), upperOpen);
  } else if (upperBound) {
    text = Tr("до %1, %2").arg(GText(interval.to), lowerOpen);
  } else {
    text = Tr("%1, %2").arg(lowerOpen, upperOpen);
  }
  if (lowerUndecided || upperUndecided) {
    text += lowerUndecided && upperUndecided ? Tr(" (соседние значения с обеих сторон не решены)")
            : lowerUndecided ? Tr(" (соседнее значение ниже не решено)")
                             : Tr(" (соседнее значение выше не решено)");
  }
  return interval.values == 1 && lowerBound && upperBound
             ? text
             : QStringLiteral("%1 (%2)").arg(text, ValueCount(interval.values));
}

}  // namespace

QString AcceptedText(const comparison::AcceptedSet& set) {
  if (set.intervals.empty()) {
    return Tr("ни одно из проверенных G");
  }
  QStringList parts;
  for (const comparison::GInterval& interval : set.intervals) {
    parts << IntervalText(interval);
  }
  return parts.join(QStringLiteral("; "));
}

QString FitSummary(const comparison::Fit& fit, const std::vector<comparison::GPass>& passes) {
  QStringList paragraphs;
  paragraphs << Tr("Подбор G: %1 на уровне %2; G согласуется с колонией, когда p больше %3.")
                    // 1 - level to a few digits: 1 - 0,95 is not exactly 0,05 in binary.
                    .arg(FitTestName(fit.test), WriteLocaleNumber(fit.level),
                         ShownNumber(1 - fit.level, 4))
                    .toHtmlEscaped();
  if (!passes.empty()) {
    QStringList ran;
    for (const comparison::GPass& pass : passes) {
      ran << PassText(pass);
    }
    paragraphs << Tr("Проверено: %1.").arg(ran.join(QStringLiteral("; "))).toHtmlEscaped();
  }
  QString accepted = Tr("Согласуются: %1.").arg(AcceptedText(fit.accepted));
  if (fit.accepted.intervals.empty() && fit.undecided > 0) {
    accepted = Tr("Не решено: ни одно G не согласуется с колонией наверняка.");
  } else if (fit.accepted.intervals.empty() && fit.largestP) {
    const comparison::FitRow& nearest = fit.rows[*fit.largestP];
    accepted = Tr("Ни одно G не подходит: наибольшее p = %1 при G = %2.")
                   .arg(ShownNumber(nearest.p, 3), GText(nearest.G));
  } else if (fit.accepted.intervals.empty() && fit.everyPTies) {
    accepted =
        Tr("Ни одно G не подходит: p одинаково при всех проверенных G, и ни одно не "
           "ближе других.");
  }
  if (fit.accepted.intervals.empty() && fit.unreached > 0) {
    accepted +=
        QLatin1Char(' ') +
        Tr("При %1 модель не даёт таких колоний, как эта.").arg(ValueCountOfG(fit.unreached));
  }
  if (fit.accepted.intervals.size() > 1) {
    accepted += QLatin1Char(' ') + Tr("Между промежутками есть отвергнутые значения.");
  }
  if (fit.undecided > 0) {
    accepted += QLatin1Char(' ') +
                Tr("Не решено при %1: интервал Монте-Карло p-значения заходит за %2, больше "
                   "моделирований решат.")
                    .arg(ValueCountOfG(fit.undecided), ShownNumber(1 - fit.level, 4));
  }
  paragraphs << QStringLiteral("<b>%1</b>").arg(accepted.toHtmlEscaped());
  if (fit.undecided > 0) {
    paragraphs << Tr("Не отвергнуты (согласуются или не решены): %1.")
                      .arg(AcceptedText(fit.notRejected))
                      .toHtmlEscaped();
  }
  if (fit.best) {
    const comparison::FitRow& best = fit.rows[*fit.best];
    QString line = (fit.undecided > 0 ? Tr("Лучшее G = %1: наибольшее из решённых p = %2.")
                                      : Tr("Лучшее G = %1: наибольшее p = %2."))
                       .arg(GText(best.G), ShownNumber(best.p, 3));
    if (!best.accepted) {
      line += QLatin1Char(' ') + Tr("Оно само не согласуется с колонией по этому тесту.");
    }
    paragraphs << QStringLiteral("<b>%1</b>").arg(line.toHtmlEscaped());
  } else if (fit.everyPTies) {
    paragraphs << Tr("Лучшего G нет: p одинаково при всех G.").toHtmlEscaped();
  } else if (fit.undecided > 0) {
    paragraphs << Tr("Лучшего G нет: ни одно G не согласуется наверняка, часть не решена.")
                      .toHtmlEscaped();
  } else {
    paragraphs << Tr("Лучшего G нет: p не определено ни при одном G.").toHtmlEscaped();
  }
  QStringList every;
  for (const comparison::AcceptedSet& set : fit.everyTest) {
    every << QStringLiteral("%1: %2").arg(FitTestName(set.test), AcceptedText(set)).toHtmlEscaped();
  }
  paragraphs << Tr("Согласующиеся G по каждому тесту:").toHtmlEscaped() + QStringLiteral("<br>") +
                    every.join(QStringLiteral("<br>"));
  return QStringLiteral("<p>") + paragraphs.join(QStringLiteral("</p><p>")) +
         QStringLiteral("</p>");
}

}  // namespace app
