#include "sampling/generate_sample.h"

#include "sampling/fixed_parameter_window.h"
#include "sampling/sample_state.h"

namespace sampling {

RunSummary GenerateSample(const ModelParameters& parameters, UniformStream& stream,
                          const SampleObserver& observer, PlacementRule rule) {
  SampleState state;
  return GenerateSample(parameters, stream, observer, state, rule);
}

RunSummary GenerateSample(const ModelParameters& parameters, UniformStream& stream,
                          const SampleObserver& observer, SampleState& state, PlacementRule rule) {
  state.uniform = stream;
  state.StopFlag = false;
  FixedParameterWindow window(parameters);
  RunSummary summary;
  try {
    summary = BgenerateClick(state, window, rule);
  } catch (...) {
    // The draws of a failed run are spent: the next run starts after them, as in the window.
    stream = state.uniform;
    throw;
  }
  stream = state.uniform;
  if (!summary.refused && observer) {
    observer(state.Nests);
  }
  return summary;
}

}  // namespace sampling
