/*
 * A checkable list widget whose keyboard handling is its own. Key presses arrive in keyPressEvent,
 * which toggles the current item or sweeps the whole list; both ways end in SetChecked, and the
 * check state lives in the items alone.
 */
#include "app/check_list_box.h"

#include <QKeyEvent>

namespace app {

CheckListBox::CheckListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
}

void CheckListBox::AddItem(const QString& caption, bool checked) {
  // Constructing the item with the list as parent appends it and gives the list ownership.
  auto* item = new QListWidgetItem(caption, this);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool CheckListBox::IsChecked(int position) const {
  const QListWidgetItem* it = item(position);
  // item() returns null for a position out of range, which reads as unchecked here and is ignored
  // by SetChecked.
  return it != nullptr && it->checkState() == Qt::Checked;
}

void CheckListBox::SetChecked(int position, bool checked) {
  if (QListWidgetItem* it = item(position)) {
    it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  }
}

void CheckListBox::SetAllEnabled(bool checked) {
  for (int i = 0; i < count(); ++i) {
    if (item(i)->flags() & Qt::ItemIsEnabled) {
      SetChecked(i, checked);
    }
  }
}

void CheckListBox::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  if (event->key() == Qt::Key_Space) {
    if (QListWidgetItem* it = currentItem(); it != nullptr && (it->flags() & Qt::ItemIsEnabled)) {
      SetChecked(row(it), it->checkState() != Qt::Checked);
    }
    // Accepted even when nothing was toggled, so Space goes no further than this list.
    event->accept();
  } else if (text == QLatin1String("+")) {
    SetAllEnabled(true);
    event->accept();
  } else if (text == QLatin1String("-")) {
    SetAllEnabled(false);
    event->accept();
  } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Accepting keeps the key from a parent such as a dialog, where Enter would press the default
    // button.
    event->accept();  // Enter means nothing here
  } else {
    QListWidget::keyPressEvent(event);
  }
}

}  // namespace app
