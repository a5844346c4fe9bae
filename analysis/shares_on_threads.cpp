#include "analysis/shares_on_threads.h"

#include <exception>
#include <thread>
#include <vector>

namespace analysis {

void RunSharesOnThreads(std::size_t threads, const std::function<void(std::size_t)>& share) {
  if (threads < 2) {
    share(0);
    return;
  }
  std::vector<std::exception_ptr> errors(threads);
  std::vector<std::thread> helpers;
  helpers.reserve(threads - 1);
  for (std::size_t t = 1; t < threads; ++t) {
    helpers.emplace_back([&, t] {
      try {
        share(t);
      } catch (...) {
        errors[t] = std::current_exception();
      }
    });
  }
  try {
    share(0);
  } catch (...) {
    errors[0] = std::current_exception();
  }
  for (std::thread& helper : helpers) {
    helper.join();
  }
  for (const std::exception_ptr& error : errors) {
    if (error) {
      std::rethrow_exception(error);
    }
  }
}

}  // namespace analysis
