#pragma once

#include <memory>

#include "sampling/fast_placement.h"

namespace sampling {

// A fast search lent to one run and taken back afterwards, so that the storage of its index
// outlives the run and the thread that made it: the batch tool starts threads for chunks of runs,
// and storage made afresh for each thread would cost its page faults every time. The searches are
// kept in one store for the whole program; leases may be taken on any thread.
class PlacementLease {
 public:
  PlacementLease();  // an idle search, or a new one
  ~PlacementLease();
  PlacementLease(const PlacementLease&) = delete;
  PlacementLease& operator=(const PlacementLease&) = delete;

  FastPlacement& operator*() const { return *placement_; }
  FastPlacement* operator->() const { return placement_.get(); }

 private:
  std::unique_ptr<FastPlacement> placement_;
};

}  // namespace sampling
