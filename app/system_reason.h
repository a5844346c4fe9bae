#pragma once

#include <QString>

namespace app {

// Why the system refused to read or write a file (an errno value), in the window's words.
QString SystemReason(int error, bool writing);

}  // namespace app
