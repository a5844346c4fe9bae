#include "analysis/function_test.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <utility>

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

// Simulated statistics' mean and quantiles, and the p-value with ties counted against the colony;
// `below` more simulations rank below the colony and count in the p-value's K + 1 only.
Summary Summarise(std::vector<double> simulated, double observed, long double level,
                  std::size_t below) {
  std::sort(simulated.begin(), simulated.end());
  const auto atLeast = std::lower_bound(simulated.begin(), simulated.end(), observed);
  return {Mean(simulated), Quantile7(simulated, (1 - level) / 2),
          Quantile7(simulated, (1 + level) / 2),
          static_cast<double>(static_cast<long double>(1 + (simulated.end() - atLeast)) /
                              (static_cast<long double>(simulated.size() + below) + 1))};
}

bool Finite(std::span<const double> curve) {
  return std::all_of(curve.begin(), curve.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

std::size_t PointwiseRank(double level, std::size_t curves) {
  return curves == 0 ? 0 : RankFor((1 - static_cast<long double>(level)) / 2, curves);
}

FunctionTestBuilder::FunctionTestBuilder(std::span<const double> observed, const DistanceGrid& grid,
                                         double level, std::size_t firstPassDepth)
    : observed_(observed.begin(), observed.end()),
      points_(grid.r.size()),
      rmax_(grid.r.empty() ? 0 : grid.r.back()),
      share_(1 - static_cast<long double>(level)),
      level_(level),
      firstPassTails_(firstPassDepth > 0) {
  if (!(level > 0 && level < 1)) {
    throw std::invalid_argument("the level must lie strictly between 0 and 1");
  }
  if (observed.size() != points_ || points_ == 0) {
    throw std::invalid_argument("the observed curve does not match the distance grid");
  }
  if (!Finite(observed)) {
    throw std::invalid_argument("the observed curve has a value that is not a finite number");
  }
  sum_.assign(points_, 0);
  if (firstPassTails_) {
    tails_ = ExtremeValues(points_, firstPassDepth);
  }
}

bool FunctionTestBuilder::Defined(std::span<const double> curve) const {
  if (curve.empty()) {
    return false;
  }
  if (curve.size() != points_) {
    throw std::invalid_argument("a simulated curve does not match the distance grid");
  }
  return Finite(curve);
}

void FunctionTestBuilder::Add(const std::vector<double>* curve, bool rankedBelow) {
  if (secondPass_) {
    throw std::logic_error("a curve was added after the second pass began");
  }
  if (curve != nullptr && curve->size() != points_) {
    throw std::invalid_argument("a simulated curve does not match the distance grid");
  }
  Add(curve == nullptr ? std::span<const double>() : std::span<const double>(*curve), rankedBelow);
}

void FunctionTestBuilder::Add(std::span<const double> curve, bool rankedBelow) {
  if (secondPass_) {
    throw std::logic_error("a curve was added after the second pass began");
  }
  const bool defined = Defined(curve);
  ++seen_;
  marks_.push_back(rankedBelow ? 1 : 0);
  if (rankedBelow) {  // less extreme than the colony, whatever its curve
    ++rankedBelow_;
    return;
  }
  if (!defined) {  // undefined on that simulation
    return;
  }
  ++used_;
  // Sums over the simulations at each distance, in simulation order.
  for (std::size_t k = 0; k < points_; ++k) {
    sum_[k] += curve[k];
  }
  if (firstPassTails_) {
    tails_.Add(curve);
  }
}

void FunctionTestBuilder::EndFirstPass() {
  if (!secondPass_) {
    StartSecondPass();
  }
}

void FunctionTestBuilder::StartSecondPass() {
  secondPass_ = true;
  const std::size_t K = used_;
  if (firstPassTails_) {
    tails_.Sort();
  }
  if (K == 0) {
    return;
  }
  pointwiseRank_ = RankFor(share_ / 2, K);
  globalRank_ = RankFor(share_, K);
  if (!firstPassTails_) {
    tails_ = ExtremeValues(points_, pointwiseRank_);
  } else if (tails_.Kept() < pointwiseRank_) {
    throw std::logic_error("the first pass kept too few values for the pointwise envelope");
  }
  mean_.resize(points_);
  for (std::size_t k = 0; k < points_; ++k) {
    mean_[k] = sum_[k] / static_cast<long double>(K);
  }
  departure_.reserve(K);
  mads_.reserve(K);
  dclfs_.reserve(K);
}

void FunctionTestBuilder::AddAgain(const std::vector<double>* curve) {
  // A curve of the wrong length is undefined here, as it was refused in the first pass.
  AddAgain(curve == nullptr || curve->size() != points_ ? std::span<const double>()
                                                        : std::span<const double>(*curve));
}

void FunctionTestBuilder::AddAgain(std::span<const double> curve) {
  EndFirstPass();
  AddAgain(curve, DeparturesOf(curve));
}

std::optional<FunctionTestBuilder::Departures> FunctionTestBuilder::DeparturesOf(
    std::span<const double> curve) const {
  if (!secondPass_) {
    throw std::logic_error("departures were asked for before the first pass ended");
  }
  if (!Defined(curve)) {
    return std::nullopt;
  }
  Departures departures{};
  if (used_ == 0) {
    return departures;  // no curve of the first pass was defined: AddAgain refuses this one
  }
  // In one sweep: the curve's largest departure from m, for the global envelope; and MAD and
  // DCLF with one curve left out: simulated curve c is compared with the mean of the other K
  // curves, the colony's among them, so that all K + 1 curves are treated alike (spatstat's
  // leaveout = 1).
  const long double others = static_cast<long double>(used_);
  long double largest = 0;
  const Statistics s = Deviations(points_, rmax_, [&](std::size_t k) {
    const long double value = curve[k];
    largest = std::max(largest, std::fabs(value - mean_[k]));
    return value - (sum_[k] - value + observed_[k]) / others;
  });
  departures.largest = largest;
  departures.mad = s.mad;
  departures.dclf = s.dclf;
  return departures;
}

void FunctionTestBuilder::AddAgain(std::span<const double> curve,
                                   const std::optional<Departures>& departures) {
  EndFirstPass();
  if (seenAgain_ == seen_) {
    throw std::logic_error("the second pass has more curves than the first");
  }
  ++seenAgain_;
  if (marks_[seenAgain_ - 1] != 0) {
    ++rankedBelowAgain_;
    return;
  }
  if (!departures) {
    if (seenAgain_ - usedAgain_ - rankedBelowAgain_ > seen_ - used_ - rankedBelow_) {
      throw std::logic_error("a curve of the second pass is undefined, unlike the first");
    }
    return;
  }
  if (usedAgain_ == used_) {
    throw std::logic_error("a curve of the second pass is defined, unlike the first");
  }
  if (curve.size() != points_) {
    throw std::invalid_argument("a simulated curve does not match the distance grid");
  }
  if (!firstPassTails_) {
    tails_.Add(curve);
  }
  ++usedAgain_;
  departure_.push_back(departures->largest);
  mads_.push_back(departures->mad);
  dclfs_.push_back(departures->dclf);
}

FunctionTest FunctionTestBuilder::Finish() {
  EndFirstPass();
  if (seenAgain_ != seen_ || usedAgain_ != used_) {
    throw std::logic_error("the second pass has not handed over every curve again");
  }
  const std::size_t K = used_;
  FunctionTest test{};
  test.used = K;
  test.rankedBelow = rankedBelow_;
  test.undefined = seen_ - K - rankedBelow_;
  test.madObserved = test.madSimMean = test.madSimLo = test.madSimHi = test.madP = kNaN;
  test.dclfObserved = test.dclfSimMean = test.dclfSimLo = test.dclfSimHi = test.dclfP = kNaN;
  for (std::vector<double>* curve :
       {&test.mean, &test.lo, &test.hi, &test.globalLo, &test.globalHi}) {
    curve->assign(points_, kNaN);
  }
  if (K == 0) {
    if (rankedBelow_ > 0) {
      // Every simulation ranks below the colony: none is as extreme.
      test.madP = test.dclfP =
          static_cast<double>(1 / (static_cast<long double>(rankedBelow_) + 1));
    }
    return test;
  }
  test.pointwiseRank = pointwiseRank_;
  test.globalRank = globalRank_;
  for (std::size_t k = 0; k < points_; ++k) {
    test.mean[k] = static_cast<double>(mean_[k]);
  }

  // Pointwise envelope: the pointwiseRank-th smallest and largest simulated value at each r.
  tails_.Sort();
  for (std::size_t k = 0; k < points_; ++k) {
    test.lo[k] = tails_.Low(k)[pointwiseRank_ - 1];
    test.hi[k] = tails_.High(k)[pointwiseRank_ - 1];
  }

  // Global envelope: m(r) -/+ the globalRank-th largest of the curves' largest departure from m.
  std::nth_element(departure_.begin(), departure_.begin() + (globalRank_ - 1), departure_.end(),
                   std::greater<>());
  const long double halfWidth = departure_[globalRank_ - 1];
  for (std::size_t k = 0; k < points_; ++k) {
    test.globalLo[k] = static_cast<double>(mean_[k] - halfWidth);
    test.globalHi[k] = static_cast<double>(mean_[k] + halfWidth);
  }

  // The colony's curve is compared with the mean of the K simulated curves.
  const Statistics colony =
      Deviations(points_, rmax_, [&](std::size_t k) { return observed_[k] - mean_[k]; });
  test.madObserved = colony.mad;
  test.dclfObserved = colony.dclf;
  const long double lvl = level_;
  const Summary madSummary = Summarise(std::move(mads_), colony.mad, lvl, rankedBelow_);
  const Summary dclfSummary = Summarise(std::move(dclfs_), colony.dclf, lvl, rankedBelow_);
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

FunctionTest TestFunction(std::span<const double> observed,
                          std::span<const std::vector<double>* const> simulated,
                          const DistanceGrid& grid, double level, RankedBelow below) {
  if (!below.empty() && below.size() != simulated.size()) {
    throw std::invalid_argument("the simulations ranked below the colony do not match them");
  }
  FunctionTestBuilder builder(observed, grid, level);
  for (std::size_t i = 0; i < simulated.size(); ++i) {
    builder.Add(simulated[i], !below.empty() && below[i] != 0);
  }
  for (const std::vector<double>* curve : simulated) {
    builder.AddAgain(curve);
  }
  return builder.Finish();
}

}  // namespace analysis
