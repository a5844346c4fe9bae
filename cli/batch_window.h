#pragma once

#include <stdexcept>

#include "cli/batch_options.h"
#include "presentation/sample_picture.h"
#include "sampling/run_window.h"
#include "sampling/sample_state.h"

namespace cli {

// The window as the batch tool sees it: fixed parameters, no buttons and no events. With a
// picture it draws every run on it, as the window would; without one the drawing step does
// nothing.
class BatchWindow : public sampling::RunWindow, public presentation::PictureWindow {
 public:
  BatchWindow(const BatchOptions& options, const sampling::SampleState& state,
              presentation::Canvas* picture = nullptr)
      : options_(options), state_(state), picture_(picture) {}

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
  void DrawSample(double plotSide) override {
    if (picture_ != nullptr) {
      presentation::DrawSample(plotSide, state_, pictureState_, *this);
    }
  }

  bool LayerChecked(int position) override {
    return position >= 0 && position < static_cast<int>(options_.layers.size()) &&
           options_.layers[position];
  }
  presentation::Canvas& Picture() override { return *picture_; }
  presentation::TextLines& CoordinateList() override { return lines_; }

 private:
  // Nobody reads the list lines of a batch.
  class DiscardedLines : public presentation::TextLines {
   public:
    void Clear() override {}
    void Append(const std::string&) override {}
  };

  const BatchOptions& options_;
  const sampling::SampleState& state_;
  presentation::Canvas* picture_;
  presentation::PictureState pictureState_;
  DiscardedLines lines_;
  int progressMin_ = 0;
};

}  // namespace cli
