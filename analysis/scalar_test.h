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
  double pLess;           // (1 + #{sim <= observed}) / (K + rankedBelow + 1)
  double pGreater;        // (1 + #{sim >= observed}) / (K + rankedBelow + 1)
  // Simulations ranked below the colony on both sides (RankedBelow): left out of K, the mean and
  // the quantiles, and counted in the p-values' K + 1 beside the K, never as at least as extreme.
  std::size_t rankedBelow = 0;
};

// Per simulation, in simulation order: nonzero where the simulation ranks below the colony
// whatever its value (a simulated colony of another kind than the observed one). Empty: none.
using RankedBelow = std::span<const char>;

// A simulated value that is nullopt or not finite is undefined. With no simulation used (K = 0) the
// simulated mean and quantiles are NaN, and so are the p-values unless simulations ranked below
// the colony count in them. Throws std::invalid_argument unless 0 < level < 1
// and `observed` is finite.
// `below` ranks simulations below the colony (see RankedBelow): they stay in K, the mean and the
// quantiles, and leave the counts of the p-values. Throws std::invalid_argument when `below` is
// neither empty nor one entry per simulation.
ScalarTest TestScalar(double observed, std::span<const std::optional<double>> simulated,
                      double level, RankedBelow below = {});

}  // namespace analysis
