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
