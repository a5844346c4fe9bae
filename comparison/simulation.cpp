#include "comparison/simulation.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>

#include "analysis/comparison.h"
#include "comparison/pattern_of.h"
#include "sampling/model_run.h"

namespace comparison {
namespace {

// One run of the model, measured.
struct Simulation {
  sampling::RunKind kind = sampling::RunKind::Failed;
  std::string err;
  std::string rows;
  std::optional<analysis::Measures> measures;
  int unplacedNests = 0;
  std::uint32_t startState = 0;
  std::uint32_t endState = 0;
};

Simulation Execute(const sampling::ModelParameters& model, int run, std::uint32_t startState,
                   const analysis::DistanceGrid& gridG, const analysis::DistanceGrid& gridL,
                   bool withRadii, const SimulationSinks* keepRows) {
  Simulation simulation;
  simulation.startState = startState;
  const sampling::RunOutcome outcome =
      sampling::ExecuteModelRun(model, run, startState, [&](const sampling::NestList& nests) {
        simulation.measures = analysis::Measure(PatternOf(nests, withRadii), gridG, gridL);
        if (keepRows != nullptr) {
          simulation.rows = keepRows->format(run, nests);
        }
      });
  simulation.kind = outcome.kind;
  simulation.unplacedNests = outcome.unplacedNests;
  simulation.err = outcome.why;
  simulation.endState = outcome.endState;
  return simulation;
}

// Whether a stop was asked for; if so the set says so.
bool StopAsked(const SimulationSinks& sinks, SimulationSet& set) {
  if (sinks.stop == nullptr || !sinks.stop->load(std::memory_order_relaxed)) {
    return false;
  }
  set.stoppedByRequest = true;
  set.stopped = "stopped on request";
  return true;
}

}  // namespace

SimulationSet Simulate(const sampling::ModelParameters& model, sampling::RunSchedule schedule,
                       std::uint32_t seed, const analysis::Measures& colony,
                       const analysis::DistanceGrid& gridG, const analysis::DistanceGrid& gridL,
                       bool withRadii, double level, const SimulationSinks& sinks,
                       std::size_t curveBudget) {
  SimulationSet set;
  analysis::ComparisonBuilder builder(colony, gridG, gridL, level);
  const bool twice = SimulationPasses(schedule.runs, gridG, gridL, curveBudget) == 2;
  const auto runs = static_cast<std::size_t>(std::max(schedule.runs, 0));
  // The runs' measures, when their curves fit in the budget: the second pass reads them here.
  std::vector<analysis::Measures> kept;
  if (!twice) {
    kept.reserve(runs);
  }
  set.unplacedNests.reserve(runs);
  const bool keepRows = static_cast<bool>(sinks.format) && static_cast<bool>(sinks.rows);
  const auto progress = [&](std::size_t done) {
    if (sinks.progress) {
      sinks.progress(static_cast<int>(done));
    }
  };
  std::uint32_t state = seed;
  set.complete = sampling::RunOnStream(
      model, schedule, state,
      [&](int run, std::uint32_t start) {
        return Execute(model, run, start, gridG, gridL, withRadii, keepRows ? &sinks : nullptr);
      },
      [&](Simulation& simulation) {
        if (simulation.kind != sampling::RunKind::Complete) {
          set.stopped = simulation.err;
          return false;
        }
        if (keepRows) {
          sinks.rows(simulation.rows);
        }
        builder.Add(*simulation.measures);
        set.unplacedNests.push_back(simulation.unplacedNests);
        if (!twice) {
          kept.push_back(std::move(*simulation.measures));
        }
        progress(++set.runs);
        return !StopAsked(sinks, set);
      },
      [] {});
  if (!set.complete) {
    set.scalars = builder.TakeScalars();
    return set;
  }
  if (twice) {
    // The same runs from the same seed: each must come out as it did the first time.
    std::size_t again = 0;
    state = seed;
    set.complete = sampling::RunOnStream(
        model, schedule, state,
        [&](int run, std::uint32_t start) {
          return Execute(model, run, start, gridG, gridL, withRadii, nullptr);
        },
        [&](Simulation& simulation) {
          if (simulation.kind != sampling::RunKind::Complete) {
            set.stopped = simulation.err + " when made again";
            return false;
          }
          if (again >= set.runs || simulation.unplacedNests != set.unplacedNests[again] ||
              std::bit_cast<std::uint64_t>(simulation.measures->meanNN) !=
                  std::bit_cast<std::uint64_t>(*builder.Scalars().meanNN[again])) {
            set.stopped = "run " + std::to_string(again + 1) +
                          " came out differently when made again for the tests";
            return false;
          }
          builder.AddAgain(*simulation.measures);
          progress(set.runs + ++again);
          return !StopAsked(sinks, set);
        },
        [] {});
    if (set.complete && again != set.runs) {
      set.complete = false;
      set.stopped = "the runs came out differently when made again for the tests";
    }
    if (!set.complete) {
      set.scalars = builder.TakeScalars();
      return set;
    }
  } else {
    for (const analysis::Measures& measures : kept) {
      builder.AddAgain(measures);
    }
    kept = {};
  }
  set.tests = builder.Finish();
  set.scalars = builder.TakeScalars();
  return set;
}

}  // namespace comparison
