#pragma once

#include <cstddef>
#include <string>

namespace comparison {

// What is wrong with a colony's text, as a fact with its parts; each front end words it in its own
// language. The comments name the parts of ColonyReadError each problem fills.
enum class ColonyProblem {
  // The text's encoding.
  Utf32Mark,
  UnpairedSurrogate,  // code: the UTF-16 unit
  NulInUtf16,
  HalfUtf16Character,       // the UTF-16 text has an odd number of bytes
  NulByte,                  // as in UTF-16 or UTF-32 without a byte-order mark
  NotWindows1251,           // code: a byte neither UTF-8 nor a Windows-1251 character
  NotUtf8AfterMark,         // code: a byte not UTF-8 in a file with a UTF-8 byte-order mark
  StrayUtf8Byte,            // code: a byte not UTF-8 in a file otherwise UTF-8
  Utf16MarkBefore8BitText,  // code: the mark as a UTF-16 unit read the file's way (0xFEFF)
                            // and bigEndian; no character after it has a byte 0 as UTF-16 would
  // The file's limits: kMaxColonyBytes, kMaxColonyLines, kMaxRowFields.
  TooManyBytes,
  TooManyLines,
  TooManyFields,
  // The text's shape.
  EmptyFile,
  OnlyEmptyLines,
  EmptyLineBetweenRows,  // text: the row's separators, when it holds nothing else
  ValueMissingBefore,    // text: the separator that follows no value
  ValueMissingAfter,     // text: the separator that no value follows
  BareRowWidth,          // found: the numbers of a row of bare numbers; decimalCommas
  RowWidthAsLine,        // expected, onLine: the first row's width and line; found
  RowWidthAsHeader,      // expected: the header's fields; found
  QuoteInsideField,
  QuotedFieldNotClosed,
  TextAfterQuote,
  // The header.
  HeaderWithoutXY,
  UnknownUnit,        // text: the column's header; other: its unit
  SecondSizeColumn,   // text: the second column of sizes; other: the first
  SecondColumnNamed,  // text: the name
  // Runs of the batch tool's CSV.
  NotARunNumber,        // text: the field
  RunWithoutRunColumn,  // run: the run asked for; the table has no run column
  NoRowsOfRun,          // run
  RunsOnlyInTable,      // run: asked of a colony that is not a table
  // The rows a column's value picks (--where COLUMN=VALUE).
  NoColumnNamed,     // text: the column asked for; other: the table's columns, TABs between
  NoRowsWhere,       // text: the column; other: the value
  WhereOnlyInTable,  // text: the column; the colony is no table with a header
  // A value; `value` says which.
  ValueMissing,
  NotFinite,           // text: the value (nan, inf)
  NotANumber,          // text; decimalPoint: a comma was not allowed as a decimal separator
  InvisibleCharacter,  // text; code: the first character that does not show (U+FEFF, U+200B, ...)
  BeyondMagnitude,     // text; other: the unit as the header writes it, empty for metres
  NegativeSize,        // text: the radius or the diameter
  TooFewNests,         // found: the nests read
};

// The value of a nest a problem is about.
enum class ColonyValue { None, X, Y, Radius, Diameter };

// Where the text is wrong, 1-based, and what is wrong there. Lines end at CR LF, LF or a lone CR.
// Columns count characters of the line as an editor shows them, whatever the file's encoding: a
// byte-order mark is not counted, a TAB is one character, and so is a Cyrillic letter or any other
// code point (a UTF-16 surrogate pair included). An encoding fault is placed at the first
// character that cannot be read. Any text of the file that the parts repeat is valid UTF-8 on one
// line, control characters shown as '?', characters that do not show as <U+XXXX>, cut to 40 bytes
// of the file with "..." after.
struct ColonyReadError {
  std::size_t line = 1;
  std::size_t column = 1;
  ColonyProblem problem = ColonyProblem::EmptyFile;
  ColonyValue value = ColonyValue::None;
  std::string text = {};
  std::string other = {};
  long long found = 0;
  long long expected = 0;
  std::size_t onLine = 0;
  long long run = 0;
  unsigned code = 0;
  bool decimalCommas = false;  // BareRowWidth: a comma and a blank both in the row
  bool decimalPoint = false;   // NotANumber
  bool bigEndian = false;      // Utf16MarkBefore8BitText
};

}  // namespace comparison
