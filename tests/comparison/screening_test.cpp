// Long scans decide values far from the level with their first simulations.
#include "comparison/screening.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "comparison/engine.h"

namespace comparison {
namespace {

TEST(Screening, RuleForRunsAndLevel) {
  const struct {
    int runs;
    double level;
    std::optional<int> screened;  // nullopt: no screening
    double rejectAtMost, acceptAbove;
  } cases[] = {
      {999, 0.95, 99, 0.01, 0.25},
      {199, 0.95, 99, 0.01, 0.25},  // 99 of 199: the first are at most half
      {197, 0.95, std::nullopt, 0, 0},
      {19, 0.95, std::nullopt, 0, 0},
      {9999, 0.99, 499, 0.002, 0.05},
      {999, 0.99, 499, 0.002, 0.05},
      {19, 0.5, 9, 0.1, 1},  // never accepted early: p cannot exceed 1
  };
  for (const auto& c : cases) {
    const std::optional<ScreeningRule> rule = ScreeningFor(c.runs, c.level);
    ASSERT_EQ(rule.has_value(), c.screened.has_value()) << c.runs << " " << c.level;
    if (rule) {
      EXPECT_EQ(rule->runs, *c.screened) << c.runs << " " << c.level;
      EXPECT_NEAR(rule->rejectAtMost, c.rejectAtMost, 1e-12) << c.runs << " " << c.level;
      EXPECT_NEAR(rule->acceptAbove, c.acceptAbove, 1e-12) << c.runs << " " << c.level;
    }
  }
  EXPECT_TRUE(ScreensScan(1, true));
  EXPECT_FALSE(ScreensScan(kScreenedScanFrom - 1, false));
  EXPECT_TRUE(ScreensScan(kScreenedScanFrom, false));
}

// Far below the level, far above it and near it, as the first simulations' p-value says.
TEST(Screening, DecisionOfTheFirstSimulations) {
  const ScreeningRule rule = *ScreeningFor(999, 0.95);
  const struct {
    double p;
    Screened decided;
  } cases[] = {
      {0.001, Screened::Rejected}, {0.01, Screened::Rejected},          {0.02, Screened::Undecided},
      {0.05, Screened::Undecided}, {0.25, Screened::Undecided},         {0.26, Screened::Accepted},
      {1, Screened::Accepted},     {std::nan(""), Screened::Undecided},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScreenedBy(rule, c.p), c.decided) << c.p;
  }
}

// A colony of 30 nests on a loose grid, its model M 1 and sigma2 0.1.
ComparisonResult Prepared(int runs) {
  ComparisonRequest request;
  for (int i = 0; i < 30; ++i) {
    request.colony.nests.push_back(
        {(i % 6) * 2.5, (i / 6) * 2.5, 0, static_cast<std::size_t>(i + 2)});
  }
  request.colony.form = ColonyForm::Table;
  request.colonyName = "grid";
  request.M = 1;
  request.sigma2 = 0.1L;
  request.G = {1};
  request.runs = runs;
  auto prepared = PrepareComparison(request);
  EXPECT_TRUE(std::holds_alternative<ComparisonResult>(prepared));
  return std::get<ComparisonResult>(std::move(prepared));
}

// Two comparisons of one G are the same when every number they report is the same bit for bit.
void ExpectSame(const GResult& a, const GResult& b, const std::string& what) {
  EXPECT_EQ(a.simulations.runs, b.simulations.runs) << what;
  EXPECT_EQ(a.simulations.unplacedNests, b.simulations.unplacedNests) << what;
  EXPECT_EQ(a.simulations.scalars.meanNN, b.simulations.scalars.meanNN) << what;
  ASSERT_TRUE(a.tests && b.tests) << what;
  const analysis::Comparison& x = *a.tests;
  const analysis::Comparison& y = *b.tests;
  EXPECT_EQ(x.meanNN.pLess, y.meanNN.pLess) << what;
  EXPECT_EQ(x.G.dclfP, y.G.dclfP) << what;
  EXPECT_EQ(x.G.lo, y.G.lo) << what;
  ASSERT_TRUE(x.L && y.L && x.erlGL && y.erlGL && x.erlG && y.erlG) << what;
  EXPECT_EQ(x.L->madP, y.L->madP) << what;
  EXPECT_EQ(x.L->globalHi, y.L->globalHi) << what;
  EXPECT_EQ(x.erlGL->p, y.erlGL->p) << what;
  EXPECT_EQ(x.erlGL->lo, y.erlGL->lo) << what;
  EXPECT_EQ(x.erlG->measure, y.erlG->measure) << what;
}

// A set that ends at its checkpoint is the set of that many runs; one that goes on is the whole
// set; and a screened comparison is one or the other, with any number of threads.
TEST(Screening, TheFirstRunsAreTheComparisonOfThatManyRuns) {
  for (int jobs : {1, 2}) {
    ComparisonResult result = Prepared(199);
    const GResult few = CompareAtG(result, 0.8L, 5, jobs, {}, 99);
    const GResult all = CompareAtG(result, 0.8L, 5, jobs, {});
    const Checkpoint always{99, [](const analysis::Comparison&) { return true; }};
    const Checkpoint never{99, [](const analysis::Comparison&) { return false; }};
    ExpectSame(CompareAtG(result, 0.8L, 5, jobs, {}, std::nullopt, &always), few,
               "decided at the checkpoint");
    ExpectSame(CompareAtG(result, 0.8L, 5, jobs, {}, std::nullopt, &never), all, "gone on past it");

    const std::optional<ScreeningRule> rule = ScreeningFor(199, 0.95);
    const GResult screened = CompareScreened(result, 0.8L, 5, jobs, {}, FitTest::Erl, rule);
    const bool early = ScreenedBy(*rule, few.tests->erlGL->p) != Screened::Undecided;
    ExpectSame(screened, early ? few : all, "screened");
    // So few places that every run piles nests at the centre: rejected with the first runs.
    const GResult crowded = CompareScreened(result, 0.001L, 5, jobs, {}, FitTest::Erl, rule);
    EXPECT_EQ(crowded.simulations.runs, 99u);
    ASSERT_TRUE(crowded.tests && crowded.tests->erlGL);
    EXPECT_DOUBLE_EQ(crowded.tests->erlGL->p, 0.01);
  }
}

}  // namespace
}  // namespace comparison
