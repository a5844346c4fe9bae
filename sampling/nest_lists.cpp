#include "sampling/nest_lists.h"

#include <cmath>

namespace sampling {

void AddNestPlace(NestPlaceList& places, int index, double x, double y) {
  places.Append(new TNestPlace{static_cast<std::uint8_t>(index), x, y, nullptr});
}

void AddNest(NestList& nests, int index, double x, double y, double r) {
  if (nests.empty()) {
    nests.Append(new TNest{1, 0.0, 0.0, r, nullptr});
  } else {
    nests.Append(new TNest{static_cast<std::uint8_t>(index), x, y, r, nullptr});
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
