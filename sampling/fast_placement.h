#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "sampling/nest_lists.h"

namespace sampling {

// Finds the same place as NearestFreePlace, bit for bit, without testing every place against
// every nest.
//
// The places of a run are sorted once by (distance from the centre as a double, list order), so
// the answer is the first free place in that order. Each place keeps an upper bound on the largest
// radius it can still take (its distance to a nest minus that nest's radius, minimised over the
// nests seen near it), in a tree that finds the first place whose bound admits a radius. Nests are
// kept in a grid, so a candidate is confirmed with the exact extended-precision overlap test
// against only the nests that could reach it. Bounds are compared with a margin far wider than any
// rounding error, so that rounding decides nothing: a place is skipped only when it certainly
// overlaps, and every other candidate gets the exact test.
//
// The lists are taken as found at every call: a list that was cleared or replaced since the last
// call is indexed afresh.
class FastPlacement {
 public:
  const TNestPlace* NearestFreePlace(const NestPlaceList& places, const NestList& nests,
                                     double plotSide, double r);

 private:
  struct Candidate {
    const TNestPlace* place;
    double x;
    double y;
  };

  void SyncPlaces(const NestPlaceList& places, double plotSide);
  void SyncNests(const NestList& nests);
  void AddToGrid(const TNest& nest);
  int CellOf(double coordinate) const;
  void ResetBounds();
  void SetBound(std::size_t position, long double bound);
  // The first candidate from `start` on whose bound is at least `threshold`, or npos.
  std::size_t FirstAdmitting(std::size_t start, long double threshold) const;
  std::size_t FirstAdmitting(std::size_t node, std::size_t low, std::size_t high, std::size_t start,
                             long double threshold) const;

  static constexpr std::size_t npos = std::numeric_limits<std::size_t>::max();

  // What the index was built from.
  const NestPlaceList* placesList_ = nullptr;
  std::uint64_t placesGeneration_ = 0;
  std::size_t placesSize_ = 0;
  double plotSide_ = 0;
  const NestList* nestsList_ = nullptr;
  std::uint64_t nestsGeneration_ = 0;
  std::size_t nestsIndexed_ = 0;
  bool built_ = false;

  std::vector<Candidate> candidates_;  // sorted by distance, then list order
  std::vector<long double> tree_;      // maximum bound per node; leaves from `leaves_`
  std::size_t leaves_ = 0;

  std::vector<const TNest*> nests_;
  std::vector<std::vector<std::uint32_t>> cells_;  // nest numbers per grid cell
  int gridSide_ = 1;
  long double cellSize_ = 1;
  long double gridOrigin_ = 0;
  long double maxRadius_ = -std::numeric_limits<long double>::infinity();
  long double maxAbsRadius_ = 0;
};

}  // namespace sampling
