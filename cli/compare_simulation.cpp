#include "cli/compare_simulation.h"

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
                   const analysis::DistanceGrid& grid, bool withRadii, bool keepRows) {
  Simulation simulation;
  simulation.startState = startState;
  const RunOutcome outcome =
      ExecuteModelRun(model, run, startState, [&](const sampling::NestList& nests) {
        simulation.measures = analysis::Measure(PatternOf(nests, withRadii), grid);
        if (keepRows) {
          simulation.rows = CsvRows(run, nests);
        }
      });
  simulation.kind = outcome.kind;
  simulation.err = outcome.why;
  simulation.endState = outcome.endState;
  return simulation;
}

}  // namespace

SimulationSet Simulate(const BatchOptions& model, std::uint32_t seed,
                       const analysis::DistanceGrid& grid, bool withRadii,
                       const SimulationSinks& sinks) {
  SimulationSet set;
  set.measures.reserve(static_cast<std::size_t>(model.runs));
  std::uint32_t state = seed;
  const bool keepRows = static_cast<bool>(sinks.rows);
  set.complete = RunOnStream(
      model, state,
      [&](int run, std::uint32_t start) {
        return Execute(model, run, start, grid, withRadii, keepRows);
      },
      [&](Simulation& simulation) {
        if (simulation.kind != RunRecord::Kind::Complete) {
          set.stopped = simulation.err;
          return false;
        }
        if (keepRows) {
          sinks.rows(simulation.rows);
        }
        set.measures.push_back(std::move(*simulation.measures));
        if (sinks.progress) {
          sinks.progress(static_cast<int>(set.measures.size()));
        }
        return true;
      },
      [] {});
  return set;
}

}  // namespace cli
