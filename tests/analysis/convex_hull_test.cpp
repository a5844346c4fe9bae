#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/pattern.h"

namespace analysis {
namespace {

TEST(ConvexHullArea, Shapes) {
  struct Case {
    std::string name;
    std::vector<Point> points;
    long double area;
  };
  const std::vector<Case> cases = {
      {"none", {}, 0},
      {"one", {{1, 2}}, 0},
      {"two", {{0, 0}, {1, 1}}, 0},
      {"three on a line", {{0, 0}, {2, 2}, {1, 1}}, 0},
      {"all at one place", {{3, 3}, {3, 3}, {3, 3}, {3, 3}}, 0},
      {"triangle, clockwise", {{0, 0}, {0, 2}, {3, 0}}, 3},
      {"square with its centre and an edge point",
       {{0.5, 0.5}, {0, 0}, {1, 0}, {0, 1}, {1, 1}, {0.5, 0}},
       1},
      {"repeated corners", {{0, 0}, {0, 0}, {4, 0}, {4, 0}, {0, 4}, {0, 4}}, 8},
      {"same x on both ends", {{0, 0}, {0, 3}, {2, 1}, {2, 5}, {1, 2}}, 7},
      {"L-shape's hull", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3.5L},
      {"far from the origin", {{1e9, 1e9}, {1e9 + 2, 1e9}, {1e9, 1e9 + 2}}, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvexHullArea(c.points), c.area) << c.name;
  }
}

// A line is a line within the rounding of its coordinates, which grows with their size, and a place
// is one place within it; neither is judged by an absolute distance, so that tiny coordinates a
// tiny distance apart are neither at one place nor on a line.
TEST(SpannedArea, LinesAndPlacesWithinTheRoundingOfTheCoordinates) {
  struct Case {
    std::string name;
    std::vector<Point> points;
    bool onePlace;
    bool onLine;  // SpannedArea is 0
  };
  const double tiny = 4.9406564584124654e-324;
  const std::vector<Case> cases = {
      {"exactly one place", {{3, 3}, {3, 3}}, true, true},
      {"a tenth of a micrometre apart at a million metres",
       {{1e6, 5}, {1e6 + 1e-7, 5}},
       true,
       true},
      {"a millimetre apart at a million metres", {{1e6, 5}, {1e6 + 1e-3, 5}}, false, true},
      {"tiny coordinates a tiny distance apart", {{0, 0}, {tiny, 0}, {0, tiny}}, false, false},
      {"the smallest normal distances", {{0, 0}, {1e-300, 0}, {0, 1e-300}}, false, false},
      // 0.3 is not 3 x 0.1 in binary: the hull has an area of about 1e-17 m^2.
      {"decimals on a sloping line", {{0, 0}, {1, 0.1}, {3, 0.3}, {2, 0.2}}, false, true},
      {"a national grid's transect",
       {{500000.1, 6000000.2}, {500100.3, 6000010.22}, {500200.5, 6000020.24}},
       false,
       true},
      {"a thin strip, a millimetre wide and a kilometre long",
       {{0, 0}, {1000, 0}, {500, 0.001}},
       false,
       false},
      {"a square", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AtOnePlace(c.points), c.onePlace) << c.name;
    EXPECT_EQ(SpannedArea(c.points) == 0, c.onLine) << c.name;
    if (!c.onLine) {
      EXPECT_EQ(SpannedArea(c.points), ConvexHullArea(c.points)) << c.name;
    }
  }
  EXPECT_GT(ConvexHullArea(cases[5].points), 0) << "the rounding the tolerance absorbs";
}

TEST(BoundsOf, BoxAndEmptyInput) {
  const BoundingBox box = BoundsOf({{1, -2}, {-3, 4}, {0, 0}});
  EXPECT_EQ(box.xmin, -3);
  EXPECT_EQ(box.xmax, 1);
  EXPECT_EQ(box.ymin, -2);
  EXPECT_EQ(box.ymax, 4);
  EXPECT_THROW(BoundsOf({}), std::invalid_argument);
}

}  // namespace
}  // namespace analysis
