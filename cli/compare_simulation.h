#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/distance_grid.h"
#include "analysis/measures.h"
#include "cli/batch_options.h"

namespace cli {

// The simulations of one value of G: run k of the batch tool with the same options and seed,
// measured as the colony is.
struct SimulationSet {
  bool complete = false;  // false when a run was refused or failed; the set stops there
  std::string stopped;    // the line saying which run, when not complete
  std::vector<analysis::Measures> measures;  // one per run, in run order
  // Per run, in run order: nests after the first that found no free place and were put at the
  // centre, where they pile up and bias every statistic.
  std::vector<int> unplacedNests;
};

// How often the simulations of one G put nests at the centre for want of a free place.
struct UnplacedSummary {
  double share = 0;  // of the simulations with one such nest or more
  double mean = 0;   // such nests per simulation
  double lo = 0;     // the quantiles (1 - level) / 2 and (1 + level) / 2 of their number (R type 7)
  double hi = 0;
};
// nullopt when there are no simulations.
std::optional<UnplacedSummary> SummariseUnplaced(const std::vector<int>& unplacedNests,
                                                 double level);

// What to do with each run's nests beside measuring them.
struct SimulationSinks {
  // Called in run order with the batch tool's CSV rows of each complete run; empty to skip them.
  std::function<void(const std::string& rows)> rows;
  // Called in run order after each run, with the number of runs done.
  std::function<void(int done)> progress;
};

// Makes runs 1 to model.runs from `seed` on model.jobs threads (the result does not depend on
// the number of threads) and measures each, G on `gridG` and L on `gridL`, with the radii when
// `withRadii`. The radii
// are used as drawn, negative ones included, so that the samples' CSV gives the same measures.
SimulationSet Simulate(const BatchOptions& model, std::uint32_t seed,
                       const analysis::DistanceGrid& gridG, const analysis::DistanceGrid& gridL,
                       bool withRadii, const SimulationSinks& sinks);

}  // namespace cli
