#include "analysis/function_test.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

#include "analysis/quantile.h"

namespace analysis {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Largest whole j with j / (K + 1) <= share, at least 1 and at most K. The small allowance keeps
// a product such as 0.05 * 40 = 1.9999999999999998 from losing a rank to rounding.
std::size_t RankFor(long double share, std::size_t curves) {
  const long double rank = std::floor(share * (static_cast<long double>(curves) + 1) + 1e-9L);
  if (rank < 1) {
    return 1;
  }
  return std::min(curves, static_cast<std::size_t>(rank));
}

struct Statistics {
  double mad;
  double dclf;
};

// MAD and DCLF of one curve's deviations from its reference.
template <typename Deviation>
Statistics Deviations(std::size_t points, long double rmax, Deviation&& deviation) {
  long double largest = 0;
  long double squares = 0;
  for (std::size_t k = 0; k < points; ++k) {
    const long double d = deviation(k);
    largest = std::max(largest, std::fabs(d));
    squares += d * d;
  }
  return {static_cast<double>(largest),
          static_cast<double>(rmax * (squares / static_cast<long double>(points)))};
}

struct Summary {
  double mean, lo, hi, p;
};

// Simulated statistics' mean and quantiles, and the p-value with ties counted against the colony.
Summary Summarise(std::vector<double> simulated, double observed, long double level) {
  std::sort(simulated.begin(), simulated.end());
  const auto below = std::lower_bound(simulated.begin(), simulated.end(), observed);
  const auto atLeast = static_cast<long double>(simulated.end() - below);
  return {Mean(simulated), Quantile7(simulated, (1 - level) / 2),
          Quantile7(simulated, (1 + level) / 2),
          static_cast<double>((1 + atLeast) / (static_cast<long double>(simulated.size()) + 1))};
}

}  // namespace

FunctionTest TestFunction(std::span<const double> observed,
                          std::span<const std::vector<double>* const> simulated,
                          const DistanceGrid& grid, double level) {
  if (!(level > 0 && level < 1)) {
    throw std::invalid_argument("the level must lie strictly between 0 and 1");
  }
  const std::size_t points = grid.r.size();
  if (observed.size() != points || points == 0) {
    throw std::invalid_argument("the observed curve does not match the distance grid");
  }
  const auto finite = [](std::span<const double> curve) {
    return std::all_of(curve.begin(), curve.end(), [](double v) { return std::isfinite(v); });
  };
  if (!finite(observed)) {
    throw std::invalid_argument("the observed curve has a value that is not a finite number");
  }
  std::vector<const std::vector<double>*> curves;
  for (const std::vector<double>* curve : simulated) {
    if (curve == nullptr) {
      continue;
    }
    if (curve->size() != points) {
      throw std::invalid_argument("a simulated curve does not match the distance grid");
    }
    if (finite(*curve)) {  // otherwise undefined on that simulation, like a missing curve
      curves.push_back(curve);
    }
  }
  const std::size_t K = curves.size();
  FunctionTest test{};
  test.used = K;
  test.undefined = simulated.size() - K;
  test.madObserved = test.madSimMean = test.madSimLo = test.madSimHi = test.madP = kNaN;
  test.dclfObserved = test.dclfSimMean = test.dclfSimLo = test.dclfSimHi = test.dclfP = kNaN;
  for (std::vector<double>* curve :
       {&test.mean, &test.lo, &test.hi, &test.globalLo, &test.globalHi}) {
    curve->assign(points, kNaN);
  }
  if (K == 0) {
    return test;
  }
  const long double share = 1 - static_cast<long double>(level);
  test.pointwiseRank = RankFor(share / 2, K);
  test.globalRank = RankFor(share, K);

  // Sums over the simulations at each distance, and their mean m(r).
  std::vector<long double> sum(points, 0);
  for (const std::vector<double>* curve : curves) {
    for (std::size_t k = 0; k < points; ++k) {
      sum[k] += (*curve)[k];
    }
  }
  std::vector<long double> mean(points);
  for (std::size_t k = 0; k < points; ++k) {
    mean[k] = sum[k] / static_cast<long double>(K);
    test.mean[k] = static_cast<double>(mean[k]);
  }

  // Pointwise envelope: order statistics of the simulated values at each distance.
  std::vector<double> column(K);
  const std::size_t j = test.pointwiseRank;
  for (std::size_t k = 0; k < points; ++k) {
    for (std::size_t c = 0; c < K; ++c) {
      column[c] = (*curves[c])[k];
    }
    std::nth_element(column.begin(), column.begin() + (j - 1), column.end());
    test.lo[k] = column[j - 1];
    std::nth_element(column.begin(), column.begin() + (K - j), column.end());
    test.hi[k] = column[K - j];
  }

  // Global envelope: m(r) -/+ the globalRank-th largest of the curves' largest departure from m.
  std::vector<long double> departure(K);
  for (std::size_t c = 0; c < K; ++c) {
    long double largest = 0;
    for (std::size_t k = 0; k < points; ++k) {
      largest = std::max(largest, std::fabs((*curves[c])[k] - mean[k]));
    }
    departure[c] = largest;
  }
  std::nth_element(departure.begin(), departure.begin() + (test.globalRank - 1), departure.end(),
                   std::greater<>());
  const long double halfWidth = departure[test.globalRank - 1];
  for (std::size_t k = 0; k < points; ++k) {
    test.globalLo[k] = static_cast<double>(mean[k] - halfWidth);
    test.globalHi[k] = static_cast<double>(mean[k] + halfWidth);
  }

  // MAD and DCLF with one curve left out: the colony's curve is compared with the mean of the K
  // simulated curves; simulated curve c with the mean of the other K curves, the colony's among
  // them, so that all K + 1 curves are treated alike (spatstat's leaveout = 1).
  const long double rmax = grid.r.back();
  const Statistics colony =
      Deviations(points, rmax, [&](std::size_t k) { return observed[k] - mean[k]; });
  const long double others = static_cast<long double>(K);
  std::vector<double> mads(K);
  std::vector<double> dclfs(K);
  for (std::size_t c = 0; c < K; ++c) {
    const std::vector<double>& curve = *curves[c];
    const Statistics s = Deviations(points, rmax, [&](std::size_t k) {
      return curve[k] - (sum[k] - curve[k] + observed[k]) / others;
    });
    mads[c] = s.mad;
    dclfs[c] = s.dclf;
  }
  test.madObserved = colony.mad;
  test.dclfObserved = colony.dclf;
  const long double lvl = level;
  const Summary madSummary = Summarise(std::move(mads), colony.mad, lvl);
  const Summary dclfSummary = Summarise(std::move(dclfs), colony.dclf, lvl);
  test.madSimMean = madSummary.mean;
  test.madSimLo = madSummary.lo;
  test.madSimHi = madSummary.hi;
  test.madP = madSummary.p;
  test.dclfSimMean = dclfSummary.mean;
  test.dclfSimLo = dclfSummary.lo;
  test.dclfSimHi = dclfSummary.hi;
  test.dclfP = dclfSummary.p;
  return test;
}

}  // namespace analysis
