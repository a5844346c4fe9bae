#include "sampling/parameter_text.h"

#include <charconv>
#include <limits>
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

}  // namespace

ParsedNumber ParseDecimal(std::string_view text, char separator) {
  text = TrimBlanks(text);
  std::string normalized;
  std::size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  const std::size_t integerDigits = DigitsAt(text, pos);
  normalized.append(text.substr(pos, integerDigits));
  pos += integerDigits;
  std::size_t fractionDigits = 0;
  if (pos < text.size() && text[pos] == separator) {
    ++pos;
    fractionDigits = DigitsAt(text, pos);
    normalized += '.';
    normalized.append(text.substr(pos, fractionDigits));
    pos += fractionDigits;
  }
  if (integerDigits + fractionDigits == 0) {
    return {};
  }
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    normalized += 'e';
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
      normalized += text[pos];
      ++pos;
    }
    const std::size_t exponentDigits = DigitsAt(text, pos);
    if (exponentDigits == 0) {
      return {};
    }
    normalized.append(text.substr(pos, exponentDigits));
    pos += exponentDigits;
  }
  if (pos != text.size()) {
    return {};
  }
  ParsedNumber parsed;
  const auto [end, error] =
      std::from_chars(normalized.data(), normalized.data() + normalized.size(), parsed.value);
  if (error == std::errc::result_out_of_range) {
    parsed.status = ParsedNumber::Status::OutOfRange;
    return parsed;
  }
  if (error != std::errc() || end != normalized.data() + normalized.size()) {
    return {};
  }
  if (negative) {
    parsed.value = -parsed.value;
  }
  parsed.status = ParsedNumber::Status::Ok;
  return parsed;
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

}  // namespace sampling
