/*
 * Feeds colony texts, built in memory or read from fixture files, to ReadColony and checks the
 * result, then checks how FindDuplicateNests groups nests that share a place. ReadColony returns a
 * variant, so a test first asserts which alternative it holds, Colony or ColonyReadError, and then
 * takes that one out. Most checks are table-driven: a case struct, a parameterized fixture, one
 * TEST_P body and a list of named cases. Errors are compared by line and column and by their
 * wording, which What gets from cli::ColonyProblemText, so a change of wording there shows up
 * here. The duplicate tests at the end pass the nests of a read colony on to the search, which
 * ties the reported line numbers of both steps together.
 */
#include "comparison/colony_reader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "cli/colony_problem_text.h"
#include "tests/comparison/bad_colonies.h"
#include "tests/utf8_check.h"

namespace comparison {
namespace {

// An error as the batch tool words it.
std::string What(const ColonyReadError& error) {
  // Expected fragments and whole messages in the cases are matched against this text, so they have
  // to change together with the batch tool's wording.
  return cli::ColonyProblemText(error);
}

using namespace std::string_literals;

using namespace colony_fixtures;
using testing_support::IsUtf8;

// One text that must be read. The initializers in the list are positional, so a new field has to
// go at the end or be added to each case.
struct GoodCase {
  const char* name;
  std::string text;
  // Empty leaves the choice of run to the reader: BatchCsvFirstRun gives none and expects the
  // nests of run 1, BatchCsvChosenRun gives 2 and expects those of run 2.
  std::optional<long long> run;
  ColonyForm form;
  bool hasRadii;
  // Only x, y and r are compared for these cases. The nests' lines are checked by the fixture
  // files and the duplicate tests.
  std::vector<ColonyNest> nests;
};

class GoodColony : public testing::TestWithParam<GoodCase> {};

// Besides the numbers, the form and the presence of radii are checked, since a text can give the
// right coordinates and still be taken for the wrong kind of input.
TEST_P(GoodColony, ReadsEveryNest) {
  const GoodCase& c = GetParam();
  const auto result = ReadColony(c.text, c.run);
  // Fatal on purpose: std::get<Colony> below would throw if the reader had returned an error. The
  // streamed part is evaluated only on failure, when the variant does hold a ColonyReadError.
  ASSERT_TRUE(std::holds_alternative<Colony>(result))
      << std::get<ColonyReadError>(result).line << ":" << std::get<ColonyReadError>(result).column
      << ": " << What(std::get<ColonyReadError>(result));
  const Colony& colony = std::get<Colony>(result);
  EXPECT_EQ(colony.form, c.form);
  EXPECT_EQ(colony.hasRadii, c.hasRadii);
  // Fatal as well, because the loop indexes both vectors by the expected size.
  ASSERT_EQ(colony.nests.size(), c.nests.size());
  for (std::size_t i = 0; i < c.nests.size(); ++i) {
    // Exact comparison, with no tolerance: each value must be the very double expected. Since -0.0
    // == 0.0, the sign of a zero is not tested here.
    EXPECT_EQ(colony.nests[i].x, c.nests[i].x) << "nest " << i;
    EXPECT_EQ(colony.nests[i].y, c.nests[i].y) << "nest " << i;
    EXPECT_EQ(colony.nests[i].r, c.nests[i].r) << "nest " << i;
  }
}

// The colony most cases spell in their own way. 1.5 and -2.25 have exact binary forms, and the
// fraction and the minus sign exercise decimal marks and signs. The radius is 0 where the text
// gives none.
const std::vector<ColonyNest> kTwo = {{0, 0, 0}, {1.5, -2.25, 0}};

// ASCII text as UTF-16 LE, without a byte-order mark.
std::string Utf16Le(std::string_view ascii) {
  // Each ASCII character becomes its own byte followed by a zero byte, low byte first: "x\t" gives
  // 78 00 09 00. This holds for ASCII only; a multi-byte UTF-8 character would come out as several
  // wrong units.
  std::string bytes;
  for (const char c : ascii) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}
// The same two places as kTwo with radii 2 and 0.5, for texts that have a third number or a radius
// column.
const std::vector<ColonyNest> kTwoWithRadii = {{0, 0, 2}, {1.5, -2.25, 0.5}};

// Some literals are split after a hex escape because the escape takes in every hex digit that
// follows: "\xA0" joined to "123" would be one escape too large for a char. Two TAB-separated
// numbers without a header are expected as CoordinateCopy, three as BareRows with radii. In the
// underflow case 1e-400 rounds to 0, while 2.5e-324 lies just above half of the smallest double,
// 4.94e-324, and so rounds up to it. The last argument names each test, so names must be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Forms, GoodColony,
    testing::Values(
        // The window's copy: decimal commas, CR LF, as the coordinate copy writes it.
        GoodCase{"CopyWithCommas",
                 "0,000\t0,000\r\n1,500\t-2,250\r\n",
                 {},
                 ColonyForm::CoordinateCopy,
                 false,
                 kTwo},
        GoodCase{
            "CopyWithPointsAndLf", "0\t0\n1.5\t-2.25", {}, ColonyForm::CoordinateCopy, false, kTwo},
        GoodCase{"CopyWithBomAndTrailingEmptyLines",
                 "\xEF\xBB\xBF"
                 "0,0\t0\r\n1,5\t-2,25\r\n\r\n\n",
                 {},
                 ColonyForm::CoordinateCopy,
                 false,
                 kTwo},
        // Calc's and gnumeric's CSV under a Russian locale: commas between fields, the numbers
        // with their decimal commas quoted.
        GoodCase{"QuotedDecimalCommasBetweenCommas",
                 "x,y\n\"0\",\"0,0\"\n\"1,5\",\"-2,25\"\n",
                 {},
                 ColonyForm::Table,
                 false,
                 kTwo},
        // Excel's first line names the delimiter, quoted or not.
        GoodCase{
            "ExcelSepLine", "sep=;\nx;y\n0;0\n1,5;-2,25\n", {}, ColonyForm::Table, false, kTwo},
        GoodCase{"ExcelSepLineQuoted",
                 "\"sep=,\"\r\nx,y\r\n0,0\r\n\"1,5\",\"-2,25\"\r\n",
                 {},
                 ColonyForm::Table,
                 false,
                 kTwo},
        // Digits in groups of three, as a spreadsheet formats UTM coordinates: a space, a no-break
        // space, a narrow no-break space.
        GoodCase{"DigitGroups",
                 "x;y\n582 518,5;6\xC2\xA0"
                 "123\xE2\x80\xAF"
                 "456\n1 000;-2 000,25\n",
                 {},
                 ColonyForm::Table,
                 false,
                 {{582518.5, 6123456, 0}, {1000, -2000.25, 0}}},
        // A second byte-order mark, as a program that adds one to text that has one leaves it.
        GoodCase{"DoubledUtf8Mark",
                 "\xEF\xBB\xBF\xEF\xBB\xBFx;y\n0;0\n1,5;-2,25\n",
                 {},
                 ColonyForm::Table,
                 false,
                 kTwo},
        GoodCase{"DoubledUtf16Mark",
                 "\xFF\xFE\xFF\xFE" + Utf16Le("x\ty\r\n0\t0\r\n1,5\t-2,25\r\n"),
                 {},
                 ColonyForm::Table,
                 false,
                 kTwo},
        // Spreadsheet exports: empty rows of the sheet as bare delimiters, before the table and
        // after it; quoted decimal commas.
        GoodCase{"SpreadsheetEmptyRows",
                 ";;\r\nx;y;note\r\n0;0;a\r\n1,5;-2,25;b\r\n;;\r\n ; ;\r\n",
                 {},
                 ColonyForm::Table,
                 false,
                 kTwo},
        GoodCase{"CommaTableWithEmptyRows",
                 ",\nX,Y\n0,0\n1.5,-2.25\n,\n",
                 {},
                 ColonyForm::Table,
                 false,
                 kTwo},
        GoodCase{"BareRowsWithEmptyRows",
                 ";\n\n0;0\n1,5;-2,25\n;\n,,\n",
                 {},
                 ColonyForm::BareRows,
                 false,
                 kTwo},
        GoodCase{"QuotedDecimalCommas",
                 "\"x\";\"y\"\r\n\"0\";\"0\"\r\n\"1,5\";\"-2,25\"\r\n",
                 {},
                 ColonyForm::Table,
                 false,
                 kTwo},
        GoodCase{"CopyWithLoneCarriageReturns",
                 "0\t0\r1,5\t-2,25\r",
                 {},
                 ColonyForm::CoordinateCopy,
                 false,
                 kTwo},
        // Tables: any case, extra columns ignored, three delimiters, quoting.
        GoodCase{"CommaTable", "X,Y\n0,0\n1.5,-2.25\n", {}, ColonyForm::Table, false, kTwo},
        GoodCase{"SemicolonTableWithCommas",
                 "id;x;y;r\na;0;0;2\nb;1,5;-2,25;0,5\n",
                 {},
                 ColonyForm::Table,
                 true,
                 kTwoWithRadii},
        GoodCase{"TabTableWithCommasAndCrLf",
                 "r\ty\tx\r\n2\t0\t0\r\n0,5\t-2,25\t1,5\r\n",
                 {},
                 ColonyForm::Table,
                 true,
                 kTwoWithRadii},
        GoodCase{"QuotedFields",
                 "\"note\",\"x\",\"y\"\n\"a, \"\"b\"\"\",\"0\",0\n\"two\nlines\",1.5,\"-2.25\"\n",
                 {},
                 ColonyForm::Table,
                 false,
                 kTwo},
        GoodCase{"SpacesAroundFields",
                 "x , y\n 0 , 0\n1.5 ,  -2.25 \n",
                 {},
                 ColonyForm::Table,
                 false,
                 kTwo},
        // The batch tool's CSV: the first run unless --run names another.
        GoodCase{"BatchCsvFirstRun",
                 "run,nest,x,y,r\n1,1,0,0,2\n1,2,1.5,-2.25,0.5\n2,1,0,0,1\n2,2,9,9,1\n",
                 {},
                 ColonyForm::Table,
                 true,
                 kTwoWithRadii},
        GoodCase{"BatchCsvChosenRun",
                 "run,nest,x,y,r\n1,1,5,5,1\n1,2,6,6,1\n2,1,0,0,2\n2,2,1.5,-2.25,0.5\n", 2,
                 ColonyForm::Table, true, kTwoWithRadii},
        // Bare rows.
        GoodCase{
            "BareRowsWithSpaces", "  0   0\n1.5 -2.25  \n", {}, ColonyForm::BareRows, false, kTwo},
        GoodCase{"BareRowsWithRadii",
                 "0, 0, 2\n1.5;-2.25;0.5\n",
                 {},
                 ColonyForm::BareRows,
                 true,
                 kTwoWithRadii},
        GoodCase{"BareRowsWithTabsAndExponents",
                 "0\t0\t2e0\n15E-1\t-2.25\t5e-1\n",
                 {},
                 ColonyForm::BareRows,
                 true,
                 kTwoWithRadii},
        // Decimal commas where semicolons or TABs keep the numbers apart.
        GoodCase{"BareRowsWithTabsAndDecimalCommas",
                 "0\t0\t2\n1,5\t-2,25\t0,5\n",
                 {},
                 ColonyForm::BareRows,
                 true,
                 kTwoWithRadii},
        GoodCase{"BareRowsWithSemicolonsAndDecimalCommas",
                 "0 ; 0\n1,5;-2,25\n",
                 {},
                 ColonyForm::BareRows,
                 false,
                 kTwo},
        // Cyrillic names, any case, with units after a comma, in parentheses or brackets.
        GoodCase{"CyrillicNames",
                 kCapitalU + ";"s + kCapitalHa +
                     ";\xD0\xA0\xD0\xB0\xD0\xB4\xD0\xB8\xD1\x83\xD1\x81\n" +
                     "0;0;2\n-2,25;1,5;0,5\n",
                 {},
                 ColonyForm::Table,
                 true,
                 kTwoWithRadii},
        GoodCase{"NamesWithUnits",
                 "\"x, "s + kMetres + "\",\" Y (" + kMetres + ") \",r [m]\n0,0,2\n1.5,-2.25,0.5\n",
                 {},
                 ColonyForm::Table,
                 true,
                 kTwoWithRadii},
        GoodCase{"RadiusSpeltOut",
                 "X;Y;Radius\n0;0;2\n1,5;-2,25;0,5\n",
                 {},
                 ColonyForm::Table,
                 true,
                 kTwoWithRadii},
        GoodCase{"CyrillicNamesWithUnits",
                 kHa + ", "s + kMetres + "\t" + kU + "[m]\t" + kRadius + " (" + kMetres +
                     ")\n0\t0\t2\n1,5\t-2,25\t0,5\n",
                 {},
                 ColonyForm::Table,
                 true,
                 kTwoWithRadii},
        // A value too small for a double reads as the double nearest to it, however long its text.
        GoodCase{"UnderflowReadsAsTheNearestDouble",
                 "0 1e-400\n4.9e-324 -1e-4950\n0.00000000000000000000001e-320 2.5e-324\n",
                 {},
                 ColonyForm::BareRows,
                 false,
                 std::vector<ColonyNest>{
                     {0, 0, 0}, {4.9406564584124654e-324, 0, 0}, {0, 4.9406564584124654e-324, 0}}},
        GoodCase{"ValuesAtTheBound",
                 "x;y;r\n-1e150;1e150;1e150\n1e150;-1e150;0\n",
                 {},
                 ColonyForm::Table,
                 true,
                 std::vector<ColonyNest>{{-1e150, 1e150, 1e150}, {1e150, -1e150, 0}}},
        GoodCase{"NegativeZeroRadiusIsZero",
                 "0 0 -0\n1.5 -2.25 0\n",
                 {},
                 ColonyForm::BareRows,
                 true,
                 std::vector<ColonyNest>{{0, 0, 0}, {1.5, -2.25, 0}}}),
    [](const testing::TestParamInfo<GoodCase>& info) { return info.param.name; });

// The cases come from BadColonies() in the included header and are attached further down;
// googletest does not mind the order of TEST_P and its instantiation.
class BadColony : public testing::TestWithParam<BadCase> {};

// Place and wording are checked separately: line and column exactly, the message only by a
// fragment, so the rest of a sentence can change without touching the cases.
TEST_P(BadColony, NamesLineAndColumn) {
  const BadCase& c = GetParam();
  const auto result = ReadColony(c.text, c.run);
  ASSERT_TRUE(std::holds_alternative<ColonyReadError>(result));
  const ColonyReadError& error = std::get<ColonyReadError>(result);
  EXPECT_EQ(error.line, c.line) << What(error);
  EXPECT_EQ(error.column, c.column) << What(error);
  EXPECT_NE(What(error).find(c.fragment), std::string::npos) << What(error);
  // The message may quote input, and the input may hold line breaks; whatever it quotes, it must
  // stay on one line.
  EXPECT_EQ(What(error).find('\n'), std::string::npos) << "one line";
}

// --where picks the rows of one value in a column named as the header names it, in any case; the
// rows it leaves are not read, and the column is a used one.
TEST(RowFilter, PicksTheRowsOfOneValue) {
  const std::string table =
      "x;y;Вид;r\n1;2;Formica rufa;0,2\n3;4;Lasius niger;not a radius\n5;1; Formica rufa ;0,25\n"
      "2;6;Formica rufa;0,3\n";
  // The column is asked for in lower case while the header has a capital, which tests matching
  // beyond ASCII letters.
  const auto picked = ReadColony(table, std::nullopt, RowFilter{"вид", "Formica rufa"});
  ASSERT_TRUE(std::holds_alternative<Colony>(picked)) << What(std::get<ColonyReadError>(picked));
  const Colony& colony = std::get<Colony>(picked);
  ASSERT_EQ(colony.nests.size(), 3u);
  EXPECT_EQ(colony.nests[1].line, 4u);
  // All four data rows are counted, the one left out by the filter included.
  EXPECT_EQ(colony.tableRows, 4u);
  ASSERT_TRUE(colony.where);
  EXPECT_EQ(colony.where->column, "Вид");  // as the header names it
  EXPECT_TRUE(colony.unusedColumns.empty());

  // Keeps the error's own fields apart from its message, so that a failure shows whether the
  // reader's facts or the batch tool's wording went wrong.
  struct Case {
    const char* name;
    std::string text;
    RowFilter where;
    ColonyProblem problem;
    std::string quoted;  // the fact's text
    std::string other;
    std::string message;  // as the batch tool says it
  };
  // What the error's second text holds depends on the problem: the header's column names joined by
  // TABs, the value looked for, or nothing. The message of the first case splits the TAB-joined
  // names and quotes each one.
  const Case cases[] = {
      {"no such column",
       table,
       {"Species", "F"},
       ColonyProblem::NoColumnNamed,
       "Species",
       "x\ty\tВид\tr",
       "--where: no column named 'Species'; the table's columns are 'x', 'y', 'Вид', 'r'"},
      {"no such value",
       table,
       {"Вид", "Myrmica"},
       ColonyProblem::NoRowsWhere,
       "Вид",
       "Myrmica",
       "--where: no row has 'Myrmica' in column 'Вид'"},
      {"no header",
       "1 2\n3 4\n",
       {"Вид", "F"},
       ColonyProblem::WhereOnlyInTable,
       "Вид",
       "",
       "--where 'Вид': only a table whose header names its columns has rows to pick"},
  };
  // The trace names the case in any failure, since all of them run in one test. A failed ASSERT
  // leaves the whole test, so the cases after it are not run.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = ReadColony(c.text, std::nullopt, c.where);
    ASSERT_TRUE(std::holds_alternative<ColonyReadError>(result));
    const ColonyReadError& error = std::get<ColonyReadError>(result);
    EXPECT_EQ(error.problem, c.problem);
    EXPECT_EQ(error.text, c.quoted);
    EXPECT_EQ(error.other, c.other);
    EXPECT_EQ(error.line, 1u);
    EXPECT_EQ(What(error), c.message);
  }
}

// The input caps, with texts too large to build for every test program's start: they are made
// here, when this test runs.
// The columns a table has beside those the reader uses are named as the header has them, so that
// a size column under a name it does not know is seen to be left out.
TEST(UnusedColumns, NamedAsTheHeaderHasThem) {
  // The quoted name holds a comma and a unit and has to come back whole, without its quotes. The
  // column with an empty name is left out of the list, and the order is that of the header.
  const auto colony = ReadColony("Вид;x;\"Рост, см\";y;;nest\nF;0;3;0;;a\nF;1;4;1;;b\n");
  ASSERT_TRUE(std::holds_alternative<Colony>(colony));
  EXPECT_EQ(std::get<Colony>(colony).unusedColumns,
            (std::vector<std::string>{"Вид", "Рост, см", "nest"}));
  // With x, y and r all used nothing is left to name. If the text were refused, std::get would
  // throw and the test would fail.
  EXPECT_TRUE(std::get<Colony>(ReadColony("x;y;r\n0;0;1\n1;1;1\n")).unusedColumns.empty());
}

TEST(ColonyLimits, LinesAndBytesBeyondTheCaps) {
  const std::vector<BadCase> cases = {
      {"TooManyLines", Repeated("\n", 10'000'001), {}, 10'000'001, 1, "10,000,000 lines"},
      {"TooManyBytes",
       Repeated("0000 0 \n", (std::size_t{64} << 20) / 8) + "1",
       {},
       (std::size_t{64} << 20) / 8 + 1,
       1,
       "goes on beyond 64 MiB"},
      // Both caps passed: the lines' first, where it is passed.
      {"TooManyBytesOfShortLines",
       Repeated("\n", (std::size_t{70} << 20)),
       {},
       10'000'001,
       1,
       "10,000,000 lines"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = ReadColony(c.text, c.run);
    ASSERT_TRUE(std::holds_alternative<ColonyReadError>(result));
    const ColonyReadError& error = std::get<ColonyReadError>(result);
    EXPECT_EQ(error.line, c.line) << What(error);
    EXPECT_EQ(error.column, c.column) << What(error);
    EXPECT_NE(What(error).find(c.fragment), std::string::npos) << What(error);
  }
}

// googletest calls BadColonies() while it registers tests, before the first one runs, so large
// texts do not belong in that list.
INSTANTIATE_TEST_SUITE_P(Inputs, BadColony, testing::ValuesIn(BadColonies()),
                         [](const testing::TestParamInfo<BadCase>& info) {
                           return info.param.name;
                         });

// The batch tool's CSV holds the model's sample as it was drawn, negative radii included; every
// other table is a mapped colony, where a negative radius is a mistake.
struct HeaderCase {
  // One header line over the same two data rows, and whether the reader must take it for the
  // model's own output.
  const char* name;
  std::string header;
  bool modelOutput;
};

class NegativeRadius : public testing::TestWithParam<HeaderCase> {};

TEST_P(NegativeRadius, ReadOnlyUnderTheBatchToolsHeader) {
  const HeaderCase& c = GetParam();
  // The rows use the header's separator; otherwise the semicolon case would be refused for badly
  // split rows and never reach the radius.
  const std::string separator = c.header.find(';') != std::string::npos ? ";" : ",";
  // For the batch tool's header this gives the rows "1,1,0,0,2" and "1,2,3,4,-0.5": one run, with
  // the negative radius in the second nest.
  const std::string text = c.header + "\r\n" + "1" + separator + "1" + separator + "0" + separator +
                           "0" + separator + "2\r\n" + "1" + separator + "2" + separator + "3" +
                           separator + "4" + separator + "-0.5\r\n";
  const auto result = ReadColony(text);
  if (c.modelOutput) {
    ASSERT_TRUE(std::holds_alternative<Colony>(result)) << What(std::get<ColonyReadError>(result));
    const Colony& colony = std::get<Colony>(result);
    EXPECT_TRUE(colony.modelOutput);
    ASSERT_EQ(colony.nests.size(), 2u);
    // The radius comes through as written, neither cut to zero nor made positive.
    EXPECT_EQ(colony.nests[1].r, -0.5);
    return;
  }
  ASSERT_TRUE(std::holds_alternative<ColonyReadError>(result));
  const ColonyReadError& error = std::get<ColonyReadError>(result);
  EXPECT_EQ(error.line, 3u);
  EXPECT_NE(What(error).find("negative radius"), std::string::npos) << What(error);
}

// Only the exact header counts as model output. Each of the other four differs from it in one
// respect: a name, the case, the separator or a single space.
INSTANTIATE_TEST_SUITE_P(Headers, NegativeRadius,
                         testing::Values(HeaderCase{"BatchTool", "run,nest,x,y,r", true},
                                         HeaderCase{"OtherNames", "run,id,x,y,r", false},
                                         HeaderCase{"UpperCase", "RUN,NEST,X,Y,R", false},
                                         HeaderCase{"Semicolons", "run;nest;x;y;r", false},
                                         HeaderCase{"ExtraSpace", "run,nest,x,y, r", false}),
                         [](const testing::TestParamInfo<HeaderCase>& info) {
                           return info.param.name;
                         });

// Without a header nothing marks the numbers as model output, so the strict rule applies. The
// plain TEST can share the fixture's name because the instantiated suite is called
// Headers/NegativeRadius.
TEST(NegativeRadius, RefusedInAColonyReadWithoutHeader) {
  const auto result = ReadColony("0 0 1\n1 1 -1\n");
  ASSERT_TRUE(std::holds_alternative<ColonyReadError>(result));
  EXPECT_NE(What(std::get<ColonyReadError>(result)).find("negative radius"), std::string::npos);
}

// Files as spreadsheets and editors save them, made by colonies/make_colonies.sh.
struct Reading {
  // What a fixture file must be read as. Unlike GoodCase it also covers modelOutput and the line
  // of each nest.
  ColonyForm form;
  bool hasRadii;
  bool modelOutput;
  std::vector<ColonyNest> nests;  // with their lines
};

struct Refusal {
  std::size_t line;
  std::size_t column;
  std::vector<std::string> words;  // each in the message
};

// The alternative held decides which half of the test body runs: Reading for a file that must be
// read, Refusal for one that must be refused.
struct FileCase {
  const char* file;
  std::variant<Reading, Refusal> expected;
};

// The directory comes from the macro NESTSAMPLER_COLONY_FIXTURES, which has to be a string set
// from outside this code.
std::string FixtureText(const std::string& file) {
  const std::string path = std::string(NESTSAMPLER_COLONY_FIXTURES) + "/" + file;
  // Binary mode keeps the bytes as saved. Text mode may turn CR LF into LF on some platforms,
  // which would alter the line ends and damage UTF-16 text.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // ADD_FAILURE and not FAIL, since FAIL returns without a value and cannot be used in a
    // function that returns a string. The test goes on with an empty text but is already marked as
    // failed.
    ADD_FAILURE() << "cannot open " << path;
    return {};
  }
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ColonyFile : public testing::TestWithParam<FileCase> {};

TEST_P(ColonyFile, ReadsAsSaved) {
  const FileCase& c = GetParam();
  const auto result = ReadColony(FixtureText(c.file));
  // get_if gives null when the case holds a Refusal, and the test then goes on to the part after
  // this block.
  if (const auto* reading = std::get_if<Reading>(&c.expected)) {
    ASSERT_TRUE(std::holds_alternative<Colony>(result))
        << std::get<ColonyReadError>(result).line << ":" << std::get<ColonyReadError>(result).column
        << ": " << What(std::get<ColonyReadError>(result));
    const Colony& colony = std::get<Colony>(result);
    EXPECT_EQ(colony.form, reading->form);
    EXPECT_EQ(colony.hasRadii, reading->hasRadii);
    EXPECT_EQ(colony.modelOutput, reading->modelOutput);
    ASSERT_EQ(colony.nests.size(), reading->nests.size());
    for (std::size_t i = 0; i < colony.nests.size(); ++i) {
      EXPECT_EQ(colony.nests[i].x, reading->nests[i].x) << "nest " << i;
      EXPECT_EQ(colony.nests[i].y, reading->nests[i].y) << "nest " << i;
      EXPECT_EQ(colony.nests[i].r, reading->nests[i].r) << "nest " << i;
      EXPECT_EQ(colony.nests[i].line, reading->nests[i].line) << "nest " << i;
    }
    // Needed before the refusal part: std::get<Refusal> would throw for a case that holds a
    // Reading.
    return;
  }
  const Refusal& refusal = std::get<Refusal>(c.expected);
  ASSERT_TRUE(std::holds_alternative<ColonyReadError>(result));
  const ColonyReadError& error = std::get<ColonyReadError>(result);
  EXPECT_EQ(error.line, refusal.line) << What(error);
  EXPECT_EQ(error.column, refusal.column) << What(error);
  // Each piece is looked for on its own, so their order and the words between them are left open.
  for (const std::string& word : refusal.words) {
    EXPECT_NE(What(error).find(word), std::string::npos) << word << " in: " << What(error);
  }
  // The message may quote text from a file in another encoding or with broken bytes, yet it must
  // itself be valid UTF-8.
  EXPECT_TRUE(IsUtf8(What(error))) << What(error);
}

const std::string kNotText = "not text in UTF-8, UTF-16 with a byte-order mark or Windows-1251";

// The fourth number of a nest is its line: tables start at 2, after the header, and bare rows at
// 1. A Refusal gives line, column and the pieces of the message.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ColonyFile,
    testing::Values(
        FileCase{"utf8_bom_cyrillic_units.csv",
                 Reading{ColonyForm::Table, true, false, {{0, 0, 2, 2}, {1.5, -2.25, 0.5, 3}}}},
        FileCase{"utf8_latin_units.csv",
                 Reading{ColonyForm::Table, true, false, {{0, 0, 2, 2}, {1.5, -2.25, 0.5, 3}}}},
        FileCase{"utf16le_unicode_text.txt",
                 Reading{ColonyForm::Table, true, false, {{0, 0, 2, 2}, {1.5, -2.25, 0.5, 3}}}},
        FileCase{"utf16be_unicode_text.txt",
                 Reading{ColonyForm::Table, false, false, {{0, 0, 0, 2}, {1.5, -2.25, 0, 3}}}},
        FileCase{"cp1251_semicolons.csv",
                 Reading{ColonyForm::Table, true, false, {{0, 0, 2, 2}, {1.5, -2.25, 0.5, 3}}}},
        FileCase{
            "cp1251_diameter_cm.csv",
            Reading{ColonyForm::Table, true, false, {{0, 0, 0.15, 2}, {1.5, -2.25, 0.035, 3}}}},
        FileCase{"bare_semicolons.txt",
                 Reading{ColonyForm::BareRows, true, false, {{0, 0, 2, 1}, {1.5, -2.25, 0.5, 2}}}},
        FileCase{"bare_tabs.txt",
                 Reading{ColonyForm::BareRows, true, false, {{0, 0, 2, 1}, {1.5, -2.25, 0.5, 2}}}},
        FileCase{"batch_negative_radius.csv",
                 Reading{ColonyForm::Table, true, true, {{0, 0, 2, 2}, {1.5, -2.25, -0.5, 3}}}},
        FileCase{"utf16le_without_bom.txt", Refusal{1, 2, {kNotText, "NUL byte"}}},
        FileCase{"utf32le_with_bom.txt", Refusal{1, 1, {kNotText, "UTF-32"}}},
        FileCase{"cp1251_undefined_byte.csv", Refusal{3, 4, {kNotText, "0x98"}}},
        FileCase{"utf8_stray_byte.csv",
                 Refusal{3, 2, {"byte 0xA0 is not UTF-8, though the rest of the file is UTF-8"}}},
        FileCase{"utf16le_lone_surrogate.txt", Refusal{3, 3, {kNotText, "surrogate 0xD83D"}}},
        // Columns in characters, the field shown in UTF-8.
        FileCase{"cp1251_bad_value.csv", Refusal{3, 12, {"'2,5"s + kMetres + "' is not a number"}}},
        FileCase{
            "utf16be_bad_value.txt",
            Refusal{
                3, 7, {"'\xD0\xB0\xD0\xB1\xD0\xB2\xF0\x9F\x90\x9C' is not a number"}}}),  // абв🐜
    [](const testing::TestParamInfo<FileCase>& info) {
      // Test names may hold only letters, digits and underscores, so other characters are
      // replaced: "bare_tabs.txt" becomes "bare_tabs_txt". Files whose names differ only in such
      // characters would clash.
      std::string name = info.param.file;
      for (char& c : name) {
        // The cast matters because isalnum has undefined behaviour for negative values, which a
        // plain char may have.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
          c = '_';
        }
      }
      return name;
    });

// Nests at one place: the groups, each with its lines in order, in the order of first lines.
struct DuplicateCase {
  const char* name;
  std::vector<ColonyNest> nests;
  std::vector<DuplicateGroup> groups;
};

class DuplicateNests : public testing::TestWithParam<DuplicateCase> {};

TEST_P(DuplicateNests, GroupsEveryPlaceHeldTwice) {
  const DuplicateCase& c = GetParam();
  // Built by hand with nothing but nests, so the search is tested apart from the reader and may
  // rely on no other field.
  Colony colony;
  colony.nests = c.nests;
  const std::vector<DuplicateGroup> groups = FindDuplicateNests(colony);
  ASSERT_EQ(groups.size(), c.groups.size());
  // Groups are compared by index, so their order counts as well as their content.
  for (std::size_t i = 0; i < groups.size(); ++i) {
    EXPECT_EQ(groups[i].x, c.groups[i].x) << "group " << i;
    EXPECT_EQ(groups[i].y, c.groups[i].y) << "group " << i;
    EXPECT_EQ(groups[i].lines, c.groups[i].lines) << "group " << i;
  }
}

// NaN equals nothing, itself included, so two nests with the same NaN coordinate must not form a
// group.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Colonies, DuplicateNests,
    testing::Values(
        DuplicateCase{"None",
                      // Same x or same y alone is no place in common.
                      {{0, 0, 0, 1}, {0, 1, 0, 2}, {1, 0, 0, 3}, {1, 1, 0, 4}},
                      {}},
        DuplicateCase{"OnePair", {{3, 4, 0, 2}, {0, 0, 0, 3}, {3, 4, 1, 4}}, {{3, 4, {2, 4}}}},
        // The pair's first nest comes before the triple's, though its place sorts after it.
        DuplicateCase{"TripleAndPair",
                      {{5, 5, 0, 2},
                       {-1, 2, 0, 3},
                       {-1, 2, 0, 5},
                       {5, 5, 0, 6},
                       {5, 5, 0, 7},
                       {9, 9, 0, 8},
                       {-1, 2, 0, 9}},
                      {{5, 5, {2, 6, 7}}, {-1, 2, {3, 5, 9}}}},
        DuplicateCase{
            "NegativeZeroIsZero",
            {{-0.0, 1, 0, 2}, {7, 7, 0, 3}, {0.0, 1, 0, 4}, {1, -0.0, 0, 5}, {1, 0, 0, 6}},
            {{-0.0, 1, {2, 4}}, {1, -0.0, {5, 6}}}},
        DuplicateCase{"NaNIsNowhere", {{kNaN, 0, 0, 1}, {kNaN, 0, 0, 2}, {0, kNaN, 0, 3}}, {}},
        DuplicateCase{"NearlyOnePlace", {{0.1 + 0.2, 0, 0, 1}, {0.3, 0, 0, 2}}, {}}),
    [](const testing::TestParamInfo<DuplicateCase>& info) { return info.param.name; });

// A nest's line is where its row starts, counted over leading empty lines, rows of other runs and
// quoted fields that span lines.
TEST(DuplicateNests, NamesTheLinesOfTheRows) {
  const auto result = ReadColony(
      "\n\nrun,note,x,y\n1,a,2.5,1\n2,\"other\nrun\",2.5,1\n1,\"two\nlines\",0,0\n1,b,2.5,1\n");
  ASSERT_TRUE(std::holds_alternative<Colony>(result)) << What(std::get<ColonyReadError>(result));
  const Colony& colony = std::get<Colony>(result);
  ASSERT_EQ(colony.nests.size(), 3u);
  EXPECT_EQ(colony.nests[0].line, 4u);
  EXPECT_EQ(colony.nests[1].line, 7u);
  EXPECT_EQ(colony.nests[2].line, 9u);
  const std::vector<DuplicateGroup> groups = FindDuplicateNests(colony);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].lines, (std::vector<std::size_t>{4, 9}));
}

// A large colony read and searched whole: every place of a grid twice, the second time in reverse
// order, so each group's lines are far apart.
TEST(DuplicateNests, LargeColony) {
  constexpr int kSide = 200;
  std::string text = "x;y\n";
  for (int pass = 0; pass < 2; ++pass) {
    for (int k = 0; k < kSide * kSide; ++k) {
      // The first pass counts k up from 0 to 39,999 and the second counts it back down, which
      // gives 80,000 rows over 40,000 places. The ",5" added to x below is a decimal comma, so x
      // is a column number plus 0.5.
      const int i = pass == 0 ? k : kSide * kSide - 1 - k;
      text += std::to_string(i % kSide) + ",5;" + std::to_string(i / kSide) + "\n";
    }
  }
  const auto result = ReadColony(text);
  ASSERT_TRUE(std::holds_alternative<Colony>(result)) << What(std::get<ColonyReadError>(result));
  const std::vector<DuplicateGroup> groups = FindDuplicateNests(std::get<Colony>(result));
  ASSERT_EQ(groups.size(), static_cast<std::size_t>(kSide * kSide));
  for (std::size_t k = 0; k < groups.size(); ++k) {
    const std::size_t first = k + 2;
    const std::size_t second = 2 * kSide * kSide + 1 - k;
    // Fatal, so that a wrong order stops at the first group and does not report thousands of
    // failures.
    ASSERT_EQ(groups[k].lines, (std::vector<std::size_t>{first, second})) << "group " << k;
    ASSERT_EQ(groups[k].x, static_cast<double>(k % kSide) + 0.5);
  }
}

}  // namespace
}  // namespace comparison
