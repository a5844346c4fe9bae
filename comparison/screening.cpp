/*
 * Settles a value of G from a short first comparison where its p-value is clear of the level.
 * ScreeningFor derives the thresholds and the short run count, and ScreenedBy places a p-value
 * against them. CompareScreened passes that decision down as a checkpoint when one pass suffices;
 * otherwise it compares, and compares again if undecided.
 */
#include "comparison/screening.h"

#include <cmath>

#include "comparison/engine.h"

namespace comparison {

std::optional<ScreeningRule> ScreeningFor(int runs, double level) {
  const long double alpha = 1 - static_cast<long double>(level);
  // A level of 1 would make the division below one by zero; NaN ends here too.
  if (!(alpha > 0)) {
    return std::nullopt;
  }
  ScreeningRule rule;
  rule.rejectAtMost = static_cast<double>(alpha / 5);
  rule.acceptAbove = static_cast<double>(std::min(5 * alpha, 1.0L));
  // The fewest simulations whose smallest p-value, 1 / (K + 1), is at most a fifth of alpha.
  const long double needed = std::ceil(5 / alpha - 1e-9L) - 1;
  // At level 0.95 needed is 99, as 1 / 100 is a fifth of 0.05: 198 runs are screened, 197 are not.
  if (needed > static_cast<long double>(runs) / 2) {
    return std::nullopt;
  }
  rule.runs = static_cast<int>(needed);
  return rule;
}

bool ScreensScan(std::size_t values, bool autoG) {
  return autoG || values >= kScreenedScanFrom;
}

Screened ScreenedBy(const ScreeningRule& rule, double p) {
  // A NaN p-value settles nothing, so it leads to the full comparison.
  if (!std::isfinite(p)) {
    return Screened::Undecided;
  }
  if (p <= rule.rejectAtMost) {
    return Screened::Rejected;
  }
  return p > rule.acceptAbove ? Screened::Accepted : Screened::Undecided;
}

const GResult& CompareScreened(ComparisonResult& result, long double G, std::uint32_t seed,
                               int jobs, const SimulationSinks& sinks, FitTest test,
                               const std::optional<ScreeningRule>& rule) {
  if (!rule) {
    return CompareAtG(result, G, seed, jobs, sinks);
  }
  const auto decides = [&](const analysis::Comparison& tests) {
    return ScreenedBy(*rule, FitP(tests, test)) != Screened::Undecided;
  };
  if (SimulationPasses(result.runs, result.gridG, result.gridL) == 1) {
    // The runs are kept: the first of them are looked at on the way, not made twice.
    const Checkpoint checkpoint{rule->runs, decides};
    return CompareAtG(result, G, seed, jobs, sinks, std::nullopt, &checkpoint);
  }
  const GResult& first = CompareAtG(result, G, seed, jobs, sinks, rule->runs);
  if (!first.tests || first.simulations.stoppedByRequest || decides(*first.tests)) {
    return first;
  }
  const int screened = static_cast<int>(first.simulations.runs);
  // Drops the entry the second comparison replaces; first is not read after this, hence the copied
  // count.
  result.results.pop_back();
  // Progress goes on from the first comparison's runs.
  SimulationSinks again = sinks;
  if (sinks.progress) {
    again.progress = [&sinks, screened](int done) { sinks.progress(screened + done); };
  }
  return CompareAtG(result, G, seed, jobs, again);
}

}  // namespace comparison
