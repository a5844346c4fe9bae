#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "analysis/pattern.h"

namespace analysis {

// Points sorted into square cells of about one point each, so that close pairs are found by
// looking at nearby cells only. Read-only after construction.
class CellIndex {
 public:
  // `points` must outlive the index.
  explicit CellIndex(const std::vector<Point>& points);
  // An index of no points, to be built by Rebuild.
  CellIndex() = default;

  // Sorts other points into cells, in the storage of the last ones: a caller indexing one pattern
  // after another allocates nothing once the storage has grown to the largest.
  void Rebuild(const std::vector<Point>& points);

  // Calls visit(j, squaredDistance) for every point j != i within `radius` of point i; with
  // `laterOnly`, only for j > i, so that a sweep over all i meets every pair once.
  template <typename Visit>
  void ForEachWithin(std::size_t i, long double radius, Visit&& visit,
                     bool laterOnly = false) const {
    const std::vector<Point>& points = *points_;
    const Point& p = points[i];
    const long double limit = radius * radius;
    ForEachCandidate(
        i, radius,
        [&](std::size_t j) {
          const long double d2 = SquaredDistance(p, points[j]);
          if (d2 <= limit) {
            visit(j, d2);
          }
        },
        laterOnly);
  }

  // Calls visit(j) for every point j != i in the cells within `radius` of point i (every point
  // within `radius`, and others beyond it); with `laterOnly`, only for j > i. For callers that rule
  // most points in or out more cheaply than by the extended squared distance.
  template <typename Visit>
  void ForEachCandidate(std::size_t i, long double radius, Visit&& visit,
                        bool laterOnly = false) const {
    const Point& p = (*points_)[i];
    const std::size_t x0 = Column(p.x - radius);
    const std::size_t x1 = Column(p.x + radius);
    const std::size_t y0 = Row(p.y - radius);
    const std::size_t y1 = Row(p.y + radius);
    for (std::size_t row = y0; row <= y1; ++row) {
      for (std::size_t column = x0; column <= x1; ++column) {
        const std::size_t cell = row * columns_ + column;
        for (std::size_t k = start_[cell]; k < start_[cell + 1]; ++k) {
          const std::size_t j = members_[k];
          if (j == i || (laterOnly && j < i)) {
            continue;
          }
          visit(j);
        }
      }
    }
  }

  // Calls visit(j) for every point j that comes after point i in the cells' order (cell by cell,
  // row by row) in the cells within `radius` of point i: every point within `radius` and others
  // beyond it. A sweep over all i meets every close pair once, from its earlier point, and never
  // looks at the earlier half of the cells around a point.
  template <typename Visit>
  void ForEachLaterCandidate(std::size_t i, long double radius, Visit&& visit) const {
    const Point& p = (*points_)[i];
    const std::size_t x0 = Column(p.x - radius);
    const std::size_t x1 = Column(p.x + radius);
    const std::size_t y1 = Row(p.y + radius);
    const std::size_t row0 = Row(p.y);
    const std::size_t column0 = Column(p.x);
    // The rest of point i's own cell, then the rest of its row, then the rows above.
    for (std::size_t k = position_[i] + 1; k < start_[row0 * columns_ + column0 + 1]; ++k) {
      visit(members_[k]);
    }
    for (std::size_t row = row0; row <= y1; ++row) {
      for (std::size_t column = row == row0 ? column0 + 1 : x0; column <= x1; ++column) {
        const std::size_t cell = row * columns_ + column;
        for (std::size_t k = start_[cell]; k < start_[cell + 1]; ++k) {
          visit(members_[k]);
        }
      }
    }
  }

  // Calls visit(first, last) for runs of consecutive slots of the cells' order (Member(slot) is
  // the point in a slot) holding every point that comes after point i in that order and lies
  // within `radius` of it, and few others: each row of cells is cut to the chord of the circle
  // across it. A sweep over all i meets every close pair once, from its earlier point, and reads
  // the points of a run from consecutive storage.
  template <typename Visit>
  void ForEachLaterRun(std::size_t i, long double radius, Visit&& visit) const {
    const Point& p = (*points_)[i];
    const std::size_t row0 = Row(p.y);
    // The chords are worked out in doubles, in cells. These differ from the cell numbers that
    // placed the points by far less than a millionth of a cell per cell (both round positions
    // below the number of cells): every edge is taken that much farther out, so that no point
    // within `radius` is cut off. A radius across more cells than the index has covers it all.
    const double column = static_cast<double>((p.x - xmin_) / side_);
    const double above = static_cast<double>((p.y - ymin_) / side_);
    const double across = static_cast<double>(columns_ + rows_ + 2);
    const double reach = std::min(static_cast<double>(radius / side_), across) + slack_;
    const std::size_t y1 = CellOf(above + reach, rows_);
    // The rest of point i's own cell and of its row, then the rows above cut to the chord.
    visit(position_[i] + 1, start_[row0 * columns_ + CellOf(column + reach, columns_) + 1]);
    for (std::size_t row = row0 + 1; row <= y1; ++row) {
      const double gap = std::max(0.0, static_cast<double>(row) - above - slack_);
      const double halfWidth = gap < reach ? std::sqrt(reach * reach - gap * gap) + slack_ : slack_;
      const std::size_t cells = row * columns_;
      visit(start_[cells + CellOf(column - halfWidth, columns_)],
            start_[cells + CellOf(column + halfWidth, columns_) + 1]);
    }
  }

  // Calls visit(first, last) for runs of consecutive slots holding the points of the cells `ring`
  // cells from point i's own cell (at most `ring` apart along either axis, exactly `ring` along
  // one; ring 0 is its own cell). Returns false when no cell of the index is that far, so that
  // every point has been met in the rings before.
  template <typename Visit>
  bool ForEachRunInRing(std::size_t i, std::size_t ring, Visit&& visit) const {
    const std::size_t row = cellOf_[i] / columns_;
    const std::size_t column = cellOf_[i] % columns_;
    const std::size_t rowLow = row >= ring ? row - ring : 0;
    const std::size_t rowHigh = std::min(row + ring, rows_ - 1);
    const std::size_t columnLow = column >= ring ? column - ring : 0;
    const std::size_t columnHigh = std::min(column + ring, columns_ - 1);
    bool any = false;
    for (std::size_t r = rowLow; r <= rowHigh; ++r) {
      const std::size_t cells = r * columns_;
      if (r + ring == row || r == row + ring) {
        visit(start_[cells + columnLow], start_[cells + columnHigh + 1]);  // a whole side
        any = true;
        continue;
      }
      if (column >= ring) {
        visit(start_[cells + column - ring], start_[cells + column - ring + 1]);
        any = true;
      }
      if (column + ring < columns_ && ring > 0) {
        visit(start_[cells + column + ring], start_[cells + column + ring + 1]);
        any = true;
      }
    }
    return any;
  }

  // A lower bound on the distance from a point to any point of a cell more than `ring` cells from
  // its own, allowing for the rounding that placed them in cells.
  long double BeyondRing(std::size_t ring) const {
    return std::max(0.0L, static_cast<long double>(ring) - slack_) * side_;
  }

  std::size_t Member(std::size_t slot) const { return members_[slot]; }

  static long double SquaredDistance(const Point& a, const Point& b) {
    const long double dx = static_cast<long double>(a.x) - b.x;
    const long double dy = static_cast<long double>(a.y) - b.y;
    return dx * dx + dy * dy;
  }

 private:
  std::size_t Column(long double x) const { return Slot(x, xmin_, columns_); }
  std::size_t Row(long double y) const { return Slot(y, ymin_, rows_); }
  // The cell's number along one axis, clamped to the index; the same expression places a point
  // and bounds a search, so a point within the search distance is never outside the searched
  // cells. Rounding the position to double keeps that (it is monotone) and spares the slow x87
  // rounding-mode switch of an extended-format conversion to an integer.
  std::size_t Slot(long double value, long double origin, std::size_t count) const {
    const double position = static_cast<double>((value - origin) / side_);
    if (!(position > 0)) {
      return 0;
    }
    if (position >= static_cast<double>(count - 1)) {
      return count - 1;
    }
    return static_cast<std::size_t>(position);
  }

  // A position in cells along one axis as the cell's number, clamped to the index.
  static std::size_t CellOf(double position, std::size_t count) {
    if (!(position > 0)) {
      return 0;
    }
    if (position >= static_cast<double>(count - 1)) {
      return count - 1;
    }
    return static_cast<std::size_t>(position);
  }

  const std::vector<Point>* points_ = nullptr;
  long double xmin_ = 0;
  long double ymin_ = 0;
  long double side_ = 1;
  std::size_t columns_ = 1;
  std::size_t rows_ = 1;
  double slack_ = 0;  // in cells, how far ForEachLaterRun widens its search for rounding
  std::vector<std::size_t> start_;     // cell c holds members_[start_[c] .. start_[c + 1])
  std::vector<std::size_t> members_;   // point numbers, cell by cell
  std::vector<std::size_t> position_;  // each point's place in members_
  std::vector<std::size_t> cellOf_;    // each point's cell
  std::vector<std::size_t> next_;      // while building: each cell's next free member slot
};

}  // namespace analysis
