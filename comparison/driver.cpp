#include "comparison/driver.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "comparison/auto_fit.h"
#include "comparison/g_grid.h"
#include "comparison/screening.h"
#include "comparison/simulation_set.h"

namespace comparison {

namespace {

// The fit's test leaves `g`'s verdict unsettled: its p-value's interval reaches across the level.
bool Unsettled(const GResult& g, FitTest test, double level) {
  if (!g.tests || g.simulations.stoppedByRequest) {
    return false;
  }
  const std::optional<PInterval> interval = FitPInterval(*g.tests, test);
  const double alpha = 1 - level;
  return interval && ReachesAcross(*interval, alpha);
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
  // A long scan decides the values far from the level with fewer simulations.
  const std::optional<ScreeningRule> screening =
      ScreensScan(Gs.size(), autoG) ? ScreeningFor(result.runs, result.level) : std::nullopt;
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
    // An unsettled verdict is compared again with more simulations, as many as allowed, until it
    // settles: the runs are the same stream's first ones, so each comparison is that of the G
    // alone with as many (--runs K) and the verdicts do not depend on the steps.
    for (int runs = result.runs; runs < result.runsMax && !stopped() &&
                                 Unsettled(result.results.back(), fit, result.level);) {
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
