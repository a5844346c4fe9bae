#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "comparison/engine.h"
#include "comparison/fit.h"
#include "comparison/result.h"

namespace app {

// Everything the comparison window asks of one comparison, read and checked from its fields: the
// batch tool's request ("Подобрать G" is autoG).
using ComparisonRequest = comparison::ComparisonRequest;

// What a job throws when the comparison cannot be made, in the window's own words (UTF-8). Any
// other exception is the system's: the window says only that an error ended the run.
struct ComparisonRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a finished comparison hands back to the window. The engine's result derives from it, and
// the window's results view knows that type and casts it back.
class ComparisonOutcome {
 public:
  virtual ~ComparisonOutcome() = default;
};

// What the engine hands back: the whole result, which the results view shows, copies and saves.
class ComparisonResultOutcome : public ComparisonOutcome {
 public:
  explicit ComparisonResultOutcome(comparison::ComparisonResult result,
                                   std::vector<comparison::GPass> passes = {})
      : result(std::move(result)), passes(std::move(passes)) {}
  const comparison::ComparisonResult result;
  const std::vector<comparison::GPass> passes;  // of a fit of G; empty for the values given
};

// Called from the worker thread as simulations finish: `done` of `total` (every G's runs
// together). May be called often and from several threads; it only stores two numbers, which the
// window shows a few times a second.
using ComparisonProgress = std::function<void(int done, int total)>;

// The comparison engine as the window sees it. The window calls Run on a worker thread of its
// own, one run at a time, with its own copy of the request.
class ComparisonJob {
 public:
  virtual ~ComparisonJob() = default;

  // Runs the whole comparison. `stop` is set when the user presses "Остановить" or closes a
  // window; the job polls it between simulations and returns soon after (the window waits for
  // it before it can be destroyed). Returns what the results view shows; after a stop the window
  // discards it, so null will do. A ComparisonRefused's what() (UTF-8) is shown as the error.
  virtual std::shared_ptr<const ComparisonOutcome> Run(const ComparisonRequest& request,
                                                       const ComparisonProgress& progress,
                                                       const std::atomic<bool>& stop) = 0;
};

}  // namespace app
