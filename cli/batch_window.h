#pragma once

#include <string>

#include "cli/batch_options.h"
#include "presentation/sample_picture.h"
#include "sampling/fixed_parameter_window.h"
#include "sampling/sample_state.h"

namespace cli {

// The window as the batch tool sees it: the options' parameters, no buttons and no events. With a
// picture it draws every run on it, as the window would; without one the drawing step does
// nothing.
class BatchWindow : public sampling::FixedParameterWindow, public presentation::PictureWindow {
 public:
  BatchWindow(const BatchOptions& options, const sampling::SampleState& state,
              presentation::Canvas* picture = nullptr)
      : FixedParameterWindow(options.Parameters()),
        options_(options),
        state_(state),
        picture_(picture) {}

  // The picture pass reads the same fields as the run.
  long double ReadParameter(sampling::Parameter parameter) override {
    return FixedParameterWindow::ReadParameter(parameter);
  }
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
};

}  // namespace cli
