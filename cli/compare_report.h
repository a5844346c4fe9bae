#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/comparison.h"
#include "analysis/distance_grid.h"
#include "analysis/measures.h"
#include "analysis/pattern.h"
#include "cli/colony_model.h"
#include "cli/compare_simulation.h"
#include "comparison/colony_reader.h"

namespace cli {

// The comparison for one value of G.
struct GComparison {
  long double G = 0;
  SimulationSet simulations;
  std::optional<analysis::Comparison> tests;  // when every simulation was made
};

// Everything the report, the curves and the plot show.
struct ComparisonReport {
  std::string colonyName;
  comparison::Colony colony;
  analysis::BoundingBox box{};
  analysis::Measures colonyMeasures;
  ColonyModel model;
  int runs = 0;
  std::uint32_t seed = 0;
  analysis::DistanceGrid gridG;  // G's distances
  analysis::DistanceGrid gridL;  // L's distances
  // The rules of the default rmax of G and of L; nullopt when --rmax set both.
  std::optional<analysis::DefaultRanges> rmaxRules;
  double level = 0.95;
  std::vector<GComparison> results;
};

// The readable report: the colony, the model, a table of every test for each G with a reading of
// each p-value at the level, and a summary across the values of G.
void WriteTextReport(const ComparisonReport& report, std::ostream& out);

// G,statistic,test,observed,sim_mean,sim_lo,sim_hi,p_value; numbers in shortest round-trip text,
// NA where a value is undefined.
void WriteCsvReport(const ComparisonReport& report, std::ostream& out);

// G,function,r,observed,mean,lo,hi,global_lo,global_hi: one row per grid distance.
void WriteCurves(const ComparisonReport& report, std::ostream& out);

// One sentence on the nests that the simulations of `result` put at the centre for want of a free
// place, naming a scanned G at which none was, if any; empty when there were none.
std::string UnplacedSentence(const ComparisonReport& report, const GComparison& result);

// The shortest round-trip text of a double, or NA when it is not finite.
std::string CsvNumber(double value);

}  // namespace cli
