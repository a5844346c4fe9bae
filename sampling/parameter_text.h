#pragma once

#include <cstdint>
#include <string_view>

namespace sampling {

// How a parameter's text reads as a number: the rules of the window's fields, shared with the
// batch tool.
struct ParsedNumber {
  enum class Status { Ok, Malformed, OutOfRange };
  Status status = Status::Malformed;
  long double value = 0;

  bool ok() const { return status == Status::Ok; }
};

// A decimal number: optional blanks, an optional sign, digits with at most one `separator`, an
// optional exponent (E or e, optional sign, digits), optional blanks. The value is the extended
// number nearest to the text.
ParsedNumber ParseDecimal(std::string_view text, char separator);

// A 32-bit signed integer: optional blanks, an optional sign, digits, optional blanks.
ParsedNumber ParseInteger32(std::string_view text);

}  // namespace sampling
