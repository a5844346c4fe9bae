// The extreme rank length test of the colony in fixtures/ among its 39 simulated patterns, against
// the same test worked out in R on spatstat's curves (fixtures/make_erl_fixture.R). G is a count
// divided by n and its ties are exact on both sides; L's values at one distance are either equal
// or stand well apart (the script checks), so the ranks, positions and p-values, all whole numbers
// divided by 40, must agree exactly, and the envelopes, made of the curves' own values, to 1e-12.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "analysis/comparison.h"
#include "analysis/distance_grid.h"
#include "analysis/erl_test.h"
#include "analysis/measures.h"
#include "fixture_files.h"

namespace analysis {
namespace {

constexpr double kRelative = 1e-12;
constexpr std::size_t kCurves = 40;  // the colony's and 39 simulated

class ErlAgreement : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const Pattern colony = analysis_test::ReadColony("colony20.csv");
    const std::vector<Pattern> simulations = analysis_test::ReadSimulations("simulations39.csv");
    reference_ = analysis_test::ReadReference("erl_reference.csv");
    const DistanceGrid grid = MakeGrid(DefaultRmax(colony).value());
    std::vector<Measures> measured = {Measure(colony, grid)};
    for (const Pattern& p : simulations) {
      measured.push_back(Measure(p, grid));
    }
    measured_ = measured;
    grid_ = grid;
    for (const Measures& m : measured) {
      const std::vector<double>& G = m.curves[SummaryFunction::G].value();
      const std::vector<double>& L = m.curves[SummaryFunction::L].value();
      G_.push_back(G);
      L_.push_back(L);
      std::vector<double> joined = G;
      joined.insert(joined.end(), L.begin(), L.end());
      GL_.push_back(std::move(joined));
    }
  }
  static void TearDownTestSuite() {
    G_.clear();
    L_.clear();
    GL_.clear();
    measured_.clear();
    reference_.clear();
  }
  static double Ref(const std::string& quantity, int index = 0) {
    const auto found = reference_.find({quantity, index});
    if (found == reference_.end()) {
      ADD_FAILURE() << "no reference value " << quantity << "[" << index << "]";
      return std::nan("");
    }
    return found->second;
  }

  static inline std::vector<std::vector<double>> G_;
  static inline std::vector<std::vector<double>> L_;
  static inline std::vector<std::vector<double>> GL_;
  static inline std::vector<Measures> measured_;  // the colony's first
  static inline DistanceGrid grid_;
  static inline std::map<std::pair<std::string, int>, double> reference_;
};

TEST_F(ErlAgreement, PValuesMeasuresAndEnvelopesMatchR) {
  ASSERT_EQ(G_.size(), kCurves);
  struct Function {
    std::string name;
    const std::vector<std::vector<double>>& curves;
    std::size_t exactPoints;  // the leading distances that are G's, whose values are exact
  };
  struct Level {
    double level;
    std::string suffix;
  };
  for (const Function& f :
       {Function{"G", G_, 513}, Function{"L", L_, 0}, Function{"G_and_L", GL_, 513}}) {
    for (const Level& l : {Level{0.95, "_95"}, Level{0.9, "_90"}}) {
      // The pointwise ranks are shared out among threads; one or several must not matter.
      for (const int jobs : {1, 4}) {
        SCOPED_TRACE(f.name + l.suffix + " on " + std::to_string(jobs) + " thread(s)");
        const std::string key = f.name + l.suffix;
        const std::size_t points = f.curves[0].size();
        const ErlTest t = TestErl(
            kCurves, points, [&](std::size_t i) { return std::span<const double>(f.curves[i]); }, 0,
            l.level, jobs);
        EXPECT_EQ(t.used, kCurves - 1);
        EXPECT_EQ(t.rankedBelow, 0u);
        EXPECT_EQ(t.p, Ref(key + "_p"));
        EXPECT_EQ(t.measure, Ref(key + "_measure"));
        EXPECT_EQ(t.criticalMeasure, Ref(key + "_critical"));
        ASSERT_EQ(t.lo.size(), points);
        ASSERT_EQ(t.hi.size(), points);
        for (std::size_t k = 0; k < points; ++k) {
          const int index = static_cast<int>(k);
          const double lo = Ref(key + "_lo", index);
          const double hi = Ref(key + "_hi", index);
          if (k < f.exactPoints) {
            EXPECT_EQ(t.lo[k], lo) << "low at " << k;
            EXPECT_EQ(t.hi[k], hi) << "high at " << k;
          } else {
            EXPECT_LE(std::fabs(t.lo[k] - lo), kRelative * std::fabs(lo)) << "low at " << k;
            EXPECT_LE(std::fabs(t.hi[k] - hi), kRelative * std::fabs(hi)) << "high at " << k;
          }
        }
      }
    }
  }
}

// The whole comparison of the colony with the 39 patterns, which ranks G and L once for the
// three tests, gives R's p-values, measures and envelopes too.
TEST_F(ErlAgreement, TheComparisonsGlobalTestsMatchR) {
  const std::vector<Measures> simulations(measured_.begin() + 1, measured_.end());
  for (const double level : {0.95, 0.9}) {
    const std::string suffix = level == 0.95 ? "_95" : "_90";
    const Comparison c = Compare(measured_.front(), simulations, grid_, level);
    const std::optional<ErlTest>& erlG = c.erl[SummaryFunction::G];
    const std::optional<ErlTest>& erlL = c.erl[SummaryFunction::L];
    ASSERT_TRUE(erlG && erlL && c.erlJoined);
    const std::pair<std::string, const ErlTest*> tests[] = {
        {"G", &*erlG}, {"L", &*erlL}, {"G_and_L", &*c.erlJoined}};
    for (const auto& [name, test] : tests) {
      SCOPED_TRACE(name + suffix);
      EXPECT_EQ(test->p, Ref(name + suffix + "_p"));
      EXPECT_EQ(test->measure, Ref(name + suffix + "_measure"));
      EXPECT_EQ(test->criticalMeasure, Ref(name + suffix + "_critical"));
      for (std::size_t k = 0; k < test->lo.size(); k += 64) {
        const double lo = Ref(name + suffix + "_lo", static_cast<int>(k));
        EXPECT_LE(std::fabs(test->lo[k] - lo), kRelative * std::fabs(lo)) << "low at " << k;
      }
    }
  }
}

}  // namespace
}  // namespace analysis
