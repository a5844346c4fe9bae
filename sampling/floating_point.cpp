/*
 * Turns raised floating-point flags into exceptions and does the checked rounding to int. The
 * inline helpers of the header test the flags and come here only when one is set or must be
 * cleared.
 */
#include "sampling/floating_point.h"

#include <cmath>

namespace sampling {
namespace {

constexpr int kErrorFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

const char* TextOf(FloatingPointError::Kind kind) {
  switch (kind) {
    case FloatingPointError::Kind::InvalidOperation:
      return "Invalid floating point operation";
    case FloatingPointError::Kind::DivisionByZero:
      return "Floating point division by zero";
    case FloatingPointError::Kind::Overflow:
      return "Floating point overflow";
  }
  return "Floating point error";
}

}  // namespace

FloatingPointError::FloatingPointError(Kind kind) : std::runtime_error(TextOf(kind)), kind_(kind) {}

namespace fp {

void ClearRaisedErrorFlags() {
  std::feclearexcept(kErrorFlags);
}

// Several flags may be set at once, so the order of the tests picks the error; whatever passes
// both tests is reported as overflow.
void ThrowRaised(int raised) {
  if (raised & FE_INVALID) {
    throw FloatingPointError(FloatingPointError::Kind::InvalidOperation);
  }
  if (raised & FE_DIVBYZERO) {
    throw FloatingPointError(FloatingPointError::Kind::DivisionByZero);
  }
  throw FloatingPointError(FloatingPointError::Kind::Overflow);
}

int RoundToInt32(long double value) {
  const long double rounded = Checked([value] { return std::nearbyint(value); });
  // Written as a negation so that NaN, which fails both comparisons, is rejected before the cast,
  // which would be undefined for it. The range applies after rounding: 2147483647.4 passes,
  // 2147483647.5 does not.
  if (!(rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max())) {
    throw FloatingPointError(FloatingPointError::Kind::InvalidOperation);
  }
  return static_cast<int>(rounded);
}

}  // namespace fp
}  // namespace sampling
