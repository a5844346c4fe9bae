#include "sampling/parameter_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace sampling {
namespace {

using Status = ParsedNumber::Status;

TEST(ParseDecimal, ReadsFieldTextAsTheNearestExtendedValue) {
  struct Case {
    const char* text;
    char separator;
    Status status;
    long double value;
  };
  const Case cases[] = {
      {"2", '.', Status::Ok, 2.0L},
      {"0.05", '.', Status::Ok, 0.05L},
      {"0,05", ',', Status::Ok, 0.05L},
      {"  -1.5e2 ", '.', Status::Ok, -150.0L},
      {"+.5", '.', Status::Ok, 0.5L},
      {"5.", '.', Status::Ok, 5.0L},
      {"1E-3", '.', Status::Ok, 0.001L},
      {"1e+400", '.', Status::Ok, 1e400L},
      {"0,05", '.', Status::Malformed, 0},
      {"0.05", ',', Status::Malformed, 0},
      {"", '.', Status::Malformed, 0},
      {".", '.', Status::Malformed, 0},
      {"-", '.', Status::Malformed, 0},
      {"1e", '.', Status::Malformed, 0},
      {"1.2.3", '.', Status::Malformed, 0},
      {"abc", '.', Status::Malformed, 0},
      {"inf", '.', Status::Malformed, 0},
      {"nan", '.', Status::Malformed, 0},
      {"0x10", '.', Status::Malformed, 0},
      {"1 2", '.', Status::Malformed, 0},
      {"1e99999", '.', Status::OutOfRange, 0},
  };
  for (const Case& c : cases) {
    const ParsedNumber parsed = ParseDecimal(c.text, c.separator);
    EXPECT_EQ(parsed.status, c.status) << '"' << c.text << '"';
    if (c.status == Status::Ok) {
      EXPECT_EQ(parsed.value, c.value) << '"' << c.text << '"';
    }
  }
}

TEST(ParseDecimal, KeepsTheSignOfZero) {
  EXPECT_TRUE(std::signbit(ParseDecimal("-0", '.').value));
}

// A value too small for its format reads as the zero nearest to it, however long the text: an
// exponent of 400 or of 4950 or of twenty digits, or a long run of zeros after the point, gives the
// same answer, and only a large value is out of range.
TEST(ParseDecimal, ReadsUnderflowAsTheNearestDouble) {
  struct Case {
    const char* text;
    Status extended;
    long double extendedValue;
    Status asDouble;
    double doubleValue;
  };
  const std::string zeros = "0." + std::string(400, '0') + "1";
  const Case cases[] = {
      {"1e-400", Status::Ok, 1e-400L, Status::Ok, 0.0},
      {"-1e-400", Status::Ok, -1e-400L, Status::Ok, -0.0},
      {"1e-4940", Status::Ok, 0, Status::Ok, 0.0},  // an extended subnormal
      {"1e-4950", Status::Ok, 0, Status::Ok, 0.0},
      {"-1e-4950", Status::Ok, -0.0L, Status::Ok, -0.0},
      {"1e-5000", Status::Ok, 0, Status::Ok, 0.0},
      {"1e-99999999999999999999999", Status::Ok, 0, Status::Ok, 0.0},
      {"0.0001e-99999999999999999999", Status::Ok, 0, Status::Ok, 0.0},
      {"100000e-5000", Status::Ok, 0, Status::Ok, 0.0},
      {zeros.c_str(), Status::Ok, 1e-401L, Status::Ok, 0.0},
      // Subnormal doubles: the nearest one, rounded once from the text.
      {"4.9e-324", Status::Ok, 4.9e-324L, Status::Ok, 4.9406564584124654e-324},
      {"2.4703282292062328e-324", Status::Ok, 2.4703282292062328e-324L, Status::Ok,
       4.9406564584124654e-324},
      {"2.4703282292062327e-324", Status::Ok, 2.4703282292062327e-324L, Status::Ok, 0.0},
      {"1e-320", Status::Ok, 1e-320L, Status::Ok, 1e-320},
      // Large values stay out of range, whatever zeros precede them.
      {"1e309", Status::Ok, 1e309L, Status::OutOfRange, 0},
      {"1.7976931348623159e308", Status::Ok, 1.7976931348623159e308L, Status::OutOfRange, 0},
      {"1e99999", Status::OutOfRange, 0, Status::OutOfRange, 0},
      {"0.000001e5000", Status::OutOfRange, 0, Status::OutOfRange, 0},
      {"-1e99999999999999999999", Status::OutOfRange, 0, Status::OutOfRange, 0},
  };
  for (const Case& c : cases) {
    const ParsedNumber extended = ParseDecimal(c.text, '.');
    EXPECT_EQ(extended.status, c.extended) << c.text;
    if (c.extended == Status::Ok) {
      EXPECT_EQ(extended.value, c.extendedValue) << c.text;
      EXPECT_EQ(std::signbit(extended.value), c.text[0] == '-') << c.text;
      if (c.asDouble == Status::Ok) {
        EXPECT_EQ(static_cast<double>(extended.value), c.doubleValue) << c.text;
      }
    }
    const ParsedNumber asDouble = ParseDecimalToDouble(c.text, '.');
    EXPECT_EQ(asDouble.status, c.asDouble) << c.text;
    if (c.asDouble == Status::Ok) {
      EXPECT_EQ(asDouble.value, static_cast<long double>(c.doubleValue)) << c.text;
      EXPECT_EQ(std::signbit(asDouble.value), c.text[0] == '-') << c.text;
    }
  }
}

// The double is rounded once from the text, not through the extended number: halfway between two
// doubles after rounding to 64 bits, but not before.
TEST(ParseDecimalToDouble, RoundsOnceFromTheText) {
  // 1 + 2^-53 + 2^-70 rounds to 1 + 2^-53 in 64 bits, which then ties to 1 in 53; the text
  // itself lies above the halfway point and rounds up to 1 + 2^-52.
  const char* text = "1.0000000000000001110231494954629083427022351315827108919620513916015625";
  EXPECT_EQ(static_cast<double>(ParseDecimal(text, '.').value), 1.0);
  EXPECT_EQ(static_cast<double>(ParseDecimalToDouble(text, '.').value), 1.0000000000000002);
  EXPECT_EQ(ParseDecimalToDouble("0,5", ',').value, 0.5L);
  EXPECT_EQ(ParseDecimalToDouble("0,5", '.').status, Status::Malformed);
}

TEST(ParseInteger32, ReadsSignedWholeNumbers) {
  struct Case {
    const char* text;
    Status status;
    long double value;
  };
  const Case cases[] = {
      {"20", Status::Ok, 20},
      {" -7 ", Status::Ok, -7},
      {"+0", Status::Ok, 0},
      {"2147483647", Status::Ok, 2147483647.0L},
      {"-2147483648", Status::Ok, -2147483648.0L},
      {"2147483648", Status::OutOfRange, 0},
      {"99999999999999999999", Status::OutOfRange, 0},
      {"1.5", Status::Malformed, 0},
      {"1e3", Status::Malformed, 0},
      {"", Status::Malformed, 0},
      {"abc", Status::Malformed, 0},
  };
  for (const Case& c : cases) {
    const ParsedNumber parsed = ParseInteger32(c.text);
    EXPECT_EQ(parsed.status, c.status) << '"' << c.text << '"';
    if (c.status == Status::Ok) {
      EXPECT_EQ(parsed.value, c.value) << '"' << c.text << '"';
    }
  }
}

}  // namespace
}  // namespace sampling
