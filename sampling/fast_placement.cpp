#include "sampling/fast_placement.h"

#include <algorithm>
#include <cmath>

#include "sampling/floating_point.h"

namespace sampling {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Rounding in the overlap test is below 2^-60 of the magnitudes involved, and in the bounds, which
// are kept as doubles, below 2^-50; this margin is 2^10 times wider than the latter.
constexpr long double kRelativeMargin = 0x1p-40L;
// Where a squared distance in double arithmetic becomes subnormal its square root may be off by up
// to 2^-537; this absolute part of the margin covers that.
constexpr long double kAbsoluteMargin = 0x1p-500L;

// Cells per side of the grid; bounded so that a sparse plot does not cost memory.
constexpr int kMaxGridSide = 256;

// The largest double not above `value`.
double RoundedDown(long double value) {
  double rounded = static_cast<double>(value);
  if (static_cast<long double>(rounded) > value) {
    rounded = std::nextafter(rounded, -kInfinity);
  }
  return rounded;
}

}  // namespace

const TNestPlace* FastPlacement::NearestFreePlace(const NestPlaceList& places,
                                                  const NestList& nests, double plotSide,
                                                  double r) {
  // Only places strictly nearer than the start bound can ever be chosen. Worked out at every call,
  // as the literal rule does, so that an overflow surfaces at the same step.
  const double startBound = fp::ToDouble(10.0L * plotSide);
  SyncPlaces(places, plotSide, startBound);
  SyncNests(nests);
  if (nests.empty() || place_.empty()) {
    return nullptr;  // an empty list overlaps everything; no place lies inside the start bound
  }
  const long double radius = r;
  const long double margin =
      kRelativeMargin *
          (std::fabs(radius) + maxAbsRadius_ + 2 * std::fabs(static_cast<long double>(plotSide_))) +
      kAbsoluteMargin;
  const long double reach = radius + maxRadius_ + margin;
  const double threshold = RoundedDown(radius - margin);
  std::size_t start = 0;
  while (true) {
    const std::size_t position = FirstAdmitting(start, threshold);
    if (position == npos) {
      return nullptr;
    }
    const double x = x_[position];
    const double y = y_[position];
    bool overlaps = false;
    long double bound = kInfinity;
    if (reach >= 0) {
      const auto reachAsDouble = static_cast<double>(reach);
      const int x0 = CellOf(x - reachAsDouble);
      const int x1 = CellOf(x + reachAsDouble);
      const int y0 = CellOf(y - reachAsDouble);
      const int y1 = CellOf(y + reachAsDouble);
      for (int cy = y0; cy <= y1; ++cy) {
        for (int cx = x0; cx <= x1; ++cx) {
          for (std::int32_t entry = nestCellHead_[static_cast<std::size_t>(cy) * gridSide_ + cx];
               entry >= 0; entry = nestEntries_[entry].nextInCell) {
            const TNest& nest = *nestEntries_[entry].nest;
            long double distance = 0;
            overlaps |= CirclesOverlap(nest, x, y, r, distance);
            bound = std::min(bound, distance - nest.r);
          }
        }
      }
    }
    if (!overlaps) {
      return place_[position];
    }
    LowerBound(position, static_cast<double>(bound));
    start = position + 1;
  }
}

void FastPlacement::SyncPlaces(const NestPlaceList& places, double plotSide, double startBound) {
  if (built_ && placesList_ == &places && placesGeneration_ == places.generation() &&
      placesSize_ == places.size() && plotSide_ == plotSide && gridNests_ == expectedNests_) {
    return;
  }
  built_ = true;
  placesList_ = &places;
  placesGeneration_ = places.generation();
  placesSize_ = places.size();
  plotSide_ = plotSide;
  gridNests_ = expectedNests_;

  place_.clear();
  x_.clear();
  y_.clear();
  distance_.clear();
  for (const TNestPlace& place : places) {
    const long double x = place.x;
    const long double y = place.y;
    const double distance = static_cast<double>(std::sqrt(x * x + y * y));
    if (distance < startBound) {
      place_.push_back(&place);
      x_.push_back(place.x);
      y_.push_back(place.y);
      distance_.push_back(distance);
    }
  }
  SortCandidates(place_.size());
  BuildGrid(places, plotSide);
  nestsList_ = nullptr;  // the nests are indexed afresh over the new candidates
}

// Puts the candidates in search order: a bucket sort on the distance (distance / largest x count
// is monotone in the distance, so the buckets come in order), keeping list order within a bucket,
// then an insertion sort of each bucket, which keeps list order among equal distances.
void FastPlacement::SortCandidates(std::size_t count) {
  double largest = 0;
  for (const double distance : distance_) {
    largest = std::max(largest, distance);
  }
  order_.resize(count);
  bucketStart_.assign(count + 1, 0);
  const auto bucketOf = [&](double distance) -> std::size_t {
    if (!(largest > 0)) {
      return 0;
    }
    const double scaled = distance / largest * static_cast<double>(count);
    return std::min(count - 1, static_cast<std::size_t>(scaled));
  };
  for (std::size_t i = 0; i < count; ++i) {
    ++bucketStart_[bucketOf(distance_[i]) + 1];
  }
  for (std::size_t b = 1; b <= count; ++b) {
    bucketStart_[b] += bucketStart_[b - 1];
  }
  sorted_.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    order_[i] = bucketStart_[bucketOf(distance_[i])]++;  // the bucket's next free slot
    sorted_[order_[i]] = static_cast<std::uint32_t>(i);
  }
  // bucketStart_[b] is now the end of bucket b, and the start of bucket b + 1.
  std::size_t begin = 0;
  for (std::size_t b = 0; b < count; ++b) {
    const std::size_t end = bucketStart_[b];
    for (std::size_t i = begin + 1; i < end; ++i) {
      const std::uint32_t moving = sorted_[i];
      std::size_t j = i;
      for (; j > begin && distance_[sorted_[j - 1]] > distance_[moving]; --j) {
        sorted_[j] = sorted_[j - 1];
      }
      sorted_[j] = moving;
    }
    begin = end;
  }
  // Reorders the candidates through scratch vectors.
  scratchPlaces_.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    scratchPlaces_[k] = place_[sorted_[k]];
    distance_[k] = x_[sorted_[k]];
  }
  place_.swap(scratchPlaces_);
  for (std::size_t k = 0; k < count; ++k) {
    x_[k] = distance_[k];
    distance_[k] = y_[sorted_[k]];
  }
  y_.swap(distance_);
}

void FastPlacement::BuildGrid(const NestPlaceList& places, double plotSide) {
  // Cells about a nest across: with N nests the plot's side is 3 M sqrt(N), so 1.5 sqrt(N) cells
  // per side are two mean radii wide. Without that number, about one place per cell.
  const double perSide = gridNests_ > 0 ? 1.5 * std::sqrt(static_cast<double>(gridNests_))
                                        : std::sqrt(static_cast<double>(places.size()));
  gridSide_ = std::clamp(static_cast<int>(std::ceil(perSide)), 1, kMaxGridSide);
  // The grid covers the plot, where every place and every nest lies.
  const double side = std::fabs(plotSide);
  cellsPerUnit_ = side > 0 && std::isfinite(side) ? gridSide_ / side : 0;
  gridOrigin_ = -side / 2;

  const std::size_t cells = static_cast<std::size_t>(gridSide_) * gridSide_;
  const std::size_t count = place_.size();
  cellStart_.assign(cells + 1, 0);
  order_.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    order_[k] = static_cast<std::uint32_t>(CellOf(y_[k])) * gridSide_ + CellOf(x_[k]);
    ++cellStart_[order_[k] + 1];
  }
  for (std::size_t c = 1; c <= cells; ++c) {
    cellStart_[c] += cellStart_[c - 1];
  }
  cellPosition_.resize(count);
  cellX_.resize(count);
  cellY_.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint32_t slot = cellStart_[order_[k]]++;
    cellPosition_[slot] = static_cast<std::uint32_t>(k);
    cellX_[slot] = x_[k];
    cellY_[slot] = y_[k];
  }
  // Each cell's start moved to its end, the start of the next cell: shift back by one cell.
  for (std::size_t c = cells; c > 0; --c) {
    cellStart_[c] = cellStart_[c - 1];
  }
  cellStart_[0] = 0;
}

void FastPlacement::SyncNests(const NestList& nests) {
  const bool sameList = nestsList_ == &nests && nestsGeneration_ == nests.generation() &&
                        nestsIndexed_ <= nests.size();
  if (!sameList) {
    nestsList_ = &nests;
    nestsGeneration_ = nests.generation();
    nestsIndexed_ = 0;
    nestCellHead_.assign(static_cast<std::size_t>(gridSide_) * gridSide_, -1);
    nestEntries_.clear();
    centreEntry_ = -1;
    maxRadius_ = -std::numeric_limits<long double>::infinity();
    maxAbsRadius_ = 0;
    ResetBounds();  // bounds from nests that are gone no longer hold
  }
  if (nestsIndexed_ == nests.size()) {
    return;
  }
  // Appends come one at a time between calls, so the new records are at the tail; after anything
  // else the list is walked once.
  if (nestsIndexed_ + 1 == nests.size()) {
    IndexNest(*nests.tail());
  } else {
    std::size_t seen = 0;
    for (const TNest& nest : nests) {
      if (seen++ >= nestsIndexed_) {
        IndexNest(nest);
      }
    }
  }
  nestsIndexed_ = nests.size();
}

void FastPlacement::IndexNest(const TNest& nest) {
  maxRadius_ = std::max(maxRadius_, static_cast<long double>(nest.r));
  maxAbsRadius_ = std::max(maxAbsRadius_, std::fabs(static_cast<long double>(nest.r)));
  const bool atCentre = nest.x == 0 && nest.y == 0;
  if (atCentre && centreEntry_ >= 0) {
    NestEntry& centre = nestEntries_[centreEntry_];
    if (nest.r > centre.nest->r) {
      centre.nest = &nest;
      LowerBoundsAround(nest);
    }
    return;
  }
  const std::size_t cell = static_cast<std::size_t>(CellOf(nest.y)) * gridSide_ + CellOf(nest.x);
  const auto entry = static_cast<std::int32_t>(nestEntries_.size());
  nestEntries_.push_back({&nest, nestCellHead_[cell]});
  nestCellHead_[cell] = entry;
  if (atCentre) {
    centreEntry_ = entry;
  }
  LowerBoundsAround(nest);
}

// Lowers the bounds of the candidates that this nest rules out for some radius up to the largest
// seen so far; candidates farther off keep a looser bound and are tested exactly when reached.
// The bounds are worked out in double arithmetic, within the margin of the search.
void FastPlacement::LowerBoundsAround(const TNest& nest) {
  const double reach = static_cast<double>(nest.r + maxRadius_);
  if (!(reach >= 0)) {
    return;
  }
  const int x0 = CellOf(nest.x - reach);
  const int x1 = CellOf(nest.x + reach);
  const int y0 = CellOf(nest.y - reach);
  const int y1 = CellOf(nest.y + reach);
  for (int cy = y0; cy <= y1; ++cy) {
    const std::size_t row = static_cast<std::size_t>(cy) * gridSide_;
    for (std::uint32_t slot = cellStart_[row + x0]; slot < cellStart_[row + x1 + 1]; ++slot) {
      const double dx = nest.x - cellX_[slot];
      const double dy = nest.y - cellY_[slot];
      const double bound = std::sqrt(dx * dx + dy * dy) - nest.r;
      LowerBound(cellPosition_[slot], bound);
    }
  }
}

// Monotone in the coordinate, which is all the searches need: a nest within reach of a place
// lies in a cell between those of the place's coordinates minus and plus the reach.
int FastPlacement::CellOf(double coordinate) const {
  const double cell = (coordinate - gridOrigin_) * cellsPerUnit_;
  if (!(cell > 0)) {
    return 0;  // also a coordinate that is not a number
  }
  return cell >= gridSide_ - 1 ? gridSide_ - 1 : static_cast<int>(cell);
}

void FastPlacement::ResetBounds() {
  bound_.assign(place_.size(), kInfinity);
  const std::size_t blocks = (place_.size() + kBlock - 1) / kBlock;
  blockMax_.assign(blocks, kInfinity);
  blockStale_.assign(blocks, 0);
}

void FastPlacement::LowerBound(std::size_t position, double bound) {
  if (bound < bound_[position]) {
    bound_[position] = bound;
    blockStale_[position / kBlock] = 1;
  }
}

std::size_t FastPlacement::FirstAdmitting(std::size_t start, double threshold) {
  const std::size_t count = place_.size();
  for (std::size_t block = start / kBlock; block * kBlock < count; ++block) {
    if (!(blockMax_[block] >= threshold)) {
      continue;
    }
    const std::size_t first = block * kBlock;
    const std::size_t last = std::min(count, first + kBlock);
    if (blockStale_[block]) {
      double largest = -kInfinity;
      for (std::size_t i = first; i < last; ++i) {
        largest = std::max(largest, bound_[i]);
      }
      blockMax_[block] = largest;
      blockStale_[block] = 0;
      if (!(largest >= threshold)) {
        continue;
      }
    }
    for (std::size_t i = std::max(start, first); i < last; ++i) {
      if (bound_[i] >= threshold) {
        return i;
      }
    }
  }
  return npos;
}

}  // namespace sampling
