#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "analysis/distance_grid.h"
#include "analysis/extreme_values.h"
#include "analysis/scalar_test.h"

namespace analysis {

// Two-sided Monte Carlo tests and envelopes of one summary function over [0, rmax].
// m(r) is the mean of the K simulated curves used.
struct FunctionTest {
  std::size_t used;       // simulated curves used (K)
  std::size_t undefined;  // simulations on which the function is undefined, left out

  // MAD: observed max_r |obs - m|. Simulation k: max_r |T_k - m_k|, m_k the mean of the other K
  // curves of the K + 1 (the colony's included), so that all K + 1 curves are treated alike
  // (spatstat mad.test, leaveout 1: its (T_k - mean of all K + 1) (K + 1) / K is T_k - m_k).
  // p = (1 + #{k: stat_k >= observed}) / (K + 1): ties count against the colony.
  double madObserved;
  double madSimMean;  // mean of the K simulated statistics
  double madSimLo;    // their quantile (1 - level) / 2 (R type 7)
  double madSimHi;    // their quantile (1 + level) / 2 (R type 7)
  double madP;
  // DCLF: rmax * (mean over the grid of (obs - m)^2); simulation k likewise against m_k
  // (spatstat dclf.test, leaveout 1, whose integral is this same rmax * mean). Same p-value rule.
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
  // Simulations ranked below the colony (RankedBelow): simulated colonies of another kind than the
  // observed one, less extreme than it whatever their curves. They are left out of K, m(r), the
  // envelopes and the statistics' summaries, and count in the p-values' K + 1 beside the K:
  // p = (1 + #{k: stat_k >= observed}) / (K + rankedBelow + 1).
  std::size_t rankedBelow = 0;
};

// Builds the FunctionTest of curves handed over one at a time, so that they need not all be kept:
// every simulation's curve once, in simulation order (Add), then the same curves again in the same
// order (AddAgain), then Finish. The mean curve is known only after the first pass, and each
// curve's departures from it are measured in the second. Sums, their order and every rank rule
// are those of TestFunction, which is this builder over kept curves: the numbers are the same bit
// for bit however the curves are handed over. Kept: the sums and the pointwise envelope's order
// statistics (pointwiseRank values per distance and side), and three numbers per curve.
class FunctionTestBuilder {
 public:
  // Throws std::invalid_argument unless 0 < level < 1 and the observed curve is finite and
  // matches the grid. With `firstPassDepth` above 0 the order statistics are kept from the first
  // pass on, that many per distance and side, and can be read after it (Tails): callers that rank
  // the curves by them in the second pass share them instead of keeping their own. It must be at
  // least the pointwise rank of the curves to come (EndFirstPass throws std::logic_error
  // otherwise).
  FunctionTestBuilder(std::span<const double> observed, const DistanceGrid& grid, double level,
                      std::size_t firstPassDepth = 0);

  // A null pointer, or a curve with a value that is not finite, marks a simulation on which the
  // function is undefined; `rankedBelow` one that ranks below the colony
  // (FunctionTest::rankedBelow) whatever its curve. Throws std::invalid_argument when a curve does
  // not match the grid.
  void Add(const std::vector<double>* curve, bool rankedBelow = false);
  // The same for a curve kept elsewhere; an empty span marks a simulation without the curve.
  void Add(std::span<const double> curve, bool rankedBelow = false);
  // The same curve as the Add of the same place in the order. Throws std::logic_error when the
  // second pass departs from the first (more curves, or a different one undefined).
  void AddAgain(const std::vector<double>* curve);
  void AddAgain(std::span<const double> curve);

  // What the second pass takes from a curve beside its pointwise values: its largest departure
  // from m, and its MAD and DCLF against the mean of the other curves. They are the bulk of the
  // second pass's work and each curve's are its own, so callers with many curves at hand may
  // work them out on several threads (DeparturesOf) and hand them over with the curve.
  struct Departures {
    long double largest;
    double mad;
    double dclf;
  };
  // Ends the first pass: m is known from here on. The first AddAgain or Finish ends it otherwise.
  void EndFirstPass();
  // The departures of a curve of the second pass, after EndFirstPass; nullopt for a curve on
  // which the function is undefined (an empty span, or a value that is not finite). Only reads the
  // builder: may be called from several threads at once. Throws std::invalid_argument when the
  // curve does not match the grid, std::logic_error before EndFirstPass.
  std::optional<Departures> DeparturesOf(std::span<const double> curve) const;
  // AddAgain of a curve whose departures DeparturesOf gave (nullopt: undefined).
  void AddAgain(std::span<const double> curve, const std::optional<Departures>& departures);

  // Throws std::logic_error when the second pass has not handed over every curve again.
  FunctionTest Finish();

  // The values kept of the curves used, from the most extreme inwards: with a first-pass depth,
  // after EndFirstPass; otherwise after Finish.
  const ExtremeValues& Tails() const { return tails_; }
  // The sums over the simulations used at each distance, in simulation order, and their number:
  // complete once the first pass ends.
  std::span<const long double> Sums() const { return sum_; }
  std::size_t Used() const { return used_; }

 private:
  void StartSecondPass();
  // Whether the curve is one the function is defined on; throws when it does not match the grid.
  bool Defined(std::span<const double> curve) const;

  std::vector<double> observed_;
  std::size_t points_;
  long double rmax_;
  long double share_;  // 1 - level
  double level_;
  bool firstPassTails_;
  std::size_t seen_ = 0;         // first pass: every simulation
  std::size_t used_ = 0;         // first pass: curves with a value at every distance
  std::size_t rankedBelow_ = 0;  // first pass: simulations ranked below the colony
  std::vector<char> marks_;      // per simulation: ranked below the colony
  std::vector<long double> sum_;
  // Second pass.
  bool secondPass_ = false;
  std::size_t seenAgain_ = 0;
  std::size_t usedAgain_ = 0;
  std::size_t rankedBelowAgain_ = 0;
  std::size_t pointwiseRank_ = 0;
  std::size_t globalRank_ = 0;
  std::vector<long double> mean_;
  // The pointwiseRank_ smallest and largest values at each distance, or more from the first pass:
  // the pointwiseRank_-th of each is the pointwise envelope.
  ExtremeValues tails_;
  std::vector<long double> departure_;  // per curve: max_r |T_k - m|
  std::vector<double> mads_;
  std::vector<double> dclfs_;
};

// The pointwise envelope's rank for `curves` simulated curves at `level`
// (FunctionTest::pointwiseRank); 0 without curves.
std::size_t PointwiseRank(double level, std::size_t curves);

// `simulated` holds one entry per simulation; a null pointer, or a curve with a value that is not
// finite, marks one on which the function is undefined; `below` those that rank below the colony
// (one entry per simulation, or none). Every curve has one value per grid
// distance.
// With K = 0 everything but the counts and ranks is NaN (the curves are filled with NaN) and the
// ranks are 0; the p-values are 1 / (B + 1) when B > 0 simulations are ranked below the colony.
// Throws std::invalid_argument unless 0 < level < 1, every curve matches the grid's length and the
// observed curve is finite.
FunctionTest TestFunction(std::span<const double> observed,
                          std::span<const std::vector<double>* const> simulated,
                          const DistanceGrid& grid, double level, RankedBelow below = {});

}  // namespace analysis
