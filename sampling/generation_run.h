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
  bool refused = false;  // the mean is out of reach, there are no nests, or the plot has side 0
  // Nests after the first for which no place was free, put at the centre. The first nest goes
  // to the centre by rule and is not counted.
  std::int32_t unplacedNests = 0;
};

// The arithmetic of a run's set-up, shared with callers that plan runs ahead (the batch tool).
// The side of the square plot for n nests of mean radius m: sqrt(n) x (3 x m), as a double.
double PlotSideOf(std::int32_t n, double m);
// True when e^(-G x side x side) is zero in extended precision, there are no nests, or the side
// is 0.
bool IsRefused(std::int32_t n, long double g, double plotSide);
// The mean number of places, (G x side) x side in extended precision.
long double MeanPlaceCount(long double g, double plotSide);
// The largest mean number of places a run accepts (about 11,399.5): beyond it e^-lambda is 0 in
// extended precision.
long double MaxMeanPlaceCount();

// How a run finds the free place nearest the centre; all give identical lists. The literal rule
// tests every place against every nest and is kept as the reference; the fast search indexes the
// places and nests first, which pays from about a dozen places on.
enum class PlacementRule { Automatic, Fast, Literal };

// One generation run: fills state.NestPlaces and state.Nests from the window's four parameters
// and hands the result to the window's DrawSample. Errors pass to the caller; the three buttons are
// enabled again before they do.
RunSummary BgenerateClick(SampleState& state, RunWindow& window,
                          PlacementRule rule = PlacementRule::Automatic);

}  // namespace sampling
