#include "analysis/comparison.h"

#include <gtest/gtest.h>

#include <vector>

namespace analysis {
namespace {

Pattern Square(double side, std::vector<double> radii = {}) {
  return {{{0, 0}, {side, 0}, {0, side}, {side, side}, {side / 2, side / 2}}, std::move(radii)};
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
  ASSERT_TRUE(c.clarkEvans && c.L && c.meanNNGap);
  EXPECT_EQ(c.clarkEvans->used, 3u);
  EXPECT_EQ(c.clarkEvans->undefined, 1u);
  EXPECT_EQ(c.L->used, 3u);
  EXPECT_EQ(c.L->undefined, 1u);
  EXPECT_EQ(c.G.used, 4u);
  EXPECT_EQ(c.meanNNGap->used, 3u);
  EXPECT_EQ(c.meanNNGap->undefined, 1u);
  // Every square has the same Clark-Evans index; the line's value must not have slipped in.
  EXPECT_DOUBLE_EQ(c.clarkEvans->simMean, *colony.clarkEvans);
  EXPECT_DOUBLE_EQ(c.clarkEvans->pLess, 1);
  EXPECT_DOUBLE_EQ(c.meanNN.observed, colony.meanNN);
}

// A colony without hull area has no Clark-Evans or L test; one without radii no gap test.
TEST(Compare, ColonyWithoutAStatisticHasNoTestOfIt) {
  const DistanceGrid grid = MakeGrid(1);
  const Measures colony = Measure({{{0, 0}, {0, 0}}, {}}, grid);
  const std::vector<Measures> sims = {Measure(Square(1), grid), Measure(Square(2), grid)};
  const Comparison c = Compare(colony, sims, grid, 0.95);
  EXPECT_FALSE(c.clarkEvans);
  EXPECT_FALSE(c.L);
  EXPECT_FALSE(c.meanNNGap);
  EXPECT_EQ(c.meanNN.observed, 0);
  EXPECT_EQ(c.meanNN.pLess, 1.0 / 3);
  EXPECT_EQ(c.G.used, 2u);
}

}  // namespace
}  // namespace analysis
