#pragma once

#include <stdexcept>

#include "sampling/model_parameters.h"
#include "sampling/run_window.h"

namespace sampling {

// A window whose fields hold fixed values and that has no buttons, events or picture: runs made
// without a user (batches, simulations, tests) read their parameters from it. The progress bar's
// one rule is kept, so that a run fails here where it would fail in the window.
class FixedParameterWindow : public RunWindow {
 public:
  explicit FixedParameterWindow(const ModelParameters& parameters) : parameters_(parameters) {}

  long double ReadParameter(Parameter parameter) override {
    switch (parameter) {
      case Parameter::M:
        return parameters_.M;
      case Parameter::sigma2:
        return parameters_.sigma2;
      case Parameter::N:
        return parameters_.N;
      case Parameter::G:
        return parameters_.G;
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
  void SetButtonEnabled(RunButton, bool) override {}
  void ProcessEvents() override {}
  void DrawSample(double) override {}

 private:
  ModelParameters parameters_;
  int progressMin_ = 0;
};

}  // namespace sampling
