#include "cli/compare_report.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <variant>

#include "cli/compare_simulation.h"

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

GComparison Result(long double g, std::vector<int> unplaced) {
  GComparison result;
  result.G = g;
  result.simulations.complete = true;
  result.simulations.unplacedNests = std::move(unplaced);
  result.tests = analysis::Comparison{};
  return result;
}

// The warning names the nearest scanned G above whose simulations all found room, and is silent
// where there was room.
TEST(UnplacedNests, SentenceNamesAScannedGWithRoom) {
  ComparisonReport report;
  report.results = {Result(0.01L, {3, 0, 1, 2}), Result(0.1L, {0, 1, 0, 0}),
                    Result(1, {0, 0, 0, 0}), Result(2, {0, 0, 0, 0})};
  EXPECT_EQ(UnplacedSentence(report, report.results[0]),
            "in 75% of the simulations some nests found no free place and were put at the centre "
            "(1.5 per simulation on average, 0.075 to 2.925 in the middle 95%), where they pile "
            "up and bias the tests; a higher G gives them room (at G = 1 every nest found a "
            "place).");
  EXPECT_NE(UnplacedSentence(report, report.results[1]).find("(at G = 1 every"), std::string::npos);
  EXPECT_EQ(UnplacedSentence(report, report.results[2]), "");
  report.results.resize(2);
  EXPECT_TRUE(UnplacedSentence(report, report.results[1]).ends_with("gives them room."));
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
  fit.rows = {{0.05L, 0.25, 1.5, 0.1, true, {0.25, 0.5, nan, 1, 0.02, 0.125}},
              {0.1L, nan, nan, std::nullopt, false, {nan, nan, nan, nan, nan, nan}},
              {0.2L, 0.01, 3e-20, 0, false, {0.01, 0.1, 0.2, 0.3, 0.4, 0.5}}};
  std::ostringstream out;
  WriteFitCsv(fit, out);
  EXPECT_EQ(out.str(),
            "G,p_value,contrast,unplaced_share,accepted,p_L_dclf,p_L_mad,p_G_dclf,p_G_mad,"
            "p_clark_evans,p_mean_nn\n"
            "0.05,0.25,1.5,0.1,TRUE,0.25,0.5,NA,1,0.02,0.125\n"
            "0.1,NA,NA,NA,NA,NA,NA,NA,NA,NA,NA\n"
            "0.2,0.01,3e-20,0,FALSE,0.01,0.1,0.2,0.3,0.4,0.5\n");
}

}  // namespace
}  // namespace cli
