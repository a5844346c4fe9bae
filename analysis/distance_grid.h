#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/pattern.h"

namespace analysis {

// The distances at which the summary functions are evaluated: kGridSize equally spaced values
// r[0] = 0 ... r[kGridSize - 1] = rmax, the same values R's seq(0, rmax, length.out = 513) gives.
struct DistanceGrid {
  static constexpr std::size_t kGridSize = 513;
  double rmax;
  std::vector<double> r;
};

// Throws std::invalid_argument unless rmax is finite and positive.
DistanceGrid MakeGrid(double rmax);

// A quarter of the shorter side of the centres' bounding box. When the centres lie on a line
// parallel to an axis (shorter side 0, within the rounding of the coordinates) it is a quarter of
// the longer side; when they all lie at one place (AtOnePlace), or so close together that a
// quarter of their spread is below the smallest double, there is no sensible default and the
// result is nullopt (the user must choose rmax).
std::optional<double> DefaultRmax(const Pattern& colony);

// Which rule gave a default rmax.
enum class RmaxRule {
  // G: where G of a Poisson pattern of the colony's density reaches 0.99999,
  // sqrt(ln 100000 / (pi lambda)).
  PoissonG,
  HalfDiagonal,  // G: half the diagonal of the bounding box
  // L: the distance within which a Poisson pattern has 1000 neighbours per point on average,
  // sqrt(1000 / (pi lambda)).
  ThousandNeighbours,
  QuarterShorterSide,  // L, or both without a hull area: DefaultRmax
  QuarterLongerSide,   // both, for centres on a line parallel to an axis: DefaultRmax
};

struct DefaultRange {
  double rmax;
  RmaxRule rule;
};

// Each function's own default rmax, by spatstat's rule (rmax.rule) with lambda = n / the centres'
// convex hull area and the bounding box as the frame: for G the smaller of sqrt(ln 100000 /
// (pi lambda)) and half the box's diagonal; for L the smaller of a quarter of the box's shorter
// side and sqrt(1000 / (pi lambda)). Summary functions of a dense colony then span their axes,
// and L counts a bounded number of pairs per nest. Without a hull area both are DefaultRmax;
// nullopt when that has none.
struct DefaultRanges {
  DefaultRange G;
  DefaultRange L;
};
std::optional<DefaultRanges> DefaultRmaxes(const Pattern& colony);

}  // namespace analysis
