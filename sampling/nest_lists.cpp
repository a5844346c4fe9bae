#include "sampling/nest_lists.h"

#include <cmath>

namespace sampling {

void (*BeforeRecordAllocation)() = nullptr;

namespace {

// The record is complete before the list sees it, so a failed allocation leaves the list as it
// was.
template <typename Record>
Record* NewRecord(const Record& contents) {
  if (BeforeRecordAllocation != nullptr) {
    BeforeRecordAllocation();
  }
  return new Record(contents);
}

}  // namespace

void AddNestPlace(NestPlaceList& places, int index, double x, double y) {
  places.Append(NewRecord(TNestPlace{static_cast<std::uint8_t>(index), x, y, nullptr}));
}

void AddNest(NestList& nests, int index, double x, double y, double r) {
  if (nests.empty()) {
    nests.Append(NewRecord(TNest{1, 0.0, 0.0, r, nullptr}));
  } else {
    nests.Append(NewRecord(TNest{static_cast<std::uint8_t>(index), x, y, r, nullptr}));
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
