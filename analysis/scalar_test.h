#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace analysis {

// Monte Carlo test of one scalar statistic. Simulations on which the statistic is undefined are
// counted and left out; K below is the number used.
struct ScalarTest {
  double observed;
  std::size_t used;       // simulations with a value (K)
  std::size_t undefined;  // simulations left out
  double simMean;         // mean of the K simulated values
  double simLo;           // quantile (1 - level) / 2 of the simulated values (R type 7)
  double simHi;           // quantile (1 + level) / 2 of the simulated values (R type 7)
  double pLess;           // (1 + #{sim <= observed}) / (K + 1)
  double pGreater;        // (1 + #{sim >= observed}) / (K + 1)
};

// A simulated value that is nullopt or not finite is undefined. With no simulation used (K = 0) the
// simulated mean, quantiles and p-values are NaN. Throws std::invalid_argument unless 0 < level < 1
// and `observed` is finite.
ScalarTest TestScalar(double observed, std::span<const std::optional<double>> simulated,
                      double level);

}  // namespace analysis
