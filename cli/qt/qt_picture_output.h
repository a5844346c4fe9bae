#pragma once

#include "cli/picture_output.h"
#include "presentation/qt_picture.h"

namespace cli {

// The batch tool's picture on a QImage, written with Qt's PNG writer. Needs a QGuiApplication.
class QtPictureOutput : public PictureOutput {
 public:
  QtPictureOutput(int width, int height) : picture_(width, height) {}
  presentation::Canvas& Canvas() override { return picture_; }
  bool EncodePng(std::string& bytes) override;

 private:
  presentation::QtPicture picture_;
};

}  // namespace cli
