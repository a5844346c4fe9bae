/*
 * Turns an option's text into a checked number, testing form before range so that the BadArgument
 * thrown tells malformed text from a value out of bounds.
 */
#include "cli/option_values.h"

#include <cmath>
#include <limits>

#include "sampling/parameter_text.h"

namespace cli {

long double RealParameter(const std::string& name, const std::string& text, bool zeroAllowed) {
  const sampling::ParsedNumber parsed = sampling::ParseDecimal(text, '.');
  if (parsed.status == sampling::ParsedNumber::Status::Malformed) {
    throw BadArgument{"--" + name + ": '" + text + "' is not a decimal number"};
  }
  const long double limit = std::numeric_limits<double>::max();
  if (!parsed.ok() || std::fabs(parsed.value) > limit) {
    throw BadArgument{"--" + name + ": " + text + " is beyond the range of a double"};
  }
  const double asDouble = static_cast<double>(parsed.value);
  // The strict case tests the double, so a positive value too small for one, which becomes 0, is
  // refused. Both conditions are negated comparisons, which refuse a NaN too.
  if (zeroAllowed ? !(parsed.value >= 0) : !(asDouble > 0)) {
    throw BadArgument{"--" + name + ": " + text + " is out of range (must be " +
                      (zeroAllowed ? "0 or more" : "greater than 0") + ")"};
  }
  return parsed.value;
}

long long WholeNumber(const std::string& name, const std::string& text, long long min,
                      long long max) {
  std::size_t pos = 0;
  if (!text.empty() && text[0] == '+') {
    pos = 1;
  }
  if (pos == text.size() || text.find_first_not_of("0123456789", pos) != std::string::npos) {
    throw BadArgument{"--" + name + ": '" + text + "' is not a whole number"};
  }
  long long value = 0;
  for (; pos < text.size(); ++pos) {
    value = value * 10 + (text[pos] - '0');
    // Stops at the first value past `max`, so further digits cannot grow it: with a `max` of 100,
    // "12345" stops at 123, which the range check refuses.
    if (value > max) {
      break;
    }
  }
  if (value < min || value > max) {
    throw BadArgument{"--" + name + ": " + text + " is out of range (" + std::to_string(min) +
                      " to " + std::to_string(max) + ")"};
  }
  return value;
}

}  // namespace cli
