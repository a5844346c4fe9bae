#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "comparison/auto_fit.h"
#include "comparison/colony_reader.h"
#include "comparison/fit.h"
#include "comparison/model_from_colony.h"
#include "comparison/result.h"
#include "comparison/simulation.h"
#include "sampling/refusal_reason.h"

namespace comparison {

// What one comparison of a colony with the model is asked to do.
struct ComparisonRequest {
  Colony colony;           // as ReadColony gave it
  std::string colonyName;  // UTF-8, for the report
  // nullopt: the mean (M) or the unbiased variance (sigma2) of the colony's radii.
  std::optional<long double> M;
  std::optional<long double> sigma2;
  // nullopt: the colony's radii in a random order when it has radii, else drawn by the model.
  std::optional<RadiiSource> radii;
  std::vector<long double> G;  // one comparison per value, in the order given
  // Look for the values of G that fit instead (G is then not read): a coarse pass over the
  // model's whole range and a fine one around what `fit` accepted, the results sorted by G.
  bool autoG = false;
  FitTest fit = kHeadlineTest;  // the test that decides which G fit, in scans and the fit
  int runs = 999;               // simulations per G
  int runsMax = 0;              // ComparisonResult::runsMax; at most runs: none
  std::uint32_t seed = 0;       // the uniform state before the first simulation of each G
  std::optional<double> rmax;   // every function's largest distance; nullopt: each its own default
  // The summary functions compared, each with its tests, envelopes and curves; the joined tests
  // (the headline) take analysis::kHeadlineFunctions together when all of them are here.
  analysis::FunctionSet functions = analysis::kDefaultFunctions;
  // The functions the joined tests take together: the headline's G and L, which every output
  // words as such; the studies of bench/ try others.
  analysis::FunctionSet joined = analysis::kHeadlineFunctions;
  double level = 0.95;  // envelope and quantile level
  int jobs = 1;         // threads; the results do not depend on them
};

// Why a comparison cannot start; each front end says it in its own words.
struct ComparisonError {
  enum class Kind {
    NoModel,          // `model` says why
    RefusedAtEveryG,  // the model refuses the colony at every G asked: `G` is the smallest,
                      // `refusal` why
    NoDefaultRmax,    // the nests lie too close together for a default rmax: see `placement`
    BadRange,         // rmax is not a positive finite distance, or the colony cannot be measured:
                      // `reason`
    NoAutoG,          // the fit of G has no values to compare: `noAutoG` says why
  };
  // Why there is no default rmax.
  enum class Placement {
    OnePlace,        // every nest has the same coordinates
    WithinRounding,  // the nests are `spread` m apart at most, within the rounding of
                     // coordinates as large as `coordinateSize`
    BelowSmallest,   // a quarter of their spread `spread` is below the smallest double
  };
  Kind kind = Kind::NoModel;
  ModelError model;
  long double G = 0;
  std::string reason;  // BadRange: the system's words for it
  sampling::Refusal refusal;
  NoAutoGReason noAutoG;
  // RefusedAtEveryG: the largest G the model accepts for the colony's N and M, if any.
  std::optional<long double> largestG;
  Placement placement = Placement::OnePlace;
  double spread = 0;
  double coordinateSize = 0;
};

// Everything before the simulations: the model, the check that the model accepts the colony at
// some G, the distances of G and L and the colony's measures. The result has no values of G yet
// and no seed. Takes the request's colony.
std::variant<ComparisonResult, ComparisonError> PrepareComparison(ComparisonRequest& request);

// What the simulations of `prepared` take from its colony: its radii when the model says so, and
// its number of nests without a place (0 for a mapped colony), which the runs used must share.
ColonyConditions ConditionsOf(const ComparisonResult& prepared);

// The number of simulations every G needs together, passes included: what progress counts to.
long long SimulationsToMake(const ComparisonResult& prepared, std::size_t gValues);

// Makes and tests the simulations of one value of G from `seed` and appends them to `result`:
// `runs` of them, or result.runs. `sinks.progress` counts this G's runs; the set says whether it
// stopped, and why.
// With a `checkpoint` the comparison may end at its runs (Simulate).
const GResult& CompareAtG(ComparisonResult& result, long double G, std::uint32_t seed, int jobs,
                          const SimulationSinks& sinks, std::optional<int> runs = std::nullopt,
                          const Checkpoint* checkpoint = nullptr);

}  // namespace comparison
