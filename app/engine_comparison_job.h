#pragma once

#include "app/comparison_job.h"

namespace app {

// The comparison window's job: the engine both programs share, on every processor, so that the
// window's numbers are exactly the batch tool's for the same colony, model, seed and runs.
class EngineComparisonJob : public ComparisonJob {
 public:
  std::shared_ptr<const ComparisonOutcome> Run(const ComparisonRequest& request,
                                               const ComparisonProgress& progress,
                                               const std::atomic<bool>& stop) override;
};

}  // namespace app
