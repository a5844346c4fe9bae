#pragma once

#include "analysis/distance_grid.h"

namespace analysis {

// G on `gridG` and L on `gridL`, as the tests measure the default functions on grids of their own.
inline Grids GridsOf(const DistanceGrid& gridG, const DistanceGrid& gridL) {
  Grids grids;
  grids[SummaryFunction::G] = gridG;
  grids[SummaryFunction::L] = gridL;
  return grids;
}

}  // namespace analysis
