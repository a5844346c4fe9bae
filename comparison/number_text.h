#pragma once

#include <string>

namespace comparison {

// The shortest text that reads back as the same double, with a decimal point whatever the locale.
std::string ShortestText(double value);

// A number for people: `digits` significant digits, no trailing zeros, a decimal point whatever
// the locale; "n/a" when it is not finite.
std::string Readable(double value, int digits = 5);
// The same for an extended value, which may lie beyond the doubles' range (a convex hull's area of
// tiny coordinates); as Readable within it.
std::string ReadableExtended(long double value, int digits = 5);

}  // namespace comparison
