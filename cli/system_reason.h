#pragma once

#include <string>

namespace cli {

// The system's description of an error number, the same words in every locale (the tool's
// messages are English whatever the C library's locale).
std::string SystemReason(int error);

}  // namespace cli
