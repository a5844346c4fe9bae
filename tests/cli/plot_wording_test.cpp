#include "cli/plot_wording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "analysis/deviation_test.h"
#include "analysis/distance_grid.h"
#include "analysis/sequential_test.h"
#include "presentation/plot_input.h"
#include "sampling/number_text.h"
#include "tests/presentation/plot_results.h"

// The batch tool's plot: the panels and rows PlotInput chooses, in the English of its wording.
namespace cli {
namespace {

using namespace comparison;

using plot_results::At;
using plot_results::kNaN;
using plot_results::Report;

presentation::ComparisonPlotInput EnglishPlot(const ComparisonResult& report,
                                              FitTest test = kHeadlineTest) {
  return presentation::PlotInput(report, EnglishPlotWording(), test);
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
    const presentation::ComparisonPlotInput input = EnglishPlot(report);
    EXPECT_EQ(RowGs(input), c.rows);
    EXPECT_EQ(input.fit.has_value(), c.fit);
    // Every row is there, or the plot says that some are not.
    EXPECT_EQ(input.rowsNote.empty(), c.roles.empty()) << input.rowsNote;
    if (!c.roles.empty()) {
      EXPECT_NE(
          input.rowsNote.find(std::to_string(c.rows.size()) + " of the " +
                              std::to_string(FitG(report, comparison::kHeadlineTest).rows.size())),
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
  const presentation::ComparisonPlotInput input = EnglishPlot(report);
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
  // The test under the name the report gives it.
  EXPECT_NE(fit.heading.find("Fit of G: G(r) and L(r) deviation at level"), std::string::npos)
      << fit.heading;
  EXPECT_NE(fit.heading.find("the best G has the largest p"), std::string::npos) << fit.heading;
  // The test asked for names the panel.
  const presentation::ComparisonPlotInput byG = EnglishPlot(report, FitTest::GDclf);
  ASSERT_TRUE(byG.fit);
  EXPECT_NE(byG.fit->heading.find("G(r) DCLF"), std::string::npos) << byG.fit->heading;
}

// A comparison whose joined extreme rank test has the envelope 0.4 to 0.6 over G's distances and
// 0.8 to 1.2 over L's, about the colony's G of 0.5 and L of 1, with p `p`; `leave` moves the
// envelope off the colony where it should leave it: above it in G at grid points 10 to 12 and
// below it in L at 100 and 101.
GResult Enveloped(double p, bool leave) {
  GResult result = At(0.1L, p);
  analysis::ErlTest joined;
  joined.used = 19;
  joined.p = p;
  const std::size_t n = analysis::DistanceGrid::kGridSize;
  joined.lo.assign(n, 0.4);
  joined.hi.assign(n, 0.6);
  joined.lo.resize(2 * n, 0.8);
  joined.hi.resize(2 * n, 1.2);
  if (leave) {
    for (const std::size_t k : {10u, 11u, 12u}) {
      joined.hi[k] = 0.45;
    }
    for (const std::size_t k : {100u, 101u}) {
      joined.lo[n + k] = 1.1;
    }
  }
  result.tests->erlJoined = joined;
  analysis::DeviationTest deviation;
  deviation.p = p;
  deviation.pLo = p / 2;
  deviation.pHi = 2 * p;
  result.tests->deviationJoined = deviation;
  analysis::ErlTest alone;
  alone.p = 0.2;
  result.tests->erl[analysis::SummaryFunction::G] = alone;
  alone.p = 0.3;
  result.tests->erl[analysis::SummaryFunction::L] = alone;
  result.tests->function[analysis::SummaryFunction::G]->dclfP = 0.04;
  return result;
}

// Each function's panel draws the part of the joined test's envelope over its own distances, with
// the stretches where the colony leaves it; the titles lead with the function's own extreme rank
// p-value, then the joined test's, and the row says the deviation test's verdict, with its
// interval, and whether that interval leaves the verdict unsettled.
TEST(PlotOfAComparison, EnvelopePanelsDrawTheGlobalTestsEnvelopeAndWhereTheColonyLeavesIt) {
  const struct {
    const char* what;
    double p;
    bool leave;
    std::string verdict;
    std::optional<analysis::SequentialRule::Decision> sequential = std::nullopt;
  } cases[] = {
      {"rejected, leaving the envelope", 0.01, true,
       "Global deviation test of G(r) and L(r) together: p = 0.01 (Monte Carlo 95 % interval "
       "0.005-0.02) <= 0.05, the model is rejected; their envelope (ERL): p = 0.01"},
      {"not rejected, within it", 0.5, false,
       "Global deviation test of G(r) and L(r) together: p = 0.5 (Monte Carlo 95 % interval "
       "0.25-1) > 0.05, the model is not rejected; their envelope (ERL): p = 0.5"},
      {"rejected, but another seed may well not", 0.04, true,
       "Global deviation test of G(r) and L(r) together: p = 0.04 (Monte Carlo 95 % interval "
       "0.02-0.08) <= 0.05, the model is rejected (not settled: the interval reaches across the "
       "level); their envelope (ERL): p = 0.04"},
      {"decided sequentially", 0.01, true,
       "Global deviation test of G(r) and L(r) together, tested sequentially (resampling risk at "
       "most 0.001): p = 0.01 (Monte Carlo 95 % interval 0.005-0.02) <= 0.05, the model is "
       "rejected; their envelope (ERL): p = 0.01",
       analysis::SequentialRule::Decision::Rejected},
      {"left open by the sequential test", 0.04, true,
       "Global deviation test of G(r) and L(r) together, tested sequentially (resampling risk at "
       "most 0.001): p = 0.04 (Monte Carlo 95 % interval 0.02-0.08), undecided at the cap: "
       "neither rejected nor accepted; their envelope (ERL): p = 0.04",
       analysis::SequentialRule::Decision::Open},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GResult compared = Enveloped(c.p, c.leave);
    if (c.sequential) {
      compared.tests->deviationJoined->sequential =
          analysis::DeviationTest::Sequential{*c.sequential, 9800, analysis::kSequentialRisk};
    }
    const ComparisonResult report = Report({compared});
    const presentation::ComparisonPlotInput input = EnglishPlot(report);
    ASSERT_EQ(input.rows.size(), 1u);
    const presentation::ComparisonPlotRow& row = input.rows[0];
    EXPECT_EQ(row.verdict, c.verdict);
    const analysis::ErlTest& joined = *report.results[0].tests->erlJoined;
    const auto n = static_cast<std::ptrdiff_t>(analysis::DistanceGrid::kGridSize);
    EXPECT_EQ(row.envelopes[0].globalLo,
              std::vector<double>(joined.lo.begin(), joined.lo.begin() + n));
    EXPECT_EQ(row.envelopes[0].globalHi,
              std::vector<double>(joined.hi.begin(), joined.hi.begin() + n));
    EXPECT_EQ(row.envelopes[1].globalLo,
              std::vector<double>(joined.lo.begin() + n, joined.lo.end()));
    EXPECT_EQ(row.envelopes[1].globalHi,
              std::vector<double>(joined.hi.begin() + n, joined.hi.end()));
    const std::string p = sampling::Readable(c.p, 3);
    EXPECT_EQ(row.envelopes[0].title, "G(r): ERL p = 0.2 (joined: " + p + "), DCLF p = 0.04");
    EXPECT_EQ(row.envelopes[1].title, "L(r): ERL p = 0.3 (joined: " + p + "), DCLF p = " + p);
    ASSERT_EQ(row.envelopes[0].outside.size(), c.leave ? 1u : 0u);
    ASSERT_EQ(row.envelopes[1].outside.size(), c.leave ? 1u : 0u);
    if (c.leave) {
      EXPECT_EQ(row.envelopes[0].outside[0].from,
                report.GridOf(analysis::SummaryFunction::G).r[10]);
      EXPECT_EQ(row.envelopes[0].outside[0].to, report.GridOf(analysis::SummaryFunction::G).r[12]);
      EXPECT_EQ(row.envelopes[1].outside[0].from,
                report.GridOf(analysis::SummaryFunction::L).r[100]);
      EXPECT_EQ(row.envelopes[1].outside[0].to, report.GridOf(analysis::SummaryFunction::L).r[101]);
    }
  }
}

// A colony without L is judged by the test of G alone: its envelope is G's band, the title has no
// joined p-value, and the verdict says which test it is; without any extreme rank test there is no
// global band, and the verdict says it was not computed.
TEST(PlotOfAComparison, AColonyWithoutLIsJudgedByGAlone) {
  ComparisonResult report = Report({At(0.1L, kNaN)});
  report.colonyMeasures.curves[analysis::SummaryFunction::L].reset();
  // As the builder makes it for such a colony: G alone compared, nothing joined.
  report.results[0].tests->functions = {analysis::SummaryFunction::G};
  report.results[0].tests->joined = {};
  const presentation::ComparisonPlotInput untested = EnglishPlot(report);
  EXPECT_TRUE(untested.rows[0].envelopes[0].globalLo.empty());
  EXPECT_EQ(untested.rows[0].verdict, "Global test (ERL): not computed");

  analysis::ErlTest alone;
  alone.used = 19;
  alone.p = 0.05;
  alone.lo.assign(analysis::DistanceGrid::kGridSize, 0.6);
  alone.hi.assign(analysis::DistanceGrid::kGridSize, 0.7);
  report.results[0].tests->erl[analysis::SummaryFunction::G] = alone;
  const presentation::ComparisonPlotInput input = EnglishPlot(report);
  const presentation::ComparisonPlotRow& row = input.rows[0];
  EXPECT_EQ(row.verdict,
            "Global test of G(r) alone (the colony has no L(r)) (ERL): p = 0.05 <= 0.05, the "
            "model is rejected");
  EXPECT_EQ(row.envelopes[0].title.rfind("G(r): ERL p = 0.05, DCLF p = ", 0), 0u)
      << row.envelopes[0].title;
  EXPECT_EQ(row.envelopes[0].globalLo, alone.lo);
  EXPECT_EQ(row.envelopes[0].globalHi, alone.hi);
  // The colony's G of 0.5 lies below the band everywhere: one stretch, over the whole grid.
  ASSERT_EQ(row.envelopes[0].outside.size(), 1u);
  EXPECT_EQ(row.envelopes[0].outside[0].from,
            report.GridOf(analysis::SummaryFunction::G).r.front());
  EXPECT_EQ(row.envelopes[0].outside[0].to, report.GridOf(analysis::SummaryFunction::G).r.back());
  EXPECT_FALSE(row.envelopes[1].defined);
  EXPECT_TRUE(row.envelopes[1].outside.empty());
}

}  // namespace
}  // namespace cli
