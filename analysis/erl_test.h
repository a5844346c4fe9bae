#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace analysis {

// A global envelope test by extreme rank length (Myllymaki, Mrkvicka, Grabarnik, Seijo and Hahn
// 2017) of the colony's curve among K simulated curves, the K + 1 treated alike.
//
// At each distance every curve has a rank from below and one from above among the K + 1 values,
// ties given their average rank; its extreme rank there is the smaller of the two. A curve's
// extreme ranks, sorted from the smallest, order it among the others lexicographically, the most
// extreme first; curves whose sorted ranks are identical share their average position. A curve's
// measure is its position / (K + 1), and
//   p = #{curves whose measure <= the colony's} / (K + rankedBelow + 1),
// the colony counted among them. Simulations ranked below the colony (RankedBelow) have no curve
// here: they count in the p-value's denominator only.
//
// The 100 level % global envelope is, at each distance, the range of the curves (the colony's
// among them) whose measure is at or above the critical measure: the largest measure u with
// #{measures < u} <= (1 - level)(K + rankedBelow + 1). Without ties the colony lies outside it
// somewhere when, and only when, p <= 1 - level (unless so many simulations rank below that the
// colony is rejected whatever its curve: then only the least extreme curves are left).
//
// A test worked out from the curves' extreme values only (erl_stream.h) may not tell some curves
// apart and then gives a bound: never a smaller p-value or a narrower envelope than the exact
// test. The flags say which numbers are exact; TestErl's always are.
struct ErlTest {
  std::size_t used = 0;         // simulated curves (K)
  std::size_t rankedBelow = 0;  // simulations ranked below the colony, without a curve here
  double p = 0;                 // NaN when K = 0 and no simulation ranks below
  double measure = 0;           // the colony's; NaN when K = 0
  double criticalMeasure = 0;   // NaN when K = 0
  // The envelope at each distance; NaN when K = 0.
  std::vector<double> lo;
  std::vector<double> hi;
  // Whether p and the colony's measure are exact; when not, p is an upper bound of the exact
  // p-value and pLower a lower one (pLower = p when exact).
  bool pExact = true;
  double pLower = 0;
  // Whether the critical measure and the envelope are exact; when not, the envelope holds the
  // exact one (it may be wider).
  bool envelopeExact = true;
};

// The values of curve i at every distance: i = 0 the colony's, 1 to K the simulations'.
using CurveAt = std::function<std::span<const double>(std::size_t i)>;

// The test of `curves` curves (the colony's and K = curves - 1 simulated ones) of `points`
// distances each, at `level`. Every value must be finite. The pointwise ranks of the distances
// are worked out on up to `jobs` threads; the result does not depend on their number. Throws
// std::invalid_argument unless 0 < level < 1, curves >= 1, points >= 1 and every curve has
// `points` finite values.
ErlTest TestErl(std::size_t curves, std::size_t points, const CurveAt& curve,
                std::size_t rankedBelow, double level, int jobs = 1);

// The test of curves each joined from two parts: `pointsFirst` values from `first`, then
// `pointsSecond` from `second` (a pattern's G and L in one vector), without copying them.
ErlTest TestErlJoined(std::size_t curves, std::size_t pointsFirst, const CurveAt& first,
                      std::size_t pointsSecond, const CurveAt& second, std::size_t rankedBelow,
                      double level, int jobs = 1);

// The tests of each part alone and of both joined, of the same curves: the pointwise ranks are
// worked out once for all three.
struct ErlTests {
  ErlTest first;
  ErlTest second;
  ErlTest joined;
};
ErlTests TestErlBoth(std::size_t curves, std::size_t pointsFirst, const CurveAt& first,
                     std::size_t pointsSecond, const CurveAt& second, std::size_t rankedBelow,
                     double level, int jobs = 1);

// Where the colony's curve leaves the envelope: per distance, -1 below it, +1 above, 0 within
// (or no envelope).
std::vector<int> OutsideEnvelope(std::span<const double> colony, const ErlTest& test);

}  // namespace analysis
