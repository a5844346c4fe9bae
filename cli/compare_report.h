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
#include "comparison/result.h"

namespace cli {

// The comparison's result, as the batch tool's report calls it.
using ComparisonReport = comparison::ComparisonResult;
using GComparison = comparison::GResult;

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
