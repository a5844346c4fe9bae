#include "analysis/cell_index.h"

#include <algorithm>
#include <limits>

namespace analysis {

CellIndex::CellIndex(const std::vector<Point>& points) {
  Rebuild(points);
}

void CellIndex::Rebuild(const std::vector<Point>& points) {
  points_ = &points;
  xmin_ = 0;
  ymin_ = 0;
  side_ = 1;
  columns_ = 1;
  rows_ = 1;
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
  slack_ = 1e-6 * static_cast<double>(std::max(columns_, rows_) + 1);
  start_.assign(columns_ * rows_ + 1, 0);
  cellOf_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    cellOf_[i] = Row(points[i].y) * columns_ + Column(points[i].x);
    ++start_[cellOf_[i] + 1];
  }
  for (std::size_t c = 1; c < start_.size(); ++c) {
    start_[c] += start_[c - 1];
  }
  members_.resize(n);
  next_.assign(start_.begin(), start_.end() - 1);
  position_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    position_[i] = next_[cellOf_[i]]++;
    members_[position_[i]] = i;
  }
}

}  // namespace analysis
