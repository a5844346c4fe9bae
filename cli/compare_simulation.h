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
#include "comparison/simulation.h"
#include "comparison/simulation_set.h"

namespace cli {

using comparison::kCurveBudget;
using comparison::SimulationPasses;
using comparison::SimulationSet;
using comparison::SummariseUnplaced;
using comparison::UnplacedSummary;

// What to do with each run's nests beside measuring them.
struct SimulationSinks {
  // Called in run order with the batch tool's CSV rows of each complete run; empty to skip them.
  std::function<void(const std::string& rows)> rows;
  // Called in run order after each run, with the number of runs done (of every pass).
  std::function<void(int done)> progress;
};

// comparison::Simulate for the batch tool's options, with the batch tool's CSV rows of each run.
// Makes runs 1 to model.runs from `seed` on model.jobs threads (the result does not depend on
// the number of threads), measures each, each function on its grid of `grids`, with the radii when
// `withRadii`, and tests `colony` against them at `level` (analysis::Compare, bit for bit). The
// radii are used as drawn, negative ones included, so that the samples' CSV gives the same
// measures. Progress counts the runs of every pass (SimulationPasses of them in all); the rows go
// to their sink once.
SimulationSet Simulate(const BatchOptions& model, std::uint32_t seed,
                       const analysis::Measures& colony, const analysis::Grids& grids,
                       bool withRadii, double level, const SimulationSinks& sinks,
                       std::size_t curveBudget = kCurveBudget);

}  // namespace cli
