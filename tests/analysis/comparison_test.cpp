#include "analysis/comparison.h"
#include "tests/analysis/grids_of.h"

#include <gtest/gtest.h>

#include <optional>

#include <cstdint>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "erl_agreement.h"

namespace analysis {
namespace {

constexpr SummaryFunction kG = SummaryFunction::G;
constexpr SummaryFunction kL = SummaryFunction::L;

// Simulation i's curves, as the builder takes them apart from its measures.
ComparisonBuilder::Curves CurvesOf(const ComparisonBuilder::CurveAt& curveAt, std::size_t i) {
  ComparisonBuilder::Curves curves;
  for (const SummaryFunction function : kSummaryFunctions) {
    curves[function] = curveAt(function, i);
  }
  return curves;
}

Pattern Square(double side, std::vector<double> radii = {}) {
  return {{{0, 0}, {side, 0}, {0, side}, {side, side}, {side / 2, side / 2}}, std::move(radii)};
}

// Two function tests the same to the last bit.
void ExpectSameTest(const FunctionTest& a, const FunctionTest& b) {
  EXPECT_EQ(a.used, b.used);
  for (const auto& [x, y] : {std::pair{a.madP, b.madP},
                             {a.dclfP, b.dclfP},
                             {a.madSimLo, b.madSimLo},
                             {a.dclfSimHi, b.dclfSimHi},
                             {a.madObserved, b.madObserved}}) {
    EXPECT_TRUE(SameBits(x, y)) << x << " " << y;
  }
  for (const auto& [x, y] : {std::pair{&a.lo, &b.lo},
                             {&a.hi, &b.hi},
                             {&a.mean, &b.mean},
                             {&a.globalLo, &b.globalLo},
                             {&a.globalHi, &b.globalHi}}) {
    ASSERT_EQ(x->size(), y->size());
    for (std::size_t k = 0; k < x->size(); ++k) {
      ASSERT_TRUE(SameBits((*x)[k], (*y)[k])) << "at " << k;
    }
  }
}

// Simulations on which a statistic is undefined are counted and left out of that statistic only.
TEST(Compare, UndefinedStatisticsOfSimulationsAreCountedAndLeftOut) {
  const DistanceGrid grid = MakeGrid(1);
  const Measures colony = Measure(Square(1, {0.1, 0.1, 0.1, 0.1, 0.1}), grid);
  const std::vector<Measures> sims = {
      Measure(Square(2, {0.1, 0.2, 0.1, 0.1, 0.1}), grid),
      Measure({{{0, 0}, {1, 1}, {2, 2}}, {0.1, 0.1, 0.1}}, grid),  // on a line: no hull area
      Measure(Square(0.5), grid),                                  // radii unknown
      Measure(Square(3, {0, 0, 0, 0, 0}), grid),
  };
  const Comparison c = Compare(colony, sims, grid, 0.95);
  EXPECT_EQ(c.meanNN.used, 4u);
  EXPECT_EQ(c.meanNN.undefined, 0u);
  ASSERT_TRUE(c.clarkEvans && c.function[kG] && c.function[kL] && c.meanNNGap);
  EXPECT_EQ(c.clarkEvans->used, 3u);
  EXPECT_EQ(c.clarkEvans->undefined, 1u);
  EXPECT_EQ(c.function[kL]->used, 3u);
  EXPECT_EQ(c.function[kL]->undefined, 1u);
  EXPECT_EQ(c.function[kG]->used, 4u);
  EXPECT_EQ(c.meanNNGap->used, 3u);
  EXPECT_EQ(c.meanNNGap->undefined, 1u);
  // Every square has the same Clark-Evans index; the line's value must not have slipped in.
  EXPECT_DOUBLE_EQ(c.clarkEvans->simMean, *colony.clarkEvans);
  EXPECT_DOUBLE_EQ(c.clarkEvans->pLess, 1);
  EXPECT_DOUBLE_EQ(c.meanNN.observed, colony.meanNN);
}

// A colony without hull area has no Clark-Evans or L test, and so no joined tests; one without
// radii no gap test.
TEST(Compare, ColonyWithoutAStatisticHasNoTestOfIt) {
  const DistanceGrid grid = MakeGrid(1);
  const Measures colony = Measure({{{0, 0}, {0, 0}}, {}}, grid);
  const std::vector<Measures> sims = {Measure(Square(1), grid), Measure(Square(2), grid)};
  const Comparison c = Compare(colony, sims, grid, 0.95);
  EXPECT_FALSE(c.clarkEvans);
  EXPECT_FALSE(c.function[kL]);
  EXPECT_FALSE(c.meanNNGap);
  EXPECT_EQ(c.meanNN.observed, 0);
  EXPECT_EQ(c.meanNN.pLess, 1.0 / 3);
  ASSERT_TRUE(c.function[kG]);
  EXPECT_EQ(c.function[kG]->used, 2u);
  EXPECT_EQ(c.functions, FunctionSet{kG});
  EXPECT_TRUE(c.erl[kG]);
  EXPECT_FALSE(c.erl[kL]);
  EXPECT_TRUE(c.joined.Empty());
  EXPECT_FALSE(c.erlJoined);
  EXPECT_FALSE(c.deviationJoined);
}

// The second pass of every simulation at once, the two functions on threads of their own, gives
// the comparison of simulations handed over one by one, to the bit; a fault in either function's
// pass reaches the caller.
TEST(ComparisonBuilder, AllAgainAtOnceIsTheSecondPassOneByOne) {
  const DistanceGrid grid = MakeGrid(2);
  const Measures colony = Measure(Square(1), grid);
  std::vector<Measures> sims;
  for (int i = 0; i < 60; ++i) {
    const double side = 0.5 + 0.05 * i;
    Pattern p = Square(side);
    p.centres.push_back({side * (i % 7) / 7, side * (i % 5) / 5});
    sims.push_back(Measure(i % 9 == 4 ? Pattern{{{0, 0}, {1, 1}, {2, 2}}, {}} : p, grid));
  }
  const Comparison expected = Compare(colony, sims, grid, 0.9);
  const ComparisonBuilder::CurveAt curveAt = [&](SummaryFunction function, std::size_t i) {
    return sims[i].Curve(function);
  };
  // The first pass, and every simulation's departures for the second.
  const auto departuresAfterFirstPass = [&](ComparisonBuilder& builder) {
    for (const Measures& m : sims) {
      builder.Add(m);
    }
    builder.EndFirstPass();
    std::vector<ComparisonBuilder::Departures> departures;
    for (std::size_t i = 0; i < sims.size(); ++i) {
      departures.push_back(builder.DeparturesOf(i, CurvesOf(curveAt, i)));
    }
    return departures;
  };
  for (const int jobs : {1, 2, 3}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    ComparisonBuilder builder(colony, SameGrid(grid), 0.9);
    builder.AddAllAgain(departuresAfterFirstPass(builder), curveAt, jobs);
    const Comparison c = builder.Finish();
    ASSERT_TRUE(c.function[kG] && expected.function[kG]);
    ExpectSameTest(*c.function[kG], *expected.function[kG]);
    ASSERT_TRUE(c.function[kL] && expected.function[kL]);
    ExpectSameTest(*c.function[kL], *expected.function[kL]);
  }
  // An L curve that was undefined in the first pass comes back defined.
  for (const int jobs : {1, 2}) {
    ComparisonBuilder builder(colony, SameGrid(grid), 0.9);
    std::vector<ComparisonBuilder::Departures> departures = departuresAfterFirstPass(builder);
    departures[4].function[kL] = departures[0].function[kL];
    EXPECT_THROW(builder.AddAllAgain(
                     departures,
                     [&](SummaryFunction function, std::size_t i) {
                       return curveAt(function, function == kL && i == 4 ? 0 : i);
                     },
                     jobs),
                 std::logic_error);
  }
}

// Worked out in the two passes, the global tests are those of every curve at once: to the bit
// with tails that hold every curve (the deviation test always), and wherever the shallowest tails
// say so; otherwise bounds on the safe side. The function tests, whose pointwise envelope comes
// from the same tails, do not change. Among the simulations some rank below the colony and some lie
// on a line (no L).
TEST(ComparisonBuilder, GlobalTestsInThePasses) {
  const DistanceGrid gridG = MakeGrid(3);
  const DistanceGrid gridL = MakeGrid(2.5);
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> uniform(0, 10);
  const auto pattern = [&](bool onALine) {
    Pattern p;
    for (int n = 0; n < 12; ++n) {
      const double x = uniform(random);
      p.centres.push_back({x, onALine ? x : uniform(random)});
    }
    return p;
  };
  const Grids grids = GridsOf(gridG, gridL);
  const Measures colony = Measure(pattern(false), grids);
  std::vector<Measures> sims;
  std::vector<char> below;
  // Enough for the sequential test's stream after its pilot.
  for (std::size_t i = 0; i < kDeviationPilot + 101; ++i) {
    sims.push_back(Measure(pattern(i % 37 == 5), grids));
    below.push_back(i % 11 == 3 ? 1 : 0);
  }
  const double level = 0.9;
  const Comparison expected = Compare(colony, sims, grids, level, below);
  ASSERT_TRUE(expected.erl[kG] && expected.erl[kL] && expected.erlJoined && expected.function[kG] &&
              expected.function[kL]);
  ErlTally tally;
  std::optional<Comparison> first;  // the first budget's, with the sequential stream
  for (const std::size_t budget : {std::size_t{0}, std::size_t{1} << 30}) {
    SCOPED_TRACE("budget " + std::to_string(budget));
    ComparisonBuilder builder(colony, grids, level, kHeadlineFunctions,
                              ComparisonBuilder::GlobalInPasses{sims.size(), budget}, 0, true);
    for (std::size_t i = 0; i < sims.size(); ++i) {
      builder.Add(sims[i], below[i] != 0);
    }
    if (budget == 0) {
      for (const Measures& m : sims) {
        builder.AddAgain(m);
      }
    } else {  // the second pass at once, on two threads
      builder.EndFirstPass();
      const ComparisonBuilder::CurveAt curveAt = [&](SummaryFunction function, std::size_t i) {
        return sims[i].Curve(function);
      };
      std::vector<ComparisonBuilder::Departures> departures;
      for (std::size_t i = 0; i < sims.size(); ++i) {
        departures.push_back(builder.DeparturesOf(i, CurvesOf(curveAt, i)));
      }
      builder.AddAllAgain(departures, curveAt, 2);
      EXPECT_THROW(builder.TestGlobally(curveAt, 1), std::logic_error);
    }
    const Comparison c = builder.Finish();
    ASSERT_TRUE(c.function[kG]);
    ExpectSameTest(*c.function[kG], *expected.function[kG]);
    ASSERT_TRUE(c.function[kL]);
    ExpectSameTest(*c.function[kL], *expected.function[kL]);
    // The deviation test shares the streamed tails, to the bit.
    ASSERT_TRUE(c.deviationJoined && expected.deviationJoined);
    EXPECT_EQ(c.deviationJoined->used, expected.deviationJoined->used);
    EXPECT_EQ(c.deviationJoined->measure, expected.deviationJoined->measure);
    EXPECT_EQ(c.deviationJoined->p, expected.deviationJoined->p);
    EXPECT_EQ(c.deviationJoined->pLo, expected.deviationJoined->pLo);
    EXPECT_EQ(c.deviationJoined->pHi, expected.deviationJoined->pHi);
    // And the sequential test's stream after its pilot, the same however the curves come: the
    // 101 simulations after it less those ranked below the colony or without L. Not asked for
    // (Compare), there is none.
    EXPECT_TRUE(expected.deviationJoined->afterPilot.empty());
    EXPECT_FALSE(c.deviationJoined->afterPilot.empty());
    EXPECT_LT(c.deviationJoined->afterPilot.size(), sims.size() - kDeviationPilot);
    if (first) {
      EXPECT_EQ(c.deviationJoined->pilotMeasure, first->deviationJoined->pilotMeasure);
      EXPECT_EQ(c.deviationJoined->afterPilot, first->deviationJoined->afterPilot);
    }
    for (const auto& [streamed, exact] : {std::pair{&c.erl[kG], &expected.erl[kG]},
                                          {&c.erl[kL], &expected.erl[kL]},
                                          {&c.erlJoined, &expected.erlJoined}}) {
      ASSERT_TRUE(streamed->has_value());
      ExpectErlAgrees(**streamed, **exact, level, tally);
      if (budget > 0) {
        EXPECT_TRUE((*streamed)->pExact && (*streamed)->envelopeExact);
      }
    }
    first = c;
  }
  EXPECT_GT(tally.pExact + tally.envelopeExact, 6);  // some exact from the shallowest tails too
}

}  // namespace
}  // namespace analysis
