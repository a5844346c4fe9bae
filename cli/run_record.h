#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "cli/batch_options.h"
#include "sampling/model_run.h"
#include "sampling/nest_lists.h"
#include "sampling/number_text.h"
#include "sampling/refusal_reason.h"

namespace cli {

using sampling::ExecuteModelRun;
using sampling::ExtendedText;
using sampling::PredictEndState;
using sampling::RefusalReason;
using sampling::RunOutcome;
using sampling::Shortest;

// One run of a batch, made from a given stream state, with its output already formatted.
struct RunRecord {
  using Kind = sampling::RunKind;
  Kind kind = Kind::Failed;
  std::string out;  // rows or export text of a complete run
  std::string err;  // the line reporting a refused or failed run
  std::uint32_t startState = 0;
  std::uint32_t endState = 0;
  int unplacedNests = 0;  // nests of a complete run that found no free place

  // Whether the run reached the picture: a complete run draws the sample, a refused one the
  // notice; a failed run draws nothing.
  bool Drew() const { return kind != Kind::Failed; }
};

// The batch tool's CSV rows (run,nest,x,y,r) of one run's nests, without the header.
std::string CsvRows(int run, const sampling::NestList& nests);

// These serve the tool's commands, whose options carry the model's parameters.
inline std::optional<std::string> RefusalReason(const BatchOptions& options) {
  return sampling::RefusalReason(options.Parameters());
}
inline RunOutcome ExecuteModelRun(const BatchOptions& options, int run, std::uint32_t startState,
                                  const std::function<void(const sampling::NestList&)>& complete) {
  return sampling::ExecuteModelRun(options.Parameters(), run, startState, complete);
}
inline std::uint32_t PredictEndState(const BatchOptions& options, std::uint32_t startState) {
  return sampling::PredictEndState(options.Parameters(), startState);
}

// Runs run number `run` from `startState` with the batch's output. Safe to call from several
// threads at once.
RunRecord ExecuteRun(const BatchOptions& options, int run, std::uint32_t startState);

}  // namespace cli
