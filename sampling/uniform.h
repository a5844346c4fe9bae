#pragma once

#include <cstdint>
#include <functional>

namespace sampling {

// The one stream of uniform variates: a linear congruential generator modulo 2^32, multiplier
// 8088405 hexadecimal and increment 1 (full period 2^32).
inline constexpr std::uint32_t kUniformMultiplier = 134775813u;
inline constexpr std::uint32_t kUniformIncrement = 1u;
// The largest state a user may give as a seed: every 32-bit state is one.
inline constexpr long long kMaxSeed = 4294967295LL;

struct UniformStream {
  std::uint32_t UniformState = 0;
};

struct UtcTimeOfDay {
  int hour = 0;  // 0-23
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

using UtcClock = std::function<UtcTimeOfDay()>;

// The system clock read as UTC time of day.
UtcTimeOfDay SystemUtcTimeOfDay();

// Seeds the stream with the milliseconds since midnight UTC; the date plays no part.
void SeedUniform(UniformStream& stream, const UtcClock& clock = SystemUtcTimeOfDay);

// Advances the stream and returns the new state times 2^-32: a value in [0, 1), exact in the
// extended format. Inline, as it is drawn twice per place and per nest.
inline long double GenUniform(UniformStream& stream) {
  stream.UniformState = stream.UniformState * kUniformMultiplier + kUniformIncrement;  // mod 2^32
  return static_cast<long double>(stream.UniformState) * 0x1p-32L;  // exact: a power of two
}

// Advances the stream by `count` draws at once, in time logarithmic in the count.
void SkipUniforms(UniformStream& stream, std::uint64_t count);

}  // namespace sampling
