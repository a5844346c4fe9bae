#include "cli/compare_simulation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "../analysis/erl_agreement.h"
#include "cli/compare_report.h"

namespace cli {
namespace {

// Two doubles the same to the last bit (NaN included).
void ExpectSame(double a, double b, const std::string& what) {
  EXPECT_EQ(std::bit_cast<std::uint64_t>(a), std::bit_cast<std::uint64_t>(b))
      << what << ": " << a << " and " << b;
}

void ExpectSameCurve(const std::vector<double>& a, const std::vector<double>& b,
                     const std::string& what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ExpectSame(a[i], b[i], what + " at " + std::to_string(i));
  }
}

void ExpectSameScalars(const std::vector<std::optional<double>>& a,
                       const std::vector<std::optional<double>>& b, const std::string& what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i].has_value(), b[i].has_value()) << what << " of run " << i + 1;
    if (a[i]) {
      ExpectSame(*a[i], *b[i], what + " of run " + std::to_string(i + 1));
    }
  }
}

void ExpectSameTest(const std::optional<analysis::ScalarTest>& a,
                    const std::optional<analysis::ScalarTest>& b, const std::string& what) {
  ASSERT_EQ(a.has_value(), b.has_value()) << what;
  if (!a) {
    return;
  }
  EXPECT_EQ(a->used, b->used) << what;
  EXPECT_EQ(a->undefined, b->undefined) << what;
  ExpectSame(a->observed, b->observed, what + " observed");
  ExpectSame(a->simMean, b->simMean, what + " simMean");
  ExpectSame(a->simLo, b->simLo, what + " simLo");
  ExpectSame(a->simHi, b->simHi, what + " simHi");
  ExpectSame(a->pLess, b->pLess, what + " pLess");
  ExpectSame(a->pGreater, b->pGreater, what + " pGreater");
}

void ExpectSameTest(const std::optional<analysis::FunctionTest>& a,
                    const std::optional<analysis::FunctionTest>& b, const std::string& what) {
  ASSERT_EQ(a.has_value(), b.has_value()) << what;
  if (!a) {
    return;
  }
  EXPECT_EQ(a->used, b->used) << what;
  EXPECT_EQ(a->undefined, b->undefined) << what;
  EXPECT_EQ(a->pointwiseRank, b->pointwiseRank) << what;
  EXPECT_EQ(a->globalRank, b->globalRank) << what;
  ExpectSame(a->madObserved, b->madObserved, what + " madObserved");
  ExpectSame(a->madSimMean, b->madSimMean, what + " madSimMean");
  ExpectSame(a->madSimLo, b->madSimLo, what + " madSimLo");
  ExpectSame(a->madSimHi, b->madSimHi, what + " madSimHi");
  ExpectSame(a->madP, b->madP, what + " madP");
  ExpectSame(a->dclfObserved, b->dclfObserved, what + " dclfObserved");
  ExpectSame(a->dclfSimMean, b->dclfSimMean, what + " dclfSimMean");
  ExpectSame(a->dclfSimLo, b->dclfSimLo, what + " dclfSimLo");
  ExpectSame(a->dclfSimHi, b->dclfSimHi, what + " dclfSimHi");
  ExpectSame(a->dclfP, b->dclfP, what + " dclfP");
  ExpectSameCurve(a->mean, b->mean, what + " mean");
  ExpectSameCurve(a->lo, b->lo, what + " lo");
  ExpectSameCurve(a->hi, b->hi, what + " hi");
  ExpectSameCurve(a->globalLo, b->globalLo, what + " global lo");
  ExpectSameCurve(a->globalHi, b->globalHi, what + " global hi");
}

struct Made {
  SimulationSet set;
  std::vector<int> progress;
  int rowCalls = 0;
};

// Runs whose curves do not fit in the budget are made a second time for the tests instead of being
// kept: the tests, the scalars and the counts must be those of the runs kept, to the last bit, for
// every level, K, colony and number of threads (the global tests where they say they are exact),
// and the samples' rows must go out once.
TEST(Simulate, RunsMadeTwiceGiveWhatKeptRunsGive) {
  const analysis::Pattern withRadii = {
      {{0, 0}, {3.5, 0.5}, {-2, 4}, {5, 6}, {-4.5, -3}, {1, -5}, {7, -2}, {-6, 2}, {2.5, 8}},
      {2.1, 1.8, 2.4, 1.9, 2, 2.2, 1.7, 2.3, 2}};
  const analysis::Pattern withoutRadii = {
      {{0, 0}, {3.5, 0.5}, {-2, 4}, {5, 6}, {-4.5, -3}, {1, -5}}, {}};
  const analysis::Pattern onALine = {{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 5}}, {}};
  const struct Case {
    const char* name;
    const analysis::Pattern* colony;
    double level;
    int runs;
    int jobs;
    long double G;
    bool complete;
  } cases[] = {
      {"radii, K 1", &withRadii, 0.95, 1, 1, 0.05L, true},
      {"radii, K 2, level 0.9", &withRadii, 0.9, 2, 2, 0.05L, true},
      {"radii, K 19, 3 threads", &withRadii, 0.95, 19, 3, 0.1L, true},
      {"radii, K 99, level 0.9", &withRadii, 0.9, 99, 2, 0.05L, true},
      {"no radii, K 19", &withoutRadii, 0.95, 19, 1, 0.3L, true},
      {"no radii, K 99, level 0.9", &withoutRadii, 0.9, 99, 3, 0.3L, true},
      {"no hull area, K 2", &onALine, 0.95, 2, 1, 0.3L, true},
      {"no hull area, K 99, level 0.9", &onALine, 0.9, 99, 2, 1, true},
      {"refused", &withRadii, 0.95, 19, 2, 1e6L, false},
  };
  analysis::ErlTally tally;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto rmaxes = analysis::DefaultRmaxes(*c.colony);
    ASSERT_TRUE(rmaxes);
    analysis::Grids grids;
    for (const analysis::SummaryFunction function : analysis::kSummaryFunctions) {
      grids[function] = analysis::MakeGrid((*rmaxes)[function].rmax);
    }
    const analysis::Measures colony = analysis::Measure(*c.colony, grids);
    BatchOptions model;
    model.M = 2;
    model.sigma2 = 0.1L;
    model.N = static_cast<long double>(c.colony->centres.size());
    model.G = c.G;
    model.runs = c.runs;
    model.jobs = c.jobs;
    const auto make = [&](std::size_t budget) {
      Made made;
      SimulationSinks sinks;
      sinks.rows = [&made](const std::string&) { ++made.rowCalls; };
      sinks.progress = [&made](int done) { made.progress.push_back(done); };
      made.set = Simulate(model, 20261215u, colony, grids, !c.colony->radii.empty(), c.level, sinks,
                          budget);
      return made;
    };
    ASSERT_EQ(SimulationPasses(c.runs, grids, kCurveBudget), 1);
    ASSERT_EQ(SimulationPasses(c.runs, grids, 0), 2);
    const Made kept = make(kCurveBudget);
    const Made twice = make(0);

    EXPECT_EQ(kept.set.complete, c.complete);
    EXPECT_EQ(twice.set.complete, c.complete);
    EXPECT_EQ(StopSentence(kept.set), StopSentence(twice.set));
    EXPECT_EQ(kept.set.runs, twice.set.runs);
    EXPECT_EQ(kept.set.unplacedNests, twice.set.unplacedNests);
    EXPECT_EQ(kept.rowCalls, static_cast<int>(kept.set.runs));
    EXPECT_EQ(twice.rowCalls, static_cast<int>(twice.set.runs));
    ExpectSameScalars(kept.set.scalars.meanNN, twice.set.scalars.meanNN, "mean NN");
    ExpectSameScalars(kept.set.scalars.clarkEvans, twice.set.scalars.clarkEvans, "Clark-Evans");
    ExpectSameScalars(kept.set.scalars.meanNNGap, twice.set.scalars.meanNNGap, "mean NN gap");
    // Progress counts every run of every pass, in order.
    std::vector<int> once, both;
    for (int k = 1; k <= static_cast<int>(kept.set.runs); ++k) {
      once.push_back(k);
    }
    for (int k = 1; k <= (c.complete ? 2 : 1) * static_cast<int>(kept.set.runs); ++k) {
      both.push_back(k);
    }
    EXPECT_EQ(kept.progress, once);
    EXPECT_EQ(twice.progress, both);
    if (!c.complete) {
      EXPECT_EQ(kept.set.runs, 0u);
      EXPECT_FALSE(kept.set.tests || twice.set.tests);
      continue;
    }
    ASSERT_TRUE(kept.set.tests && twice.set.tests);
    EXPECT_EQ(kept.set.runs, static_cast<std::size_t>(c.runs));
    const analysis::Comparison& a = *kept.set.tests;
    const analysis::Comparison& b = *twice.set.tests;
    ExpectSameTest(a.meanNN, b.meanNN, "mean NN");
    ExpectSameTest(a.clarkEvans, b.clarkEvans, "Clark-Evans");
    ExpectSameTest(a.meanNNGap, b.meanNNGap, "mean NN gap");
    for (const analysis::SummaryFunction function : analysis::kSummaryFunctions) {
      ExpectSameTest(a.function[function], b.function[function],
                     std::string(analysis::InfoOf(function).name));
    }
    // The global tests of runs made twice come from the tails of the shallowest depth: those of
    // the runs kept where they say they are exact, bounds on the safe side where not.
    for (const auto& [once, again] :
         {std::pair{&a.erl[analysis::SummaryFunction::G], &b.erl[analysis::SummaryFunction::G]},
          {&a.erl[analysis::SummaryFunction::L], &b.erl[analysis::SummaryFunction::L]},
          {&a.erlJoined, &b.erlJoined}}) {
      ASSERT_EQ(once->has_value(), again->has_value());
      if (*once) {
        analysis::ExpectErlAgrees(**again, **once, c.level, tally);
      }
    }
    // The colony's statistics decide which tests there are.
    EXPECT_EQ(a.clarkEvans.has_value(), colony.clarkEvans.has_value());
    EXPECT_EQ(a.function[analysis::SummaryFunction::L].has_value(),
              colony.curves[analysis::SummaryFunction::L].has_value());
    EXPECT_EQ(a.meanNNGap.has_value(), !c.colony->radii.empty());
  }
  EXPECT_GT(tally.pExact, 0);
}

}  // namespace
}  // namespace cli
