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

// What counts as no extent, relative to the size of the coordinates: points this close together,
// or this close to a line, differ by little more than the rounding of coordinates written to a
// dozen significant digits (a micrometre in a national grid's millions of metres).
inline constexpr long double kFlatness = 1e-12L;

// The largest magnitude of a coordinate; `points` must not be empty.
long double CoordinateSize(const std::vector<Point>& points);

// True when both sides of the points' bounding box are at most kFlatness x CoordinateSize: the
// points lie at one place, exactly or within the rounding of their coordinates. Tiny coordinates
// a tiny distance apart are not at one place.
bool AtOnePlace(const std::vector<Point>& points);

// The convex hull's area, or 0 when it is at most kFlatness x the box's longer side x
// CoordinateSize, the most that points on a line can show through the rounding of their
// coordinates: then they lie on a line (or at one place).
long double SpannedArea(const std::vector<Point>& points);

}  // namespace analysis
