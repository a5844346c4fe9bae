#include "analysis/erl_positions.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace analysis {

ErlVerdict VerdictFromPositions(std::span<const std::uint64_t> twicePosition,
                                std::size_t rankedBelow, double level) {
  ErlVerdict verdict;
  const std::size_t curves = twicePosition.size();
  const long double n = static_cast<long double>(curves);
  const auto measureOf = [&](std::uint64_t twice) {
    return static_cast<double>(static_cast<long double>(twice) / (2 * n));
  };
  const std::uint64_t colony = twicePosition[0];
  verdict.measure = measureOf(colony);
  const auto asExtreme = static_cast<std::size_t>(std::count_if(
      twicePosition.begin(), twicePosition.end(), [&](std::uint64_t t) { return t <= colony; }));
  verdict.p = static_cast<double>(static_cast<long double>(asExtreme) /
                                  (n + static_cast<long double>(rankedBelow)));

  // The critical measure: the largest u with #{measures < u} <= (1 - level)(K + rankedBelow + 1),
  // the count the p-value is a share of, so that the colony leaves the envelope when its p-value
  // is at most 1 - level. The small allowance keeps a product such as 0.05 * 40 =
  // 1.9999999999999998 from losing a curve.
  const long double allowed = std::floor(
      (1 - static_cast<long double>(level)) * (n + static_cast<long double>(rankedBelow)) + 1e-9L);
  std::vector<std::uint64_t> ascending(twicePosition.begin(), twicePosition.end());
  std::sort(ascending.begin(), ascending.end());
  std::uint64_t critical = ascending.front();
  for (std::size_t j = 1; j < curves; ++j) {
    // ascending[j] has j measures before it; those below it are the ones of smaller value.
    if (ascending[j] != ascending[j - 1]) {
      if (static_cast<long double>(j) > allowed) {
        break;
      }
      critical = ascending[j];
    }
  }
  verdict.criticalTwice = critical;
  verdict.criticalMeasure = measureOf(critical);
  return verdict;
}

}  // namespace analysis
