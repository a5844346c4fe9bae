#pragma once

#include <QFileDialog>
#include <QFileIconProvider>
#include <QString>

namespace app {

// The kinds of files Qt's own file dialog lists in its "Type" column, in Russian: Qt's
// translations leave its "Folder" and "%1 File" in English.
class RussianFileTypes : public QFileIconProvider {
 public:
  QString type(const QFileInfo& info) const override;
};

// Asks for a file to open or to save as in Qt's file dialog, its file types in Russian; the
// chosen filter goes to `filter` when given. Returns an empty name when cancelled.
QString ChooseFile(QWidget* parent, QFileDialog::AcceptMode mode, const QString& title,
                   const QString& start, const QString& filters, QString* filter = nullptr);

}  // namespace app
