#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// What the window program prints and returns instead of opening the window: help or the version
// (status 0), or a rejection of its arguments (status 2). `out` goes to stdout, `err` to stderr.
struct CommandLineExit {
  int status = 0;
  std::string out;
  std::string err;
};

// Read before anything needs a display, so that --help and --version work without one. Nothing
// (no arguments) means: open the window.
std::optional<CommandLineExit> ReadCommandLine(const std::vector<std::string>& args);

}  // namespace app
