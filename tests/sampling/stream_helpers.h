#pragma once

#include <cstdint>

namespace sampling_test {

// The generator state that is `steps` draws before `state`, so a test can arrange for a chosen
// uniform to come up at a chosen draw.
inline std::uint32_t StateBefore(std::uint32_t state, int steps = 1) {
  constexpr std::uint32_t kMultiplier = 134775813u;
  std::uint32_t inverse = kMultiplier;  // Newton's iteration for the inverse modulo 2^32
  for (int i = 0; i < 5; ++i) {
    inverse *= 2u - kMultiplier * inverse;
  }
  for (int i = 0; i < steps; ++i) {
    state = (state - 1u) * inverse;
  }
  return state;
}

}  // namespace sampling_test
