#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "cli/batch_options.h"
#include "sampling/nest_lists.h"

namespace cli {

// One run of a batch, made from a given stream state, with its output already formatted.
struct RunRecord {
  enum class Kind { Complete, Refused, Failed };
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

// The shortest text that reads back as the same double.
std::string Shortest(double value);
// The shortest text that reads back as the same extended number.
std::string ExtendedText(long double value);
// The batch tool's CSV rows (run,nest,x,y,r) of one run's nests, without the header.
std::string CsvRows(int run, const sampling::NestList& nests);

// Why the model refuses every run with these options, in words that say what would bring a run
// within reach (after "run K refused: "): N is 0, the plot has side 0, or the mean number of places
// is beyond sampling::MaxMeanPlaceCount. nullopt when runs are not refused, or when the set-up
// itself fails (the run then reports the failure).
std::optional<std::string> RefusalReason(const BatchOptions& options);

// How one run of the model ended, as every command of the tool reports it.
struct RunOutcome {
  RunRecord::Kind kind = RunRecord::Kind::Failed;
  std::string why;  // "run K refused: ..." or "run K failed: ...", without the program's name
  std::uint32_t endState = 0;
  int unplacedNests = 0;  // of a complete run: nests after the first put at the centre for want of
                          // a free place
};

// Runs run number `run` of the model from `startState`. A complete run's nests go to `complete`
// before they are released; an error it raises fails the run like one of the run's own. Safe to
// call from several threads at once.
RunOutcome ExecuteModelRun(const BatchOptions& options, int run, std::uint32_t startState,
                           const std::function<void(const sampling::NestList&)>& complete);

// Runs run number `run` from `startState` with the batch's output. Safe to call from several
// threads at once.
RunRecord ExecuteRun(const BatchOptions& options, int run, std::uint32_t startState);

// Where the stream will stand after a run from `startState`: the run draws its Poisson variate
// and then exactly two uniforms per place and two per nest. A run that ends early (an error)
// stands elsewhere; callers compare with the run's real end state.
std::uint32_t PredictEndState(const BatchOptions& options, std::uint32_t startState);

}  // namespace cli
