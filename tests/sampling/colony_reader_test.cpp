/*
 * Feeds colony texts to ReadColony and checks either the nests it returns or the place and wording
 * of its error. The result is a variant, so each test first asserts which alternative it holds and
 * only then takes it out. Good inputs vary in form (a coordinate copy, a table with a header, bare
 * rows) but mostly describe the same two nests, so a difference in the outcome points to the
 * reading of the form. Bad inputs pin the line and column, both counted from 1.
 */
#include "sampling/colony_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sampling {
namespace {

// One readable text with the colony expected from it; the name becomes part of the test's name, so
// it must be unique and made of letters and digits.
struct GoodCase {
  const char* name;
  std::string text;
  // Empty when no run is asked for; a value selects the rows with that number in the run column.
  std::optional<long long> run;
  ColonyForm form;
  // Tells a radius of 0 that was given from one that was absent, since r is 0 in both.
  bool hasRadii;
  std::vector<ColonyNest> nests;
};

// The parameter type is part of the fixture, so good and bad cases need a fixture each.
class GoodColony : public testing::TestWithParam<GoodCase> {};

TEST_P(GoodColony, ReadsEveryNest) {
  const GoodCase& c = GetParam();
  const auto result = ReadColony(c.text, c.run);
  // The message is built only when the assertion fails, which is when the variant holds the error;
  // otherwise these std::get calls would throw.
  ASSERT_TRUE(std::holds_alternative<Colony>(result))
      << std::get<ColonyReadError>(result).line << ":" << std::get<ColonyReadError>(result).column
      << ": " << std::get<ColonyReadError>(result).what;
  const Colony& colony = std::get<Colony>(result);
  EXPECT_EQ(colony.form, c.form);
  EXPECT_EQ(colony.hasRadii, c.hasRadii);
  // A fatal check, because the loop indexes both vectors by the expected size.
  ASSERT_EQ(colony.nests.size(), c.nests.size());
  for (std::size_t i = 0; i < c.nests.size(); ++i) {
    // Exact comparison works because 1.5, -2.25 and 0.5 have exact binary values.
    EXPECT_EQ(colony.nests[i].x, c.nests[i].x) << "nest " << i;
    EXPECT_EQ(colony.nests[i].y, c.nests[i].y) << "nest " << i;
    EXPECT_EQ(colony.nests[i].r, c.nests[i].r) << "nest " << i;
  }
}

// Expected nests for texts without a radius column: r stays 0.
const std::vector<ColonyNest> kTwo = {{0, 0, 0}, {1.5, -2.25, 0}};
const std::vector<ColonyNest> kTwoWithRadii = {{0, 0, 2}, {1.5, -2.25, 0.5}};

// Two headerless tab columns are read as a coordinate copy, while three, or other separators, make
// bare rows. A comma is a decimal sign in a copy and in semicolon or tab tables, but a separator
// in bare rows. BatchCsvChosenRun asks for run 2, so rows 2,1 and 2,2 remain and the nests of run
// 1 are dropped. The byte order mark stands in a literal of its own because a hex escape takes in
// the hex digits after it: \xBF followed by 0 would be read as one number.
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
        GoodCase{"NegativeZeroRadiusIsZero",
                 "0 0 -0\n1.5 -2.25 0\n",
                 {},
                 ColonyForm::BareRows,
                 true,
                 std::vector<ColonyNest>{{0, 0, 0}, {1.5, -2.25, 0}}}),
    [](const testing::TestParamInfo<GoodCase>& info) { return info.param.name; });

// One text that must be refused, with the position and part of the message expected.
struct BadCase {
  const char* name;
  std::string text;
  std::optional<long long> run;
  std::size_t line;
  // Points at the start of the offending field: in "1;1;-0,5" the radius begins at column 5.
  std::size_t column;
  const char* fragment;  // part of the message
};

class BadColony : public testing::TestWithParam<BadCase> {};

TEST_P(BadColony, NamesLineAndColumn) {
  const BadCase& c = GetParam();
  const auto result = ReadColony(c.text, c.run);
  // Fatal, since std::get on a variant holding a Colony would throw.
  ASSERT_TRUE(std::holds_alternative<ColonyReadError>(result));
  const ColonyReadError& error = std::get<ColonyReadError>(result);
  EXPECT_EQ(error.line, c.line) << error.what;
  EXPECT_EQ(error.column, c.column) << error.what;
  // Only a fragment is compared, so the rest of the wording may change freely.
  EXPECT_NE(error.what.find(c.fragment), std::string::npos) << error.what;
  EXPECT_EQ(error.what.find('\n'), std::string::npos) << "one line";
}

// Position rules worth knowing: a row that is too long is marked at its first extra field ("1,1,7"
// gives 5), a short table row at its last field ("1,1" gives 3), and a short bare row just past
// its end ("1 1" gives 4). 1e400 fits an extended number but no double, while 1e99999 fits
// neither, and both must be reported as out of range. The last fragment is split in two because
// two question marks before an apostrophe form a trigraph in older C++.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadColony,
    testing::Values(
        BadCase{"Empty", "", {}, 1, 1, "empty"},
        BadCase{"OnlyBomAndEmptyLines", "\xEF\xBB\xBF\r\n\r\n", {}, 1, 1, "only empty lines"},
        BadCase{"OneNest", "1 2\n", {}, 2, 1, "1 nest"},
        BadCase{"HeaderWithoutRows", "x,y\n\n", {}, 2, 1, "0 nests"},
        BadCase{"OneRowOfTheChosenRun", "run,x,y\n1,0,0\n1,1,1\n2,3,3\n", 2, 5, 1, "1 nest"},
        BadCase{"Nan", "0\t0\r\nnan\t1\r\n", {}, 2, 1, "not a finite number"},
        BadCase{"Infinity", "0 0\n1 -INF\n", {}, 2, 3, "not a finite number"},
        BadCase{"BeyondDouble", "0 0\n1 1e400\n", {}, 2, 3, "beyond the range"},
        BadCase{"BeyondExtended", "0 0\n1e99999 1\n", {}, 2, 1, "beyond the range"},
        BadCase{"Garbage", "0 0\n1 2x\n", {}, 2, 3, "'2x' is not a number"},
        BadCase{"DecimalCommaInCommaTable", "x,y\n0,0\n\"1,5\",2\n", {}, 3, 1, "not a number"},
        BadCase{"NegativeRadius", "x;y;r\n0;0;1\n1;1;-0,5\n", {}, 3, 5, "negative radius"},
        BadCase{"MissingValueInTable", "x,y,r\n0,0,1\n1,,1\n", {}, 3, 3, "y value is missing"},
        BadCase{"ShortRow", "x,y,r\n0,0,1\n1,1\n", {}, 3, 3, "expected 3 fields"},
        BadCase{"LongRow", "x,y\n0,0\n1,1,7\n", {}, 3, 5, "expected 2 fields"},
        BadCase{"UnclosedQuote", "x,y\n0,0\n\"1,1\n", {}, 3, 1, "not closed"},
        BadCase{"QuoteInUnquotedField", "x,y\n0,0\n1a\"b,1\n", {}, 3, 3, "quote inside"},
        BadCase{"TextAfterClosingQuote", "x,y\n0,0\n\"1\"2,1\n", {}, 3, 4, "after the closing"},
        BadCase{"HeaderWithoutY", "x,z\n0,0\n1,1\n", {}, 1, 1, "name columns x and y"},
        BadCase{"DuplicateColumn", "x,y,X\n0,0,0\n1,1,1\n", {}, 1, 5, "second column"},
        BadCase{"EmptyLineBetweenRows", "0 0\n\n1 1\n", {}, 2, 1, "empty line"},
        BadCase{"EmptyLineBetweenTableRows", "x,y\n0,0\n\n1,1\n", {}, 3, 1, "empty line"},
        BadCase{"TooManyBareNumbers", "0 0 0 0\n1 1 1 1\n", {}, 1, 1, "expected 2 or 3"},
        BadCase{"DecimalCommasWithoutHeader", "0,5\t1,5\t2\n1\t1\t1\n", {}, 1, 1, "need a header"},
        BadCase{"RowsOfDifferentWidth", "0 0 1\n1 1\n", {}, 2, 4, "expected 3 numbers"},
        BadCase{"TrailingSeparator", "0 0\n1, 1,\n", {}, 2, 5, "missing after"},
        BadCase{"DoubleSeparator", "0 0\n1,,1\n", {}, 2, 3, "missing before"},
        BadCase{"CopyWithGarbage", "0\t0\r\n1,5\tabc\r\n", {}, 2, 5, "'abc' is not a number"},
        BadCase{"ColumnsCountAfterBom",
                "\xEF\xBB\xBF"
                "0 0\n1 z1\n",
                {},
                2,
                3,
                "not a number"},
        BadCase{"RunWithoutRunColumn", "x,y\n0,0\n1,1\n", 1, 1, 1, "no run column"},
        BadCase{"RunOfBareRows", "0 0\n1 1\n", 1, 1, 1, "only a table"},
        BadCase{"RunNotInFile", "run,x,y\n1,0,0\n1,1,1\n", 3, 1, 1, "no rows of that run"},
        BadCase{"BadRunNumber", "run,x,y\n1,0,0\nfirst,1,1\n", {}, 3, 1, "not a run number"},
        BadCase{"ControlBytesShownSafely",
                "0 0\n1 \x01\x02\n",
                {},
                2,
                3,
                "'?"
                "?'"}),
    [](const testing::TestParamInfo<BadCase>& info) { return info.param.name; });

}  // namespace
}  // namespace sampling
