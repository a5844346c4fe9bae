#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "analysis/distance_grid.h"
#include "analysis/pattern.h"
#include "analysis/summary_function.h"

namespace analysis {

// Everything measured on one pattern, computed the same way for the colony and for every
// simulated sample, from the nest centres.
struct Measures {
  // Convex hull of the centres, m^2; 0 when the centres lie on a line or at one place, within
  // the rounding of their coordinates (SpannedArea).
  long double hullArea;
  // The centres' axis-parallel bounding box, m^2: with the hull area, how square the outline is.
  double boxArea;
  double meanNN;  // mean nearest-neighbour distance (spatstat nndist, then mean)
  // Mean nearest-neighbour distance / (0.5 / sqrt(n / hullArea)), no edge correction (spatstat
  // clarkevans, correction "none", convex hull as window); nullopt when the hull area is 0.
  std::optional<double> clarkEvans;
  // Mean over nests of min over the others of (d - r_i - r_j); nullopt when the radii are unknown.
  std::optional<double> meanNNGap;
  // Each summary function measured (those with a grid in Measure's `grids`) on its grid; nullopt
  // where it is not measured, or undefined for the pattern (one that needs a hull area, when the
  // hull area is 0).
  // - G: the fraction of nests whose nearest-neighbour distance is <= r (spatstat Gest,
  //   correction "none").
  // - L: sqrt(K(r) / pi), K(r) = hullArea / (n (n - 1)) * #{ordered pairs i != j, d_ij <= r}
  //   (spatstat Lest, correction "none", convex hull as window).
  PerFunction<std::optional<std::vector<double>>> curves;

  // The curve of `function`; empty where there is none.
  std::span<const double> Curve(SummaryFunction function) const {
    const std::optional<std::vector<double>>& curve = curves[function];
    return curve ? std::span<const double>(*curve) : std::span<const double>();
  }
};

// The Clark-Evans index of random points (a binomial pattern, uniform in a square) in their own
// convex hull without edge correction, as Measure computes it: the mean over many patterns. The
// hull is smaller than the region the points came from and its nests near the edge lack their
// neighbours beyond it, so random points score above 1 (docs/method.md has the study).
struct RandomClarkEvans {
  int points;
  double index;
};
inline constexpr RandomClarkEvans kRandomClarkEvansInHull[] = {
    {15, 1.525}, {25, 1.335}, {50, 1.191}, {100, 1.113}, {200, 1.069}};

// The storage Measure works in, kept from one pattern to the next: measuring thousands of
// simulated patterns on one thread then allocates nothing once it has grown to the largest. One
// workspace serves one call at a time.
class MeasureWorkspace {
 public:
  MeasureWorkspace();
  ~MeasureWorkspace();
  MeasureWorkspace(MeasureWorkspace&&) noexcept;
  MeasureWorkspace& operator=(MeasureWorkspace&&) noexcept;

  struct Parts;
  Parts& parts() { return *parts_; }

 private:
  std::unique_ptr<Parts> parts_;
};

// Measures one pattern, each summary function with a grid in `grids` on its grid. Nearest
// neighbours and gaps come from a search tree and close pairs from a cell index of the distinct
// places, not from all pairs. Reentrant: may be called from several threads at once. Throws
// std::invalid_argument for fewer than two centres, a coordinate that is not finite, or radii that
// are present but not one finite value per centre. Negative radii (the model may draw them) are
// used as they stand.
Measures Measure(const Pattern& pattern, const Grids& grids);
// The default functions on one grid.
Measures Measure(const Pattern& pattern, const DistanceGrid& grid);
// The same measures into `measures`, in the storage of its curves and of `workspace`. Errors as
// above; `measures` is then unspecified.
void Measure(const Pattern& pattern, const Grids& grids, MeasureWorkspace& workspace,
             Measures& measures);

}  // namespace analysis
