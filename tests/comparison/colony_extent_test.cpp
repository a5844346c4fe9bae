#include "comparison/colony_extent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "comparison/pattern_of.h"
#include "comparison/simulation.h"
#include "sampling/model_run.h"

namespace comparison {
namespace {

// One G's simulations with these hull areas and mean NN distances.
GResult Simulated(long double g, std::vector<double> hulls, std::vector<double> meanNNs) {
  GResult result;
  result.G = g;
  result.simulations.complete = true;
  result.simulations.runs = hulls.size();
  result.simulations.scalars.hullArea = std::move(hulls);
  for (const double value : meanNNs) {
    result.simulations.scalars.meanNN.push_back(value);
  }
  return result;
}

ComparisonResult WithColony(long double hull, double meanNN) {
  ComparisonResult result;
  result.colonyMeasures.hullArea = hull;
  result.colonyMeasures.meanNN = meanNN;
  result.model.M = {2, ParameterSource::Given};
  result.model.sigma2 = {0.25, ParameterSource::Given};
  // Hull areas about 100 m^2 and mean NN distances about 4 m at G 0.1, four times the areas and
  // twice the distances at G 0.025: the same patterns twice as large. On a log scale their bands
  // reach 68.37 to 146.3 m^2 and 3.316 to 4.826 m at G 0.1, 273.5 to 585.1 m^2 and 6.631 to
  // 9.652 m at G 0.025.
  result.results = {Simulated(0.1L, {90, 95, 100, 105, 110}, {3.8, 3.9, 4, 4.1, 4.2}),
                    Simulated(0.025L, {360, 380, 400, 420, 440}, {7.6, 7.8, 8, 8.2, 8.4})};
  return result;
}

// The check speaks only when a measure lies beyond the band of every G, not merely beyond the
// simulations' range, takes the scale from the G whose median hull area is nearest the colony's,
// and tells a mismatch of model from one of units by its size.
TEST(ScaleCheck, FiresOnlyBeyondEveryGsBand) {
  constexpr ScaleSize kModel = ScaleSize::OtherModel;
  constexpr ScaleSize kUnits = ScaleSize::UnitsOrSize;
  const struct {
    const char* what;
    long double hull;
    double meanNN;
    std::vector<ExtentMeasure> outside;
    long double referenceG;  // when it fires
    double scale;
    ScaleSize size;
  } cases[] = {
      {"inside at one G", 100, 4, {}, 0, 0, kModel},
      {"between the two G's bands: a matter of G", 200, 5.5, {}, 0, 0, kModel},
      {"beyond every simulation, within the band: chance", 480, 9, {}, 0, 0, kModel},
      {"coordinates in decimetres",
       10000,
       40,
       {ExtentMeasure::HullArea, ExtentMeasure::MeanNN},
       0.025L,
       5,
       kUnits},
      {"1.22 times as large: another model",
       600,
       10,
       {ExtentMeasure::HullArea, ExtentMeasure::MeanNN},
       0.025L,
       std::sqrt(1.5),
       kModel},
      {"hull too small, spacing within",
       2,
       4,
       {ExtentMeasure::HullArea},
       0.1L,
       std::sqrt(0.02),
       kUnits},
      {"nests crowded, hull within", 100, 0.5, {ExtentMeasure::MeanNN}, 0.1L, 1, kModel},
      {"on a line: scaled by the spacing", 0, 50, {ExtentMeasure::MeanNN}, 0.025L, 6.25, kUnits},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ComparisonResult result = WithColony(c.hull, c.meanNN);
    const std::optional<ScaleMismatch> mismatch = CheckScale(result);
    ASSERT_EQ(mismatch.has_value(), !c.outside.empty());
    if (!mismatch) {
      continue;
    }
    ASSERT_EQ(mismatch->outside.size(), c.outside.size());
    for (std::size_t i = 0; i < c.outside.size(); ++i) {
      EXPECT_EQ(mismatch->outside[i].measure, c.outside[i]);
    }
    // The span runs over every G's band.
    if (mismatch->outside[0].measure == ExtentMeasure::HullArea) {
      EXPECT_NEAR(mismatch->outside[0].modelLow, 68.37, 0.01);
      EXPECT_NEAR(mismatch->outside[0].modelHigh, 585.05, 0.01);
    } else {
      EXPECT_NEAR(mismatch->outside[0].modelLow, 3.3155, 1e-4);
      EXPECT_NEAR(mismatch->outside[0].modelHigh, 9.6516, 1e-4);
    }
    EXPECT_EQ(mismatch->referenceG, c.referenceG);
    EXPECT_NEAR(mismatch->scale, c.scale, 1e-12);
    EXPECT_EQ(mismatch->size, c.size);
    EXPECT_NEAR(static_cast<double>(mismatch->suggestedM), 2 * c.scale, 1e-9);
    EXPECT_NEAR(static_cast<double>(mismatch->suggestedSigma2), 0.25 * c.scale * c.scale, 1e-9);
    EXPECT_NEAR(static_cast<double>(mismatch->suggestedG),
                static_cast<double>(c.referenceG) / (c.scale * c.scale), 1e-12);
  }
}

// Simulations that all agree leave no spread to measure by the median deviation: the standard
// deviation serves, and with none either any other size is beyond the band.
TEST(ScaleCheck, BandOfAlikeSimulations) {
  ComparisonResult result = WithColony(101, 4);
  result.results = {Simulated(0.1L, {100, 100, 100, 100, 104}, {4, 4, 4, 4, 4})};
  EXPECT_FALSE(CheckScale(result));
  result.colonyMeasures.meanNN = 4.01;
  const std::optional<ScaleMismatch> mismatch = CheckScale(result);
  ASSERT_TRUE(mismatch);
  ASSERT_EQ(mismatch->outside.size(), 1u);
  EXPECT_EQ(mismatch->outside[0].measure, ExtentMeasure::MeanNN);
}

TEST(ScaleCheck, SilentWithoutSimulations) {
  ComparisonResult result = WithColony(1e6, 100);
  result.results = {GResult{}};
  EXPECT_FALSE(CheckScale(result));
  result.results.clear();
  EXPECT_FALSE(CheckScale(result));
}

// One colony the model makes: N nests at G places per m^2.
std::vector<analysis::Point> ModelColony(int n, long double g, long double m, std::uint32_t seed,
                                         std::vector<double>* radii = nullptr,
                                         long double sigma2 = -1) {
  std::vector<analysis::Point> centres;
  const sampling::RunOutcome outcome = sampling::ExecuteModelRun(
      {m, sigma2 < 0 ? 0.04L * m * m : sigma2, static_cast<long double>(n), g}, 1, seed,
      [&](const sampling::NestList& nests) {
        for (const sampling::TNest& nest : nests) {
          centres.push_back({nest.x, nest.y});
          if (radii != nullptr) {
            radii->push_back(nest.r);
          }
        }
      });
  EXPECT_EQ(outcome.kind, sampling::RunKind::Complete) << outcome.why;
  return centres;
}

ComparisonResult ColonyResult(const std::vector<analysis::Point>& centres, long double m = 1) {
  ComparisonResult result;
  result.model.M = {m, ParameterSource::Given};
  for (const analysis::Point& p : centres) {
    result.colony.nests.push_back({p.x, p.y, 0, 0});
  }
  const analysis::Pattern pattern = PatternOf(result.colony.nests, false);
  result.colonyMeasures = analysis::Measure(pattern, analysis::MakeGrid(1));
  return result;
}

// A model colony compared with its own model stays silent; the same colony with its coordinates
// in decimetres and its radii left in metres is ten times too large, and the check finds M ten
// times as large.
TEST(ScaleCheck, ModelColonyAgainstItsModel) {
  constexpr long double kM = 1;
  constexpr long double kG = 0.5;
  const std::vector<analysis::Point> colony = ModelColony(100, kG, kM, 12345);
  std::vector<analysis::Point> decimetres = colony;
  for (analysis::Point& p : decimetres) {
    p.x *= 10;
    p.y *= 10;
  }
  for (const bool scaled : {false, true}) {
    SCOPED_TRACE(scaled ? "in decimetres" : "as made");
    ComparisonResult result = ColonyResult(scaled ? decimetres : colony, kM);
    result.model.sigma2 = {0.04L, ParameterSource::Given};
    const analysis::Grids grids = analysis::SameGrid(analysis::MakeGrid(1));
    for (const long double g : {kG / 2, kG, kG * 2}) {
      GResult one;
      one.G = g;
      one.simulations = Simulate({kM, 0.04L, 100, g}, {99, 2}, 7, result.colonyMeasures, grids,
                                 false, 0.95, {}, {});
      result.results.push_back(std::move(one));
    }
    const std::optional<ScaleMismatch> mismatch = CheckScale(result);
    ASSERT_EQ(mismatch.has_value(), scaled);
    if (scaled) {
      EXPECT_NEAR(static_cast<double>(mismatch->suggestedM), 10, 1.5);
    }
  }
}

// The colony's result with 99 simulations of its own number of nests at each of `gs`.
ComparisonResult SimulatedAt(const std::vector<analysis::Point>& centres, long double m,
                             std::vector<long double> gs) {
  ComparisonResult result = ColonyResult(centres, m);
  const analysis::Grids grids = analysis::SameGrid(analysis::MakeGrid(1));
  for (const long double g : gs) {
    GResult one;
    one.G = g;
    one.simulations = Simulate({m, 0.04L * m * m, static_cast<long double>(centres.size()), g},
                               {99, 2}, 7, result.colonyMeasures, grids, false, 0.95, {}, {});
    result.results.push_back(std::move(one));
  }
  return result;
}

// Squares cut from the middles of large model colonies, and a jittered grid, look cut; whole
// colonies the model made do not, however many nests and however dense their places, nor those
// its own square plot squares off where places are scarce, nor a square compared only where the
// model's own colonies are as square.
TEST(CutPlotCheck, FiresOnSquareCutsOnly) {
  const auto cut = [](const std::vector<analysis::Point>& whole, double half) {
    std::vector<analysis::Point> inside;
    for (const analysis::Point& p : whole) {
      if (std::fabs(p.x) <= half && std::fabs(p.y) <= half) {
        inside.push_back(p);
      }
    }
    return inside;
  };
  // Nests 1.5 m in radius 3 m apart, 10 by 10.
  std::vector<analysis::Point> grid;
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < 10; ++j) {
      grid.push_back(
          {3.0 * i + 0.4 * std::sin(7.0 * i + j), 3.0 * j + 0.4 * std::cos(3.0 * j + i)});
    }
  }
  const struct {
    const char* what;
    std::vector<analysis::Point> centres;
    long double M;
    std::vector<long double> gs;  // compared at
    bool cut;
  } cases[] = {
      {"whole, 50 nests, G 1", ModelColony(50, 1, 1, 1), 1, {1}, false},
      {"whole, 100 nests, G 0.5", ModelColony(100, 0.5L, 1, 2), 1, {0.5L}, false},
      {"whole, 100 nests, G 3", ModelColony(100, 3, 1, 3), 1, {3}, false},
      {"whole, 400 nests, G 1", ModelColony(400, 1, 1, 4), 1, {1}, false},
      {"squared off by the model's plot, 400 nests, G 0.15",
       ModelColony(400, 0.15L, 1, 5),
       1,
       {0.15L},
       false},
      {"squared off by the model's plot, 100 nests, G 0.2",
       ModelColony(100, 0.2L, 1, 6),
       1,
       {0.2L},
       false},
      {"18 m square from 400 nests", cut(ModelColony(400, 1, 1, 7), 9), 1, {1}, true},
      // Its hull fills 0.853 of its box, more than whole colonies of 69 nests do.
      {"69 nests in 18 m from 400 at G 0.8, seed 11",
       cut(ModelColony(400, 0.8L, 1, 11, nullptr, 0.05L), 9),
       1,
       {0.8L},
       true},
      {"the same, in a scan",
       cut(ModelColony(400, 0.8L, 1, 11, nullptr, 0.05L), 9),
       1,
       {0.4L, 0.8L, 1.6L},
       true},
      {"the same compared only where the model squares its colonies off",
       cut(ModelColony(400, 0.8L, 1, 11, nullptr, 0.05L), 9),
       1,
       {0.12L},
       false},
      {"24 m square from 1000 nests", cut(ModelColony(1000, 0.5L, 1, 8), 12), 1, {0.5L}, true},
      {"jittered grid", grid, 1.5L, {1}, true},
      {"the same grid taken for the model's own plot", grid, 1, {1}, false},
      {"too few nests to tell", cut(grid, 10.5), 1.5L, {1}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ComparisonResult result = SimulatedAt(c.centres, c.M, c.gs);
    const std::optional<CutSigns> signs = MeasureCutSigns(c.centres, result.colonyMeasures.hullArea,
                                                          result.colonyMeasures.meanNN, c.M);
    ASSERT_TRUE(signs);
    const std::optional<CutSigns> found = CheckCutPlot(result);
    EXPECT_EQ(found.has_value(), c.cut)
        << c.centres.size() << " nests, fill " << signs->hullFill << ", box " << signs->plotShare
        << " of the plot, edges " << signs->edges << " of " << signs->nestsNeeded
        << " nests: " << signs->nearSide[0] << ' ' << signs->nearSide[1] << ' '
        << signs->nearSide[2] << ' ' << signs->nearSide[3];
    if (found) {
      // In a scan the lowest G, whose colonies the model's plot squares off, has no say.
      EXPECT_GE(found->gCompared, 1u);
      EXPECT_LE(found->gCompared, c.gs.size());
      EXPECT_GT(found->modelFillHigh, 0.78);
      EXPECT_LT(found->modelFillHigh, found->hullFill);
    }
  }
}

// Without simulations of whole colonies there is nothing to measure the fill against.
TEST(CutPlotCheck, SilentWithoutSimulations) {
  std::vector<analysis::Point> grid;
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < 10; ++j) {
      grid.push_back({3.0 * i, 3.0 * j + 0.1 * i});
    }
  }
  EXPECT_FALSE(CheckCutPlot(ColonyResult(grid, 1.5L)));
}

}  // namespace
}  // namespace comparison
