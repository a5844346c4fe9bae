/*
 * Turns the text of a nest file into a colony, or into one error with its line and column.
 * ReadColony drops a byte-order mark and hands over to Read, which splits the text into lines and
 * tries the first non-blank one as a table header. With a header, ReadTable walks the rows through
 * a TableScanner; without one, the rows are read as a coordinate copy or as bare rows. The forms
 * share ReadNest and ReadValue for the numbers, and a problem at any depth leaves through Fail as
 * an exception that does not pass ReadColony.
 */
#include "sampling/colony_reader.h"

#include <array>
#include <cmath>
#include <limits>

#include "sampling/parameter_text.h"

namespace sampling {
namespace {

// A problem found while reading; thrown from deep in the readers and caught once at the top.
struct ReadFailure {
  ColonyReadError error;
};

// Line and column count from 1, and columns count bytes. FindHeader also catches this failure, to
// go on to the next delimiter.
[[noreturn]] void Fail(std::size_t line, std::size_t column, std::string what) {
  throw ReadFailure{{line, column, std::move(what)}};
}

// Line ends are not blanks here; SplitLines and TableScanner deal with them.
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Empty text counts as blank, since the loop then finds nothing to object to.
bool IsBlankText(std::string_view text) {
  for (const char c : text) {
    if (!IsBlank(c)) {
      return false;
    }
  }
  return true;
}

// Changes ASCII letters only, whatever the locale; bytes of multi-byte characters pass through
// unchanged.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    c = Lower(c);
  }
  return lower;
}

// A piece of the input fit for a one-line message: control bytes shown as '?', long text cut at
// a character boundary.
std::string Quoted(std::string_view text) {
  constexpr std::size_t kMaxShown = 40;
  std::string shown;
  std::size_t end = text.size();
  bool cut = false;
  if (end > kMaxShown) {
    end = kMaxShown;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. If a two-byte character occupies
    // bytes 39 and 40, the cut moves back from 40 to 39 and leaves the whole character out.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
      --end;
    }
    cut = true;
  }
  for (std::size_t i = 0; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    shown += c < 0x20 || c == 0x7F ? '?' : text[i];
  }
  return "'" + shown + (cut ? "...'" : "'");
}

// One field of a row, with where it starts.
struct Field {
  // Holds the content without its enclosing quotes, with doubled quotes already reduced to one.
  std::string text;
  // Counted from 1: the line where the field starts, which for a quoted field may be above the
  // line where it ends.
  std::size_t line = 0;
  std::size_t column = 0;
};

// Reads a value of column `name` (x, y or r): a decimal with a point, or with a comma when the
// layout allows one; finite and within the range of a double.
double ReadValue(const Field& field, std::string_view name, bool commaAllowed) {
  std::string_view text = field.text;
  std::size_t column = field.column;
  // The column moves along with the trimmed blanks, so that a message points at the number itself
  // and not at the space before it.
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
  // The point is tried first and the comma only if that reading is malformed. A number that is
  // well formed but out of range is therefore not read a second time.
  ParsedNumber parsed = ParseDecimal(text, '.');
  if (parsed.status == ParsedNumber::Status::Malformed && commaAllowed) {
    parsed = ParseDecimal(text, ',');
  }
  if (parsed.status == ParsedNumber::Status::Malformed) {
    // The sign is set aside so that "-inf" and "+NaN" get the message about finite numbers. The
    // text is not empty at this point, so front() is valid, and an empty remainder simply matches
    // no word.
    std::string_view magnitude = text;
    if (magnitude.front() == '+' || magnitude.front() == '-') {
      magnitude.remove_prefix(1);
    }
    const std::string word = LowerCase(magnitude);
    if (word == "nan" || word == "inf" || word == "infinity") {
      Fail(field.line, column, std::string(name) + " is " + Quoted(text) + ", not a finite number");
    }
    Fail(field.line, column,
         std::string(name) + ": " + Quoted(text) + " is not a number" +
             (commaAllowed ? "" : " (decimal point expected)"));
  }
  const double value = static_cast<double>(parsed.value);
  // The conversion to double can itself give infinity, so a successful parse is not enough and the
  // result is tested as well.
  if (!parsed.ok() || !std::isfinite(value)) {
    Fail(field.line, column,
         std::string(name) + ": " + Quoted(text) + " is beyond the range of a double");
  }
  // Adding +0.0 turns -0.0 into +0.0 and leaves other finite values as they are.
  return value + 0.0;  // no negative zero in the colony
}

// A null `r` means the input has no radius column, and nest.r then keeps its default. Values are
// read in the order x, y, r, so the first bad one is the one reported.
ColonyNest ReadNest(const Field& x, const Field& y, const Field* r, bool commaAllowed) {
  ColonyNest nest;
  nest.x = ReadValue(x, "x", commaAllowed);
  nest.y = ReadValue(y, "y", commaAllowed);
  if (r != nullptr) {
    nest.r = ReadValue(*r, "r", commaAllowed);
    // A radius of zero is accepted.
    if (nest.r < 0) {
      Fail(r->line, r->column, "r: " + Quoted(r->text) + " is a negative radius");
    }
  }
  return nest;
}

// The text as lines: CR LF, LF and a lone CR all end a line; a leading byte-order mark is
// dropped.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || text[i] == '\r') {
      lines.push_back(text.substr(start, i - start));
      // The LF of a CR LF pair is skipped, or it would count as an empty line of its own and shift
      // the line numbers.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
      start = i + 1;
    }
  }
  // Adds a last line that has no line end. Text that ends in a line end gets no extra empty line:
  // "a\nb\n" gives two lines.
  if (start < text.size()) {
    lines.push_back(text.substr(start));
  }
  return lines;
}

// Lines from `first` to the last line that is not blank. A blank line in between would hide a
// second sample or a lost row, so it is refused; trailing blank lines are fine.
std::size_t LastDataLine(const std::vector<std::string_view>& lines, std::size_t first) {
  // Index one past the last line with data, so rows run from `first` up to but not including it.
  std::size_t last = lines.size();
  while (last > first && IsBlankText(lines[last - 1])) {
    --last;
  }
  for (std::size_t i = first; i < last; ++i) {
    if (IsBlankText(lines[i])) {
      Fail(i + 1, 1, "an empty line between rows (only trailing empty lines are allowed)");
    }
  }
  return last;
}

// The coordinate copy: exactly one TAB on every line and no other separator.
bool LooksLikeCoordinateCopy(const std::vector<std::string_view>& lines, std::size_t first,
                             std::size_t last) {
  // A comma does not rule this form out, because it may be a decimal comma: "1,5", TAB, "2,5" is
  // one nest. A single line that does not fit sends the whole text to ReadBareRows.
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

void ReadCoordinateCopy(const std::vector<std::string_view>& lines, std::size_t first,
                        std::size_t last, Colony& colony) {
  colony.form = ColonyForm::CoordinateCopy;
  for (std::size_t i = first; i < last; ++i) {
    // LooksLikeCoordinateCopy has found exactly one TAB on each of these lines, so the search
    // succeeds. Calling this without that check would break the two cuts below.
    const std::size_t tab = lines[i].find('\t');
    const Field x{std::string(lines[i].substr(0, tab)), i + 1, 1};
    // `tab` counts from 0, y starts one byte after it, and columns count from 1, hence + 2. In
    // "12.5", TAB, "3" the TAB is at 4 and y is in column 6.
    const Field y{std::string(lines[i].substr(tab + 1)), i + 1, tab + 2};
    colony.nests.push_back(ReadNest(x, y, nullptr, true));
  }
}

// Bare rows: numbers separated by blanks, or by one comma or semicolon with blanks around it.
std::vector<Field> SplitBareRow(std::string_view line, std::size_t lineNumber) {
  // "1, 2;3" gives three fields, and so does "1 2 3". The separators may be mixed within a row.
  std::vector<Field> fields;
  std::size_t pos = 0;
  while (pos < line.size() && IsBlank(line[pos])) {
    ++pos;
  }
  while (pos < line.size()) {
    const std::size_t start = pos;
    while (pos < line.size() && !IsBlank(line[pos]) && line[pos] != ',' && line[pos] != ';') {
      ++pos;
    }
    // An empty piece means the row starts with a separator or has two in a row: "1,,2" stops at
    // the second comma.
    if (pos == start) {
      Fail(lineNumber, pos + 1, "a value is missing before " + Quoted(line.substr(pos, 1)));
    }
    fields.push_back({std::string(line.substr(start, pos - start)), lineNumber, start + 1});
    while (pos < line.size() && IsBlank(line[pos])) {
      ++pos;
    }
    if (pos < line.size() && (line[pos] == ',' || line[pos] == ';')) {
      const std::size_t separator = pos++;
      while (pos < line.size() && IsBlank(line[pos])) {
        ++pos;
      }
      // A separator must be followed by a value, so "1,2," is refused here instead of being read
      // as two values.
      if (pos == line.size()) {
        Fail(lineNumber, separator + 1,
             "a value is missing after " + Quoted(line.substr(separator, 1)));
      }
    }
  }
  return fields;
}

void ReadBareRows(const std::vector<std::string_view>& lines, std::size_t first, std::size_t last,
                  Colony& colony) {
  colony.form = ColonyForm::BareRows;
  std::size_t width = 0;
  for (std::size_t i = first; i < last; ++i) {
    const std::vector<Field> fields = SplitBareRow(lines[i], i + 1);
    // The first row settles whether the colony has two or three columns, and the later rows must
    // agree with it.
    if (i == first) {
      if (fields.size() < 2 || fields.size() > 3) {
        // A comma always separates in bare rows, so "1,5", TAB, "2,5" comes out as four numbers.
        // The extra words tell the user how decimal commas can be read.
        const bool commaAndTab = lines[i].find('\t') != std::string_view::npos &&
                                 lines[i].find(',') != std::string_view::npos;
        Fail(i + 1, 1,
             "expected 2 or 3 numbers (x y [r]), found " + std::to_string(fields.size()) +
                 (commaAndTab ? "; decimal commas need a header row naming x and y" : ""));
      }
      width = fields.size();
      colony.hasRadii = width == 3;
    } else if (fields.size() != width) {
      // Points at the first surplus field, or just past the end of the line when fields are
      // lacking.
      const std::size_t column = fields.size() > width ? fields[width].column : lines[i].size() + 1;
      Fail(i + 1, column,
           "expected " + std::to_string(width) + " numbers as on line " +
               std::to_string(first + 1) + ", found " + std::to_string(fields.size()));
    }
    // Decimal commas are off, since SplitBareRow has already used the commas as separators.
    colony.nests.push_back(
        ReadNest(fields[0], fields[1], width == 3 ? &fields[2] : nullptr, false));
  }
}

// Fields of delimited rows as RFC 4180 has them: a quoted field may hold delimiters, line ends and
// doubled quotes. Reads from a position in the text, keeping count of lines and columns.
class TableScanner {
 public:
  // `line` is the number, from 1, of the line that begins at offset `lineStart`. The position
  // still starts at 0, so Seek must come before the first Row when the line lies further on.
  TableScanner(std::string_view text, char delimiter, std::size_t line, std::size_t lineStart)
      : text_(text), delimiter_(delimiter), line_(line), lineStart_(lineStart) {}

  bool AtEnd() const { return pos_ >= text_.size(); }
  std::size_t Line() const { return line_; }

  // Moves the position only; the line count and line start stay. `pos` must therefore lie on the
  // line given to the constructor, or the reported places would be wrong.
  void Seek(std::size_t pos) { pos_ = pos; }

  // The fields of the row that starts here; the row's line end is consumed.
  std::vector<Field> Row() {
    std::vector<Field> fields;
    while (true) {
      fields.push_back(NextField());
      if (AtEnd()) {
        return fields;
      }
      const char c = text_[pos_];
      if (c == delimiter_) {
        // A delimiter always promises another field, even an empty one: "1,2," gives three fields,
        // the last of them empty.
        ++pos_;
        continue;
      }
      // A line end (the only other way a field ends).
      EndLine();
      return fields;
    }
  }

 private:
  std::size_t Column() const { return pos_ - lineStart_ + 1; }

  bool IsLineEnd(std::size_t pos) const { return text_[pos] == '\n' || text_[pos] == '\r'; }

  // The position must be on a line end. Quoted fields that span lines call this too, which keeps
  // line numbers right for the rows after them.
  void EndLine() {
    if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') {
      ++pos_;
    }
    ++pos_;
    ++line_;
    lineStart_ = pos_;
  }

  Field NextField() {
    // The place is noted before leading spaces are skipped.
    Field field{"", line_, Column()};
    std::size_t lead = pos_;
    // Looks past spaces only to find an opening quote. Without one the spaces stay in the field
    // and are trimmed by whoever reads it. TABs are not skipped, as a TAB may be the delimiter.
    while (lead < text_.size() && text_[lead] == ' ') {
      ++lead;
    }
    if (lead < text_.size() && text_[lead] == '"') {
      pos_ = lead;
      return QuotedField(field);
    }
    while (!AtEnd() && text_[pos_] != delimiter_ && !IsLineEnd(pos_)) {
      if (text_[pos_] == '"') {
        Fail(line_, Column(), "a quote inside an unquoted field");
      }
      field.text += text_[pos_++];
    }
    return field;
  }

  Field QuotedField(Field field) {
    // The opening place is kept because a missing closing quote shows only at the end of the text,
    // perhaps many lines further down.
    const std::size_t openLine = line_;
    const std::size_t openColumn = Column();
    ++pos_;
    while (true) {
      if (AtEnd()) {
        Fail(openLine, openColumn, "a quoted field is not closed");
      }
      const char c = text_[pos_];
      if (c == '"') {
        // Two quotes stand for one quote in the content, so the pair must be tested before a quote
        // is taken as the closing one.
        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
          field.text += '"';
          pos_ += 2;
          continue;
        }
        ++pos_;
        break;
      }
      // Whichever line end the text has, the field gets a single LF.
      if (IsLineEnd(pos_)) {
        field.text += '\n';
        EndLine();
        continue;
      }
      field.text += c;
      ++pos_;
    }
    while (!AtEnd() && text_[pos_] == ' ') {
      ++pos_;
    }
    if (!AtEnd() && text_[pos_] != delimiter_ && !IsLineEnd(pos_)) {
      Fail(line_, Column(), "text after the closing quote of a field");
    }
    return field;
  }

  std::string_view text_;
  char delimiter_;
  std::size_t pos_ = 0;
  std::size_t line_;
  std::size_t lineStart_;
};

struct TableColumns {
  // Includes the columns whose names are not used; each row must have exactly this many fields.
  std::size_t count = 0;
  // Positions counted from 0. HeaderColumns returns a result only when x and y are set, so
  // ReadTable reads those two without a test.
  std::optional<std::size_t> x, y, r, run;
};

std::optional<TableColumns> HeaderColumns(const std::vector<Field>& fields) {
  TableColumns columns;
  columns.count = fields.size();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::string_view name = fields[i].text;
    while (!name.empty() && IsBlank(name.front())) {
      name.remove_prefix(1);
    }
    while (!name.empty() && IsBlank(name.back())) {
      name.remove_suffix(1);
    }
    const std::string lower = LowerCase(name);
    // Unknown names get no slot and are passed over, so a table may carry further columns.
    std::optional<std::size_t>* slot = lower == "x"     ? &columns.x
                                       : lower == "y"   ? &columns.y
                                       : lower == "r"   ? &columns.r
                                       : lower == "run" ? &columns.run
                                                        : nullptr;
    if (slot != nullptr) {
      if (*slot) {
        Fail(fields[i].line, fields[i].column, "a second column named " + Quoted(name));
      }
      *slot = i;
    }
  }
  if (!columns.x || !columns.y) {
    return std::nullopt;
  }
  return columns;
}

long long ReadRun(const Field& field) {
  std::string_view text = field.text;
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  long long value = 0;
  // Eighteen digits stay below the limit of long long (about 9.2e18), so the sum below cannot
  // overflow. Signs are refused by the digit test.
  if (text.empty() || text.size() > 18) {
    Fail(field.line, field.column, "run: " + Quoted(field.text) + " is not a run number");
  }
  for (const char c : text) {
    if (c < '0' || c > '9') {
      Fail(field.line, field.column, "run: " + Quoted(field.text) + " is not a run number");
    }
    value = value * 10 + (c - '0');
  }
  return value;
}

// Start of each line in the text, to place a table scanner at a line.
std::size_t OffsetOfLine(std::string_view text, const std::vector<std::string_view>& lines,
                         std::size_t index) {
  // Valid only while the lines are views into this same text, as SplitLines makes them.
  return static_cast<std::size_t>(lines[index].data() - text.data());
}

// Reads the rows after the header; returns the index of the line after the last row.
std::size_t ReadTable(std::string_view text, const std::vector<std::string_view>& lines,
                      std::size_t headerIndex, char delimiter, const TableColumns& columns,
                      std::optional<long long> wantedRun, Colony& colony) {
  colony.form = ColonyForm::Table;
  colony.hasRadii = columns.r.has_value();
  // Asking for a run without a run column is an error, as ignoring the request would mix all the
  // rows.
  if (wantedRun && !columns.run) {
    Fail(headerIndex + 1, 1,
         "--run " + std::to_string(*wantedRun) + ": the table has no run column");
  }
  // Trailing blank lines are dropped here; a blank line between rows is caught row by row, since
  // a quoted field may span lines.
  std::size_t last = lines.size();
  while (last > headerIndex + 1 && IsBlankText(lines[last - 1])) {
    --last;
  }
  // In a table split by semicolons or TABs a comma can only be a decimal sign: "1,5;2,5" reads as
  // 1.5 and 2.5.
  const bool commaAllowed = delimiter != ',';
  std::optional<long long> run = wantedRun;
  if (last > headerIndex + 1) {
    const std::size_t start = OffsetOfLine(text, lines, headerIndex + 1);
    // The text is cut before the line end of the last row, so the scanner reaches its end right
    // after that row and does not see the blank lines below.
    const std::size_t end = OffsetOfLine(text, lines, last - 1) + lines[last - 1].size();
    // The header is line headerIndex + 1 counting from 1, so the first row is on headerIndex + 2.
    TableScanner scanner(text.substr(0, end), delimiter, headerIndex + 2, start);
    scanner.Seek(start);
    while (!scanner.AtEnd()) {
      // Taken before the row is read, because Row moves the scanner on to the next line.
      const std::size_t rowLine = scanner.Line();
      const std::vector<Field> fields = scanner.Row();
      if (fields.size() == 1 && IsBlankText(fields[0].text)) {
        Fail(rowLine, 1, "an empty line between rows (only trailing empty lines are allowed)");
      }
      if (fields.size() != columns.count) {
        const std::size_t column =
            fields.size() > columns.count ? fields[columns.count].column : fields.back().column;
        Fail(rowLine, column,
             "expected " + std::to_string(columns.count) + " fields as in the header, found " +
                 std::to_string(fields.size()));
      }
      // Read before the run is compared, so a bad value in a row of another run also ends the
      // reading.
      const ColonyNest nest = ReadNest(fields[*columns.x], fields[*columns.y],
                                       columns.r ? &fields[*columns.r] : nullptr, commaAllowed);
      if (columns.run) {
        const long long rowRun = ReadRun(fields[*columns.run]);
        // When no run was asked for, the run of the first row is taken and the rows of other runs
        // are left out. With runs 3, 3, 4 the colony gets two nests and run 3.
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
  if (wantedRun && colony.nests.empty()) {
    Fail(headerIndex + 1, 1, "--run " + std::to_string(*wantedRun) + ": no rows of that run");
  }
  return last;
}

// The header's delimiter: the first of TAB, semicolon and comma that splits the first line into
// columns naming x and y.
std::optional<std::pair<char, TableColumns>> FindHeader(std::string_view text,
                                                        std::string_view line,
                                                        std::size_t lineIndex) {
  for (const char delimiter : {'\t', ';', ','}) {
    // Without the delimiter the line would be a single field, which cannot name both x and y.
    if (line.find(delimiter) == std::string_view::npos) {
      continue;
    }
    const std::size_t start = static_cast<std::size_t>(line.data() - text.data());
    // The text ends with the header line, so a quoted field left open fails here instead of
    // running on into the rows.
    TableScanner scanner(text.substr(0, start + line.size()), delimiter, lineIndex + 1, start);
    scanner.Seek(start);
    std::vector<Field> fields;
    try {
      fields = scanner.Row();
    } catch (const ReadFailure&) {
      continue;  // not this delimiter's header
    }
    // Outside the try on purpose of effect: a second column of the same name ends the reading with
    // its own message, and no further delimiter is tried.
    if (const auto columns = HeaderColumns(fields)) {
      return std::make_pair(delimiter, *columns);
    }
  }
  return std::nullopt;
}

// A first line with letters (other than an exponent's e) or quotes is meant as a header.
bool LooksLikeHeader(std::string_view line) {
  // Leaving out e lets a first row such as "1e3 2e3" pass as data.
  for (const char c : line) {
    const char lower = Lower(c);
    if (c == '"' || (lower >= 'a' && lower <= 'z' && lower != 'e')) {
      return true;
    }
  }
  return false;
}

// The header is tried first, because only a table can have runs and quoted fields; the forms
// without a header follow.
Colony Read(std::string_view text, std::optional<long long> run) {
  const std::vector<std::string_view> lines = SplitLines(text);
  std::size_t first = 0;
  while (first < lines.size() && IsBlankText(lines[first])) {
    ++first;
  }
  if (first == lines.size()) {
    Fail(1, 1, text.empty() ? "the file is empty" : "the file has only empty lines");
  }
  Colony colony;
  std::size_t endLine = 0;  // the line after the last row
  if (const auto header = FindHeader(text, lines[first], first)) {
    // ReadTable returns an index from 0; adding 1 gives the line number used in the message about
    // too few nests.
    endLine = ReadTable(text, lines, first, header->first, header->second, run, colony) + 1;
  } else if (LooksLikeHeader(lines[first])) {
    Fail(first + 1, 1,
         "the header row must name columns x and y (separated by commas, "
         "semicolons or TABs)");
  } else {
    if (run) {
      Fail(first + 1, 1,
           "--run " + std::to_string(*run) + ": only a table with a run column has runs");
    }
    // Blank lines are dealt with before the form is chosen, so both readers below see only lines
    // with content.
    const std::size_t last = LastDataLine(lines, first);
    if (LooksLikeCoordinateCopy(lines, first, last)) {
      ReadCoordinateCopy(lines, first, last, colony);
    } else {
      ReadBareRows(lines, first, last, colony);
    }
    endLine = last + 1;
  }
  // Applies to every form. In a table with runs only the nests of the chosen run count.
  if (colony.nests.size() < 2) {
    Fail(endLine, 1,
         "the colony has " + std::to_string(colony.nests.size()) +
             (colony.nests.size() == 1 ? " nest" : " nests") + "; at least 2 are needed");
  }
  return colony;
}

}  // namespace

std::variant<Colony, ColonyReadError> ReadColony(std::string_view text,
                                                 std::optional<long long> run) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // Text shorter than the mark is no problem, as substr then returns what there is. Columns on the
  // first line count from after the mark.
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  try {
    return Read(text, run);
  } catch (const ReadFailure& failure) {
    return failure.error;
  }
}

}  // namespace sampling
