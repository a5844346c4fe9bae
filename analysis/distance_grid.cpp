#include "analysis/distance_grid.h"

#include <algorithm>
#include <cmath>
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

std::optional<double> DefaultRmax(const Pattern& colony) {
  if (colony.centres.empty()) {
    return std::nullopt;
  }
  const BoundingBox box = BoundsOf(colony.centres);
  const long double width = static_cast<long double>(box.xmax) - box.xmin;
  const long double height = static_cast<long double>(box.ymax) - box.ymin;
  long double side = std::min(width, height);
  if (side == 0) {
    side = std::max(width, height);
  }
  if (side == 0) {
    return std::nullopt;
  }
  const double rmax = static_cast<double>(side / 4);
  if (!std::isfinite(rmax) || rmax <= 0) {
    return std::nullopt;
  }
  return rmax;
}

}  // namespace analysis
