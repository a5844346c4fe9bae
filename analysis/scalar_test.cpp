/*
 * Ranks an observed value among simulated ones and summarises their spread. One pass puts each
 * simulation into one of three groups: ranked below, undefined, or used. The used values feed the
 * counts, the mean and the quantiles, while the ranked-below ones only enlarge the denominator of
 * the p-values.
 */
#include "analysis/scalar_test.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "analysis/quantile.h"

namespace analysis {

ScalarTest TestScalar(double observed, std::span<const std::optional<double>> simulated,
                      double level, RankedBelow below) {
  if (!(level > 0 && level < 1)) {
    throw std::invalid_argument("the level must lie strictly between 0 and 1");
  }
  if (!std::isfinite(observed)) {
    throw std::invalid_argument("the observed value is not a finite number");
  }
  if (!below.empty() && below.size() != simulated.size()) {
    throw std::invalid_argument("the simulations ranked below the colony do not match them");
  }
  std::vector<double> values;
  values.reserve(simulated.size());
  std::size_t atMost = 0;
  std::size_t atLeast = 0;
  std::size_t rankedBelow = 0;
  for (std::size_t i = 0; i < simulated.size(); ++i) {
    const std::optional<double>& value = simulated[i];
    // Tested before the value itself, so a simulation ranked below is not counted as undefined
    // even when it has no value.
    if (!below.empty() && below[i] != 0) {
      ++rankedBelow;  // less extreme than the colony, whatever its value
      continue;
    }
    if (!value || !std::isfinite(*value)) {
      continue;
    }
    values.push_back(*value);
    // Ties with the observed value count against it in both directions.
    atMost += *value <= observed ? 1 : 0;
    atLeast += *value >= observed ? 1 : 0;
  }
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // The three groups are disjoint and cover every simulation, so the subtraction cannot wrap below
  // zero.
  ScalarTest test{observed, values.size(), simulated.size() - values.size() - rankedBelow,
                  kNaN,     kNaN,          kNaN,
                  kNaN,     kNaN,          rankedBelow};
  // The added 1 is the observed value itself, so no p-value reaches 0: with 99 runs and 2 at or
  // below the observed value, pLess = 3 / 100.
  const long double runs = static_cast<long double>(values.size() + rankedBelow) + 1;
  if (values.size() + rankedBelow > 0) {
    test.pLess = static_cast<double>((1 + static_cast<long double>(atMost)) / runs);
    test.pGreater = static_cast<double>((1 + static_cast<long double>(atLeast)) / runs);
  }
  // Quantile7 and Mean need at least one value; the p-values set above are kept.
  if (values.empty()) {
    return test;
  }
  std::sort(values.begin(), values.end());
  test.simMean = Mean(values);
  test.simLo = Quantile7(values, (1 - static_cast<long double>(level)) / 2);
  test.simHi = Quantile7(values, (1 + static_cast<long double>(level)) / 2);
  return test;
}

}  // namespace analysis
