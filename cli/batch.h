#pragma once

#include <ostream>

#include "cli/batch_options.h"
#include "cli/picture_output.h"
#include "sampling/sample_state.h"

namespace cli {

// Runs the batch on `state`'s uniform stream (already seeded) and streams each complete run to
// `out` as it ends; refused and failed runs are reported on `err`. With a picture file, the picture
// after the last run, as the window would show it, is drawn on a picture from `makePicture` and
// written, complete or not at all. Returns the exit status: 0 when every run was complete and
// written, 1 otherwise; a failure on `out` stops the batch (the caller says why).
int RunBatch(const BatchOptions& options, sampling::SampleState& state, std::ostream& out,
             std::ostream& err, const PictureOutputFactory& makePicture = {});

}  // namespace cli
