#pragma once

#include <span>

#include "sampling/nest_lists.h"
#include "sampling/uniform.h"

namespace sampling {

// The state that generation runs share: the uniform stream, the two lists and the stop request.
// The window (or the batch tool) owns one and hands it to each run.
struct SampleState {
  UniformStream uniform;
  NestPlaceList NestPlaces;
  NestList Nests;
  bool StopFlag = false;
  // Radii for the nests, the j-th for nest j, in place of the normal draws; empty: the draws.
  // The draws are made all the same, so that the stream stands where a run of drawn radii leaves
  // it and every place is the same. A comparison conditioned on a colony's radii hands them over.
  std::span<const double> givenRadii;
};

}  // namespace sampling
