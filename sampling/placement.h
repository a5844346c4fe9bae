#pragma once

#include "sampling/nest_lists.h"

namespace sampling {

// The free place nearest the plot centre for a new nest of radius r: distances are compared as
// doubles, a later place must be strictly nearer to displace an earlier one, and a place counts
// only while it is strictly nearer than 10 x plotSide. Returns nullptr when no place is free.
const TNestPlace* NearestFreePlace(const NestPlaceList& places, const NestList& nests,
                                   double plotSide, double r);

}  // namespace sampling
