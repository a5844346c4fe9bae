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
    std::vector<ScreeningStage> stages;  // none: no screening
  } cases[] = {
      {999, 0.95, {{99, 0.01, 0.25}, {399, 0.025, 1}}},
      {798, 0.95, {{99, 0.01, 0.25}, {399, 0.025, 1}}},  // 399 of 798: at most half
      {797, 0.95, {{99, 0.01, 0.25}}},
      {199, 0.95, {{99, 0.01, 0.25}}},  // 99 of 199: the first are at most half
      {197, 0.95, {}},
      {19, 0.95, {}},
      {9999, 0.99, {{499, 0.002, 0.05}, {1999, 0.005, 1}}},
      {999, 0.99, {{499, 0.002, 0.05}}},
      {19, 0.5, {{9, 0.1, 1}}},  // never accepted early: p cannot exceed 1
  };
  for (const auto& c : cases) {
    const std::optional<ScreeningRule> rule = ScreeningFor(c.runs, c.level);
    ASSERT_EQ(rule.has_value(), !c.stages.empty()) << c.runs << " " << c.level;
    if (!rule) {
      continue;
    }
    ASSERT_EQ(rule->stages.size(), c.stages.size()) << c.runs << " " << c.level;
    int apart = 0;
    for (std::size_t i = 0; i < c.stages.size(); ++i) {
      const ScreeningStage& stage = rule->stages[i];
      EXPECT_EQ(stage.runs, c.stages[i].runs) << c.runs << " " << c.level << " " << i;
      EXPECT_NEAR(stage.rejectAtMost, c.stages[i].rejectAtMost, 1e-12) << c.runs << " " << i;
      EXPECT_NEAR(stage.acceptAbove, c.stages[i].acceptAbove, 1e-12) << c.runs << " " << i;
      apart += c.stages[i].runs;
    }
    EXPECT_EQ(RunsMadeApart(*rule), apart) << c.runs << " " << c.level;
  }
  EXPECT_TRUE(ScreensScan(1, true));
  EXPECT_FALSE(ScreensScan(kScreenedScanFrom - 1, false));
  EXPECT_TRUE(ScreensScan(kScreenedScanFrom, false));
}

// Far below the level, far above it and near it, as each stage's p-value says: the second stage
// only rejects.
TEST(Screening, DecisionOfTheFirstSimulations) {
  const ScreeningRule rule = *ScreeningFor(999, 0.95);
  ASSERT_EQ(rule.stages.size(), 2u);
  const struct {
    double p;
    Screened first, second;
  } cases[] = {
      {0.001, Screened::Rejected, Screened::Rejected},
      {0.01, Screened::Rejected, Screened::Rejected},
      {0.02, Screened::Undecided, Screened::Rejected},
      {0.025, Screened::Undecided, Screened::Rejected},
      {0.03, Screened::Undecided, Screened::Undecided},
      {0.05, Screened::Undecided, Screened::Undecided},
      {0.25, Screened::Undecided, Screened::Undecided},
      {0.26, Screened::Accepted, Screened::Undecided},
      {1, Screened::Accepted, Screened::Undecided},
      {std::nan(""), Screened::Undecided, Screened::Undecided},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScreenedBy(rule.stages[0], c.p), c.first) << c.p;
    EXPECT_EQ(ScreenedBy(rule.stages[1], c.p), c.second) << c.p;
  }
}

// A colony of 30 nests on a loose grid, its model M 1 and sigma2 0.1.
ComparisonResult Prepared(int runs) {
  ComparisonRequest request;
  for (int i = 0; i < 30; ++i) {
    const int column = i % 6;
    const int row = i / 6;
    request.colony.nests.push_back({column * 2.5, row * 2.5, 0, static_cast<std::size_t>(i + 2)});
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
  const std::optional<analysis::FunctionTest>& xG = x.function[kG];
  const std::optional<analysis::FunctionTest>& yG = y.function[kG];
  const std::optional<analysis::FunctionTest>& xL = x.function[kL];
  const std::optional<analysis::FunctionTest>& yL = y.function[kL];
  ASSERT_TRUE(xG && yG) << what;
  EXPECT_EQ(xG->dclfP, yG->dclfP) << what;
  EXPECT_EQ(xG->lo, yG->lo) << what;
  ASSERT_TRUE(xL && yL && x.erlJoined && y.erlJoined && x.erl[kG] && y.erl[kG]) << what;
  EXPECT_EQ(xL->madP, yL->madP) << what;
  EXPECT_EQ(xL->globalHi, yL->globalHi) << what;
  EXPECT_EQ(x.erlJoined->p, y.erlJoined->p) << what;
  EXPECT_EQ(x.erlJoined->lo, y.erlJoined->lo) << what;
  EXPECT_EQ(x.erl[kG]->measure, y.erl[kG]->measure) << what;
}

// A set that ends at a checkpoint is the set of that many runs; one that goes on is the whole
// set; and a screened comparison is one of them, with any number of threads.
TEST(Screening, TheFirstRunsAreTheComparisonOfThatManyRuns) {
  for (int jobs : {1, 2}) {
    ComparisonResult result = Prepared(999);
    const GResult first = CompareAtG(result, 0.8L, 5, jobs, {}, 99);
    const GResult second = CompareAtG(result, 0.8L, 5, jobs, {}, 399);
    const GResult all = CompareAtG(result, 0.8L, 5, jobs, {});
    const auto at = [](int decidingRuns) {
      return Checkpoint{{99, 399}, [decidingRuns](int runs, const analysis::Comparison&) {
                          return runs == decidingRuns;
                        }};
    };
    const Checkpoint atFirst = at(99);
    const Checkpoint atSecond = at(399);
    const Checkpoint never = at(0);
    ExpectSame(CompareAtG(result, 0.8L, 5, jobs, {}, std::nullopt, &atFirst), first,
               "decided at the first checkpoint");
    ExpectSame(CompareAtG(result, 0.8L, 5, jobs, {}, std::nullopt, &atSecond), second,
               "decided at the second checkpoint");
    ExpectSame(CompareAtG(result, 0.8L, 5, jobs, {}, std::nullopt, &never), all,
               "gone on past them");

    const std::optional<ScreeningRule> rule = ScreeningFor(999, 0.95);
    const GResult screened = CompareScreened(result, 0.8L, 5, jobs, {}, FitTest::Erl, rule);
    const GResult& expected =
        ScreenedBy(rule->stages[0], first.tests->erlJoined->p) != Screened::Undecided    ? first
        : ScreenedBy(rule->stages[1], second.tests->erlJoined->p) != Screened::Undecided ? second
                                                                                         : all;
    ExpectSame(screened, expected, "screened");
    // So few places that every run piles nests at the centre: out of the model's reach with the
    // first stage's runs, neither accepted nor rejected.
    const GResult crowded = CompareScreened(result, 0.001L, 5, jobs, {}, FitTest::Erl, rule);
    EXPECT_EQ(crowded.simulations.runs, 0u);
    EXPECT_TRUE(crowded.simulations.Unreached());
    EXPECT_FALSE(crowded.tests);
  }
}

}  // namespace
}  // namespace comparison
