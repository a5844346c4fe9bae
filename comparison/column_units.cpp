/*
 * Turns a column's unit word into a LengthUnit, the unit into a power of ten, and a number's text
 * into the same number in metres. The scaling moves the decimal point in the text, so it adds no
 * binary rounding before the result is parsed.
 */
#include "comparison/column_units.h"

#include <array>
#include <utility>

namespace comparison {

// The match is exact, so the caller must lower the case first; an unknown word gives nullopt.
std::optional<LengthUnit> LengthUnitNamed(std::string_view lowerCase) {
  // Latin and Cyrillic spellings; м, с and к are Cyrillic letters, spelt in bytes.
  static constexpr std::array<std::pair<std::string_view, LengthUnit>, 8> kNames = {{
      {"m", LengthUnit::Metre},
      {"\xD0\xBC", LengthUnit::Metre},
      {"cm", LengthUnit::Centimetre},
      {"\xD1\x81\xD0\xBC", LengthUnit::Centimetre},
      {"mm", LengthUnit::Millimetre},
      {"\xD0\xBC\xD0\xBC", LengthUnit::Millimetre},
      {"km", LengthUnit::Kilometre},
      {"\xD0\xBA\xD0\xBC", LengthUnit::Kilometre},
  }};
  for (const auto& [name, unit] : kNames) {
    if (name == lowerCase) {
      return unit;
    }
  }
  return std::nullopt;
}

int PowerToMetres(LengthUnit unit) {
  switch (unit) {
    case LengthUnit::Metre:
      return 0;
    case LengthUnit::Centimetre:
      return -2;
    case LengthUnit::Millimetre:
      return -3;
    case LengthUnit::Kilometre:
      return 3;
  }
  return 0;
}

// Assumes text is already a well-formed number, since nothing is checked here. Even at power 0 the
// separator becomes a point.
std::string ScaledDecimal(std::string_view text, char separator, int power) {
  std::string scaled;
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    scaled += text[pos++];
  }
  const std::size_t exponent = text.find_first_of("eE", pos);
  const std::string_view mantissa = text.substr(
      pos, exponent == std::string_view::npos ? std::string_view::npos : exponent - pos);
  // The mantissa's digits without the separator, and how many of them stand before it.
  const std::size_t separatorAt = mantissa.find(separator);
  std::string digits(mantissa.substr(0, separatorAt));
  long long integerDigits = static_cast<long long>(digits.size());
  if (separatorAt != std::string_view::npos) {
    digits.append(mantissa.substr(separatorAt + 1));
  }
  integerDigits += power;
  // The point would fall left of the digits, so zeros fill the gap: "5" with power -3 becomes
  // "005", then "0.005".
  if (integerDigits < 0) {
    digits.insert(0, static_cast<std::size_t>(-integerDigits), '0');
    integerDigits = 0;
  }
  const std::size_t point = static_cast<std::size_t>(integerDigits);
  // The point would fall past the digits: "1.5" with power 3 becomes "1500".
  if (point > digits.size()) {
    digits.append(point - digits.size(), '0');
  }
  scaled += point == 0 ? std::string("0") : digits.substr(0, point);
  if (point < digits.size()) {
    scaled += '.';
    scaled.append(digits, point);
  }
  // The exponent is kept unchanged, as the mantissa already carries the shift: "1e3" with power -2
  // gives "0.01e3".
  if (exponent != std::string_view::npos) {
    scaled.append(text.substr(exponent));
  }
  return scaled;
}

}  // namespace comparison
