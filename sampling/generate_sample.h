#pragma once

#include <functional>

#include "sampling/generation_run.h"
#include "sampling/model_parameters.h"
#include "sampling/nest_lists.h"
#include "sampling/uniform.h"

namespace sampling {

// Receives the nests of a complete run; they are released when it returns.
using SampleObserver = std::function<void(const NestList& nests)>;

// One run of the model with fixed parameters, as the window's Generate button makes it, from where
// `stream` stands: a complete run's nests go to `observer` (a refused run has none), and `stream`
// is left where the run left it, also when the run fails. Errors, the observer's included, pass to
// the caller. Safe to call from several threads at once, each with its own stream.
RunSummary GenerateSample(const ModelParameters& parameters, UniformStream& stream,
                          const SampleObserver& observer,
                          PlacementRule rule = PlacementRule::Automatic);
// The same run in `scratch`'s lists, which keep their storage for the next run: a caller making
// many runs on one thread then allocates nothing for them once the lists have grown. Their
// records are the run's until the next run; the stream is `stream`, not scratch's.
RunSummary GenerateSample(const ModelParameters& parameters, UniformStream& stream,
                          const SampleObserver& observer, SampleState& scratch,
                          PlacementRule rule = PlacementRule::Automatic);

}  // namespace sampling
