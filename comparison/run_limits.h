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

// Why a comparison's simulations cannot serve its level, for each front end to word.
struct RunsForLevelProblem {
  enum class Kind {
    TooFewRuns,    // fewer than `fewest`: no test could ever reject
    LevelTooHigh,  // not even kMaxRuns could reach 1 - level; `mostLevel` is the highest that can
  };
  Kind kind = Kind::TooFewRuns;
  int fewest = 0;
  double mostLevel = 0;
};

// nullopt when `runs` simulations can reject at `level` (0 < level < 1).
std::optional<RunsForLevelProblem> CheckRunsForLevel(int runs, double level);

}  // namespace comparison
