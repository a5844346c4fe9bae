#pragma once

#include <QString>
#include <QWidget>

namespace app {

// The folder of the Russian help: NESTSAMPLER_HELP_DIR when set; beside the installed program
// (../share/doc/nestsampler/help/ru); else the source tree's docs/help/ru, for a build. Empty when
// none holds the help.
QString HelpFolder();

// Opens the help window ("Справка", a text browser on the help's files), or raises it when it is
// open; says so in it when the help is not installed.
void ShowHelp(QWidget* parent);

}  // namespace app
