#include "cli/compare_simulation.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>

#include "cli/run_record.h"
#include "cli/run_stream.h"

namespace cli {
namespace {

// One run of the model, measured.
struct Simulation {
  RunRecord::Kind kind = RunRecord::Kind::Failed;
  std::string err;
  std::string rows;
  std::optional<analysis::Measures> measures;
  int unplacedNests = 0;
  std::uint32_t startState = 0;
  std::uint32_t endState = 0;
};

analysis::Pattern PatternOf(const sampling::NestList& nests, bool withRadii) {
  analysis::Pattern pattern;
  for (const sampling::TNest& nest : nests) {
    pattern.centres.push_back({nest.x, nest.y});
    if (withRadii) {
      pattern.radii.push_back(nest.r);
    }
  }
  return pattern;
}

Simulation Execute(const BatchOptions& model, int run, std::uint32_t startState,
                   const analysis::DistanceGrid& gridG, const analysis::DistanceGrid& gridL,
                   bool withRadii, bool keepRows) {
  Simulation simulation;
  simulation.startState = startState;
  const RunOutcome outcome =
      ExecuteModelRun(model, run, startState, [&](const sampling::NestList& nests) {
        simulation.measures = analysis::Measure(PatternOf(nests, withRadii), gridG, gridL);
        if (keepRows) {
          simulation.rows = CsvRows(run, nests);
        }
      });
  simulation.kind = outcome.kind;
  simulation.unplacedNests = outcome.unplacedNests;
  simulation.err = outcome.why;
  simulation.endState = outcome.endState;
  return simulation;
}

}  // namespace

SimulationSet Simulate(const BatchOptions& model, std::uint32_t seed,
                       const analysis::Measures& colony, const analysis::DistanceGrid& gridG,
                       const analysis::DistanceGrid& gridL, bool withRadii, double level,
                       const SimulationSinks& sinks, std::size_t curveBudget) {
  SimulationSet set;
  analysis::ComparisonBuilder builder(colony, gridG, gridL, level);
  const bool twice = SimulationPasses(model.runs, gridG, gridL, curveBudget) == 2;
  const auto runs = static_cast<std::size_t>(std::max(model.runs, 0));
  // The runs' measures, when their curves fit in the budget: the second pass reads them here.
  std::vector<analysis::Measures> kept;
  if (!twice) {
    kept.reserve(runs);
  }
  set.unplacedNests.reserve(runs);
  const bool keepRows = static_cast<bool>(sinks.rows);
  const auto progress = [&](std::size_t done) {
    if (sinks.progress) {
      sinks.progress(static_cast<int>(done));
    }
  };
  std::uint32_t state = seed;
  set.complete = RunOnStream(
      model, state,
      [&](int run, std::uint32_t start) {
        return Execute(model, run, start, gridG, gridL, withRadii, keepRows);
      },
      [&](Simulation& simulation) {
        if (simulation.kind != RunRecord::Kind::Complete) {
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
        return true;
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
    set.complete = RunOnStream(
        model, state,
        [&](int run, std::uint32_t start) {
          return Execute(model, run, start, gridG, gridL, withRadii, false);
        },
        [&](Simulation& simulation) {
          if (simulation.kind != RunRecord::Kind::Complete) {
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
          return true;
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

}  // namespace cli
