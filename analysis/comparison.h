#pragma once

#include <optional>
#include <span>

#include "analysis/function_test.h"
#include "analysis/measures.h"
#include "analysis/scalar_test.h"

namespace analysis {

// Every test of a colony against its simulations. A statistic undefined for the colony has no
// test (nullopt); one undefined for some simulations is tested on the others (see `used` and
// `undefined` in each test).
struct Comparison {
  ScalarTest meanNN;
  std::optional<ScalarTest> clarkEvans;  // nullopt when the colony's hull area is 0
  std::optional<ScalarTest> meanNNGap;   // nullopt when the colony's radii are unknown
  FunctionTest G;
  std::optional<FunctionTest> L;  // nullopt when the colony's hull area is 0
};

// `colony` and every simulation measured with Measure on the same grids.
Comparison Compare(const Measures& colony, std::span<const Measures> simulations,
                   const DistanceGrid& gridG, const DistanceGrid& gridL, double level);
// Both functions on one grid.
Comparison Compare(const Measures& colony, std::span<const Measures> simulations,
                   const DistanceGrid& grid, double level);

}  // namespace analysis
