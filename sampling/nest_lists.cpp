/*
 * Fills, searches and empties the lists of places and nests; both appends pass through one
 * optional hook first, and the overlap test stops at the first hit.
 */
#include "sampling/nest_lists.h"

#include <cmath>

namespace sampling {

void (*BeforeRecordAllocation)() = nullptr;

namespace {

void BeforeAllocation() {
  if (BeforeRecordAllocation != nullptr) {
    BeforeRecordAllocation();
  }
}

}  // namespace

void AddNestPlace(NestPlaceList& places, int index, double x, double y) {
  // Runs before the list is touched, so a hook that throws leaves it unchanged.
  BeforeAllocation();
  // Emplace brace-initialises the record, so an uncast int would not compile; 257 is stored as 1.
  places.Emplace(static_cast<std::uint8_t>(index), x, y, nullptr);
}

void AddNest(NestList& nests, int index, double x, double y, double r) {
  BeforeAllocation();
  if (nests.empty()) {
    nests.Emplace(std::uint8_t{1}, 0.0, 0.0, r, nullptr);
  } else {
    nests.Emplace(static_cast<std::uint8_t>(index), x, y, r, nullptr);
  }
}

bool Overlaps(const NestList& nests, double x, double y, double r) {
  if (nests.empty()) {
    return true;
  }
  long double distance = 0;
  for (const TNest& nest : nests) {
    if (CirclesOverlap(nest, x, y, r, distance)) {
      return true;
    }
  }
  return false;
}

void ClearNests(NestList& nests) {
  nests.Clear();
}
void ClearNestPlaces(NestPlaceList& places) {
  places.Clear();
}

}  // namespace sampling
