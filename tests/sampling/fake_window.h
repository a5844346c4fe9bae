/*
 * Stands in for the program's window so that a run can be driven and observed in a test. A run
 * reads its fields from parameters, and its calls land in calls, except progress positions, which
 * go to positions alone, so their order relative to the other calls is not kept. The two callbacks
 * run inside the run's own calls and may change the shared SampleState, for example to raise
 * StopFlag midway. The records grow over successive runs until a test clears them.
 */
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "sampling/run_window.h"
#include "sampling/sample_state.h"

namespace sampling_test {

// A window for driving runs without a toolkit: it records every call in order, refuses a progress
// maximum below the minimum as the real bar does, and can act during the k-th event processing.
class FakeWindow : public sampling::RunWindow {
 public:
  // Keeps a reference only, so the state must outlive the window.
  explicit FakeWindow(sampling::SampleState& state) : state_(state) {}

  // Replaceable before a run; a parameter missing from the map makes ReadParameter throw
  // std::out_of_range.
  std::map<sampling::Parameter, long double> parameters = {
      {sampling::Parameter::M, 2.0L},
      {sampling::Parameter::sigma2, 0.5L},
      {sampling::Parameter::N, 20.0L},
      {sampling::Parameter::G, 0.05L},
  };
  std::vector<std::string> calls;
  std::vector<int> positions;
  int progressMin = 0;
  int progressMax = 100;
  std::map<sampling::RunButton, bool> enabled = {{sampling::RunButton::Bgenerate, true},
                                                 {sampling::RunButton::Button1, true},
                                                 {sampling::RunButton::Button2, true}};
  int eventProcessings = 0;
  // Called with the number of the event processing (from 1) while it is handled.
  std::function<void(int)> onProcessEvents;
  // Called with each new progress position while it is set.
  std::function<void(int)> onProgressPosition;
  // What a drawing saw at that moment, copied because later runs change the state.
  struct Drawing {
    double plotSide;
    bool stopFlag;
    std::size_t nests;
  };
  std::vector<Drawing> drawings;

  long double ReadParameter(sampling::Parameter parameter) override {
    calls.push_back("read " + Name(parameter));
    return parameters.at(parameter);
  }
  void SetProgressMin(int value) override {
    calls.push_back("min " + std::to_string(value));
    progressMin = value;
  }
  void SetProgressMax(int value) override {
    calls.push_back("max " + std::to_string(value));
    // The refused call is already in calls, but progressMax keeps its old value.
    if (value < progressMin) {
      throw std::runtime_error("Property value out of range");
    }
    progressMax = value;
  }
  void SetProgressPosition(int value) override {
    positions.push_back(value);
    if (onProgressPosition) {
      onProgressPosition(value);
    }
  }
  void SetButtonEnabled(sampling::RunButton button, bool on) override {
    calls.push_back(std::string(on ? "enable " : "disable ") + Name(button));
    enabled[button] = on;
  }
  void ProcessEvents() override {
    calls.push_back("events");
    // Counted before the callback, so the first processing is number 1.
    ++eventProcessings;
    if (onProcessEvents) {
      onProcessEvents(eventProcessings);
    }
  }
  void DrawSample(double plotSide) override {
    calls.push_back("draw");
    std::size_t nests = 0;
    // Counted by walking the list, as it stands at the time of the drawing.
    for (auto it = state_.Nests.begin(); it != state_.Nests.end(); ++it) {
      ++nests;
    }
    drawings.push_back({plotSide, state_.StopFlag, nests});
  }

  bool AllButtonsEnabled() const {
    for (const auto& [button, on] : enabled) {
      if (!on) {
        return false;
      }
    }
    return true;
  }

 private:
  static std::string Name(sampling::Parameter p) {
    switch (p) {
      case sampling::Parameter::M:
        return "M";
      case sampling::Parameter::sigma2:
        return "sigma2";
      case sampling::Parameter::N:
        return "N";
      case sampling::Parameter::G:
        return "G";
    }
    // Reached only by a value outside the enumerators.
    return "?";
  }
  static std::string Name(sampling::RunButton b) {
    switch (b) {
      case sampling::RunButton::Bgenerate:
        return "Bgenerate";
      case sampling::RunButton::Button1:
        return "Button1";
      case sampling::RunButton::Button2:
        return "Button2";
    }
    return "?";
  }

  sampling::SampleState& state_;
};

}  // namespace sampling_test
