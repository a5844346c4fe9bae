/*
 * Drives whole runs of BgenerateClick against a FakeWindow and checks the lists, the summary, the
 * window calls and the position of the random stream. A run draws one Poisson uniform for the
 * number of places, two uniforms per place and two per nest, so the end state of the stream shows
 * exactly how far it got. Tests step in through the window's callbacks, to stop a run or raise
 * flags, and through BeforeRecordAllocation, to make memory run out. That hook is global and must
 * be set back to null before a test ends.
 */
#include "sampling/generation_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "fake_window.h"
#include "sampling/floating_point.h"
#include "sampling/uniform.h"
#include "sampling/variates.h"
#include "stream_helpers.h"

namespace sampling {
namespace {

using sampling_test::FakeWindow;
using sampling_test::StateBefore;

// A plain copy of a nest whose defaulted comparison lets whole lists be compared exactly.
struct NestRecord {
  int index;
  double x, y, r;
  bool operator==(const NestRecord&) const = default;
};

// Copies the nests out, so the result stays valid when a later run or a clear changes the list.
std::vector<NestRecord> NestsOf(const SampleState& state) {
  std::vector<NestRecord> out;
  for (const TNest& n : state.Nests) {
    out.push_back({n.index, n.x, n.y, n.r});
  }
  return out;
}

std::vector<std::pair<double, double>> PlacesOf(const SampleState& state) {
  std::vector<std::pair<double, double>> out;
  for (const TNestPlace& p : state.NestPlaces) {
    out.emplace_back(p.x, p.y);
  }
  return out;
}

class GenerationRun : public ::testing::Test {
 protected:
  // A fixed start makes the runs repeatable; tests that need another stream position set it
  // themselves.
  GenerationRun() { state.uniform.UniformState = 45296789u; }

  void Set(long double m, long double sigma2, long double n, long double g) {
    window.parameters = {
        {Parameter::M, m}, {Parameter::sigma2, sigma2}, {Parameter::N, n}, {Parameter::G, g}};
  }

  // Declared before the window, which is built with a reference to it.
  SampleState state;
  FakeWindow window{state};
};

TEST_F(GenerationRun, DefaultsBuildACompleteSample) {
  const RunSummary summary = BgenerateClick(state, window);

  EXPECT_NEAR(summary.plotSide, 26.8328, 1e-4);
  // The side is sqrt(N) * 3 * M, worked out in extended precision and rounded once to double, so
  // exact equality is expected.
  EXPECT_EQ(summary.plotSide, static_cast<double>(std::sqrt(20.0L) * 6.0L));
  // Lambda is G times the plot's area: 0.05 * 26.8328^2 = 0.05 * 720 = 36.
  EXPECT_NEAR(static_cast<double>(summary.lambda), 36.0, 1e-9);
  EXPECT_EQ(PlacesOf(state).size(), static_cast<std::size_t>(summary.placeCount));
  const auto nests = NestsOf(state);
  ASSERT_EQ(nests.size(), 20u);
  EXPECT_EQ(nests[0].index, 1);
  EXPECT_EQ(nests[0].x, 0.0);
  EXPECT_EQ(nests[0].y, 0.0);
  for (std::size_t j = 0; j < nests.size(); ++j) {
    EXPECT_EQ(nests[j].index, static_cast<int>(j + 1));
  }
  EXPECT_FALSE(state.StopFlag);
  ASSERT_EQ(window.drawings.size(), 1u);
  EXPECT_EQ(window.drawings[0].plotSide, summary.plotSide);
  EXPECT_FALSE(window.drawings[0].stopFlag);
  EXPECT_EQ(window.drawings[0].nests, 20u);
  EXPECT_TRUE(window.AllButtonsEnabled());
  // One event processing per nest, and none while the places are made.
  EXPECT_EQ(window.eventProcessings, 20);
}

TEST_F(GenerationRun, TalksToTheWindowInItsOrder) {
  // A single nest keeps the expected list short: one "events" entry, and a progress maximum of the
  // place count plus 1.
  Set(2, 0.5, 1, 0.05);
  const RunSummary summary = BgenerateClick(state, window);
  const std::vector<std::string> expected = {
      "read N",
      "min 1",
      "read sigma2",
      "read M",
      "disable Bgenerate",
      "disable Button1",
      "disable Button2",
      "read G",
      "read G",
      "min 1",
      "max " + std::to_string(summary.placeCount + 1),
      "events",
      "draw",
      "enable Bgenerate",
      "enable Button1",
      "enable Button2",
  };
  EXPECT_EQ(window.calls, expected);
}

TEST_F(GenerationRun, ProgressCoversPlacesThenNestsAndReturnsToOne) {
  const RunSummary summary = BgenerateClick(state, window);
  const int places = summary.placeCount;
  EXPECT_EQ(window.progressMin, 1);
  EXPECT_EQ(window.progressMax, places + 20);
  std::vector<int> expected;
  // The i-th place reports i + 1. With 5 places the positions are 2 to 6, then 6 to 25 for the
  // nests, so 6 comes twice, and at last 1.
  for (int i = 1; i <= places; ++i) {
    expected.push_back(i + 1);
  }
  for (int j = 1; j <= 20; ++j) {
    expected.push_back(places + j);
  }
  expected.push_back(1);
  EXPECT_EQ(window.positions, expected);
}

TEST_F(GenerationRun, SameStateAndParametersGiveIdenticalLists) {
  BgenerateClick(state, window);
  const auto nests = NestsOf(state);
  const auto places = PlacesOf(state);
  const std::uint32_t after = state.uniform.UniformState;

  // A second state and window, so nothing but the start value and the parameters is shared with
  // the first run.
  SampleState again;
  again.uniform.UniformState = 45296789u;
  FakeWindow otherWindow(again);
  BgenerateClick(again, otherWindow);
  EXPECT_EQ(NestsOf(again), nests);
  EXPECT_EQ(PlacesOf(again), places);
  EXPECT_EQ(again.uniform.UniformState, after);
}

TEST_F(GenerationRun, ConsumesOnePoissonUniformTwoPerPlaceAndTwoPerNest) {
  const RunSummary summary = BgenerateClick(state, window);
  UniformStream expected{45296789u};
  // With 36 places, for example, this makes 1 + 72 + 40 = 113 draws.
  for (int i = 0; i < 1 + 2 * summary.placeCount + 2 * 20; ++i) {
    GenUniform(expected);
  }
  EXPECT_EQ(state.uniform.UniformState, expected.UniformState);
}

TEST_F(GenerationRun, RefusalBoundaryFollowsTheExtendedExponential) {
  // The area is 63 * (3 * 5)^2 = 14175, times 0.8 gives a mean of 11340, just under the limit. One
  // more nest gives 14400 * 0.8 = 11520, just over it.
  Set(5, 0.5, 63, 0.8);
  state.uniform.UniformState = 1;
  const RunSummary accepted = BgenerateClick(state, window);
  EXPECT_FALSE(accepted.refused);
  EXPECT_NEAR(static_cast<double>(accepted.lambda), 11340.0, 1e-6);
  EXPECT_EQ(NestsOf(state).size(), 63u);

  window.parameters[Parameter::N] = 64;
  // Read after the accepted run, which has moved the stream on.
  const std::uint32_t before = state.uniform.UniformState;
  const RunSummary refused = BgenerateClick(state, window);
  EXPECT_TRUE(refused.refused);
  EXPECT_NEAR(static_cast<double>(refused.lambda), 11520.0, 1e-6);
  EXPECT_EQ(state.uniform.UniformState, before) << "a refused run draws no uniform";
  EXPECT_TRUE(state.NestPlaces.empty());
  EXPECT_TRUE(state.Nests.empty());
  EXPECT_TRUE(state.StopFlag);
  // The maximum covers the 64 nests alone, since a refused run has no places to add.
  EXPECT_EQ(window.progressMax, 64);
  ASSERT_EQ(window.drawings.size(), 2u);
  EXPECT_TRUE(window.drawings[1].stopFlag);
  // The fake counts over both runs, and the accepted one made all 63.
  EXPECT_EQ(window.eventProcessings, 63) << "the refused run processes no events";
  EXPECT_TRUE(window.AllButtonsEnabled());
}

// The limit a refusal states is the very edge of the test: on a plot of side 1 lambda is G.
TEST(RefusalLimit, IsTheLastMeanWhoseExponentialIsNotZero) {
  // With 80-bit extended numbers the edge is 16446 * ln 2 = 11399.4985: there the exponential
  // reaches half of the smallest number, 2^-16445, and rounds to 0.
  const long double limit = MaxMeanPlaceCount();
  EXPECT_NEAR(static_cast<double>(limit), 11399.4985, 1e-4);
  EXPECT_FALSE(IsRefused(1, limit, 1.0));
  // Takes the next extended number above the limit, the smallest step that can cross it.
  EXPECT_TRUE(IsRefused(1, std::nextafter(limit, 20000.0L), 1.0));
}

// No nests, or a mean radius of 0 (a plot of side 0, which the picture cannot scale).
TEST_F(GenerationRun, NoNestsOrNoPlotIsRefusedWithoutAnError) {
  // 0.4 and -0.5 both round to 0 nests, the second as a tie that goes to the even number. Minus
  // zero for M must count as zero too.
  const struct { long double m, n; } cases[] = {{2, 0}, {2, 0.4L}, {2, -0.5L}, {0, 20}, {-0.0L, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "M " << static_cast<double>(c.m) << " N " << static_cast<double>(c.n));
    Set(c.m, 0.5, c.n, 0.05);
    // The fake keeps the drawings of earlier cases, and exactly one is expected for each.
    window.drawings.clear();
    const std::uint32_t before = state.uniform.UniformState;
    RunSummary summary;
    ASSERT_NO_THROW(summary = BgenerateClick(state, window));
    EXPECT_TRUE(summary.refused);
    EXPECT_EQ(summary.lambda, 0);
    EXPECT_EQ(state.uniform.UniformState, before);
    EXPECT_TRUE(state.NestPlaces.empty());
    EXPECT_TRUE(state.Nests.empty());
    EXPECT_TRUE(state.StopFlag);
    ASSERT_EQ(window.drawings.size(), 1u);
    EXPECT_TRUE(window.drawings[0].stopFlag);
    // The bar's minimum is 1, so a maximum of 0 would be refused; with M 0 and N 20 it is 20.
    EXPECT_EQ(window.progressMax, std::max(1, static_cast<int>(std::nearbyint(c.n))));
    EXPECT_TRUE(window.AllButtonsEnabled());
  }
}

// A nest after the first for which no place is free goes to the centre and is counted; the first
// goes there by rule and is not. Checked against the lists over many runs with none, some and all
// nests unplaced.
TEST_F(GenerationRun, CountsTheNestsThatFoundNoPlace) {
  const struct {
    long double m, sigma2, n, g;
    int expectAtLeast;  // runs with unplaced nests among the 200
  } cases[] = {
      {2, 0.5, 20, 0.05, 20},       // the defaults: often some
      {2, 0.5, 20, 2, 0},           // places everywhere: hardly ever
      {0.01, 0.5, 5, 0.0001, 200},  // no places at all: every nest after the first
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.g));
    Set(c.m, c.sigma2, c.n, c.g);
    int runsWithUnplaced = 0;
    // The stream is not reset between runs, so the 200 runs see different numbers.
    for (int run = 0; run < 200; ++run) {
      const RunSummary summary = BgenerateClick(state, window);
      int atCentre = 0;
      for (const NestRecord& nest : NestsOf(state)) {
        // The first nest lies at the centre by rule, so only later ones count as unplaced.
        atCentre += nest.index > 1 && nest.x == 0 && nest.y == 0 ? 1 : 0;
      }
      ASSERT_EQ(summary.unplacedNests, atCentre) << "run " << run;
      runsWithUnplaced += summary.unplacedNests > 0 ? 1 : 0;
      if (summary.placeCount == 0) {
        // Without places all but the first nest miss out: 4 of 5 here.
        EXPECT_EQ(summary.unplacedNests, static_cast<int>(c.n) - 1);
      }
    }
    EXPECT_GE(runsWithUnplaced, c.expectAtLeast);
  }
}

TEST_F(GenerationRun, UnplacedCountStopsWithTheRun) {
  Set(0.01, 0.5, 10, 0.0001);  // no places: every nest after the first is unplaced
  window.onProcessEvents = [&](int k) {
    if (k == 4) {
      state.StopFlag = true;
    }
  };
  // Nests 1 to 4 are built, since the fourth is still completed after the stop, and the first is
  // not counted, which leaves 3.
  EXPECT_EQ(BgenerateClick(state, window).unplacedNests, 3);
  Set(5, 0.5, 64, 0.8);  // refused: no nests at all
  EXPECT_EQ(BgenerateClick(state, window).unplacedNests, 0);
}

TEST_F(GenerationRun, ZeroVarianceGivesEveryNestTheMeanRadius) {
  // With no variance the radius is M itself, and 1.5 is exact in binary.
  Set(1.5, 0, 30, 0.3);
  BgenerateClick(state, window);
  for (const NestRecord& nest : NestsOf(state)) {
    EXPECT_EQ(nest.r, 1.5);
  }
}

TEST_F(GenerationRun, WithoutPlacesEveryNestGoesToTheCentreWithItsOwnNumber) {
  // The mean is 0.0001 * 5 * 0.03^2 = 4.5e-7, so the Poisson draw gives no place here.
  Set(0.01, 0.5, 5, 0.0001);  // a mean below one in a million places
  BgenerateClick(state, window);
  EXPECT_TRUE(state.NestPlaces.empty());
  const auto nests = NestsOf(state);
  ASSERT_EQ(nests.size(), 5u);
  for (int j = 0; j < 5; ++j) {
    EXPECT_EQ(nests[j].index, j + 1);
    EXPECT_EQ(nests[j].x, 0.0);
    EXPECT_EQ(nests[j].y, 0.0);
  }
}

TEST_F(GenerationRun, NegativePlotSideSendsEveryNestToTheCentre) {
  // The side is sqrt(5) * 3 * -1 = -6.7, but its square is 45, so the mean of 22.5 is positive and
  // places are still made.
  Set(-1, 0, 5, 0.5);  // a typed M below zero, run with Enter
  const RunSummary summary = BgenerateClick(state, window);
  EXPECT_LT(summary.plotSide, 0);
  EXPECT_GT(summary.placeCount, 0);
  for (const NestRecord& nest : NestsOf(state)) {
    EXPECT_EQ(nest.x, 0.0);
    EXPECT_EQ(nest.y, 0.0);
    EXPECT_EQ(nest.r, -1.0);
  }
}

TEST_F(GenerationRun, NestsNeverOverlapEarlierOnesUnlessNoPlaceIsFree) {
  Set(2, 0.5, 40, 0.3);
  BgenerateClick(state, window);
  NestList placed;
  for (const NestRecord& nest : NestsOf(state)) {
    const bool atCentre = nest.x == 0 && nest.y == 0;
    // Nests at the centre are left out of the check, because one that found no free place goes
    // there even if it overlaps.
    if (!placed.empty() && !atCentre) {
      EXPECT_FALSE(Overlaps(placed, nest.x, nest.y, nest.r)) << "nest " << nest.index;
    }
    // Added after its own check, so a nest is compared with the earlier ones only; centre nests
    // are added too and must be avoided by the later ones.
    AddNest(placed, nest.index, nest.x, nest.y, nest.r);
  }
}

TEST_F(GenerationRun, StopDuringTheKthNestCompletesThatNestOnly) {
  window.onProcessEvents = [&](int k) {
    // The flag goes up while the third nest's events are handled; that nest is finished and the
    // loop then ends.
    if (k == 3) {
      state.StopFlag = true;
    }
  };
  const RunSummary summary = BgenerateClick(state, window);
  EXPECT_EQ(NestsOf(state).size(), 3u);
  // The stop comes after the places were made, so their list is complete.
  EXPECT_EQ(PlacesOf(state).size(), static_cast<std::size_t>(summary.placeCount));
  EXPECT_EQ(window.eventProcessings, 3);
  ASSERT_EQ(window.drawings.size(), 1u);
  EXPECT_TRUE(window.drawings[0].stopFlag);
  EXPECT_EQ(window.positions.back(), 1);
  EXPECT_TRUE(window.AllButtonsEnabled());
}

// A stop asked, or memory running out, while the k-th place goes to the list leaves the places
// before it (and the k-th, for a stop) and the stream where the k-th place left it, wherever k
// falls among the places drawn together.
TEST_F(GenerationRun, PlacesEndAtTheKthWithTheStreamWhereItLeftIt) {
  Set(2, 0.5, 20, 0.5);  // about 360 places
  const double plotSide = PlotSideOf(20, 2.0);
  UniformStream afterPoisson{45296789u};
  // Repeats the run's first draw on a copy of the stream, which yields the same place count and
  // the position where the places begin.
  const std::int32_t places =
      GenPoisson(afterPoisson, fp::ToDouble(MeanPlaceCount(0.5L, plotSide)));
  // Covers the first places, both sides of 64, one beyond 128 and the very last place.
  for (const int k : {1, 2, 63, 64, 65, 130, places}) {
    SCOPED_TRACE("place " + std::to_string(k));
    UniformStream afterKth = afterPoisson;
    // Two uniforms for each of the first k places.
    SkipUniforms(afterKth, 2 * static_cast<std::uint64_t>(k));
    {
      SampleState stopped;
      stopped.uniform.UniformState = 45296789u;
      FakeWindow stopping(stopped);
      stopping.parameters = window.parameters;
      stopping.onProgressPosition = [&](int position) {
        // The k-th place reports position k + 1. The first nest would report places + 1 again, but
        // with k at the last place the stop has already ended the run.
        if (position == k + 1) {
          stopped.StopFlag = true;
        }
      };
      BgenerateClick(stopped, stopping);
      EXPECT_EQ(PlacesOf(stopped).size(), static_cast<std::size_t>(k));
      EXPECT_EQ(NestsOf(stopped).size(), 0u);
      EXPECT_EQ(stopped.uniform.UniformState, afterKth.UniformState);
    }
    // A lambda without captures can use a static local. It is assigned on its own line because a
    // static's initialiser would run in the first round only.
    static int allowed;
    allowed = k - 1;
    BeforeRecordAllocation = [] {
      // With k = 1 nothing is allowed and the first allocation fails; otherwise k - 1 records
      // succeed before the throw.
      if (allowed-- <= 0) {
        throw std::bad_alloc();
      }
    };
    SampleState failed;
    failed.uniform.UniformState = 45296789u;
    FakeWindow failing(failed);
    failing.parameters = window.parameters;
    EXPECT_THROW(BgenerateClick(failed, failing), std::bad_alloc);
    // Left in place, the hook would make later rounds and tests fail.
    BeforeRecordAllocation = nullptr;
    EXPECT_EQ(PlacesOf(failed).size(), static_cast<std::size_t>(k - 1));
    // The k-th place is missing from the list, yet its two uniforms are spent.
    EXPECT_EQ(failed.uniform.UniformState, afterKth.UniformState);
  }
}

TEST_F(GenerationRun, ListsClearedDuringEventProcessingAreTakenAsFound) {
  window.onProcessEvents = [&](int k) {
    if (k == 4) {  // what closing the window does
      state.StopFlag = true;
      ClearNests(state.Nests);
      ClearNestPlaces(state.NestPlaces);
    }
  };
  BgenerateClick(state, window);
  const auto nests = NestsOf(state);
  // Events are handled before the current nest is added, so the fourth nest goes into the emptied
  // list and becomes number 1 at the centre.
  ASSERT_EQ(nests.size(), 1u);
  // The radius is compared with itself, as it depends on the draws.
  EXPECT_EQ(nests[0], (NestRecord{1, 0.0, 0.0, nests[0].r}));
  EXPECT_TRUE(state.NestPlaces.empty());
}

TEST_F(GenerationRun, ErrorsPassOnWithButtonsEnabledAndListsKept) {
  struct Case {
    const char* name;
    long double m, sigma2, n, g;
    FloatingPointError::Kind kind;
  };
  // The first two fail in a square root. In the third, 3 * sqrt(20) * 1e308 = 1.3e309 exceeds a
  // double. The last has a mean of -7.2e12, so the exponential of its opposite overflows.
  const Case cases[] = {
      {"negative N", 2, 0.5, -5, 0.05, FloatingPointError::Kind::InvalidOperation},
      {"negative variance", 2, -0.5, 20, 0.05, FloatingPointError::Kind::InvalidOperation},
      {"plot side beyond a double", 1e308L, 0.5, 20, 0.05, FloatingPointError::Kind::Overflow},
      {"M beyond a double", 1e400L, 0.5, 20, 0.05, FloatingPointError::Kind::Overflow},
      {"exponential overflowing", 2, 0.5, 20, -1e10L, FloatingPointError::Kind::Overflow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set(c.m, c.sigma2, c.n, c.g);
    try {
      BgenerateClick(state, window);
      ADD_FAILURE() << "no error";
    } catch (const FloatingPointError& error) {
      EXPECT_EQ(error.kind(), c.kind);
    }
    EXPECT_TRUE(window.AllButtonsEnabled());
    // No case may draw, so the shared window's record stays empty throughout the loop.
    EXPECT_TRUE(window.drawings.empty());
  }
}

TEST_F(GenerationRun, ZeroUniformForTheLogarithmEndsTheRunAfterTheNestsBuilt) {
  Set(0.01, 0.5, 5, 0.0001);  // no places: draws are 1 Poisson uniform, then 2 per nest
  // The sixth uniform is the zero: one for Poisson, two for each of two nests, then the first of
  // the third nest.
  state.uniform.UniformState = StateBefore(0, 1 + 2 + 2 + 1);  // the third nest's first uniform
  try {
    BgenerateClick(state, window);
    ADD_FAILURE() << "no error";
  } catch (const FloatingPointError& error) {
    // The logarithm's step fails; the steps after it, made from its infinite result, must not
    // change which error is reported.
    EXPECT_EQ(error.kind(), FloatingPointError::Kind::DivisionByZero);
  }
  // The state is 0 right after the sixth draw. One more draw gives the expected end, because the
  // third nest's second uniform is also taken before the error is reported.
  UniformStream afterTheNestsUniforms{0};
  GenUniform(afterTheNestsUniforms);
  EXPECT_EQ(state.uniform.UniformState, afterTheNestsUniforms.UniformState);
  EXPECT_EQ(NestsOf(state).size(), 2u);
  EXPECT_TRUE(window.drawings.empty());
  EXPECT_TRUE(window.AllButtonsEnabled());
  // Only a run that ends without an error returns the bar to 1.
  EXPECT_NE(window.positions.back(), 1) << "the progress bar is left where the error struck";
}

// The window's own code (its progress bar, the event handlers) may leave floating-point flags
// raised between the steps of a run; they belong to no step and must not fail it.
TEST_F(GenerationRun, FlagsRaisedByTheWindowBetweenStepsAreNoErrors) {
  struct Case {
    const char* name;
    int flags;
    bool duringProgress;  // else during event processing
  };
  const Case cases[] = {
      {"invalid while places are made", FE_INVALID, true},
      {"overflow and division while places are made", FE_OVERFLOW | FE_DIVBYZERO, true},
      {"invalid while nests are placed", FE_INVALID, false},
      {"division by zero while nests are placed", FE_DIVBYZERO, false},
  };
  // Both rules run, since each does its own floating-point steps and must ignore flags that were
  // raised outside them.
  for (const PlacementRule rule : {PlacementRule::Literal, PlacementRule::Fast}) {
    SampleState plain;
    plain.uniform.UniformState = 45296789u;
    FakeWindow plainWindow(plain);
    // The reference run, without flags raised by the window, which the disturbed runs must match
    // exactly.
    BgenerateClick(plain, plainWindow, rule);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      SampleState raised;
      raised.uniform.UniformState = 45296789u;
      FakeWindow raisingWindow(raised);
      // Sets the flags on the running thread without throwing, as a toolkit's own arithmetic
      // might.
      const auto raise = [&](int) { std::feraiseexcept(c.flags); };
      (c.duringProgress ? raisingWindow.onProgressPosition : raisingWindow.onProcessEvents) = raise;
      ASSERT_NO_THROW(BgenerateClick(raised, raisingWindow, rule));
      EXPECT_EQ(NestsOf(raised), NestsOf(plain));
      EXPECT_EQ(PlacesOf(raised), PlacesOf(plain));
      EXPECT_EQ(raised.uniform.UniformState, plain.uniform.UniformState);
    }
  }
  // Flags stay raised until cleared, so they are dropped here before other tests run.
  std::feclearexcept(FE_ALL_EXCEPT);
}

TEST_F(GenerationRun, OutOfMemoryEndsTheRunWithButtonsEnabledAndListsKept) {
  static int allowed;
  // Forty records are made, places first and then nests, and the next allocation throws.
  allowed = 40;
  BeforeRecordAllocation = [] {
    if (allowed-- <= 0) {
      throw std::bad_alloc();
    }
  };
  Set(2, 0.5, 20, 0.05);
  EXPECT_THROW(BgenerateClick(state, window), std::bad_alloc);
  BeforeRecordAllocation = nullptr;
  // The sum is checked because the drawn place count decides how the 40 records split between the
  // lists.
  EXPECT_EQ(PlacesOf(state).size() + NestsOf(state).size(), 40u);
  EXPECT_TRUE(window.AllButtonsEnabled());
  EXPECT_TRUE(window.drawings.empty());
  // With the hook removed, the same state must serve for a full run, whatever the failed one left
  // in the lists.
  EXPECT_NO_THROW(BgenerateClick(state, window)) << "the next run is complete";
  EXPECT_EQ(NestsOf(state).size(), 20u);
}

}  // namespace
}  // namespace sampling
