#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/pattern.h"
#include "analysis/summary_function.h"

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
  // Nearest neighbours (G): where G of a Poisson pattern of the colony's density reaches 0.99999,
  // sqrt(ln 100000 / (pi lambda)).
  PoissonG,
  HalfDiagonal,  // nearest neighbours: half the diagonal of the bounding box
  // Pairs (L): the distance within which a Poisson pattern has 1000 neighbours per point on
  // average, sqrt(1000 / (pi lambda)).
  ThousandNeighbours,
  QuarterShorterSide,  // pairs, or every function without a hull area: DefaultRmax
  QuarterLongerSide,   // every function, for centres on a line parallel to an axis: DefaultRmax
};

struct DefaultRange {
  double rmax = 0;
  RmaxRule rule = RmaxRule::QuarterShorterSide;
};

// Each function's own default rmax, by spatstat's rule (rmax.rule) for its kind
// (SummaryFunctionInfo::rmaxRule) with lambda = n / the centres' convex hull area and the bounding
// box as the frame: for nearest neighbours (G) the smaller of sqrt(ln 100000 / (pi lambda)) and
// half the box's diagonal; for pairs (L) the smaller of a quarter of the box's shorter side and
// sqrt(1000 / (pi lambda)). Summary functions of a dense colony then span their axes, and the
// functions of pairs count a bounded number of pairs per nest. Without a hull area every one is
// DefaultRmax; nullopt when that has none.
using DefaultRanges = PerFunction<DefaultRange>;
std::optional<DefaultRanges> DefaultRmaxes(const Pattern& colony);

// The grid of each summary function a comparison measures; a function without one is not
// measured.
using Grids = PerFunction<std::optional<DistanceGrid>>;
// `grid` for every function of `functions`.
Grids SameGrid(const DistanceGrid& grid, FunctionSet functions = kDefaultFunctions);
// The functions that have a grid.
FunctionSet FunctionsOf(const Grids& grids);

}  // namespace analysis
