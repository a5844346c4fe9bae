#include "sampling/parameter_text.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>

namespace sampling {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') {
    text.remove_prefix(1);
  }
  while (!text.empty() && text.back() == ' ') {
    text.remove_suffix(1);
  }
  return text;
}

// Length of the run of digits at the start of `text` from `pos`.
std::size_t DigitsAt(std::string_view text, std::size_t pos) {
  std::size_t end = pos;
  while (end < text.size() && IsDigit(text[end])) {
    ++end;
  }
  return end - pos;
}

// A decimal text in the grammar, in the form from_chars reads (a point, no sign), with what
// tells an underflow from an overflow when from_chars finds the value out of range.
struct DecimalText {
  std::string normalized;
  bool negative = false;
  // The value's magnitude is below 1: its first significant digit stands after the point once the
  // exponent is applied. Only consulted for a value that is not zero.
  bool belowOne = false;
};

// The exponent's digits as a number, held at a bound far beyond any exponent of the extended
// format, so that no text makes it overflow.
long long SaturatedExponent(std::string_view digits, bool negative) {
  constexpr long long kBound = 1'000'000'000'000LL;
  long long value = 0;
  for (const char c : digits) {
    value = std::min(kBound, value * 10 + (c - '0'));
  }
  return negative ? -value : value;
}

std::optional<DecimalText> Normalize(std::string_view text, char separator) {
  text = TrimBlanks(text);
  DecimalText decimal;
  std::string& normalized = decimal.normalized;
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    decimal.negative = text[pos] == '-';
    ++pos;
  }
  const std::string_view integer = text.substr(pos, DigitsAt(text, pos));
  normalized.append(integer);
  pos += integer.size();
  std::string_view fraction;
  if (pos < text.size() && text[pos] == separator) {
    ++pos;
    fraction = text.substr(pos, DigitsAt(text, pos));
    normalized += '.';
    normalized.append(fraction);
    pos += fraction.size();
  }
  if (integer.size() + fraction.size() == 0) {
    return std::nullopt;
  }
  long long exponent = 0;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    normalized += 'e';
    bool negativeExponent = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
      negativeExponent = text[pos] == '-';
      normalized += text[pos];
      ++pos;
    }
    const std::size_t exponentDigits = DigitsAt(text, pos);
    if (exponentDigits == 0) {
      return std::nullopt;
    }
    exponent = SaturatedExponent(text.substr(pos, exponentDigits), negativeExponent);
    normalized.append(text.substr(pos, exponentDigits));
    pos += exponentDigits;
  }
  if (pos != text.size()) {
    return std::nullopt;
  }
  // The power of ten of the first significant digit: digits before it in the integer part, or
  // the zeros after the point before it.
  const std::size_t leadingZeros = std::min(integer.find_first_not_of('0'), integer.size());
  long long lead = 0;
  if (leadingZeros < integer.size()) {
    lead = static_cast<long long>(integer.size() - leadingZeros) - 1;
  } else {
    lead = -static_cast<long long>(std::min(fraction.find_first_not_of('0'), fraction.size())) - 1;
  }
  decimal.belowOne = lead + exponent < 0;
  return decimal;
}

template <typename Real>
ParsedNumber Parse(std::string_view text, char separator) {
  const std::optional<DecimalText> decimal = Normalize(text, separator);
  if (!decimal) {
    return {};
  }
  const std::string& normalized = decimal->normalized;
  Real value = 0;
  const auto [end, error] =
      std::from_chars(normalized.data(), normalized.data() + normalized.size(), value);
  if (error == std::errc::result_out_of_range) {
    if (!decimal->belowOne) {
      return {ParsedNumber::Status::OutOfRange, 0};
    }
    // Too small for the format: the nearest double is zero, whatever the length of the text.
    value = 0;
  } else if (error != std::errc() || end != normalized.data() + normalized.size()) {
    return {};
  }
  ParsedNumber parsed{ParsedNumber::Status::Ok, static_cast<long double>(value)};
  if (decimal->negative) {
    parsed.value = -parsed.value;
  }
  return parsed;
}

}  // namespace

ParsedNumber ParseDecimal(std::string_view text, char separator) {
  return Parse<long double>(text, separator);
}

ParsedNumber ParseDecimalToDouble(std::string_view text, char separator) {
  return Parse<double>(text, separator);
}

ParsedNumber ParseInteger32(std::string_view text) {
  text = TrimBlanks(text);
  std::size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  const std::size_t digits = DigitsAt(text, pos);
  if (digits == 0 || pos + digits != text.size()) {
    return {};
  }
  long long magnitude = 0;
  for (std::size_t i = pos; i < text.size(); ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > static_cast<long long>(std::numeric_limits<std::int32_t>::max()) + 1) {
      return {ParsedNumber::Status::OutOfRange, 0};
    }
  }
  const long long value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int32_t>::max()) {
    return {ParsedNumber::Status::OutOfRange, 0};
  }
  return {ParsedNumber::Status::Ok, static_cast<long double>(value)};
}

namespace {

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

std::vector<std::string> SplitNumberList(const std::string& text, std::string& error) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    items.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) {
      break;
    }
    start = comma + 1;
  }
  for (std::size_t i = 1; i < items.size(); ++i) {
    if (AllDigits(items[i - 1]) && AllDigits(items[i])) {
      error = "'" + items[i - 1] + ',' + items[i] +
              "' looks like a number with a decimal comma: numbers take a decimal point (" +
              items[i - 1] + '.' + items[i] + "), and commas separate a list of values";
      return {};
    }
  }
  return items;
}

}  // namespace sampling
