// What the methods paragraph says is chosen once, as facts with their numbers.
#include "comparison/methods_facts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <variant>
#include <vector>

#include "comparison/engine.h"
#include "comparison/global_test.h"
#include "tests/comparison/field_colony.h"

namespace comparison {
namespace {

using analysis::SummaryFunction;
using Outcome = MethodsFacts::Outcome;

// Without an rmax the request leaves it empty, and each function then gets its own default. The
// values in Gs are compared in the order given, which is also the order of the results.
ComparisonResult Compared(const std::vector<long double>& Gs, std::optional<double> rmax = {}) {
  ComparisonRequest request;
  request.colony = FieldColony();
  request.colonyName = "field";
  request.G = Gs;
  request.runs = 39;
  request.rmax = rmax;
  auto prepared = PrepareComparison(request);
  // An ASSERT cannot be used in a function that returns a value, so a refused request is recorded
  // here and std::get then throws.
  EXPECT_TRUE(std::holds_alternative<ComparisonResult>(prepared));
  ComparisonResult result = std::get<ComparisonResult>(std::move(prepared));
  for (const long double g : Gs) {
    // The returned comparison can be dropped because the call also records it in result.results,
    // where the tests read it.
    CompareAtG(result, g, 11u, 2, {});
  }
  return result;
}

TEST(MethodsFacts, OneGSaysItsHeadlineAndVerdict) {
  const ComparisonResult result = Compared({3.0L});
  const MethodsFacts facts = MethodsFactsOf(result, kHeadlineTest);
  const std::optional<GlobalTest> global = GlobalTestOf(result, result.results.front());
  // Has to stop the test on failure, since the lines below dereference both optionals.
  ASSERT_TRUE(global && global->deviation);
  EXPECT_EQ(facts.outcome, Outcome::Verdict);
  EXPECT_EQ(facts.G, 3.0L);
  EXPECT_EQ(facts.p, global->deviation->p);
  EXPECT_EQ(facts.interval, std::pair(global->deviation->pLo, global->deviation->pHi));
  EXPECT_EQ(facts.verdict, global->rejected ? MethodsFacts::Verdict::Rejected
                                            : MethodsFacts::Verdict::NotRejected);
  // Each function's own default rmax, G's and L's apart; one given for all is one.
  ASSERT_FALSE(facts.commonRmax);
  EXPECT_EQ(facts.rmaxes, (std::vector<std::pair<SummaryFunction, double>>{
                              {SummaryFunction::G, result.GridOf(SummaryFunction::G).rmax},
                              {SummaryFunction::L, result.GridOf(SummaryFunction::L).rmax}}));
  const MethodsFacts given = MethodsFactsOf(Compared({3.0L}, 2.5), kHeadlineTest);
  EXPECT_EQ(given.commonRmax, 2.5);
  EXPECT_TRUE(given.rmaxes.empty());
  EXPECT_EQ(facts.unplaced, 0);
}

// A sequential test left open is neither verdict; a comparison that did not end has none.
TEST(MethodsFacts, AnOpenOrUnfinishedComparison) {
  ComparisonResult result = Compared({3.0L});
  // A reference into result, so the edits below reach the next MethodsFactsOf call. It dangles
  // once tests is reset further down and must not be used after that.
  analysis::DeviationTest& deviation = *result.results.front().tests->deviationJoined;
  deviation.sequential = analysis::DeviationTest::Sequential{};
  deviation.pLo = 0;
  // An interval from 0 to 1 holds every possible level, so the verdict stays open whatever p the
  // simulations gave.
  deviation.pHi = 1;  // reaching across the level
  EXPECT_EQ(MethodsFactsOf(result, kHeadlineTest).verdict, MethodsFacts::Verdict::Open);
  result.results.front().tests.reset();
  const MethodsFacts unfinished = MethodsFactsOf(result, kHeadlineTest);
  EXPECT_EQ(unfinished.outcome, Outcome::NotCompleted);
  // G comes through even with the tests gone, so the paragraph can still name the value that was
  // not completed.
  EXPECT_EQ(unfinished.G, 3.0L);
}

TEST(MethodsFacts, AScanSaysItsValuesAndTheFit) {
  const ComparisonResult result = Compared({1.0L, 3.0L, 9.0L});
  const MethodsFacts facts = MethodsFactsOf(result, kHeadlineTest);
  EXPECT_EQ(facts.values, 3u);
  EXPECT_EQ(facts.fromG, 1.0L);
  EXPECT_EQ(facts.toG, 9.0L);
  EXPECT_FALSE(facts.fewestRuns);  // every value with all its simulations
  const Fit fit = FitG(result, kHeadlineTest);
  EXPECT_EQ(facts.fit.accepted.intervals.size(), fit.accepted.intervals.size());
  // Which outcome applies depends on the simulated p-values, so it is derived from the fit instead
  // of being fixed. The order matters: an accepted interval wins even when other values are
  // undecided, and undecided values count only when nothing was accepted.
  EXPECT_EQ(facts.outcome, !fit.accepted.intervals.empty() ? Outcome::Consistent
                           : fit.undecided > 0             ? Outcome::Undecided
                                                           : Outcome::NoneConsistent);
  // A value decided with fewer simulations is said with their number.
  ComparisonResult early = result;
  // Only the first value of the copy is lowered; the other two keep their 39 simulations, so the
  // fewest is 19.
  early.results[0].simulations.runs = 19;
  EXPECT_EQ(MethodsFactsOf(early, kHeadlineTest).fewestRuns, 19u);
}

}  // namespace
}  // namespace comparison
