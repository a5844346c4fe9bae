#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "analysis/erl_test.h"

namespace analysis {
namespace {

// Curves given as rows, the colony's first.
ErlTest RunErl(const std::vector<std::vector<double>>& rows, double level,
               std::size_t rankedBelow = 0, int jobs = 1) {
  return TestErl(
      rows.size(), rows.front().size(), [&](std::size_t i) { return std::span(rows[i]); },
      rankedBelow, level, jobs);
}

// Worked by hand. Extreme ranks are min(rank from below, rank from above) among the curves at
// each distance, ties at their average.
struct HandCase {
  const char* what;
  std::vector<std::vector<double>> rows;
  double level;
  std::size_t rankedBelow;
  double measure, p, critical;
  std::vector<double> lo, hi;
  std::vector<int> outside;
};

TEST(ErlTest, HandWorkedCases) {
  const std::vector<HandCase> cases = {
      // Ranks 1 (colony), 1, 2, 3, 2: the colony ties with the lowest curve at positions 1 and 2,
      // so both are at 1.5 / 5; the two curves of rank 2 share 3.5. Allowed (1 - 0.6) 5 = 2
      // curves below the critical measure: 3.5 / 5, the range of 0.2 0.3 0.4.
      {"one distance, the colony the highest",
       {{0.5}, {0.1}, {0.2}, {0.3}, {0.4}},
       0.6,
       0,
       0.3,
       0.4,
       0.7,
       {0.2},
       {0.4},
       {1}},
      // Distance 0: the colony and the first curve tie lowest (1.5 each), then 2 and 1;
      // distance 1: 1, 2, 2, 1. Sorted: colony [1, 1.5], [1.5, 2], [2, 2], [1, 1]; in order the
      // last curve, the colony, the first, the second. Two of four may lie below the critical
      // measure at level 0.5: the first curve's 3 / 4, so the envelope is the first two curves'.
      {"two distances, ties, the second entry decides",
       {{1, 10}, {1, 20}, {2, 30}, {3, 40}},
       0.5,
       0,
       0.5,
       0.5,
       0.75,
       {1, 20},
       {2, 30},
       {0, -1}},
      // The same with one simulation ranked below the colony: p = 2 / 5, positions unchanged.
      {"a simulation ranked below",
       {{1, 10}, {1, 20}, {2, 30}, {3, 40}},
       0.5,
       1,
       0.5,
       0.4,
       0.75,
       {1, 20},
       {2, 30},
       {0, -1}},
      // Two identical curves tie at 2.5 and share positions 3 and 4; the colony and the highest
      // share 1 and 2. At level 0.5 two may lie below: 3.5 / 4 is critical.
      {"identical curves share a position",
       {{0}, {1}, {1}, {2}},
       0.5,
       0,
       0.375,
       0.5,
       0.875,
       {1},
       {1},
       {-1}},
      // Every curve the same: all tie at every rank, one position 2.5 / 4 for all, p = 1.
      {"all alike",
       {{3, 3}, {3, 3}, {3, 3}, {3, 3}},
       0.95,
       0,
       0.625,
       1,
       0.625,
       {3, 3},
       {3, 3},
       {0, 0}},
  };
  for (const HandCase& c : cases) {
    for (int jobs : {1, 2}) {
      const ErlTest t = RunErl(c.rows, c.level, c.rankedBelow, jobs);
      EXPECT_EQ(t.used, c.rows.size() - 1) << c.what;
      EXPECT_DOUBLE_EQ(t.measure, c.measure) << c.what;
      EXPECT_DOUBLE_EQ(t.p, c.p) << c.what;
      EXPECT_DOUBLE_EQ(t.criticalMeasure, c.critical) << c.what;
      EXPECT_EQ(t.lo, c.lo) << c.what;
      EXPECT_EQ(t.hi, c.hi) << c.what;
      EXPECT_EQ(OutsideEnvelope(c.rows.front(), t), c.outside) << c.what;
    }
  }
}

TEST(ErlTest, OnlyTheColony) {
  const std::vector<std::vector<double>> rows = {{1, 2}};
  const ErlTest alone = RunErl(rows, 0.95);
  EXPECT_EQ(alone.used, 0u);
  EXPECT_TRUE(std::isnan(alone.p) && std::isnan(alone.measure) && std::isnan(alone.lo[0]));
  // Every simulation ranked below the colony: none is as extreme as it.
  EXPECT_DOUBLE_EQ(RunErl(rows, 0.95, 3).p, 0.25);
}

// Ranks are kept in 16 bits up to 32766 curves and in 32 beyond (70000 would overflow 16): either
// way a colony below every simulation at every distance shares the most extreme ranks with the one
// above all the others (p = 2 / (K + 1)), and one in the middle is not rejected.
TEST(ErlTest, ManyCurvesRankAsFew) {
  for (const std::size_t simulations : {std::size_t{999}, std::size_t{70000}}) {
    SCOPED_TRACE(simulations);
    std::vector<std::vector<double>> rows(simulations + 1);
    for (std::size_t i = 1; i <= simulations; ++i) {
      const auto v = static_cast<double>(i);
      rows[i] = {v, v + 0.5, v + 1};
    }
    rows[0] = {-1, -1, -1};
    const ErlTest lowest = RunErl(rows, 0.95);
    EXPECT_DOUBLE_EQ(lowest.p, 2.0 / static_cast<double>(simulations + 1));
    const double middle = std::floor(static_cast<double>(simulations) / 2) + 0.25;
    rows[0] = {middle, middle + 0.5, middle + 1};
    EXPECT_GT(RunErl(rows, 0.95).p, 0.9);
  }
}

TEST(ErlTest, RefusesWhatItCannotRank) {
  const std::vector<std::vector<double>> uneven = {{1, 2}, {1}};
  EXPECT_THROW(RunErl(uneven, 0.95), std::invalid_argument);
  const std::vector<std::vector<double>> notFinite = {{1, 2}, {1, std::nan("")}};
  EXPECT_THROW(RunErl(notFinite, 0.95), std::invalid_argument);
  const std::vector<std::vector<double>> fine = {{1, 2}, {2, 3}};
  for (double level : {0.0, 1.0, std::nan("")}) {
    EXPECT_THROW(RunErl(fine, level), std::invalid_argument) << level;
  }
}

// Random curves without ties, each in turn taken as the colony: a curve whose measure is at or
// above the critical one lies within the envelope everywhere, and one below leaves it, so the
// colony leaves the envelope when, and only when, p <= 1 - level, with or without simulations
// ranked below it. The levels include ones whose (1 - level)(K + 1) is not whole.
TEST(ErlTest, TheEnvelopeShowsTheVerdict) {
  std::mt19937_64 random(7);
  std::normal_distribution<double> normal;
  for (std::size_t curves : {20u, 39u, 40u, 100u}) {
    std::vector<std::vector<double>> rows(curves, std::vector<double>(6));
    for (std::vector<double>& row : rows) {
      double walk = 0;
      for (double& v : row) {
        walk += normal(random);
        v = walk;
      }
    }
    for (double level : {0.8, 0.9, 0.95}) {
      for (std::size_t colony = 0; colony < curves; ++colony) {
        std::vector<std::vector<double>> turned = rows;
        std::swap(turned[0], turned[colony]);
        const std::size_t below = colony % 3;  // simulations ranked below the colony
        const ErlTest t = RunErl(turned, level, below);
        bool outside = false;
        for (int side : OutsideEnvelope(turned[0], t)) {
          outside = outside || side != 0;
        }
        EXPECT_EQ(outside, t.measure < t.criticalMeasure)
            << curves << " " << level << " " << colony;
        EXPECT_EQ(outside, t.p <= 1 - level + 1e-12) << curves << " " << level << " " << colony;
      }
    }
  }
}

}  // namespace
}  // namespace analysis

namespace analysis {
namespace {

// The three tests of a pattern's two curves, ranked once, are those of each curve alone and of
// the two copied into one: ranks are pointwise, so joining only merges each curve's sorted ranks.
// Rounded values make ties at every distance.
TEST(ErlTest, BothFunctionsRankedOnceEqualEachRankedAlone) {
  std::mt19937_64 random(11);
  std::uniform_int_distribution<int> value(0, 6);
  for (std::size_t curves : {2u, 9u, 40u}) {
    std::vector<std::vector<double>> first(curves, std::vector<double>(5));
    std::vector<std::vector<double>> second(curves, std::vector<double>(7));
    std::vector<std::vector<double>> joined(curves);
    for (std::size_t i = 0; i < curves; ++i) {
      for (double& v : first[i]) {
        v = value(random);
      }
      for (double& v : second[i]) {
        v = value(random) / 2.0;
      }
      joined[i] = first[i];
      joined[i].insert(joined[i].end(), second[i].begin(), second[i].end());
    }
    const auto same = [&](const ErlTest& got, const ErlTest& expected, const char* what) {
      EXPECT_EQ(got.p, expected.p) << what << " " << curves;
      EXPECT_EQ(got.measure, expected.measure) << what << " " << curves;
      EXPECT_EQ(got.criticalMeasure, expected.criticalMeasure) << what << " " << curves;
      EXPECT_EQ(got.lo, expected.lo) << what << " " << curves;
      EXPECT_EQ(got.hi, expected.hi) << what << " " << curves;
    };
    const ErlTests both = TestErlBoth(
        curves, 5, [&](std::size_t i) { return std::span<const double>(first[i]); }, 7,
        [&](std::size_t i) { return std::span<const double>(second[i]); }, 2, 0.9, 2);
    same(both.first, RunErl(first, 0.9, 2), "first");
    same(both.second, RunErl(second, 0.9, 2), "second");
    same(both.joined, RunErl(joined, 0.9, 2), "joined");
  }
}

}  // namespace
}  // namespace analysis
