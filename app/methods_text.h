#pragma once

#include <QString>
#include <vector>

#include "comparison/fit.h"
#include "comparison/result.h"

namespace app {

// A paragraph for a paper's methods, in Russian with the user's numbers: the colony, the null
// model and its parameters, the radii, the simulations and the seed, the level and rmax, the
// global test with its references, the result (the verdict at one G, or the values of G the
// colony is consistent with and the best of them, or that none is), and the program's version.
// The batch tool's `compare --methods` writes the same in English.
QString MethodsParagraph(const comparison::ComparisonResult& result,
                         const std::vector<comparison::GPass>& passes);

}  // namespace app
