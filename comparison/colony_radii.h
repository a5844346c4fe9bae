#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "comparison/colony_reader.h"

namespace comparison {

// The mean of the radii, their sum / n, accumulated in extended precision and stored as a double;
// `nests` must not be empty. The window's summary and the comparison's model take the same value.
double RadiiMean(const std::vector<ColonyNest>& nests);
// The unbiased variance of the radii, sum (r - mean)^2 / (n - 1) with the mean as a double,
// accumulated in extended precision and stored as a double; n must be 2 or more.
double RadiiVariance(const std::vector<ColonyNest>& nests);

// The radii in the order simulation `run` of a comparison from `seed` hands them to its nests: a
// uniformly random permutation (Fisher-Yates) on a stream of its own, drawn from the seed and the
// run's number, so that a run's order does not depend on the threads or on the other runs, and the
// model's uniform stream, and so every place, stays as without it. Written over `ordered`.
void RadiiForRun(std::span<const double> radii, std::uint32_t seed, int run,
                 std::vector<double>& ordered);

}  // namespace comparison
