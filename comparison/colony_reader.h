#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "comparison/colony_problem.h"

namespace comparison {

// What a colony file may hold. The reader keeps the text and a few bytes a line, so these bound
// its memory; no mapped colony comes near them.
inline constexpr std::size_t kMaxColonyBytes = std::size_t{64} << 20;  // 64 MiB
inline constexpr std::size_t kMaxColonyLines = 10'000'000;
// Fields of one row: the columns of a spreadsheet's sheet (16,384 in Excel and LibreOffice Calc).
inline constexpr std::size_t kMaxRowFields = 16384;
// The largest magnitude of a coordinate or a radius, in metres. Differences of coordinates, their
// squares and sums, gaps between nests and the area of the convex hull then stay far within the
// range of a double (about 1.8e308), and the model's parameters drawn from the radii with them.
inline constexpr double kMaxColonyValue = 1e150;

// One mapped nest, in metres.
struct ColonyNest {
  double x = 0;
  double y = 0;
  double r = 0;          // 0 when the colony has no radii
  std::size_t line = 0;  // the 1-based line of the file where the nest's row starts
};

// The three ways a colony reaches the program, told apart by the text itself.
enum class ColonyForm {
  CoordinateCopy,  // the window's copy: x TAB y per line, decimal comma or point
  Table,           // a header row naming x, y and optionally r (and run), then delimited rows
  BareRows,        // x y [r] per line, separated by blanks, commas, semicolons or TABs
};

// The units of length a table's header may give a column after its name ("x, см", "r (mm)").
enum class LengthUnit { Metre, Centimetre, Millimetre, Kilometre };

// How the values of a colony were converted to metres: the unit each column's header gave (metres
// where it gave none, and for a colony without a header) and whether the radii are halves of a
// column of diameters. A fact for the front ends to word; the nests hold metres and radii already.
struct ColonyUnits {
  LengthUnit x = LengthUnit::Metre;
  LengthUnit y = LengthUnit::Metre;
  LengthUnit r = LengthUnit::Metre;  // of the radius or the diameter column
  bool radiiFromDiameters = false;

  // Whether any value was read other than as it stands.
  bool Converted() const { return *this != ColonyUnits{}; }
  bool operator==(const ColonyUnits&) const = default;
};

// The rows of a table whose field in one column is one value (--where COLUMN=VALUE): the column
// named as its header names it (any case of ASCII and Cyrillic letters), the value as the field
// has it, the blanks around both left out.
struct RowFilter {
  std::string column;
  std::string value;
};

struct Colony {
  ColonyForm form = ColonyForm::BareRows;
  std::vector<ColonyNest> nests;
  bool hasRadii = false;
  // The batch tool's own CSV (header run,nest,x,y,r): the model's sample, whose radii may be
  // negative since the model draws them from a normal distribution.
  bool modelOutput = false;
  std::optional<long long> run;  // the run read from a table with a run column
  // The names of a table's columns the reader does not use (a species, a note), as its header
  // has them, so that a size column under a name it does not know is seen to be left out.
  std::vector<std::string> unusedColumns;
  ColonyUnits units;
  // The rows read when a filter picked them: the filter and the table's rows of nests in all.
  std::optional<RowFilter> where;
  std::size_t tableRows = 0;
};

// Reads a whole colony file. The file may be UTF-8 (with or without a byte-order mark), UTF-16
// with a byte-order mark (a spreadsheet's "Unicode text") or, when it is not valid UTF-8,
// Windows-1251 (a Russian spreadsheet's CSV). `run` picks the rows of one run from a table with a
// run column (the batch tool's CSV); without it the first run in the table is read. A table's
// header may give a column a unit (m, cm, mm, km or м, см, мм, км, in any case, after a comma or
// in brackets) and radii as diameters (d, diam, diameter, dbh, диаметр); values without a unit are
// metres. Every value is read as the double nearest to its text in metres (a value too small for a
// double is 0), and a radius from a diameter is half of that; each must be within kMaxColonyValue
// in magnitude, every radius or diameter 0 or more unless the table is the batch tool's own CSV,
// and there must be 2 nests or more. A text beyond kMaxColonyBytes or kMaxColonyLines, or
// a row of more than kMaxRowFields fields, is refused where it passes the limit. Memory stays
// within a few times the text's size.
// With `where`, only the rows it picks are read (the others are not checked); the column it names
// is then a used one.
std::variant<Colony, ColonyReadError> ReadColony(
    std::string_view text, std::optional<long long> run = std::nullopt,
    const std::optional<RowFilter>& where = std::nullopt);

// Nests that share one place exactly (x and y equal as doubles, so -0 and 0 are one place).
struct DuplicateGroup {
  double x = 0;  // the place, as the group's first nest has it
  double y = 0;
  std::vector<std::size_t> lines;  // the lines of its nests, two or more, in the colony's order
};

// Every place held by two nests or more, in the order of each group's first nest; nests with a NaN
// coordinate are at no place. O(N log N) in the number of nests.
std::vector<DuplicateGroup> FindDuplicateNests(const Colony& colony);

// The duplicate places a warning names, so that it stays a few lines whatever the colony: the
// first kNamedGroups groups, the first kNamedLines lines of each, and how many are left unnamed.
struct NamedDuplicates {
  static constexpr std::size_t kNamedGroups = 3;
  static constexpr std::size_t kNamedLines = 5;
  struct Group {
    double x = 0;
    double y = 0;
    std::vector<std::size_t> lines;  // the first kNamedLines
    std::size_t moreLines = 0;       // the group's lines left unnamed
  };
  std::vector<Group> named;  // the first kNamedGroups
  std::size_t moreGroups = 0;
  std::size_t places = 0;  // every group
  std::size_t nests = 0;   // their nests together
  // Some group lies at (0, 0), where the batch tool's runs put the nests that found no place.
  bool atCentre = false;
};
// nullopt when every nest has a place of its own.
std::optional<NamedDuplicates> NameDuplicates(const Colony& colony);

// The nests a run of the batch tool's own CSV (Colony::modelOutput) left without a place: those
// after the first at exactly (0, 0), where the model puts the nests that found no free place (its
// first nest takes the place nearest the centre). 0 for any other colony: a mapped colony has
// every nest at a place of its own, and two nests at one place in a map are a fault of the map.
int ColonyUnplacedNests(const Colony& colony);

}  // namespace comparison
