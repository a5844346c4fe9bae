#pragma once

#include <QMessageBox>
#include <QString>

#include "presentation/clipboard_export.h"

namespace app {

// A modal box with the text, OK only and no icon, captioned with the application's title.
class QtMessageBox : public presentation::MessageBox {
 public:
  explicit QtMessageBox(QString title) : title_(std::move(title)) {}

  void Show(const std::string& text) override {
    QMessageBox box(QMessageBox::NoIcon, title_, QString::fromStdString(text), QMessageBox::Ok);
    box.exec();
  }

 private:
  QString title_;
};

}  // namespace app
