// Command lines of any bytes through the batch tool's argument parser; NUL bytes separate the
// arguments.
//
// Whatever the arguments, the parser answers: help or the version (status 0, text on stdout and
// nothing on stderr), a rejection (status 2, nothing on stdout, a message ending with the usage on
// stderr), or options whose values are all within the ranges the tool documents.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "cli/batch_options.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::vector<std::string>& args) {
  std::fprintf(stderr, "%s\narguments:", what);
  for (const std::string& arg : args) {
    std::fprintf(stderr, " '%s'", arg.c_str());
  }
  std::fprintf(stderr, "\n");
  std::abort();
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Finite, not negative (or above 0), and within the range of a double.
bool IsRealParameter(long double value, bool zeroAllowed) {
  constexpr long double kLimit = std::numeric_limits<double>::max();
  return std::isfinite(value) && value <= kLimit &&
         (zeroAllowed ? value >= 0 : static_cast<double>(value) > 0);
}

void CheckOptions(const cli::BatchOptions& options, const std::vector<std::string>& args) {
  if (!IsRealParameter(options.M, false)) {
    Fail("M is not a double greater than 0", args);
  }
  if (!IsRealParameter(options.sigma2, true)) {
    Fail("sigma2 is not a double of 0 or more", args);
  }
  if (!IsRealParameter(options.G, true)) {
    Fail("G is not a double of 0 or more", args);
  }
  if (!(options.N >= 0 && options.N <= std::numeric_limits<std::int32_t>::max() &&
        options.N == std::floor(options.N))) {
    Fail("N is not a whole number from 0 to 2147483647", args);
  }
  if (options.runs < 1) {
    Fail("runs is below 1", args);
  }
  if (options.jobs < 1 || options.jobs > 256) {
    Fail("jobs is not from 1 to 256", args);
  }
  if (options.decimalComma && options.format != cli::OutputFormat::Coord) {
    Fail("decimal commas without the coord format", args);
  }
  if (options.png && options.png->empty()) {
    Fail("an empty picture file name", args);
  }
}

void CheckEarlyExit(const cli::EarlyExit& early, const std::vector<std::string>& args) {
  if (early.status == 0) {
    if (early.out.empty() || !early.err.empty()) {
      Fail("help or version without text on stdout alone", args);
    }
    bool asked = false;
    for (const std::string& arg : args) {
      asked = asked || StartsWith(arg, "--help") || StartsWith(arg, "--version");
    }
    if (!asked) {
      Fail("help or version that nobody asked for", args);
    }
    return;
  }
  if (early.status == 2) {
    if (!early.out.empty()) {
      Fail("a rejection that writes to stdout", args);
    }
    const std::string usage = cli::Usage();
    if (early.err.size() <= usage.size() || !EndsWith(early.err, usage) ||
        !StartsWith(early.err, "nestsampler-cli: ")) {
      Fail("a rejection without its reason and the usage", args);
    }
    return;
  }
  Fail("an exit status other than 0 and 2", args);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  if (size > 0) {
    args.emplace_back();
    for (std::size_t i = 0; i < size; ++i) {
      if (data[i] == 0) {
        args.emplace_back();
      } else {
        args.back() += static_cast<char>(data[i]);
      }
    }
  }
  const auto parsed = cli::ParseBatchOptions(args);
  if (const auto* options = std::get_if<cli::BatchOptions>(&parsed)) {
    CheckOptions(*options, args);
  } else {
    CheckEarlyExit(std::get<cli::EarlyExit>(parsed), args);
  }
  return 0;
}
