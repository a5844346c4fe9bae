#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "comparison/fit.h"
#include "comparison/result.h"

namespace comparison {

// The coarse pass of the automatic fit for a prepared comparison: kAutoPassValues values over
// [Gmax / kAutoRange, Gmax], Gmax the largest G the model accepts for the colony's N and M.
// nullopt when there is no such pass (WhyNoAutoG says why).
std::optional<std::vector<long double>> AutoCoarseG(const ComparisonResult& prepared);

// Why a prepared comparison has no coarse pass.
enum class NoAutoG {
  PlotTooLarge,  // the model accepts no G: its plot is too large for even the smallest G
  PlotTooSmall,  // its plot is so small that the pass's values of G would be beyond a double
};
struct NoAutoGReason {
  NoAutoG kind = NoAutoG::PlotTooLarge;
  double side = 0;  // the model's plot side for the colony, metres
};
// nullopt when AutoCoarseG has a pass.
std::optional<NoAutoGReason> WhyNoAutoG(const ComparisonResult& prepared);

// Compares `coarse` with `compareAt` (which appends one G's comparison to `result`), then a fine
// pass between the coarse values around what `test` accepted (or around its best G), leaving out
// values already compared, and sorts the results by G. Returns the passes that ran; stops early,
// with the passes so far, when `stopped` says so after a value.
std::vector<GPass> CompareAutoG(ComparisonResult& result, const std::vector<long double>& coarse,
                                FitTest test, const std::function<void(long double G)>& compareAt,
                                const std::function<bool()>& stopped = {});

}  // namespace comparison
