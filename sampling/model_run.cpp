#include "sampling/model_run.h"

#include <exception>
#include <optional>

#include "sampling/floating_point.h"
#include "sampling/generation_run.h"
#include "sampling/number_text.h"
#include "sampling/refusal_reason.h"
#include "sampling/variates.h"

namespace sampling {

RunOutcome ExecuteModelRun(const ModelParameters& parameters, int run, std::uint32_t startState,
                           const SampleObserver& complete) {
  SampleState scratch;
  return ExecuteModelRun(parameters, run, startState, complete, scratch);
}

RunOutcome ExecuteModelRun(const ModelParameters& parameters, int run, std::uint32_t startState,
                           const SampleObserver& complete, SampleState& scratch) {
  RunOutcome outcome;
  UniformStream stream{startState};
  try {
    const RunSummary summary = GenerateSample(parameters, stream, complete, scratch);
    if (summary.refused) {
      outcome.kind = RunKind::Refused;
      outcome.refusal = RefusalOf(parameters);
      outcome.lambda = summary.lambda;
      outcome.why = "run " + std::to_string(run) + " refused: " +
                    (outcome.refusal ? RefusalText(*outcome.refusal)
                                     : "lambda = " + ExtendedText(summary.lambda));
    } else {
      outcome.kind = RunKind::Complete;
      outcome.unplacedNests = summary.unplacedNests;
    }
  } catch (const std::exception& error) {
    outcome.kind = RunKind::Failed;
    outcome.failure = error.what();
    outcome.why = "run " + std::to_string(run) + " failed: " + outcome.failure;
  }
  outcome.endState = stream.UniformState;
  return outcome;
}

std::uint32_t PredictEndState(const ModelParameters& parameters, std::uint32_t startState) {
  UniformStream stream{startState};
  try {
    const std::int32_t n = fp::RoundToInt32(parameters.N);
    const double plotSide = PlotSideOf(n, fp::ToDouble(parameters.M));
    if (IsRefused(n, parameters.G, plotSide)) {
      return startState;
    }
    const double lambda = fp::ToDouble(MeanPlaceCount(parameters.G, plotSide));
    const std::int32_t places = GenPoisson(stream, lambda);
    SkipUniforms(stream,
                 2 * static_cast<std::uint64_t>(places) + 2 * static_cast<std::uint64_t>(n));
  } catch (const std::exception&) {
    // A run that fails in its set-up fails before drawing anything.
    return startState;
  }
  return stream.UniformState;
}

}  // namespace sampling
