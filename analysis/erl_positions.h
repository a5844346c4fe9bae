#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace analysis {

// What the extreme rank length test makes of the curves' positions in its order (erl_test.h),
// whichever way the order was found.
struct ErlVerdict {
  double p = 0;
  double measure = 0;  // the colony's
  double criticalMeasure = 0;
  // Twice the position of the critical measure: the envelope is the range of the curves at or
  // after it.
  std::uint64_t criticalTwice = 0;
};

// `twicePosition[i]`: twice curve i's 1-based position among the curves, curves that tie sharing
// their average; curve 0 is the colony's. `level` lies strictly between 0 and 1 and there are at
// least two curves (the caller checks).
ErlVerdict VerdictFromPositions(std::span<const std::uint64_t> twicePosition,
                                std::size_t rankedBelow, double level);

}  // namespace analysis
