#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace xlsx {

// The significant digits of a number in the workbook: libxlsxwriter writes them with %.16G, so a
// double that needs 17 to be told from its neighbours comes back one step off.
inline constexpr int kSignificantDigits = 16;

// One cell: empty (a value the table has not), a number, or text (UTF-8).
using Cell = std::variant<std::monostate, double, std::string>;

// One sheet of a workbook: its name (at most 31 characters, none of []:*?/\), a heading row and
// the rows under it.
struct Sheet {
  std::string name;
  std::vector<std::string> header;
  std::vector<std::vector<Cell>> rows;
};

// The .xlsx file of `sheets`, as bytes, for the caller to write as it writes every file (whole or
// not at all): numbers are numbers a spreadsheet computes with, a non-finite one an empty cell;
// the heading row is bold and stays in view. nullopt, with `why`, when the workbook cannot be
// made (a bad sheet name, no room for the temporary file).
std::optional<std::string> WorkbookBytes(const std::vector<Sheet>& sheets, std::string& why);

}  // namespace xlsx
