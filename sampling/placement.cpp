#include "sampling/placement.h"

#include <cmath>

#include "sampling/floating_point.h"

namespace sampling {

const TNestPlace* NearestFreePlace(const NestPlaceList& places, const NestList& nests,
                                   double plotSide, double r) {
  double best = fp::ToDouble(10.0L * plotSide);
  const TNestPlace* chosen = nullptr;
  for (const TNestPlace& place : places) {
    // A place lies within the plot, so its distance cannot overflow: no flags to check.
    const long double x = place.x;
    const long double y = place.y;
    const double distance = static_cast<double>(std::sqrt(x * x + y * y));
    if (distance < best && !Overlaps(nests, place.x, place.y, r)) {
      best = distance;
      chosen = &place;
    }
  }
  return chosen;
}

}  // namespace sampling
