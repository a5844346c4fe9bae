#include "sampling/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "sampling/parameter_text.h"

namespace sampling {
namespace {

// The text reads back as the number it was made from, with a decimal point in any locale (the
// suites also run under a locale whose separator is a comma).
TEST(NumberText, ShortestTextsReadBackExactly) {
  const double doubles[] = {
      0.05, -5.585, 26.832815729997478, 1e-300, 5e-324, std::numeric_limits<double>::max(), 0.0};
  for (const double value : doubles) {
    const std::string text = Shortest(value);
    SCOPED_TRACE(text);
    double back = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(result.ptr, text.data() + text.size());
    EXPECT_EQ(back, value);
    EXPECT_EQ(text.find(','), std::string::npos);
  }
  EXPECT_EQ(Shortest(0.05), "0.05");
  EXPECT_EQ(Shortest(20), "20");

  const long double extended[] = {0.05L, 11520.0000000000006395L, 1e-4000L, 2.0L / 3.0L};
  for (const long double value : extended) {
    const std::string text = ExtendedText(value);
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseDecimal(text, '.').value, value);
    EXPECT_EQ(text.find(','), std::string::npos);
  }
}

TEST(NumberText, ReadableGivesTheAskedDigitsWithoutTrailingZeros) {
  struct Case {
    long double value;
    int digits;
    const char* text;
  };
  const Case cases[] = {
      {26.832815729997478L, 5, "26.833"},
      {120, 5, "120"},
      {11399.5L, 6, "11399.5"},
      {0, 5, "0"},
      {1.23e-5L, 5, "1.23e-05"},
      {-2.5e12L, 5, "-2.5e+12"},
      {std::numeric_limits<double>::infinity(), 5, "n/a"},
      {std::numeric_limits<double>::quiet_NaN(), 5, "n/a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Readable(static_cast<double>(c.value), c.digits), c.text);
    EXPECT_EQ(ReadableExtended(c.value, c.digits), c.text) << "as Readable within the doubles";
  }
  // Beyond the doubles' range the extended value is written as it is, not as 0 or infinity.
  EXPECT_EQ(ReadableExtended(1.5e-4000L), "1.5e-4000");
  EXPECT_EQ(ReadableExtended(-2e4000L), "-2e+4000");
}

}  // namespace
}  // namespace sampling
