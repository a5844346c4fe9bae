/*
 * Holds the arithmetic around a G's simulations: how many runs may be made, when to give up early,
 * whether to make them twice, and how their unplaced nests are summarised. The functions keep no
 * state between calls, so a result depends only on the arguments. NearestGWithRoom builds on
 * SummariseUnplaced, applying it to each G's runs.
 */
#include "comparison/simulation_set.h"

#include <algorithm>
#include <cmath>

#include "analysis/quantile.h"
#include "comparison/result.h"

namespace comparison {

std::optional<UnplacedSummary> SummariseUnplaced(const std::vector<int>& unplacedNests,
                                                 double level) {
  if (unplacedNests.empty()) {
    return std::nullopt;
  }
  std::vector<double> counts(unplacedNests.begin(), unplacedNests.end());
  std::sort(counts.begin(), counts.end());
  UnplacedSummary summary;
  const auto with = std::count_if(counts.begin(), counts.end(), [](double c) { return c > 0; });
  summary.share = static_cast<double>(with) / static_cast<double>(counts.size());
  summary.mean = analysis::Mean(counts);
  // A level of 0.95 gives the quantiles 0.025 and 0.975.
  summary.lo = analysis::Quantile7(counts, (1 - static_cast<long double>(level)) / 2);
  summary.hi = analysis::Quantile7(counts, (1 + static_cast<long double>(level)) / 2);
  return summary;
}

std::optional<double> ComparisonResult::CommonRmax() const {
  std::optional<double> common;
  for (const std::optional<analysis::DistanceGrid>& grid : grids.values) {
    if (!grid) {
      continue;
    }
    // Compared exactly: one grid that differs gives nullopt, as does having no grid.
    if (common && *common != grid->rmax) {
      return std::nullopt;
    }
    common = grid->rmax;
  }
  return common;
}

std::optional<long double> NearestGWithRoom(const ComparisonResult& result, const GResult& g) {
  std::optional<long double> roomy;
  for (const GResult& other : result.results) {
    const auto summary = SummariseUnplaced(other.simulations.unplacedNests, result.level);
    // The results may be in any order, since the smallest G that qualifies is kept.
    if (other.tests && other.G > g.G && summary && summary->share == 0 &&
        (!roomy || other.G < *roomy)) {
      roomy = other.G;
    }
  }
  return roomy;
}

long long DrawCap(int runs) {
  // Widened before multiplying: 30,000,000 runs give 3,000,000,000, beyond a 32-bit int.
  return static_cast<long long>(std::max(runs, 0)) * kDrawsPerRun;
}

bool OutOfReach(long long drawn, std::size_t used, int leastRuns) {
  // With `used` at most `drawn`, every lgamma argument below is at least 1.
  if (used >= static_cast<std::size_t>(std::max(leastRuns, 0)) || drawn <= 0 ||
      static_cast<long long>(used) > drawn) {
    return false;
  }
  const long double share = 1.0L / kDrawsPerRun;
  const long double n = static_cast<long double>(drawn);
  long double below = 0;  // P(Binomial(drawn, share) <= used)
  for (std::size_t i = 0; i <= used; ++i) {
    const long double k = static_cast<long double>(i);
    // Summed from logarithms, as the factorials would overflow. With `used` 0 the sum is
    // 0.99^drawn, which first falls to 0.001 at 688 runs.
    below += std::exp(std::lgamma(n + 1) - std::lgamma(k + 1) - std::lgamma(n - k + 1) +
                      k * std::log(share) + (n - k) * std::log1p(-share));
  }
  return below <= kReachRisk;
}

int SimulationPasses(int runs, const analysis::Grids& grids, std::size_t curveBudget) {
  std::size_t points = 0;
  for (const std::optional<analysis::DistanceGrid>& grid : grids.values) {
    points += grid ? grid->r.size() : 0;
  }
  const std::size_t perRun = points * sizeof(double);
  // An exact fit still takes one pass. At 1,026 points a run needs 8,208 bytes, so 80 MiB holds
  // 10,220 runs and one more makes it two passes.
  return static_cast<std::size_t>(std::max(runs, 0)) * perRun <= curveBudget ? 1 : 2;
}

}  // namespace comparison
