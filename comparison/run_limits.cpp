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

}  // namespace comparison
