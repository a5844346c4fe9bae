#include "cli/compare_simulation.h"

#include <algorithm>
#include <optional>

#include "analysis/quantile.h"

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

std::optional<UnplacedSummary> SummariseUnplaced(const std::vector<int>& unplacedNests,
                                                 double level) {
  if (unplacedNests.empty()) {
    return std::nullopt;
  }
  std::vector<double> counts(unplacedNests.begin(), unplacedNests.end());
  std::sort(counts.begin(), counts.end());
  UnplacedSummary summary;
  const auto with = std::count_if(counts.begin(), counts.end(), [](double c) { return c > 0; });
  summary.share = static_cast<double>(with) / static_cast<double>(counts.size());
  summary.mean = analysis::Mean(counts);
  summary.lo = analysis::Quantile7(counts, (1 - static_cast<long double>(level)) / 2);
  summary.hi = analysis::Quantile7(counts, (1 + static_cast<long double>(level)) / 2);
  return summary;
}

SimulationSet Simulate(const BatchOptions& model, std::uint32_t seed,
                       const analysis::DistanceGrid& gridG, const analysis::DistanceGrid& gridL,
                       bool withRadii, const SimulationSinks& sinks) {
  SimulationSet set;
  set.measures.reserve(static_cast<std::size_t>(model.runs));
  set.unplacedNests.reserve(static_cast<std::size_t>(model.runs));
  std::uint32_t state = seed;
  const bool keepRows = static_cast<bool>(sinks.rows);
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
        set.measures.push_back(std::move(*simulation.measures));
        set.unplacedNests.push_back(simulation.unplacedNests);
        if (sinks.progress) {
          sinks.progress(static_cast<int>(set.measures.size()));
        }
        return true;
      },
      [] {});
  return set;
}

}  // namespace cli
