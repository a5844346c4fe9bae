#include "analysis/pair_correlation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <stdexcept>

#include "analysis/cell_index.h"

namespace analysis {

namespace {

// spatstat's default for the kernel's half-width: stoyan / sqrt(lambda).
constexpr long double kStoyan = 0.15L;

void CheckGrid(const DistanceGrid& grid) {
  const std::vector<double>& r = grid.r;
  if (r.size() < 2 || !(r.front() == 0) || !(r.back() > 0) || !std::isfinite(r.back()) ||
      !std::is_sorted(r.begin(), r.end())) {
    throw std::invalid_argument("the distance grid must run from 0 up to a positive distance");
  }
}

void CheckCentres(const std::vector<Point>& centres) {
  if (centres.size() < 2) {
    throw std::invalid_argument("a pattern needs at least two nests");
  }
  for (const Point& p : centres) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      throw std::invalid_argument("a nest centre is not a finite number");
    }
  }
}

void CheckHullArea(long double hullArea) {
  if (!std::isfinite(hullArea) || hullArea < 0) {
    throw std::invalid_argument("the hull area must be a finite number, 0 or more");
  }
}

// The pattern's distinct places, each with the number of nests there: the pairs of a pile (the
// model puts its unplaced nests at the centre) are all at distance 0, and are counted at once.
struct Places {
  std::vector<Point> points;
  std::vector<unsigned long long> counts;
};

Places DistinctPlaces(std::vector<Point> centres) {
  std::sort(centres.begin(), centres.end(),
            [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  Places places;
  for (const Point& p : centres) {
    if (places.points.empty() ||
        !(places.points.back().x == p.x && places.points.back().y == p.y)) {
      places.points.push_back(p);
      places.counts.push_back(0);
    }
    ++places.counts.back();
  }
  return places;
}

// floor(x) for 0 <= x < 2^53. In doubles it avoids the slow x87 rounding-mode switch of an
// extended-format conversion; rounding to a double may carry x up to the next whole number.
std::size_t WholePart(long double x) {
  auto whole = static_cast<std::size_t>(static_cast<double>(x));
  if (static_cast<long double>(whole) > x) {
    --whole;
  }
  return whole;
}

// The grid R's density.default smooths on, with from = 0 and to = rmax: `size` points from
// lo = -4 bw to rmax + 4 bw. Its FFT takes the kernel at multiples of 2 (up - lo) / (2 size - 1),
// a little under the grid's step; the estimate is reproduced with that.
struct DensityGrid {
  std::size_t size = 0;
  long double lo = 0;
  long double step = 0;
  long double kernelStep = 0;

  long double Position(long double d) const { return (d - lo) / step; }
};

DensityGrid DensityGridFor(std::size_t gridSize, long double rmax, long double bandwidth) {
  DensityGrid grid;
  grid.size = 512;
  while (grid.size < gridSize) {
    grid.size *= 2;
  }
  grid.lo = -4 * bandwidth;
  const long double up = rmax + 4 * bandwidth;
  grid.step = (up - grid.lo) / static_cast<long double>(grid.size - 1);
  grid.kernelStep = 2 * (up - grid.lo) / static_cast<long double>(2 * grid.size - 1);
  return grid;
}

// Adds `weight` pairs at distance d, shared linearly between the two grid points around it (R's
// BinDist). d >= 0 lies above the grid's first point; beyond its last it is dropped, as there.
void Bin(long double d, long double weight, const DensityGrid& grid,
         std::vector<long double>& mass) {
  const long double position = grid.Position(d);
  const std::size_t below = WholePart(position);
  const long double above = position - static_cast<long double>(below);
  if (below + 1 < grid.size) {
    mass[below] += (1 - above) * weight;
    mass[below + 1] += above * weight;
  } else if (below + 1 == grid.size) {
    mass[below] += (1 - above) * weight;
  }
}

// Ordered pairs of places no farther apart than `reach` into the grid, weighted by the nests at
// each place.
void BinPairs(const std::vector<Point>& centres, long double reach, const DensityGrid& grid,
              std::vector<long double>& mass) {
  const Places places = DistinctPlaces(centres);
  const CellIndex index(places.points);
  for (std::size_t i = 0; i < places.points.size(); ++i) {
    const unsigned long long here = places.counts[i];
    if (here > 1) {
      Bin(0, static_cast<long double>(here * (here - 1)), grid, mass);
    }
    index.ForEachWithin(
        i, reach,
        [&](std::size_t j, long double d2) {
          Bin(std::sqrt(d2), static_cast<long double>(2 * here * places.counts[j]), grid, mass);
        },
        /*laterOnly=*/true);
  }
}

// The Epanechnikov kernel of half-width `halfWidth` at 0, 1, 2, ... kernel steps, while inside it.
std::vector<long double> KernelTable(long double halfWidth, long double kernelStep) {
  std::vector<long double> table;
  for (std::size_t s = 0;; ++s) {
    const long double u = static_cast<long double>(s) * kernelStep / halfWidth;
    if (!(u < 1)) {
      return table;
    }
    table.push_back(0.75L * (1 - u * u) / halfWidth);
  }
}

// The binned mass convolved with the kernel at grid points first ... last (the others are left
// 0): each occupied point spreads its mass over the points within the kernel's reach.
std::vector<long double> Smooth(const std::vector<long double>& mass,
                                const std::vector<long double>& kernel, std::size_t first,
                                std::size_t last) {
  std::vector<long double> smoothed(mass.size(), 0);
  const std::size_t reach = kernel.size() - 1;
  for (std::size_t j = 0; j < mass.size(); ++j) {
    const long double m = mass[j];
    if (m == 0) {
      continue;
    }
    const std::size_t low = std::max(first, j >= reach ? j - reach : 0);
    const std::size_t high = std::min(last, j + reach);
    for (std::size_t t = low; t <= std::min(high, j); ++t) {
      smoothed[t] += m * kernel[j - t];
    }
    for (std::size_t t = std::max(low, j + 1); t <= high; ++t) {
      smoothed[t] += m * kernel[t - j];
    }
  }
  return smoothed;
}

// What the estimate of one pattern is made of: the pairs within `reach` binned into `mass` on
// density's grid.
struct Estimate {
  long double nests = 0;
  long double hullArea = 0;
  long double bandwidth = 0;  // density's bw, the kernel's standard deviation
  long double reach = 0;      // rmax + the kernel's half-width, as spatstat takes the pairs
  DensityGrid density;
  std::vector<long double> mass;
};

Estimate Start(std::size_t nests, long double hullArea, const DistanceGrid& grid) {
  Estimate e;
  e.nests = static_cast<long double>(nests);
  e.hullArea = hullArea;
  const long double halfWidth = kStoyan / std::sqrt(e.nests / hullArea);
  e.bandwidth = halfWidth / std::sqrt(5.0L);
  e.reach = static_cast<long double>(grid.r.back()) + halfWidth;
  e.density = DensityGridFor(grid.r.size(), grid.r.back(), e.bandwidth);
  e.mass.assign(e.density.size, 0);
  return e;
}

std::vector<double> Finish(const Estimate& e, const std::vector<double>& r) {
  const DensityGrid& density = e.density;
  // The grid points that the interpolation onto 0 ... rmax reads.
  const std::size_t first = WholePart(density.Position(0));
  const std::size_t last = std::min(WholePart(density.Position(r.back())) + 1, density.size - 1);
  // R takes the half-width back from the bandwidth.
  const std::vector<long double> smoothed =
      Smooth(e.mass, KernelTable(e.bandwidth * std::sqrt(5.0L), density.kernelStep), first, last);
  const long double scale =
      e.hullArea / (2 * std::numbers::pi_v<long double> * e.nests * (e.nests - 1));
  std::vector<double> g(r.size());
  for (std::size_t k = 0; k < r.size(); ++k) {
    if (r[k] == 0) {
      g[k] = 0;
      continue;
    }
    const long double position = density.Position(r[k]);
    const std::size_t below = std::min(WholePart(position), last - 1);
    const long double above = position - static_cast<long double>(below);
    const long double value = smoothed[below] + (smoothed[below + 1] - smoothed[below]) * above;
    g[k] = static_cast<double>(scale * value / r[k]);
  }
  return g;
}

}  // namespace

std::optional<std::vector<double>> PairCorrelation(const Pattern& pattern, long double hullArea,
                                                   const DistanceGrid& grid) {
  CheckGrid(grid);
  CheckCentres(pattern.centres);
  CheckHullArea(hullArea);
  if (hullArea == 0) {
    return std::nullopt;
  }
  Estimate e = Start(pattern.centres.size(), hullArea, grid);
  BinPairs(pattern.centres, e.reach, e.density, e.mass);
  return Finish(e, grid.r);
}

std::vector<double> PairCorrelationOfDistances(const std::vector<long double>& distances,
                                               std::size_t nests, long double hullArea,
                                               const DistanceGrid& grid) {
  CheckGrid(grid);
  if (nests < 2) {
    throw std::invalid_argument("a pattern needs at least two nests");
  }
  CheckHullArea(hullArea);
  if (hullArea == 0) {
    throw std::invalid_argument("the pair correlation needs a hull area above 0");
  }
  Estimate e = Start(nests, hullArea, grid);
  for (long double d : distances) {
    if (!(d >= 0)) {
      throw std::invalid_argument("a pair distance must be a number, 0 or more");
    }
    if (d <= e.reach) {
      Bin(d, 2, e.density, e.mass);
    }
  }
  return Finish(e, grid.r);
}

}  // namespace analysis
