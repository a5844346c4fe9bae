#pragma once

#include "analysis/pattern.h"

namespace comparison {

// The measured pattern of nests with x, y and r in metres, the colony's or a simulation's alike:
// their centres, and their radii as they stand (a simulation's negative ones included) when
// `withRadii`. One function for both, so that the colony and its simulations are measured the same.
template <class Nests>
analysis::Pattern PatternOf(const Nests& nests, bool withRadii) {
  analysis::Pattern pattern;
  for (const auto& nest : nests) {
    pattern.centres.push_back({nest.x, nest.y});
    if (withRadii) {
      pattern.radii.push_back(nest.r);
    }
  }
  return pattern;
}

}  // namespace comparison
