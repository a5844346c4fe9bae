/*
 * Checks that a failing floating-point step becomes a FloatingPointError of the right kind, and
 * that harmless underflow and rounding do not. The limits used assume an 80-bit extended long
 * double.
 */
#include "sampling/floating_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace sampling {
namespace {

using Kind = FloatingPointError::Kind;

TEST(FloatingPoint, StepsThatFailRaiseOneErrorTypeWithReadableText) {
  struct Case {
    const char* name;
    std::function<void()> step;
    Kind kind;
    const char* text;
  };
  // Volatile keeps the compiler from working out the results beforehand, when no step would run
  // and fail.
  volatile long double zero = 0;
  volatile long double minusOne = -1;
  // Fits extended, whose largest value is near 1.2e4932, but not a double, which ends near
  // 1.8e308.
  volatile long double huge = 1e4000L;
  const Case cases[] = {
      {"square root of a negative", [&] { fp::Checked([&] { return std::sqrt(minusOne); }); },
       Kind::InvalidOperation, "Invalid floating point operation"},
      {"logarithm of zero", [&] { fp::Checked([&] { return std::log(zero); }); },
       Kind::DivisionByZero, "Floating point division by zero"},
      {"division by zero", [&] { fp::Checked([&] { return 1.0L / zero; }); }, Kind::DivisionByZero,
       "Floating point division by zero"},
      {"exponential too large", [&] { fp::Checked([&] { return std::exp(-minusOne * 20000); }); },
       Kind::Overflow, "Floating point overflow"},
      {"extended too large for a double", [&] { fp::ToDouble(huge); }, Kind::Overflow,
       "Floating point overflow"},
      {"rounding beyond 32 bits", [&] { fp::RoundToInt32(3e9L); }, Kind::InvalidOperation,
       "Invalid floating point operation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.step();
      // Reached only if the step did not throw.
      ADD_FAILURE() << "no error";
    } catch (const FloatingPointError& error) {
      EXPECT_EQ(error.kind(), c.kind);
      EXPECT_STREQ(error.what(), c.text);
    }
  }
}

TEST(FloatingPoint, UnderflowAndInexactResultsAreNotErrors) {
  // Its square, 1e-9880, is far below the smallest extended number and becomes 0. The exponential
  // below, about 1e-4947, is still representable, but with fewer digits.
  volatile long double tiny = 1e-4940L;
  EXPECT_NO_THROW(fp::Checked([&] { return tiny * tiny; }));
  EXPECT_EQ(fp::ToDouble(1e-400L), 0.0);
  EXPECT_NO_THROW(fp::Checked([] { return std::exp(-11390.0L); }));
}

// A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
TEST(FloatingPoint, RoundToInt32GoesHalfToEven) {
  const std::pair<long double, int> cases[] = {
      {2.5L, 2}, {3.5L, 4}, {-2.5L, -2}, {0.49L, 0}, {-0.5L, 0}, {2147483647.0L, 2147483647},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(fp::RoundToInt32(value), expected) << static_cast<double>(value);
  }
}

}  // namespace
}  // namespace sampling
