/*
 * Turns numbers into text with std::to_chars, which ignores the locale, in a stack buffer. Two
 * functions give text that reads back exactly; the other two round to a number of significant
 * digits, and the extended one hands over to the double one wherever a double can hold the
 * magnitude.
 */
#include "sampling/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace sampling {
namespace {

// 1.2300e-05 -> 1.23e-05
std::string WithoutTrailingZeros(const std::string& scientific) {
  const std::size_t e = scientific.find('e');
  std::string mantissa = scientific.substr(0, e);
  if (mantissa.find('.') != std::string::npos) {
    mantissa.erase(mantissa.find_last_not_of('0') + 1);
    // 2.0000e-05 has come down to "2." here, so the point goes too.
    if (mantissa.back() == '.') {
      mantissa.pop_back();
    }
  }
  return mantissa + scientific.substr(e);
}

}  // namespace

std::string Shortest(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string ExtendedText(long double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string Readable(double value, int digits) {
  if (!std::isfinite(value)) {
    return "n/a";
  }
  char buffer[64];
  // General notation may still choose an exponent: 123456 at 5 digits gives 1.2346e+05. It drops
  // trailing zeros itself; scientific keeps them and counts digits after the point, hence digits -
  // 1.
  const bool plain = value == 0 || (std::fabs(value) >= 1e-4 && std::fabs(value) < 1e9);
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value,
                    plain ? std::chars_format::general : std::chars_format::scientific,
                    plain ? digits : digits - 1);
  const std::string text(buffer, result.ptr);
  return plain ? text : WithoutTrailingZeros(text);
}

std::string ReadableExtended(long double value, int digits) {
  const long double magnitude = std::fabs(value);
  // Zero needs its own test, being below the smallest normal double; infinities and NaN go on to
  // become "n/a".
  if (!std::isfinite(value) || value == 0 ||
      (magnitude >= std::numeric_limits<double>::min() &&
       magnitude <= std::numeric_limits<double>::max())) {
    return Readable(static_cast<double>(value), digits);
  }
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::scientific, digits - 1);
  return WithoutTrailingZeros(std::string(buffer, result.ptr));
}

}  // namespace sampling
