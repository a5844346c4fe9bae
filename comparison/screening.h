#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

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
// At each stage a value is rejected early when its p-value with the stage's `runs` simulations is
// at most `rejectAtMost`, and accepted early when it is above `acceptAbove`. The first stage's
// simulations are the fewest that can reach a fifth of 1 - level (the colony the most extreme of
// them), it rejects there and accepts above five times 1 - level; the second, the fewest that can
// reach a twentieth, rejects at half of 1 - level and never accepts. The global rank test's
// p-value of a colony that departs from the model tends to fall as simulations are added (its
// departures are told apart from the simulations' own extremes ever more finely), so a p-value
// above the level with a few hundred simulations says little of the p-value with all of them,
// and one far below it rarely rises past it. Early acceptance can only lower the size; early
// rejection adds to it at most the chance that the colony is that extreme among the first
// simulations and not among them all (both measured in bench/).
struct ScreeningStage {
  int runs = 0;
  double rejectAtMost = 0;
  double acceptAbove = 1;
};

struct ScreeningRule {
  std::vector<ScreeningStage> stages;  // by increasing runs, each at most half of all
};

// The rule for comparisons of `runs` simulations at `level`: nullopt when the first stage would
// save too little (fewer than twice its simulations in all), or when so few simulations cannot
// reach a p-value of a fifth of 1 - level. A stage is left out where it would be more than half
// of `runs`.
std::optional<ScreeningRule> ScreeningFor(int runs, double level);

// The stages' simulations together: what a comparison whose runs are made twice makes apart
// before it makes them all.
int RunsMadeApart(const ScreeningRule& rule);

// Scans of this many values or more, and the automatic fit, are screened.
inline constexpr std::size_t kScreenedScanFrom = 5;
bool ScreensScan(std::size_t values, bool autoG);

// What a stage decided.
enum class Screened { Rejected, Accepted, Undecided };
Screened ScreenedBy(const ScreeningStage& stage, double p);

// Compares `G` as CompareAtG does, with each stage's simulations in turn and, unless the fit's
// `test` then decides it (and, for a test that gives its p-value's Monte Carlo interval, the
// interval lies on the same side of 1 - level: the stage's simulations settle it), with all of
// `result.runs`; the result holds the comparison that stands
// (GResult::simulations says how many it used). When the runs' curves are kept, each stage's runs
// are the start of the whole set, looked at on the way; otherwise they are a comparison of their
// own and progress counts them, then goes on from them. Without a rule, one comparison of all.
const GResult& CompareScreened(ComparisonResult& result, long double G, std::uint32_t seed,
                               int jobs, const SimulationSinks& sinks, FitTest test,
                               const std::optional<ScreeningRule>& rule);

}  // namespace comparison
