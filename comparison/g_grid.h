#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "sampling/model_parameters.h"

namespace comparison {

// The most values of G one scan may have.
inline constexpr std::size_t kMaxGValues = 1000;

// `count` values (2 or more) spaced evenly on a log scale from `from` to `to` (0 < from <= to),
// both ends exactly as given. Each value between is the fewest significant digits (3 or more)
// within 1% of a step of its exact place, read back as --G reads that text: a row of a scan can
// then be checked with `compare --G` and the G the report prints.
std::vector<long double> LogSpacedG(long double from, long double to, std::size_t count);

// The largest G at which the model accepts runs with these M and N (G ignored): the last extended
// number whose mean number of places G x side^2 is within the model's limit. nullopt when there is
// none a user can give (below the smallest normal double), or when the set-up itself fails.
std::optional<long double> LargestAcceptedG(const sampling::ModelParameters& parameters);

// At most `bound`, with 6 significant digits, read back as --G reads its text: the top of a scan
// that must stay within the model's limit.
long double GAtMost(long double bound);

// How --G auto looks for the values of G a colony is consistent with: the coarse pass's values
// and the fine pass's. Each fine value near an end of the accepted set costs every simulation;
// with fewer than these the set held the true G of the model's own colonies less often
// (bench/fit_coverage).
inline constexpr std::size_t kAutoPassValues = 25;
inline constexpr std::size_t kAutoFineValues = 19;
inline constexpr long double kAutoRange = 1000;  // the coarse pass spans [Gmax / 1000, Gmax]

// The coarse pass of --G auto under the largest accepted G.
std::vector<long double> CoarseGrid(long double largestG);

// The fine pass: kAutoFineValues values from `below` to `above`, the coarse values around what the
// coarse pass found, leaving out the values in `done` (already compared: the same seed gives the
// same result).
std::vector<long double> FineGrid(long double below, long double above,
                                  const std::vector<long double>& done);

}  // namespace comparison
