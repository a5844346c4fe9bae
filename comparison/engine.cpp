#include "comparison/engine.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "analysis/distance_grid.h"
#include "analysis/pattern.h"
#include "comparison/g_grid.h"
#include "comparison/pattern_of.h"
#include "sampling/refusal_reason.h"

namespace comparison {
namespace {

sampling::ModelParameters ParametersAt(const ComparisonResult& result, long double G) {
  return {result.model.M.value, result.model.sigma2.value,
          static_cast<long double>(result.colony.nests.size()), G};
}

// The reason at the smallest G, which comes nearest, when the model refuses the colony at every G
// asked (checked before the colony is measured, which takes a while for a large one). nullopt
// when some G is accepted; its runs then go ahead, and each refused G stops at its first run.
std::optional<ComparisonError> RefusedAtEveryG(const ComparisonResult& result,
                                               const std::vector<long double>& Gs) {
  std::optional<ComparisonError> nearest;
  for (const long double g : Gs) {
    std::optional<sampling::Refusal> refusal = sampling::RefusalOf(ParametersAt(result, g));
    if (!refusal) {
      return std::nullopt;
    }
    if (!nearest || g < nearest->G) {
      nearest = ComparisonError{};
      nearest->kind = ComparisonError::Kind::RefusedAtEveryG;
      nearest->G = g;
      nearest->refusal = *refusal;
    }
  }
  if (nearest) {
    nearest->largestG = LargestAcceptedG(ParametersAt(result, 0));
  }
  return nearest;
}

ComparisonError NoDefaultRmax(const std::vector<analysis::Point>& centres) {
  ComparisonError error;
  error.kind = ComparisonError::Kind::NoDefaultRmax;
  const analysis::BoundingBox box = analysis::BoundsOf(centres);
  error.spread = std::max(box.xmax - box.xmin, box.ymax - box.ymin);
  error.coordinateSize = static_cast<double>(analysis::CoordinateSize(centres));
  error.placement = error.spread == 0               ? ComparisonError::Placement::OnePlace
                    : analysis::AtOnePlace(centres) ? ComparisonError::Placement::WithinRounding
                                                    : ComparisonError::Placement::BelowSmallest;
  return error;
}

}  // namespace

ColonyConditions ConditionsOf(const ComparisonResult& result) {
  ColonyConditions conditions;
  if (result.model.radii == RadiiSource::Colony) {
    conditions.radii.reserve(result.colony.nests.size());
    for (const ColonyNest& nest : result.colony.nests) {
      conditions.radii.push_back(nest.r);
    }
  }
  conditions.unplacedNests = result.colonyUnplaced;
  return conditions;
}

std::variant<ComparisonResult, ComparisonError> PrepareComparison(ComparisonRequest& request) {
  ComparisonResult result;
  result.colonyName = request.colonyName;
  result.colony = std::move(request.colony);
  result.runs = request.runs;
  result.runsMax = request.runsMax > request.runs ? request.runsMax : 0;
  result.level = request.level;
  auto model = ModelFromColony(request.M, request.sigma2, result.colony, request.radii);
  if (auto* problem = std::get_if<ModelError>(&model)) {
    ComparisonError error;
    error.kind = ComparisonError::Kind::NoModel;
    error.model = *problem;
    return error;
  }
  result.model = std::get<ColonyModel>(model);
  if (auto refused = RefusedAtEveryG(result, request.G)) {
    return *refused;
  }
  const analysis::Pattern colony = PatternOf(result.colony.nests, result.colony.hasRadii);
  result.box = analysis::BoundsOf(colony.centres);
  result.colonyUnplaced = ColonyUnplacedNests(result.colony);
  result.joined = request.joined;
  if (!request.rmax) {
    result.rmaxRules = analysis::DefaultRmaxes(colony);
    if (!result.rmaxRules) {
      return NoDefaultRmax(colony.centres);
    }
  }
  try {
    for (const analysis::SummaryFunction function : request.functions.List()) {
      result.grids[function] =
          analysis::MakeGrid(request.rmax ? *request.rmax : (*result.rmaxRules)[function].rmax);
    }
    result.colonyMeasures = analysis::Measure(colony, result.grids);
  } catch (const std::invalid_argument& problem) {
    ComparisonError error;
    error.kind = ComparisonError::Kind::BadRange;
    error.reason = problem.what();
    return error;
  }
  return result;
}

long long SimulationsToMake(const ComparisonResult& prepared, std::size_t gValues) {
  return static_cast<long long>(gValues) * prepared.runs *
         SimulationPasses(prepared.runs, prepared.grids);
}

const GResult& CompareAtG(ComparisonResult& result, long double G, std::uint32_t seed, int jobs,
                          const SimulationSinks& sinks, std::optional<int> runs,
                          const Checkpoint* checkpoint) {
  GResult g;
  g.G = G;
  g.simulations = Simulate(ParametersAt(result, G), {runs.value_or(result.runs), jobs}, seed,
                           result.colonyMeasures, result.grids, result.colony.hasRadii,
                           result.level, ConditionsOf(result), sinks, kCurveBudget, checkpoint,
                           result.runsMax > 0, result.joined);
  if (g.simulations.complete) {
    g.tests = std::exchange(g.simulations.tests, std::nullopt);
  }
  result.results.push_back(std::move(g));
  return result.results.back();
}

}  // namespace comparison
