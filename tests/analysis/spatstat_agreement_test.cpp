// The colony of 20 nests and 39 simulated patterns in fixtures/, measured and tested here and by
// spatstat (fixtures/make_fixtures.R). The arithmetic is the same up to the order of additions
// and the extended format used here, so values agree to 1e-12 relative; G is a count divided by
// n and must agree exactly, and a p-value is a rank divided by K + 1.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "analysis/comparison.h"
#include "analysis/measures.h"
#include "fixture_files.h"

namespace analysis {
namespace {

constexpr double kRelative = 1e-12;

// The bound scales with the expected value: 0.5 allows an error of 5e-13, and an expected 0 allows
// none at all. A NaN on either side fails, since no comparison with NaN holds.
void ExpectClose(double actual, double expected, const std::string& what) {
  EXPECT_LE(std::fabs(actual - expected), kRelative * std::fabs(expected))
      << what << ": " << actual << " against spatstat's " << expected;
}

// GoogleTest builds a new fixture for each test, so each one reads the three files afresh and none
// sees another's changes.
class SpatstatAgreement : public ::testing::Test {
 protected:
  // The reference must be read before the grid is made from its rmax. A failed size check ends the
  // set-up and keeps the test body from running.
  void SetUp() override {
    colony_ = analysis_test::ReadColony("colony20.csv");
    simulations_ = analysis_test::ReadSimulations("simulations39.csv");
    reference_ = analysis_test::ReadReference("spatstat_reference.csv");
    ASSERT_EQ(colony_.centres.size(), 20u);
    ASSERT_EQ(simulations_.size(), 39u);
    grid_ = MakeGrid(Ref("rmax"));
  }
  // Single values sit at index 0. A missing entry fails the test without stopping it, and the NaN
  // returned makes the comparisons that use it fail too.
  double Ref(const std::string& quantity, int index = 0) const {
    const auto found = reference_.find({quantity, index});
    if (found == reference_.end()) {
      ADD_FAILURE() << "no reference value " << quantity << "[" << index << "]";
      return std::nan("");
    }
    return found->second;
  }

  Pattern colony_;
  std::vector<Pattern> simulations_;
  std::map<std::pair<std::string, int>, double> reference_;
  // Built from the reference's rmax, not from DefaultRmax, so the curves are compared on
  // spatstat's range even if the default differs.
  DistanceGrid grid_;
};

// Equality is exact because the other tests compare curves index by index, and G is a step
// function: a last-bit shift in r could move a nest across a step.
TEST_F(SpatstatAgreement, GridIsRsSequence) {
  EXPECT_EQ(DefaultRmax(colony_), Ref("rmax"));
  ASSERT_EQ(grid_.r.size(), 513u);
  for (int k = 0; k < 513; ++k) {
    EXPECT_EQ(grid_.r[k], Ref("r", k)) << "r[" << k << "]";
  }
}

TEST_F(SpatstatAgreement, ColonyMeasures) {
  const Measures m = Measure(colony_, grid_);
  ExpectClose(static_cast<double>(m.hullArea), Ref("hull_area"), "hull area");
  ExpectClose(m.meanNN, Ref("mean_nn"), "mean nearest-neighbour distance");
  ASSERT_TRUE(m.clarkEvans.has_value());
  ExpectClose(*m.clarkEvans, Ref("clark_evans"), "Clark-Evans");
  const std::optional<std::vector<double>>& G = m.curves[SummaryFunction::G];
  const std::optional<std::vector<double>>& L = m.curves[SummaryFunction::L];
  ASSERT_TRUE(G.has_value());
  ASSERT_TRUE(L.has_value());
  for (int k = 0; k < 513; ++k) {
    // With 20 nests G moves in steps of 1/20, so a miscounted nest shows up as a difference of at
    // least 0.05.
    EXPECT_EQ((*G)[k], Ref("G", k)) << "G at r[" << k << "]";
    ExpectClose((*L)[k], Ref("L", k), "L at r[" + std::to_string(k) + "]");
  }
}

TEST_F(SpatstatAgreement, MadAndDclfTests) {
  const Measures colony = Measure(colony_, grid_);
  // Colony and simulations are measured on the same grid, so that index k means the same distance
  // in every curve.
  std::vector<Measures> simulated;
  for (const Pattern& p : simulations_) {
    simulated.push_back(Measure(p, grid_));
  }
  const Comparison c = Compare(colony, simulated, grid_, 0.95);
  for (const SummaryFunction function : {SummaryFunction::G, SummaryFunction::L}) {
    // The name is also the prefix of the reference quantities, as in G_mad_p.
    const std::string name(InfoOf(function).name);
    SCOPED_TRACE(name);
    ASSERT_TRUE(c.function[function].has_value());
    const FunctionTest& test = *c.function[function];
    EXPECT_EQ(test.used, 39u);
    ExpectClose(test.madObserved, Ref(name + "_mad_observed"), "MAD observed");
    ExpectClose(test.dclfObserved, Ref(name + "_dclf_observed"), "DCLF observed");
    // With 39 simulations a p-value is a multiple of 1/40: rank 2 gives 0.05.
    EXPECT_DOUBLE_EQ(test.madP, Ref(name + "_mad_p"));
    EXPECT_DOUBLE_EQ(test.dclfP, Ref(name + "_dclf_p"));
    // The simulated statistics themselves, through their mean and extremes.
    std::vector<double> mads;
    std::vector<double> dclfs;
    // The reference numbers the simulations from 1, while the sorted vectors below count from 0.
    for (int k = 1; k <= 39; ++k) {
      mads.push_back(Ref(name + "_mad_sim", k));
      dclfs.push_back(Ref(name + "_dclf_sim", k));
    }
    std::sort(mads.begin(), mads.end());
    std::sort(dclfs.begin(), dclfs.end());
    long double madSum = 0;
    long double dclfSum = 0;
    for (int k = 0; k < 39; ++k) {
      madSum += mads[k];
      dclfSum += dclfs[k];
    }
    ExpectClose(test.madSimMean, static_cast<double>(madSum / 39), "MAD simulated mean");
    ExpectClose(test.dclfSimMean, static_cast<double>(dclfSum / 39), "DCLF simulated mean");
    // With 39 values the 2.5 % quantile lies between the 1st and 2nd smallest.
    const double h = 38 * 0.025 - 0;
    // Here h is 0.95, so the low quantile is 0.05 of the smallest plus 0.95 of the second. The
    // high one mirrors it from the top: position 38 * 0.975 = 37.05.
    ExpectClose(test.madSimLo, (1 - h) * mads[0] + h * mads[1], "MAD simulated 2.5 %");
    ExpectClose(test.dclfSimHi, (1 - h) * dclfs[38] + h * dclfs[37], "DCLF simulated 97.5 %");

    // Envelopes at level 0.95: pointwise rank 1, global rank 2 with 39 simulations.
    EXPECT_EQ(test.pointwiseRank, 1u);
    // Both ranks come from 0.05 * 40 = 2: the pointwise envelope splits it between its two sides,
    // the global one does not.
    EXPECT_EQ(test.globalRank, 2u);
    // Every eighth distance is compared, 65 in all, with both r[0] and r[512] among them.
    for (int k = 0; k < 513; k += 8) {
      const std::string at = " at r[" + std::to_string(k) + "]";
      ExpectClose(test.mean[k], Ref(name + "_mean", k), "mean" + at);
      ExpectClose(test.lo[k], Ref(name + "_lo", k), "pointwise low" + at);
      ExpectClose(test.hi[k], Ref(name + "_hi", k), "pointwise high" + at);
      ExpectClose(test.globalLo[k], Ref(name + "_global_lo", k), "global low" + at);
      ExpectClose(test.globalHi[k], Ref(name + "_global_hi", k), "global high" + at);
    }
  }
}

}  // namespace
}  // namespace analysis
