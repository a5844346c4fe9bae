#pragma once

#include <QCoreApplication>
#include <QLocale>

namespace app {

// Qt's own words (the file dialogs' "Look in", "Cancel", a text field's menu) in the user's
// language, from the translations the system installs beside Qt. Returns whether they were found;
// without them Qt speaks English, and the program's own words are Russian all the same.
bool LoadQtTranslations(QCoreApplication& application, const QLocale& locale = QLocale());

}  // namespace app
