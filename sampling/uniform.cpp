#include "sampling/uniform.h"

#include <chrono>

namespace sampling {

UtcTimeOfDay SystemUtcTimeOfDay() {
  using namespace std::chrono;
  // system_clock counts UTC seconds without leap seconds, so the time of day is the remainder.
  const auto sinceEpoch = duration_cast<milliseconds>(system_clock::now().time_since_epoch());
  const auto ofDay = sinceEpoch.count() % (24LL * 60 * 60 * 1000);
  UtcTimeOfDay t;
  t.millisecond = static_cast<int>(ofDay % 1000);
  t.second = static_cast<int>(ofDay / 1000 % 60);
  t.minute = static_cast<int>(ofDay / 60000 % 60);
  t.hour = static_cast<int>(ofDay / 3600000);
  return t;
}

void SeedUniform(UniformStream& stream, const UtcClock& clock) {
  const UtcTimeOfDay t = clock();
  stream.UniformState =
      static_cast<std::uint32_t>(((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond);
}

void SkipUniforms(UniformStream& stream, std::uint64_t count) {
  // k draws map a state s to A s + C (mod 2^32); square the one-draw map for each bit of k.
  std::uint32_t stepMultiplier = kUniformMultiplier;
  std::uint32_t stepIncrement = kUniformIncrement;
  std::uint32_t multiplier = 1;
  std::uint32_t increment = 0;
  for (; count > 0; count >>= 1) {
    if (count & 1) {
      multiplier *= stepMultiplier;
      increment = increment * stepMultiplier + stepIncrement;
    }
    stepIncrement = stepIncrement * (stepMultiplier + 1);
    stepMultiplier *= stepMultiplier;
  }
  stream.UniformState = stream.UniformState * multiplier + increment;
}

}  // namespace sampling
