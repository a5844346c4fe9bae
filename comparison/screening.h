#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "comparison/fit.h"
#include "comparison/result.h"
#include "comparison/simulation.h"

namespace comparison {

// A scan over many values of G spends most of its simulations on values far from the decision.
// Each value is first compared with fewer simulations; only where that p-value is near the level
// is it compared again with every simulation. Either p-value is a Monte Carlo p-value of its own
// simulations, the first of them the same runs from the same seed, so that a row of the scan is
// the single comparison of that G with as many simulations.
//
// A value is rejected early when its p-value with `runs` simulations is at most `rejectAtMost`
// (a fifth of 1 - level: the colony the most extreme of 1 - level's worth of them), and accepted
// early when it is above `acceptAbove` (five times 1 - level). Early rejection adds to the size at
// most the chance that the colony is that extreme among the first simulations and not among them
// all; early acceptance only widens the accepted set, where the first simulations overstate p (both
// measured in bench/).
struct ScreeningRule {
  int runs = 0;
  double rejectAtMost = 0;
  double acceptAbove = 1;
};

// The rule for comparisons of `runs` simulations at `level`: nullopt when the first comparison
// would save too little (fewer than twice its simulations in all), or when so few simulations
// cannot reach a p-value of a fifth of 1 - level.
std::optional<ScreeningRule> ScreeningFor(int runs, double level);

// Scans of this many values or more, and the automatic fit, are screened.
inline constexpr std::size_t kScreenedScanFrom = 5;
bool ScreensScan(std::size_t values, bool autoG);

// What the first comparison decided.
enum class Screened { Rejected, Accepted, Undecided };
Screened ScreenedBy(const ScreeningRule& rule, double p);

// Compares `G` as CompareAtG does, first with the rule's simulations and, unless the fit's `test`
// then decides it, with all of `result.runs`; the result holds the comparison that stands
// (GResult::simulations says how many it used). When the runs' curves are kept, the first runs
// are the start of the whole set, looked at on the way; otherwise they are a comparison of their
// own and progress counts them, then goes on from them. Without a rule, one comparison of all.
const GResult& CompareScreened(ComparisonResult& result, long double G, std::uint32_t seed,
                               int jobs, const SimulationSinks& sinks, FitTest test,
                               const std::optional<ScreeningRule>& rule);

}  // namespace comparison
