#pragma once

#include <QString>

namespace app {

// The application's title: the executable's file name up to its first point, every letter after
// the first in lower case.
QString ApplicationTitle(const QString& executablePath);

}  // namespace app
