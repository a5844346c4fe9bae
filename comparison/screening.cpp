#include "comparison/screening.h"

#include <cmath>

#include "comparison/engine.h"

namespace comparison {

namespace {

// The fewest simulations whose smallest p-value, 1 / (K + 1), is at most alpha / `share`.
long double RunsReaching(long double alpha, long double share) {
  return std::ceil(share / alpha - 1e-9L) - 1;
}

}  // namespace

std::optional<ScreeningRule> ScreeningFor(int runs, double level) {
  const long double alpha = 1 - static_cast<long double>(level);
  if (!(alpha > 0)) {
    return std::nullopt;
  }
  const long double half = static_cast<long double>(runs) / 2;
  const long double first = RunsReaching(alpha, 5);
  if (first > half) {
    return std::nullopt;
  }
  ScreeningRule rule;
  rule.stages.push_back({static_cast<int>(first), static_cast<double>(alpha / 5),
                         static_cast<double>(std::min(5 * alpha, 1.0L))});
  const long double second = RunsReaching(alpha, 20);
  if (second <= half) {
    rule.stages.push_back({static_cast<int>(second), static_cast<double>(alpha / 2), 1});
  }
  return rule;
}

int RunsMadeApart(const ScreeningRule& rule) {
  int runs = 0;
  for (const ScreeningStage& stage : rule.stages) {
    runs += stage.runs;
  }
  return runs;
}

bool ScreensScan(std::size_t values, bool autoG) {
  return autoG || values >= kScreenedScanFrom;
}

Screened ScreenedBy(const ScreeningStage& stage, double p) {
  if (!std::isfinite(p)) {
    return Screened::Undecided;
  }
  if (p <= stage.rejectAtMost) {
    return Screened::Rejected;
  }
  return p > stage.acceptAbove ? Screened::Accepted : Screened::Undecided;
}

const GResult& CompareScreened(ComparisonResult& result, long double G, std::uint32_t seed,
                               int jobs, const SimulationSinks& sinks, FitTest test,
                               const std::optional<ScreeningRule>& rule) {
  if (!rule || rule->stages.empty()) {
    return CompareAtG(result, G, seed, jobs, sinks);
  }
  // A stage decides only what its simulations settle: where the test gives its p-value's Monte
  // Carlo interval, that interval must lie on the decision's side of 1 - level too.
  const double alpha = 1 - result.level;
  const auto decides = [&, alpha](const ScreeningStage& stage, const analysis::Comparison& tests) {
    const Screened screened = ScreenedBy(stage, FitP(tests, test));
    const std::optional<PInterval> interval = FitPInterval(tests, test);
    if (screened == Screened::Rejected) {
      return !interval || interval->hi <= alpha;
    }
    return screened == Screened::Accepted && (!interval || interval->lo > alpha);
  };
  if (SimulationPasses(result.runs, result.grids) == 1) {
    // The runs are kept: the first of them are looked at on the way, not made again.
    Checkpoint checkpoint;
    for (const ScreeningStage& stage : rule->stages) {
      checkpoint.runs.push_back(stage.runs);
    }
    checkpoint.decides = [&](int runs, const analysis::Comparison& tests) {
      for (const ScreeningStage& stage : rule->stages) {
        if (stage.runs == runs) {
          return decides(stage, tests);
        }
      }
      return false;
    };
    return CompareAtG(result, G, seed, jobs, sinks, std::nullopt, &checkpoint);
  }
  // Progress goes on from the runs already made.
  int made = 0;
  SimulationSinks again = sinks;
  if (sinks.progress) {
    again.progress = [&sinks, &made](int done) { sinks.progress(made + done); };
  }
  for (const ScreeningStage& stage : rule->stages) {
    const GResult& first = CompareAtG(result, G, seed, jobs, again, stage.runs);
    if (!first.tests || first.simulations.stoppedByRequest || decides(stage, *first.tests)) {
      return first;
    }
    made += static_cast<int>(first.simulations.runs);
    result.results.pop_back();
  }
  return CompareAtG(result, G, seed, jobs, again);
}

}  // namespace comparison
