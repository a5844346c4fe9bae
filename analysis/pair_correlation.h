#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/distance_grid.h"
#include "analysis/pattern.h"

namespace analysis {

// The pair correlation function g(r) of the nest centres on the grid's distances, without edge
// correction, with the centres' convex hull (area `hullArea`, as Measures::hullArea) as the
// window: spatstat's pcf(X, r = grid.r, correction = "none") with its defaults (Epanechnikov
// kernel, stoyan = 0.15, divisor "r"), computed the way it computes it.
//
// With n nests, lambda = n / hullArea and h = 0.15 / sqrt(lambda), the kernel's half-width (its
// standard deviation, density's bw, is h / sqrt(5)):
//   g(r) = hullArea / (2 pi r n (n - 1)) x sum over ordered pairs i != j with d_ij <= rmax + h of
//          k(r - d_ij),   k(u) = 3 / (4 h) (1 - (u / h)^2) for |u| < h, else 0,
// where the sum is smoothed as R 4.2's density.default smooths it, not summed exactly: the pair
// distances are binned linearly onto N points from -4 bw to rmax + 4 bw (N = 512, or the power of
// two at or above the grid's size: 1024 for 513 distances), the bins are convolved with the
// kernel taken at multiples of 2 (rmax + 8 bw) / (2N - 1) (R's FFT, here a direct sum), and the
// result is interpolated linearly onto r. That grid moves the estimate from the exact sum above
// by a fraction of a percent of its peak.
//
// spatstat 3.0-3 divides its uncorrected estimate by the number of ordered pairs within
// rmax + h (its unnormdensity, given one weight for all values, keeps a density of mass 1); this
// is the estimate it means, its value times that number.
//
// At r = 0 the divisor r leaves the estimate undefined (spatstat gives Inf or NaN): g(0) is 0 here,
// a finite value shared by every pattern, so that a deviation between two curves is not made
// undefined by it. When no pair lies within rmax + h, g is 0 at every distance (spatstat stops with
// an error).
//
// nullopt when `hullArea` is 0, as for L: the centres lie on a line or at one place. Nests at one
// place are counted at once, not pair by pair, and close pairs come from a cell index. Throws
// std::invalid_argument for fewer than two centres, a coordinate that is not finite, a hull
// area that is negative or not finite, or a grid that does not run from 0 up to a positive
// distance.
std::optional<std::vector<double>> PairCorrelation(const Pattern& pattern, long double hullArea,
                                                   const DistanceGrid& grid);

// The same estimate from the distances of the unordered pairs of `nests` nests, each pair once
// (nests at one place as pairs at distance 0): every pair within rmax + h, and any farther ones,
// which are left out as spatstat leaves them out. Throws std::invalid_argument for fewer than two
// nests, a hull area that is not above 0 and finite, a distance that is negative or NaN, or a
// grid as above.
std::vector<double> PairCorrelationOfDistances(const std::vector<long double>& distances,
                                               std::size_t nests, long double hullArea,
                                               const DistanceGrid& grid);

}  // namespace analysis
