#pragma once

#include <QString>

#include "comparison/colony_problem.h"

namespace app {

// A colony reader's error for the window, in Russian: "Строка L, столбец C: " and what is wrong.
QString ColonyErrorText(const comparison::ColonyReadError& error);

}  // namespace app
