#pragma once

// What the studies of the tests and of the fit share: the colonies the model makes for them, and
// the shares they count with their intervals.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "sampling/model_parameters.h"

namespace study {

// `value` with `decimals` decimals, whatever the C library's locale.
std::string Fixed(double value, int decimals);

// The Clopper-Pearson 95 % interval of a share `x` of `n`: exact, so never narrower than the
// coverage it claims.
std::pair<long double, long double> ClopperPearson(int x, int n);

// "x/n (lower–upper)", each with `decimals` decimals; "n/a" when n is 0.
std::string Share(int x, int n, int decimals);

// Run 1 of the batch tool from `seed` as its CSV with the header, read back as `compare` reads
// it; x,y only (the batch tool's columns without r) when `xyOnly`. Empty, with `why`, when the
// run does not complete; `unplaced` is its nests put at the centre.
std::string ModelColony(const sampling::ModelParameters& model, std::uint32_t seed, bool xyOnly,
                        int& unplaced, std::string& why);

// Run `run` (1, 2, ...) of the batch tool from `seed`, as ModelColony reads it back with the radii;
// nullopt when a run does not complete or leaves a nest without a place (no mapped colony).
std::optional<std::string> PlacedModelColony(const sampling::ModelParameters& model,
                                             std::uint32_t seed, int run);

// The text of a file of the source tree (`path` from its top); nullopt when it cannot be read.
std::optional<std::string> SourceText(const std::string& root, const std::string& path);

// Reads a whole number of `least` or more, the whole of `text`, into `value`.
bool ReadInt(std::string_view text, int least, int& value);

// Runs a study's `run(argc, argv)` and gives its status; an error it raises is said on stderr
// after the study's `name`, and gives status 1.
int GuardedMain(const char* name, int (*run)(int, char**), int argc, char** argv);

}  // namespace study
