#include "analysis/cell_index.h"

#include <algorithm>
#include <limits>

namespace analysis {

CellIndex::CellIndex(const std::vector<Point>& points) : points_(points) {
  const std::size_t n = points.size();
  if (n > 0) {
    const BoundingBox box = BoundsOf(points);
    xmin_ = box.xmin;
    ymin_ = box.ymin;
    const long double width = static_cast<long double>(box.xmax) - box.xmin;
    const long double height = static_cast<long double>(box.ymax) - box.ymin;
    const long double longer = std::max(width, height);
    // About one point per cell; never narrower than longer / (2n), which keeps the number of cells
    // within a few times n for long thin colonies and nests on a line.
    const long double perPoint = std::sqrt(width * height / n);
    side_ = std::max(perPoint, longer / (2 * static_cast<long double>(n)));
    if (side_ > 0) {
      columns_ = static_cast<std::size_t>(std::floor(width / side_)) + 1;
      rows_ = static_cast<std::size_t>(std::floor(height / side_)) + 1;
    } else {
      side_ = 1;  // all points at one place: one cell
    }
  }
  start_.assign(columns_ * rows_ + 1, 0);
  std::vector<std::size_t> cellOf(n);
  for (std::size_t i = 0; i < n; ++i) {
    cellOf[i] = Row(points[i].y) * columns_ + Column(points[i].x);
    ++start_[cellOf[i] + 1];
  }
  for (std::size_t c = 1; c < start_.size(); ++c) {
    start_[c] += start_[c - 1];
  }
  members_.resize(n);
  std::vector<std::size_t> next(start_.begin(), start_.end() - 1);
  for (std::size_t i = 0; i < n; ++i) {
    members_[next[cellOf[i]]++] = i;
  }
}

}  // namespace analysis
