#pragma once

#include <cstdint>
#include <functional>
#include <optional>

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

// Decides G's last comparison (result.results.back(), made with result.runs simulations) by
// `rule`: while its stream crosses neither boundary, G is compared again with twice as many
// simulations and one more, up to result.runsMax, and the last comparison's deviation test is
// decided by the rule. The runs are the same stream's first ones and the decision is the stream's
// first crossing, so it does not depend on where the comparisons fall. `more(runs)` is told
// before each comparison again; `stopped` ends them.
void DecideSequentially(ComparisonResult& result, long double G, std::uint32_t seed, int jobs,
                        const SimulationSinks& sinks, const analysis::SequentialRule& rule,
                        const std::function<bool()>& stopped,
                        const std::function<void(int runs)>& more);

}  // namespace comparison
