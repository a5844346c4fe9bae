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

// Pairs shared linearly between the two grid points around each (R's BinDist), kept as the
// weight of the pairs between each point and the next, and the share of it that goes to the
// next: one extended addition per pair instead of two.
class PairMass {
 public:
  explicit PairMass(std::size_t size) : whole_(size, 0), share_(size, 0) {}

  // `pairs` pairs at `position` grid steps from the first point. A pair lies above the first
  // point (its distance is at least 0); beyond the last it is dropped, as there.
  void Add(long double position, unsigned long long pairs) {
    const std::size_t below = WholePart(position);
    Add(below, position - static_cast<long double>(below), pairs);
  }
  // The same from a position worked out in doubles.
  void Add(double position, unsigned long long pairs) {
    const auto below = static_cast<std::size_t>(position);
    Add(below, position - static_cast<double>(below), pairs);
  }

  std::vector<long double> Mass() const {
    std::vector<long double> mass(whole_.size());
    for (std::size_t j = 0; j < mass.size(); ++j) {
      mass[j] = static_cast<long double>(whole_[j]) - share_[j] + (j > 0 ? share_[j - 1] : 0);
    }
    return mass;
  }

 private:
  void Add(std::size_t below, long double above, unsigned long long pairs) {
    if (below < whole_.size()) {
      whole_[below] += pairs;
      share_[below] += above * static_cast<long double>(pairs);
    }
  }

  std::vector<unsigned long long> whole_;
  std::vector<long double> share_;  // share_[last] goes beyond the grid, and is dropped
};

// Squared distances in doubles outside these are left to the extended arithmetic: near the
// subnormals a double's relative error is not small, and beyond the upper one a square may have
// overflowed.
constexpr double kSmallestSettled = 1e-280;
constexpr double kLargestSettled = 1e280;

// Ordered pairs of places no farther apart than `reach` into the grid, weighted by the nests at
// each place. A pair's distance and place on the grid are worked out in doubles, as R works
// them out: the extended format would move a pair's share between two grid points by 1e-13 at
// most, and costs several times as much on the thousands of pairs of a large pattern.
void BinPairs(const std::vector<Point>& centres, long double reach, const DensityGrid& grid,
              PairMass& mass) {
  const Places places = DistinctPlaces(centres);
  const CellIndex index(places.points);
  const std::size_t count = places.points.size();
  // The places in the cells' order, so that the places of a run of slots are read from
  // consecutive storage.
  std::vector<double> xs(count);
  std::vector<double> ys(count);
  std::vector<unsigned long long> weights(count);
  for (std::size_t slot = 0; slot < count; ++slot) {
    const std::size_t place = index.Member(slot);
    xs[slot] = places.points[place].x;
    ys[slot] = places.points[place].y;
    weights[slot] = places.counts[place];
  }
  const long double limit = reach * reach;
  const auto roughLimit = static_cast<double>(limit);
  const auto lo = static_cast<double>(grid.lo);
  const auto perStep = static_cast<double>(1 / grid.step);
  for (std::size_t slot = 0; slot < count; ++slot) {
    const unsigned long long here = weights[slot];
    if (here > 1) {
      mass.Add(grid.Position(0), here * (here - 1));
    }
    const double px = xs[slot];
    const double py = ys[slot];
    index.ForEachLaterRun(index.Member(slot), reach, [&](std::size_t first, std::size_t last) {
      for (std::size_t other = first; other < last; ++other) {
        const double dx = px - xs[other];
        const double dy = py - ys[other];
        const double rough = dx * dx + dy * dy;
        const unsigned long long pairs = 2 * here * weights[other];
        if (rough > kSmallestSettled && rough < kLargestSettled) {
          if (rough <= roughLimit) {
            mass.Add((std::sqrt(rough) - lo) * perStep, pairs);
          }
          continue;
        }
        const long double d2 = CellIndex::SquaredDistance({px, py}, {xs[other], ys[other]});
        if (d2 <= limit) {
          mass.Add(grid.Position(std::sqrt(d2)), pairs);
        }
      }
    });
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
// 0), each point's sum taken over the occupied points within the kernel's reach: most points of
// a small pattern's grid hold no pair, and a point with none in reach is exactly 0.
std::vector<long double> Smooth(const std::vector<long double>& mass,
                                const std::vector<long double>& kernel, std::size_t first,
                                std::size_t last) {
  std::vector<std::size_t> occupied;
  std::vector<long double> held;
  for (std::size_t j = 0; j < mass.size(); ++j) {
    if (mass[j] != 0) {
      occupied.push_back(j);
      held.push_back(mass[j]);
    }
  }
  const std::size_t reach = kernel.size() - 1;
  std::vector<long double> smoothed(mass.size(), 0);
  std::size_t begin = 0;  // occupied[begin, end) lie within reach of t
  std::size_t end = 0;
  for (std::size_t t = first; t <= last; ++t) {
    while (begin < occupied.size() && occupied[begin] + reach < t) {
      ++begin;
    }
    while (end < occupied.size() && occupied[end] <= t + reach) {
      ++end;
    }
    long double sum = 0;
    for (std::size_t q = begin; q < end; ++q) {
      sum += held[q] * kernel[occupied[q] > t ? occupied[q] - t : t - occupied[q]];
    }
    smoothed[t] = sum;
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
  PairMass mass{0};
};

Estimate Start(std::size_t nests, long double hullArea, const DistanceGrid& grid) {
  Estimate e;
  e.nests = static_cast<long double>(nests);
  e.hullArea = hullArea;
  const long double halfWidth = kStoyan / std::sqrt(e.nests / hullArea);
  e.bandwidth = halfWidth / std::sqrt(5.0L);
  e.reach = static_cast<long double>(grid.r.back()) + halfWidth;
  e.density = DensityGridFor(grid.r.size(), grid.r.back(), e.bandwidth);
  e.mass = PairMass(e.density.size);
  return e;
}

std::vector<double> Finish(const Estimate& e, const std::vector<double>& r) {
  const DensityGrid& density = e.density;
  // The grid points that the interpolation onto 0 ... rmax reads.
  const std::size_t first = WholePart(density.Position(0));
  const std::size_t last = std::min(WholePart(density.Position(r.back())) + 1, density.size - 1);
  // R takes the half-width back from the bandwidth.
  const std::vector<long double> smoothed = Smooth(
      e.mass.Mass(), KernelTable(e.bandwidth * std::sqrt(5.0L), density.kernelStep), first, last);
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
      e.mass.Add(e.density.Position(d), 2);
    }
  }
  return Finish(e, grid.r);
}

}  // namespace analysis
