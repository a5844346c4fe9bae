#pragma once

#include <optional>
#include <string>

#include "sampling/model_parameters.h"

namespace sampling {

// Why the model refuses every run with these parameters, in words that say what would bring a run
// within reach (to follow "run K refused: "): N is 0, the plot has side 0, or the mean number of
// places is beyond MaxMeanPlaceCount. nullopt when runs are not refused, or when the set-up itself
// fails (the run then reports the failure).
std::optional<std::string> RefusalReason(const ModelParameters& parameters);

}  // namespace sampling
