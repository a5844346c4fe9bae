#include "presentation/coordinate_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace presentation {
namespace {

// Expected texts were worked out from the exact binary value of each double, written out in
// decimal, and from that value carried to 17 - k decimal places (17 below 16, 16 below 128, 15
// below 1024), which is where the third decimal is decided.
TEST(FormatCoordinate, WritesThreeDecimalsRoundedOnTheExpansion) {
  struct Case {
    const char* name;
    double value;
    std::string text;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      // Zero and values that round to zero keep their sign bit.
      {"zero", 0.0, "0.000"},
      {"negative zero", -0.0, "-0.000"},
      {"small negative rounding to zero", -0.0004, "-0.000"},
      {"smallest subnormal", std::numeric_limits<double>::denorm_min(), "0.000"},
      {"negative smallest subnormal", -std::numeric_limits<double>::denorm_min(), "-0.000"},
      // Ties and near-ties on the third decimal.
      {"half a thousandth, just above", 0.0005, "0.001"},
      {"negative half a thousandth", -0.0005, "-0.001"},
      {"exact tie rounds up", 0.0625, "0.063"},
      {"negative exact tie rounds up in magnitude", -0.0625, "-0.063"},
      {"exact tie 0.1875", 0.1875, "0.188"},
      // Each of these doubles lies a little below the tie, but close enough that the expansion
      // shows the tie itself, so it rounds up.
      {"0.0045 is 0.00449999999999999966 in binary", 0.0045, "0.005"},
      {"1.0585 is 1.05849999999999999645 in binary", 1.0585, "1.059"},
      {"16.0305 is 16.0304999999999999716 in binary", 16.0305, "16.031"},
      {"500.0505 is 500.050499999999999545 in binary", 500.0505, "500.051"},
      // Far enough below the tie for the expansion to show it too.
      {"1.0005 is 1.00049999999999994 in binary", 1.0005, "1.000"},
      {"9.9995 is 9.99949999999999939 in binary", 9.9995, "9.999"},
      {"15.9995 is 15.99949999999999939 in binary", 15.9995, "15.999"},
      // Ordinary rounding and carries into the integer part and a new leading digit.
      {"two integer digits", 12.3456, "12.346"},
      {"four integer digits", 1234.5678, "1234.568"},
      {"carry into the units", 0.9995, "1.000"},
      {"carry into a new tens digit", 9.9996, "10.000"},
      {"carry through a leading one", 15.9996, "16.000"},
      {"carry into a new hundreds digit", -99.9996, "-100.000"},
      {"carry into a new thousands digit", 999.9995, "1000.000"},
      {"whole hundred", 100.0, "100.000"},
      {"sixteen", 16.0, "16.000"},
      {"just below sixteen", 15.9999, "16.000"},
      // Large magnitudes: the third decimal is the last digit the expansion reaches, then the
      // expansion runs out and zeros stand in, without any rounding.
      {"rounded on the last digit of the expansion", 98765432109876.546875, "98765432109876.547"},
      {"decimals filling the expansion", 987654321098765.375, "987654321098765.375"},
      {"integer filling the expansion", 98765432109876544.0, "98765432109876544.000"},
      {"10^20", 1e20, "100000000000000000000.000"},
      {"2^70 keeps 18 significant digits", std::ldexp(1.0, 70), "1180591620717411300000.000"},
      {"2^120, from 10^36 up still without exponent", std::ldexp(1.0, 120),
       "1329227995784915870000000000000000000.000"},
      {"largest double", -std::numeric_limits<double>::max(),
       "-179769313486231571" + std::string(291, '0') + ".000"},
      // Values that are not numbers.
      {"not a number", nan, "NAN"},
      {"negative not a number", -nan, "NAN"},
      {"infinity", inf, "INF"},
      {"negative infinity", -inf, "-INF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatCoordinate(c.value), c.text);
  }
}

TEST(AppendNestLines, AddsOneExportLineAndOneListLinePerNestInOrder) {
  std::string coordText;
  VectorTextLines points;

  const sampling::TNest centre{1, 0.0, 0.0, 2.5, nullptr};
  EXPECT_EQ(AppendNestLines(centre, coordText, points), "[0.000] [0.000]");
  EXPECT_EQ(coordText, "0.000\t0.000\r\n");
  EXPECT_EQ(points.lines, std::vector<std::string>{"[0.000] [0.000]"});

  const sampling::TNest second{2, -12.3456, 0.0625, 1.0, nullptr};
  EXPECT_EQ(AppendNestLines(second, coordText, points), "[-12.346] [0.063]");
  EXPECT_EQ(coordText, "0.000\t0.000\r\n-12.346\t0.063\r\n");
  EXPECT_EQ(points.lines, (std::vector<std::string>{"[0.000] [0.000]", "[-12.346] [0.063]"}));
}

}  // namespace
}  // namespace presentation
