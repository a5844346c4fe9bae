#include "analysis/sequential_test.h"

#include <algorithm>
#include <stdexcept>

namespace analysis {

namespace {

// Gandy's spending sequence: the risk allowed to be spent by step n on each side.
constexpr long double kSpendingSteps = 1000;

long double Spent(long double risk, std::size_t n) {
  const auto steps = static_cast<long double>(n);
  return risk * steps / (steps + kSpendingSteps);
}

}  // namespace

SequentialRule::SequentialRule(double alpha, double risk, std::size_t most)
    : alpha_(alpha), risk_(risk), most_(most), upper_(most + 1, 0), lower_(most + 1, -1) {
  if (!(alpha > 0 && alpha < 1) || !(risk > 0 && risk < 1)) {
    throw std::invalid_argument("a sequential test needs 0 < alpha < 1 and 0 < risk < 1");
  }
  const long double a = alpha;
  // The chance at p = alpha of S_n = first + i with neither boundary crossed before: the paths
  // still running, over the values between the boundaries.
  std::vector<long double> alive{1.0L};
  long long first = 0;
  long double spentUp = 0;
  long double spentDown = 0;
  std::vector<long double> next;
  for (std::size_t n = 1; n <= most; ++n) {
    next.assign(alive.size() + 1, 0);
    for (std::size_t i = 0; i < alive.size(); ++i) {
      next[i] += alive[i] * (1 - a);
      next[i + 1] += alive[i] * a;
    }
    const long double allowed = Spent(risk, n);
    // Upper: the lowest value whose tail, added to what was spent, stays within the allowance.
    std::size_t top = next.size();
    long double tail = 0;
    while (top > 0 && spentUp + tail + next[top - 1] <= allowed) {
      tail += next[--top];
    }
    spentUp += tail;
    upper_[n] = first + static_cast<long long>(top);
    // Lower: the highest value whose tail from below stays within it.
    std::size_t bottom = 0;
    long double low = 0;
    while (bottom < top && spentDown + low + next[bottom] <= allowed) {
      low += next[bottom++];
    }
    spentDown += low;
    lower_[n] = first + static_cast<long long>(bottom) - 1;
    alive.assign(next.begin() + static_cast<std::ptrdiff_t>(bottom),
                 next.begin() + static_cast<std::ptrdiff_t>(top));
    first += static_cast<long long>(bottom);
    if (alive.empty()) {
      // Every path has stopped: later boundaries are never reached.
      for (std::size_t m = n + 1; m <= most; ++m) {
        upper_[m] = upper_[n];
        lower_[m] = lower_[n];
      }
      break;
    }
  }
}

SequentialRule::Outcome SequentialRule::Decide(std::span<const char> exceeds) const {
  Outcome outcome;
  const std::size_t steps = std::min(exceeds.size(), most_);
  long long sum = 0;
  for (std::size_t n = 1; n <= steps; ++n) {
    sum += exceeds[n - 1] != 0 ? 1 : 0;
    outcome.steps = n;
    outcome.exceedances = static_cast<std::size_t>(sum);
    if (sum >= upper_[n]) {
      outcome.decision = Decision::NotRejected;
      return outcome;
    }
    if (sum <= lower_[n]) {
      outcome.decision = Decision::Rejected;
      return outcome;
    }
  }
  return outcome;
}

}  // namespace analysis
