#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/distance_grid.h"
#include "analysis/measures.h"
#include "comparison/simulation_set.h"
#include "sampling/model_parameters.h"
#include "sampling/nest_lists.h"
#include "sampling/run_stream.h"

namespace comparison {

// What to do with each run's nests beside measuring them, and when to stop.
struct SimulationSinks {
  // Turns a complete run's nests into text (the batch tool's CSV rows), on the thread that made
  // the run; empty to keep no text.
  std::function<std::string(int run, const sampling::NestList& nests)> format;
  // Called in run order with the text of each complete run (once, however many passes).
  std::function<void(const std::string& text)> rows;
  // Called in run order after each run, with the number of runs done (of every pass).
  std::function<void(int done)> progress;
  // When it becomes true, the set ends after the run being emitted (stoppedByRequest).
  const std::atomic<bool>* stop = nullptr;
};

// What the simulations of a comparison take from the colony, so that under the model the colony
// and its simulations are alike.
struct ColonyConditions {
  // The colony's radii, handed to each run's nests in an order of its own (RadiiForRun); empty:
  // the model draws them.
  std::vector<double> radii;
  // The colony's nests without a place of their own (ColonyUnplacedNests): 0 for a mapped
  // colony. The colony is a draw of the model given this number, so only runs that left as many
  // nests without a place are its simulations; the others are set aside, counted, and not
  // ranked (a run with nests piled at the centre is a colony of another kind).
  int unplacedNests = 0;
};

// Points in a set of simulations where its first runs may already decide: at each of `runs`
// (increasing), when `decides` says so of the tests of that many runs, the set ends there, as the
// set of those runs alone would be.
struct Checkpoint {
  std::vector<int> runs;
  std::function<bool(int runs, const analysis::Comparison& tests)> decides;
};

// Makes runs 1, 2, ... from `seed` on schedule.jobs threads (the result does not depend on the
// number of threads) until schedule.runs of them left as many nests without a place as the
// colony (conditions.unplacedNests), or DrawCap(schedule.runs) runs were made; measures those,
// each function on its grid of `grids`, with the radii when `withRadii`, and tests `colony` against
// them at `level` (analysis::Compare, bit for bit; when the runs are made twice, the global
// tests where their flags say so, bounds on the safe side elsewhere). Fewer than
// FewestRunsToReject(level) of them give no tests (SimulationSet::Unreached). The radii are used
// as drawn, negative ones included, so that the samples' CSV gives the same measures. Progress
// counts the runs used, of every pass (SimulationPasses of them in all); rows are those of the
// runs used.
// With `stream` the deviation test's sequential stream is worked out too (--runs-max).
// With a `checkpoint` and the curves kept in one pass, the set may end at one of the checkpoint's
// runs, bit for bit the set of schedule.runs = that many; with two passes the checkpoint is not
// looked at.
SimulationSet Simulate(const sampling::ModelParameters& model, sampling::RunSchedule schedule,
                       std::uint32_t seed, const analysis::Measures& colony,
                       const analysis::Grids& grids, bool withRadii, double level,
                       const ColonyConditions& conditions, const SimulationSinks& sinks,
                       std::size_t curveBudget = kCurveBudget,
                       const Checkpoint* checkpoint = nullptr, bool stream = false,
                       analysis::FunctionSet joined = analysis::kHeadlineFunctions);

}  // namespace comparison
