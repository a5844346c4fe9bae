#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/sequential_test.h"
#include "comparison/fit.h"
#include "comparison/result.h"
#include "comparison/simulation.h"

namespace comparison {

// The rule by which a comparison of `result` decides the fit's `test` sequentially: the deviation
// test's, up to result.runsMax simulations (its stream the simulations after the pilot,
// analysis::kDeviationPilot); nullopt for a fixed number of simulations (runsMax 0, another test,
// or a cap within the pilot).
std::optional<analysis::SequentialRule> SequentialRuleFor(const ComparisonResult& result,
                                                          FitTest test);

// The numbers of simulations G is compared with in turn: result.runs, then twice as many and one
// more, up to result.runsMax, those within the pilot (analysis::kDeviationPilot) left out.
std::vector<int> SequentialLooks(const ComparisonResult& result);

// Compares G as CompareAtG does, with result.runs simulations, then, while the deviation test's
// stream crosses neither boundary of `rule`, with twice as many and one more, up to
// result.runsMax (a comparison with no simulation after the pilot, analysis::kDeviationPilot, is
// left out: it could decide nothing), the last comparison's deviation test decided by the rule.
// Each comparison's runs are the same stream's first ones, and the decision is the stream's first
// crossing, so it does not depend on where the comparisons fall. `more(runs)` is told before each
// comparison after the first; `stopped` ends them.
void CompareSequentially(ComparisonResult& result, long double G, std::uint32_t seed, int jobs,
                         const SimulationSinks& sinks, const analysis::SequentialRule& rule,
                         const std::function<bool()>& stopped,
                         const std::function<void(int runs)>& more);

}  // namespace comparison
