#pragma once

#include <QString>

#include "comparison/colony_reader.h"

namespace app {

// A colony reader's error for the window: "Строка L, столбец C: " and what is wrong, in Russian
// for the faults a user meets (a value that is no number, a missing or extra value, an empty
// line, too few nests, a header without x and y, ...); anything else keeps the reader's English
// text after the place.
QString ColonyErrorText(const comparison::ColonyReadError& error);

// "25 гнёзд", "1 гнездо", "3 гнезда": the Russian plural of a count of nests.
QString NestCount(long long count);

}  // namespace app
