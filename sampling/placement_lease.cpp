#include "sampling/placement_lease.h"

#include <mutex>
#include <utility>
#include <vector>

namespace sampling {
namespace {

// More idle searches than this are released: as many runs at once are rare, and each may hold a
// megabyte or two.
constexpr std::size_t kMaxIdle = 16;

class IdleSearches {
 public:
  std::unique_ptr<FastPlacement> Take() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (!idle_.empty()) {
        std::unique_ptr<FastPlacement> search = std::move(idle_.back());
        idle_.pop_back();
        return search;
      }
    }
    return std::make_unique<FastPlacement>();
  }

  void Give(std::unique_ptr<FastPlacement> search) noexcept {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (idle_.size() < kMaxIdle) {
      try {
        idle_.push_back(std::move(search));
      } catch (...) {
        // Without room to keep it, the search is released here.
      }
    }
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<FastPlacement>> idle_;
};

IdleSearches& Idle() {
  static IdleSearches idle;
  return idle;
}

}  // namespace

PlacementLease::PlacementLease() : placement_(Idle().Take()) {}

PlacementLease::~PlacementLease() {
  Idle().Give(std::move(placement_));
}

}  // namespace sampling
