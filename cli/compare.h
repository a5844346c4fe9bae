#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/compare_options.h"

namespace cli {

// `nestsampler-cli compare ARGS...`: reads the arguments, seeds the stream (from the clock when
// no seed is given, writing it to stderr) and runs the comparison. Returns the exit status.
int CompareMain(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                std::ostream& err);

// The comparison itself, from a given seed. The colony comes from `in` when its name is "-".
// Nothing reaches `out` unless the colony and the model are sound. Returns 0 when done, 1 when a
// model run was refused or failed (or an output could not be written), 2 for bad input.
int RunCompare(const CompareOptions& options, std::uint32_t seed, std::istream& in,
               std::ostream& out, std::ostream& err, bool progressBar);

}  // namespace cli
