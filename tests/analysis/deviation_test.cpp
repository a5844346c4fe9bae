// The global deviation test on hand-made curves: T0 and the scaling order statistics over all
// K + 1 curves, the colony's among them; a side without spread adds nothing; ties count against
// the colony; the p-value's interval from the batches and the binomial count; and the
// Clopper-Pearson interval against R's binom.test.
#include "analysis/deviation_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <stdexcept>
#include <vector>

namespace analysis {
namespace {

DeviationBuilder::Part PartOf(const std::vector<double>& colony,
                              const std::vector<std::vector<double>>& simulations,
                              bool stream = false) {
  DeviationBuilder builder(colony, simulations.size(), std::nullopt, stream);
  for (std::size_t i = 0; i < simulations.size(); ++i) {
    builder.Add(i, simulations[i]);
  }
  builder.EndFirstPass();
  for (std::size_t i = 0; i < simulations.size(); ++i) {
    builder.AddAgain(i, builder.MeasureOf(i, simulations[i]));
  }
  return builder.Finish();
}

TEST(DeviationTest, MeasuresAndPValueOfHandMadeCurves) {
  // First distance: the colony 6 among 1, 2 and 3, so T0 = 3 and, with j = 1 of 4 curves, hi = 6
  // and lo = 1: the colony's departure 3 / (6 - 3) = 1, the first simulation's 2 / (3 - 1) = 1,
  // the second's 1 / 2, the third's 0. Second distance: every curve at 5, no spread: nothing.
  const std::vector<double> colony = {6, 5};
  const std::vector<std::vector<double>> simulations = {{1, 5}, {2, 5}, {3, 5}};
  const DeviationBuilder::Part part = PartOf(colony, simulations);
  EXPECT_DOUBLE_EQ(part.colony, 0.5);
  EXPECT_EQ(part.whole, (std::vector<double>{0.5, 0.125, 0}));
  EXPECT_EQ(part.index, (std::vector<std::size_t>{0, 1, 2}));

  const DeviationTest test = TestDeviation(std::span(&part, 1), 0);
  EXPECT_EQ(test.used, 3u);
  EXPECT_EQ(test.atLeast, 1u);  // the first simulation ties with the colony
  EXPECT_DOUBLE_EQ(test.p, 0.5);
  // Too few simulations for batches: the interval is the binomial one of 1 of 3, as a p-value.
  EXPECT_NEAR(test.pLo, (1 + 3 * (1 - std::cbrt(0.975))) / 4, 1e-9);
  EXPECT_NEAR(test.pHi, (1 + 3 * 0.9057007) / 4, 1e-6);

  // A simulation ranked below the colony counts in the denominator only.
  EXPECT_DOUBLE_EQ(TestDeviation(std::span(&part, 1), 4).p, 2.0 / 8);

  // Two parts add their measures; a simulation missing from one part is in neither.
  DeviationBuilder::Part other = part;
  other.index = {0, 2};
  other.whole = {0, 1};
  other.batch = {0, 1};
  const DeviationBuilder::Part parts[] = {part, other};
  const DeviationTest joined = TestDeviation(parts, 0);
  EXPECT_EQ(joined.used, 2u);
  EXPECT_DOUBLE_EQ(joined.measure, 1.0);  // 0.5 + 0.5
  EXPECT_EQ(joined.atLeast, 1u);          // the third: 0 + 1
  EXPECT_DOUBLE_EQ(joined.p, 2.0 / 3);
}

// 400 simulations make 8 batches of 50; batches that disagree widen the interval beyond the
// count's binomial one, and it stays within [1 / (K + 1), 1].
TEST(DeviationTest, IntervalFollowsTheBatchesSpread) {
  const std::vector<double> colony = {0, 0};
  std::vector<std::vector<double>> simulations;
  // Simulation i goes to batch i mod 8: a departure that grows with the batch makes the batches'
  // p-values differ.
  for (int within = 0; within < 50; ++within) {
    for (int batch = 0; batch < 8; ++batch) {
      const double x = 0.1 * batch + 0.01 * within;
      simulations.push_back({x, -x});
    }
  }
  const DeviationBuilder::Part part = PartOf(colony, simulations);
  EXPECT_EQ(part.colonyInBatch.size(), 8u);
  EXPECT_EQ(DeviationBatches(99), 0u);
  EXPECT_EQ(DeviationBatches(199), 3u);
  EXPECT_EQ(DeviationBatches(999), kDeviationBatches);
  EXPECT_EQ(DeviationBatches(100000), kDeviationBatches);
  const DeviationTest test = TestDeviation(std::span(&part, 1), 0);
  const auto [shareLo, shareHi] = BinomialInterval(test.atLeast, test.used, 0.95);
  const double binomialLo = (1 + shareLo * 400) / 401;
  const double binomialHi = (1 + shareHi * 400) / 401;
  EXPECT_LE(test.pLo, binomialLo + 1e-12);
  EXPECT_GE(test.pHi, binomialHi - 1e-12);
  EXPECT_GE(test.pLo, 1.0 / 401);
  EXPECT_LE(test.pHi, 1.0);
  EXPECT_LE(test.pLo, test.p);
  EXPECT_GE(test.pHi, test.p);
}

TEST(DeviationTest, BinomialIntervalIsClopperPearson) {
  // binom.test(x, n)$conf.int in R; the last solved apart from the binomial sums.
  const struct {
    std::size_t x, n;
    double lo, hi;
  } cases[] = {
      {0, 10, 0, 0.3084971},
      {10, 10, 0.6915029, 1},
      {5, 10, 0.1870860, 0.8129140},
      {1, 3, 0.008403759, 0.9057007},
      {50, 999, 0.037372999, 0.065455411},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " of " + std::to_string(c.n));
    const auto [lo, hi] = BinomialInterval(c.x, c.n, 0.95);
    EXPECT_NEAR(lo, c.lo, 1e-6);
    EXPECT_NEAR(hi, c.hi, 1e-6);
  }
  EXPECT_TRUE(std::isnan(BinomialInterval(0, 0, 0.95).first));
}

// The sequential test's scale is the pilot's alone: P pilot simulations at 0, 1, ..., P - 1 give
// T0 = (P - 1) / 2 and, at rank j from each end, lo = j - 1 and hi = P - j, whatever the colony's
// curve (999: T0 499, lo 23, hi 975); the later simulations are measured against it, and the
// stream says which are at least as extreme. Open, p is (1 + S) / (n + 1) with the count's
// interval.
TEST(DeviationTest, ThePilotAloneScalesTheSequentialStream) {
  const std::size_t pilot = kDeviationPilot;
  const double mean = (static_cast<double>(pilot) - 1) / 2;
  const auto j = static_cast<double>(DeviationRank(pilot));
  const double lo = j - 1;
  const double hi = static_cast<double>(pilot) - j;
  std::vector<std::vector<double>> simulations;
  for (std::size_t i = 0; i < pilot; ++i) {
    simulations.push_back({static_cast<double>(i)});
  }
  // After the pilot: beyond the colony above, below it, tying it, at T0, inside.
  for (const double later : {hi + 200, 0.0, hi, mean, mean + 100}) {
    simulations.push_back({later});
  }
  const std::vector<double> colony = {hi};  // (hi - T0) / (hi - T0): measure 1
  const DeviationBuilder::Part part = PartOf(colony, simulations, true);
  EXPECT_DOUBLE_EQ(part.pilotColony, 1.0);
  // Not asked for, no stream.
  EXPECT_TRUE(PartOf(colony, simulations).pilot.empty());
  ASSERT_EQ(part.pilot.size(), simulations.size());
  EXPECT_TRUE(std::isnan(part.pilot[0]));
  const double below = mean / (mean - lo);  // 0 against lo
  EXPECT_DOUBLE_EQ(part.pilot[pilot + 1], below * below);
  DeviationTest test = TestDeviation(std::span(&part, 1), 0);
  EXPECT_DOUBLE_EQ(test.pilotMeasure, 1.0);
  EXPECT_EQ(test.afterPilot, (std::vector<char>{1, 1, 1, 0, 0}));

  // Too short a stream to cross a boundary: open, with the estimate and its interval so far.
  DecideSequentially(test, SequentialRule(0.05, kSequentialRisk, 1000));
  ASSERT_TRUE(test.sequential);
  EXPECT_EQ(test.sequential->decision, SequentialRule::Decision::Open);
  EXPECT_EQ(test.used, 5u);
  EXPECT_EQ(test.atLeast, 3u);
  EXPECT_DOUBLE_EQ(test.p, 4.0 / 6);
  EXPECT_NEAR(test.pLo, (1 + 5 * BinomialInterval(3, 5, 0.95).first) / 6, 1e-12);
  EXPECT_DOUBLE_EQ(test.measure, 1.0);

  // With no simulation after the pilot there is no stream.
  simulations.resize(pilot);
  const DeviationBuilder::Part alone = PartOf(colony, simulations, true);
  EXPECT_TRUE(std::isnan(alone.pilotColony));
  EXPECT_TRUE(TestDeviation(std::span(&alone, 1), 0).afterPilot.empty());
}

TEST(DeviationTest, RefusesWhatIsNoTest) {
  EXPECT_THROW(TestDeviation({}, 0), std::invalid_argument);
  const std::vector<double> colony = {1, 2};
  DeviationBuilder builder(colony, 1);
  EXPECT_THROW(builder.Add(0, std::vector<double>{1}), std::invalid_argument);
  EXPECT_THROW((void)builder.MeasureOf(0, colony), std::logic_error);
  // More curves than it was made for: its tails are too shallow for their order statistics.
  for (std::size_t i = 0; i < 200; ++i) {
    builder.Add(i, colony);
  }
  EXPECT_THROW(builder.EndFirstPass(), std::logic_error);
  DeviationBuilder unfinished(colony, 1);
  unfinished.Add(0, colony);
  EXPECT_THROW(unfinished.Finish(), std::logic_error);  // its second pass never came
  // No simulation: no p-value, or 1 / (B + 1) with B ranked below the colony.
  const DeviationBuilder::Part none = PartOf(colony, {});
  EXPECT_TRUE(std::isnan(TestDeviation(std::span(&none, 1), 0).p));
  EXPECT_DOUBLE_EQ(TestDeviation(std::span(&none, 1), 3).p, 0.25);
}

}  // namespace
}  // namespace analysis
