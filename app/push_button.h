#pragma once

#include <QKeyEvent>
#include <QPushButton>

namespace app {

// A push button that a held focus lets Enter click as well as Space, as the window's buttons do.
class PushButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      event->accept();
      if (isEnabled()) {
        click();
      }
      return;
    }
    QPushButton::keyPressEvent(event);
  }
};

}  // namespace app
