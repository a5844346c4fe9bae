#pragma once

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
};

}  // namespace sampling
