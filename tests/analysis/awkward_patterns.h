#pragma once

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

#include "analysis/pattern.h"

namespace analysis {

// Patterns that stress the search tree, the cell index and the counting of nests at one place:
// uniform, clustered with far outliers, on a thin strip, on a lattice (pairs at equal distances),
// at large coordinates, the model's unplaced nests piled at the centre, one radius far above the
// rest, and squared distances below and beyond the doubles' range. Each nest has a radius.
inline std::vector<Pattern> AwkwardPatterns() {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<Pattern> patterns;
  auto make = [&](std::size_t n, auto place) {
    Pattern p;
    for (std::size_t i = 0; i < n; ++i) {
      p.centres.push_back(place(i));
      p.radii.push_back(unit(random) * 0.4 - 0.1);  // a few negative, as the model may draw
    }
    patterns.push_back(p);
  };
  make(300, [&](std::size_t) { return Point{unit(random) * 20, unit(random) * 10}; });
  make(200, [&](std::size_t i) {
    if (i < 3) {
      return Point{1000 * unit(random), -500 * unit(random)};
    }
    return Point{unit(random) * 0.01, unit(random) * 0.01};
  });
  make(150, [&](std::size_t) { return Point{unit(random) * 1e4, unit(random) * 1e-3}; });
  make(120, [&](std::size_t i) { return Point{std::floor(i / 7.0), std::fmod(i * 3.0, 5.0)}; });
  make(100, [&](std::size_t) { return Point{1e9 + unit(random) * 50, -1e9 + unit(random) * 50}; });
  // The model's unplaced nests piled at the centre, with one radius for all: every gap in the pile
  // ties with every other.
  make(160, [&](std::size_t i) {
    return i % 3 == 0 ? Point{unit(random) * 30 - 15, unit(random) * 30 - 15} : Point{0, 0};
  });
  for (double& r : patterns.back().radii) {
    r = 1;
  }
  // One radius far above the rest, which every gap search must find, and none other.
  make(250, [&](std::size_t) { return Point{unit(random) * 40, unit(random) * 40}; });
  patterns.back().radii[17] = 500;
  // Squares below the doubles' range, and places at the colony's largest coordinates.
  make(80, [&](std::size_t) { return Point{unit(random) * 1e-300, unit(random) * 1e-300}; });
  make(80, [&](std::size_t) { return Point{unit(random) * 2e150 - 1e150, unit(random) * 1e150}; });
  return patterns;
}

}  // namespace analysis
