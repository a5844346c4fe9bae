// Units and diameters in a table's header: the values converted to metres, the fact of it kept for
// the front ends, and the headers refused.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "cli/colony_problem_text.h"
#include "comparison/colony_reader.h"

namespace comparison {
namespace {

// An error as the batch tool words it.
std::string What(const ColonyReadError& error) {
  return cli::ColonyProblemText(error);
}

using namespace std::string_literals;

// Cyrillic text spelt in bytes, since Cyrillic х, у, с and м cannot be told from Latin letters on
// screen.
const std::string kHa = "\xD1\x85";                                              // х
const std::string kU = "\xD1\x83";                                               // у
const std::string kRadius = "\xD0\xA0\xD0\xB0\xD0\xB4\xD0\xB8\xD1\x83\xD1\x81";  // Радиус
const std::string kDiameter =
    "\xD0\xB4\xD0\xB8\xD0\xB0\xD0\xBC\xD0\xB5\xD1\x82\xD1\x80";  // диаметр
const std::string kMetres = "\xD0\xBC";                          // м
const std::string kCentimetres = "\xD1\x81\xD0\xBC";             // см
const std::string kMillimetres = "\xD0\xBC\xD0\xBC";             // мм
const std::string kKilometres = "\xD0\x9A\xD0\x9C";              // КМ

constexpr LengthUnit kM = LengthUnit::Metre;
constexpr LengthUnit kCm = LengthUnit::Centimetre;
constexpr LengthUnit kMm = LengthUnit::Millimetre;
constexpr LengthUnit kKm = LengthUnit::Kilometre;

struct UnitCase {
  const char* name;
  std::string text;
  ColonyUnits units;
  std::vector<ColonyNest> nests;  // expected exactly, in metres
};

class HeaderUnits : public testing::TestWithParam<UnitCase> {};

TEST_P(HeaderUnits, ConvertsToMetresAndSaysSo) {
  const UnitCase& c = GetParam();
  const auto result = ReadColony(c.text);
  ASSERT_TRUE(std::holds_alternative<Colony>(result))
      << std::get<ColonyReadError>(result).line << ":" << std::get<ColonyReadError>(result).column
      << ": " << What(std::get<ColonyReadError>(result));
  const Colony& colony = std::get<Colony>(result);
  EXPECT_EQ(colony.units, c.units);
  EXPECT_EQ(colony.units.Converted(), c.units != ColonyUnits{});
  ASSERT_EQ(colony.nests.size(), c.nests.size());
  for (std::size_t i = 0; i < c.nests.size(); ++i) {
    EXPECT_EQ(colony.nests[i].x, c.nests[i].x) << "nest " << i;
    EXPECT_EQ(colony.nests[i].y, c.nests[i].y) << "nest " << i;
    EXPECT_EQ(colony.nests[i].r, c.nests[i].r) << "nest " << i;
  }
}

// Every value is the double nearest to its text in metres: "0,7" cm is 0.007 itself, where the
// double read from 0.7 divided by 100 would be 0.006999999999999999.
INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderUnits,
    testing::Values(
        UnitCase{"RadiusInCentimetresAfterAComma",
                 kHa + ";" + kU + ";" + kRadius + ", " + kCentimetres + "\n0;0;30\n1;2;0,7\n",
                 {.r = kCm},
                 {{0, 0, 0.3}, {1, 2, 0.007}}},
        UnitCase{"CoordinatesInMillimetresInBrackets",
                 "X (mm),Y [MM],r\n1500,-8.2,1\n.5,2e3,2\n",
                 {.x = kMm, .y = kMm},
                 {{1.5, -0.0082, 1}, {0.0005, 2, 2}}},
        UnitCase{"CoordinatesInDifferentUnits",
                 "x, Cm\ty, " + kKilometres + "\n1,1\t1,8e-5\n-250\t-0,5\n",
                 {.x = kCm, .y = kKm},
                 {{0.011, 0.018, 0}, {-2.5, -500, 0}}},
        UnitCase{"MetresWrittenChangeNothing",
                 "\"x, m\",y (" + kMetres + "),R [M]\n0.1,0.2,0.3\n1,2,3\n",
                 {},
                 {{0.1, 0.2, 0.3}, {1, 2, 3}}},
        UnitCase{"DiameterWithoutUnit",
                 "x,y,D\n0,0,3\n1,1,0.5\n",
                 {.radiiFromDiameters = true},
                 {{0, 0, 1.5}, {1, 1, 0.25}}},
        UnitCase{"DiameterInCentimetres",
                 "x;y;" + kDiameter + " (" + kCentimetres + ")\n0;0;30\n1;1;0,7\n",
                 {.r = kCm, .radiiFromDiameters = true},
                 {{0, 0, 0.15}, {1, 1, 0.0035}}},
        UnitCase{"DbhInMillimetres",
                 "id;x, m;y, m;DBH, mm\na;0;0;250\nb;3;4;5\n",
                 {.r = kMm, .radiiFromDiameters = true},
                 {{0, 0, 0.125}, {3, 4, 0.0025}}},
        UnitCase{"DiamAndDiameterSpeltOut",
                 "x,y,Diameter [km]\n0,0,0.002\n1,1,-0\n",
                 {.r = kKm, .radiiFromDiameters = true},
                 {{0, 0, 1}, {1, 1, 0}}},
        UnitCase{"ShortDiam",
                 "x,y,diam\n0,0,1\n1,1,2\n",
                 {.radiiFromDiameters = true},
                 {{0, 0, 0.5}, {1, 1, 1}}},
        // A unit on a column the reader does not use is the user's own text.
        UnitCase{
            "UnitOfAnotherColumn", "note (ft),x,y\na,0,0\nb,1,1\n", {}, {{0, 0, 0}, {1, 1, 0}}},
        // Kilometres bring a value near the bound to it exactly.
        UnitCase{"KilometresUpToTheBound",
                 "x (km),y\n1e147,0\n-1e147,0\n",
                 {.x = kKm},
                 {{1e150, 0, 0}, {-1e150, 0, 0}}}),
    [](const testing::TestParamInfo<UnitCase>& info) { return info.param.name; });

// A colony without a header has no units to give.
TEST(HeaderUnits, NoneWithoutAHeader) {
  for (const char* text : {"0 0 30\n1 1 2\n", "0,5\t1\r\n2\t3\r\n"}) {
    const auto result = ReadColony(text);
    ASSERT_TRUE(std::holds_alternative<Colony>(result)) << text;
    EXPECT_FALSE(std::get<Colony>(result).units.Converted()) << text;
  }
}

struct RefusedCase {
  const char* name;
  std::string text;
  std::size_t line;
  std::size_t column;
  std::string message;  // the whole message
};

class RefusedUnits : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedUnits, NamesTheColumn) {
  const RefusedCase& c = GetParam();
  const auto result = ReadColony(c.text);
  ASSERT_TRUE(std::holds_alternative<ColonyReadError>(result));
  const ColonyReadError& error = std::get<ColonyReadError>(result);
  EXPECT_EQ(error.line, c.line) << What(error);
  EXPECT_EQ(error.column, c.column) << What(error);
  EXPECT_EQ(What(error), c.message);
}

const std::string kUnitList =
    "m, cm, mm, km (" + kMetres + ", " + kCentimetres + ", " + kMillimetres + ", \xD0\xBA\xD0\xBC)";

INSTANTIATE_TEST_SUITE_P(
    Headers, RefusedUnits,
    testing::Values(
        RefusedCase{"UnknownUnit", "x, ft;y\n0;0\n1;1\n", 1, 1,
                    "column 'x, ft': the unit 'ft' is none of " + kUnitList},
        RefusedCase{
            "UnknownCyrillicUnitInBrackets",
            "x;y;" + kRadius + " (\xD0\xB4\xD1\x8E\xD0\xB9\xD0\xBC)\n0;0;1\n1;1;1\n",  // дюйм
            1, 5,
            "column '" + kRadius +
                " (\xD0\xB4\xD1\x8E\xD0\xB9\xD0\xBC)': the unit "
                "'\xD0\xB4\xD1\x8E\xD0\xB9\xD0\xBC' is none of " +
                kUnitList},
        // Found once the row is known for the header, at the first unit not read.
        RefusedCase{"UnknownUnitBeforeY", "x,d [in],y (ft)\n0,0,0\n1,1,1\n", 1, 3,
                    "column 'd [in]': the unit 'in' is none of " + kUnitList},
        RefusedCase{"RadiusAndDiameter", "r (cm);x;y;" + kDiameter + "\n1;0;0;2\n1;1;1;2\n", 1, 12,
                    "a second column of nest sizes: '" + kDiameter +
                        "' as well as 'r (cm)'; give radii or diameters, not both"},
        RefusedCase{"TwoDiameters", "x,y,d,dbh\n0,0,1,1\n1,1,1,1\n", 1, 7,
                    "a second column named 'dbh'"},
        RefusedCase{"NegativeDiameter", "x;y;d, cm\n0;0;1\n1;1;-0,5\n", 3, 5,
                    "d: '-0,5' is a negative diameter"},
        // The bound is in metres, whatever the unit.
        RefusedCase{"BeyondTheBoundInKilometres", "x, km;y\n0;0\n1.0000000000000001e147;0\n", 3, 1,
                    "x: '1.0000000000000001e147' km is beyond 1e150 m in magnitude, the largest "
                    "coordinate measured (distances between nests would overflow)"},
        RefusedCase{"DiameterBeyondTheBound", "x,y,d (mm)\n0,0,1\n1,1,2e153\n", 3, 5,
                    "d: '2e153' mm is beyond 1e150 m in magnitude, the largest diameter measured "
                    "(gaps between nests would overflow)"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace comparison
