#pragma once

#include "presentation/clipboard_export.h"

namespace presentation {

// The application's clipboard through QGuiApplication; needs a running QGuiApplication.
class QtClipboard : public Clipboard {
 public:
  void Empty() override;
  void PlaceText(const std::string& bytes) override;
  void PlaceImage(const QImage& image) override;
};

}  // namespace presentation
