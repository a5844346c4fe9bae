#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
// number nearest to the text; OutOfRange when that is beyond the largest extended number. A text
// too small for the extended format's normal numbers, however many digits it has, reads as 0 of
// its sign, which is also the double nearest to it.
ParsedNumber ParseDecimal(std::string_view text, char separator);

// The same text read as the double nearest to it (rounded once, from the text): a value that
// rounds to a subnormal is that subnormal and one that rounds to 0 is 0 of its sign, however many
// digits it has; OutOfRange only when the text is beyond the largest double.
ParsedNumber ParseDecimalToDouble(std::string_view text, char separator);

// The items of a comma-separated list of numbers written with a decimal point. Two neighbouring
// items of plain digits, such as 0,05 or 1,5, are one number typed with a decimal comma far more
// often than two whole numbers: for them the result is empty and `error` says so in one sentence.
std::vector<std::string> SplitNumberList(const std::string& text, std::string& error);

// A 32-bit signed integer: optional blanks, an optional sign, digits, optional blanks.
ParsedNumber ParseInteger32(std::string_view text);

}  // namespace sampling
