#include "app/file_dialogs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

namespace app {
namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("app::FileDialogs", text);
}

}  // namespace

QString RussianFileTypes::type(const QFileInfo& info) const {
  if (info.isRoot()) {
    return Tr("Диск");
  }
  if (info.isDir()) {
    return Tr("Папка");
  }
  const QString suffix = info.suffix();
  return suffix.isEmpty() ? Tr("Файл") : Tr("Файл %1").arg(suffix.toUpper());
}

QString ChooseFile(QWidget* parent, QFileDialog::AcceptMode mode, const QString& title,
                   const QString& start, const QString& filters, QString* filter) {
  // The provider outlives the dialog, which only borrows it.
  RussianFileTypes types;
  QFileDialog dialog(parent, title, start, filters);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  dialog.setIconProvider(&types);
  if (filter != nullptr && !filter->isEmpty()) {
    dialog.selectNameFilter(*filter);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {};
  }
  if (filter != nullptr) {
    *filter = dialog.selectedNameFilter();
  }
  return dialog.selectedFiles().front();
}

}  // namespace app
