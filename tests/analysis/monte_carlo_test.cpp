#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "analysis/function_test.h"
#include "analysis/scalar_test.h"

namespace analysis {
namespace {

// Observed 3 among simulated 1 2 3 3 4 5 and one undefined: the two 3s count against the colony
// in both directions, (1 + 4) / 7 each. Type 7 quantiles at 0.25 and 0.75 of six values:
// positions 2.25 and 4.75 (1-based), 2.25 and 3.75.
TEST(ScalarTest, TiesCountAgainstTheColonyAndUndefinedAreLeftOut) {
  const std::vector<std::optional<double>> sims = {3, 1, std::nullopt, 5, 2, 4, 3};
  const ScalarTest t = TestScalar(3, sims, 0.5);
  EXPECT_EQ(t.used, 6u);
  EXPECT_EQ(t.undefined, 1u);
  EXPECT_DOUBLE_EQ(t.pLess, 5.0 / 7);
  EXPECT_DOUBLE_EQ(t.pGreater, 5.0 / 7);
  EXPECT_DOUBLE_EQ(t.simMean, 3);
  EXPECT_DOUBLE_EQ(t.simLo, 2.25);
  EXPECT_DOUBLE_EQ(t.simHi, 3.75);
}

TEST(ScalarTest, ExtremesAndDefaultLevel) {
  std::vector<std::optional<double>> sims;
  for (int k = 1; k <= 99; ++k) {
    sims.push_back(k);
  }
  struct Case {
    double observed, pLess, pGreater;
  };
  for (const Case& c : {Case{0, 0.01, 1}, Case{100, 1, 0.01}, Case{50.5, 0.51, 0.5}}) {
    const ScalarTest t = TestScalar(c.observed, sims, 0.95);
    EXPECT_DOUBLE_EQ(t.pLess, c.pLess) << c.observed;
    EXPECT_DOUBLE_EQ(t.pGreater, c.pGreater) << c.observed;
  }
  // R: quantile(1:99, c(0.025, 0.975)) is 3.45 and 96.55.
  const ScalarTest t = TestScalar(0, sims, 0.95);
  EXPECT_NEAR(t.simLo, 3.45, 1e-13);
  EXPECT_NEAR(t.simHi, 96.55, 1e-13);
  EXPECT_DOUBLE_EQ(t.simMean, 50);
}

TEST(ScalarTest, NothingToCompareWith) {
  const std::vector<std::optional<double>> sims(4, std::nullopt);
  const ScalarTest t = TestScalar(1, sims, 0.95);
  EXPECT_EQ(t.used, 0u);
  EXPECT_EQ(t.undefined, 4u);
  EXPECT_TRUE(std::isnan(t.simMean) && std::isnan(t.simLo) && std::isnan(t.pLess) &&
              std::isnan(t.pGreater));
}

TEST(ScalarTest, RejectsBadArguments) {
  const std::vector<std::optional<double>> sims = {1, 2};
  for (double level : {0.0, 1.0, -0.5, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_THROW(TestScalar(1, sims, level), std::invalid_argument) << level;
  }
  EXPECT_THROW(TestScalar(std::numeric_limits<double>::infinity(), sims, 0.95),
               std::invalid_argument);
}

// Curves that are constant in r make the statistics hand-computable.
struct Curves {
  std::vector<std::vector<double>> storage;
  std::vector<const std::vector<double>*> pointers;
};

Curves ConstantCurves(const std::vector<std::optional<double>>& values) {
  Curves c;
  c.storage.reserve(values.size());
  for (const auto& v : values) {
    if (v) {
      c.storage.emplace_back(DistanceGrid::kGridSize, *v);
      c.pointers.push_back(&c.storage.back());
    } else {
      c.pointers.push_back(nullptr);
    }
  }
  return c;
}

// Colony 0 against 0 1 2 3 4 (m = 2). Colony deviation -2. Simulation c against the mean of the
// other four curves, the colony's included: (6 a_c - 10 - 0) / 5 = -2, -0.8, 0.4, 1.6, 2.8. The
// first ties the colony's MAD 2 and DCLF 4 rmax exactly, and counts against it: p = 3/6.
TEST(FunctionTest, LeaveOneOutWithTiesAgainstTheColony) {
  const DistanceGrid grid = MakeGrid(2);
  const std::vector<double> observed(DistanceGrid::kGridSize, 0);
  const Curves sims = ConstantCurves({0, 1, std::nullopt, 2, 3, 4});
  const FunctionTest t = TestFunction(observed, sims.pointers, grid, 0.95);
  EXPECT_EQ(t.used, 5u);
  EXPECT_EQ(t.undefined, 1u);
  EXPECT_EQ(t.madObserved, 2);
  EXPECT_EQ(t.madP, 0.5);
  EXPECT_DOUBLE_EQ(t.madSimMean, (2 + 0.8 + 0.4 + 1.6 + 2.8) / 5);
  EXPECT_EQ(t.dclfObserved, 8);  // rmax 2 x 4
  EXPECT_EQ(t.dclfP, 0.5);
  EXPECT_DOUBLE_EQ(t.dclfSimMean, 2 * (4 + 0.64 + 0.16 + 2.56 + 7.84) / 5);
  EXPECT_EQ(t.mean[100], 2);
}

// A simulation ranked below the colony is a colony of another kind: it is left out of everything
// but the p-values' K + 1, where it counts as less extreme than the colony. So the test with some
// ranked below is the test without them, each p-value's count set over B more simulations.
TEST(RankedBelow, LeftOutButCountedInTheDenominator) {
  const std::vector<std::optional<double>> scalars = {3, 1, std::nullopt, 5, 2, 4, 3};
  const std::vector<std::optional<double>> values = {0, 1, std::nullopt, 2, 3, 4, 1.5};
  const std::vector<std::vector<char>> cases = {
      {0, 0, 0, 0, 0, 0, 0},  // none
      {1, 0, 0, 1, 0, 0, 0},  // a tie with the colony and another
      {0, 0, 1, 0, 0, 0, 0},  // one without a value: counted all the same
      {0, 1, 1, 1, 1, 1, 1},  // all but one
  };
  const DistanceGrid grid = MakeGrid(2);
  const std::vector<double> observed(DistanceGrid::kGridSize, 0);
  const Curves curves = ConstantCurves(values);
  for (const std::vector<char>& below : cases) {
    std::vector<std::optional<double>> keptScalars;
    std::vector<std::optional<double>> keptValues;
    std::size_t B = 0;
    for (std::size_t i = 0; i < below.size(); ++i) {
      if (below[i] != 0) {
        ++B;
      } else {
        keptScalars.push_back(scalars[i]);
        keptValues.push_back(values[i]);
      }
    }
    SCOPED_TRACE(std::to_string(B) + " ranked below");
    const auto rescaled = [B](double p, std::size_t K) {
      return p * static_cast<double>(K + 1) / static_cast<double>(K + B + 1);
    };
    const ScalarTest t = TestScalar(3, scalars, 0.5, below);
    const ScalarTest kept = TestScalar(3, keptScalars, 0.5);
    EXPECT_EQ(t.used, kept.used);
    EXPECT_EQ(t.undefined, kept.undefined);
    EXPECT_EQ(t.rankedBelow, B);
    EXPECT_EQ(t.simMean, kept.simMean);
    EXPECT_EQ(t.simHi, kept.simHi);
    EXPECT_DOUBLE_EQ(t.pLess, rescaled(kept.pLess, kept.used));
    EXPECT_DOUBLE_EQ(t.pGreater, rescaled(kept.pGreater, kept.used));

    const FunctionTest f = TestFunction(observed, curves.pointers, grid, 0.95, below);
    const Curves keptCurves = ConstantCurves(keptValues);
    const FunctionTest g = TestFunction(observed, keptCurves.pointers, grid, 0.95);
    EXPECT_EQ(f.used, g.used);
    EXPECT_EQ(f.rankedBelow, B);
    EXPECT_EQ(f.mean, g.mean);
    EXPECT_EQ(f.hi, g.hi);
    EXPECT_EQ(f.globalHi, g.globalHi);
    EXPECT_EQ(f.dclfSimMean, g.dclfSimMean);
    EXPECT_DOUBLE_EQ(f.madP, rescaled(g.madP, g.used));
    EXPECT_DOUBLE_EQ(f.dclfP, rescaled(g.dclfP, g.used));
  }
  // Every simulation ranked below: the colony is the most extreme of all.
  const std::vector<char> all(values.size(), 1);
  EXPECT_EQ(TestScalar(3, scalars, 0.5, all).pGreater, 0.125);
  const FunctionTest f = TestFunction(observed, curves.pointers, grid, 0.95, all);
  EXPECT_EQ(f.used, 0u);
  EXPECT_EQ(f.dclfP, 0.125);
  EXPECT_EQ(f.madP, 0.125);
  const std::vector<char> tooFew = {1, 0};
  EXPECT_THROW(TestScalar(3, scalars, 0.5, tooFew), std::invalid_argument);
  EXPECT_THROW(TestFunction(observed, curves.pointers, grid, 0.95, tooFew), std::invalid_argument);
}

// A single simulation is compared with the colony's curve alone.
TEST(FunctionTest, OneSimulation) {
  const DistanceGrid grid = MakeGrid(1);
  const std::vector<double> observed(DistanceGrid::kGridSize, 1);
  const Curves sims = ConstantCurves({3});
  const FunctionTest t = TestFunction(observed, sims.pointers, grid, 0.95);
  EXPECT_EQ(t.madObserved, 2);
  EXPECT_EQ(t.madSimMean, 2);
  EXPECT_EQ(t.madP, 1);
  EXPECT_EQ(t.lo[0], 3);
  EXPECT_EQ(t.hi[512], 3);
}

// Ranks and envelopes from simulations 0 1 ... K-1 (constant curves): the j-th smallest is j - 1,
// the j-th largest K - j; the departures from the mean (K - 1) / 2 give the global half-width.
TEST(FunctionTest, EnvelopeRanks) {
  struct Case {
    int K;
    double level;
    std::size_t pointwise, global;
  };
  const std::vector<Case> cases = {
      {99, 0.95, 2, 5},  // the usual choice: 2j / 100 <= 0.05 and j / 100 <= 0.05
      {19, 0.8, 2, 4},   // (1 - 0.8) x 20 / 2 is 1.9999999999999996 in doubles
      {19, 0.9, 1, 2},   // likewise (1 - 0.9) x 20
      {5, 0.95, 1, 1},   // j would be 0: at least 1
      {4, 0.01, 2, 4},   // global rank at most K
      {1, 0.5, 1, 1},
  };
  const DistanceGrid grid = MakeGrid(1);
  const std::vector<double> observed(DistanceGrid::kGridSize, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE("K " + std::to_string(c.K) + " level " + std::to_string(c.level));
    std::vector<std::optional<double>> values;
    for (int k = 0; k < c.K; ++k) {
      values.push_back(c.K - 1 - k);  // order must not matter
    }
    const Curves sims = ConstantCurves(values);
    const FunctionTest t = TestFunction(observed, sims.pointers, grid, c.level);
    EXPECT_EQ(t.pointwiseRank, c.pointwise);
    EXPECT_EQ(t.globalRank, c.global);
    const double m = (c.K - 1) / 2.0;
    EXPECT_EQ(t.lo[7], static_cast<double>(c.pointwise - 1));
    EXPECT_EQ(t.hi[7], static_cast<double>(c.K - c.pointwise));
    // Departures |k - m| sorted downwards: m, m, m - 1, m - 1, ...
    const double halfWidth = m - std::floor((c.global - 1) / 2.0);
    EXPECT_DOUBLE_EQ(t.globalLo[300], m - halfWidth);
    EXPECT_DOUBLE_EQ(t.globalHi[300], m + halfWidth);
  }
}

// Envelopes follow the curves point by point, not whole curves.
TEST(FunctionTest, PointwiseEnvelopeCrossingCurves) {
  const DistanceGrid grid = MakeGrid(1);
  std::vector<std::vector<double>> storage(3, std::vector<double>(DistanceGrid::kGridSize));
  for (std::size_t k = 0; k < DistanceGrid::kGridSize; ++k) {
    storage[0][k] = static_cast<double>(k);
    storage[1][k] = 512.0 - static_cast<double>(k);
    storage[2][k] = 256;
  }
  const std::vector<const std::vector<double>*> sims = {&storage[0], &storage[1], &storage[2]};
  const FunctionTest t = TestFunction(storage[2], sims, grid, 0.5);
  EXPECT_EQ(t.lo[0], 0);
  EXPECT_EQ(t.hi[0], 512);
  EXPECT_EQ(t.lo[512], 0);
  EXPECT_EQ(t.hi[512], 512);
  EXPECT_EQ(t.lo[256], 256);
  EXPECT_EQ(t.hi[256], 256);
  EXPECT_EQ(t.globalHi[100], 256 + 256);  // both crossing curves depart 256 at an end
}

// The pointwise envelope is kept as the extreme values seen so far at each distance: it must be the
// order statistics of all the curves, whatever their order, with ties and values coming in after
// the extremes are filled, at every rank.
TEST(FunctionTest, PointwiseEnvelopeIsTheOrderStatistics) {
  const DistanceGrid grid = MakeGrid(1);
  const std::vector<double> observed(DistanceGrid::kGridSize, 0.5);
  for (const int K : {1, 2, 7, 40, 99}) {
    for (const double level : {0.95, 0.5, 0.1}) {
      SCOPED_TRACE("K " + std::to_string(K) + " level " + std::to_string(level));
      // Values on a coarse lattice (many ties, as G has) at even distances, distinct ones at odd
      // distances; the order of the curves is scrambled.
      std::vector<std::vector<double>> storage(K, std::vector<double>(DistanceGrid::kGridSize));
      std::uint32_t state = 12345;
      for (std::size_t k = 0; k < DistanceGrid::kGridSize; ++k) {
        for (int c = 0; c < K; ++c) {
          state = state * 1664525u + 1013904223u;
          storage[c][k] = k % 2 == 0 ? static_cast<double>(state >> 29) / 8
                                     : static_cast<double>(state >> 8) / 16777216.0;
        }
      }
      std::vector<const std::vector<double>*> sims;
      for (const std::vector<double>& curve : storage) {
        sims.push_back(&curve);
      }
      const FunctionTest t = TestFunction(observed, sims, grid, level);
      const std::size_t j = t.pointwiseRank;
      ASSERT_GE(j, 1u);
      std::vector<std::vector<double>> columns(DistanceGrid::kGridSize);
      for (std::size_t k = 0; k < DistanceGrid::kGridSize; ++k) {
        for (const std::vector<double>& curve : storage) {
          columns[k].push_back(curve[k]);
        }
        std::sort(columns[k].begin(), columns[k].end());
        ASSERT_EQ(t.lo[k], columns[k][j - 1]) << "at " << k;
        ASSERT_EQ(t.hi[k], columns[k][K - j]) << "at " << k;
      }
      // Kept from the first pass, deeper than the envelope needs or just deep enough, the order
      // statistics give the same envelope, and the tails are each distance's extreme values.
      for (const std::size_t depth : {j, j + 3, static_cast<std::size_t>(K) + 5}) {
        FunctionTestBuilder builder(observed, grid, level, depth);
        for (const std::vector<double>* curve : sims) {
          builder.Add(curve);
        }
        builder.EndFirstPass();
        const ExtremeValues& tails = builder.Tails();
        ASSERT_EQ(tails.Kept(), std::min<std::size_t>(depth, K));
        for (std::size_t k = 0; k < DistanceGrid::kGridSize; ++k) {
          const std::vector<double>& column = columns[k];
          ASSERT_TRUE(std::equal(tails.Low(k).begin(), tails.Low(k).end(), column.begin()));
          ASSERT_TRUE(std::equal(tails.High(k).begin(), tails.High(k).end(), column.rbegin()));
        }
        for (const std::vector<double>* curve : sims) {
          builder.AddAgain(curve);
        }
        const FunctionTest kept = builder.Finish();
        ASSERT_EQ(kept.lo, t.lo);
        ASSERT_EQ(kept.hi, t.hi);
      }
      if (j > 1) {
        FunctionTestBuilder shallow(observed, grid, level, j - 1);
        for (const std::vector<double>* curve : sims) {
          shallow.Add(curve);
        }
        EXPECT_THROW(shallow.EndFirstPass(), std::logic_error);
      }
    }
  }
}

// The builder's second pass must hand over the curves of the first; anything else is a fault of
// the caller, not a test result.
TEST(FunctionTest, BuilderRefusesASecondPassUnlikeTheFirst) {
  const DistanceGrid grid = MakeGrid(1);
  const std::vector<double> observed(DistanceGrid::kGridSize, 0);
  const Curves sims = ConstantCurves({1, std::nullopt, 2});
  const auto firstPass = [&] {
    FunctionTestBuilder builder(observed, grid, 0.95);
    for (const std::vector<double>* curve : sims.pointers) {
      builder.Add(curve);
    }
    return builder;
  };
  {
    FunctionTestBuilder builder = firstPass();
    builder.AddAgain(sims.pointers[0]);
    builder.AddAgain(sims.pointers[1]);
    EXPECT_THROW(builder.Finish(), std::logic_error);  // one curve short
  }
  {
    FunctionTestBuilder builder = firstPass();
    builder.AddAgain(sims.pointers[0]);
    builder.AddAgain(sims.pointers[2]);
    EXPECT_THROW(builder.AddAgain(sims.pointers[2]),
                 std::logic_error);  // defined, unlike the first
  }
  {
    FunctionTestBuilder builder = firstPass();
    builder.AddAgain(nullptr);
    EXPECT_THROW(builder.AddAgain(nullptr), std::logic_error);  // two undefined, the first had one
  }
  {
    FunctionTestBuilder builder = firstPass();
    for (const std::vector<double>* curve : sims.pointers) {
      builder.AddAgain(curve);
    }
    EXPECT_THROW(builder.AddAgain(sims.pointers[0]), std::logic_error);  // one too many
    EXPECT_THROW(builder.Add(sims.pointers[0]), std::logic_error);       // first pass is over
  }
}

// The second pass in pieces, the departures worked out apart (here in reverse order, on two
// threads) and handed over with each curve, gives the test of the plain second pass to the bit:
// with undefined curves among the others, none defined, and curves on a lattice of values.
TEST(FunctionTest, DeparturesWorkedOutApartGiveTheSameTest) {
  const DistanceGrid grid = MakeGrid(2);
  std::vector<double> observed(DistanceGrid::kGridSize);
  for (std::size_t k = 0; k < observed.size(); ++k) {
    observed[k] = std::sqrt(static_cast<double>(k)) / 7;
  }
  const auto scrambled = [](std::size_t count, std::uint32_t seed) {
    std::vector<std::vector<double>> curves(count, std::vector<double>(DistanceGrid::kGridSize));
    for (std::vector<double>& curve : curves) {
      for (std::size_t k = 0; k < curve.size(); ++k) {
        seed = seed * 1664525u + 1013904223u;
        curve[k] = k % 3 == 0 ? static_cast<double>(seed >> 29) / 8
                              : static_cast<double>(seed >> 8) / 16777216.0 * 3;
      }
    }
    return curves;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct Case {
    const char* name;
    std::vector<std::vector<double>> curves;
    std::vector<std::size_t> undefined;  // null curves
    std::vector<std::size_t> withNaN;
    double level;
  } cases[] = {
      {"40 curves", scrambled(40, 1), {}, {}, 0.95},
      {"99 curves, some undefined", scrambled(99, 2), {3, 50}, {0, 98}, 0.9},
      {"one curve", scrambled(1, 3), {}, {}, 0.95},
      {"none defined", scrambled(3, 4), {1}, {0, 2}, 0.95},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<double>> curves = c.curves;
    for (std::size_t i : c.withNaN) {
      curves[i][100] = nan;
    }
    std::vector<const std::vector<double>*> pointers;
    for (const std::vector<double>& curve : curves) {
      pointers.push_back(&curve);
    }
    for (std::size_t i : c.undefined) {
      pointers[i] = nullptr;
    }
    const FunctionTest plain = TestFunction(observed, pointers, grid, c.level);

    FunctionTestBuilder builder(observed, grid, c.level);
    const auto span = [&](std::size_t i) {
      return pointers[i] == nullptr ? std::span<const double>()
                                    : std::span<const double>(*pointers[i]);
    };
    for (std::size_t i = 0; i < pointers.size(); ++i) {
      builder.Add(span(i));
    }
    EXPECT_THROW(builder.DeparturesOf(span(0)), std::logic_error);  // m is not known yet
    builder.EndFirstPass();
    std::vector<std::optional<FunctionTestBuilder::Departures>> departures(pointers.size());
    const std::size_t half = pointers.size() / 2;
    std::thread other([&] {
      for (std::size_t i = pointers.size(); i-- > half;) {
        departures[i] = builder.DeparturesOf(span(i));
      }
    });
    for (std::size_t i = half; i-- > 0;) {
      departures[i] = builder.DeparturesOf(span(i));
    }
    other.join();
    for (std::size_t i = 0; i < pointers.size(); ++i) {
      builder.AddAgain(span(i), departures[i]);
    }
    const FunctionTest pieces = builder.Finish();

    const auto same = [](double a, double b) {
      return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    };
    const auto sameCurve = [&](const std::vector<double>& a, const std::vector<double>& b) {
      return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
    };
    EXPECT_EQ(pieces.used, plain.used);
    EXPECT_EQ(pieces.undefined, plain.undefined);
    EXPECT_EQ(pieces.pointwiseRank, plain.pointwiseRank);
    EXPECT_EQ(pieces.globalRank, plain.globalRank);
    for (const auto& [a, b] : {std::pair{pieces.madObserved, plain.madObserved},
                               {pieces.madSimMean, plain.madSimMean},
                               {pieces.madSimLo, plain.madSimLo},
                               {pieces.madSimHi, plain.madSimHi},
                               {pieces.madP, plain.madP},
                               {pieces.dclfObserved, plain.dclfObserved},
                               {pieces.dclfSimMean, plain.dclfSimMean},
                               {pieces.dclfSimLo, plain.dclfSimLo},
                               {pieces.dclfSimHi, plain.dclfSimHi},
                               {pieces.dclfP, plain.dclfP}}) {
      EXPECT_TRUE(same(a, b)) << a << " and " << b;
    }
    EXPECT_TRUE(sameCurve(pieces.mean, plain.mean));
    EXPECT_TRUE(sameCurve(pieces.lo, plain.lo));
    EXPECT_TRUE(sameCurve(pieces.hi, plain.hi));
    EXPECT_TRUE(sameCurve(pieces.globalLo, plain.globalLo));
    EXPECT_TRUE(sameCurve(pieces.globalHi, plain.globalHi));
  }
}

TEST(FunctionTest, NothingToCompareWithAndBadArguments) {
  const DistanceGrid grid = MakeGrid(1);
  const std::vector<double> observed(DistanceGrid::kGridSize, 0);
  const Curves none = ConstantCurves({std::nullopt, std::nullopt});
  const FunctionTest t = TestFunction(observed, none.pointers, grid, 0.95);
  EXPECT_EQ(t.used, 0u);
  EXPECT_EQ(t.undefined, 2u);
  EXPECT_TRUE(std::isnan(t.madP) && std::isnan(t.dclfObserved) && std::isnan(t.mean[0]) &&
              std::isnan(t.globalHi[512]));

  const Curves sims = ConstantCurves({1, 2, std::numeric_limits<double>::quiet_NaN()});
  EXPECT_EQ(TestFunction(observed, sims.pointers, grid, 0.5).undefined, 1u);
  EXPECT_THROW(TestFunction(observed, sims.pointers, grid, 1.0), std::invalid_argument);
  const Curves notFinite = ConstantCurves({std::numeric_limits<double>::infinity()});
  EXPECT_THROW(TestFunction(notFinite.storage[0], sims.pointers, grid, 0.5), std::invalid_argument);
  const std::vector<double> shortCurve(100, 0);
  EXPECT_THROW(TestFunction(shortCurve, sims.pointers, grid, 0.95), std::invalid_argument);
  const std::vector<const std::vector<double>*> mixed = {&shortCurve};
  EXPECT_THROW(TestFunction(observed, mixed, grid, 0.95), std::invalid_argument);
}

}  // namespace
}  // namespace analysis
