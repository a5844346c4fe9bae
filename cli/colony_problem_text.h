#pragma once

#include <string>

#include "comparison/colony_problem.h"

namespace cli {

// What is wrong with a colony's text, in one line of English, as the batch tool reports it after
// the file's name and the place.
std::string ColonyProblemText(const comparison::ColonyReadError& error);

}  // namespace cli
