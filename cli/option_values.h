#pragma once

#include <string>

namespace cli {

// A bad argument, reported in one line before the usage.
struct BadArgument {
  std::string reason;
};

// A real parameter as the window's fields read it: decimal text with a point, finite and within
// the range of a double; greater than 0, or 0 or more when `zeroAllowed`. Throws BadArgument
// naming the option `--name`.
long double RealParameter(const std::string& name, const std::string& text, bool zeroAllowed);

// A whole number from `min` to `max` in plain digits (an optional '+'). Throws BadArgument naming
// the option `--name`.
long long WholeNumber(const std::string& name, const std::string& text, long long min,
                      long long max);

}  // namespace cli
