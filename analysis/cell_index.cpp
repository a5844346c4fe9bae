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

long double CellIndex::NearestSquared(std::size_t i) const {
  const Point& p = points_[i];
  const std::size_t homeColumn = Column(p.x);
  const std::size_t homeRow = Row(p.y);
  const std::size_t rings = std::max(columns_, rows_);
  long double best = std::numeric_limits<long double>::infinity();
  for (std::size_t ring = 0; ring <= rings; ++ring) {
    // Cells at Chebyshev distance `ring` from the home cell.
    const std::size_t rowLo = homeRow >= ring ? homeRow - ring : 0;
    const std::size_t rowHi = std::min(rows_ - 1, homeRow + ring);
    const std::size_t columnLo = homeColumn >= ring ? homeColumn - ring : 0;
    const std::size_t columnHi = std::min(columns_ - 1, homeColumn + ring);
    for (std::size_t row = rowLo; row <= rowHi; ++row) {
      const bool edgeRow = row + ring == homeRow || row == homeRow + ring;
      for (std::size_t column = columnLo; column <= columnHi; ++column) {
        const bool edgeColumn = column + ring == homeColumn || column == homeColumn + ring;
        if (!edgeRow && !edgeColumn) {
          continue;  // inside the ring: already searched
        }
        const std::size_t cell = row * columns_ + column;
        for (std::size_t k = start_[cell]; k < start_[cell + 1]; ++k) {
          const std::size_t j = members_[k];
          if (j != i) {
            best = std::min(best, SquaredDistance(p, points_[j]));
          }
        }
      }
    }
    // A point in a farther ring lies beyond `ring` whole cells; the small margin covers the
    // rounding of the cell numbers.
    const long double reach = static_cast<long double>(ring) * side_ * (1 - 1e-12L);
    if (best <= reach * reach) {
      break;
    }
  }
  return best;
}

}  // namespace analysis
