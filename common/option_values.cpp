#include "common/option_values.h"

#include <cmath>
#include <limits>

#include "comparison/g_grid.h"
#include "sampling/parameter_text.h"

namespace options {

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

// At G = 0 there are no places and every nest goes to the centre.
std::vector<long double> GList(const std::string& text) {
  std::string error;
  const std::vector<std::string> items = sampling::SplitNumberList(text, error);
  if (!error.empty()) {
    throw BadArgument{"--G: " + error};
  }
  if (items.size() > comparison::kMaxGValues) {
    throw BadArgument{"--G: " + std::to_string(items.size()) + " values, more than the " +
                      std::to_string(comparison::kMaxGValues) + " a scan may have"};
  }
  std::vector<long double> values;
  values.reserve(items.size());
  for (const std::string& item : items) {
    values.push_back(RealParameter("G", item, false));
  }
  return values;
}

// --G A:B:K: K values spaced evenly on a log scale from A to B.
std::vector<long double> GGrid(const std::string& text) {
  const std::size_t first = text.find(':');
  const std::size_t second = text.find(':', first + 1);
  if (second == std::string::npos || text.find(':', second + 1) != std::string::npos) {
    throw BadArgument{"--G: '" + text + "' is neither a list of values, A:B:K nor auto"};
  }
  const long double from = RealParameter("G", text.substr(0, first), false);
  const long double to = RealParameter("G", text.substr(first + 1, second - first - 1), false);
  const std::string count = text.substr(second + 1);
  if (to < from) {
    throw BadArgument{"--G: " + text + ": B is below A (A:B:K goes from A up to B)"};
  }
  if (to == from) {
    throw BadArgument{"--G: " + text + ": A and B are one value, which a scan would compare " +
                      "again and again; give it alone, --G " + text.substr(0, first)};
  }
  if (count.empty() || count.find_first_not_of("0123456789") != std::string::npos) {
    throw BadArgument{"--G: " + text + ": K, the number of values, is not a whole number"};
  }
  // Digits beyond the limit's own are more than any scan may have, whatever they say.
  const std::size_t significant = count.find_first_not_of('0');
  const std::string digits = significant == std::string::npos ? "0" : count.substr(significant);
  const std::size_t values = digits.size() > 4 ? comparison::kMaxGValues + 1 : std::stoul(digits);
  if (values < 2) {
    throw BadArgument{"--G: " + text + ": K, the number of values, must be 2 or more"};
  }
  if (values > comparison::kMaxGValues) {
    throw BadArgument{"--G: " + text + ": K is more than the " +
                      std::to_string(comparison::kMaxGValues) + " values a scan may have"};
  }
  return comparison::LogSpacedG(from, to, values);
}

GValues GValuesOf(const std::string& text) {
  if (text == "auto") {
    return {true, {}};
  }
  return {false, text.find(':') != std::string::npos ? GGrid(text) : GList(text)};
}

comparison::RadiiSource RadiiOf(const std::string& text) {
  if (text == "colony") {
    return comparison::RadiiSource::Colony;
  }
  if (text == "model") {
    return comparison::RadiiSource::Model;
  }
  throw BadArgument{"--radii: '" + text + "' is neither colony nor model"};
}

double LevelOf(const std::string& text) {
  const auto value = static_cast<double>(RealParameter("level", text, false));
  if (!(value > 0 && value < 1)) {
    throw BadArgument{"--level: " + text + " is out of range (between 0 and 1)"};
  }
  return value;
}

std::string FunctionNamesList() {
  std::string names;
  for (const analysis::SummaryFunctionInfo& info : analysis::kSummaryFunctionInfo) {
    names += (names.empty() ? "" : ", ") + std::string(info.name);
  }
  return names;
}

analysis::FunctionSet FunctionList(const std::string& text) {
  analysis::FunctionSet functions;
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t to = text.find(',', from);
    to = to == std::string::npos ? text.size() : to;
    const std::string name = text.substr(from, to - from);
    analysis::SummaryFunction function{};
    if (!analysis::SummaryFunctionNamed(name, function)) {
      throw BadArgument{"--functions: '" + name + "' is none of " + FunctionNamesList()};
    }
    functions.Add(function);
    from = to + 1;
  }
  if (!functions.Holds(analysis::kHeadlineFunctions)) {
    throw BadArgument{
        "--functions: the list must hold G and L, which the headline test takes "
        "together (for example G,L,pcf)"};
  }
  return functions;
}

}  // namespace options
