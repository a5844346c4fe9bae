// GoogleTest main for suites without a Qt application: the C library's locale is taken from the
// environment, as the Qt application does in the programs, so that a second pass under a locale
// with a decimal comma shows any dependence on it.
#include <gtest/gtest.h>

#include <clocale>

#include "locale_check.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  nestsampler_test::RequireTestLocale();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
