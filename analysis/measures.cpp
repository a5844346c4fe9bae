#include "analysis/measures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "analysis/cell_index.h"

namespace analysis {

namespace {

void CheckGrid(const DistanceGrid& grid) {
  if (grid.r.size() < 2 || !(grid.r.front() == 0) || !(grid.r.back() > 0) ||
      !std::is_sorted(grid.r.begin(), grid.r.end())) {
    throw std::invalid_argument("the distance grid must run from 0 up to a positive distance");
  }
}

void CheckPattern(const Pattern& pattern) {
  if (pattern.centres.size() < 2) {
    throw std::invalid_argument("a pattern needs at least two nests");
  }
  for (const Point& p : pattern.centres) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      throw std::invalid_argument("a nest centre is not a finite number");
    }
  }
  if (!pattern.radii.empty()) {
    if (pattern.radii.size() != pattern.centres.size()) {
      throw std::invalid_argument("the radii do not match the nests one to one");
    }
    // A negative radius is taken as it stands: the model may draw one, and a sample is measured
    // as the batch tool writes it. Refusing one in a mapped colony is the reader's business.
    for (double r : pattern.radii) {
      if (!std::isfinite(r)) {
        throw std::invalid_argument("a nest radius is not a finite number");
      }
    }
  }
}

// For each grid distance, the share of `sortedDistances` that are <= it.
std::vector<double> ShareAtMost(const std::vector<long double>& sortedDistances,
                                const std::vector<double>& r) {
  std::vector<double> share(r.size());
  const long double n = static_cast<long double>(sortedDistances.size());
  std::size_t count = 0;
  for (std::size_t k = 0; k < r.size(); ++k) {
    while (count < sortedDistances.size() && sortedDistances[count] <= r[k]) {
      ++count;
    }
    share[k] = static_cast<double>(static_cast<long double>(count) / n);
  }
  return share;
}

// The first grid bin whose distance reaches d (r.size() when none does): the bin a pair at
// distance d is counted in. Estimated from the even spacing, then settled by comparing with the
// grid's own values, so it is exactly the first k with r[k] >= d.
std::size_t BinOf(long double d, const std::vector<double>& r, double binsPerMetre) {
  // The estimate may be off by one either way; in doubles it avoids the slow x87 rounding-mode
  // switch of an extended-format conversion, which dominated the pair count.
  const double estimate = static_cast<double>(d) * binsPerMetre;
  std::size_t k =
      estimate < static_cast<double>(r.size()) ? static_cast<std::size_t>(estimate) : r.size();
  while (k > 0 && r[k - 1] >= d) {
    --k;
  }
  while (k < r.size() && r[k] < d) {
    ++k;
  }
  return k;
}

// L on the grid from the unordered pairs no farther apart than the grid's last distance: each
// pair lands in the first grid bin whose distance reaches it, and a running sum gives the count
// of pairs within every r.
std::vector<double> LFunction(const std::vector<Point>& centres, const CellIndex& index,
                              const std::vector<double>& r, long double hullArea) {
  std::vector<unsigned long long> pairsInBin(r.size() + 1, 0);
  const double binsPerMetre = static_cast<double>(r.size() - 1) / r.back();
  // A little beyond the last distance, so that rounding of squared distances loses no pair; the
  // bins drop pairs that are truly beyond it.
  const long double reach = r.back() * (1 + 1e-12L);
  for (std::size_t i = 0; i < centres.size(); ++i) {
    index.ForEachWithin(
        i, reach,
        [&](std::size_t, long double d2) {
          pairsInBin[BinOf(std::sqrt(d2), r, binsPerMetre)] += 2;  // ordered pairs
        },
        true);
  }
  const long double n = static_cast<long double>(centres.size());
  const long double scale = hullArea / (n * (n - 1));
  std::vector<double> L(r.size());
  unsigned long long orderedPairs = 0;
  double value = 0;  // L where no pair has been counted yet
  for (std::size_t k = 0; k < r.size(); ++k) {
    // Most bins of a small pattern are empty; L only changes where a pair is added.
    if (pairsInBin[k] != 0) {
      orderedPairs += pairsInBin[k];
      const long double K = scale * static_cast<long double>(orderedPairs);
      value = static_cast<double>(std::sqrt(K / std::numbers::pi_v<long double>));
    }
    L[k] = value;
  }
  return L;
}

// Mean over nests of the smallest gap d - r_i - r_j to another nest. The nest nearest by gap
// need not be the nearest by centre: with the nearest centre at distance d0 and radius r0, a
// nest j can only beat its gap if d < d0 - r0 + r_j, which is at most d0 + (largest radius -
// smallest radius), so only that disc is searched.
double MeanNearestGap(const Pattern& pattern, const CellIndex& index,
                      const std::vector<long double>& nearest) {
  const auto [smallest, largest] = std::minmax_element(pattern.radii.begin(), pattern.radii.end());
  const long double spread = static_cast<long double>(*largest) - *smallest;
  long double sum = 0;
  for (std::size_t i = 0; i < pattern.centres.size(); ++i) {
    const long double ri = pattern.radii[i];
    long double best = std::numeric_limits<long double>::infinity();
    const long double reach = nearest[i] + spread;
    index.ForEachWithin(i, reach * (1 + 1e-12L), [&](std::size_t j, long double d2) {
      best = std::min(best, std::sqrt(d2) - ri - pattern.radii[j]);
    });
    sum += best;
  }
  return static_cast<double>(sum / static_cast<long double>(pattern.centres.size()));
}

}  // namespace

Measures Measure(const Pattern& pattern, const DistanceGrid& grid) {
  return Measure(pattern, grid, grid);
}

Measures Measure(const Pattern& pattern, const DistanceGrid& gridG, const DistanceGrid& gridL) {
  CheckPattern(pattern);
  CheckGrid(gridG);
  CheckGrid(gridL);
  const std::vector<Point>& centres = pattern.centres;
  const std::size_t n = centres.size();
  const CellIndex index(centres);

  Measures measures;
  measures.hullArea = ConvexHullArea(centres);

  std::vector<long double> nearest(n);
  long double sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    nearest[i] = std::sqrt(index.NearestSquared(i));
    sum += nearest[i];
  }
  const long double meanNN = sum / static_cast<long double>(n);
  measures.meanNN = static_cast<double>(meanNN);

  if (measures.hullArea > 0) {
    const long double expected = 0.5L / std::sqrt(static_cast<long double>(n) / measures.hullArea);
    measures.clarkEvans = static_cast<double>(meanNN / expected);
  }
  if (!pattern.radii.empty()) {
    measures.meanNNGap = MeanNearestGap(pattern, index, nearest);
  }

  std::vector<long double> sorted = nearest;
  std::sort(sorted.begin(), sorted.end());
  measures.G = ShareAtMost(sorted, gridG.r);

  if (measures.hullArea > 0) {
    measures.L = LFunction(centres, index, gridL.r, measures.hullArea);
  }
  return measures;
}

}  // namespace analysis
