#include "app/russian_plural.h"

#include <QCoreApplication>

namespace app {

const char* PluralForm(std::size_t count, const char* one, const char* few, const char* many) {
  const std::size_t lastTwo = count % 100;
  const std::size_t last = count % 10;
  if (lastTwo >= 11 && lastTwo <= 14) {
    return many;
  }
  if (last == 1) {
    return one;
  }
  return last >= 2 && last <= 4 ? few : many;
}

QString RunCount(std::size_t count) {
  return QCoreApplication::translate(
             "app::ComparisonResults",
             PluralForm(count, "%1 моделирование", "%1 моделирования", "%1 моделирований"))
      .arg(count);
}

}  // namespace app
