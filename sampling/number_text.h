#pragma once

#include <string>

namespace sampling {

// Numbers as text, the same whatever the C library's locale: a decimal point and an optional
// exponent.

// The shortest text that reads back as the same double.
std::string Shortest(double value);
// The shortest text that reads back as the same extended number.
std::string ExtendedText(long double value);

// A number for people: `digits` significant digits, no trailing zeros; "n/a" when it is not
// finite.
std::string Readable(double value, int digits = 5);
// The same for an extended value, which may lie beyond the doubles' range (a convex hull's area of
// tiny coordinates); as Readable within it.
std::string ReadableExtended(long double value, int digits = 5);

}  // namespace sampling
