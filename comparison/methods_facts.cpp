#include "comparison/methods_facts.h"

#include <algorithm>

#include "comparison/global_test.h"

namespace comparison {
namespace {

void OneG(const ComparisonResult& result, MethodsFacts& facts) {
  const GResult& g = result.results.front();
  facts.G = g.G;
  const std::optional<GlobalTest> global = GlobalTestOf(result, g);
  if (!global) {
    facts.outcome = MethodsFacts::Outcome::NotCompleted;
    return;
  }
  facts.outcome = MethodsFacts::Outcome::Verdict;
  facts.p = global->HeadlineP();
  if (global->deviation) {
    facts.interval = std::pair(global->deviation->pLo, global->deviation->pHi);
  }
  facts.verdict = global->deviation && global->deviation->sequential && global->unsettled
                      ? MethodsFacts::Verdict::Open
                  : global->rejected ? MethodsFacts::Verdict::Rejected
                                     : MethodsFacts::Verdict::NotRejected;
}

void Scan(const ComparisonResult& result, FitTest test, MethodsFacts& facts) {
  facts.values = result.results.size();
  facts.fromG = result.results.front().G;
  facts.toG = result.results.back().G;
  std::size_t fewest = static_cast<std::size_t>(result.runs);
  for (const GResult& g : result.results) {
    if (g.tests) {
      fewest = std::min(fewest, g.simulations.runs);
    }
  }
  if (fewest < static_cast<std::size_t>(result.runs)) {
    facts.fewestRuns = fewest;
  }
  facts.fit = FitG(result, test);
  const Fit& fit = facts.fit;
  facts.outcome = !fit.accepted.intervals.empty() ? MethodsFacts::Outcome::Consistent
                  : fit.undecided > 0             ? MethodsFacts::Outcome::Undecided
                  : fit.largestP                  ? MethodsFacts::Outcome::NoneConsistent
                  : fit.everyPTies                ? MethodsFacts::Outcome::EveryPTies
                                                  : MethodsFacts::Outcome::Undefined;
}

}  // namespace

MethodsFacts MethodsFactsOf(const ComparisonResult& result, FitTest test) {
  MethodsFacts facts;
  facts.commonRmax = result.CommonRmax();
  if (!facts.commonRmax) {
    for (const analysis::SummaryFunction function : result.Functions().List()) {
      facts.rmaxes.emplace_back(function, result.GridOf(function).rmax);
    }
  }
  facts.unplaced = result.colonyUnplaced;
  if (result.results.size() == 1) {
    OneG(result, facts);
  } else if (!result.results.empty()) {
    Scan(result, test, facts);
  }
  return facts;
}

}  // namespace comparison
