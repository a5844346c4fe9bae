// A test can reject only with enough simulations for its level.
#include "comparison/run_limits.h"

#include <gtest/gtest.h>

namespace comparison {
namespace {

TEST(RunLimits, FewestSimulationsThatCanReject) {
  const struct {
    double level;
    std::optional<int> fewest;
  } cases[] = {
      {0.95, 19},  // p = 1/20 = 0.05 <= 1 - 0.95 (0.050000000000000044)
      {0.9, 10},   // 1 - 0.9 is just below 0.1, which 9 simulations cannot go under
      {0.99, 99},
      {0.5, 1},
      {0.999, 999},
      {0.96, 24},                // 1 - 0.96 = 0.040000000000000036: 1/25 fits, 1/24 not
      {0.99999, 100000},         // 1 - 0.99999 is just below 1e-5
      {0.999999, std::nullopt},  // would need 999,999
      {0.1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FewestRunsToReject(c.level), c.fewest) << c.level;
  }
}

// The check both programs word: too few runs for the level, or a level no number of runs serves.
TEST(RunLimits, RunsForTheLevel) {
  using Kind = RunsForLevelProblem::Kind;
  EXPECT_FALSE(CheckRunsForLevel(19, 0.95));
  EXPECT_FALSE(CheckRunsForLevel(kMaxRuns, 0.99999));
  const auto few = CheckRunsForLevel(18, 0.95);
  ASSERT_TRUE(few);
  EXPECT_EQ(few->kind, Kind::TooFewRuns);
  EXPECT_EQ(few->fewest, 19);
  const auto high = CheckRunsForLevel(kMaxRuns, 0.999999);
  ASSERT_TRUE(high);
  EXPECT_EQ(high->kind, Kind::LevelTooHigh);
  // The highest level the most runs serve is one they can reject at.
  EXPECT_FALSE(CheckRunsForLevel(kMaxRuns, high->mostLevel));
}

}  // namespace
}  // namespace comparison
