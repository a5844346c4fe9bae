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
// the answer is the first free place in that order. When the last run was like this one, the
// places well beyond the farthest it took are left aside, and sorted and indexed only if the
// search runs out of nearer ones. Each place keeps an upper bound on the largest
// radius it can still take (its distance to a nest minus that nest's radius, minimised over
// nests); a nest lowers the bounds of the places around it as soon as it is indexed, and the search
// skips the places whose bound rules the radius out, a block of places at a time. Places and nests
// are kept in grids, so a candidate is confirmed with the exact
// extended-precision overlap test against only the nests that could reach it. Bounds are compared
// with a margin far wider than any rounding error, so that rounding decides nothing: a place is
// skipped only when it certainly overlaps, and every other candidate gets the exact test.
//
// The lists are taken as found at every call: a list that was cleared or replaced since the last
// call is indexed afresh. The storage of the index is kept from one list to the next.
class FastPlacement {
 public:
  // How many nests the run places, which sizes the grid's cells (the plot's side is 3 M sqrt(N)
  // for N nests of mean radius M); 0 when not known. Takes effect with the next list of places.
  void ExpectNests(std::int32_t count) { expectedNests_ = count; }

  const TNestPlace* NearestFreePlace(const NestPlaceList& places, const NestList& nests,
                                     double plotSide, double r);

 private:
  struct Candidate {
    double x;
    double y;
    const TNestPlace* place;
  };
  struct KeyedCandidate {
    double distance;  // from the centre, as a double
    Candidate candidate;
  };
  // A nest in the grid: nests at the centre (where every nest goes that found no place) share
  // one entry, the one with the largest radius, which overlaps wherever any of them does.
  struct NestEntry {
    const TNest* nest;
    std::int32_t nextInCell;
  };
  // Square cells over the plot, where every place and every nest lies.
  struct Grid {
    int side = 1;        // cells per side
    double perUnit = 0;  // cells per unit of length
    double origin = 0;   // the plot's lower left corner
    void Cover(double plotSide, double cellsPerSide);
    std::size_t Cells() const { return static_cast<std::size_t>(side) * side; }
    // Monotone in the coordinate, which is all the searches need: a nest within reach of a place
    // lies in a cell between those of the place's coordinates minus and plus the reach.
    int CellOf(double coordinate) const;
  };

  void SyncPlaces(const NestPlaceList& places, double plotSide, double startBound);
  // Sorts keyed[0, count) into the candidates from position `base` on; `largest`: at least their
  // largest distance.
  void SortCandidates(const std::vector<KeyedCandidate>& keyed, std::size_t count, double largest,
                      std::size_t base);
  void AddFarPlaces();
  void BuildPlaceGrid();
  void SyncNests(const NestList& nests);
  void IndexNest(const TNest& nest);
  void LowerBoundsAround(const TNest& nest);
  void ResetBounds();
  void LowerBound(std::size_t position, double bound);
  // The first candidate from `start` on whose bound is at least `threshold`, or npos.
  std::size_t FirstAdmitting(std::size_t start, double threshold);

  static constexpr std::size_t npos = std::numeric_limits<std::size_t>::max();
  static constexpr std::size_t kBlock = 64;  // candidates per block of the search

  std::int32_t expectedNests_ = 0;

  // The start bound of the last plot side, worked out once it passed its checked step.
  bool startKnown_ = false;
  double startSide_ = 0;
  double startBound_ = 0;

  // What the index was built from.
  const NestPlaceList* placesList_ = nullptr;
  std::uint64_t placesGeneration_ = 0;
  std::size_t placesSize_ = 0;
  double plotSide_ = 0;
  std::int32_t gridNests_ = 0;
  const NestList* nestsList_ = nullptr;
  std::uint64_t nestsGeneration_ = 0;
  std::size_t nestsIndexed_ = 0;
  bool built_ = false;

  // Candidates in search order: sorted by distance, then list order.
  std::vector<Candidate> candidates_;
  std::vector<double> distance_;  // each candidate's
  // The run's places beyond the near bound, in list order, until the search reaches them: the
  // first farCount_.
  std::vector<KeyedCandidate> far_;
  std::size_t farCount_ = 0;
  double farLargest_ = 0;
  // The distance of the farthest place this run took.
  double farthestTaken_ = 0;
  std::vector<double> bound_;     // upper bound on the radius the place can take
  std::vector<double> blockMax_;  // at least the largest bound of each block
  std::vector<char> blockStale_;  // bounds in the block were lowered since its maximum was taken

  // Sorting by distance: candidates in list order, their buckets, and the bucket sort's output.
  std::vector<KeyedCandidate> keyed_, keyedSorted_;
  std::vector<std::uint32_t> bucketOf_, bucketStart_;

  // Candidates by cell of a fine grid (about one place per cell), for lowering bounds: cell c
  // holds slots cellStart_[c] to cellStart_[c + 1], with positions and coordinates side by side.
  Grid placeGrid_;
  std::vector<std::uint32_t> cellStart_;
  std::vector<std::uint32_t> cellPosition_;
  std::vector<double> cellX_, cellY_;

  // Nests by cell of a grid with cells about the reach of the exact test.
  Grid nestGrid_;
  std::vector<std::int32_t> nestCellHead_;
  std::vector<NestEntry> nestEntries_;
  std::int32_t centreEntry_ = -1;
  long double maxRadius_ = -std::numeric_limits<long double>::infinity();
  long double maxAbsRadius_ = 0;
  // Of the radii indexed, for the reach of LowerBoundsAround.
  double radiusSum_ = 0;
  double radiusSquareSum_ = 0;
  std::size_t radiusCount_ = 0;
  double typicalRadius_ = 0;  // a standard deviation above their mean
};

}  // namespace sampling
