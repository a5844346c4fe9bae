#pragma once

#include "analysis/pattern.h"

namespace comparison {

// The measured pattern of nests with x, y and r in metres, the colony's or a simulation's alike:
// their centres, and their radii as they stand (a simulation's negative ones included) when
// `withRadii`. One function for both, so that the colony and its simulations are measured the same.
// Written over `pattern`, in its storage.
template <class Nests>
void FillPattern(const Nests& nests, bool withRadii, analysis::Pattern& pattern) {
  pattern.centres.clear();
  pattern.radii.clear();
  for (const auto& nest : nests) {
    pattern.centres.push_back({nest.x, nest.y});
    if (withRadii) {
      pattern.radii.push_back(nest.r);
    }
  }
}

template <class Nests>
analysis::Pattern PatternOf(const Nests& nests, bool withRadii) {
  analysis::Pattern pattern;
  FillPattern(nests, withRadii, pattern);
  return pattern;
}

}  // namespace comparison
