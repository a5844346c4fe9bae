#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/comparison.h"
#include "analysis/distance_grid.h"
#include "analysis/measures.h"
#include "analysis/pattern.h"
#include "comparison/colony_reader.h"
#include "comparison/model_from_colony.h"
#include "comparison/simulation_set.h"

namespace comparison {

// The comparison for one value of G.
struct GResult {
  long double G = 0;
  SimulationSet simulations;
  std::optional<analysis::Comparison> tests;  // when every simulation was made
};

// Everything a comparison's report, table, curves and plot show.
struct ComparisonResult {
  std::string colonyName;  // UTF-8: a file's name, or where the text came from
  Colony colony;
  analysis::BoundingBox box{};
  // The colony's nests without a place of their own (ColonyUnplacedNests): its simulations are
  // the model's runs that left as many, 0 for a mapped colony.
  int colonyUnplaced = 0;
  analysis::Measures colonyMeasures;
  ColonyModel model;
  int runs = 0;  // simulations per G
  // Above `runs`: a G whose headline verdict those leave unsettled (its p-value's Monte Carlo
  // interval reaching across 1 - level) is compared again with 2 K + 1 simulations, and so on up
  // to this many, until it is settled. 0: `runs` for every G.
  int runsMax = 0;
  std::uint32_t seed = 0;
  analysis::FunctionSet joined = analysis::kHeadlineFunctions;  // ComparisonRequest::joined
  // Each compared function's distances; a function not compared has none.
  analysis::Grids grids;
  // The rules of each function's default rmax; nullopt when one rmax was given for all.
  std::optional<analysis::DefaultRanges> rmaxRules;
  double level = 0.95;
  std::vector<GResult> results;

  // The functions compared (those with a grid) and one's grid.
  analysis::FunctionSet Functions() const { return analysis::FunctionsOf(grids); }
  const analysis::DistanceGrid& GridOf(analysis::SummaryFunction function) const {
    return *grids[function];
  }
  // The rmax of every function compared, when it is one for all.
  std::optional<double> CommonRmax() const;
};

// The nearest G above `g` among those of `result` compared with tests whose runs all placed every
// nest, if any: where a G whose runs leave nests without a place would give them room.
std::optional<long double> NearestGWithRoom(const ComparisonResult& result, const GResult& g);

}  // namespace comparison
