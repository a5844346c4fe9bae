// The opening line of each G: the global rank test's verdict and where the colony leaves its
// envelope, in the report's words.
#include "cli/global_test_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/distance_grid.h"

namespace cli {
namespace {

using analysis::SummaryFunction;
using comparison::EnvelopeExit;
using comparison::EnvelopeSide;

TEST(GlobalTestText, WhereTheColonyLeavesTheEnvelope) {
  const struct {
    std::vector<EnvelopeExit> exits;
    std::string sentence;
  } cases[] = {
      {{}, ""},
      {{{analysis::SummaryFunction::L, EnvelopeSide::Below, 2.1, 4.3, 40}},
       "L(r) below the envelope at r 2.1-4.3 m: fewer neighbours within r than in the model, "
       "more regular there."},
      {{{analysis::SummaryFunction::G, EnvelopeSide::Above, 0.5, 0.5, 1},
        {analysis::SummaryFunction::L, EnvelopeSide::Above, 1, 2, 9}},
       "G(r) above the envelope at r 0.5 m: nearest neighbours nearer than in the model, more "
       "clustered there; L(r) above the envelope at r 1-2 m: more neighbours within r than in the "
       "model, more clustered there."},
      {{{analysis::SummaryFunction::G, EnvelopeSide::Below, 1, 1.1, 2},
        {analysis::SummaryFunction::G, EnvelopeSide::Below, 2, 2.1, 2},
        {analysis::SummaryFunction::G, EnvelopeSide::Below, 3, 3.1, 2},
        {analysis::SummaryFunction::G, EnvelopeSide::Below, 4, 4.1, 2},
        {analysis::SummaryFunction::G, EnvelopeSide::Below, 5, 5.1, 2}},
       "G(r) below the envelope at r 1-1.1, 2-2.1, 3-3.1 m and 2 more stretches: nearest "
       "neighbours farther than in the model, more regular there."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExitsSentence(c.exits), c.sentence);
  }
}

// A colony whose G is 0.5 and L 1 at every distance, compared at one G whose joined test is
// given; its envelope lies around the colony's curves, or below L's at its last distances.
comparison::ComparisonResult Report(const analysis::ErlTest& joined) {
  comparison::ComparisonResult report;
  report.level = 0.95;
  report.grids[analysis::SummaryFunction::G] = analysis::MakeGrid(1);
  report.grids[analysis::SummaryFunction::L] = analysis::MakeGrid(2);
  const std::size_t points = analysis::DistanceGrid::kGridSize;
  report.colonyMeasures.curves[analysis::SummaryFunction::G] = std::vector<double>(points, 0.5);
  report.colonyMeasures.curves[analysis::SummaryFunction::L] = std::vector<double>(points, 1.0);
  comparison::GResult g;
  g.G = 0.1L;
  analysis::Comparison tests{};
  tests.erlJoined = joined;
  tests.erl[analysis::SummaryFunction::G] = joined;
  tests.erl[analysis::SummaryFunction::L] = joined;
  g.tests = tests;
  report.results.push_back(g);
  return report;
}

analysis::ErlTest Joined(double p, bool leaves) {
  analysis::ErlTest test;
  test.used = 199;
  test.p = p;
  test.pLower = p;
  const std::size_t points = 2 * analysis::DistanceGrid::kGridSize;
  test.lo.assign(points, 0);
  test.hi.assign(points, 2);
  if (leaves) {
    for (std::size_t k = points - 3; k < points; ++k) {
      test.hi[k] = 0.9;  // L's last three distances: the colony above
    }
  }
  return test;
}

// The opening's text with its line breaks and indents read as spaces.
std::string Opening(const analysis::ErlTest& joined, long long drawn = 0) {
  comparison::ComparisonResult report = Report(joined);
  report.results.front().simulations.runs = joined.used;
  report.results.front().simulations.drawn =
      drawn > 0 ? drawn : static_cast<long long>(joined.used);
  std::ostringstream out;
  WriteGlobalTest(report, report.results.front(), out);
  std::string text;
  for (const char c : out.str()) {
    if (c == '\n' || c == ' ') {
      if (!text.empty() && text.back() != ' ') {
        text += ' ';
      }
    } else {
      text += c;
    }
  }
  return text;
}

TEST(GlobalTestText, VerdictAndBoundsAtTheLevel) {
  std::string text = Opening(Joined(0.03, true));
  EXPECT_NE(text.find("199 simulations): p = 0.03 <= 0.05: the model is rejected at level 0.95"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("L(r) above the envelope at r 1.99-2 m"), std::string::npos) << text;

  text = Opening(Joined(0.4, false));
  EXPECT_NE(text.find("p = 0.4 > 0.05: the model is not rejected"), std::string::npos) << text;
  EXPECT_NE(text.find("within the envelope at every distance"), std::string::npos) << text;

  // Runs that piled nests up were set aside: the line says how many of how many made.
  text = Opening(Joined(0.02, false), 520);
  EXPECT_NE(text.find("199 simulations of 520 model colonies, 321 set aside): p = 0.02"),
            std::string::npos)
      << text;

  // More simulations than their curves can be kept for, and curves the ranks kept cannot tell
  // apart: the p-value is given as the bound it is.
  analysis::ErlTest bound = Joined(0.03, true);
  bound.pExact = false;
  bound.pLower = 0.025;
  text = Opening(bound);
  EXPECT_NE(text.find("p <= 0.03 (at least 0.025: the ranks kept could not tell some curves"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace cli
