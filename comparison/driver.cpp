#include "comparison/driver.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "comparison/auto_fit.h"
#include "comparison/g_grid.h"
#include "comparison/screening.h"
#include "comparison/sequential_comparison.h"
#include "comparison/simulation_set.h"

namespace comparison {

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
  const std::optional<analysis::SequentialRule> sequential = SequentialRuleFor(result, fit);
  // A long scan decides the values far from the level with fewer simulations; the sequential
  // test decides them itself.
  const std::optional<ScreeningRule> screening = ScreensScan(Gs.size(), autoG) && !sequential
                                                     ? ScreeningFor(result.runs, result.level)
                                                     : std::nullopt;
  // Runs too many to keep their curves are made twice, and then a screened value's stages are
  // comparisons of their own before them.
  const int firstRuns = sequential ? SequentialLooks(result).front() : result.runs;
  const int passes = SimulationPasses(firstRuns, result.grids);
  const long long perG = static_cast<long long>(firstRuns) * passes +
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
    if (sequential) {
      CompareSequentially(result, g, seed, jobs, simulation, *sequential, stopped, [&](int runs) {
        before += doneOfG;  // the comparison before, if any
        doneOfG = 0;
        const int passesNow = SimulationPasses(runs, result.grids);
        const long long more = static_cast<long long>(runs) * passesNow;
        total += more;
        if (sinks.startG) {
          sinks.startG(g, passesNow, more);
        }
      });
    } else {
      CompareScreened(result, g, seed, jobs, simulation, fit, screening);
    }
    before += doneOfG;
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
