#include "comparison/colony_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "comparison/column_units.h"
#include "sampling/parameter_text.h"

namespace comparison {
namespace {

using sampling::ParseDecimalToDouble;
using sampling::ParsedNumber;

// A problem found while reading; thrown from deep in the readers and caught once at the top.
struct ReadFailure {
  ColonyReadError error;
};

[[noreturn]] void Fail(std::size_t line, std::size_t column, std::string what) {
  throw ReadFailure{{line, column, std::move(what)}};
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

std::string Limits() {
  return "a colony file holds at most 64 MiB and " + Thousands(kMaxColonyLines) + " lines";
}

// A limit of the file passed: unlike a ReadFailure, no attempt at another reading of the text
// (a header with another delimiter) catches it.
struct LimitFailure {
  ColonyReadError error;
};

[[noreturn]] void FailTooManyFields(std::size_t line, std::size_t column) {
  throw LimitFailure{{line, column,
                      "more than " + Thousands(kMaxRowFields) +
                          " fields in one row, more columns than a spreadsheet has"}};
}

// A fault of the file's encoding, which no later step may move: its place is already counted in
// characters.
struct EncodingFailure {
  ColonyReadError error;
};

// A code point read from UTF-8, and how many bytes it took; 0 bytes when the text there is not
// UTF-8 (overlong forms, surrogates and values beyond U+10FFFF are not).
struct CodePoint {
  char32_t value = 0;
  std::size_t length = 0;
};

CodePoint DecodeUtf8(std::string_view text, std::size_t pos) {
  const unsigned char lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) {
    return {lead, 1};
  }
  std::size_t length = 0;
  char32_t value = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1Fu;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0Fu;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07u;
    least = 0x10000;
  } else {
    return {};
  }
  if (text.size() - pos < length) {
    return {};
  }
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[pos + i]);
    if ((c & 0xC0) != 0x80) {
      return {};
    }
    value = (value << 6) | (c & 0x3Fu);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return {};
  }
  return {value, length};
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The place of the character that follows `before` (UTF-8): its line and its column in
// characters.
ColonyReadError PlaceAfter(std::string_view before, std::string what) {
  ColonyReadError error{1, 1, std::move(what)};
  for (std::size_t i = 0; i < before.size(); ++i) {
    const char c = before[i];
    if (c == '\r' && i + 1 < before.size() && before[i + 1] == '\n') {
      continue;  // the LF ends this line
    }
    if (c == '\n' || c == '\r') {
      ++error.line;
      error.column = 1;
    } else if (!IsContinuationByte(c)) {
      ++error.column;
    }
  }
  return error;
}

[[noreturn]] void FailEncoding(std::string_view before, std::string_view what) {
  constexpr std::string_view kNotText =
      "the file is not text in UTF-8, UTF-16 with a byte-order mark or Windows-1251: ";
  throw EncodingFailure{PlaceAfter(before, std::string(kNotText) + std::string(what))};
}

std::string Hex(unsigned value, int digits) {
  std::string hex = "0x";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
    hex += "0123456789ABCDEF"[(value >> shift) & 0xF];
  }
  return hex;
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::string text;
  text.reserve(bytes.size());
  const std::size_t units = bytes.size() / 2;
  const auto unit = [&](std::size_t i) {
    const unsigned first = static_cast<unsigned char>(bytes[2 * i]);
    const unsigned second = static_cast<unsigned char>(bytes[2 * i + 1]);
    return static_cast<char32_t>(bigEndian ? first << 8 | second : second << 8 | first);
  };
  for (std::size_t i = 0; i < units; ++i) {
    char32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 &&
        unit(i + 1) <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      FailEncoding(text, "an unpaired UTF-16 surrogate " + Hex(c, 4));
    }
    if (c == 0) {
      FailEncoding(text, "a NUL character in UTF-16 text");
    }
    AppendUtf8(text, c);
  }
  if (bytes.size() % 2 != 0) {
    FailEncoding(text, "the UTF-16 text ends in half a character");
  }
  return text;
}

// Windows-1251 from 0x80 to 0xBF; 0x98 is not a character. From 0xC0 on the letters А to я
// follow in the order of Unicode.
constexpr std::array<char16_t, 64> kWindows1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  //
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  //
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  //
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  //
};

constexpr std::string_view kNulByte =
    "a NUL byte, as in UTF-16 or UTF-32 without a byte-order mark (save the file as UTF-8)";

std::string DecodeWindows1251(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const char byte : bytes) {
    const unsigned char b = static_cast<unsigned char>(byte);
    if (b == 0) {
      FailEncoding(text, kNulByte);
    }
    const char32_t c = b < 0x80 ? b : b >= 0xC0 ? 0x0410 + (b - 0xC0) : kWindows1251High[b - 0x80];
    if (c == 0) {
      FailEncoding(text, "byte " + Hex(b, 2) + " is neither UTF-8 nor a Windows-1251 character");
    }
    AppendUtf8(text, c);
  }
  return text;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The file as UTF-8, without a byte-order mark: a view of `bytes` when they are UTF-8 already (no
// copy of a large file), else of `decoded`, which holds them decoded. Text that is not valid UTF-8
// and carries no byte-order mark is taken for Windows-1251, which a Russian spreadsheet writes as
// its CSV: Cyrillic text in Windows-1251 is practically never valid UTF-8.
std::string_view ToUtf8(std::string_view bytes, std::string& decoded) {
  using namespace std::string_view_literals;
  if (StartsWith(bytes, "\xFF\xFE\0\0"sv) || StartsWith(bytes, "\0\0\xFE\xFF"sv)) {
    FailEncoding("", "a UTF-32 byte-order mark (save the file as UTF-8)");
  }
  if (StartsWith(bytes, "\xFF\xFE")) {
    decoded = DecodeUtf16(bytes.substr(2), false);
    return decoded;
  }
  if (StartsWith(bytes, "\xFE\xFF")) {
    decoded = DecodeUtf16(bytes.substr(2), true);
    return decoded;
  }
  const bool utf8Mark = StartsWith(bytes, "\xEF\xBB\xBF");
  if (utf8Mark) {
    bytes.remove_prefix(3);
  }
  // The whole file is looked at: a file whose characters beyond ASCII are mostly UTF-8 is UTF-8
  // with a stray byte (refused where it is), not Windows-1251, whose Cyrillic words are nearly
  // all bytes that UTF-8 cannot read.
  std::optional<std::size_t> firstBad;
  std::size_t multibyte = 0;
  std::size_t bad = 0;
  for (std::size_t pos = 0; pos < bytes.size();) {
    if (bytes[pos] == '\0') {
      FailEncoding(bytes.substr(0, pos), kNulByte);
    }
    const std::size_t length = DecodeUtf8(bytes, pos).length;
    if (length == 0) {
      if (utf8Mark) {
        FailEncoding(bytes.substr(0, pos),
                     "byte " + Hex(static_cast<unsigned char>(bytes[pos]), 2) +
                         " is not UTF-8, though the file starts with a UTF-8 byte-order mark");
      }
      if (!firstBad) {
        firstBad = pos;
      }
      ++bad;
      ++pos;
      continue;
    }
    multibyte += length > 1 ? 1 : 0;
    pos += length;
  }
  if (!firstBad) {
    return bytes;
  }
  if (multibyte > bad) {
    FailEncoding(bytes.substr(0, *firstBad),
                 "byte " + Hex(static_cast<unsigned char>(bytes[*firstBad]), 2) +
                     " is not UTF-8, though the rest of the file is UTF-8 (save it as UTF-8 "
                     "throughout)");
  }
  decoded = DecodeWindows1251(bytes);
  return decoded;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsBlankText(std::string_view text) {
  for (const char c : text) {
    if (!IsBlank(c)) {
      return false;
    }
  }
  return true;
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Lower case in the Latin and the Cyrillic alphabet; `text` is UTF-8.
std::string LowerCase(std::string_view text) {
  std::string lower;
  lower.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const CodePoint c = DecodeUtf8(text, i);
    if (c.length == 0) {
      lower += text[i++];
      continue;
    }
    char32_t value = c.value;
    if ((value >= 'A' && value <= 'Z') || (value >= 0x0410 && value <= 0x042F)) {
      value += 0x20;
    } else if (value == 0x0401) {  // Ё
      value = 0x0451;
    }
    AppendUtf8(lower, value);
    i += c.length;
  }
  return lower;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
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
  std::string text;
  std::size_t line = 0;
  std::size_t column = 0;
};

// The unit of a column's values as its header gives it.
struct ColumnUnit {
  LengthUnit unit = LengthUnit::Metre;
  std::string written;  // the header's spelling, for messages; empty when it gives none
};

// Reads a value of column `name` (x, y, r or d): a decimal with a point, or with a comma when the
// layout allows one, in `unit`; the double nearest to it in metres, within kMaxColonyValue.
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

// How the values of a row are written.
struct ValueRules {
  bool commaAllowed = false;   // a decimal comma as well as a point
  bool negativeRadii = false;  // the model's own sample, whose radii may be negative
  ColumnUnit x{}, y{}, r{};    // a table's units; metres elsewhere
  bool diameters = false;      // the r field holds a diameter
};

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

// The text as lines: CR LF, LF and a lone CR all end a line. Only where each line starts is kept,
// in 4 bytes (the text is capped far below 4 GiB), so that a file of short rows costs little
// beside its own text. Lines beyond kMaxColonyLines + 1 are not indexed.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {
    static_assert(kMaxColonyBytes < std::numeric_limits<std::uint32_t>::max());
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (i == 0 || text[i - 1] == '\n' || (text[i - 1] == '\r' && text[i] != '\n')) {
        starts_.push_back(static_cast<std::uint32_t>(i));
        if (starts_.size() == kMaxColonyLines + 2) {
          return;  // the start of the first line not indexed ends the last one indexed
        }
      }
    }
    starts_.push_back(static_cast<std::uint32_t>(text.size()));
  }

  // The number of lines, or kMaxColonyLines + 1 when there are more.
  std::size_t size() const { return starts_.size() - 1; }

  // Line i without its line end.
  std::string_view operator[](std::size_t i) const {
    std::string_view line = text_.substr(starts_[i], starts_[i + 1] - starts_[i]);
    if (!line.empty() && line.back() == '\n') {
      line.remove_suffix(1);
    }
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    return line;
  }

 private:
  std::string_view text_;
  std::vector<std::uint32_t> starts_;  // of every line, then the end of the text
};

// Lines from `first` to the last line that is not blank. A blank line in between would hide a
// second sample or a lost row, so it is refused; trailing blank lines are fine.
std::size_t LastDataLine(const Lines& lines, std::size_t first) {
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
      Fail(lineNumber, pos + 1, "a value is missing before " + Quoted(line.substr(pos, 1)));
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
        Fail(lineNumber, separator + 1,
             "a value is missing after " + Quoted(line.substr(separator, 1)));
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
        Fail(i + 1, 1,
             "expected 2 or 3 numbers (x y [r]), found " + std::to_string(fields.size()) +
                 (commaAndSpace
                      ? "; numbers with decimal commas must be separated by semicolons or TABs"
                      : ""));
      }
      width = fields.size();
      colony.hasRadii = width == 3;
    } else if (fields.size() != width) {
      const std::size_t column = fields.size() > width ? fields[width].column : lines[i].size() + 1;
      Fail(i + 1, column,
           "expected " + std::to_string(width) + " numbers as on line " +
               std::to_string(first + 1) + ", found " + std::to_string(fields.size()));
    }
    colony.nests.push_back(ReadNest(fields[0], fields[1], width == 3 ? &fields[2] : nullptr,
                                    {.commaAllowed = CommaIsDecimal(lines[i])}, i + 1));
  }
}

// Fields of delimited rows as RFC 4180 has them: a quoted field may hold delimiters, line ends and
// doubled quotes. Reads from a position in the text, keeping count of lines and columns.
class TableScanner {
 public:
  TableScanner(std::string_view text, char delimiter, std::size_t line, std::size_t lineStart)
      : text_(text), delimiter_(delimiter), line_(line), lineStart_(lineStart) {}

  bool AtEnd() const { return pos_ >= text_.size(); }
  std::size_t Line() const { return line_; }

  void Seek(std::size_t pos) { pos_ = pos; }

  // The fields of the row that starts here; the row's line end is consumed.
  std::vector<Field> Row() {
    std::vector<Field> fields;
    while (true) {
      if (fields.size() == kMaxRowFields) {
        FailTooManyFields(line_, Column());
      }
      fields.push_back(NextField());
      if (AtEnd()) {
        return fields;
      }
      const char c = text_[pos_];
      if (c == delimiter_) {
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

  void EndLine() {
    if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') {
      ++pos_;
    }
    ++pos_;
    ++line_;
    lineStart_ = pos_;
  }

  Field NextField() {
    Field field{"", line_, Column()};
    std::size_t lead = pos_;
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
    const std::size_t openLine = line_;
    const std::size_t openColumn = Column();
    ++pos_;
    while (true) {
      if (AtEnd()) {
        Fail(openLine, openColumn, "a quoted field is not closed");
      }
      const char c = text_[pos_];
      if (c == '"') {
        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
          field.text += '"';
          pos_ += 2;
          continue;
        }
        ++pos_;
        break;
      }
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
  std::size_t count = 0;
  std::optional<std::size_t> x, y, r, run;
  bool diameters = false;  // column r holds diameters
  ColumnUnit xUnit, yUnit, rUnit;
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

bool IsRadiusName(std::string_view name) {
  return name == "r" || name == "radius" || name == kCyrillicRadius;
}

// A diameter at breast height (dbh) is how a tree's size is mapped.
bool IsDiameterName(std::string_view name) {
  return name == "d" || name == "diam" || name == "diameter" || name == "dbh" ||
         name == kCyrillicDiameter;
}

// Fields naming no column the reader uses are the user's own (a note, an id) and pass unread, units
// and all. The columns it uses may not repeat, nor may the radii come twice, once as diameters. A
// unit it cannot convert is refused only once the row is known to be the header, so that a trial of
// another delimiter's fields refuses nothing.
std::optional<TableColumns> HeaderColumns(const std::vector<Field>& fields) {
  TableColumns columns;
  columns.count = fields.size();
  std::optional<std::size_t> unknownUnit;  // the field of the first unit not read
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string_view text = Trim(fields[i].text);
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
      continue;
    }
    if (*slot) {
      const std::string_view first = Trim(fields[**slot].text);
      if (slot == &columns.r && diameter != columns.diameters) {
        Fail(fields[i].line, fields[i].column,
             "a second column of nest sizes: " + Quoted(text) + " as well as " + Quoted(first) +
                 "; give radii or diameters, not both");
      }
      Fail(fields[i].line, fields[i].column, "a second column named " + Quoted(text));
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
    Fail(field.line, field.column,
         "column " + Quoted(Trim(field.text)) + ": the unit " +
             Quoted(SplitHeaderField(field.text).unit) + " is none of " +
             std::string(kLengthUnitList));
  }
  return columns;
}

long long ReadRun(const Field& field) {
  const std::string_view text = Trim(field.text);
  long long value = 0;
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
std::size_t OffsetOfLine(std::string_view text, const Lines& lines, std::size_t index) {
  return static_cast<std::size_t>(lines[index].data() - text.data());
}

// Reads the rows after the header; returns the index of the line after the last row.
std::size_t ReadTable(std::string_view text, const Lines& lines, std::size_t headerIndex,
                      char delimiter, const TableColumns& columns,
                      std::optional<long long> wantedRun, Colony& colony) {
  colony.form = ColonyForm::Table;
  colony.hasRadii = columns.r.has_value();
  colony.units = {.x = columns.xUnit.unit,
                  .y = columns.yUnit.unit,
                  .r = columns.rUnit.unit,
                  .radiiFromDiameters = columns.diameters};
  // Only the header the batch tool writes, to the letter: any other table is a mapped colony, where
  // a negative radius is a mistake.
  colony.modelOutput = lines[headerIndex] == "run,nest,x,y,r";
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
    if (line.find(delimiter) == std::string_view::npos) {
      continue;
    }
    const std::size_t start = static_cast<std::size_t>(line.data() - text.data());
    TableScanner scanner(text.substr(0, start + line.size()), delimiter, lineIndex + 1, start);
    scanner.Seek(start);
    std::vector<Field> fields;
    try {
      fields = scanner.Row();
    } catch (const ReadFailure&) {
      continue;  // not this delimiter's header
    }
    if (const auto columns = HeaderColumns(fields)) {
      return std::make_pair(delimiter, *columns);
    }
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

// A column counted in bytes of line `line` of `text`, counted in characters instead.
std::size_t CharacterColumn(std::string_view text, std::size_t line, std::size_t byteColumn) {
  const Lines lines(text);
  if (line == 0 || line > lines.size()) {
    return byteColumn;
  }
  const std::string_view bytes = lines[line - 1];
  std::size_t column = 1;
  for (std::size_t i = 0; i + 1 < byteColumn; ++i) {
    if (i >= bytes.size() || !IsContinuationByte(bytes[i])) {
      ++column;
    }
  }
  return column;
}

Colony Read(std::string_view text, std::optional<long long> run) {
  const Lines lines(text);
  if (lines.size() > kMaxColonyLines) {
    Fail(kMaxColonyLines + 1, 1, "more than " + Thousands(kMaxColonyLines) + " lines; " + Limits());
  }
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
    endLine = ReadTable(text, lines, first, header->first, header->second, run, colony) + 1;
  } else if (LooksLikeHeader(lines[first])) {
    Fail(first + 1, 1,
         "the header row must name columns x and y, optionally r or radius, or d or diameter (in "
         "Cyrillic \xD1\x85, \xD1\x83, \xD1\x80\xD0\xB0\xD0\xB4\xD0\xB8\xD1\x83\xD1\x81, "
         "\xD0\xB4\xD0\xB8\xD0\xB0\xD0\xBC\xD0\xB5\xD1\x82\xD1\x80), separated by "
         "commas, semicolons or TABs");
  } else {
    if (run) {
      Fail(first + 1, 1,
           "--run " + std::to_string(*run) + ": only a table with a run column has runs");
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
    Fail(endLine, 1,
         "the colony has " + std::to_string(colony.nests.size()) +
             (colony.nests.size() == 1 ? " nest" : " nests") + "; at least 2 are needed");
  }
  return colony;
}

}  // namespace

std::variant<Colony, ColonyReadError> ReadColony(std::string_view text,
                                                 std::optional<long long> run) {
  if (text.size() > kMaxColonyBytes) {
    // Placed where the limit is passed; the bytes before are counted as UTF-8, the common case.
    // Lines beyond their own limit within the first 64 MiB are the limit passed first.
    ColonyReadError beyond =
        PlaceAfter(text.substr(0, kMaxColonyBytes), "the file goes on beyond 64 MiB; " + Limits());
    if (beyond.line > kMaxColonyLines) {
      return ColonyReadError{kMaxColonyLines + 1, 1,
                             "more than " + Thousands(kMaxColonyLines) + " lines; " + Limits()};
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
    return Read(utf8, run);
  } catch (const ReadFailure& failure) {
    error = failure.error;
  } catch (const LimitFailure& failure) {
    error = failure.error;
  }
  error.column = CharacterColumn(utf8, error.line, error.column);
  return error;
}

std::vector<DuplicateGroup> FindDuplicateNests(const Colony& colony) {
  const std::vector<ColonyNest>& nests = colony.nests;
  std::vector<std::size_t> order;
  order.reserve(nests.size());
  for (std::size_t i = 0; i < nests.size(); ++i) {
    if (!std::isnan(nests[i].x) && !std::isnan(nests[i].y)) {
      order.push_back(i);
    }
  }
  // By place, and in the colony's order at one place; -0 and 0 compare equal, so they meet.
  std::sort(order.begin(), order.end(), [&nests](std::size_t a, std::size_t b) {
    if (nests[a].x != nests[b].x) {
      return nests[a].x < nests[b].x;
    }
    if (nests[a].y != nests[b].y) {
      return nests[a].y < nests[b].y;
    }
    return a < b;
  });
  std::vector<std::pair<std::size_t, DuplicateGroup>> groups;  // with the first nest's index
  for (std::size_t start = 0; start < order.size();) {
    const ColonyNest& place = nests[order[start]];
    std::size_t end = start + 1;
    while (end < order.size() && nests[order[end]].x == place.x && nests[order[end]].y == place.y) {
      ++end;
    }
    if (end - start >= 2) {
      DuplicateGroup group{place.x, place.y, {}};
      group.lines.reserve(end - start);
      for (std::size_t k = start; k < end; ++k) {
        group.lines.push_back(nests[order[k]].line);
      }
      groups.emplace_back(order[start], std::move(group));
    }
    start = end;
  }
  std::sort(groups.begin(), groups.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<DuplicateGroup> result;
  result.reserve(groups.size());
  for (auto& group : groups) {
    result.push_back(std::move(group.second));
  }
  return result;
}

}  // namespace comparison
