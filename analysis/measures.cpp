#include "analysis/measures.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "analysis/cell_index.h"
#include "analysis/nest_tree.h"
#include "analysis/pair_correlation.h"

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

// For each grid distance, the share of `distances` that are <= it: a distance is <= r[k] exactly
// when its bin (BinOf) is k or earlier, so the shares are running sums of the bins' counts.
void ShareAtMost(const std::vector<long double>& distances, const std::vector<double>& r,
                 std::vector<std::size_t>& inBin, std::vector<double>& share) {
  const double binsPerMetre = static_cast<double>(r.size() - 1) / r.back();
  inBin.assign(r.size() + 1, 0);
  for (long double d : distances) {
    ++inBin[BinOf(d, r, binsPerMetre)];
  }
  share.resize(r.size());
  const long double n = static_cast<long double>(distances.size());
  std::size_t count = 0;
  for (std::size_t k = 0; k < r.size(); ++k) {
    count += inBin[k];
    share[k] = static_cast<double>(static_cast<long double>(count) / n);
  }
}

// A relative margin far above the difference between a pair's distance in doubles and in
// extended arithmetic (a few units of 2^-53).
constexpr double kPairMargin = 1e-9;

// The pattern's distinct places, each with the number of nests there. Pairs of nests at one place
// are all at distance 0, so they are counted at once: a pile of k nests (the model puts its
// unplaced nests at the centre) costs one place, not k^2 / 2 pairs. Only nests whose nearest
// neighbour is at distance 0 share a place; they alone are sorted to find their places.
struct Places {
  std::vector<Point> points;
  std::vector<unsigned long long> counts;
};

void DistinctPlaces(const std::vector<Point>& centres, const std::vector<long double>& nearest,
                    std::vector<Point>& sharing, Places& places) {
  places.points.clear();
  places.counts.clear();
  sharing.clear();
  for (std::size_t i = 0; i < centres.size(); ++i) {
    if (nearest[i] == 0) {
      sharing.push_back(centres[i]);
    } else {
      places.points.push_back(centres[i]);
      places.counts.push_back(1);
    }
  }
  std::sort(sharing.begin(), sharing.end(),
            [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  const std::size_t alone = places.points.size();
  for (const Point& p : sharing) {
    if (places.points.size() == alone ||
        !(places.points.back().x == p.x && places.points.back().y == p.y)) {
      places.points.push_back(p);
      places.counts.push_back(0);
    }
    ++places.counts.back();
  }
}

}  // namespace

struct MeasureWorkspace::Parts {
  NestTree tree;
  CellIndex index;
  std::vector<long double> nearest;
  std::vector<std::size_t> nearestNest;
  std::vector<std::size_t> inBin;
  std::vector<Point> sortedCentres;
  Places places;
  std::vector<unsigned long long> pairsInBin;
  std::vector<double> xs, ys;
  std::vector<unsigned long long> weights;
};

MeasureWorkspace::MeasureWorkspace() : parts_(std::make_unique<Parts>()) {}
MeasureWorkspace::~MeasureWorkspace() = default;
MeasureWorkspace::MeasureWorkspace(MeasureWorkspace&&) noexcept = default;
MeasureWorkspace& MeasureWorkspace::operator=(MeasureWorkspace&&) noexcept = default;

namespace {

// The points in the cells' order, side by side, so that the points of a run of slots are read
// from consecutive storage.
void FillSlots(const CellIndex& index, const std::vector<Point>& points,
               MeasureWorkspace::Parts& work) {
  work.xs.resize(points.size());
  work.ys.resize(points.size());
  for (std::size_t slot = 0; slot < points.size(); ++slot) {
    const Point& p = points[index.Member(slot)];
    work.xs[slot] = p.x;
    work.ys[slot] = p.y;
  }
}

// Where pairs are binned and how.
struct PairBins {
  const std::vector<double>& r;
  double binsPerMetre;
  long double limit;  // squared reach
  std::size_t bins;
  // Whether a pair's bin may be read off its distance in bins: false when the grid's distances
  // stray from even spacing, and every pair takes the exact test.
  bool even;
  unsigned long long* pairsInBin;
};

// Squared distances in doubles outside these are left to the extended test: near the
// subnormals a double's relative error is not small, and beyond the upper one a square may have
// overflowed.
constexpr double kSmallestSettled = 1e-280;
constexpr double kLargestSettled = 1e280;

// How far from a bin's edge, in bins, a distance worked out in floats must lie to be binned
// without the exact test. The float square root's relative error is below 1e-7, under 2e-4 bins
// on a grid of up to kMostEvenBins bins; the grid's distances are checked to lie within
// kEvenTolerance bins of even spacing.
constexpr float kEdgeMargin = 1e-3F;
constexpr double kEvenTolerance = 1e-6;
constexpr std::size_t kMostEvenBins = 2048;

bool EvenlySpaced(const std::vector<double>& r, double binsPerMetre) {
  if (r.size() > kMostEvenBins) {
    return false;
  }
  for (std::size_t k = 0; k < r.size(); ++k) {
    if (!(std::fabs(r[k] * binsPerMetre - static_cast<double>(k)) <= kEvenTolerance)) {
      return false;
    }
  }
  return true;
}

// Counts into bins the pairs of each slot's point with the later points within the reach, as
// ordered pairs weighted by their nests (each weight is 1 with kUnitWeights). A pair lands in the
// first bin whose distance reaches it; the last slot, which L does not read, takes the pairs
// beyond the last distance. Most pairs are settled two at a time: the distance in bins, from the
// squared distance in doubles and a float square root, that lies clearly inside a bin gives the
// bin the extended distance lies in too; a pair near an edge takes the exact test.
template <bool kUnitWeights>
// Complexity: the hot loop is kept in one piece for its speed (the benchmarks time it).
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
void CountPairs(const CellIndex& index, const double* xs, const double* ys,
                const unsigned long long* weights, std::size_t count, long double reach,
                const PairBins& bins) {
  unsigned long long* const pairsInBin = bins.pairsInBin;
  const __m128d squaredBinsPerMetre = _mm_set1_pd(bins.binsPerMetre * bins.binsPerMetre);
  // Distances beyond the grid are held half a bin short of the last slot's edge.
  const double farthest = static_cast<double>(bins.bins) - 0.5;
  const __m128d cap = _mm_set1_pd(farthest * farthest);
  const __m128d smallest = _mm_set1_pd(kSmallestSettled);
  const __m128d largest = _mm_set1_pd(kLargestSettled);
  const __m128 edgeLow = _mm_set1_ps(bins.even ? kEdgeMargin : 2.0F);
  const __m128 edgeHigh = _mm_set1_ps(1.0F - kEdgeMargin);
  for (std::size_t slot = 0; slot < count; ++slot) {
    const unsigned long long here = kUnitWeights ? 1 : weights[slot];
    pairsInBin[0] += here * (here - 1);  // ordered pairs at one place, at distance 0
    const double px = xs[slot];
    const double py = ys[slot];
    const __m128d pxs = _mm_set1_pd(px);
    const __m128d pys = _mm_set1_pd(py);
    const auto pairsWith = [&](std::size_t other) -> unsigned long long {
      return kUnitWeights ? 2 : 2 * here * weights[other];
    };
    const auto exact = [&](std::size_t other) {
      const long double d2 = CellIndex::SquaredDistance({px, py}, {xs[other], ys[other]});
      if (d2 <= bins.limit) {
        pairsInBin[BinOf(std::sqrt(d2), bins.r, bins.binsPerMetre)] += pairsWith(other);
      }
    };
    // The pairs with the points in `other` and the next (one only when `one`).
    const auto pairsFrom = [&](std::size_t other, __m128d x, __m128d y, bool one) {
      const __m128d dx = _mm_sub_pd(pxs, x);
      const __m128d dy = _mm_sub_pd(pys, y);
      const __m128d rough = _mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy));
      const __m128 inBins =
          _mm_sqrt_ps(_mm_cvtpd_ps(_mm_min_pd(_mm_mul_pd(rough, squaredBinsPerMetre), cap)));
      const __m128i whole = _mm_cvttps_epi32(inBins);
      const __m128 fraction = _mm_sub_ps(inBins, _mm_cvtepi32_ps(whole));
      const int clear = _mm_movemask_ps(
          _mm_and_ps(_mm_cmpgt_ps(fraction, edgeLow), _mm_cmplt_ps(fraction, edgeHigh)));
      const int normal =
          _mm_movemask_pd(_mm_and_pd(_mm_cmpgt_pd(rough, smallest), _mm_cmplt_pd(rough, largest)));
      const int settled = clear & normal;
      const auto k0 = static_cast<std::size_t>(_mm_cvtsi128_si32(whole)) + 1;
      if (settled & 1) {
        pairsInBin[k0] += pairsWith(other);
      } else {
        exact(other);
      }
      if (one) {
        return;
      }
      const auto k1 = static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(whole, 1))) + 1;
      if (settled & 2) {
        pairsInBin[k1] += pairsWith(other + 1);
      } else {
        exact(other + 1);
      }
    };
    index.ForEachLaterRun(index.Member(slot), reach, [&](std::size_t first, std::size_t last) {
      std::size_t other = first;
      for (; other + 2 <= last; other += 2) {
        pairsFrom(other, _mm_loadu_pd(&xs[other]), _mm_loadu_pd(&ys[other]), false);
      }
      if (other < last) {
        pairsFrom(other, _mm_load_sd(&xs[other]), _mm_load_sd(&ys[other]), true);
      }
    });
  }
}

// L on the grid from the unordered pairs no farther apart than the grid's last distance: each
// pair lands in the first grid bin whose distance reaches it, and a running sum gives the count
// of pairs within every r. Pairs are taken between distinct places, weighted by their nests.
void LFunction(const std::vector<Point>& centres, const std::vector<double>& r,
               long double hullArea, bool sharedPlaces, MeasureWorkspace::Parts& work,
               std::vector<double>& L) {
  // Each nest is a place of its own unless some share one.
  if (sharedPlaces) {
    DistinctPlaces(centres, work.nearest, work.sortedCentres, work.places);
  }
  const Places& places = work.places;
  const std::vector<Point>& points = sharedPlaces ? places.points : centres;
  // Without shared places the index over the centres is already built.
  CellIndex& index = work.index;
  if (sharedPlaces) {
    index.Rebuild(points);
    FillSlots(index, points, work);
  }
  std::vector<unsigned long long>& pairsInBin = work.pairsInBin;
  pairsInBin.assign(r.size() + 1, 0);
  const double binsPerMetre = static_cast<double>(r.size() - 1) / r.back();
  // A little beyond the last distance, so that rounding of squared distances loses no pair; the
  // bins drop pairs that are truly beyond it.
  const long double reach = r.back() * (1 + 1e-12L);
  const long double limit = reach * reach;
  const std::size_t count = points.size();
  const std::vector<double>& xs = work.xs;
  const std::vector<double>& ys = work.ys;
  // The nests at each slot's place, where some share one.
  std::vector<unsigned long long>& weights = work.weights;
  weights.resize(sharedPlaces ? count : 0);
  for (std::size_t slot = 0; slot < weights.size(); ++slot) {
    weights[slot] = places.counts[index.Member(slot)];
  }
  const PairBins pairBins{
      r, binsPerMetre, limit, r.size(), EvenlySpaced(r, binsPerMetre), pairsInBin.data()};
  if (sharedPlaces) {
    CountPairs<false>(index, xs.data(), ys.data(), weights.data(), count, reach, pairBins);
  } else {
    CountPairs<true>(index, xs.data(), ys.data(), weights.data(), count, reach, pairBins);
  }
  const long double n = static_cast<long double>(centres.size());
  const long double scale = hullArea / (n * (n - 1));
  L.resize(r.size());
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
}

// Rings of cells around a nest searched for its nearest neighbour, and points looked at, before
// the search is left to the tree: beyond them the nests are clustered or piled, which the tree
// handles in far fewer steps.
constexpr std::size_t kMaxRings = 6;
constexpr std::size_t kMaxLooks = 128;

// Point i's nearest other point as NestTree::Nearest finds it (the same squared distance; the
// point may be another at that distance), from the rings of cells around it; false when that
// takes too long. `xs` and `ys` hold the points in the cells' order.
// Complexity: the hot loop is kept in one piece for its speed (the benchmarks time it).
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
bool NearestInCells(const CellIndex& index, const std::vector<Point>& points,
                    const std::vector<double>& xs, const std::vector<double>& ys, std::size_t i,
                    NestTree::Neighbour& nearest) {
  const Point& p = points[i];
  long double best = std::numeric_limits<long double>::infinity();
  double roughBest = std::numeric_limits<double>::infinity();
  std::size_t bestIndex = i;
  std::size_t looks = 0;
  for (std::size_t ring = 0; ring <= kMaxRings; ++ring) {
    const bool any = index.ForEachRunInRing(i, ring, [&](std::size_t first, std::size_t last) {
      looks += last - first;
      if (looks > kMaxLooks) {
        return;  // a crowded cell: the tree takes over before its points are looked at
      }
      for (std::size_t slot = first; slot < last; ++slot) {
        // Most points are ruled out in doubles, without the extended arithmetic.
        const double dx = p.x - xs[slot];
        const double dy = p.y - ys[slot];
        const double rough = dx * dx + dy * dy;
        if (rough > 1e-280 && rough < 1e280 && rough > roughBest) {
          continue;
        }
        const std::size_t j = index.Member(slot);
        if (j == i) {
          continue;
        }
        const long double d2 = CellIndex::SquaredDistance(p, points[j]);
        if (d2 < best) {
          best = d2;
          bestIndex = j;
          roughBest = static_cast<double>(best) * (1 + kPairMargin);
        }
      }
    });
    if (looks > kMaxLooks) {
      return false;
    }
    const long double beyond = index.BeyondRing(ring);
    if (!any || best <= beyond * beyond) {
      // Every point is met, or none farther out can come nearer.
      if (bestIndex == i) {
        return false;
      }
      nearest = {best, bestIndex};
      return true;
    }
  }
  return false;
}

// Mean over nests of the smallest gap d - r_i - r_j to another nest. The nest nearest by gap
// need not be the nearest by centre; the tree's boxes know their largest radius, so one nest of a
// far larger radius than the rest does not make every search cover the colony.
double MeanNearestGap(const Pattern& pattern, const NestTree& tree,
                      const std::vector<std::size_t>& nearestNest) {
  long double sum = 0;
  for (std::size_t i = 0; i < pattern.centres.size(); ++i) {
    sum += tree.SmallestGap(i, nearestNest[i]);
  }
  return static_cast<double>(sum / static_cast<long double>(pattern.centres.size()));
}

}  // namespace

Measures Measure(const Pattern& pattern, const DistanceGrid& grid) {
  return Measure(pattern, SameGrid(grid));
}

Measures Measure(const Pattern& pattern, const Grids& grids) {
  MeasureWorkspace workspace;
  Measures measures;
  Measure(pattern, grids, workspace, measures);
  return measures;
}

void Measure(const Pattern& pattern, const Grids& grids, MeasureWorkspace& workspace,
             Measures& measures) {
  CheckPattern(pattern);
  for (const std::optional<DistanceGrid>& grid : grids.values) {
    if (grid) {
      CheckGrid(*grid);
    }
  }
  MeasureWorkspace::Parts& work = workspace.parts();
  const std::vector<Point>& centres = pattern.centres;
  const std::size_t n = centres.size();
  NestTree& tree = work.tree;
  // The tree is built only for the gaps and for the nests whose neighbours the cells do not find
  // quickly.
  bool treeBuilt = false;
  const auto builtTree = [&]() -> NestTree& {
    if (!treeBuilt) {
      tree.Rebuild(centres, pattern.radii);
      treeBuilt = true;
    }
    return tree;
  };
  CellIndex& index = work.index;
  index.Rebuild(centres);
  FillSlots(index, centres, work);

  measures.hullArea = SpannedArea(centres);
  const BoundingBox box = BoundsOf(centres);
  measures.boxArea = (box.xmax - box.xmin) * (box.ymax - box.ymin);
  measures.clarkEvans.reset();
  measures.meanNNGap.reset();

  std::vector<long double>& nearest = work.nearest;
  std::vector<std::size_t>& nearestNest = work.nearestNest;
  nearest.resize(n);
  nearestNest.resize(n);
  long double sum = 0;
  bool sharedPlaces = false;
  for (std::size_t i = 0; i < n; ++i) {
    NestTree::Neighbour neighbour{};
    if (!NearestInCells(index, centres, work.xs, work.ys, i, neighbour)) {
      neighbour = builtTree().Nearest(i);
    }
    nearest[i] = std::sqrt(neighbour.squaredDistance);
    nearestNest[i] = neighbour.index;
    sum += nearest[i];
    sharedPlaces = sharedPlaces || nearest[i] == 0;
  }
  const long double meanNN = sum / static_cast<long double>(n);
  measures.meanNN = static_cast<double>(meanNN);

  if (measures.hullArea > 0) {
    const long double expected = 0.5L / std::sqrt(static_cast<long double>(n) / measures.hullArea);
    measures.clarkEvans = static_cast<double>(meanNN / expected);
  }
  if (!pattern.radii.empty()) {
    measures.meanNNGap = MeanNearestGap(pattern, builtTree(), nearestNest);
  }

  for (const SummaryFunction function : kSummaryFunctions) {
    std::optional<std::vector<double>>& curve = measures.curves[function];
    const std::optional<DistanceGrid>& grid = grids[function];
    if (!grid || (InfoOf(function).needsHullArea && !(measures.hullArea > 0))) {
      curve.reset();
      continue;
    }
    if (!curve) {
      curve.emplace();
    }
    switch (function) {
      case SummaryFunction::G:
        ShareAtMost(nearest, grid->r, work.inBin, *curve);
        break;
      case SummaryFunction::L:
        LFunction(centres, grid->r, measures.hullArea, sharedPlaces, work, *curve);
        break;
      case SummaryFunction::Pcf:
        *curve = *PairCorrelation(pattern, measures.hullArea, *grid);
        break;
    }
  }
}

}  // namespace analysis
