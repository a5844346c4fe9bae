#pragma once

#include <vector>

#include "comparison/colony_reader.h"

namespace comparison {

// The mean of the radii, their sum / n, accumulated in extended precision and stored as a double;
// `nests` must not be empty. The window's summary and the comparison's model take the same value.
double RadiiMean(const std::vector<ColonyNest>& nests);
// The unbiased variance of the radii, sum (r - mean)^2 / (n - 1) with the mean as a double,
// accumulated in extended precision and stored as a double; n must be 2 or more.
double RadiiVariance(const std::vector<ColonyNest>& nests);

}  // namespace comparison
