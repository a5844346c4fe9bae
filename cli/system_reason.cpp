#include "cli/system_reason.h"

#include <cstring>

namespace cli {

std::string SystemReason(int error) {
  // strerror's words follow LC_MESSAGES; these do not.
  if (const char* description = ::strerrordesc_np(error)) {
    return description;
  }
  return "error " + std::to_string(error);
}

}  // namespace cli
