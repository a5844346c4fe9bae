#pragma once

#include <cmath>
#include <cstddef>

#include "comparison/colony_reader.h"

namespace comparison {

// 30 nests, scattered as a field colony might be, each with a radius: a colony the model can
// place at G 3 and more.
inline Colony FieldColony() {
  Colony colony;
  colony.form = ColonyForm::Table;
  colony.hasRadii = true;
  for (std::size_t i = 0; i < 30; ++i) {
    const double k = static_cast<double>(i);
    colony.nests.push_back({std::fmod(k * 7.31, 23.0) + 0.1 * k, std::fmod(k * 4.77, 19.0),
                            0.4 + 0.02 * std::fmod(k * 3.0, 7.0), i + 2});
  }
  return colony;
}

}  // namespace comparison
