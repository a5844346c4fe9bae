#include "app/qt_translations.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace app {

bool LoadQtTranslations(QCoreApplication& application, const QLocale& locale) {
  // Owned by the application, which outlives every window.
  auto* translator = new QTranslator(&application);
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace app
