// Coordinates of any bit pattern through the three-decimal formatter.
//
// Below a million in magnitude the text is checked digit for digit against a slow exact model
// kept here, independent of the formatter: the double's exact decimal value (a dyadic rational,
// expanded with a small bignum) is scaled by the same decimal steps as the formatter takes,
// rounded half to even at 17 - k decimal places (10^k the scale), and that rounded to three
// decimals half away from zero. The formatter works in 80-bit arithmetic, so where the scaled
// exact value lies within its rounding error of a half at the 17 - k place, either neighbour is
// accepted. Larger finite values must still have the shape sign, digits, point, three decimals,
// and denote the double to 15 significant digits (and half a thousandth). NaN and infinities must
// merely come back.
//
// Input: 8 bytes are the double's bits. Otherwise the first byte picks how the rest makes the
// double: 0 the bits, 1 a value next to a tie at the fourth decimal (a few ulps either side),
// 2 the bits with the binary exponent forced into [-24, 19].

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "presentation/coordinate_lines.h"

namespace {

[[noreturn]] void Fail(const char* what, double x, const std::string& got,
                       const std::string& expected) {
  std::fprintf(stderr, "%s\nx = %a (%.17g)\ngot      '%s'\nexpected '%s'\n", what, x, x,
               got.c_str(), expected.c_str());
  std::abort();
}

// Unsigned integer in base 10^9, least significant limb first.
class BigDecimal {
 public:
  explicit BigDecimal(std::uint64_t value) {
    do {
      limbs_.push_back(static_cast<std::uint32_t>(value % kBase));
      value /= kBase;
    } while (value != 0);
  }

  void Multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product % kBase);
      carry = product / kBase;
    }
    while (carry != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
      carry /= kBase;
    }
  }

  // Multiplies by base^exponent for a small base.
  void MultiplyByPower(std::uint32_t base, int exponent) {
    std::uint32_t chunk = 1;
    int chunkExponent = 0;
    while (std::uint64_t{chunk} * base < (std::uint64_t{1} << 32)) {
      chunk *= base;
      ++chunkExponent;
    }
    for (; exponent >= chunkExponent; exponent -= chunkExponent) {
      Multiply(chunk);
    }
    for (; exponent > 0; --exponent) {
      Multiply(base);
    }
  }

  std::string Digits() const {
    std::string text = std::to_string(limbs_.back());
    for (std::size_t i = limbs_.size() - 1; i-- > 0;) {
      const std::string limb = std::to_string(limbs_[i]);
      text.append(9 - limb.size(), '0');
      text += limb;
    }
    return text;
  }

 private:
  static constexpr std::uint64_t kBase = 1000000000;
  std::vector<std::uint32_t> limbs_;
};

// The exact value of the finite double |x| as digits with `fractionDigits` of them after the point.
struct ExactDecimal {
  std::string digits;
  int fractionDigits = 0;
};

ExactDecimal ExactValue(double x) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int exponent = -1074;
  if (biased != 0) {
    mantissa |= std::uint64_t{1} << 52;
    exponent = biased - 1075;
  }
  while (mantissa != 0 && (mantissa & 1) == 0 && exponent < 0) {
    mantissa >>= 1;
    ++exponent;
  }
  BigDecimal value(mantissa);
  ExactDecimal exact;
  if (exponent >= 0) {
    value.MultiplyByPower(2, exponent);
  } else {
    // m / 2^n = m * 5^n / 10^n
    value.MultiplyByPower(5, -exponent);
    exact.fractionDigits = -exponent;
  }
  exact.digits = value.Digits();
  return exact;
}

// The decimal scale 10^k the formatter takes for the magnitude m, and in how many divisions: while
// the binary exponent e of m / 10^k gives floor(e log10 2) = q > 0, k grows by q. Every comparison
// here is exact (m, 10^k and powers of two are exact in long double for m below a million).
struct DecimalScale {
  int k = 0;
  int divisions = 0;
};

DecimalScale ScaleOf(long double m) {
  DecimalScale scale;
  if (m < 10) {
    return scale;
  }
  for (;;) {
    const long double tenToK = std::pow(10.0L, scale.k);
    int e = 0;
    while (std::ldexp(tenToK, e + 1) <= m) {
      ++e;
    }
    int q = 0;
    std::uint64_t tenToQ = 10;
    while (tenToQ <= (std::uint64_t{1} << e)) {
      ++q;
      tenToQ *= 10;
    }
    if (q == 0) {
      return scale;
    }
    scale.k += q;
    ++scale.divisions;
  }
}

// Text of `n` units of 10^-(17 - k) rounded half up to thousandths.
std::string ThreeDecimals(bool negative, std::uint64_t n, int k) {
  std::uint64_t unit = 1;
  for (int i = 0; i < 14 - k; ++i) {
    unit *= 10;
  }
  std::uint64_t thousandths = n / unit;
  if (n % unit >= unit / 2) {
    ++thousandths;
  }
  const std::string fraction = std::to_string(thousandths % 1000);
  return std::string(negative ? "-" : "") + std::to_string(thousandths / 1000) + "." +
         std::string(3 - fraction.size(), '0') + fraction;
}

void CheckAgainstExactModel(double x, const std::string& got) {
  const long double m = std::fabs(static_cast<long double>(x));
  const DecimalScale scale = ScaleOf(m);
  const int k = scale.k;
  const ExactDecimal exact = ExactValue(x);

  // m * 10^(17 - k): integer digits and the fraction digits beyond them.
  std::string digits = exact.digits;
  const int fractionDigits = exact.fractionDigits - (17 - k);
  std::string integerPart, fractionPart;
  if (fractionDigits <= 0) {
    integerPart = digits + std::string(-fractionDigits, '0');
  } else {
    if (digits.size() <= static_cast<std::size_t>(fractionDigits)) {
      digits.insert(0, fractionDigits - digits.size() + 1, '0');
    }
    integerPart = digits.substr(0, digits.size() - fractionDigits);
    fractionPart = digits.substr(digits.size() - fractionDigits);
  }
  const std::size_t firstSignificant = integerPart.find_first_not_of('0');
  integerPart = firstSignificant == std::string::npos ? "0" : integerPart.substr(firstSignificant);
  if (integerPart.size() > 19) {
    Fail("checker: the scaled value has more than 19 integer digits", x, got, "");
  }
  const std::uint64_t below = std::stoull(integerPart);

  // Half to even at the 17 - k place.
  const bool restNonZero =
      fractionPart.size() > 1 && fractionPart.find_first_not_of('0', 1) != std::string::npos;
  bool up = false;
  if (!fractionPart.empty()) {
    const char first = fractionPart[0];
    up = first > '5' || (first == '5' && (restNonZero || (below & 1) != 0));
  }
  const std::string expected = ThreeDecimals(std::signbit(x), below + (up ? 1 : 0), k);
  if (got == expected) {
    return;
  }

  // How far the fraction is from a half, against the formatter's error: each scaling division and
  // the product by 10^17 round once to 64 bits, which moves the scaled value by at most 0.75 of its
  // unit in the last place each (half a unit of the quotient, carried through the product by
  // 10^17).
  long double fraction = 0;
  long double place = 0.1L;
  for (std::size_t i = 0; i < fractionPart.size() && i < 30; ++i, place /= 10) {
    fraction += (fractionPart[i] - '0') * place;
  }
  const long double scaled = static_cast<long double>(below) + fraction;
  const long double unitInLastPlace = std::ldexp(1.0L, std::ilogb(std::max(scaled, 1.0L)) - 63);
  const long double tolerance = 0.75L * (scale.divisions + 1) * unitInLastPlace;
  if (std::fabs(fraction - 0.5L) <= tolerance) {
    const std::string other = ThreeDecimals(std::signbit(x), up ? below : below + 1, k);
    if (got == other) {
      return;
    }
  }
  Fail("the text is not the rounding of the exact value", x, got, expected);
}

// Optional minus, integer digits without leading zeros, point, exactly three decimals.
bool HasCoordinateShape(const std::string& text) {
  std::size_t i = text.starts_with('-') ? 1 : 0;
  const std::size_t point = text.find('.', i);
  if (point == std::string::npos || point == i || text.size() != point + 4) {
    return false;
  }
  if (text[i] == '0' && point != i + 1) {
    return false;
  }
  for (; i < text.size(); ++i) {
    if (i != point && (text[i] < '0' || text[i] > '9')) {
      return false;
    }
  }
  return true;
}

double FromBits(const std::uint8_t* data, std::size_t size) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, data, size < 8 ? size : 8);
  return std::bit_cast<double>(bits);
}

double NextToTie(const std::uint8_t* data, std::size_t size) {
  std::uint8_t bytes[6] = {};
  std::memcpy(bytes, data, size < 6 ? size : 6);
  std::uint64_t raw = 0;
  for (int i = 0; i < 5; ++i) {
    raw = raw << 8 | bytes[i];
  }
  // thousandths in (-10^9, 10^9), then half a thousandth further out
  const std::int64_t thousandths = static_cast<std::int64_t>(raw % 1999999999) - 999999999;
  const std::uint64_t magnitude = static_cast<std::uint64_t>(std::llabs(thousandths));
  const std::string fraction = std::to_string(magnitude % 1000);
  const std::string text = std::string(thousandths < 0 ? "-" : "") +
                           std::to_string(magnitude / 1000) + "." +
                           std::string(3 - fraction.size(), '0') + fraction + "5";
  double x = std::strtod(text.c_str(), nullptr);
  const int steps = static_cast<std::int8_t>(bytes[5]) % 5;
  for (int i = 0; i < std::abs(steps); ++i) {
    x = std::nextafter(x, steps < 0 ? -INFINITY : INFINITY);
  }
  return x;
}

double FromBitsWithModestExponent(const std::uint8_t* data, std::size_t size) {
  std::uint8_t bytes[9] = {};
  std::memcpy(bytes, data, size < 9 ? size : 9);
  std::uint64_t bits = 0;
  std::memcpy(&bits, bytes, 8);
  const std::uint64_t exponent = 1023 + bytes[8] % 44 - 24;
  bits = (bits & ~(std::uint64_t{0x7ff} << 52)) | exponent << 52;
  return std::bit_cast<double>(bits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  double x = 0;
  if (size == 8) {
    x = FromBits(data, size);
  } else if (size > 0) {
    switch (data[0] % 3) {
      case 0:
        x = FromBits(data + 1, size - 1);
        break;
      case 1:
        x = NextToTie(data + 1, size - 1);
        break;
      default:
        x = FromBitsWithModestExponent(data + 1, size - 1);
        break;
    }
  }

  const std::string got = presentation::FormatCoordinate(x);
  if (!std::isfinite(x)) {
    if (got.empty()) {
      Fail("no text for a value that is not finite", x, got, "");
    }
    return 0;
  }
  if (!HasCoordinateShape(got) || got.starts_with('-') != std::signbit(x)) {
    Fail("the text is not sign, digits, point and three decimals", x, got, "");
  }
  if (std::fabs(x) < 1e6) {
    CheckAgainstExactModel(x, got);
  } else {
    const long double read = std::strtold(got.c_str(), nullptr);
    const long double wanted = x;
    // 17 significant digits carried, then half a thousandth at most from the rounding
    if (std::fabs(read - wanted) > std::fabs(wanted) * 1e-15L + 0.00051L) {
      Fail("the text does not denote the value", x, got, "");
    }
  }
  return 0;
}
