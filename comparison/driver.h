#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "comparison/engine.h"
#include "comparison/fit.h"

namespace comparison {

// Where a comparison's progress and products go as it runs. Every member may be left empty.
struct ComparisonSinks {
  // Once the comparison is known to start, before any simulation: the front end may draw the seed
  // into `prepared` now that the input is sound, and gives up (nothing is simulated) by returning
  // false.
  std::function<bool(ComparisonResult& prepared)> beforeRuns;
  // Around the simulations of each value of G: the runs its progress counts to (passes and
  // screening stages included), and what it made.
  std::function<void(long double G, int passes, long long runs)> startG;
  std::function<void(const GResult& made)> endG;
  // Simulations made: of the current G, and of every G together out of the expected total (which
  // a screened value may leave short of).
  std::function<void(int done)> progressOfG;
  std::function<void(long long done, long long total)> progress;
  // Each complete run's nests as text, in run order.
  std::function<std::string(int run, const sampling::NestList& nests)> format;
  std::function<void(const std::string& text)> rows;
  // Asked between simulations; a set then ends marked stoppedByRequest, and no further G starts.
  const std::atomic<bool>* stop = nullptr;
};

// A comparison made: the result with every G compared (sorted by G after a fit of G), and the
// passes of the fit.
struct MadeComparison {
  ComparisonResult result;
  std::vector<GPass> passes;  // of a fit of G; empty for the values given
  bool gaveUp = false;        // beforeRuns said no: `result` is only prepared
};

// The one driver both front ends run: prepares the comparison, then compares each value of G
// given (screening a long scan, ScreensScan) or fits G, with the seed and threads asked.
std::variant<MadeComparison, ComparisonError> RunRequest(ComparisonRequest request,
                                                         const ComparisonSinks& sinks);

}  // namespace comparison
