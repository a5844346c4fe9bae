#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/summary_function.h"

namespace app {

// What the window program prints and returns instead of opening the window: help or the version
// (status 0), or a rejection of its arguments (status 2). `out` goes to stdout, `err` to stderr.
struct CommandLineExit {
  int status = 0;
  std::string out;
  std::string err;
};

// `--compare [FILE] [--M X] [--sigma2 X] [--radii colony|model] [--G X[,X...]|A:B:K|auto]
// [--runs K] [--runs-max K] [--seed STATE] [--level P] [--rmax R] [--functions LIST]`: the
// comparison window opens
// beside the main window with these filled in; what is not given keeps the window's own start.
struct ComparisonStart {
  std::optional<std::string> colonyFile;  // as given, in the file system's encoding
  std::optional<long double> M;
  std::optional<long double> sigma2;
  std::optional<bool> colonyRadii;  // --radii colony (true) or model (false)
  std::vector<long double> G;       // a list, or a grid's values; empty when not given
  bool fitG = false;                // --G auto: G is to be looked for ("Подобрать G")
  std::optional<std::uint32_t> seed;
  std::optional<int> runs;
  std::optional<int> runsMax;
  std::optional<double> level;
  std::optional<double> rmax;
  std::optional<analysis::FunctionSet> functions;  // --functions: the functions compared
};

// The windows to open.
struct WindowStart {
  std::optional<ComparisonStart> comparison;
};

// Read before anything needs a display, so that --help, --version and bad arguments work without
// one.
// With `russian`, --help is written in Russian; the arguments' errors stay in English, as the
// option reader both programs share words them.
std::variant<CommandLineExit, WindowStart> ReadCommandLine(const std::vector<std::string>& args,
                                                           bool russian = false);

// Whether the user's messages are in Russian, from the values of LC_ALL, LC_MESSAGES and LANG
// (null or empty when not set).
bool MessagesInRussian(const char* lcAll, const char* lcMessages, const char* lang);

}  // namespace app
