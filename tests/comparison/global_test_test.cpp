// Where the colony leaves the global envelope: the runs of distances outside it, and the stretches
// a sentence names of each function and side.
#include "comparison/global_test.h"

#include <gtest/gtest.h>

#include <vector>

namespace comparison {
namespace {

constexpr analysis::SummaryFunction kG = analysis::SummaryFunction::G;
constexpr analysis::SummaryFunction kL = analysis::SummaryFunction::L;

TEST(GlobalTest, ExitsAreTheRunsOfDistancesOutside) {
  const std::vector<double> r = {0, 1, 2, 3, 4, 5};
  const std::vector<double> lo = {0, 0, 0, 0, 0, 0};
  const std::vector<double> hi = {1, 1, 1, 1, 1, 1};
  // Traced against the band 0 to 1: the 2s at r = 0 and 1 form one run above, 0.5 is inside and
  // ends it, -1 at r = 3 is a run below, and 3 at r = 5 is a run still open when the distances
  // end, which has to be reported too.
  const std::vector<double> colony = {2, 2, 0.5, -1, 0.5, 3};
  const std::vector<EnvelopeExit> exits = ExitsOf(kL, colony, lo, hi, r);
  ASSERT_EQ(exits.size(), 3u);
  EXPECT_EQ(exits[0].side, EnvelopeSide::Above);
  EXPECT_EQ(exits[0].from, 0);
  EXPECT_EQ(exits[0].to, 1);
  // Counts the grid distances in the run, not its length: from 0 to 1 is two distances.
  EXPECT_EQ(exits[0].distances, 2u);
  EXPECT_EQ(exits[1].side, EnvelopeSide::Below);
  EXPECT_EQ(exits[1].from, 3);
  EXPECT_EQ(exits[2].from, 5);
  EXPECT_EQ(exits[2].function, kL);
}

TEST(GlobalTest, GroupsNameTheFirstStretchesOfEachFunctionAndSide) {
  const auto exit = [](analysis::SummaryFunction function, EnvelopeSide side, double from) {
    return EnvelopeExit{function, side, from, from + 0.5, 3};
  };
  // L stands first here but is expected last, and a stretch below splits G's stretches above, so
  // the groups cannot simply follow the input's order or its neighbours.
  const std::vector<EnvelopeExit> exits = {
      exit(kL, EnvelopeSide::Below, 1), exit(kG, EnvelopeSide::Above, 1),
      exit(kG, EnvelopeSide::Above, 2), exit(kG, EnvelopeSide::Below, 3),
      exit(kG, EnvelopeSide::Above, 4), exit(kG, EnvelopeSide::Above, 5),
      exit(kG, EnvelopeSide::Above, 6)};
  const std::vector<ExitGroup> groups = GroupExits(exits);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].function, kG);
  EXPECT_EQ(groups[0].side, EnvelopeSide::Above);
  ASSERT_EQ(groups[0].named.size(), ExitGroup::kNamedStretches);
  EXPECT_EQ(groups[0].named[2].from, 4);
  // G leaves above at 1, 2, 4, 5 and 6: the first three are named, which leaves two.
  EXPECT_EQ(groups[0].more, 2u);
  EXPECT_EQ(groups[1].side, EnvelopeSide::Below);
  EXPECT_EQ(groups[1].more, 0u);
  EXPECT_EQ(groups[2].function, kL);
  EXPECT_TRUE(GroupExits({}).empty());
}

}  // namespace
}  // namespace comparison
