#include "analysis/scalar_test.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "analysis/quantile.h"

namespace analysis {

ScalarTest TestScalar(double observed, std::span<const std::optional<double>> simulated,
                      double level) {
  if (!(level > 0 && level < 1)) {
    throw std::invalid_argument("the level must lie strictly between 0 and 1");
  }
  if (!std::isfinite(observed)) {
    throw std::invalid_argument("the observed value is not a finite number");
  }
  std::vector<double> values;
  values.reserve(simulated.size());
  for (const std::optional<double>& value : simulated) {
    if (value && std::isfinite(*value)) {
      values.push_back(*value);
    }
  }
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  ScalarTest test{observed, values.size(), simulated.size() - values.size(), kNaN, kNaN, kNaN,
                  kNaN,     kNaN};
  if (values.empty()) {
    return test;
  }
  std::sort(values.begin(), values.end());
  test.simMean = Mean(values);
  test.simLo = Quantile7(values, (1 - static_cast<long double>(level)) / 2);
  test.simHi = Quantile7(values, (1 + static_cast<long double>(level)) / 2);
  // Ties with the observed value count against it in both directions.
  const auto atMost = std::upper_bound(values.begin(), values.end(), observed) - values.begin();
  const auto below = std::lower_bound(values.begin(), values.end(), observed) - values.begin();
  const long double runs = static_cast<long double>(values.size()) + 1;
  const auto atLeast = static_cast<long double>(values.size()) - below;
  test.pLess = static_cast<double>((1 + static_cast<long double>(atMost)) / runs);
  test.pGreater = static_cast<double>((1 + atLeast) / runs);
  return test;
}

}  // namespace analysis
