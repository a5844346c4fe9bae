#include "analysis/pattern.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>

namespace analysis {

BoundingBox BoundsOf(const std::vector<Point>& centres) {
  if (centres.empty()) {
    throw std::invalid_argument("a bounding box needs at least one point");
  }
  BoundingBox box{centres[0].x, centres[0].x, centres[0].y, centres[0].y};
  for (const Point& p : centres) {
    box.xmin = std::min(box.xmin, p.x);
    box.xmax = std::max(box.xmax, p.x);
    box.ymin = std::min(box.ymin, p.y);
    box.ymax = std::max(box.ymax, p.y);
  }
  return box;
}

namespace {

// Twice the signed area of the triangle o, a, b: positive when o -> a -> b turns left. The
// differences and products of doubles are exact or nearly so in the extended format, which keeps
// the turn of nearly collinear points honest.
long double Cross(const Point& o, const Point& a, const Point& b) {
  const long double ax = static_cast<long double>(a.x) - o.x;
  const long double ay = static_cast<long double>(a.y) - o.y;
  const long double bx = static_cast<long double>(b.x) - o.x;
  const long double by = static_cast<long double>(b.y) - o.y;
  return ax * by - ay * bx;
}

}  // namespace

long double ConvexHullArea(const std::vector<Point>& points) {
  std::vector<Point> sorted = points;
  std::sort(sorted.begin(), sorted.end(),
            [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  sorted.erase(std::unique(sorted.begin(), sorted.end(),
                           [](const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }),
               sorted.end());
  if (sorted.size() < 3) {
    return 0;
  }
  // Monotone chain: lower hull left to right, then upper hull right to left, dropping every point
  // that does not turn left (collinear points on an edge included).
  std::vector<Point> hull(2 * sorted.size());
  std::size_t k = 0;
  for (const Point& p : sorted) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0) {
      --k;
    }
    hull[k++] = p;
  }
  const std::size_t lowerSize = k + 1;
  for (std::size_t i = sorted.size() - 1; i-- > 0;) {
    while (k >= lowerSize && Cross(hull[k - 2], hull[k - 1], sorted[i]) <= 0) {
      --k;
    }
    hull[k++] = sorted[i];
  }
  // The chain ends where it began; fewer than three distinct corners means all on one line.
  const std::size_t corners = k - 1;
  if (corners < 3) {
    return 0;
  }
  long double twiceArea = 0;
  for (std::size_t i = 1; i + 1 < corners; ++i) {
    twiceArea += Cross(hull[0], hull[i], hull[i + 1]);
  }
  return twiceArea / 2;
}

long double CoordinateSize(const std::vector<Point>& points) {
  const BoundingBox box = BoundsOf(points);
  return std::max({std::fabs(static_cast<long double>(box.xmin)),
                   std::fabs(static_cast<long double>(box.xmax)),
                   std::fabs(static_cast<long double>(box.ymin)),
                   std::fabs(static_cast<long double>(box.ymax))});
}

namespace {

// The longer side of the points' bounding box.
long double Extent(const std::vector<Point>& points) {
  const BoundingBox box = BoundsOf(points);
  return std::max(static_cast<long double>(box.xmax) - box.xmin,
                  static_cast<long double>(box.ymax) - box.ymin);
}

}  // namespace

bool AtOnePlace(const std::vector<Point>& points) {
  return Extent(points) <= kFlatness * CoordinateSize(points);
}

long double SpannedArea(const std::vector<Point>& points) {
  const long double area = ConvexHullArea(points);
  return area > kFlatness * Extent(points) * CoordinateSize(points) ? area : 0;
}

}  // namespace analysis
