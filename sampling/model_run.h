#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sampling/generate_sample.h"
#include "sampling/model_parameters.h"
#include "sampling/refusal_reason.h"

namespace sampling {

enum class RunKind { Complete, Refused, Failed };

// How one numbered run of the model ended, as every caller that reports runs words it.
struct RunOutcome {
  RunKind kind = RunKind::Failed;
  std::string why;  // "run K refused: ..." or "run K failed: ...", without a program's name
  // The same as facts: why a refused run was refused (nullopt when the model gives no reason but
  // the mean number of places), and what a failed run raised.
  std::optional<Refusal> refusal;
  long double lambda = 0;
  std::string failure;
  std::uint32_t endState = 0;
  int unplacedNests = 0;  // of a complete run: nests after the first put at the centre for want of
                          // a free place
};

// Runs run number `run` of the model from `startState`. A complete run's nests go to `complete`
// before they are released; an error it raises fails the run like one of the run's own. Safe to
// call from several threads at once.
RunOutcome ExecuteModelRun(const ModelParameters& parameters, int run, std::uint32_t startState,
                           const SampleObserver& complete);
// The same in `scratch`'s lists (GenerateSample); one scratch serves one run at a time.
RunOutcome ExecuteModelRun(const ModelParameters& parameters, int run, std::uint32_t startState,
                           const SampleObserver& complete, SampleState& scratch);

// Where the stream will stand after a run from `startState`: the run draws its Poisson variate
// and then exactly two uniforms per place and two per nest. A run that ends early (an error)
// stands elsewhere; callers compare with the run's real end state.
std::uint32_t PredictEndState(const ModelParameters& parameters, std::uint32_t startState);

}  // namespace sampling
