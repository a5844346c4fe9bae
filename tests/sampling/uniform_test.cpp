/*
 * Pins the uniform generator to exact values: its sequence, its two extremes, skipping ahead and
 * seeding from the time of day. Expected uniforms are written as the 32-bit state times 2^-32,
 * which a long double holds exactly, so equality needs no tolerance.
 */
#include "sampling/uniform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "stream_helpers.h"

namespace sampling {
namespace {

long double Times2ToMinus32(std::uint32_t k) {
  return std::ldexp(static_cast<long double>(k), -32);
}

TEST(GenUniform, FollowsTheCongruentialSequenceFromStateZero) {
  UniformStream stream;
  // Each draw steps the state to state * 134775813 + 1 modulo 2^32 before scaling it: 0 gives 1,
  // then 134775814.
  EXPECT_EQ(GenUniform(stream), Times2ToMinus32(1));
  EXPECT_EQ(GenUniform(stream), Times2ToMinus32(134775814u));
  EXPECT_EQ(GenUniform(stream), Times2ToMinus32(3698175007u));
  EXPECT_EQ(stream.UniformState, 3698175007u);
}

TEST(GenUniform, ReturnsZeroAndTheLargestValueButNeverOne) {
  UniformStream stream{sampling_test::StateBefore(0)};
  EXPECT_EQ(GenUniform(stream), 0.0L);
  stream.UniformState = sampling_test::StateBefore(0xFFFFFFFFu);
  EXPECT_EQ(GenUniform(stream), 1.0L - std::ldexp(1.0L, -32));
}

TEST(SkipUniforms, LandsWhereDrawingOneByOneDoes) {
  for (const std::uint64_t count : {0ull, 1ull, 2ull, 3ull, 1000ull, 65537ull, 4294967296ull + 5}) {
    UniformStream skipped{45296789u};
    UniformStream drawn{45296789u};
    SkipUniforms(skipped, count);
    // A count of 2^32 + 5 is thus checked with only 5 draws, since a full period returns to the
    // starting state.
    for (std::uint64_t i = 0; i < count % 4294967296ull; ++i) {  // the period is 2^32
      GenUniform(drawn);
    }
    EXPECT_EQ(skipped.UniformState, drawn.UniformState) << count;
  }
}

TEST(SeedUniform, UsesMillisecondsSinceMidnight) {
  struct Case {
    UtcTimeOfDay time;
    std::uint32_t state;
  };
  // The first case is 12 * 3600000 + 34 * 60000 + 56 * 1000 + 789 = 45296789.
  const Case cases[] = {
      {{12, 34, 56, 789}, 45296789u},
      {{0, 0, 0, 0}, 0u},
      {{23, 59, 59, 999}, 86399999u},
  };
  for (const Case& c : cases) {
    UniformStream stream;
    SeedUniform(stream, [&] { return c.time; });
    EXPECT_EQ(stream.UniformState, c.state);
  }
  UniformStream stream;
  SeedUniform(stream, [] { return UtcTimeOfDay{12, 34, 56, 789}; });
  // The seed itself is not returned; the first uniform comes from the state after it.
  EXPECT_EQ(GenUniform(stream), Times2ToMinus32(2099557098u));
}

TEST(SeedUniform, SystemClockGivesATimeOfDay) {
  const UtcTimeOfDay t = SystemUtcTimeOfDay();
  EXPECT_GE(t.hour, 0);
  EXPECT_LT(t.hour, 24);
  EXPECT_LT(t.minute, 60);
  EXPECT_LT(t.second, 60);
  EXPECT_LT(t.millisecond, 1000);
}

}  // namespace
}  // namespace sampling
