#pragma once

#include <cstdint>
#include <functional>

#include "app/comparison_job.h"
#include "comparison/engine.h"

namespace app {

// The comparison window's job: the engine both programs share, on every processor, so that the
// window's numbers are exactly the batch tool's for the same colony, model, seed and runs.
class EngineComparisonJob : public ComparisonJob {
 public:
  std::shared_ptr<const ComparisonOutcome> Run(const ComparisonRequest& request,
                                               const ComparisonProgress& progress,
                                               const std::atomic<bool>& stop) override;

 private:
  // "Подобрать G": the model's whole range of G in a coarse and a fine pass, as --G auto.
  static std::shared_ptr<const ComparisonOutcome> FitG(
      comparison::ComparisonRequest engine, std::uint32_t seed, int jobs,
      const std::function<void(long long done, long long total)>& progress,
      const std::atomic<bool>& stop);
};

}  // namespace app
