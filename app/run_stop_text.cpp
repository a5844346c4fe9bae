#include "app/run_stop_text.h"

#include <QCoreApplication>
#include <QStringList>
#include <new>

#include "app/locale_number.h"
#include "app/result_table_text.h"

namespace app {
namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("app::RunStopText", text);
}

}  // namespace

QString ModelRefusalText(const sampling::Refusal& refusal) {
  switch (refusal.kind) {
    case sampling::Refusal::Kind::NoNests:
      return Tr("N = 0: нет гнёзд, которые нужно разместить (N должно быть не меньше 1)");
    case sampling::Refusal::Kind::NoPlot:
      return Tr("сторона участка, 3 × M × √N, равна 0: M должно быть больше 0");
    case sampling::Refusal::Kind::TooManyPlaces:
      break;
  }
  QString text =
      Tr("среднее число мест λ = G × сторона² (сторона участка 3 × M × √N = %1 м) равно %2 — "
         "больше, чем около %3, предел модели (e^−λ в расширенной точности равно 0)")
          .arg(ShownNumber(refusal.plotSide, 5), WriteLocaleNumber(refusal.lambda),
               ShownNumber(refusal.mostPlaces, 6));
  QStringList remedies;
  if (refusal.largestG) {
    remedies += Tr("G не больше %1").arg(WriteLocaleNumber(*refusal.largestG));
  }
  if (refusal.largestN) {
    remedies += Tr("N не больше %1").arg(*refusal.largestN);
  }
  if (refusal.largestM) {
    remedies += Tr("M не больше %1").arg(WriteLocaleNumber(*refusal.largestM));
  }
  if (!remedies.isEmpty()) {
    text += Tr("; в пределы модели вернёт %1").arg(remedies.join(Tr(" или ")));
  }
  return text;
}

QString RunStopText(const comparison::RunStop& stop) {
  if (stop.requested) {
    return Tr("остановлено по запросу");
  }
  if (stop.cameOutDifferently) {
    return stop.run > 0
               ? Tr("моделирование %1, сделанное повторно для тестов, вышло иным").arg(stop.run)
               : Tr("моделирования, сделанные повторно для тестов, вышли иными");
  }
  const QString again = stop.madeAgain ? Tr(" (при повторе для тестов)") : QString();
  if (stop.kind == sampling::RunKind::Refused) {
    const QString why = stop.refusal ? ModelRefusalText(*stop.refusal)
                                     : Tr("среднее число мест λ = %1 вне пределов модели")
                                           .arg(WriteLocaleNumber(stop.lambda));
    return Tr("моделирование %1 отклонено%2: %3").arg(QString::number(stop.run), again, why);
  }
  // A failure comes from the system (the memory most of all); its own words are not shown.
  const QString why = stop.failure == std::bad_alloc().what() ? Tr("не хватило памяти")
                                                              : Tr("внутренняя ошибка программы");
  return Tr("моделирование %1 не удалось%2: %3").arg(QString::number(stop.run), again, why);
}

}  // namespace app
