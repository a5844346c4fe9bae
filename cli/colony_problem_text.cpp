#include "cli/colony_problem_text.h"

#include <algorithm>

#include "comparison/colony_reader.h"

namespace cli {
namespace {

using comparison::ColonyProblem;
using comparison::ColonyValue;

std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

// The table's columns of a fact, TABs between them: "'x', 'y', 'Вид'".
std::string QuotedColumns(const std::string& columns) {
  std::string quoted;
  std::size_t from = 0;
  while (from <= columns.size()) {
    const std::size_t tab = std::min(columns.find('\t', from), columns.size());
    quoted += (quoted.empty() ? "" : ", ") + Quoted(columns.substr(from, tab - from));
    from = tab + 1;
  }
  return quoted;
}

// A count with a comma between thousands, as the limits are written in the manual.
std::string Thousands(std::size_t count) {
  const std::string digits = std::to_string(count);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) {
      text += ',';
    }
    text += digits[i];
  }
  return text;
}

std::string Hex(unsigned value, int digits) {
  std::string hex = "0x";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
    hex += "0123456789ABCDEF"[(value >> shift) & 0xF];
  }
  return hex;
}

std::string Mebibytes() {
  return std::to_string(comparison::kMaxColonyBytes >> 20) + " MiB";
}

std::string Limits() {
  return "a colony file holds at most " + Mebibytes() + " and " +
         Thousands(comparison::kMaxColonyLines) + " lines";
}

std::string NotText(const std::string& what) {
  return "the file is not text in UTF-8, UTF-16 with a byte-order mark or Windows-1251: " + what;
}

std::string ValueName(ColonyValue value) {
  switch (value) {
    case ColonyValue::X:
      return "x";
    case ColonyValue::Y:
      return "y";
    case ColonyValue::Radius:
      return "r";
    case ColonyValue::Diameter:
      return "d";
    case ColonyValue::None:
      break;
  }
  return "a";
}

std::string Beyond(ColonyValue value) {
  switch (value) {
    case ColonyValue::Radius:
      return "the largest radius measured (gaps between nests would overflow)";
    case ColonyValue::Diameter:
      return "the largest diameter measured (gaps between nests would overflow)";
    default:
      return "the largest coordinate measured (distances between nests would overflow)";
  }
}

std::string RunOption(long long run) {
  return "--run " + std::to_string(run) + ": ";
}

}  // namespace

std::string ColonyProblemText(const comparison::ColonyReadError& error) {
  const std::string name = ValueName(error.value);
  switch (error.problem) {
    case ColonyProblem::Utf32Mark:
      return NotText("a UTF-32 byte-order mark (save the file as UTF-8)");
    case ColonyProblem::UnpairedSurrogate:
      return NotText("an unpaired UTF-16 surrogate " + Hex(error.code, 4));
    case ColonyProblem::NulInUtf16:
      return NotText("a NUL character in UTF-16 text");
    case ColonyProblem::HalfUtf16Character:
      return NotText("the UTF-16 text ends in half a character");
    case ColonyProblem::NulByte:
      return NotText(
          "a NUL byte, as in UTF-16 or UTF-32 without a byte-order mark (save the file as UTF-8)");
    case ColonyProblem::NotWindows1251:
      return NotText("byte " + Hex(error.code, 2) +
                     " is neither UTF-8 nor a Windows-1251 character");
    case ColonyProblem::NotUtf8AfterMark:
      return NotText("byte " + Hex(error.code, 2) +
                     " is not UTF-8, though the file starts with a UTF-8 byte-order mark");
    case ColonyProblem::Utf16MarkBefore8BitText:
      return std::string("the file starts with a UTF-16 byte-order mark (bytes ") +
             (error.bigEndian ? "0xFE 0xFF" : "0xFF 0xFE") +
             "), but the text after it is not UTF-16: it has none of the 0 bytes of UTF-16 "
             "digits; save the file as UTF-8, or remove the mark";
    case ColonyProblem::StrayUtf8Byte:
      return NotText("byte " + Hex(error.code, 2) +
                     " is not UTF-8, though the rest of the file is UTF-8 (save it as UTF-8 "
                     "throughout)");
    case ColonyProblem::TooManyBytes:
      return "the file goes on beyond " + Mebibytes() + "; " + Limits();
    case ColonyProblem::TooManyLines:
      return "more than " + Thousands(comparison::kMaxColonyLines) + " lines; " + Limits();
    case ColonyProblem::TooManyFields:
      return "more than " + Thousands(comparison::kMaxRowFields) +
             " fields in one row, more columns than a spreadsheet has";
    case ColonyProblem::EmptyFile:
      return "the file is empty";
    case ColonyProblem::OnlyEmptyLines:
      return "the file has only empty lines";
    case ColonyProblem::EmptyLineBetweenRows:
      return error.text.empty()
                 ? "an empty line between rows (only trailing empty lines are allowed)"
                 : "an empty row " + Quoted(error.text) +
                       " between rows (only trailing empty rows are allowed)";
    case ColonyProblem::ValueMissingBefore:
      return "a value is missing before " + Quoted(error.text);
    case ColonyProblem::ValueMissingAfter:
      return "a value is missing after " + Quoted(error.text);
    case ColonyProblem::BareRowWidth:
      return "expected 2 or 3 numbers (x y [r]), found " + std::to_string(error.found) +
             (error.decimalCommas
                  ? "; numbers with decimal commas must be separated by semicolons or TABs"
                  : "");
    case ColonyProblem::RowWidthAsLine:
      return "expected " + std::to_string(error.expected) + " numbers as on line " +
             std::to_string(error.onLine) + ", found " + std::to_string(error.found);
    case ColonyProblem::RowWidthAsHeader:
      return "expected " + std::to_string(error.expected) + " fields as in the header, found " +
             std::to_string(error.found);
    case ColonyProblem::QuoteInsideField:
      return "a quote inside an unquoted field";
    case ColonyProblem::QuotedFieldNotClosed:
      return "a quoted field is not closed";
    case ColonyProblem::TextAfterQuote:
      return "text after the closing quote of a field";
    case ColonyProblem::HeaderWithoutXY:
      return "the header row must name columns x and y, optionally r or radius, or d or diameter "
             "(in Cyrillic \xD1\x85, \xD1\x83, \xD1\x80\xD0\xB0\xD0\xB4\xD0\xB8\xD1\x83\xD1\x81, "
             "\xD0\xB4\xD0\xB8\xD0\xB0\xD0\xBC\xD0\xB5\xD1\x82\xD1\x80), separated by "
             "commas, semicolons or TABs";
    case ColonyProblem::UnknownUnit:
      return "column " + Quoted(error.text) + ": the unit " + Quoted(error.other) +
             " is none of m, cm, mm, km (\xD0\xBC, \xD1\x81\xD0\xBC, \xD0\xBC\xD0\xBC, "
             "\xD0\xBA\xD0\xBC)";
    case ColonyProblem::SecondSizeColumn:
      return "a second column of nest sizes: " + Quoted(error.text) + " as well as " +
             Quoted(error.other) + "; give radii or diameters, not both";
    case ColonyProblem::SecondColumnNamed:
      return "a second column named " + Quoted(error.text);
    case ColonyProblem::NotARunNumber:
      return "run: " + Quoted(error.text) + " is not a run number";
    case ColonyProblem::RunWithoutRunColumn:
      return RunOption(error.run) + "the table has no run column";
    case ColonyProblem::NoRowsOfRun:
      return RunOption(error.run) + "no rows of that run";
    case ColonyProblem::RunsOnlyInTable:
      return RunOption(error.run) + "only a table with a run column has runs";
    case ColonyProblem::NoColumnNamed:
      return "--where: no column named " + Quoted(error.text) + "; the table's columns are " +
             QuotedColumns(error.other);
    case ColonyProblem::NoRowsWhere:
      return "--where: no row has " + Quoted(error.other) + " in column " + Quoted(error.text);
    case ColonyProblem::WhereOnlyInTable:
      return "--where " + Quoted(error.text) +
             ": only a table whose header names its columns has rows to pick";
    case ColonyProblem::ValueMissing:
      return "the " + name + " value is missing";
    case ColonyProblem::NotFinite:
      return name + " is " + Quoted(error.text) + ", not a finite number";
    case ColonyProblem::NotANumber:
      return name + ": " + Quoted(error.text) + " is not a number" +
             (error.decimalPoint ? " (decimal point expected)" : "");
    case ColonyProblem::InvisibleCharacter:
      return name + ": " + Quoted(error.text) + " is not a number: it holds " +
             Hex(error.code, 4).replace(0, 2, "U+") +
             (error.code == 0xFEFF ? ", a byte-order mark," : ",") +
             " a character that does not show; delete it";
    case ColonyProblem::BeyondMagnitude:
      return name + ": " + Quoted(error.text) + (error.other.empty() ? "" : " " + error.other) +
             " is beyond 1e150 m in magnitude, " + Beyond(error.value);
    case ColonyProblem::NegativeSize:
      return error.value == ColonyValue::Diameter
                 ? "d: " + Quoted(error.text) + " is a negative diameter"
                 : "r: " + Quoted(error.text) + " is a negative radius";
    case ColonyProblem::TooFewNests:
      return "the colony has " + std::to_string(error.found) +
             (error.found == 1 ? " nest" : " nests") + "; at least 2 are needed";
  }
  return "the colony cannot be read";
}

}  // namespace cli
