#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/comparison.h"
#include "analysis/distance_grid.h"
#include "analysis/measures.h"
#include "cli/batch_options.h"

namespace cli {

// What the report, the curves and the plot need of the simulations of one value of G: run k of
// the batch tool with the same options and seed, measured as the colony is. Their curves are not
// kept: only the tests, and a few numbers per run.
struct SimulationSet {
  bool complete = false;  // false when a run was refused or failed; the set stops there
  std::string stopped;    // the line saying which run, when not complete
  std::size_t runs = 0;   // complete runs
  // Per run, in run order: the scalar statistics (the plot's histograms), and the nests after the
  // first that found no free place and were put at the centre, where they pile up and bias every
  // statistic.
  analysis::SimulatedScalars scalars;
  std::vector<int> unplacedNests;
  std::optional<analysis::Comparison> tests;  // when complete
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
  // Called in run order after each run, with the number of runs done (of every pass).
  std::function<void(int done)> progress;
};

// Bytes of simulated curves kept for the tests; when a value of G's runs would need more, its
// runs are made a second time instead, from the same seed (the same runs: the model is
// deterministic), so that memory does not grow with --runs.
inline constexpr std::size_t kCurveBudget = std::size_t{64} << 20;

// How often each run of one value of G is made: 1 when the runs' curves fit in `curveBudget`
// bytes, otherwise 2.
int SimulationPasses(int runs, const analysis::DistanceGrid& gridG,
                     const analysis::DistanceGrid& gridL, std::size_t curveBudget = kCurveBudget);

// Makes runs 1 to model.runs from `seed` on model.jobs threads (the result does not depend on
// the number of threads), measures each, G on `gridG` and L on `gridL`, with the radii when
// `withRadii`, and tests `colony` against them at `level` (analysis::Compare, bit for bit). The
// radii are used as drawn, negative ones included, so that the samples' CSV gives the same
// measures. Progress counts the runs of every pass (SimulationPasses of them in all); the rows go
// to their sink once.
SimulationSet Simulate(const BatchOptions& model, std::uint32_t seed,
                       const analysis::Measures& colony, const analysis::DistanceGrid& gridG,
                       const analysis::DistanceGrid& gridL, bool withRadii, double level,
                       const SimulationSinks& sinks, std::size_t curveBudget = kCurveBudget);

}  // namespace cli
