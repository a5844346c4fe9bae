#pragma once

#include <optional>

namespace comparison {

// The most simulations one value of G may have.
inline constexpr int kMaxRuns = 100000;

// The fewest simulations K with which a Monte Carlo p-value, never below 1 / (K + 1), can reach
// 1 - level, where the tests at `level` (0 < level < 1) reject: with fewer no test can ever
// reject, and a comparison would read "not significant" whatever the colony. nullopt when not
// even kMaxRuns are enough.
std::optional<int> FewestRunsToReject(double level);

}  // namespace comparison
