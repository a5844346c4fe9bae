#pragma once

#include <QPainter>
#include <QWidget>

#include "presentation/qt_picture.h"

namespace app {

// Shows the picture at its top-left corner, unscaled; before the first drawing the parent's face
// shows through.
class PictureControl : public QWidget {
 public:
  PictureControl(const presentation::QtPicture& picture, QWidget* parent)
      : QWidget(parent), picture_(picture) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (picture_.Exists()) {
      QPainter(this).drawImage(0, 0, picture_.Image());
    }
  }

 private:
  const presentation::QtPicture& picture_;
};

}  // namespace app
