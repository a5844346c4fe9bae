#include "cli/compare_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <variant>

#include "cli/compare_simulation.h"
#include "cli/methods_paragraph.h"
#include "comparison/colony_extent.h"
#include "comparison/driver.h"
#include "comparison/engine.h"
#include "comparison/result_table.h"
#include "sampling/model_run.h"

namespace cli {
namespace {

// Counts of nests put at the centre: the share of simulations with any, the mean and the R type 7
// quantiles at the level.
TEST(UnplacedNests, SummaryOfTheCounts) {
  const struct {
    std::vector<int> counts;
    double share, mean, lo, hi;
  } cases[] = {
      {{0, 0, 0, 0}, 0, 0, 0, 0},
      {{0, 2, 0, 1, 0}, 0.4, 0.6, 0, 1.9},  // sorted 0 0 0 1 2: at 0.975, 1 + 0.9 x (2 - 1)
      {{4, 4, 4}, 1, 4, 4, 4},
  };
  for (const auto& c : cases) {
    const std::optional<UnplacedSummary> summary = SummariseUnplaced(c.counts, 0.95);
    ASSERT_TRUE(summary);
    EXPECT_DOUBLE_EQ(summary->share, c.share);
    EXPECT_DOUBLE_EQ(summary->mean, c.mean);
    EXPECT_DOUBLE_EQ(summary->lo, c.lo);
    EXPECT_DOUBLE_EQ(summary->hi, c.hi);
  }
  EXPECT_FALSE(SummariseUnplaced({}, 0.95));
}

// A G whose runs left `unplaced` nests each; those with none are its simulations.
GComparison Result(long double g, std::vector<int> unplaced) {
  GComparison result;
  result.G = g;
  result.simulations.complete = true;
  result.simulations.drawn = static_cast<long long>(unplaced.size());
  result.simulations.runs =
      static_cast<std::size_t>(std::count(unplaced.begin(), unplaced.end(), 0));
  result.simulations.asked = static_cast<int>(result.simulations.runs);
  result.simulations.unplacedNests = std::move(unplaced);
  result.tests = analysis::Comparison{};
  return result;
}

// The note says how many runs were set aside and what the simulations share with the colony,
// names the nearest scanned G above whose runs all found room, and is silent where there was
// room.
TEST(UnplacedNests, SentenceNamesAScannedGWithRoom) {
  ComparisonReport report;
  report.results = {Result(0.01L, {3, 0, 1, 2}), Result(0.1L, {0, 1, 0, 0}),
                    Result(1, {0, 0, 0, 0}), Result(2, {0, 0, 0, 0})};
  EXPECT_EQ(UnplacedSentence(report, report.results[0]),
            "in 75% of the model colonies made at this G some nests found no free place and were "
            "put at the centre (1.5 per colony on average, 0.075 to 2.925 in the middle 95%); 3 "
            "of the 4 made were set aside, and the simulations are those that placed every nest; "
            "a higher G gives them room (at G = 1 every nest found a place).");
  report.colonyUnplaced = 2;
  EXPECT_NE(UnplacedSentence(report, report.results[0])
                .find("those that left 2 nests without a place, as the colony"),
            std::string::npos);
  report.colonyUnplaced = 0;
  EXPECT_NE(UnplacedSentence(report, report.results[1]).find("(at G = 1 every"), std::string::npos);
  EXPECT_EQ(UnplacedSentence(report, report.results[2]), "");
  report.results.resize(2);
  EXPECT_TRUE(UnplacedSentence(report, report.results[1]).ends_with("gives them room."));
}

// A G short of its simulations within the cap is said so, with its figures; one with fewer than
// a test needs has no tests and is out of the model's reach, not stopped.
TEST(UnplacedNests, ShortAndUnreachedValuesAreSaid) {
  ComparisonReport report;
  report.level = 0.95;
  GComparison shortOf = Result(0.02L, {0, 1, 0});
  shortOf.simulations.asked = 3;
  shortOf.simulations.leastRuns = 2;
  EXPECT_EQ(UnreachedSentence(report, shortOf),
            "only 2 of the 3 simulations asked for: of the 3 model colonies made at this G, the "
            "most for 3, only they placed every nest; the tests rank the colony among them.");
  GComparison unreached = Result(0.01L, std::vector<int>(1900, 1));
  unreached.simulations.unplacedNests[7] = 0;
  unreached.simulations.runs = 1;
  unreached.simulations.asked = 19;
  unreached.simulations.leastRuns = 19;
  unreached.tests.reset();
  EXPECT_EQ(UnreachedSentence(report, unreached),
            "only 1 of the 1900 model colonies made at this G placed every nest (at most 100 are "
            "made per simulation asked for), fewer than the 19 simulations a test at level 0.95 "
            "needs: the model does not reach the colony at this G, which is neither accepted nor "
            "rejected.");
  // Out of reach before the cap: the runs so far show that fewer than 1 in 100 place every nest.
  GComparison early = Result(0.005L, std::vector<int>(688, 2));
  early.simulations.runs = 0;
  early.simulations.asked = 99;
  early.simulations.leastRuns = 19;
  early.simulations.drawCap = 9900;
  EXPECT_EQ(UnreachedSentence(report, early),
            "none of the 688 model colonies made at this G placed every nest: so fewer than 1 in "
            "100 of its runs here do (a call wrong at most once in 1000), too few to give the 19 "
            "simulations a test at level 0.95 needs within the 100 runs made per simulation asked "
            "for; the model does not reach the colony at this G, which is neither accepted nor "
            "rejected.");
  report.results = {unreached};
  std::ostringstream out;
  WriteTextReport(report, out);
  EXPECT_EQ(out.str().find("comparison stopped"), std::string::npos) << out.str();
  EXPECT_EQ(UnreachedSentence(report, Result(1, {0, 0})), "");
}

// With M from the colony's radii, where most runs were set aside, the report says the plot's side
// is an estimate and quotes the study; with M given, nothing.
TEST(EstimatedSide, SentenceNamesTheValuesAndTheStudy) {
  ComparisonReport report;
  report.model.M.source = comparison::ParameterSource::RadiiMean;
  report.results = {Result(0.01L, {1, 1, 1, 0}), Result(0.1L, {0, 0, 0, 0})};
  EXPECT_EQ(EstimatedSideSentence(report),
            "M is the mean of the colony's radii, and M sets the model's plot (side 3 M sqrt(N)), "
            "so the simulations' plot is the colony's estimate of it; where half the model's runs "
            "or more leave nests without a place (at G = 0.01, up to 75% of them), that makes the "
            "tests reject a true model more often than the level says (0.098 instead of 0.05 at "
            "level 0.95 with 92% of runs set aside, in the studies of docs/method.md). Give M "
            "with --M where it is known.");
  EXPECT_EQ(ColonyWarningSentences(report).size(), 1u);
  report.model.M.source = comparison::ParameterSource::Given;
  EXPECT_EQ(EstimatedSideSentence(report), "");
}

// Radii above the spacing: the report says so with both figures and how to name the column.
TEST(OverlappingRadii, SentenceGivesTheFiguresAndTheRemedy) {
  ComparisonReport report;
  report.colony.hasRadii = true;
  report.colony.nests = {{0, 0, 30, 2}, {1, 0, 40, 3}, {2, 0, 20, 4}};
  report.colonyMeasures.meanNN = 3;
  EXPECT_EQ(OverlappingRadiiSentence(report),
            "the colony's mean radius, 30 m, is 10 times its mean NN distance, 3 m: in the model "
            "a nest keeps a circle of its radius free of others, so its neighbours lie at least "
            "the two radii apart, and no colony the model makes has radii so large. The radii are "
            "most likely in other units than the coordinates, or diameters read as radii: name "
            "the column's unit and kind in its header (\"r, cm\", \"diameter, cm\").");
  report.colonyMeasures.meanNN = 300;
  EXPECT_EQ(OverlappingRadiiSentence(report), "");
}

// The colony's section says what the reader converted to metres, and only when it converted any.
TEST(ColonySection, UnitsLineSaysWhatWasConverted) {
  const struct {
    const char* header;
    const char* units;  // the line's value; empty for no line
  } cases[] = {
      {"x (mm),y (mm),diameter (cm)", "x, y mm -> m; radius from diameter, cm -> m"},
      {"x [cm],y [km],r", "x cm -> m, y km -> m"},
      {"x,y (m),dbh", "radius from diameter"},
      {"x,y,r (mm)", "radius mm -> m"},
      {"x (m),y,r", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    const auto colony = comparison::ReadColony(std::string(c.header) + "\n0,0,1\n1,1,2\n");
    ASSERT_TRUE(std::holds_alternative<comparison::Colony>(colony));
    ComparisonReport report;
    report.colony = std::get<comparison::Colony>(colony);
    std::ostringstream out;
    WriteTextReport(report, out);
    std::istringstream lines(out.str());
    std::string line;
    std::string units;
    while (std::getline(lines, line)) {
      if (line.starts_with("  units ")) {
        units = line.substr(line.find_first_not_of(' ', 8));
      }
    }
    EXPECT_EQ(units, c.units) << out.str();
  }
}

// Numbers in shortest round-trip text, NA where the test is undefined or the comparison stopped,
// and every test's p-value in the columns named after --fit's tests.
TEST(FitCsv, OneRowPerGWithEveryTestsP) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  comparison::Fit fit;
  fit.rows = {{0.05L,
               0.25,
               1.5,
               0.1,
               true,
               {0.25, 0.5, nan, 1, 0.02, 0.125, 0.3, 0.4, nan, nan, nan, 0.6, 0.7},
               999},
              {0.1L,
               nan,
               nan,
               std::nullopt,
               false,
               {nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan},
               0},
              {0.2L,
               0.01,
               3e-20,
               0,
               false,
               {0.01, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.75, 0.76, 0.77, 0.8, 0.9},
               99}};
  std::ostringstream out;
  WriteFitCsv(fit, out);
  EXPECT_EQ(out.str(),
            "G,p_value,contrast,unplaced_share,accepted,simulations,p_lo,p_hi,p_deviation,p_erl,"
            "p_G_erl,p_L_erl,p_L_dclf,p_L_mad,p_G_dclf,p_G_mad,p_clark_evans,p_mean_nn\n"
            "0.05,0.25,1.5,0.1,TRUE,999,NA,NA,0.25,0.5,NA,1,0.02,0.125,0.3,0.4,0.6,0.7\n"
            "0.1,NA,NA,NA,NA,0,NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,NA\n"
            "0.2,0.01,3e-20,0,FALSE,99,NA,NA,0.01,0.1,0.2,0.3,0.4,0.5,0.6,0.7,0.8,0.9\n");

  // A function beyond the default ones has its tests' columns, in kFitTests' order.
  fit.functions.Add(analysis::SummaryFunction::Pcf);
  std::ostringstream withPcf;
  WriteFitCsv(fit, withPcf);
  std::istringstream lines(withPcf.str());
  std::string header;
  std::string first;
  std::string second;
  std::string third;
  std::getline(lines, header);
  std::getline(lines, first);
  std::getline(lines, second);
  std::getline(lines, third);
  EXPECT_EQ(header,
            "G,p_value,contrast,unplaced_share,accepted,simulations,p_lo,p_hi,p_deviation,p_erl,"
            "p_G_erl,p_L_erl,p_L_dclf,p_L_mad,p_G_dclf,p_G_mad,p_pcf_erl,p_pcf_dclf,p_pcf_mad,"
            "p_clark_evans,p_mean_nn");
  EXPECT_EQ(third,
            "0.2,0.01,3e-20,0,FALSE,99,NA,NA,0.01,0.1,0.2,0.3,0.4,0.5,0.6,0.7,0.75,0.76,0.77,0.8,"
            "0.9");
}

// A colony the model makes with M 1: N nests at G places per m^2, its coordinates times `scale`
// and only those within `half` of the centre (before scaling) kept.
comparison::Colony ModelColony(int n, long double g, std::uint32_t seed, double scale = 1,
                               double half = std::numeric_limits<double>::infinity()) {
  comparison::Colony colony;
  colony.form = comparison::ColonyForm::Table;
  colony.hasRadii = true;
  sampling::ExecuteModelRun(
      {1, 0.04L, static_cast<long double>(n), g}, 1, seed, [&](const sampling::NestList& nests) {
        for (const sampling::TNest& nest : nests) {
          if (std::fabs(nest.x) <= half && std::fabs(nest.y) <= half) {
            colony.nests.push_back(
                {nest.x * scale, nest.y * scale, nest.r, colony.nests.size() + 2});
          }
        }
      });
  return colony;
}

// The report's paragraphs each on one line, so that a phrase is found wherever it is wrapped.
std::string Unwrapped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && i + 1 < text.size() && text[i + 1] == ' ') {
      out += ' ';
      while (i + 1 < text.size() && text[i + 1] == ' ') {
        ++i;
      }
    } else {
      out += text[i];
    }
  }
  return out;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The colony's size and outline are each warned of once, before the first G, only where they
// are off; the closing note on whole colonies is always there.
TEST(ColonyWarnings, ReportSaysEachOnce) {
  const struct {
    const char* what;
    comparison::Colony colony;
    bool scale, cut;
    double factor;  // of the scale, when warned
  } cases[] = {
      {"a whole model colony", ModelColony(100, 1, 11), false, false, 1},
      {"its coordinates in decimetres", ModelColony(100, 1, 11, 10), true, false, 10},
      // Trunk radii, and a hull area 179 times the model's colonies'.
      {"a spruce stand", ModelColony(100, 1, 11, std::sqrt(179.0)), true, false, std::sqrt(179.0)},
      {"an 18 m square cut from a large one", ModelColony(400, 1, 12, 1, 9), false, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    comparison::ComparisonRequest request;
    request.colony = c.colony;
    request.colonyName = "colony.csv";
    request.M = 1;
    request.sigma2 = 0.04L;
    request.G = {0.5L, 1, 2};
    request.runs = 39;
    request.seed = 5;
    request.jobs = 2;
    auto run = comparison::RunRequest(request, {});
    ASSERT_TRUE(std::holds_alternative<comparison::MadeComparison>(run));
    const ComparisonReport& report = std::get<comparison::MadeComparison>(run).result;
    std::ostringstream out;
    WriteTextReport(report, out);
    const std::string text = Unwrapped(out.str());
    EXPECT_EQ(Occurrences(text, "differ in scale"), c.scale ? 1 : 0) << text;
    EXPECT_EQ(Occurrences(text, "looks cut by the straight edges of a plot"), c.cut ? 1 : 0)
        << text;
    EXPECT_EQ(Occurrences(text, "The model describes a whole colony grown from its centre"),
              c.cut ? 2 : 1);
    if (c.scale) {
      // Both figures and the way out: M about as many times as large.
      EXPECT_NE(text.find("convex hull area, "), std::string::npos);
      EXPECT_NE(text.find("and so does its mean NN distance, "), std::string::npos);
      EXPECT_NE(text.find("radii in other units than the coordinates"), std::string::npos);
      const std::optional<comparison::ScaleMismatch> mismatch = comparison::CheckScale(report);
      ASSERT_TRUE(mismatch);
      EXPECT_NEAR(static_cast<double>(mismatch->suggestedM), c.factor, 0.15 * c.factor);
      EXPECT_EQ(mismatch->size, comparison::ScaleSize::UnitsOrSize);
    }
    if (c.scale || c.cut) {
      EXPECT_LT(out.str().find("  warning: "), out.str().find("\nG = "));
    }
  }
}

// A statistic that passes a double's range is n/a for a reason the report gives, and the table's
// row says so to the window; at the default rmax nothing passes it.
TEST(FunctionTests, AValueBeyondADoubleIsSaidWhy) {
  for (const std::optional<double> rmax : {std::optional<double>(1e308), std::optional<double>()}) {
    SCOPED_TRACE(rmax ? "rmax 1e308" : "default rmax");
    comparison::ComparisonRequest request;
    // A colony spread three times as wide as the model's: L departs from the model's by metres,
    // whose squares times rmax pass the doubles.
    request.colony = ModelColony(25, 1, 3, 3);
    request.colonyName = "colony.csv";
    request.M = 1;
    request.sigma2 = 0.04L;
    request.G = {1};
    request.runs = 19;
    request.seed = 1;
    request.rmax = rmax;
    auto run = comparison::RunRequest(request, {});
    ASSERT_TRUE(std::holds_alternative<comparison::MadeComparison>(run));
    const ComparisonReport& report = std::get<comparison::MadeComparison>(run).result;
    std::ostringstream out;
    WriteTextReport(report, out);
    const std::string text = Unwrapped(out.str());
    const bool beyond = std::ranges::any_of(comparison::TableRows(report),
                                            [](const auto& row) { return row.beyondDouble; });
    EXPECT_EQ(beyond, rmax.has_value());
    EXPECT_EQ(Occurrences(text,
                          "DCLF: n/a where a value passes the range of a double (about "
                          "1.8e308); DCLF is rmax x the mean squared departure, with rmax "
                          "1e+308 m here: a smaller --rmax keeps it in range"),
              rmax ? 1u : 0u)
        << text;
  }
}

// A 25-nest colony the model made, compared at `Gs` with M 1, sigma2 0.04 and 39 simulations.
comparison::ComparisonRequest SmallModelRequest(std::vector<long double> Gs) {
  comparison::ComparisonRequest request;
  request.colony = ModelColony(25, 1, 3);
  request.colonyName = "colony.csv";
  request.M = 1;
  request.sigma2 = 0.04L;
  request.G = std::move(Gs);
  request.runs = 39;
  request.seed = 1;
  return request;
}

// The methods paragraph's result as the engine's facts choose it: a sequential test left open
// rejects nothing, and a scan whose values all have one p-value names no best G.
TEST(MethodsParagraph, AnOpenTestAndTiedPValues) {
  comparison::ComparisonRequest request = SmallModelRequest({1});
  auto one = comparison::RunRequest(request, {});
  ASSERT_TRUE(std::holds_alternative<comparison::MadeComparison>(one));
  ComparisonReport open = std::get<comparison::MadeComparison>(one).result;
  analysis::DeviationTest& deviation = *open.results.front().tests->deviationJoined;
  deviation.sequential = analysis::DeviationTest::Sequential{};  // its stream crossed no boundary
  EXPECT_NE(MethodsParagraph(open, {}).find(
                "the model was neither rejected nor accepted (undecided) at level 0.95."),
            std::string::npos)
      << MethodsParagraph(open, {});

  request.G = {0.5L, 1, 2};
  auto scan = comparison::RunRequest(request, {});
  ASSERT_TRUE(std::holds_alternative<comparison::MadeComparison>(scan));
  ComparisonReport tied = std::get<comparison::MadeComparison>(scan).result;
  for (comparison::GResult& g : tied.results) {
    g.tests->deviationJoined->p = 0.025;
    g.tests->deviationJoined->pLo = 0.01;
    g.tests->deviationJoined->pHi = 0.04;
  }
  EXPECT_NE(MethodsParagraph(tied, {}).find("no value of G was consistent with the colony (every G "
                                            "had the same p-value)."),
            std::string::npos)
      << MethodsParagraph(tied, {});
}

// A value of G whose p-value's Monte Carlo interval reaches across the level is undecided in the
// opening line, the fit's accepted line and table, the fit CSV and the methods paragraph.
TEST(FitReport, AnUndecidedValueIsSaidInEveryOutput) {
  comparison::ComparisonRequest request = SmallModelRequest({0.5L, 1, 2});
  auto run = comparison::RunRequest(request, {});
  ASSERT_TRUE(std::holds_alternative<comparison::MadeComparison>(run));
  ComparisonReport report = std::get<comparison::MadeComparison>(run).result;
  double p = 0.06;
  for (comparison::GResult& g : report.results) {
    ASSERT_TRUE(g.tests && g.tests->deviationJoined);
    g.tests->deviationJoined->p = p;
    p += 0.01;
    g.tests->deviationJoined->pLo = 0.03;
    g.tests->deviationJoined->pHi = 0.09;
  }
  std::ostringstream out;
  FitSettings settings;
  settings.methods = true;
  WriteTextReport(report, out, settings);
  const std::string text = Unwrapped(out.str());
  EXPECT_EQ(Occurrences(text, "Not settled: the interval reaches across 0.05"), 3u) << text;
  EXPECT_NE(text.find("p = 0.07 (Monte Carlo 95 % interval 0.03-0.09) > 0.05"), std::string::npos)
      << text;
  EXPECT_NE(text.find("undecided: no G is settled as fitting, and 3 values of G "
                      "undecided (their p-values' Monte Carlo intervals reach across 0.05)"),
            std::string::npos)
      << text;
  EXPECT_GE(Occurrences(out.str(), "  undecided"), 3u) << out.str();  // the table's rows
  EXPECT_NE(text.find("not rejected  no lower bound down to G = 0.5 (the smallest G compared) and "
                      "no upper bound up to G = 2 (the largest G compared) (3 values) (accepted or "
                      "undecided)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("no value of G was settled as consistent with the colony"), std::string::npos)
      << text;
  EXPECT_NE(text.find("none: no G is settled as fitting, and some are undecided"),
            std::string::npos)
      << text;
  std::ostringstream csv;
  WriteFitCsv(comparison::FitG(report, comparison::FitTest::Deviation), csv);
  EXPECT_EQ(Occurrences(csv.str(), ",UNDECIDED,39,0.03,0.09,"), 3u) << csv.str();
}

}  // namespace
}  // namespace cli
