#pragma once

#include <chrono>
#include <ostream>
#include <string>

namespace cli {

// A one-line bar of simulations done, redrawn in place on a terminal; does nothing when
// disabled (stderr is not a terminal). Finish clears the line.
class ProgressBar {
 public:
  ProgressBar(std::ostream& err, bool enabled, std::string label, int total);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void Update(int done);
  void Finish();

 private:
  void Draw(int done);

  std::ostream& err_;
  bool enabled_;
  std::string label_;
  int total_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace cli
