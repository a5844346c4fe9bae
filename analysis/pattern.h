#pragma once

#include <vector>

namespace analysis {

// A nest centre in metres.
struct Point {
  double x;
  double y;
};

// One colony, mapped or simulated: nest centres and, when known, one radius per nest.
struct Pattern {
  std::vector<Point> centres;
  std::vector<double> radii;  // empty when the radii are unknown
};

struct BoundingBox {
  double xmin;
  double xmax;
  double ymin;
  double ymax;
};

// The smallest axis-parallel box holding every centre; `centres` must not be empty.
BoundingBox BoundsOf(const std::vector<Point>& centres);

// Area of the convex hull of the points in square metres; 0 for fewer than three points, for
// points all on one line and for points all at one place.
long double ConvexHullArea(const std::vector<Point>& points);

}  // namespace analysis
