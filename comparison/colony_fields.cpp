#include "comparison/colony_fields.h"

#include <cmath>

#include "sampling/parameter_text.h"

namespace comparison::reading {

using sampling::ParseDecimalToDouble;
using sampling::ParsedNumber;

double ReadValue(const Field& field, std::string_view name, bool commaAllowed,
                 const ColumnUnit& unit) {
  std::string_view text = field.text;
  std::size_t column = field.column;
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
    ++column;
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  if (text.empty()) {
    Fail(field.line, field.column, "the " + std::string(name) + " value is missing");
  }
  char separator = '.';
  ParsedNumber parsed = ParseDecimalToDouble(text, separator);
  if (parsed.status == ParsedNumber::Status::Malformed && commaAllowed) {
    separator = ',';
    parsed = ParseDecimalToDouble(text, separator);
  }
  if (parsed.status == ParsedNumber::Status::Malformed) {
    std::string_view magnitude = text;
    if (magnitude.front() == '+' || magnitude.front() == '-') {
      magnitude.remove_prefix(1);
    }
    const std::string word = LowerCase(magnitude.substr(0, 16));
    if (word == "nan" || word == "inf" || word == "infinity") {
      Fail(field.line, column, std::string(name) + " is " + Quoted(text) + ", not a finite number");
    }
    Fail(field.line, column,
         std::string(name) + ": " + Quoted(text) + " is not a number" +
             (commaAllowed ? "" : " (decimal point expected)"));
  }
  // A text beyond the doubles stays beyond the bound in any unit, which moves it 3 places at most.
  if (parsed.ok() && unit.unit != LengthUnit::Metre) {
    parsed = ParseDecimalToDouble(ScaledDecimal(text, separator, PowerToMetres(unit.unit)), '.');
  }
  const double value = static_cast<double>(parsed.value);
  if (!parsed.ok() || !(std::fabs(value) <= kMaxColonyValue)) {
    const std::string written = unit.unit == LengthUnit::Metre ? "" : " " + unit.written;
    Fail(field.line, column,
         std::string(name) + ": " + Quoted(text) + written +
             (name == "r"   ? " is beyond 1e150 m in magnitude, the largest radius measured (gaps "
                              "between nests would overflow)"
              : name == "d" ? " is beyond 1e150 m in magnitude, the largest diameter measured "
                              "(gaps between nests would overflow)"
                            : " is beyond 1e150 m in magnitude, the largest coordinate measured "
                              "(distances between nests would overflow)"));
  }
  return value + 0.0;  // no negative zero in the colony
}

ColonyNest ReadNest(const Field& x, const Field& y, const Field* r, const ValueRules& rules,
                    std::size_t line) {
  ColonyNest nest;
  nest.x = ReadValue(x, "x", rules.commaAllowed, rules.x);
  nest.y = ReadValue(y, "y", rules.commaAllowed, rules.y);
  nest.line = line;
  if (r != nullptr) {
    const double size = ReadValue(*r, rules.diameters ? "d" : "r", rules.commaAllowed, rules.r);
    if (size < 0 && !rules.negativeRadii) {
      Fail(r->line, r->column,
           rules.diameters ? "d: " + Quoted(r->text) + " is a negative diameter"
                           : "r: " + Quoted(r->text) + " is a negative radius");
    }
    // Halving is exact for any diameter above 2^-1021 m.
    nest.r = rules.diameters ? size / 2 : size;
  }
  return nest;
}

}  // namespace comparison::reading
