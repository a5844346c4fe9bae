#pragma once

#include <cstdint>

#include "sampling/run_window.h"
#include "sampling/sample_state.h"

namespace sampling {

// What a run leaves for callers that report on it (the batch tool).
struct RunSummary {
  double plotSide = 0;
  long double lambda = 0;  // mean number of places, in extended precision
  std::int32_t placeCount = 0;
  bool refused = false;  // the mean is out of reach, or there are no nests to place
};

// One generation run: fills state.NestPlaces and state.Nests from the window's four parameters
// and hands the result to the window's DrawSample. Errors pass to the caller; the three buttons are
// enabled again before they do.
RunSummary BgenerateClick(SampleState& state, RunWindow& window);

}  // namespace sampling
