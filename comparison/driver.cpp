#include "comparison/driver.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "analysis/deviation_test.h"
#include "analysis/sequential_test.h"
#include "comparison/auto_fit.h"
#include "comparison/g_grid.h"
#include "comparison/screening.h"
#include "comparison/simulation_set.h"

namespace comparison {

namespace {

// Decides the deviation test of `g` sequentially by `rule`, unless its stream has yet to cross a
// boundary and more simulations may come (`final` false): whether more are wanted.
bool DecideOrAskMore(GResult& g, const analysis::SequentialRule& rule, bool final) {
  if (!g.tests || !g.tests->deviationGL || g.simulations.stoppedByRequest) {
    return false;  // no deviation test (a colony without L): its fixed test stands
  }
  analysis::DeviationTest decided = *g.tests->deviationGL;
  analysis::DecideSequentially(decided, rule);
  const bool open = decided.sequential->decision == analysis::SequentialRule::Decision::Open;
  // Runs that came short of those asked (the draw cap) will not come with more asked either.
  if (open && !final && !g.simulations.Short()) {
    return true;
  }
  *g.tests->deviationGL = std::move(decided);
  return false;
}

}  // namespace

// Complexity: the steps in their order, each ending early on its own fault, read at once.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
std::variant<MadeComparison, ComparisonError> RunRequest(ComparisonRequest request,
                                                         const ComparisonSinks& sinks) {
  const bool autoG = request.autoG;
  const FitTest fit = request.fit;
  const int jobs = request.jobs;
  std::vector<long double> Gs = request.G;
  auto prepared = PrepareComparison(request);
  if (auto* error = std::get_if<ComparisonError>(&prepared)) {
    return std::move(*error);
  }
  MadeComparison made{std::move(std::get<ComparisonResult>(prepared)), {}, false};
  ComparisonResult& result = made.result;
  if (autoG) {
    const auto coarse = AutoCoarseG(result);
    if (!coarse) {
      ComparisonError error;
      error.kind = ComparisonError::Kind::NoAutoG;
      error.noAutoG = WhyNoAutoG(result).value_or(NoAutoGReason{});
      return error;
    }
    Gs = *coarse;
  }
  result.seed = request.seed;
  if (sinks.beforeRuns && !sinks.beforeRuns(result)) {
    made.gaveUp = true;
    return made;
  }
  const std::uint32_t seed = result.seed;
  // Up to runsMax simulations, the deviation test is decided sequentially, on the stream of the
  // simulations after its pilot (analysis::kDeviationPilot), with bounded resampling risk.
  std::optional<analysis::SequentialRule> sequential;
  if (result.runsMax > 0 && fit == FitTest::Deviation &&
      result.runsMax > static_cast<int>(analysis::kDeviationPilot)) {
    sequential.emplace(1 - result.level, analysis::kSequentialRisk,
                       static_cast<std::size_t>(result.runsMax) - analysis::kDeviationPilot);
  }
  // A long scan decides the values far from the level with fewer simulations; the sequential
  // test decides them itself.
  const std::optional<ScreeningRule> screening = ScreensScan(Gs.size(), autoG) && !sequential
                                                     ? ScreeningFor(result.runs, result.level)
                                                     : std::nullopt;
  // Runs too many to keep their curves are made twice, and then a screened value's stages are
  // comparisons of their own before them.
  const int passes = SimulationPasses(result.runs, result.gridG, result.gridL);
  const long long perG = static_cast<long long>(result.runs) * passes +
                         (screening && passes > 1 ? RunsMadeApart(*screening) : 0);
  long long total =
      perG * static_cast<long long>(autoG ? kAutoPassValues + kAutoFineValues : Gs.size());
  long long before = 0;
  const auto stopped = [&sinks] {
    return sinks.stop != nullptr && sinks.stop->load(std::memory_order_relaxed);
  };
  const auto compareAt = [&](long double g) {
    if (sinks.startG) {
      sinks.startG(g, passes, perG);
    }
    SimulationSinks simulation;
    simulation.stop = sinks.stop;
    simulation.format = sinks.format;
    simulation.rows = sinks.rows;
    int doneOfG = 0;
    simulation.progress = [&](int done) {
      doneOfG = done;
      if (sinks.progressOfG) {
        sinks.progressOfG(done);
      }
      if (sinks.progress) {
        sinks.progress(before + done, total);
      }
    };
    CompareScreened(result, g, seed, jobs, simulation, fit, screening);
    before += doneOfG;
    // A stream that has yet to cross a boundary is compared again with more simulations, as many
    // as allowed: the runs are the same stream's first ones, and the decision is the stream's
    // first crossing, so it does not depend on the steps.
    for (int runs = result.runs;
         sequential && !stopped() &&
         DecideOrAskMore(result.results.back(), *sequential, runs >= result.runsMax);) {
      runs = static_cast<int>(std::min<long long>(2LL * runs + 1, result.runsMax));
      const long long more =
          static_cast<long long>(runs) * SimulationPasses(runs, result.gridG, result.gridL);
      total += more;
      if (sinks.startG) {
        sinks.startG(g, SimulationPasses(runs, result.gridG, result.gridL), more);
      }
      result.results.pop_back();
      CompareAtG(result, g, seed, jobs, simulation, runs);
      before += doneOfG;
    }
    const GResult& compared = result.results.back();
    if (sinks.endG) {
      sinks.endG(compared);
    }
  };
  if (autoG) {
    made.passes = CompareAutoG(result, Gs, fit, compareAt, stopped);
  } else {
    for (const long double g : Gs) {
      compareAt(g);
      if (stopped()) {
        break;
      }
    }
  }
  return made;
}

}  // namespace comparison
