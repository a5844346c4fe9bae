#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "comparison/fit.h"
#include "comparison/result.h"

namespace comparison {

// The coarse pass of --G auto for a prepared comparison: kAutoPassValues values under the largest
// G the model accepts for the colony's N and M. nullopt when the model accepts no G a user can
// give (the plot is too large for even the smallest).
std::optional<std::vector<long double>> AutoCoarseGrid(const ComparisonResult& prepared);

// Both passes of --G auto: `compareAt(G)` compares the colony at each value of `coarse` (appending
// the G's result to `report`), then at the new values of the fine pass where the fit for `test`
// of the coarse pass found the colony's values of G; `report.results` ends in order of G. Each
// front end passes its own `compareAt` (progress, samples, a stop), so that every program scans
// the same values of G in the same order. Returns the passes made: the coarse one, and the fine
// one unless the coarse pass had neither an accepted G nor a best one.
std::vector<GPass> ScanAutoG(ComparisonResult& report, FitTest test,
                             const std::vector<long double>& coarse,
                             const std::function<void(long double G)>& compareAt);

}  // namespace comparison
