#pragma once

namespace sampling {

enum class Parameter { M, sigma2, N, G };
enum class RunButton { Bgenerate, Button1, Button2 };

// What a generation run needs of the window. The Qt window implements it; tests use a fake.
class RunWindow {
 public:
  virtual ~RunWindow() = default;

  // The field's current value as an extended real, not brought into the field's range.
  virtual long double ReadParameter(Parameter parameter) = 0;

  // The progress bar refuses a maximum below its minimum with an error.
  virtual void SetProgressMin(int value) = 0;
  virtual void SetProgressMax(int value) = 0;
  virtual void SetProgressPosition(int value) = 0;

  virtual void SetButtonEnabled(RunButton button, bool enabled) = 0;

  // Handles every pending event, then returns without waiting for more. The only point at which
  // other handlers (STOP, closing the window, field edits) run during a run.
  virtual void ProcessEvents() = 0;

  // Draws the sample, or the notice of a stopped or refused run when StopFlag is set.
  virtual void DrawSample(double plotSide) = 0;
};

}  // namespace sampling
