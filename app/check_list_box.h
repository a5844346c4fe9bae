#pragma once

#include <QListWidget>
#include <QStringList>

namespace app {

// A list of items with a check box each: a click on the box or Space toggles an item, the plus
// key checks and the minus key unchecks every enabled item. There is no grey third state.
class CheckListBox : public QListWidget {
 public:
  explicit CheckListBox(QWidget* parent = nullptr);

  void AddItem(const QString& caption, bool checked);
  bool IsChecked(int position) const;
  void SetChecked(int position, bool checked);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SetAllEnabled(bool checked);
};

}  // namespace app
