#include "comparison/colony_reader.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "comparison/colony_fields.h"
#include "comparison/colony_text.h"
#include "comparison/column_units.h"

namespace comparison {
namespace {

using namespace reading;

// The separators of bare rows: a line of nothing else is an empty row, as a spreadsheet exports
// one, whichever of them the rows use.
constexpr std::string_view kBareSeparators = ";,";

// An empty line or row between rows, with the row's separators when it has any.
[[noreturn]] void FailEmptyRow(std::string_view line, std::size_t lineNumber) {
  Fail({.line = lineNumber,
        .problem = ColonyProblem::EmptyLineBetweenRows,
        .text = IsBlankText(line) ? std::string() : Shown(Trim(line))});
}

// Lines from `first` to the last line that is not empty. An empty line or row in between would
// hide a second sample or a lost row, so it is refused; trailing ones are fine.
std::size_t LastDataLine(const Lines& lines, std::size_t first) {
  std::size_t last = lines.size();
  while (last > first && IsEmptyRow(lines[last - 1], kBareSeparators)) {
    --last;
  }
  for (std::size_t i = first; i < last; ++i) {
    if (IsEmptyRow(lines[i], kBareSeparators)) {
      FailEmptyRow(lines[i], i + 1);
    }
  }
  return last;
}

// The coordinate copy: exactly one TAB on every line and no other separator.
bool LooksLikeCoordinateCopy(const Lines& lines, std::size_t first, std::size_t last) {
  for (std::size_t i = first; i < last; ++i) {
    std::size_t tabs = 0;
    for (const char c : lines[i]) {
      tabs += c == '\t';
      if (c == ' ' || c == ';') {
        return false;
      }
    }
    if (tabs != 1) {
      return false;
    }
  }
  return true;
}

void ReadCoordinateCopy(const Lines& lines, std::size_t first, std::size_t last, Colony& colony) {
  colony.form = ColonyForm::CoordinateCopy;
  colony.nests.reserve(last - first);
  for (std::size_t i = first; i < last; ++i) {
    const std::size_t tab = lines[i].find('\t');
    const Field x{std::string(lines[i].substr(0, tab)), i + 1, 1};
    const Field y{std::string(lines[i].substr(tab + 1)), i + 1, tab + 2};
    colony.nests.push_back(ReadNest(x, y, nullptr, {.commaAllowed = true}, i + 1));
  }
}

// A bare row with a semicolon or a TAB has its numbers apart without commas, so a comma in it is a
// decimal comma, as a Russian spreadsheet writes it; elsewhere a comma separates numbers.
bool CommaIsDecimal(std::string_view line) {
  return line.find_first_of(";\t") != std::string_view::npos;
}

// Bare rows: numbers separated by blanks, or by one semicolon or separating comma with blanks
// around it.
std::vector<Field> SplitBareRow(std::string_view line, std::size_t lineNumber) {
  const bool commaSeparates = !CommaIsDecimal(line);
  const auto isSeparator = [commaSeparates](char c) {
    return c == ';' || (c == ',' && commaSeparates);
  };
  std::vector<Field> fields;
  std::size_t pos = 0;
  while (pos < line.size() && IsBlank(line[pos])) {
    ++pos;
  }
  while (pos < line.size()) {
    const std::size_t start = pos;
    while (pos < line.size() && !IsBlank(line[pos]) && !isSeparator(line[pos])) {
      ++pos;
    }
    if (pos == start) {
      Fail({.line = lineNumber,
            .column = pos + 1,
            .problem = ColonyProblem::ValueMissingBefore,
            .text = Shown(line.substr(pos, 1))});
    }
    if (fields.size() == kMaxRowFields) {
      FailTooManyFields(lineNumber, start + 1);
    }
    fields.push_back({std::string(line.substr(start, pos - start)), lineNumber, start + 1});
    while (pos < line.size() && IsBlank(line[pos])) {
      ++pos;
    }
    if (pos < line.size() && isSeparator(line[pos])) {
      const std::size_t separator = pos++;
      while (pos < line.size() && IsBlank(line[pos])) {
        ++pos;
      }
      if (pos == line.size()) {
        Fail({.line = lineNumber,
              .column = separator + 1,
              .problem = ColonyProblem::ValueMissingAfter,
              .text = Shown(line.substr(separator, 1))});
      }
    }
  }
  return fields;
}

void ReadBareRows(const Lines& lines, std::size_t first, std::size_t last, Colony& colony) {
  colony.form = ColonyForm::BareRows;
  colony.nests.reserve(last - first);
  std::size_t width = 0;
  for (std::size_t i = first; i < last; ++i) {
    const std::vector<Field> fields = SplitBareRow(lines[i], i + 1);
    if (i == first) {
      if (fields.size() < 2 || fields.size() > 3) {
        // Decimal commas between blanks split every number in two.
        const bool commaAndSpace = !CommaIsDecimal(lines[i]) &&
                                   lines[i].find(',') != std::string_view::npos &&
                                   lines[i].find(' ') != std::string_view::npos;
        Fail({.line = i + 1,
              .problem = ColonyProblem::BareRowWidth,
              .found = static_cast<long long>(fields.size()),
              .decimalCommas = commaAndSpace});
      }
      width = fields.size();
      colony.hasRadii = width == 3;
    } else if (fields.size() != width) {
      const std::size_t column = fields.size() > width ? fields[width].column : lines[i].size() + 1;
      Fail({.line = i + 1,
            .column = column,
            .problem = ColonyProblem::RowWidthAsLine,
            .found = static_cast<long long>(fields.size()),
            .expected = static_cast<long long>(width),
            .onLine = first + 1});
    }
    colony.nests.push_back(ReadNest(fields[0], fields[1], width == 3 ? &fields[2] : nullptr,
                                    {.commaAllowed = CommaIsDecimal(lines[i])}, i + 1));
  }
}

struct TableColumns {
  std::size_t count = 0;
  std::optional<std::size_t> x, y, r, run;
  bool diameters = false;  // column r holds diameters
  ColumnUnit xUnit, yUnit, rUnit;
  std::vector<std::string> unused;  // the names of the other columns, as the header has them
  std::vector<std::string> names;   // every column's name, as the header has it
};

// A header field as a column name, in lower case, and the unit written after it ("x, м", "x (м)",
// "X [m]"), each without the blanks around it; the unit is empty when there is none.
struct HeaderName {
  std::string name;
  std::string_view unit;
};

HeaderName SplitHeaderField(std::string_view field) {
  std::string_view name = Trim(field);
  std::string_view unit;
  if (const std::size_t comma = name.find(','); comma != std::string_view::npos) {
    unit = name.substr(comma + 1);
    name = name.substr(0, comma);
  } else if (!name.empty() && (name.back() == ')' || name.back() == ']')) {
    const std::size_t open = name.rfind(name.back() == ')' ? '(' : '[');
    if (open != std::string_view::npos) {
      unit = name.substr(open + 1, name.size() - open - 2);
      name = name.substr(0, open);
    }
  }
  return {LowerCase(Trim(name)), Trim(unit)};
}

// Cyrillic names of the columns, in lower case, spelt in bytes: х and у cannot be told from x and y
// on screen.
constexpr std::string_view kCyrillicX = "\xD1\x85";  // х
constexpr std::string_view kCyrillicY = "\xD1\x83";  // у
constexpr std::string_view kCyrillicRadius =
    "\xD1\x80\xD0\xB0\xD0\xB4\xD0\xB8\xD1\x83\xD1\x81";  // радиус
constexpr std::string_view kCyrillicDiameter =
    "\xD0\xB4\xD0\xB8\xD0\xB0\xD0\xBC\xD0\xB5\xD1\x82\xD1\x80";  // диаметр

constexpr std::string_view kCyrillicR = "\xD1\x80";                             // р
constexpr std::string_view kCyrillicD = "\xD0\xB4";                             // д
constexpr std::string_view kCyrillicDiam = "\xD0\xB4\xD0\xB8\xD0\xB0\xD0\xBC";  // диам

// The first word of a column's name ("диаметр" of "диаметр гнезда", "диам" of "диам."), which
// says what the column holds whatever words follow it.
std::string_view FirstWord(std::string_view name) {
  const std::size_t end = name.find_first_of(" \t.");
  return name.substr(0, end);
}

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

bool IsRadiusName(std::string_view name) {
  const std::string_view word = FirstWord(name);
  return word == "r" || word == kCyrillicR || StartsWith(word, "radius") ||
         StartsWith(word, kCyrillicRadius);
}

// A diameter at breast height (dbh) is how a tree's size is mapped.
bool IsDiameterName(std::string_view name) {
  const std::string_view word = FirstWord(name);
  return word == "d" || word == kCyrillicD || word == "diam" || word == "dbh" ||
         word == kCyrillicDiam || StartsWith(word, "diameter") ||
         StartsWith(word, kCyrillicDiameter);
}

// Fields naming no column the reader uses are the user's own (a note, an id) and pass unread, units
// and all. The columns it uses may not repeat, nor may the radii come twice, once as diameters. A
// unit it cannot convert is refused only once the row is known to be the header, so that a trial of
// another delimiter's fields refuses nothing.
// Complexity: one branch per form of the input, read top to bottom.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
std::optional<TableColumns> HeaderColumns(const std::vector<Field>& fields) {
  TableColumns columns;
  columns.count = fields.size();
  std::optional<std::size_t> unknownUnit;  // the field of the first unit not read
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string_view text = Trim(fields[i].text);
    columns.names.emplace_back(text);
    const HeaderName header = SplitHeaderField(text);
    const bool diameter = IsDiameterName(header.name);
    std::optional<std::size_t>* slot = nullptr;
    if (header.name == "x" || header.name == kCyrillicX) {
      slot = &columns.x;
    } else if (header.name == "y" || header.name == kCyrillicY) {
      slot = &columns.y;
    } else if (IsRadiusName(header.name) || diameter) {
      slot = &columns.r;
    } else if (header.name == "run") {
      slot = &columns.run;
    }
    if (slot == nullptr) {
      if (!text.empty()) {
        columns.unused.emplace_back(text);
      }
      continue;
    }
    if (*slot) {
      const std::string_view first = Trim(fields[**slot].text);
      if (slot == &columns.r && diameter != columns.diameters) {
        Fail({.line = fields[i].line,
              .column = fields[i].column,
              .problem = ColonyProblem::SecondSizeColumn,
              .text = Shown(text),
              .other = Shown(first)});
      }
      Fail({.line = fields[i].line,
            .column = fields[i].column,
            .problem = ColonyProblem::SecondColumnNamed,
            .text = Shown(text)});
    }
    *slot = i;
    if (slot == &columns.run) {
      continue;
    }
    ColumnUnit unit;
    if (!header.unit.empty()) {
      const std::optional<LengthUnit> known = LengthUnitNamed(LowerCase(header.unit));
      if (!known && !unknownUnit) {
        unknownUnit = i;
      }
      unit = {known.value_or(LengthUnit::Metre), std::string(header.unit)};
    }
    if (slot == &columns.x) {
      columns.xUnit = unit;
    } else if (slot == &columns.y) {
      columns.yUnit = unit;
    } else {
      columns.rUnit = unit;
      columns.diameters = diameter;
    }
  }
  if (!columns.x || !columns.y) {
    return std::nullopt;
  }
  if (unknownUnit) {
    const Field& field = fields[*unknownUnit];
    Fail({.line = field.line,
          .column = field.column,
          .problem = ColonyProblem::UnknownUnit,
          .text = Shown(Trim(field.text)),
          .other = Shown(SplitHeaderField(field.text).unit)});
  }
  return columns;
}

long long ReadRun(const Field& field) {
  const std::string_view text = Trim(field.text);
  long long value = 0;
  const ColonyReadError notARun{.line = field.line,
                                .column = field.column,
                                .problem = ColonyProblem::NotARunNumber,
                                .text = Shown(field.text)};
  if (text.empty() || text.size() > 18) {
    Fail(notARun);
  }
  for (const char c : text) {
    if (c < '0' || c > '9') {
      Fail(notARun);
    }
    value = value * 10 + (c - '0');
  }
  return value;
}

// The column `where` names, as the header names it in any case; fails naming the table's columns.
std::size_t FilterColumn(const TableColumns& columns, const RowFilter& where,
                         std::size_t headerIndex) {
  const std::string wanted = LowerCase(Trim(where.column));
  std::string names;
  for (std::size_t i = 0; i < columns.names.size(); ++i) {
    if (LowerCase(columns.names[i]) == wanted) {
      return i;
    }
    names.append(names.empty() ? "" : "\t").append(Shown(columns.names[i]));
  }
  Fail({.line = headerIndex + 1,
        .problem = ColonyProblem::NoColumnNamed,
        .text = Shown(Trim(where.column)),
        .other = names});
}

// Start of each line in the text, to place a table scanner at a line.
std::size_t OffsetOfLine(std::string_view text, const Lines& lines, std::size_t index) {
  return static_cast<std::size_t>(lines[index].data() - text.data());
}

// Reads the rows after the header; returns the index of the line after the last row.
// Complexity: one branch per form of the input, read top to bottom.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
std::size_t ReadTable(std::string_view text, const Lines& lines, std::size_t headerIndex,
                      char delimiter, const TableColumns& columns,
                      std::optional<long long> wantedRun, const std::optional<RowFilter>& where,
                      Colony& colony) {
  colony.form = ColonyForm::Table;
  colony.hasRadii = columns.r.has_value();
  colony.units = {.x = columns.xUnit.unit,
                  .y = columns.yUnit.unit,
                  .r = columns.rUnit.unit,
                  .radiiFromDiameters = columns.diameters};
  // Only the header the batch tool writes, to the letter: any other table is a mapped colony, where
  // a negative radius is a mistake.
  colony.modelOutput = lines[headerIndex] == "run,nest,x,y,r";
  colony.unusedColumns = columns.unused;
  std::size_t whereAt = 0;
  if (where) {
    whereAt = FilterColumn(columns, *where, headerIndex);
    colony.where = RowFilter{columns.names[whereAt], std::string(Trim(where->value))};
    std::erase(colony.unusedColumns, columns.names[whereAt]);
  }
  if (wantedRun && !columns.run) {
    Fail({.line = headerIndex + 1,
          .problem = ColonyProblem::RunWithoutRunColumn,
          .run = *wantedRun});
  }
  // Trailing empty lines and rows of bare delimiters are dropped here; one between rows is caught
  // row by row, since a quoted field may span lines.
  const std::string_view delimiters(&delimiter, 1);
  std::size_t last = lines.size();
  while (last > headerIndex + 1 && IsEmptyRow(lines[last - 1], delimiters)) {
    --last;
  }
  const ValueRules rules{.commaAllowed = delimiter != ',',
                         .negativeRadii = colony.modelOutput,
                         .x = columns.xUnit,
                         .y = columns.yUnit,
                         .r = columns.rUnit,
                         .diameters = columns.diameters};
  std::optional<long long> run = wantedRun;
  if (last > headerIndex + 1) {
    const std::size_t start = OffsetOfLine(text, lines, headerIndex + 1);
    const std::size_t end = OffsetOfLine(text, lines, last - 1) + lines[last - 1].size();
    TableScanner scanner(text.substr(0, end), delimiter, headerIndex + 2, start);
    scanner.Seek(start);
    while (!scanner.AtEnd()) {
      const std::size_t rowLine = scanner.Line();
      const std::vector<Field> fields = scanner.Row();
      if (std::all_of(fields.begin(), fields.end(),
                      [](const Field& field) { return IsBlankText(field.text); })) {
        FailEmptyRow(lines[rowLine - 1], rowLine);
      }
      if (fields.size() != columns.count) {
        const std::size_t column =
            fields.size() > columns.count ? fields[columns.count].column : fields.back().column;
        Fail({.line = rowLine,
              .column = column,
              .problem = ColonyProblem::RowWidthAsHeader,
              .found = static_cast<long long>(fields.size()),
              .expected = static_cast<long long>(columns.count)});
      }
      if (colony.where) {
        ++colony.tableRows;
        if (Trim(fields[whereAt].text) != colony.where->value) {
          continue;
        }
      }
      const ColonyNest nest = ReadNest(fields[*columns.x], fields[*columns.y],
                                       columns.r ? &fields[*columns.r] : nullptr, rules, rowLine);
      if (columns.run) {
        const long long rowRun = ReadRun(fields[*columns.run]);
        if (!run) {
          run = rowRun;
        }
        if (rowRun != *run) {
          continue;
        }
      }
      colony.nests.push_back(nest);
    }
  }
  colony.run = columns.run ? run : std::nullopt;
  if (colony.where && colony.nests.empty()) {
    Fail({.line = headerIndex + 1,
          .problem = ColonyProblem::NoRowsWhere,
          .text = Shown(colony.where->column),
          .other = Shown(colony.where->value)});
  }
  if (wantedRun && colony.nests.empty()) {
    Fail({.line = headerIndex + 1, .problem = ColonyProblem::NoRowsOfRun, .run = *wantedRun});
  }
  return last;
}

// The header's delimiter: the first of TAB, semicolon and comma that splits the first line into
// columns naming x and y; only `given` when the file names its delimiter.
std::optional<std::pair<char, TableColumns>> FindHeader(std::string_view text,
                                                        std::string_view line,
                                                        std::size_t lineIndex,
                                                        std::optional<char> given) {
  for (const char delimiter : {'\t', ';', ','}) {
    if (given && delimiter != *given) {
      continue;
    }
    if (line.find(delimiter) == std::string_view::npos) {
      continue;
    }
    const std::size_t start = static_cast<std::size_t>(line.data() - text.data());
    TableScanner scanner(text.substr(0, start + line.size()), delimiter, lineIndex + 1, start);
    scanner.Seek(start);
    std::vector<Field> fields;
    if (scanner.ReadRow(fields)) {
      continue;  // a malformed row with this delimiter: not its header
    }
    if (const auto columns = HeaderColumns(fields)) {
      return std::make_pair(delimiter, *columns);
    }
  }
  return std::nullopt;
}

// The delimiter a first line "sep=X" names (Excel writes it, quoted or not, for a CSV it saves
// with another delimiter than the locale's): a TAB, a semicolon or a comma; nullopt for any other
// line.
std::optional<char> DelimiterLine(std::string_view line) {
  if (line.size() >= 2 && line.front() == '"' && line.back() == '"') {
    line = line.substr(1, line.size() - 2);
  }
  if (line.size() != 5 || LowerCase(line.substr(0, 4)) != "sep=") {
    return std::nullopt;
  }
  const char delimiter = line[4];
  if (delimiter == '\t' || delimiter == ';' || delimiter == ',') {
    return delimiter;
  }
  return std::nullopt;
}

// A first line with letters (other than an exponent's e), Latin or Cyrillic, or quotes is meant as
// a header.
bool LooksLikeHeader(std::string_view line) {
  for (const char c : line) {
    const char lower = Lower(c);
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || (lower >= 'a' && lower <= 'z' && lower != 'e') ||
        (byte >= 0xD0 && byte <= 0xD3)) {  // the lead bytes of U+0400 to U+04FF
      return true;
    }
  }
  return false;
}

Colony Read(std::string_view text, std::optional<long long> run,
            const std::optional<RowFilter>& where) {
  const Lines lines(text);
  if (lines.size() > kMaxColonyLines) {
    Fail({.line = kMaxColonyLines + 1, .problem = ColonyProblem::TooManyLines});
  }
  // Empty rows before the first are skipped whatever their separators: no reading of them holds
  // a value.
  std::size_t first = 0;
  while (first < lines.size() && IsEmptyRow(lines[first], kBareSeparators)) {
    ++first;
  }
  if (first == lines.size()) {
    Fail({.problem = text.empty() ? ColonyProblem::EmptyFile : ColonyProblem::OnlyEmptyLines});
  }
  // Excel's first line "sep=;" names the delimiter of the table below it.
  const std::optional<char> given = DelimiterLine(lines[first]);
  if (given) {
    ++first;
    while (first < lines.size() && IsEmptyRow(lines[first], kBareSeparators)) {
      ++first;
    }
    if (first == lines.size()) {
      Fail({.problem = ColonyProblem::OnlyEmptyLines});
    }
  }
  Colony colony;
  std::size_t endLine = 0;  // the line after the last row
  if (const auto header = FindHeader(text, lines[first], first, given)) {
    endLine = ReadTable(text, lines, first, header->first, header->second, run, where, colony) + 1;
  } else if (LooksLikeHeader(lines[first])) {
    Fail({.line = first + 1, .problem = ColonyProblem::HeaderWithoutXY});
  } else {
    if (run) {
      Fail({.line = first + 1, .problem = ColonyProblem::RunsOnlyInTable, .run = *run});
    }
    if (where) {
      Fail({.line = first + 1,
            .problem = ColonyProblem::WhereOnlyInTable,
            .text = Shown(Trim(where->column))});
    }
    const std::size_t last = LastDataLine(lines, first);
    if (LooksLikeCoordinateCopy(lines, first, last)) {
      ReadCoordinateCopy(lines, first, last, colony);
    } else {
      ReadBareRows(lines, first, last, colony);
    }
    endLine = last + 1;
  }
  if (colony.nests.size() < 2) {
    Fail({.line = endLine,
          .problem = ColonyProblem::TooFewNests,
          .found = static_cast<long long>(colony.nests.size())});
  }
  return colony;
}

}  // namespace

std::variant<Colony, ColonyReadError> ReadColony(std::string_view text,
                                                 std::optional<long long> run,
                                                 const std::optional<RowFilter>& where) {
  if (text.size() > kMaxColonyBytes) {
    // Placed where the limit is passed; the bytes before are counted as UTF-8, the common case.
    // Lines beyond their own limit within the first 64 MiB are the limit passed first.
    ColonyReadError beyond =
        PlaceAfter(text.substr(0, kMaxColonyBytes), ColonyProblem::TooManyBytes);
    if (beyond.line > kMaxColonyLines) {
      return ColonyReadError{.line = kMaxColonyLines + 1, .problem = ColonyProblem::TooManyLines};
    }
    return beyond;
  }
  std::string decoded;
  std::string_view utf8;
  try {
    utf8 = ToUtf8(text, decoded);
  } catch (const EncodingFailure& failure) {
    return failure.error;
  }
  ColonyReadError error;
  try {
    return Read(utf8, run, where);
  } catch (const ReadFailure& failure) {
    error = failure.error;
  } catch (const LimitFailure& failure) {
    error = failure.error;
  }
  error.column = CharacterColumn(utf8, error.line, error.column);
  return error;
}

}  // namespace comparison
