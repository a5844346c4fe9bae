#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>

#include "analysis/erl_test.h"

namespace analysis {

inline bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// How many results of each kind a run of comparisons met.
struct ErlTally {
  int complete = 0;  // from tails holding every curve
  int pExact = 0;
  int pBound = 0;
  int envelopeExact = 0;
  int envelopeWider = 0;
};

// A test worked out from the curves' tails is the test in memory to the bit where it says so, and
// a bound on the safe side where it does not: a p-value no smaller, a lower bound no larger, an
// envelope no narrower; a colony it rejects the exact test rejects too.
inline void ExpectErlAgrees(const ErlTest& streamed, const ErlTest& exact, double level,
                            ErlTally& tally) {
  ASSERT_EQ(streamed.used, exact.used);
  ASSERT_EQ(streamed.rankedBelow, exact.rankedBelow);
  if (streamed.pExact) {
    ++tally.pExact;
    EXPECT_TRUE(SameBits(streamed.p, exact.p)) << streamed.p << " " << exact.p;
    EXPECT_TRUE(SameBits(streamed.measure, exact.measure))
        << streamed.measure << " " << exact.measure;
    EXPECT_TRUE(SameBits(streamed.pLower, streamed.p));
  } else {
    ++tally.pBound;
    EXPECT_GE(streamed.p, exact.p);
    EXPECT_LE(streamed.pLower, exact.p);
  }
  if (streamed.p <= 1 - level) {
    EXPECT_LE(exact.p, 1 - level);
  }
  ASSERT_EQ(streamed.lo.size(), exact.lo.size());
  if (streamed.envelopeExact) {
    ++tally.envelopeExact;
    EXPECT_TRUE(SameBits(streamed.criticalMeasure, exact.criticalMeasure))
        << streamed.criticalMeasure << " " << exact.criticalMeasure;
    for (std::size_t k = 0; k < exact.lo.size(); ++k) {
      ASSERT_TRUE(SameBits(streamed.lo[k], exact.lo[k]) && SameBits(streamed.hi[k], exact.hi[k]))
          << "at " << k << ": " << streamed.lo[k] << " " << exact.lo[k] << ", " << streamed.hi[k]
          << " " << exact.hi[k];
    }
  } else {
    ++tally.envelopeWider;
    for (std::size_t k = 0; k < exact.lo.size(); ++k) {
      ASSERT_LE(streamed.lo[k], exact.lo[k]) << "at " << k;
      ASSERT_GE(streamed.hi[k], exact.hi[k]) << "at " << k;
    }
  }
}

}  // namespace analysis
