#pragma once

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace nestsampler_test {

// The suites run a second time under a locale with a decimal comma; CTest names the separator that
// locale must give in NESTSAMPLER_TEST_DECIMAL_POINT. Call once the C library's locale has been
// taken from the environment (the Qt application does that on start-up, as in the programs). A
// locale missing on the machine falls back to C silently, which would make the second pass a copy
// of the first: that stops the suite instead.
inline void RequireTestLocale() {
  const char* expected = std::getenv("NESTSAMPLER_TEST_DECIMAL_POINT");
  if (expected == nullptr) {
    return;
  }
  const char* actual = std::localeconv()->decimal_point;
  if (std::strcmp(actual, expected) != 0) {
    const char* name = std::setlocale(LC_ALL, nullptr);
    std::fprintf(stderr,
                 "The C library's locale is %s with decimal point '%s', not '%s': generate the "
                 "locale the test asks for (scripts/test.sh does).\n",
                 name != nullptr ? name : "(unknown)", actual, expected);
    std::exit(3);
  }
}

}  // namespace nestsampler_test
