#pragma once

#include <cstdint>
#include <functional>

namespace sampling {

// The one stream of uniform variates: a linear congruential generator modulo 2^32.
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
// extended format.
long double GenUniform(UniformStream& stream);

// Advances the stream by `count` draws at once, in time logarithmic in the count.
void SkipUniforms(UniformStream& stream, std::uint64_t count);

}  // namespace sampling
