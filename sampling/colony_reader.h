#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sampling {

// One mapped nest, in metres.
struct ColonyNest {
  double x = 0;
  double y = 0;
  double r = 0;  // 0 when the colony has no radii
};

// The three ways a colony reaches the program, told apart by the text itself.
enum class ColonyForm {
  CoordinateCopy,  // the window's copy: x TAB y per line, decimal comma or point
  Table,           // a header row naming x, y and optionally r (and run), then delimited rows
  BareRows,        // x y [r] per line, separated by blanks, commas or semicolons
};

struct Colony {
  ColonyForm form = ColonyForm::BareRows;
  std::vector<ColonyNest> nests;
  bool hasRadii = false;
  std::optional<long long> run;  // the run read from a table with a run column
};

// Where the text is wrong, 1-based; columns count bytes after a leading byte-order mark.
struct ColonyReadError {
  std::size_t line = 1;
  std::size_t column = 1;
  std::string what;
};

// Reads a whole colony file. `run` picks the rows of one run from a table with a run column (the
// batch tool's CSV); without it the first run in the table is read. Every value must be a finite
// number within the range of a double, every radius 0 or more, and there must be 2 nests or more.
std::variant<Colony, ColonyReadError> ReadColony(std::string_view text,
                                                 std::optional<long long> run = std::nullopt);

}  // namespace sampling
