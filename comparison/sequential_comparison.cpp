#include "comparison/sequential_comparison.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "analysis/deviation_test.h"
#include "comparison/engine.h"

namespace comparison {

namespace {

// Decides the deviation test of `g` by `rule`, unless its stream has yet to cross a boundary and
// more simulations may come (`final` false): whether more are wanted.
bool DecideOrAskMore(GResult& g, const analysis::SequentialRule& rule, bool final) {
  if (!g.tests || !g.tests->deviationJoined || g.simulations.stoppedByRequest) {
    return false;  // no deviation test (a colony without L): its fixed test stands
  }
  analysis::DeviationTest decided = *g.tests->deviationJoined;
  analysis::DecideSequentially(decided, rule);
  // A set that came short of the runs asked (the draw cap) has more with more asked, as the cap
  // grows with them.
  const bool open = decided.sequential->decision == analysis::SequentialRule::Decision::Open;
  if (open && !final) {
    return true;
  }
  *g.tests->deviationJoined = std::move(decided);
  return false;
}

}  // namespace

std::optional<analysis::SequentialRule> SequentialRuleFor(const ComparisonResult& result,
                                                          FitTest test) {
  if (result.runsMax <= static_cast<int>(analysis::kDeviationPilot) || test != FitTest::Deviation) {
    return std::nullopt;
  }
  return analysis::SequentialRule(
      1 - result.level, analysis::kSequentialRisk,
      static_cast<std::size_t>(result.runsMax) - analysis::kDeviationPilot);
}

std::vector<int> SequentialLooks(const ComparisonResult& result) {
  std::vector<int> looks;
  // A comparison within the pilot has no stream to decide on: the first is the first beyond it.
  for (long long runs = result.runs; runs < result.runsMax; runs = 2 * runs + 1) {
    if (runs > static_cast<long long>(analysis::kDeviationPilot)) {
      looks.push_back(static_cast<int>(runs));
    }
  }
  looks.push_back(result.runsMax);
  return looks;
}

void CompareSequentially(ComparisonResult& result, long double G, std::uint32_t seed, int jobs,
                         const SimulationSinks& sinks, const analysis::SequentialRule& rule,
                         const std::function<bool()>& stopped,
                         const std::function<void(int runs)>& more) {
  const std::vector<int> looks = SequentialLooks(result);
  // Each comparison is made afresh, from the same stream's first runs: looking at the first runs
  // of a set kept whole would save their simulation, but not their tests, which cost more here,
  // and would hold the curves of runsMax from the start.
  CompareAtG(result, G, seed, jobs, sinks, looks.front());
  for (std::size_t look = 1;
       !stopped() && DecideOrAskMore(result.results.back(), rule, look == looks.size()); ++look) {
    if (more) {
      more(looks[look]);
    }
    // The runs' rows already written are those of the last comparison's runs, the first of this
    // one's: each is written once.
    SimulationSinks again = sinks;
    if (sinks.rows) {
      again.rows = [&sinks, skip = result.results.back().simulations.runs,
                    seen = std::size_t{0}](const std::string& text) mutable {
        if (seen++ >= skip) {
          sinks.rows(text);
        }
      };
    }
    result.results.pop_back();
    CompareAtG(result, G, seed, jobs, again, looks[look]);
  }
}

}  // namespace comparison
