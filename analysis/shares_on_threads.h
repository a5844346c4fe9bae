#pragma once

#include <cstddef>
#include <functional>

namespace analysis {

// Runs share(0) to share(threads - 1), share 0 on this thread and each other on a thread of its
// own, and waits for them all; then rethrows the first share's error, if any, in share order.
void RunSharesOnThreads(std::size_t threads, const std::function<void(std::size_t)>& share);

}  // namespace analysis
