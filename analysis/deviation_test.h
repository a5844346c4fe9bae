#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "analysis/extreme_values.h"
#include "analysis/sequential_test.h"

namespace analysis {

// A global deviation test of curves scaled by their pointwise quantiles (Myllymäki, Grabarnik,
// Seijo and Stoyan 2015, "directional quantile" scaling with the integral measure; Myllymäki et al.
// 2017). The colony's curve and the K simulated ones are treated alike: at each distance r the
// mean T0(r) of all K + 1 curves and their 2.5 % and 97.5 % order statistics lo(r) and hi(r)
// (ranks j = floor(0.025 (K + 1)) from each end, at least 1). A curve's measure is the mean over
// the distances of its squared departure from T0, scaled on each side by that side's spread:
//   (T(r) - T0(r)) / (hi(r) - T0(r)) above T0, (T0(r) - T(r)) / (T0(r) - lo(r)) below,
// a side whose spread is not positive adding nothing. The parts of a joined curve (G(r), then
// L(r)) add their measures. p = #{curves whose measure >= the colony's} / (K + 1), the colony
// counted among them.
//
// Why this measure: the colony's measure rests on T0 and the quantiles at every distance, which
// K curves give to well within 1 / sqrt(K), not on a few simulations beyond the colony at its
// most extreme distances (the extreme rank length's weakness), so its p-value moves from seed to
// seed little more than a binomial share of K would (docs/method.md).
//
// Its Monte Carlo error: the simulations are dealt into B batches in turn (simulation i into batch
// i mod B, each batch taking at most kDeviationBatchCurves), each batch tested against the colony
// on its own (its own T0 and quantiles). A p-value's variance falls as 1 / K, so the batches'
// spread, times the square root of (their mean size / K), is the p-value's standard error (batch
// means). The interval is the wider of p -/+ t(0.975, B - 1) x that error and the binomial
// (Clopper-Pearson) interval of the count of simulations at least as extreme. B is
// kDeviationBatches, or fewer so that each batch has kDeviationBatchLeast simulations or more: a
// smaller batch's quantiles are far noisier than the whole's, and its spread would overstate the
// error much (batches of 50 overstate it a little, which errs on the side of calling a verdict
// unsettled). Below two such batches (fewer than 100 simulations) the interval is the binomial
// one alone, which the spread across seeds may exceed (docs/method.md).
inline constexpr std::size_t kDeviationBatches = 10;
inline constexpr std::size_t kDeviationBatchLeast = 50;
inline constexpr std::size_t kDeviationBatchCurves = 1000;

// The simulations that fix the scale of the test decided sequentially (sequential_test.h): T0 and
// the quantiles of the first kDeviationPilot simulations alone, the colony's curve not among them,
// so that given them the colony and every later simulation are alike under the model, and each
// later simulation's measure against that scale is at least the colony's, or not, with one
// chance: a Bernoulli stream. 199 keep the scaling order statistics at rank 4 from each end, and
// leave the simulations after them to the stream: with 999 in all, a p-value far from the level is
// decided in the first comparison.
inline constexpr std::size_t kDeviationPilot = 999;

// B for `simulations` to come: 0 when there are too few for two batches.
std::size_t DeviationBatches(std::size_t simulations);
inline constexpr long double kDeviationQuantile = 0.025L;

// The rank j of the order statistics that scale K + 1 curves.
std::size_t DeviationRank(std::size_t curves);

// One function's part of the test, built as the other tests are, from curves handed over twice:
// each simulation's curve once (Add), then again (MeasureOf, AddAgain), then Finish. Only
// simulations on which the function is defined and that are in the test are handed over; each
// with its place in the order of all simulations, which deals it into its batch and lets a joined
// test add the parts of the same simulation.
class DeviationBuilder {
 public:
  // `simulations`: at least as many as will be added (the tails are kept that deep). `shared`: the
  // simulations' tails and sums kept elsewhere for the same curves in the same order, the tails at
  // least DeviationRank(simulations + 1) deep and sorted, the sums complete, by EndFirstPass, for a
  // caller that keeps them anyway (the function tests); null: kept here.
  struct Shared {
    const ExtremeValues* tails;
    std::function<std::span<const long double>()> sums;
  };
  // `stream`: the sequential test's stream after the pilot is worked out too (Part::pilot), when
  // more than kDeviationPilot simulations come.
  DeviationBuilder(std::span<const double> colony, std::size_t simulations,
                   std::optional<Shared> shared = std::nullopt, bool stream = false);

  // Throws std::invalid_argument when the curve does not match the colony's, std::logic_error
  // after EndFirstPass.
  void Add(std::size_t index, std::span<const double> curve);
  // T0 and the quantiles, of the whole and of each batch, are known from here on. Throws
  // std::logic_error when more curves came than the builder was made for.
  void EndFirstPass();

  struct Measure {
    double whole = 0;  // against the whole's T0 and quantiles
    double batch = 0;  // against its batch's
    double pilot = 0;  // against the pilot's, for a simulation after it; NaN otherwise
  };
  // The measure of a curve of the second pass; only reads the builder, so it may be called from
  // several threads at once. Throws std::logic_error before EndFirstPass.
  Measure MeasureOf(std::size_t index, std::span<const double> curve) const;
  // The curves of the second pass in the order of the first.
  void AddAgain(std::size_t index, const Measure& measure);

  struct Part {
    double colony = 0;
    std::vector<double> colonyInBatch;  // one per batch
    std::vector<std::size_t> index;     // per simulation of the part, in order
    std::vector<double> whole;
    std::vector<double> batch;  // NaN for a simulation in no batch
    // Against the pilot's scale (kDeviationPilot): the colony's, NaN when no simulation comes
    // after the pilot; each simulation's, NaN for those of the pilot.
    double pilotColony = 0;
    std::vector<double> pilot;
  };
  // Throws std::logic_error unless the second pass handed over every curve again.
  Part Finish();

 private:
  struct Scale {
    std::size_t curves = 0;  // simulated curves in it
    std::vector<long double> sum;
    ExtremeValues tails;
    // From EndFirstPass.
    std::vector<long double> mean;
    // 1 / (hi - T0) and 1 / (T0 - lo), 0 where the spread is not positive: a curve's measure is
    // then sums of products, no divisions.
    std::vector<long double> perUp;
    std::vector<long double> perDown;
    std::vector<std::size_t> members;  // of a batch: its simulations, in order
  };
  // With `colony`, T0 and the quantiles of the scale's curves and the colony's together;
  // without, of the scale's curves alone.
  static void Fix(Scale& scale, const ExtremeValues& tails, std::span<const long double> sums,
                  std::span<const double> colony, bool withColony = true);
  static double MeasureAgainst(const Scale& scale, std::span<const double> curve);

  std::vector<double> colony_;
  std::optional<Shared> shared_;
  Scale whole_;
  std::vector<Scale> batches_;
  std::optional<Scale> pilot_;  // when more simulations than kDeviationPilot are to come
  bool secondPass_ = false;
  Part part_;
  std::size_t again_ = 0;
};

struct DeviationTest {
  std::size_t used = 0;     // simulations (K)
  double measure = 0;       // the colony's
  std::size_t atLeast = 0;  // simulations whose measure is at least the colony's
  double p = 0;             // (1 + atLeast) / (K + rankedBelow + 1); NaN when K = 0
  double pLo = 0;           // the Monte Carlo 95 % interval of p (see above)
  double pHi = 0;
  // The sequential test's stream: the colony's measure against the pilot's scale
  // (kDeviationPilot; NaN without simulations after it), and per simulation after the pilot in
  // every part, in order, whether its measure is at least the colony's.
  double pilotMeasure = 0;
  std::vector<char> afterPilot;
  // Set by DecideSequentially: used, measure, atLeast, p, pLo and pHi are then the sequential
  // test's (the steps of its stream, the pilot's measure, the exceedances by its decision).
  struct Sequential {
    SequentialRule::Decision decision = SequentialRule::Decision::Open;
    std::size_t most = 0;  // the stream's cap
    double risk = 0;
  };
  std::optional<Sequential> sequential;
};

// Decides `test` sequentially by `rule` on its stream: p = (1 + S) / (n + 1) at the crossing (or
// at the stream's end), its interval the Clopper-Pearson one of S of n, as a p-value. Open at
// the stream's end when it crosses neither boundary.
void DecideSequentially(DeviationTest& test, const SequentialRule& rule);

// The test of the parts joined: each simulation in every part, its measures added; `rankedBelow`
// simulations rank below the colony and count in the p-value's denominator only. Throws
// std::invalid_argument when no part is given.
DeviationTest TestDeviation(std::span<const DeviationBuilder::Part> parts, std::size_t rankedBelow);

// The Clopper-Pearson interval of a binomial share: `successes` of `trials`, at `confidence`.
std::pair<double, double> BinomialInterval(std::size_t successes, std::size_t trials,
                                           double confidence);

}  // namespace analysis
