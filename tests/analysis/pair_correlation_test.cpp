#include "analysis/pair_correlation.h"
#include "tests/analysis/awkward_patterns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixture_files.h"

namespace analysis {
namespace {

// The colony and a clustered pattern of 48 nests, three of them at one place, against spatstat's
// pcf (fixtures/make_fixtures.R), each on its own default grid with its own hull as the window.
// Both smooth the same binned pairs with the same kernel, R by an FFT in doubles and here by a
// direct sum in the extended format: g agrees to 1e-10 at every distance (g is about 1; the
// clustered pattern's reaches 117 next to 0). At r = 0 spatstat divides by 0.
TEST(PairCorrelationSpatstat, AgreesAtEveryDistance) {
  const auto reference = analysis_test::ReadReference("spatstat_reference.csv");
  const auto ref = [&](const std::string& quantity, int index) {
    const auto found = reference.find({quantity, index});
    if (found == reference.end()) {
      ADD_FAILURE() << "no reference value " << quantity << "[" << index << "]";
      return std::nan("");
    }
    return found->second;
  };
  Pattern clustered;
  for (const auto& row : analysis_test::ReadCsv("clustered.csv")) {
    clustered.centres.push_back(
        {analysis_test::Number(row.at(0)), analysis_test::Number(row.at(1))});
  }
  struct Case {
    std::string prefix;  // of the quantities in the reference
    Pattern pattern;
  };
  const std::vector<Case> cases = {{"", analysis_test::ReadColony("colony20.csv")},
                                   {"clustered_", clustered}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix.empty() ? "colony" : c.prefix);
    const long double hullArea = SpannedArea(c.pattern.centres);
    const double spatstatArea = ref(c.prefix + "hull_area", 0);
    EXPECT_NEAR(static_cast<double>(hullArea), spatstatArea, 1e-12 * spatstatArea);
    ASSERT_EQ(DefaultRmax(c.pattern), ref(c.prefix + "rmax", 0));
    const DistanceGrid grid = MakeGrid(ref(c.prefix + "rmax", 0));

    const auto g = PairCorrelation(c.pattern, hullArea, grid);
    ASSERT_TRUE(g.has_value());
    ASSERT_EQ(g->size(), 513u);
    EXPECT_FALSE(std::isfinite(ref(c.prefix + "pcf", 0)));
    EXPECT_EQ((*g)[0], 0);
    for (int k = 1; k < 513; ++k) {
      EXPECT_NEAR((*g)[k], ref(c.prefix + "pcf", k), 1e-10) << "at r[" << k << "]";
    }
  }
}

// Two nests 1 apart, with a window of area 4 given: h = 0.15 / sqrt(2 / 4) = 0.212, and g is
// 4 k(r - 1) / (2 pi r) with the Epanechnikov kernel k of half-width h: zero but within h of 1.
// Smoothing on density's grid moves it by half a percent of its peak.
TEST(PairCorrelationByHand, TwoNests) {
  const DistanceGrid grid = MakeGrid(2);
  const auto g = PairCorrelation({{{0, 0}, {0.6, 0.8}}, {}}, 4, grid);
  ASSERT_TRUE(g.has_value());
  const long double h = 0.15L / std::sqrt(0.5L);
  const long double peak = 4 * 0.75L / h / (2 * std::numbers::pi_v<long double>);
  for (std::size_t k = 1; k < grid.r.size(); ++k) {
    const long double u = (grid.r[k] - 1) / h;
    const long double kernel = std::fabs(u) < 1 ? 0.75L / h * (1 - u * u) : 0;
    const auto expected =
        static_cast<double>(4 * kernel / (2 * std::numbers::pi_v<long double> * grid.r[k]));
    ASSERT_NEAR((*g)[k], expected, 0.01 * static_cast<double>(peak)) << "at r = " << grid.r[k];
    if (std::fabs(grid.r[k] - 1) > h + 0.01) {
      ASSERT_EQ((*g)[k], 0) << "at r = " << grid.r[k];
    }
  }
  // Without a window of their own: two nests span no hull.
  const Pattern two{{{0, 0}, {0.6, 0.8}}, {}};
  EXPECT_FALSE(PairCorrelation(two, SpannedArea(two.centres), grid).has_value());
}

// spatstat takes the pairs within rmax + h, but density's grid spreads a pair's mass over a
// step (0.0027 here) on either side: a pair just beyond the reach would still touch g at rmax.
TEST(PairCorrelationByHand, PairsBeyondTheReachAreLeftOut) {
  const DistanceGrid grid = MakeGrid(2);
  const double h = 0.15 / std::sqrt(0.5);  // two nests in a window of area 4
  const auto just = [&](double beyond) {
    return *PairCorrelation({{{0, 0}, {2 + h + beyond, 0}}, {}}, 4, grid);
  };
  EXPECT_GT(just(-0.001).back(), 0);
  EXPECT_EQ(just(0.001), std::vector<double>(grid.r.size(), 0));
}

// No pair within rmax + h: g is 0 at every distance, where spatstat stops with an error. Nests
// on a line, or at one place, span no hull, as for L.
TEST(PairCorrelationByHand, NoPairWithinReachAndNoHull) {
  const DistanceGrid grid = MakeGrid(2);
  const Pattern apart{{{0, 0}, {10, 0}, {0, 10}, {10, 10}}, {}};  // h = 0.75
  const auto g = PairCorrelation(apart, SpannedArea(apart.centres), grid);
  ASSERT_TRUE(g.has_value());
  EXPECT_EQ(*g, std::vector<double>(grid.r.size(), 0));

  for (const Pattern& flat :
       {Pattern{{{0, 0}, {1, 1}, {2, 2}}, {}}, Pattern{{{3, 3}, {3, 3}, {3, 3}}, {}}}) {
    EXPECT_FALSE(PairCorrelation(flat, SpannedArea(flat.centres), grid).has_value());
  }
}

// On patterns that stress the cell index and the counting of nests at one place
// (AwkwardPatterns), the pairs it finds give the same g as every pair of the pattern does.
TEST(PairCorrelationIndex, AgreesWithAllPairs) {
  const std::vector<Pattern> patterns = AwkwardPatterns();
  for (std::size_t which = 0; which < patterns.size(); ++which) {
    const Pattern& p = patterns[which];
    const std::vector<Point>& c = p.centres;
    SCOPED_TRACE("pattern " + std::to_string(which));
    const long double hullArea = SpannedArea(c);
    const BoundingBox box = BoundsOf(c);
    const DistanceGrid grid = MakeGrid(std::max(box.xmax - box.xmin, box.ymax - box.ymin) / 4);
    std::vector<long double> distances;
    for (std::size_t i = 0; i < c.size(); ++i) {
      for (std::size_t j = i + 1; j < c.size(); ++j) {
        const long double dx = static_cast<long double>(c[i].x) - c[j].x;
        const long double dy = static_cast<long double>(c[i].y) - c[j].y;
        distances.push_back(std::sqrt(dx * dx + dy * dy));
      }
    }
    const auto g = PairCorrelation(p, hullArea, grid);
    ASSERT_TRUE(g.has_value());
    const std::vector<double> all = PairCorrelationOfDistances(distances, c.size(), hullArea, grid);
    const double largest = *std::max_element(all.begin(), all.end());
    ASSERT_GT(largest, 0);
    for (std::size_t k = 0; k < grid.r.size(); ++k) {
      ASSERT_NEAR((*g)[k], all[k], 1e-13 * largest) << "at r = " << grid.r[k];
    }
  }
}

TEST(PairCorrelationErrors, RejectsWhatItCannotEstimate) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const DistanceGrid grid = MakeGrid(1);
  const Pattern two{{{0, 0}, {1, 1}}, {}};
  struct Case {
    std::string name;
    Pattern pattern;
    long double hullArea;
    DistanceGrid grid;
  };
  const std::vector<Case> cases = {
      {"no nest", {{}, {}}, 1, grid},
      {"one nest", {{{0, 0}}, {}}, 1, grid},
      {"infinite x", {{{0, 0}, {inf, 1}}, {}}, 1, grid},
      {"NaN y", {{{0, 0}, {1, nan}}, {}}, 1, grid},
      {"negative hull area", two, -1, grid},
      {"NaN hull area", two, nan, grid},
      {"infinite hull area", two, inf, grid},
      {"one distance", two, 1, DistanceGrid{0, {0}}},
      {"grid not from 0", two, 1, DistanceGrid{1, {0.5, 1}}},
      {"grid not increasing", two, 1, DistanceGrid{1, {0, 1, 0.5}}},
      {"infinite grid", two, 1, DistanceGrid{inf, {0, inf}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(PairCorrelation(c.pattern, c.hullArea, c.grid), std::invalid_argument);
  }
  struct DistancesCase {
    std::string name;
    std::vector<long double> distances;
    std::size_t nests;
    long double hullArea;
  };
  const std::vector<DistancesCase> distanceCases = {
      {"one nest", {}, 1, 1},
      {"no hull area", {1}, 2, 0},
      {"negative distance", {-0.5}, 2, 1},
      {"NaN distance", {std::numeric_limits<long double>::quiet_NaN()}, 2, 1},
  };
  for (const DistancesCase& c : distanceCases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(PairCorrelationOfDistances(c.distances, c.nests, c.hullArea, grid),
                 std::invalid_argument);
  }
}

}  // namespace
}  // namespace analysis
