#pragma once

#include <QKeyEvent>
#include <QListWidget>
#include <QString>

#include "presentation/text_lines.h"

namespace app {

// The coordinate list: unsorted lines, single selection, scroll bars as the lines need them.
class TextListBox : public QListWidget, public presentation::TextLines {
 public:
  explicit TextListBox(QWidget* parent = nullptr) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  }

  void Clear() override { clear(); }
  void Append(const std::string& line) override { addItem(QString::fromStdString(line)); }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      event->accept();  // Enter means nothing here
      return;
    }
    QListWidget::keyPressEvent(event);
  }
};

}  // namespace app
