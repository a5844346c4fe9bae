#include "comparison/run_limits.h"

#include <cmath>

namespace comparison {
namespace {

// The smallest p-value of K simulations, worked out as the tests work out p-values.
double SmallestP(long long runs) {
  return static_cast<double>(1.0L / static_cast<long double>(runs + 1));
}

}  // namespace

std::optional<int> FewestRunsToReject(double level) {
  const double alpha = 1 - level;
  if (!(alpha > 0) || SmallestP(kMaxRuns) > alpha) {
    return std::nullopt;
  }
  // A guess from 1 / alpha, then moved to the exact bound in the tests' own arithmetic.
  long long runs = static_cast<long long>(std::ceil(1 / alpha)) - 1;
  runs = runs < 1 ? 1 : runs > kMaxRuns ? kMaxRuns : runs;
  while (runs > 1 && SmallestP(runs - 1) <= alpha) {
    --runs;
  }
  while (SmallestP(runs) > alpha) {
    ++runs;
  }
  return static_cast<int>(runs);
}

std::optional<RunsForLevelProblem> CheckRunsForLevel(int runs, double level) {
  const std::optional<int> fewest = FewestRunsToReject(level);
  if (!fewest) {
    // 1 / (kMaxRuns + 1) below 1, then down to the first level whose 1 - level the most runs
    // reach in the tests' own arithmetic.
    double most = 1 - 1.0 / (kMaxRuns + 1);
    while (!FewestRunsToReject(most)) {
      most = std::nextafter(most, 0.0);
    }
    return RunsForLevelProblem{.kind = RunsForLevelProblem::Kind::LevelTooHigh, .mostLevel = most};
  }
  if (runs < *fewest) {
    return RunsForLevelProblem{.kind = RunsForLevelProblem::Kind::TooFewRuns, .fewest = *fewest};
  }
  return std::nullopt;
}

}  // namespace comparison
