#pragma once

#include <stdexcept>

#include "cli/batch_options.h"
#include "sampling/run_window.h"

namespace cli {

// The window as the batch tool sees it: fixed parameters, no buttons, no events, and a drawing
// step that only notes that the run reached its end.
class BatchWindow : public sampling::RunWindow {
 public:
  explicit BatchWindow(const BatchOptions& options) : options_(options) {}

  long double ReadParameter(sampling::Parameter parameter) override {
    switch (parameter) {
      case sampling::Parameter::M:
        return options_.M;
      case sampling::Parameter::sigma2:
        return options_.sigma2;
      case sampling::Parameter::N:
        return options_.N;
      case sampling::Parameter::G:
        return options_.G;
    }
    return 0;
  }
  void SetProgressMin(int value) override { progressMin_ = value; }
  void SetProgressMax(int value) override {
    if (value < progressMin_) {
      throw std::range_error("progress maximum below its minimum");
    }
  }
  void SetProgressPosition(int) override {}
  void SetButtonEnabled(sampling::RunButton, bool) override {}
  void ProcessEvents() override {}
  void DrawSample(double) override {}

 private:
  const BatchOptions& options_;
  int progressMin_ = 0;
};

}  // namespace cli
