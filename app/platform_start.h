#pragma once

namespace app {

// While a QApplication is being made: Qt ends a program whose display or platform plugin cannot
// be opened with an abort, after several lines of its own. Between StartPlatform and
// PlatformStarted the program instead ends with one line naming the reason and exit status 1;
// Qt's messages meanwhile are kept back, the first problem among them giving the reason.
void StartPlatform();
void PlatformStarted();

}  // namespace app
