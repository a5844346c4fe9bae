#include "app/help_window.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace app {
namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("app::HelpWindow", text);
}

bool HoldsHelp(const QString& folder) {
  return !folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(QStringLiteral("index.md")));
}

}  // namespace

QString HelpFolder() {
  const QString given = qEnvironmentVariable("NESTSAMPLER_HELP_DIR");
  if (!given.isEmpty()) {
    return HoldsHelp(given) ? given : QString();
  }
  const QString installed = QDir(QCoreApplication::applicationDirPath())
                                .filePath(QStringLiteral("../share/doc/nestsampler/help/ru"));
  if (HoldsHelp(installed)) {
    return QDir::cleanPath(installed);
  }
#ifdef NESTSAMPLER_SOURCE_HELP_DIR
  if (HoldsHelp(QStringLiteral(NESTSAMPLER_SOURCE_HELP_DIR))) {
    return QStringLiteral(NESTSAMPLER_SOURCE_HELP_DIR);
  }
#endif
  return {};
}

void ShowHelp(QWidget* parent) {
  static QPointer<QDialog> open;
  if (open) {
    open->show();
    open->raise();
    open->activateWindow();
    return;
  }
  auto* dialog = new QDialog(parent != nullptr ? parent->window() : nullptr);
  dialog->setObjectName(QStringLiteral("helpWindow"));
  dialog->setWindowTitle(Tr("Справка nestsampler"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(dialog);
  auto* browser = new QTextBrowser;
  browser->setObjectName(QStringLiteral("helpText"));
  browser->setOpenExternalLinks(true);
  layout->addWidget(browser);
  const QString folder = HelpFolder();
  if (folder.isEmpty()) {
    browser->setPlainText(
        Tr("Справка не установлена: нет файлов справки ни рядом с программой "
           "(share/doc/nestsampler/help/ru), ни в NESTSAMPLER_HELP_DIR."));
  } else {
    browser->setSearchPaths({folder});
    browser->setSource(QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("index.md"))),
                       QTextDocument::MarkdownResource);
  }
  dialog->resize(760, 640);
  open = dialog;
  dialog->show();
}

}  // namespace app
