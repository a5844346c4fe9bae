#include "analysis/measures.h"
#include "tests/analysis/awkward_patterns.h"
#include "tests/analysis/grids_of.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <stdexcept>
#include <thread>

namespace analysis {
namespace {

constexpr double kSqrtHalf = 0.70710678118654752440;
constexpr SummaryFunction kG = SummaryFunction::G;
constexpr SummaryFunction kL = SummaryFunction::L;

// A unit square's corners and its centre: every nest's nearest neighbour is at sqrt(1/2); the
// ten pairs are 4 at sqrt(1/2), 4 at 1 and 2 at sqrt(2); the hull is the square.
Pattern SquareAndCentre() {
  return {{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0.5, 0.5}}, {}};
}

// With rmax 2 the grid step is 1/256: r[256] = 1 exactly, where the four sides count (d <= r).
TEST(MeasureByHand, SquareAndCentre) {
  const DistanceGrid grid = MakeGrid(2);
  const Measures m = Measure(SquareAndCentre(), grid);
  EXPECT_EQ(m.hullArea, 1);
  EXPECT_NEAR(m.meanNN, kSqrtHalf, 1e-15);
  ASSERT_TRUE(m.clarkEvans);
  EXPECT_NEAR(*m.clarkEvans, std::sqrt(10.0), 1e-14);  // sqrt(1/2) / (0.5 / sqrt(5))
  EXPECT_FALSE(m.meanNNGap);

  // sqrt(1/2) / (1/256) = 181.02, sqrt(2) / (1/256) = 362.04
  struct Row {
    int k;
    double G;
    int orderedPairs;
  };
  for (const Row& row : {Row{0, 0, 0}, Row{181, 0, 0}, Row{182, 1, 8}, Row{255, 1, 8},
                         Row{256, 1, 16}, Row{362, 1, 16}, Row{363, 1, 20}, Row{512, 1, 20}}) {
    SCOPED_TRACE("r[" + std::to_string(row.k) + "]");
    EXPECT_EQ(m.curves[kG].value()[row.k], row.G);
    const double K = 1.0 / 20 * row.orderedPairs;
    EXPECT_NEAR(m.curves[kL].value()[row.k], std::sqrt(K / std::numbers::pi), 1e-15);
  }
}

// The nest nearest by gap is not the nest nearest by centre: (0, 0) is closer to the centre,
// but (1, 0) with its large radius leaves a smaller gap. Gaps: 0.45, s - 0.5, s - 0.15, 0.45,
// s - 0.5 with s = sqrt(1/2).
TEST(MeasureByHand, MeanGapTakesTheNearestEdgeNotTheNearestCentre) {
  Pattern p = SquareAndCentre();
  p.radii = {0.1, 0.45, 0.1, 0.1, 0.05};
  const Measures m = Measure(p, MakeGrid(1));
  ASSERT_TRUE(m.meanNNGap);
  EXPECT_NEAR(*m.meanNNGap, (3 * kSqrtHalf - 0.25) / 5, 1e-15);
}

// Overlapping nests give negative gaps; a negative radius drawn by the model widens the gap.
TEST(MeasureByHand, GapsOfOverlappingNestsAndNegativeRadii) {
  EXPECT_DOUBLE_EQ(*Measure({{{0, 0}, {1, 0}}, {0.75, 0.75}}, MakeGrid(1)).meanNNGap, -0.5);
  EXPECT_DOUBLE_EQ(*Measure({{{0, 0}, {1, 0}}, {-0.25, 0.5}}, MakeGrid(1)).meanNNGap, 0.75);
}

// Patterns whose hull has no area: Clark-Evans and L are undefined, the rest is measured.
TEST(MeasureDegenerate, ZeroHullArea) {
  struct Case {
    std::string name;
    Pattern pattern;
    double meanNN;
    double GAtHalf;  // at r = 0.5
  };
  const std::vector<Case> cases = {
      {"two nests", {{{0, 0}, {3, 4}}, {}}, 5, 0},
      {"on a sloping line", {{{0, 0}, {1, 1}, {3, 3}, {2, 2}}, {}}, std::sqrt(2.0), 0},
      {"on a vertical line", {{{2, 0}, {2, 0.25}, {2, 1.25}}, {}}, (0.25 + 0.25 + 1) / 3, 2.0 / 3},
      {"stacked", {{{1, 1}, {1, 1}, {1, 1}}, {}}, 0, 1},
  };
  const DistanceGrid grid = MakeGrid(1);  // r[256] = 0.5
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Measures m = Measure(c.pattern, grid);
    EXPECT_EQ(m.hullArea, 0);
    EXPECT_FALSE(m.clarkEvans);
    EXPECT_FALSE(m.curves[kL]);
    EXPECT_NEAR(m.meanNN, c.meanNN, 1e-15);
    EXPECT_EQ(m.curves[kG].value()[256], c.GAtHalf);
  }
}

// Stacked nests are at distance 0 from each other, so G counts them from r = 0 on.
TEST(MeasureDegenerate, TwoNestsAtOnePlaceAmongOthers) {
  const Pattern p{{{0, 0}, {0, 0}, {4, 0}, {0, 4}}, {}};
  const Measures m = Measure(p, MakeGrid(1));
  EXPECT_EQ(m.curves[kG].value()[0], 0.5);
  EXPECT_DOUBLE_EQ(m.curves[kL].value()[0],
                   std::sqrt(8.0 / 12 * 2 / std::numbers::pi));  // hull 8, 2 ordered
}

TEST(MeasureErrors, RejectsPatternsItCannotMeasure) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<std::pair<std::string, Pattern>> cases = {
      {"no nest", {{}, {}}},
      {"one nest", {{{0, 0}}, {}}},
      {"infinite x", {{{0, 0}, {inf, 1}}, {}}},
      {"NaN y", {{{0, 0}, {1, nan}}, {}}},
      {"radii count", {{{0, 0}, {1, 1}}, {1}}},
      {"NaN radius", {{{0, 0}, {1, 1}}, {nan, 1}}},
  };
  for (const auto& [name, pattern] : cases) {
    SCOPED_TRACE(name);
    EXPECT_THROW(Measure(pattern, MakeGrid(1)), std::invalid_argument);
  }
  EXPECT_THROW(Measure({{{0, 0}, {1, 1}}, {}}, DistanceGrid{0, {0}}), std::invalid_argument);
  EXPECT_THROW(Measure({{{0, 0}, {1, 1}}, {}}, DistanceGrid{1, {0.5, 1}}), std::invalid_argument);
  for (double rmax : {0.0, -1.0, inf, nan}) {
    EXPECT_THROW(MakeGrid(rmax), std::invalid_argument) << rmax;
  }
}

TEST(DefaultRmax, QuarterOfTheShorterSideOrOfTheLineOrNone) {
  EXPECT_EQ(DefaultRmax({{{0, 0}, {8, 2}, {3, 1}}, {}}), 0.5);
  EXPECT_EQ(DefaultRmax({{{0, 5}, {8, 5}}, {}}), 2.0);
  EXPECT_EQ(DefaultRmax({{{3, 5}, {3, 5}}, {}}), std::nullopt);
  // A line off its axis by the rounding of its coordinates lies on the axis.
  EXPECT_EQ(DefaultRmax({{{0, 5}, {8, 5.000000000000001}, {4, 5}}, {}}), 2.0);
  // One place within the rounding of the coordinates.
  EXPECT_EQ(DefaultRmax({{{1e6, 5}, {1e6 + 1e-7, 5}}, {}}), std::nullopt);
  // Apart, but too close for a quarter of their spread to be a double.
  const double tiny = 4.9406564584124654e-324;
  EXPECT_EQ(DefaultRmaxes({{{0, 0}, {tiny, 0}, {0, tiny}}, {}}), std::nullopt);
  const auto small = DefaultRmaxes({{{0, 0}, {1e-300, 0}, {0, 1e-300}}, {}});
  ASSERT_TRUE(small);
  EXPECT_GT((*small)[kG].rmax, 0);
  EXPECT_GT((*small)[kL].rmax, 0);
}

// Nests on a line within the rounding of their decimals: no Clark-Evans index and no L, as for an
// exact line, where the hull's sliver of area would give absurd ones.
TEST(MeasureDegenerate, DecimalsOnALine) {
  const Pattern p{{{0, 0}, {1, 0.1}, {3, 0.3}, {2, 0.2}}, {}};
  const Measures m = Measure(p, MakeGrid(1));
  EXPECT_EQ(m.hullArea, 0);
  EXPECT_FALSE(m.clarkEvans);
  EXPECT_FALSE(m.curves[kL]);
  const auto rules = DefaultRmaxes(p);
  ASSERT_TRUE(rules);
  EXPECT_EQ((*rules)[kG].rule, RmaxRule::QuarterShorterSide);
  EXPECT_EQ((*rules)[kG].rmax, 0.075);
}

Pattern Lattice(int side) {
  Pattern p;
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) {
      p.centres.push_back({static_cast<double>(i), static_cast<double>(j)});
    }
  }
  return p;
}

// Each function's default by spatstat's rule, lambda = n / hull area, the bounding box as the
// frame; the expected values are the rules evaluated in doubles outside this code.
TEST(DefaultRmaxes, EachFunctionByItsOwnRule) {
  const struct {
    const char* name;
    Pattern pattern;
    double g;
    RmaxRule gRule;
    double l;
    RmaxRule lRule;
  } cases[] = {
      // 100 nests on 81 m^2: G reaches 0.99999 well inside the frame; L by the box.
      {"lattice 10", Lattice(10), 1.7229013829763102, RmaxRule::PoissonG, 2.25,
       RmaxRule::QuarterShorterSide},
      // A sparse triangle: the frame's half diagonal comes first.
      {"triangle",
       {{{0, 0}, {1, 0}, {0, 1}}, {}},
       0.7071067811865476,
       RmaxRule::HalfDiagonal,
       0.25,
       RmaxRule::QuarterShorterSide},
      // 6400 nests: L stops where a nest has 1000 neighbours.
      {"lattice 80", Lattice(80), 1.890405684099007, RmaxRule::PoissonG, 17.618225647008614,
       RmaxRule::ThousandNeighbours},
      // On a line: no hull area, so both keep the box's rule.
      {"line",
       {{{0, 5}, {8, 5}, {4, 5}}, {}},
       2.0,
       RmaxRule::QuarterLongerSide,
       2.0,
       RmaxRule::QuarterLongerSide},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<DefaultRanges> ranges = DefaultRmaxes(c.pattern);
    ASSERT_TRUE(ranges);
    EXPECT_NEAR((*ranges)[kG].rmax, c.g, 1e-15 * c.g);
    EXPECT_EQ((*ranges)[kG].rule, c.gRule);
    EXPECT_NEAR((*ranges)[kL].rmax, c.l, 1e-15 * c.l);
    EXPECT_EQ((*ranges)[kL].rule, c.lRule);
  }
  EXPECT_EQ(DefaultRmaxes({{{3, 5}, {3, 5}}, {}}), std::nullopt);
}

// G and L each on their own grid: the same values as when each is measured on one grid alone;
// a function without a grid is not measured.
TEST(Measure, GAndLOnTheirOwnGrids) {
  const Pattern p = Lattice(6);
  const DistanceGrid short_ = MakeGrid(1.5);
  const DistanceGrid long_ = MakeGrid(4);
  const Measures both = Measure(p, GridsOf(short_, long_));
  EXPECT_EQ(both.curves[kG], Measure(p, short_).curves[kG]);
  EXPECT_EQ(both.curves[kL], Measure(p, long_).curves[kL]);
  EXPECT_NE(both.curves[kG], Measure(p, long_).curves[kG]);

  const Measures onlyG = Measure(p, SameGrid(short_, {kG}));
  EXPECT_EQ(onlyG.curves[kG], both.curves[kG]);
  EXPECT_FALSE(onlyG.curves[kL]);
  EXPECT_TRUE(onlyG.Curve(kL).empty());
  EXPECT_EQ(onlyG.clarkEvans, both.clarkEvans);
}

// Everything measured with the search tree and the cell index against the same quantities from
// all pairs, on patterns that stress them (AwkwardPatterns).
TEST(MeasureIndex, AgreesWithAllPairs) {
  for (const Pattern& p : AwkwardPatterns()) {
    const std::size_t n = p.centres.size();
    const BoundingBox box = BoundsOf(p.centres);
    const DistanceGrid grid = MakeGrid(std::max(box.xmax - box.xmin, box.ymax - box.ymin) / 4);
    const Measures m = Measure(p, grid);

    std::vector<long double> nearest(n, std::numeric_limits<long double>::infinity());
    std::vector<long double> gap(n, std::numeric_limits<long double>::infinity());
    std::vector<long double> pairDistances;
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < n; ++j) {
        if (i == j) {
          continue;
        }
        const long double dx = static_cast<long double>(p.centres[i].x) - p.centres[j].x;
        const long double dy = static_cast<long double>(p.centres[i].y) - p.centres[j].y;
        const long double d = std::sqrt(dx * dx + dy * dy);
        nearest[i] = std::min(nearest[i], d);
        gap[i] = std::min(gap[i], d - p.radii[i] - p.radii[j]);
        pairDistances.push_back(d);
      }
    }
    long double nnSum = 0;
    long double gapSum = 0;
    for (std::size_t i = 0; i < n; ++i) {
      nnSum += nearest[i];
      gapSum += gap[i];
    }
    // The searches skip only nests that cannot win, so the values are those of all pairs to the
    // bit.
    EXPECT_EQ(m.meanNN, static_cast<double>(nnSum / n));
    EXPECT_EQ(*m.meanNNGap, static_cast<double>(gapSum / n));
    ASSERT_TRUE(m.curves[kG]);
    ASSERT_TRUE(m.curves[kL]);
    for (std::size_t k = 0; k < grid.r.size(); k += 8) {
      const auto atMost = [&](const std::vector<long double>& v) {
        return std::count_if(v.begin(), v.end(), [&](long double d) { return d <= grid.r[k]; });
      };
      EXPECT_EQ((*m.curves[kG])[k],
                static_cast<double>(static_cast<long double>(atMost(nearest)) / n));
      const long double K = m.hullArea / (n * (n - 1.0L)) * atMost(pairDistances);
      EXPECT_EQ((*m.curves[kL])[k],
                static_cast<double>(std::sqrt(K / std::numbers::pi_v<long double>)));
    }
  }
}

// Measures to the bit: -0 and 0, and every optional's presence, tell a stale value from a fresh
// one.
void ExpectSameMeasures(const Measures& a, const Measures& b) {
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  const auto sameOptional = [&](const std::optional<double>& x, const std::optional<double>& y) {
    return x.has_value() == y.has_value() && (!x || bits(*x) == bits(*y));
  };
  const auto sameCurve = [&](const std::vector<double>& x, const std::vector<double>& y) {
    return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                      [&](double u, double v) { return bits(u) == bits(v); });
  };
  EXPECT_EQ(a.hullArea, b.hullArea);
  EXPECT_EQ(bits(a.meanNN), bits(b.meanNN));
  EXPECT_TRUE(sameOptional(a.clarkEvans, b.clarkEvans));
  EXPECT_TRUE(sameOptional(a.meanNNGap, b.meanNNGap));
  for (const SummaryFunction function : kSummaryFunctions) {
    SCOPED_TRACE(InfoOf(function).name);
    const std::optional<std::vector<double>>& x = a.curves[function];
    const std::optional<std::vector<double>>& y = b.curves[function];
    ASSERT_EQ(x.has_value(), y.has_value());
    if (x) {
      EXPECT_TRUE(sameCurve(*x, *y));
    }
  }
}

// One workspace and one result measure pattern after pattern, as each thread of the compare
// command does: nothing of one pattern may show in the next, whatever their sizes, radii or hull.
TEST(MeasureWorkspace, EachPatternAsIfMeasuredAlone) {
  std::vector<Pattern> patterns = AwkwardPatterns();
  // Between them, and after the largest: patterns without radii, on a line (no hull, so no L and
  // no Clark-Evans index), of two nests, and with nests sharing places.
  const std::vector<Pattern> small = {
      Lattice(5),
      {{{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {0.5, 0.5, 0.5, 0.5}},
      {{{0, 0}, {1, 0}}, {}},
      {{{0, 0}, {0, 0}, {2, 0}, {0, 2}, {2, 2}, {2, 2}}, {}},
  };
  std::vector<Pattern> order;
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    order.push_back(patterns[i]);
    order.push_back(small[i % small.size()]);
  }
  // Each pattern with both functions, then with G alone: no L may stay from the first.
  const Grids grids[] = {GridsOf(MakeGrid(1.5), MakeGrid(3)), SameGrid(MakeGrid(1.5), {kG})};
  MeasureWorkspace workspace;
  Measures reused;
  for (std::size_t i = 0; i < order.size(); ++i) {
    for (const Grids& functions : grids) {
      SCOPED_TRACE("pattern " + std::to_string(i) + ", " +
                   std::to_string(FunctionsOf(functions).Count()) + " functions");
      Measure(order[i], functions, workspace, reused);
      ExpectSameMeasures(reused, Measure(order[i], functions));
    }
  }
}

// Pairs exactly at grid distances belong to the bin of that distance (d <= r), and pairs just past
// the last distance to none; the counts must be those of all pairs whatever shortcut settles them.
TEST(MeasureIndex, PairsAtGridDistancesAgreeWithAllPairs) {
  const struct Case {
    const char* name;
    Pattern pattern;
    double rmax;
    std::vector<double> r = {};  // the grid's distances; MakeGrid(rmax) when empty
  } cases[] = {
      {"lattice, rmax 1", Lattice(7), 1},
      {"lattice, rmax 2", Lattice(7), 2},
      {"lattice, rmax sqrt 2", Lattice(7), std::sqrt(2.0)},
      {"lattice, rmax 3", Lattice(9), 3},
      // Pairs 3 across and 4 up lie exactly on the chord that bounds the search of a row above.
      {"lattice, rmax 5", Lattice(12), 5},
      {"lattice of tenths, rmax 0.3",
       [] {
         Pattern p = Lattice(8);
         for (Point& c : p.centres) {
           c = {c.x / 10, c.y / 10};
         }
         return p;
       }(),
       0.3},
      {"lattice with a pile, rmax 2",
       [] {
         Pattern p = Lattice(6);
         p.centres.insert(p.centres.end(), 5, Point{2, 3});
         return p;
       }(),
       2},
      // Pairs are binned from their distance in bins only on evenly spaced grids.
      {"lattice, uneven grid", Lattice(7), 3, {0, 0.3, 0.9, 1.2, std::sqrt(2.0), 2.5, 3}},
      {"lattice, 4001 distances", Lattice(9), 4,
       [] {
         std::vector<double> r;
         for (int k = 0; k <= 4000; ++k) {
           r.push_back(k / 1000.0);
         }
         return r;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Pattern& p = c.pattern;
    const std::size_t n = p.centres.size();
    const DistanceGrid grid = c.r.empty() ? MakeGrid(c.rmax) : DistanceGrid{c.rmax, c.r};
    const Measures m = Measure(p, grid);
    std::vector<long double> pairDistances;
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < n; ++j) {
        if (i != j) {
          const long double dx = static_cast<long double>(p.centres[i].x) - p.centres[j].x;
          const long double dy = static_cast<long double>(p.centres[i].y) - p.centres[j].y;
          pairDistances.push_back(std::sqrt(dx * dx + dy * dy));
        }
      }
    }
    ASSERT_TRUE(m.curves[kL]);
    for (std::size_t k = 0; k < grid.r.size(); ++k) {
      const auto within = std::count_if(pairDistances.begin(), pairDistances.end(),
                                        [&](long double d) { return d <= grid.r[k]; });
      const long double K = m.hullArea / (n * (n - 1.0L)) * within;
      ASSERT_EQ((*m.curves[kL])[k],
                static_cast<double>(std::sqrt(K / std::numbers::pi_v<long double>)))
          << "at r = " << grid.r[k];
    }
  }
}

// The compare command measures samples on several threads at once.
TEST(MeasureIndex, SameResultsFromConcurrentCalls) {
  const std::vector<Pattern> patterns = AwkwardPatterns();
  const DistanceGrid grid = MakeGrid(1);
  std::vector<Measures> alone;
  for (const Pattern& p : patterns) {
    alone.push_back(Measure(p, grid));
  }
  std::vector<std::vector<Measures>> together(2);
  std::vector<std::thread> threads;
  for (auto& results : together) {
    threads.emplace_back([&] {
      for (int round = 0; round < 3; ++round) {
        for (const Pattern& p : patterns) {
          results.push_back(Measure(p, grid));
        }
      }
    });
  }
  for (auto& t : threads) {
    t.join();
  }
  for (const auto& results : together) {
    for (std::size_t i = 0; i < results.size(); ++i) {
      const Measures& a = alone[i % patterns.size()];
      EXPECT_EQ(results[i].meanNN, a.meanNN);
      EXPECT_EQ(results[i].curves[kG], a.curves[kG]);
      EXPECT_EQ(results[i].curves[kL], a.curves[kL]);
    }
  }
}

}  // namespace
}  // namespace analysis
