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
  // Finite doubles cannot overflow, divide by zero or go invalid in these extended steps, so no
  // flags are checked here.
  for (const TNest& nest : nests) {
    const long double dx = static_cast<long double>(nest.x) - x;
    const long double dy = static_cast<long double>(nest.y) - y;
    const long double distance = std::sqrt(dx * dx + dy * dy);
    const long double radiusSum = static_cast<long double>(nest.r) + r;
    if (radiusSum > distance) {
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
