#include "sampling/fast_placement.h"

#include <algorithm>
#include <cmath>

#include "sampling/floating_point.h"

namespace sampling {
namespace {

constexpr long double kInfinity = std::numeric_limits<long double>::infinity();

// Rounding in the overlap test and in the bounds is below 2^-60 of the magnitudes involved; this
// margin is 2^20 times wider.
constexpr long double kRelativeMargin = 0x1p-40L;

// Cells per side of the nest grid; bounded so that a sparse plot does not cost memory.
constexpr int kMaxGridSide = 256;

}  // namespace

const TNestPlace* FastPlacement::NearestFreePlace(const NestPlaceList& places,
                                                  const NestList& nests, double plotSide,
                                                  double r) {
  SyncPlaces(places, plotSide);
  SyncNests(nests);
  if (nests.empty() || candidates_.empty()) {
    return nullptr;  // an empty list overlaps everything; no place lies inside the start bound
  }
  const long double radius = r;
  const long double margin = kRelativeMargin * (std::fabs(radius) + maxAbsRadius_ +
                                                2 * std::fabs(static_cast<long double>(plotSide_)));
  const long double reach = radius + maxRadius_ + margin;
  std::size_t start = 0;
  while (true) {
    const std::size_t position = FirstAdmitting(start, radius - margin);
    if (position == npos) {
      return nullptr;
    }
    const Candidate& candidate = candidates_[position];
    bool overlaps = false;
    long double bound = kInfinity;
    if (reach >= 0) {
      const int x0 = CellOf(candidate.x - static_cast<double>(reach));
      const int x1 = CellOf(candidate.x + static_cast<double>(reach));
      const int y0 = CellOf(candidate.y - static_cast<double>(reach));
      const int y1 = CellOf(candidate.y + static_cast<double>(reach));
      for (int cy = y0; cy <= y1; ++cy) {
        for (int cx = x0; cx <= x1; ++cx) {
          for (const std::uint32_t number : cells_[static_cast<std::size_t>(cy) * gridSide_ + cx]) {
            const TNest& nest = *nests_[number];
            long double distance = 0;
            overlaps |= CirclesOverlap(nest, candidate.x, candidate.y, r, distance);
            bound = std::min(bound, distance - nest.r);
          }
        }
      }
    }
    if (!overlaps) {
      return candidate.place;
    }
    SetBound(position, bound);
    start = position + 1;
  }
}

void FastPlacement::SyncPlaces(const NestPlaceList& places, double plotSide) {
  if (built_ && placesList_ == &places && placesGeneration_ == places.generation() &&
      placesSize_ == places.size() && plotSide_ == plotSide) {
    return;
  }
  built_ = true;
  placesList_ = &places;
  placesGeneration_ = places.generation();
  placesSize_ = places.size();
  plotSide_ = plotSide;

  // Only places strictly nearer than the start bound can ever be chosen.
  const double startBound = fp::ToDouble(10.0L * plotSide);
  std::vector<std::pair<double, Candidate>> sorted;
  sorted.reserve(places.size());
  for (const TNestPlace& place : places) {
    const long double x = place.x;
    const long double y = place.y;
    const double distance = static_cast<double>(std::sqrt(x * x + y * y));
    if (distance < startBound) {
      sorted.push_back({distance, Candidate{&place, place.x, place.y}});
    }
  }
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  candidates_.clear();
  for (const auto& entry : sorted) {
    candidates_.push_back(entry.second);
  }
  leaves_ = 1;
  while (leaves_ < candidates_.size()) {
    leaves_ *= 2;
  }

  // The grid covers the plot, where every place and every nest lies.
  const long double side = std::fabs(static_cast<long double>(plotSide));
  gridSide_ = std::clamp(static_cast<int>(std::ceil(std::sqrt(static_cast<double>(places.size())))),
                         1, kMaxGridSide);
  cellSize_ = side > 0 && std::isfinite(side) ? side / gridSide_ : 1;
  gridOrigin_ = -side / 2;
  nestsList_ = nullptr;  // the nests are indexed afresh over the new grid
}

void FastPlacement::SyncNests(const NestList& nests) {
  const bool sameList = nestsList_ == &nests && nestsGeneration_ == nests.generation() &&
                        nestsIndexed_ <= nests.size();
  if (!sameList) {
    nestsList_ = &nests;
    nestsGeneration_ = nests.generation();
    nestsIndexed_ = 0;
    nests_.clear();
    cells_.assign(static_cast<std::size_t>(gridSide_) * gridSide_, {});
    maxRadius_ = -kInfinity;
    maxAbsRadius_ = 0;
    ResetBounds();  // bounds from nests that are gone no longer hold
  }
  if (nestsIndexed_ == nests.size()) {
    return;
  }
  // Appends come one at a time between calls, so the new records are at the tail; after anything
  // else the list is walked once.
  if (nestsIndexed_ + 1 == nests.size()) {
    AddToGrid(*nests.tail());
  } else {
    std::size_t seen = 0;
    for (const TNest& nest : nests) {
      if (seen++ >= nestsIndexed_) {
        AddToGrid(nest);
      }
    }
  }
  nestsIndexed_ = nests.size();
}

void FastPlacement::AddToGrid(const TNest& nest) {
  const auto number = static_cast<std::uint32_t>(nests_.size());
  nests_.push_back(&nest);
  cells_[static_cast<std::size_t>(CellOf(nest.y)) * gridSide_ + CellOf(nest.x)].push_back(number);
  maxRadius_ = std::max(maxRadius_, static_cast<long double>(nest.r));
  maxAbsRadius_ = std::max(maxAbsRadius_, std::fabs(static_cast<long double>(nest.r)));
}

int FastPlacement::CellOf(double coordinate) const {
  const long double cell = std::floor((coordinate - gridOrigin_) / cellSize_);
  if (!(cell > 0)) {
    return 0;  // also a coordinate that is not a number
  }
  return cell >= gridSide_ - 1 ? gridSide_ - 1 : static_cast<int>(cell);
}

void FastPlacement::ResetBounds() {
  tree_.assign(2 * leaves_, kInfinity);
}

void FastPlacement::SetBound(std::size_t position, long double bound) {
  std::size_t node = leaves_ + position;
  tree_[node] = std::min(tree_[node], bound);
  for (node /= 2; node >= 1; node /= 2) {
    tree_[node] = std::max(tree_[2 * node], tree_[2 * node + 1]);
  }
}

std::size_t FastPlacement::FirstAdmitting(std::size_t start, long double threshold) const {
  if (start >= candidates_.size()) {
    return npos;
  }
  const std::size_t found = FirstAdmitting(1, 0, leaves_, start, threshold);
  return found < candidates_.size() ? found : npos;
}

std::size_t FastPlacement::FirstAdmitting(std::size_t node, std::size_t low, std::size_t high,
                                          std::size_t start, long double threshold) const {
  if (high <= start || !(tree_[node] >= threshold)) {
    return npos;
  }
  if (high - low == 1) {
    return low;
  }
  const std::size_t middle = (low + high) / 2;
  const std::size_t left = FirstAdmitting(2 * node, low, middle, start, threshold);
  return left != npos ? left : FirstAdmitting(2 * node + 1, middle, high, start, threshold);
}

}  // namespace sampling
