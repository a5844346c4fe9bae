#pragma once

#include <QString>
#include <cstddef>

namespace app {

// The form a Russian noun takes after a count: `one` after 1, 21, 31 ..., `few` after 2 to 4, 22
// to 24 ..., `many` after the rest (0, 5 to 20, 25 to 30 ...).
const char* PluralForm(std::size_t count, const char* one, const char* few, const char* many);

// "1 моделирование", "3 моделирования", "999 моделирований".
QString RunCount(std::size_t count);

}  // namespace app
