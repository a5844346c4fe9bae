#include "sampling/parameter_text.h"

#include <gtest/gtest.h>

#include <cmath>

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
