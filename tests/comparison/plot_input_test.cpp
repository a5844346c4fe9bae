#include "comparison/plot_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "analysis/distance_grid.h"
#include "sampling/number_text.h"

namespace comparison {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A colony whose L is 1 at every distance, L's rmax 2, at level 0.95.
ComparisonResult Report(std::vector<GResult> results) {
  ComparisonResult report;
  report.level = 0.95;
  report.runs = 19;
  report.gridL = analysis::MakeGrid(2);
  report.gridG = analysis::MakeGrid(1);
  report.colonyMeasures.L = std::vector<double>(analysis::DistanceGrid::kGridSize, 1.0);
  report.colonyMeasures.G = std::vector<double>(analysis::DistanceGrid::kGridSize, 0.5);
  report.results = std::move(results);
  return report;
}

// G's comparison with the L DCLF and the joined extreme rank p-value `p` and D = 2 x offset^2; a
// NaN p stands for a comparison whose simulations were made but whose L is undefined (no p-value,
// no contrast), `stopped` for one that stopped.
GResult At(long double g, double p, double offset = 1, bool stopped = false) {
  GResult result;
  result.G = g;
  if (stopped) {
    result.simulations.stopped = "run 1 refused";
    return result;
  }
  result.simulations.complete = true;
  result.simulations.runs = 19;
  result.simulations.unplacedNests.assign(19, 0);
  analysis::Comparison tests{};
  tests.G.used = 19;
  if (!std::isnan(p)) {
    analysis::FunctionTest L{};
    L.used = 19;
    L.mean.assign(analysis::DistanceGrid::kGridSize, 1 + offset);
    L.dclfP = p;
    L.madP = p;
    tests.L = L;
    tests.erlGL = analysis::ErlTest{};
    tests.erlGL->p = p;
  }
  result.tests = tests;
  return result;
}

// The values of G of the rows, read back from their headings.
std::vector<std::string> RowGs(const presentation::ComparisonPlotInput& input) {
  std::vector<std::string> gs;
  for (const presentation::ComparisonPlotRow& row : input.rows) {
    gs.push_back(row.heading.substr(4, row.heading.find(':') - 4));
  }
  return gs;
}

TEST(PlotOfAScan, RowsAreEveryGUpToFourElseTheOnesTheFitNames) {
  const struct {
    const char* what;
    std::vector<GResult> results;
    std::vector<std::string> rows;  // the rows' values of G, in the plot's order
    bool fit;
    std::vector<std::string> roles;  // the rows' roles, in the headings; empty: none named
  } cases[] = {
      {"one G: no fit", {At(0.1L, 0.5)}, {"0.1"}, false, {}},
      {"two values: the report's order, and the fit",
       {At(0.2L, 0.5, 0.3), At(0.1L, 0.01, 0.2)},
       {"0.2", "0.1"},
       true,
       {}},
      {"one G twice: rows for both, and a fit of one value",
       {At(0.1L, 0.5), At(0.1L, 0.5)},
       {"0.1", "0.1"},
       false,
       {}},
      {"four compared and one stopped: every compared G",
       {At(1, 0.5), At(2, 0.5), At(3, 0.5, 1, true), At(4, 0.5), At(5, 0.5)},
       {"1", "2", "4", "5"},
       true,
       {}},
      {"a long scan with gaps: the set's ends and the best G, in order of G",
       {At(8, 0.01, 0.2), At(1, 0.01, 0.9), At(2, 0.2, 0.5), At(3, 0.3, 0.4), At(4, 0.01, 0.6),
        At(5, 0.01, 0.6), At(6, 0.2, 0.5), At(7, 0.01, 0.7)},
       {"2", "3", "6"},
       true,
       {"the accepted set's smallest G", "the best G", "the accepted set's largest G"}},
      {"the best G at an end of the set: one row for both",
       {At(1, 0.01), At(2, 0.4, 0.1), At(3, 0.3, 0.5), At(4, 0.3), At(5, 0.01), At(6, 0.01)},
       {"2", "4"},
       true,
       {"the best G; the accepted set's smallest G", "the accepted set's largest G"}},
      {"one accepted value",
       {At(1, 0.01), At(2, 0.01, 0.1), At(3, 0.3, 0.5), At(4, 0.01), At(5, 0.01), At(6, 0.01)},
       {"3"},
       true,
       {"the best G; the only accepted G"}},
      {"neither a p-value nor a contrast anywhere: the scan's ends",
       {At(3, kNaN), At(1, kNaN), At(2, kNaN), At(5, kNaN), At(4, kNaN)},
       {"1", "5"},
       true,
       {"the smallest G compared", "the largest G compared"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ComparisonResult report = Report(c.results);
    const presentation::ComparisonPlotInput input = PlotInput(report, nullptr);
    EXPECT_EQ(RowGs(input), c.rows);
    EXPECT_EQ(input.fit.has_value(), c.fit);
    // Every row is there, or the plot says that some are not.
    EXPECT_EQ(input.rowsNote.empty(), c.roles.empty()) << input.rowsNote;
    if (!c.roles.empty()) {
      EXPECT_NE(input.rowsNote.find(std::to_string(c.rows.size()) + " of the " +
                                    std::to_string(FitG(report, FitTest::Erl).rows.size())),
                std::string::npos)
          << input.rowsNote;
      ASSERT_EQ(input.rows.size(), c.roles.size());
      for (std::size_t i = 0; i < c.roles.size(); ++i) {
        EXPECT_EQ(input.rows[i].heading,
                  "G = " + c.rows[i] + ": 19 simulations (" + c.roles[i] + ")");
      }
    } else {
      for (const presentation::ComparisonPlotRow& row : input.rows) {
        EXPECT_EQ(row.heading.find('('), std::string::npos) << row.heading;
      }
    }
  }
}

// The fit's panel for a scan doubling G from 1 to 64: each accepted run shaded from half-way (on
// the log scale) to its neighbours outside, at the scan's ends from the end itself; an undefined
// p-value stays undefined; the level's line and the best G as the fit has them.
TEST(PlotOfAScan, FitPanelShadesTheAcceptedRunsOnTheLogScale) {
  const ComparisonResult report =
      Report({At(1, 0.3, 0.9), At(2, 0.01, 0.8), At(4, 0.2, 0.2), At(8, 0.4, 0.3), At(16, kNaN),
              At(32, 0.01, 0.5), At(64, 0.9, 0.7)});
  const presentation::ComparisonPlotInput input = PlotInput(report, nullptr);
  ASSERT_TRUE(input.fit);
  const presentation::FitPanel& fit = *input.fit;
  EXPECT_EQ(fit.G, (std::vector<double>{1, 2, 4, 8, 16, 32, 64}));
  ASSERT_EQ(fit.p.size(), 7u);
  EXPECT_EQ(fit.p[2], 0.2);
  EXPECT_TRUE(std::isnan(fit.p[4]));
  EXPECT_TRUE(std::isnan(fit.contrast[4]));
  EXPECT_DOUBLE_EQ(fit.contrast[2], 2 * 0.2 * 0.2);  // rmax x (1 - 1.2)^2
  EXPECT_NEAR(fit.alpha, 0.05, 1e-12);
  const double bands[][2] = {
      {1, std::sqrt(2.0)}, {std::sqrt(8.0), std::sqrt(128.0)}, {std::sqrt(2048.0), 64}};
  ASSERT_EQ(fit.accepted.size(), std::size(bands));
  for (std::size_t i = 0; i < std::size(bands); ++i) {
    EXPECT_DOUBLE_EQ(fit.accepted[i].from, bands[i][0]) << i;
    EXPECT_DOUBLE_EQ(fit.accepted[i].to, bands[i][1]) << i;
  }
  ASSERT_TRUE(fit.best);
  EXPECT_EQ(*fit.best, 64);  // the largest p
  EXPECT_NE(fit.bestName.find("64"), std::string::npos);
  EXPECT_NE(fit.heading.find("G(r) and L(r) extreme rank length"), std::string::npos)
      << fit.heading;
  // The test asked for names the panel.
  const presentation::ComparisonPlotInput byG = PlotInput(report, nullptr, FitTest::GDclf);
  ASSERT_TRUE(byG.fit);
  EXPECT_NE(byG.fit->heading.find("G(r) DCLF"), std::string::npos) << byG.fit->heading;
}

}  // namespace
}  // namespace comparison
