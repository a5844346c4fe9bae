#pragma once

#include <QProgressBar>
#include <stdexcept>

namespace app {

// A smooth horizontal progress bar that refuses a maximum below its minimum.
class ProgressBar : public QProgressBar {
 public:
  explicit ProgressBar(QWidget* parent = nullptr) : QProgressBar(parent) {
    setTextVisible(false);
    setRange(0, 100);
    setValue(0);
    setFocusPolicy(Qt::NoFocus);
  }

  void SetMin(int value) {
    if (value > maximum()) {
      throw std::range_error("Progress bar minimum above its maximum");
    }
    setMinimum(value);
  }
  void SetMax(int value) {
    if (value < minimum()) {
      throw std::range_error("Progress bar maximum below its minimum");
    }
    setMaximum(value);
  }
  void SetPosition(int value) { setValue(value); }
};

}  // namespace app
