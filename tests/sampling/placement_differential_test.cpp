// The fast placement search against the literal rule: identical lists, identical streams.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "sampling/fast_placement.h"
#include "sampling/floating_point.h"
#include "sampling/generation_run.h"
#include "sampling/placement.h"

namespace sampling {
namespace {

class FixedWindow : public RunWindow {
 public:
  FixedWindow(long double m, long double sigma2, long double n, long double g)
      : values_{m, sigma2, n, g} {}
  long double ReadParameter(Parameter p) override { return values_[static_cast<int>(p)]; }
  void SetProgressMin(int) override {}
  void SetProgressMax(int) override {}
  void SetProgressPosition(int) override {}
  void SetButtonEnabled(RunButton, bool) override {}
  void ProcessEvents() override {}
  void DrawSample(double) override {}

 private:
  long double values_[4];
};

struct Outcome {
  std::vector<std::array<double, 3>> nests;  // x, y, r
  std::vector<int> indices;
  std::size_t places = 0;
  std::uint32_t streamAfter = 0;
  std::optional<FloatingPointError::Kind> error;
  bool operator==(const Outcome&) const = default;
};

Outcome RunWith(PlacementRule rule, std::uint32_t seed, long double m, long double sigma2,
                long double n, long double g) {
  SampleState state;
  state.uniform.UniformState = seed;
  FixedWindow window(m, sigma2, n, g);
  Outcome outcome;
  try {
    BgenerateClick(state, window, rule);
  } catch (const FloatingPointError& error) {
    outcome.error = error.kind();
  }
  for (const TNest& nest : state.Nests) {
    outcome.nests.push_back({nest.x, nest.y, nest.r});
    outcome.indices.push_back(nest.index);
  }
  outcome.places = state.NestPlaces.size();
  outcome.streamAfter = state.uniform.UniformState;
  return outcome;
}

TEST(FastPlacement, RunsMatchTheLiteralRuleAcrossAndBeyondTheFieldRanges) {
  std::mt19937_64 random(20261215);
  auto uniform = [&](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  auto chance = [&](double p) { return uniform(0, 1) < p; };
  int nonTrivial = 0;
  for (int pair = 0; pair < 10000; ++pair) {
    const auto seed = static_cast<std::uint32_t>(random());
    long double m = chance(0.7)    ? uniform(0.01, 5)
                    : chance(0.33) ? uniform(5, 20)
                    : chance(0.5)  ? uniform(1e-6, 0.01)
                    : chance(0.5)  ? 0.0
                                   : uniform(-3, 0);
    const long double sigma2 = chance(0.7) ? uniform(0, 5) : chance(0.5) ? 0.0 : uniform(5, 50);
    const long double n = chance(0.8)    ? std::floor(uniform(0, 41))
                          : chance(0.75) ? std::floor(uniform(40, 121))
                                         : std::floor(uniform(120, 301));
    long double g = chance(0.8) ? uniform(0, 0.8) : uniform(0.8, 3);
    const long double area = 9 * m * m * n;
    if (g * area > 1000) {  // keeps the literal rule's time in bounds
      g = 1000 / area * uniform(0.5, 1);
    }
    const Outcome literal = RunWith(PlacementRule::Literal, seed, m, sigma2, n, g);
    const Outcome fast = RunWith(PlacementRule::Fast, seed, m, sigma2, n, g);
    ASSERT_EQ(fast, literal) << "seed " << seed << " M " << static_cast<double>(m) << " sigma2 "
                             << static_cast<double>(sigma2) << " N " << static_cast<double>(n)
                             << " G " << static_cast<double>(g);
    nonTrivial += literal.places > 0 && literal.nests.size() > 1;
  }
  EXPECT_GT(nonTrivial, 5000) << "most pairs place nests among places";
}

// Runs of thousands of places: the search orders the places by distance a little at a time, as
// far out as it goes, across many blocks of its bounds.
TEST(FastPlacement, RunsWithThousandsOfPlacesMatchTheLiteralRule) {
  const struct Setting {
    long double m, sigma2, n, g;
  } settings[] = {{4, 1, 68, 1.1L}, {5, 0.5L, 63, 0.8L}, {1, 0.5L, 300, 1.2L}, {2, 4, 100, 0.7L}};
  for (const Setting& s : settings) {
    for (std::uint32_t seed = 1; seed <= 25; ++seed) {
      const Outcome literal = RunWith(PlacementRule::Literal, seed, s.m, s.sigma2, s.n, s.g);
      const Outcome fast = RunWith(PlacementRule::Fast, seed, s.m, s.sigma2, s.n, s.g);
      ASSERT_EQ(fast, literal) << "seed " << seed << " M " << static_cast<double>(s.m) << " N "
                               << static_cast<double>(s.n) << " G " << static_cast<double>(s.g);
      ASSERT_GT(literal.places, 2000u);
    }
  }
}

// Runs on several threads at once each get a search of their own.
TEST(FastPlacement, RunsOnSeveralThreadsAtOnceMatchRunsOneAfterAnother) {
  constexpr int kThreads = 3;
  constexpr int kRuns = 12;
  const auto runsFrom = [](int thread) {
    std::vector<Outcome> outcomes;
    for (int run = 0; run < kRuns; ++run) {
      outcomes.push_back(RunWith(PlacementRule::Fast, 1000u * thread + run, 2, 0.5, 60, 0.4));
    }
    return outcomes;
  };
  std::vector<std::vector<Outcome>> oneAfterAnother;
  for (int thread = 0; thread < kThreads; ++thread) {
    oneAfterAnother.push_back(runsFrom(thread));
  }
  std::vector<std::vector<Outcome>> atOnce(kThreads);
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([&, thread] { atOnce[thread] = runsFrom(thread); });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(atOnce, oneAfterAnother);
}

// Places on a lattice give ties, exactly touching circles and places taken twice; radii include
// zero and negative values; the start bound leaves some places out.
TEST(FastPlacement, LatticePlacementsMatchTheLiteralRule) {
  std::mt19937 random(7);
  const double radii[] = {-1, -0.5, 0, 0.5, 1, 1.5, 2, 3};
  const double plotSides[] = {10, 0.4, 0, -5};
  for (int sequence = 0; sequence < 3000; ++sequence) {
    NestPlaceList places;
    const int placeCount = static_cast<int>(random() % 60);
    for (int i = 1; i <= placeCount; ++i) {
      const double x = static_cast<int>(random() % 11) - 5.0;
      const double y = static_cast<int>(random() % 11) - 5.0;
      AddNestPlace(places, i, random() % 4 == 0 ? x / 2 : x, y);
    }
    const double plotSide = plotSides[random() % 4];
    NestList literalNests, fastNests;
    FastPlacement fast;
    const int clearAt = static_cast<int>(random() % 40);
    for (int j = 1; j <= 30; ++j) {
      if (j == clearAt) {  // what a close during the run does to the lists
        ClearNests(literalNests);
        ClearNests(fastNests);
      }
      const double r = radii[random() % 8];
      const TNestPlace* expected = NearestFreePlace(places, literalNests, plotSide, r);
      const TNestPlace* found = fast.NearestFreePlace(places, fastNests, plotSide, r);
      ASSERT_EQ(found, expected) << "sequence " << sequence << " nest " << j;
      AddNest(literalNests, j, expected ? expected->x : 0, expected ? expected->y : 0, r);
      AddNest(fastNests, j, found ? found->x : 0, found ? found->y : 0, r);
    }
  }
}

// Many places at few distances: ties broken by list order in large groups, with and without the
// number of nests the grid is sized for.
TEST(FastPlacement, ManyTiedPlacesMatchTheLiteralRule) {
  std::mt19937 random(11);
  for (int sequence = 0; sequence < 200; ++sequence) {
    NestPlaceList places;
    const int placeCount = 100 + static_cast<int>(random() % 400);
    for (int i = 1; i <= placeCount; ++i) {
      AddNestPlace(places, i, static_cast<int>(random() % 7) - 3.0,
                   static_cast<int>(random() % 7) - 3.0);
    }
    NestList literalNests, fastNests;
    FastPlacement fast;
    fast.ExpectNests(sequence % 2 == 0 ? 0 : 40);
    for (int j = 1; j <= 40; ++j) {
      const double r = 0.25 * static_cast<int>(random() % 6);
      const TNestPlace* expected = NearestFreePlace(places, literalNests, 8, r);
      const TNestPlace* found = fast.NearestFreePlace(places, fastNests, 8, r);
      ASSERT_EQ(found, expected) << "sequence " << sequence << " nest " << j;
      AddNest(literalNests, j, expected ? expected->x : 0, expected ? expected->y : 0, r);
      AddNest(fastNests, j, found ? found->x : 0, found ? found->y : 0, r);
    }
  }
}

// Places so near the centre or so far out that their squares leave the doubles' normal range:
// the order by distance must still be that of the extended arithmetic.
TEST(FastPlacement, PlacesAtExtremeScalesMatchTheLiteralRule) {
  std::mt19937 random(13);
  for (const double scale : {1e-300, 1e-160, 1e-140, 1e140, 1e150}) {
    for (int sequence = 0; sequence < 20; ++sequence) {
      NestPlaceList places;
      std::uniform_real_distribution<double> along(-5, 5);
      for (int i = 1; i <= 300; ++i) {
        AddNestPlace(places, i, along(random) * scale, along(random) * scale);
      }
      NestList literalNests, fastNests;
      FastPlacement fast;
      for (int j = 1; j <= 30; ++j) {
        const double r = 0.25 * static_cast<int>(random() % 8) * scale;
        const TNestPlace* expected = NearestFreePlace(places, literalNests, 10 * scale, r);
        const TNestPlace* found = fast.NearestFreePlace(places, fastNests, 10 * scale, r);
        ASSERT_EQ(found, expected)
            << "scale " << scale << " sequence " << sequence << " nest " << j;
        AddNest(literalNests, j, expected ? expected->x : 0, expected ? expected->y : 0, r);
        AddNest(fastNests, j, found ? found->x : 0, found ? found->y : 0, r);
      }
    }
  }
}

// One search over run after run of the same plot and nests, with radii now small, now large: a
// run whose nests go farther out than the last one's reaches places the search had left aside.
TEST(FastPlacement, RunsThatGoFartherThanTheLastMatchTheLiteralRule) {
  std::mt19937 random(17);
  std::uniform_real_distribution<double> along(-20, 20);
  FastPlacement fast;
  fast.ExpectNests(25);
  for (int sequence = 0; sequence < 90; ++sequence) {
    NestPlaceList places;
    const int placeCount = 1100 + static_cast<int>(random() % 200);
    for (int i = 1; i <= placeCount; ++i) {
      AddNestPlace(places, i, along(random), along(random));
    }
    const double scale = sequence % 3 == 0 ? 3.0 : sequence % 3 == 1 ? 0.5 : 1.5;
    NestList literalNests, fastNests;
    for (int j = 1; j <= 25; ++j) {
      const double r = scale * (0.5 + 0.1 * static_cast<int>(random() % 10));
      const TNestPlace* expected = NearestFreePlace(places, literalNests, 40, r);
      const TNestPlace* found = fast.NearestFreePlace(places, fastNests, 40, r);
      ASSERT_EQ(found, expected) << "sequence " << sequence << " nest " << j;
      AddNest(literalNests, j, expected ? expected->x : 0, expected ? expected->y : 0, r);
      AddNest(fastNests, j, found ? found->x : 0, found ? found->y : 0, r);
    }
  }
}

// Lists made one after another in the same storage, with the same sizes and plot: the index must
// not take the new records for the old.
TEST(FastPlacement, ListsMadeWhereEarlierOnesWereAreIndexedAfresh) {
  FastPlacement fast;
  for (int round = 0; round < 4; ++round) {
    const bool firstNearer = round % 2 == 0;
    NestPlaceList places;
    NestList nests;
    AddNest(nests, 1, 0, 0, 0.5);
    ClearNestPlaces(places);  // as a run does before making its places
    AddNestPlace(places, 1, firstNearer ? 1 : 3, 0);
    AddNestPlace(places, 2, 0, firstNearer ? -2.5 : -2);
    const TNestPlace* nearest = firstNearer ? places.head() : places.head()->next;
    EXPECT_EQ(fast.NearestFreePlace(places, nests, 10, 0.4), nearest) << round;
  }
}

TEST(FastPlacement, FollowsAPlaceListThatWasReplaced) {
  NestPlaceList places;
  AddNestPlace(places, 1, 3, 0);
  NestList nests;
  AddNest(nests, 1, 0, 0, 1);
  FastPlacement fast;
  EXPECT_EQ(fast.NearestFreePlace(places, nests, 10, 1), places.head());
  ClearNestPlaces(places);
  EXPECT_EQ(fast.NearestFreePlace(places, nests, 10, 1), nullptr);
  AddNestPlace(places, 1, 0, 4);
  EXPECT_EQ(fast.NearestFreePlace(places, nests, 10, 1), places.head());
}

}  // namespace
}  // namespace sampling
