// Field text of any bytes through the decimal reader (point and comma, as an extended number and as
// a double) and the whole-number reader.
//
// Every answer is checked against a reading made without the code under test: the grammar is
// matched by hand here, and the value comes from the C library (strtold, strtod, strtoll) in the C
// locale, which the fuzzer never leaves.

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "sampling/parameter_text.h"

namespace {

using sampling::ParsedNumber;
using Status = ParsedNumber::Status;

[[noreturn]] void Fail(const char* what, std::string_view text, const ParsedNumber& got,
                       long double expected) {
  std::fprintf(stderr,
               "%s\ntext: '%.*s' (%zu bytes)\ngot status %d value %.21Lg\nexpected %.21Lg\n", what,
               static_cast<int>(text.size()), text.data(), text.size(),
               static_cast<int>(got.status), got.value, expected);
  std::abort();
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// [+-] digits [separator digits] [(e|E) [+-] digits], with at least one mantissa digit.
bool IsDecimalText(std::string_view t, char separator) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    ++i;
  }
  std::size_t mantissaDigits = 0;
  while (i < t.size() && IsDigit(t[i])) {
    ++i;
    ++mantissaDigits;
  }
  if (i < t.size() && t[i] == separator) {
    ++i;
    while (i < t.size() && IsDigit(t[i])) {
      ++i;
      ++mantissaDigits;
    }
  }
  if (mantissaDigits == 0) {
    return false;
  }
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
      ++i;
    }
    std::size_t exponentDigits = 0;
    while (i < t.size() && IsDigit(t[i])) {
      ++i;
      ++exponentDigits;
    }
    if (exponentDigits == 0) {
      return false;
    }
  }
  return i == t.size();
}

bool IsIntegerText(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    ++i;
  }
  if (i == t.size()) {
    return false;
  }
  for (; i < t.size(); ++i) {
    if (!IsDigit(t[i])) {
      return false;
    }
  }
  return true;
}

// The text in the form the C library reads: with a comma separator the two characters trade
// places, which leaves a grammatical text with a point (the grammar has no point of its own then).
std::string CText(std::string_view trimmed, char separator) {
  std::string c(trimmed);
  if (separator == ',') {
    for (char& ch : c) {
      ch = ch == ',' ? '.' : ch;
    }
  }
  return c;
}

bool NegativeText(std::string_view trimmed) {
  return !trimmed.empty() && trimmed.front() == '-';
}

void CheckDecimal(std::string_view text, char separator) {
  const ParsedNumber got = sampling::ParseDecimal(text, separator);
  const std::string_view trimmed = Trimmed(text);
  if (!IsDecimalText(trimmed, separator)) {
    if (got.status != Status::Malformed) {
      Fail("text outside the grammar was not reported malformed", text, got, 0);
    }
    return;
  }
  if (got.status == Status::Malformed) {
    Fail("decimal text was reported malformed", text, got, 0);
  }

  const std::string c = CText(trimmed, separator);
  errno = 0;
  char* end = nullptr;
  const long double expected = std::strtold(c.c_str(), &end);
  const bool outOfRange = errno == ERANGE;
  if (end != c.c_str() + c.size()) {
    Fail("the checker's strtold did not read the whole text", text, got, expected);
  }
  if (outOfRange && !std::isinf(expected)) {
    // Below the extended format's normal numbers: zero of the text's sign, which is also the
    // double nearest to the text.
    if (got.status != Status::Ok || got.value != 0 ||
        std::signbit(got.value) != NegativeText(trimmed) || static_cast<double>(expected) != 0) {
      Fail("a value below the extended range was not read as zero", text, got, expected);
    }
    return;
  }
  if (got.status == Status::OutOfRange) {
    if (!outOfRange) {
      Fail("a value within range was reported out of range", text, got, expected);
    }
    return;
  }
  if (outOfRange) {
    Fail("a value beyond the largest extended number was not reported out of range", text, got,
         expected);
  }
  if (!std::isfinite(got.value)) {
    Fail("an accepted value is not finite", text, got, expected);
  }
  if (!(got.value == expected) || std::signbit(got.value) != std::signbit(expected)) {
    Fail("the value is not the nearest extended number (or has lost the sign of zero)", text, got,
         expected);
  }
}

// The same text read as a double, against strtod, which rounds once from the text and gives
// subnormals and zero for the smallest values: only a value beyond the largest double is out of
// range.
void CheckDouble(std::string_view text, char separator) {
  const ParsedNumber got = sampling::ParseDecimalToDouble(text, separator);
  const std::string_view trimmed = Trimmed(text);
  if (!IsDecimalText(trimmed, separator)) {
    if (got.status != Status::Malformed) {
      Fail("text outside the grammar was not reported malformed (double)", text, got, 0);
    }
    return;
  }
  const std::string c = CText(trimmed, separator);
  errno = 0;
  const double expected = std::strtod(c.c_str(), nullptr);
  if (std::isinf(expected)) {
    if (got.status != Status::OutOfRange) {
      Fail("a value beyond the largest double was not reported out of range", text, got, expected);
    }
    return;
  }
  if (got.status != Status::Ok || got.value != static_cast<long double>(expected) ||
      std::signbit(got.value) != std::signbit(expected)) {
    Fail("the value is not the nearest double (or has lost the sign of zero)", text, got, expected);
  }
}

void CheckInteger(std::string_view text) {
  const ParsedNumber got = sampling::ParseInteger32(text);
  const std::string_view trimmed = Trimmed(text);
  if (!IsIntegerText(trimmed)) {
    if (got.status != Status::Malformed) {
      Fail("text outside the whole-number grammar was not reported malformed", text, got, 0);
    }
    return;
  }
  const std::string c(trimmed);
  errno = 0;
  const long long expected = std::strtoll(c.c_str(), nullptr, 10);
  const bool inRange = errno != ERANGE && expected >= std::numeric_limits<std::int32_t>::min() &&
                       expected <= std::numeric_limits<std::int32_t>::max();
  if (!inRange) {
    if (got.status != Status::OutOfRange) {
      Fail("a whole number beyond 32 bits was not reported out of range", text, got,
           static_cast<long double>(expected));
    }
    return;
  }
  if (got.status != Status::Ok || got.value != static_cast<long double>(expected)) {
    Fail("a 32-bit whole number was misread", text, got, static_cast<long double>(expected));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckDecimal(text, '.');
  CheckDecimal(text, ',');
  CheckDouble(text, '.');
  CheckDouble(text, ',');
  CheckInteger(text);
  return 0;
}
