#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "analysis/distance_grid.h"

namespace analysis {

// Two-sided Monte Carlo tests and envelopes of one summary function over [0, rmax].
// m(r) is the mean of the K simulated curves used.
struct FunctionTest {
  std::size_t used;       // simulated curves used (K)
  std::size_t undefined;  // simulations on which the function is undefined, left out

  // MAD: observed max_r |obs - m|; simulation k: max_r |T_k - m_{-k}|, m_{-k} the mean of the
  // other K - 1 curves (spatstat mad.test, leaveout 1). p = (1 + #{k: stat_k >= observed}) /
  // (K + 1): ties count against the colony.
  double madObserved;
  double madSimMean;  // mean of the K simulated statistics
  double madSimLo;    // their quantile (1 - level) / 2 (R type 7)
  double madSimHi;    // their quantile (1 + level) / 2 (R type 7)
  double madP;
  // DCLF: rmax * (mean over the grid of (obs - m)^2); simulation k likewise against m_{-k}
  // (spatstat dclf.test, leaveout 1). Same p-value rule as MAD.
  double dclfObserved;
  double dclfSimMean;
  double dclfSimLo;
  double dclfSimHi;
  double dclfP;

  // On the grid: m(r); the pointwise envelope, the pointwiseRank-th smallest and largest
  // simulated value at each r; the global envelope m(r) -/+ the globalRank-th largest of the
  // simulations' max_r |T_k - m|.
  std::vector<double> mean;
  std::vector<double> lo;
  std::vector<double> hi;
  std::vector<double> globalLo;
  std::vector<double> globalHi;
  std::size_t pointwiseRank;  // floor((1 - level)(K + 1) / 2 + 1e-9), at least 1, at most K
  std::size_t globalRank;     // floor((1 - level)(K + 1) + 1e-9), at least 1, at most K
};

// `simulated` holds one entry per simulation; a null pointer marks one on which the function is
// undefined. Every curve has one value per grid distance.
// With K = 0 everything but the counts is NaN (the curves are filled with NaN); with K = 1 the
// MAD and DCLF simulated statistics and p-values are NaN (no other curves to compare with), the
// envelopes are that one curve.
// Throws std::invalid_argument unless 0 < level < 1 and every curve matches the grid's length.
FunctionTest TestFunction(std::span<const double> observed,
                          std::span<const std::vector<double>* const> simulated,
                          const DistanceGrid& grid, double level);

}  // namespace analysis
