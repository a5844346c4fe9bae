#pragma once

#include <cstdint>
#include <utility>

#include "cli/batch_options.h"
#include "sampling/run_stream.h"

namespace cli {

using sampling::RunOnStream;

// Serves the tool's commands: runs 1 to options.runs with the options' parameters on
// options.jobs threads (sampling::RunOnStream).
template <class Execute, class Emit, class RoundDone>
bool RunOnStream(const BatchOptions& options, std::uint32_t& state, Execute execute, Emit emit,
                 RoundDone roundDone) {
  return sampling::RunOnStream(options.Parameters(), {options.runs, options.jobs}, state,
                               std::move(execute), std::move(emit), std::move(roundDone));
}

}  // namespace cli
