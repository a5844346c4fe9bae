#pragma once

#include <memory>
#include <string>

#include "cli/qt_services.h"

namespace cli {

// Loads the Qt module installed beside the batch tool (at a fixed path relative to the
// executable) and starts its services. On failure returns null and says why in `error`.
std::unique_ptr<QtServices> LoadQtServices(const char* programName, std::string& error);

}  // namespace cli
