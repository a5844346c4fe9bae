#pragma once

#include <QImage>
#include <string>
#include <vector>

#include "presentation/clipboard_export.h"

namespace presentation_test {

// Records what the copies place, and the messages they show, without a display or a modal box.
class RecordingClipboard : public presentation::Clipboard {
 public:
  void Empty() override { calls.push_back("empty"); }
  void PlaceText(const std::string& bytes) override {
    calls.push_back("text");
    text = bytes;
  }
  void PlaceImage(const QImage& placed) override {
    calls.push_back("image");
    image = placed;
  }
  std::vector<std::string> calls;
  std::string text;
  QImage image;
};

class RecordingMessageBox : public presentation::MessageBox {
 public:
  void Show(const std::string& text) override { shown.push_back(text); }
  std::vector<std::string> shown;
};

}  // namespace presentation_test
