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
// parallel to an axis (shorter side 0) it is a quarter of the longer side; when they all lie at
// one place there is no sensible default and the result is nullopt (the user must choose rmax).
std::optional<double> DefaultRmax(const Pattern& colony);

}  // namespace analysis
