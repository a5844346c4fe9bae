#pragma once

#include <string>
#include <vector>

#include "comparison/result.h"
#include "comparison/simulation_set.h"

namespace cli {

// Why a value of G's simulations stopped before its tests, as the report and the diagnostics say
// it: "run 4 refused: ...", "stopped on request".
std::string StopSentence(const comparison::SimulationSet& simulations);

// One sentence on the nests that the simulations of `result` put at the centre for want of a free
// place, naming a scanned G at which none was, if any; empty when there were none.
std::string UnplacedSentence(const comparison::ComparisonResult& report,
                             const comparison::GResult& result);
// Fewer simulations than asked for at this G, or fewer than a test needs; empty otherwise.
std::string UnreachedSentence(const comparison::ComparisonResult& report,
                              const comparison::GResult& result);

// One paragraph when the colony's hull area or mean NN distance lies outside what the model
// makes at every G: both figures, the likely cause and the M (with sigma2 and G) at which the
// model's size would match. Empty otherwise.
std::string ScaleSentence(const comparison::ComparisonResult& report);

// One paragraph when the colony looks cut by a plot's straight edges: its hull's share of the
// bounding box, the nests along each side, and why that alone may reject the model. Empty
// otherwise.
std::string CutPlotSentence(const comparison::ComparisonResult& report);
// With M from the colony's radii, the values of G where many of the model's runs were set aside,
// at which the plot's estimated side makes the tests reject too often; empty otherwise.
std::string EstimatedSideSentence(const comparison::ComparisonResult& report);
// When the colony's radii exceed its nearest-neighbour distances: a slip of units; empty otherwise.
std::string OverlappingRadiiSentence(const comparison::ComparisonResult& report);
// The warnings about the colony as a whole, each a sentence: scale, outline, estimated plot.
std::vector<std::string> ColonyWarningSentences(const comparison::ComparisonResult& report);

// What the colony's simulations share with it: "placed every nest", or as many nests without a
// place as it has.
std::string LikeTheColony(const comparison::ComparisonResult& report);

}  // namespace cli
