#include "analysis/distance_grid.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace analysis {

DistanceGrid MakeGrid(double rmax) {
  if (!std::isfinite(rmax) || rmax <= 0) {
    throw std::invalid_argument("the largest distance of the grid must be a positive number");
  }
  DistanceGrid grid{rmax, std::vector<double>(DistanceGrid::kGridSize)};
  const std::size_t intervals = DistanceGrid::kGridSize - 1;
  // The step is rmax / 512 exactly (a power of two), and i * step is exact in the extended format,
  // so each value is rounded once: the same values R's seq() gives.
  const long double step = static_cast<long double>(rmax) / intervals;
  for (std::size_t i = 0; i < intervals; ++i) {
    grid.r[i] = static_cast<double>(static_cast<long double>(i) * step);
  }
  grid.r[intervals] = rmax;
  return grid;
}

namespace {

// The sides of the centres' bounding box, each 0 when it is no longer than the rounding of the
// coordinates (kFlatness x their size): a line that rounding has bent off an axis is on the axis.
struct Sides {
  long double width;
  long double height;
};

Sides SidesOf(const std::vector<Point>& centres) {
  const BoundingBox box = BoundsOf(centres);
  const long double flat = kFlatness * CoordinateSize(centres);
  const long double width = static_cast<long double>(box.xmax) - box.xmin;
  const long double height = static_cast<long double>(box.ymax) - box.ymin;
  return {width > flat ? width : 0, height > flat ? height : 0};
}

}  // namespace

std::optional<double> DefaultRmax(const Pattern& colony) {
  if (colony.centres.empty() || AtOnePlace(colony.centres)) {
    return std::nullopt;
  }
  const Sides sides = SidesOf(colony.centres);
  long double side = std::min(sides.width, sides.height);
  if (side == 0) {
    side = std::max(sides.width, sides.height);
  }
  const double rmax = static_cast<double>(side / 4);
  if (!std::isfinite(rmax) || rmax <= 0) {
    return std::nullopt;  // nests so close together that a quarter of their spread is below a
                          // double
  }
  return rmax;
}

std::optional<DefaultRanges> DefaultRmaxes(const Pattern& colony) {
  const std::optional<double> quarter = DefaultRmax(colony);
  if (!quarter) {
    return std::nullopt;
  }
  const BoundingBox box = BoundsOf(colony.centres);
  const double width = box.xmax - box.xmin;
  const double height = box.ymax - box.ymin;
  const Sides sides = SidesOf(colony.centres);
  const RmaxRule quarterRule = sides.width > 0 && sides.height > 0 ? RmaxRule::QuarterShorterSide
                                                                   : RmaxRule::QuarterLongerSide;
  DefaultRanges ranges;
  for (DefaultRange& range : ranges.values) {
    range = {*quarter, quarterRule};
  }
  const double area = static_cast<double>(SpannedArea(colony.centres));
  if (!(area > 0)) {
    return ranges;
  }
  // In doubles, as R evaluates the rule.
  const double lambda = static_cast<double>(colony.centres.size()) / area;
  const double poissonG = std::sqrt(std::log(100000.0) / (std::numbers::pi * lambda));
  const double halfDiagonal = std::hypot(width, height) / 2;
  const double thousand = std::sqrt(1000.0 / (std::numbers::pi * lambda));
  for (const SummaryFunction function : kSummaryFunctions) {
    DefaultRange& range = ranges[function];
    switch (InfoOf(function).rmaxRule) {
      case RmaxRuleKind::NearestNeighbour:
        // Half the diagonal unless the box is so small that it is not a double.
        if (halfDiagonal > 0) {
          range = {halfDiagonal, RmaxRule::HalfDiagonal};
        }
        if (std::isfinite(poissonG) && poissonG > 0 && poissonG < halfDiagonal) {
          range = {poissonG, RmaxRule::PoissonG};
        }
        break;
      case RmaxRuleKind::Pairs:
        if (std::isfinite(thousand) && thousand > 0 && thousand < *quarter) {
          range = {thousand, RmaxRule::ThousandNeighbours};
        }
        break;
    }
  }
  return ranges;
}

Grids SameGrid(const DistanceGrid& grid, FunctionSet functions) {
  Grids grids;
  for (const SummaryFunction function : functions.List()) {
    grids[function] = grid;
  }
  return grids;
}

FunctionSet FunctionsOf(const Grids& grids) {
  FunctionSet functions;
  for (const SummaryFunction function : kSummaryFunctions) {
    if (grids[function]) {
      functions.Add(function);
    }
  }
  return functions;
}

}  // namespace analysis
