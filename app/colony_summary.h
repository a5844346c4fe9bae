#pragma once

#include <QString>

#include "comparison/colony_reader.h"

namespace app {

// What the comparison window says of a colony once it is read: its form ("таблица", ...), and
// its summary (nests, extent, hull, radii, units converted, nests at one place), each a few
// lines however large the colony. Plain functions of the colony, so that a thread that reads a
// large colony can word it too.
QString ColonyFormName(const comparison::Colony& colony);
QString ColonySummary(const comparison::Colony& colony);

// A number for a person: about 5 significant digits in the user's notation, with its exponent
// far from 1.
QString ReadableNumber(double value);

}  // namespace app
