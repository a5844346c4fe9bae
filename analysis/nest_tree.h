#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/pattern.h"

namespace analysis {

// The nests in a tree of boxes (a k-d tree, a few nests per leaf), each box knowing the largest
// radius inside it, so that a search skips every box that cannot hold a better answer. Unlike a
// grid of cells it needs no even spread: nests piled at one place (the model's unplaced nests at
// the centre), tight clusters and a radius far above the rest cost a few boxes per search, not a
// pass over the whole colony. Read-only after construction.
//
// Answers are the same values a pass over every other nest gives, bit for bit: a box is skipped
// only when a bound shows that none of its nests can beat the best found, computed with the same
// roundings (monotone in each operand) or with a margin far above them.
class NestTree {
 public:
  // `radii` is empty, or holds one radius per point. Both must outlive the tree.
  NestTree(const std::vector<Point>& points, const std::vector<double>& radii);
  // A tree of no nests, to be built by Rebuild.
  NestTree() = default;

  // Builds the tree anew over other nests, in the storage of the last one: a caller measuring one
  // pattern after another allocates nothing once the storage has grown to the largest.
  void Rebuild(const std::vector<Point>& points, const std::vector<double>& radii);

  // Point i's nearest other point: the squared distance as CellIndex::SquaredDistance gives it (0
  // when another point is at the same place), and the point (the first in the search at that
  // distance). Needs at least two points.
  struct Neighbour {
    long double squaredDistance;
    std::size_t index;
  };
  Neighbour Nearest(std::size_t i) const;

  // The smallest gap from nest i to another, min over j != i of (d_ij - r_i) - r_j with d_ij the
  // square root of the squared distance. The search starts from nest `start` (not i), best its
  // nearest, whose gap is usually small. Needs radii.
  long double SmallestGap(std::size_t i, std::size_t start) const;

 private:
  struct Node {
    double xmin, xmax, ymin, ymax;
    double largestRadius;  // in the box; 0 without radii
    std::uint32_t begin;   // the box's points are order_[begin .. end)
    std::uint32_t end;
    std::uint32_t children;  // the first of two consecutive children; 0 for a leaf
  };

  // Fills node `index` with the points order_[begin .. end) and builds its children.
  void Build(std::uint32_t index, std::uint32_t begin, std::uint32_t end);
  // The smallest squared distance from `p` to any point of the box, with the roundings of
  // SquaredDistance.
  static long double BoxSquaredDistance(const Point& p, const Node& node);
  // The same in doubles: 0 inside the box's span, -1 where the doubles cannot be trusted.
  static double RoughBoxSquaredDistance(const Point& p, const Node& node);

  // Visits the points of every box that `skip` does not rule out, nearer boxes (by `key`) first.
  template <typename Skip, typename Key, typename Visit>
  void Search(Skip&& skip, Key&& key, Visit&& visit) const;

  const std::vector<Point>* points_ = nullptr;
  const std::vector<double>* radii_ = nullptr;
  std::vector<std::uint32_t> order_;
  std::vector<Node> nodes_;
};

}  // namespace analysis
