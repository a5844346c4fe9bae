#include "comparison/fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "analysis/distance_grid.h"
#include "comparison/auto_fit.h"
#include "comparison/g_grid.h"
#include "sampling/number_text.h"
#include "sampling/parameter_text.h"
#include "sampling/refusal_reason.h"

namespace comparison {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

analysis::FunctionTest Curve(double mean, double madP, double dclfP) {
  analysis::FunctionTest test{};
  test.used = 19;
  test.mean.assign(analysis::DistanceGrid::kGridSize, mean);
  test.madP = madP;
  test.dclfP = dclfP;
  return test;
}

analysis::ScalarTest Scalar(double observed, double simMean, double pLess, double pGreater) {
  analysis::ScalarTest test{};
  test.observed = observed;
  test.simMean = simMean;
  test.used = 19;
  test.pLess = pLess;
  test.pGreater = pGreater;
  return test;
}

// A colony whose L is 1 and G 0.5 at every distance, L's rmax 2 and G's 1, at level 0.95.
ComparisonResult Report() {
  ComparisonResult report;
  report.level = 0.95;
  report.grids[kL] = analysis::MakeGrid(2);
  report.grids[kG] = analysis::MakeGrid(1);
  report.colonyMeasures.curves[kL] = std::vector<double>(analysis::DistanceGrid::kGridSize, 1.0);
  report.colonyMeasures.curves[kG] = std::vector<double>(analysis::DistanceGrid::kGridSize, 0.5);
  report.colonyMeasures.clarkEvans = 1.5;
  return report;
}

// G's comparison with the L DCLF p-value `p` and the simulations' mean L 1 + `offset` (so that D
// is 2 x offset^2); a NaN p stands for a G whose comparison stopped.
GResult At(long double g, double p, double offset = 1) {
  GResult result;
  result.G = g;
  if (std::isnan(p)) {
    result.simulations.runStop = RunStop{.run = 1};
    return result;
  }
  result.simulations.complete = true;
  result.simulations.unplacedNests = {0, 1, 0, 0};
  analysis::Comparison tests{};
  tests.meanNN = Scalar(3, 3, 0.5, 0.5);
  tests.clarkEvans = Scalar(1.5, 1.5, 0.5, 0.5);
  tests.functions = {kG, kL};
  tests.joined = analysis::kHeadlineFunctions;
  tests.function[kG] = Curve(0.5, 0.5, 0.5);
  tests.function[kL] = Curve(1 + offset, 0.5, p);
  result.tests = tests;
  return result;
}

// An end at the grid's end is no bound, and one at the model's limit (as a scan's top gives it,
// six significant digits at most the limit) is no bound up to it.
TEST(FitOfG, AcceptedSetIsTheRunsOfAcceptedGridValues) {
  const std::vector<long double> G = {1, 2, 3, 4, 5, 6};
  constexpr IntervalEnd kBound = IntervalEnd::Bound;
  constexpr IntervalEnd kGrid = IntervalEnd::GridEnd;
  constexpr IntervalEnd kModel = IntervalEnd::ModelLimit;
  const struct {
    std::vector<bool> accepted;
    std::optional<long double> limit;
    std::vector<GInterval> intervals;
  } cases[] = {
      {{false, false, false, false, false, false}, 6, {}},
      {{true, true, true, true, true, true}, std::nullopt, {{1, 6, 6, kGrid, kGrid}}},
      {{true, true, true, true, true, true}, 6.0000004L, {{1, 6, 6, kGrid, kModel}}},
      {{true, true, true, true, true, true}, 7, {{1, 6, 6, kGrid, kGrid}}},
      {{false, true, true, true, false, false}, 6, {{2, 4, 3, kBound, kBound}}},
      {{true, false, true, true, false, true},
       6,
       {{1, 1, 1, kGrid, kBound}, {3, 4, 2, kBound, kBound}, {6, 6, 1, kBound, kModel}}},
      {{false, false, false, false, false, true}, std::nullopt, {{6, 6, 1, kBound, kGrid}}},
  };
  for (const auto& c : cases) {
    const std::vector<GInterval> got = Intervals(G, c.accepted, c.limit);
    ASSERT_EQ(got.size(), c.intervals.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].from, c.intervals[i].from);
      EXPECT_EQ(got[i].to, c.intervals[i].to);
      EXPECT_EQ(got[i].values, c.intervals[i].values);
      EXPECT_EQ(got[i].lower, c.intervals[i].lower) << i;
      EXPECT_EQ(got[i].upper, c.intervals[i].upper) << i;
    }
  }
}

TEST(FitOfG, AcceptedSetAndBestGOfHandMadeScans) {
  const long double nan = kNaN;
  const struct {
    const char* what;
    std::vector<GResult> results;
    std::vector<GInterval> accepted;
    std::optional<long double> best;
  } cases[] = {
      {"one interval, the best inside it",
       {At(0.01L, 0.01, 1), At(0.02L, 0.2, 0.5), At(0.04L, 0.5, 0.1), At(0.08L, 0.3, 0.3),
        At(0.16L, 0.04, 0.9)},
       {{0.02L, 0.08L, 3}},
       0.04L},
      {"gaps, and the best at the largest p, not the smallest contrast",
       {At(1, 0.3, 0.5), At(2, 0.01, 0.2), At(3, 0.2, 0.4), At(4, 0.2, 0.3), At(5, 0.01, 0.6),
        At(6, 0.9, 0.7)},
       {{1, 1, 1}, {3, 4, 2}, {6, 6, 1}},
       6},
      {"a p-value at 1 - level is a rejection",
       {At(1, 0.05, 0.5), At(2, 0.06, 0.5), At(3, 1 - 0.95, 0.5)},
       {{2, 2, 1}},
       2},
      {"every p-value the same: the test tells no G from another, so there is no best",
       {At(1, 0.5), At(2, 0.5), At(3, 0.5), At(4, 0.5)},
       {{1, 4, 4}},
       std::nullopt},
      {"tied p-values: the middle of the run, the lower of an even one",
       {At(1, 0.5), At(2, 0.5), At(3, 0.5), At(4, 0.5), At(5, 0.2)},
       {{1, 5, 5}},
       2},
      {"tied p-values: the middle of the longest run",
       {At(1, 0.5), At(2, 0.2), At(3, 0.5), At(4, 0.5), At(5, 0.5)},
       {{1, 5, 5}},
       4},
      {"values in any order, a repeated G counted once",
       {At(0.4L, 0.5, 0.3), At(0.1L, 0.5, 0.2), At(0.2L, 0.01, 0.25), At(0.1L, 0.5, 0.2)},
       {{0.1L, 0.1L, 1}, {0.4L, 0.4L, 1}},
       0.1L},
      {"a stopped G is neither accepted nor best and splits the set",
       {At(1, 0.5, 0.5), At(2, nan), At(3, 0.4, 0.4)},
       {{1, 1, 1}, {3, 3, 1}},
       1},
      {"nothing accepted: the best G still stands",
       {At(1, 0.01, 0.5), At(2, 0.02, 0.1), At(3, 0.01, 0.4)},
       {},
       2},
      {"nothing defined", {At(1, nan), At(2, nan)}, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    ComparisonResult report = Report();
    report.results = c.results;
    const Fit fit = FitG(report, FitTest::LDclf);
    SCOPED_TRACE(c.what);
    ASSERT_EQ(fit.accepted.intervals.size(), c.accepted.size());
    for (std::size_t i = 0; i < c.accepted.size(); ++i) {
      EXPECT_EQ(fit.accepted.intervals[i].from, c.accepted[i].from) << i;
      EXPECT_EQ(fit.accepted.intervals[i].to, c.accepted[i].to) << i;
      EXPECT_EQ(fit.accepted.intervals[i].values, c.accepted[i].values) << i;
    }
    ASSERT_EQ(fit.best.has_value(), c.best.has_value());
    if (c.best) {
      EXPECT_EQ(fit.rows[*fit.best].G, *c.best);
    }

    for (std::size_t i = 1; i < fit.rows.size(); ++i) {
      EXPECT_LT(fit.rows[i - 1].G, fit.rows[i].G);
    }
    // Every other test accepts everywhere a comparison was made.
    const AcceptedSet& gMad = fit.everyTest[7];
    EXPECT_EQ(gMad.test, FitTest::GMad);
    for (const GInterval& interval : gMad.intervals) {
      EXPECT_GT(interval.values, 0u);
    }
  }
}

// When no G fits, the fit says where the colony came nearest: the largest p, the smaller G on a
// tie, a stopped G left out; none when no G has a p.
TEST(FitOfG, LargestPValueWhenNoGFits) {
  const long double nan = kNaN;
  ComparisonResult report = Report();
  report.results = {At(3, 0.03), At(1, 0.01), At(2, 0.03), At(4, nan)};
  Fit fit = FitG(report, FitTest::LDclf);
  EXPECT_TRUE(fit.accepted.intervals.empty());
  ASSERT_TRUE(fit.largestP.has_value());
  EXPECT_EQ(fit.rows[*fit.largestP].G, 2);
  report.results = {At(1, nan), At(2, nan)};
  fit = FitG(report, FitTest::LDclf);
  EXPECT_FALSE(fit.largestP.has_value());
  EXPECT_FALSE(fit.everyPTies);
  // Every p the same: no value comes nearer than another, so none is named.
  report.results = {At(1, 0.001), At(2, 0.001), At(3, 0.001)};
  fit = FitG(report, FitTest::LDclf);
  EXPECT_TRUE(fit.everyPTies);
  EXPECT_FALSE(fit.largestP.has_value());
  EXPECT_FALSE(fit.best.has_value());
}

// A G where too few of the model's runs were like the colony is out of its reach: neither
// accepted nor rejected, counted, and an accepted interval next to it has no bound on that side.
TEST(FitOfG, AValueOutOfTheModelsReachIsNoBound) {
  GResult unreached;
  unreached.G = 1;
  unreached.simulations.complete = true;
  unreached.simulations.asked = 19;
  unreached.simulations.leastRuns = 19;
  unreached.simulations.runs = 4;
  unreached.simulations.drawn = 1900;
  ASSERT_TRUE(unreached.simulations.Unreached());
  ComparisonResult report = Report();
  report.results = {unreached, At(2, 0.5), At(3, 0.5), At(4, 0.01)};
  const Fit fit = FitG(report, FitTest::LDclf);
  EXPECT_TRUE(fit.rows[0].unreached);
  EXPECT_FALSE(fit.rows[0].accepted);
  EXPECT_EQ(fit.unreached, 1u);
  ASSERT_EQ(fit.accepted.intervals.size(), 1u);
  EXPECT_EQ(fit.accepted.intervals[0].lower, IntervalEnd::Unreached);
  EXPECT_EQ(fit.accepted.intervals[0].upper, IntervalEnd::Bound);
  EXPECT_EQ(fit.rows[*fit.best].G, 2);
}

// G's comparison whose deviation test has p-value `p` and Monte Carlo interval [lo, hi].
GResult Deviating(long double g, double p, double lo, double hi) {
  GResult result = At(g, 0.5);
  analysis::DeviationTest deviation;
  deviation.used = 19;
  deviation.p = p;
  deviation.pLo = lo;
  deviation.pHi = hi;
  result.tests->deviationJoined = deviation;
  return result;
}

// A value whose p-value's interval reaches across the level is undecided: neither accepted nor
// rejected, no best G, an accepted interval next to it ends Undecided there, and the other tests,
// which give no interval, are as before.
TEST(FitOfG, AValueWhoseIntervalReachesAcrossTheLevelIsUndecided) {
  ComparisonResult report = Report();
  report.results = {Deviating(1, 0.01, 0.002, 0.03), Deviating(2, 0.2, 0.1, 0.3),
                    Deviating(3, 0.3, 0.2, 0.4), Deviating(4, 0.6, 0.04, 0.9),
                    Deviating(5, 0.04, 0.03, 0.06)};
  const Fit fit = FitG(report, FitTest::Deviation);
  ASSERT_EQ(fit.rows.size(), 5u);
  const bool undecided[] = {false, false, false, true, true};
  const bool accepted[] = {false, true, true, false, false};
  for (std::size_t i = 0; i < fit.rows.size(); ++i) {
    EXPECT_EQ(fit.rows[i].undecided, undecided[i]) << i;
    EXPECT_EQ(fit.rows[i].accepted, accepted[i]) << i;
    ASSERT_TRUE(fit.rows[i].pInterval) << i;
  }
  EXPECT_EQ(fit.undecided, 2u);
  ASSERT_EQ(fit.accepted.intervals.size(), 1u);
  EXPECT_EQ(fit.accepted.intervals[0].from, 2);
  EXPECT_EQ(fit.accepted.intervals[0].to, 3);
  EXPECT_EQ(fit.accepted.intervals[0].lower, IntervalEnd::Bound);
  EXPECT_EQ(fit.accepted.intervals[0].upper, IntervalEnd::Undecided);
  // Not rejected: the accepted values and the undecided ones beside them.
  ASSERT_EQ(fit.notRejected.intervals.size(), 1u);
  EXPECT_EQ(fit.notRejected.intervals[0].from, 2);
  EXPECT_EQ(fit.notRejected.intervals[0].to, 5);
  EXPECT_EQ(fit.notRejected.intervals[0].upper, IntervalEnd::GridEnd);
  // The largest p, 0.6, is undecided: the best G is the largest settled one.
  ASSERT_TRUE(fit.best);
  EXPECT_EQ(fit.rows[*fit.best].G, 3);
  // L's DCLF test has no interval: every G accepted.
  const Fit dclf = FitG(report, FitTest::LDclf);
  EXPECT_EQ(dclf.undecided, 0u);
  EXPECT_FALSE(dclf.rows[3].pInterval);
  ASSERT_EQ(dclf.accepted.intervals.size(), 1u);
  EXPECT_EQ(dclf.accepted.intervals[0].values, 5u);

  // Every value undecided: nothing accepted and no best G.
  report.results = {Deviating(1, 0.06, 0.03, 0.09), Deviating(2, 0.05, 0.04, 0.07)};
  const Fit none = FitG(report, FitTest::Deviation);
  EXPECT_TRUE(none.accepted.intervals.empty());
  EXPECT_FALSE(none.best);
  EXPECT_EQ(none.undecided, 2u);
}

// Decided sequentially, a value is undecided exactly when its stream crossed neither boundary,
// whether or not its interval reaches across the level; a decided one keeps its decision even
// where its interval touches the level.
TEST(FitOfG, ASequentialTestLeftOpenIsUndecided) {
  using Decision = analysis::SequentialRule::Decision;
  const auto sequential = [](long double g, double p, double lo, double hi, Decision decision) {
    GResult result = Deviating(g, p, lo, hi);
    result.tests->deviationJoined->sequential =
        analysis::DeviationTest::Sequential{decision, 9800, 0.001};
    return result;
  };
  ComparisonResult report = Report();
  report.results = {sequential(1, 0.2, 0.1, 0.3, Decision::NotRejected),
                    sequential(2, 0.08, 0.06, 0.1, Decision::Open),
                    sequential(3, 0.06, 0.05, 0.07, Decision::NotRejected),
                    sequential(4, 0.03, 0.01, 0.05, Decision::Rejected)};
  const Fit fit = FitG(report, FitTest::Deviation);
  const bool undecided[] = {false, true, false, false};
  const bool accepted[] = {true, false, true, false};
  for (std::size_t i = 0; i < fit.rows.size(); ++i) {
    EXPECT_EQ(fit.rows[i].undecided, undecided[i]) << i;
    EXPECT_EQ(fit.rows[i].accepted, accepted[i]) << i;
  }
  EXPECT_EQ(fit.undecided, 1u);
  ASSERT_EQ(fit.accepted.intervals.size(), 2u);
  EXPECT_EQ(fit.accepted.intervals[0].upper, IntervalEnd::Undecided);
  EXPECT_EQ(fit.accepted.intervals[1].lower, IntervalEnd::Undecided);
}

// D is rmax x the mean over the distances of the squared difference, in each function's own
// range (the joined tests' on L's); for a scalar the squared difference itself. The fit table
// carries the unplaced share.
TEST(FitOfG, ContrastOfEachTest) {
  ComparisonResult report = Report();
  GResult result = At(1, 0.5, 0.5);
  for (const FitTest test :
       {FitTest::LDclf, FitTest::LMad, FitTest::LErl, FitTest::Deviation, FitTest::Erl}) {
    EXPECT_EQ(Contrast(report, result, test), 0.5) << NamesOf(test).csv;  // 2 x 0.5^2
  }
  // Every second distance one apart, the others equal: 256 of the 513.
  std::vector<double>& mean = result.tests->function[kG].value().mean;
  for (std::size_t i = 0; i < mean.size(); ++i) {
    mean[i] = i % 2 == 1 ? 1.5 : 0.5;
  }
  for (const FitTest test : {FitTest::GDclf, FitTest::GMad, FitTest::GErl}) {
    EXPECT_DOUBLE_EQ(Contrast(report, result, test), 1.0 * 256 / 513) << NamesOf(test).csv;
  }
  result.tests->clarkEvans = Scalar(1.5, 1.25, 0.5, 0.5);
  EXPECT_EQ(Contrast(report, result, FitTest::ClarkEvans), 0.0625);
  result.tests->meanNN = Scalar(3, 1, 0.5, 0.5);
  EXPECT_EQ(Contrast(report, result, FitTest::MeanNN), 4);
  result.tests->function[kL].reset();
  result.tests->functions.Remove(kL);
  EXPECT_TRUE(std::isnan(Contrast(report, result, FitTest::LDclf)));
  EXPECT_TRUE(std::isnan(Contrast(report, At(1, kNaN), FitTest::GDclf)));

  report.results = {At(1, 0.5)};
  const Fit fit = FitG(report, FitTest::LDclf);
  ASSERT_EQ(fit.rows.size(), 1u);
  EXPECT_EQ(fit.rows[0].unplacedShare, 0.25);
}

// Each test's p-value is its own; the scalar tests are two-sided.
TEST(FitOfG, PValueOfEachTest) {
  analysis::Comparison tests{};
  tests.functions = {kG, kL};
  tests.joined = analysis::kHeadlineFunctions;
  tests.function[kL] = Curve(1, 0.12, 0.11);
  tests.function[kG] = Curve(1, 0.14, 0.13);
  tests.clarkEvans = Scalar(1, 1, 0.995, 0.01);
  tests.meanNN = Scalar(1, 1, 0.3, 0.8);
  for (const FitTest test : {FitTest::Erl, FitTest::GErl, FitTest::LErl}) {
    EXPECT_TRUE(std::isnan(FitP(tests, test))) << "no extreme rank test";
  }
  const auto erl = [](double p) {
    analysis::ErlTest test;
    test.p = p;
    return test;
  };
  tests.erlJoined = erl(0.015);
  tests.erl[kG] = erl(0.025);
  tests.erl[kL] = erl(0.035);
  EXPECT_EQ(FitP(tests, FitTest::Erl), 0.015);
  EXPECT_EQ(FitP(tests, FitTest::GErl), 0.025);
  EXPECT_EQ(FitP(tests, FitTest::LErl), 0.035);
  EXPECT_EQ(FitP(tests, FitTest::LDclf), 0.11);
  EXPECT_EQ(FitP(tests, FitTest::LMad), 0.12);
  EXPECT_EQ(FitP(tests, FitTest::GDclf), 0.13);
  EXPECT_EQ(FitP(tests, FitTest::GMad), 0.14);
  EXPECT_EQ(FitP(tests, FitTest::ClarkEvans), 0.02);
  EXPECT_EQ(FitP(tests, FitTest::MeanNN), 0.6);
  tests.meanNN = Scalar(1, 1, 0.6, 0.5);
  EXPECT_EQ(FitP(tests, FitTest::MeanNN), 1.0) << "at most 1";
  tests.meanNN = Scalar(1, kNaN, kNaN, kNaN);
  EXPECT_TRUE(std::isnan(FitP(tests, FitTest::MeanNN)));
  tests.function[kL].reset();
  tests.functions.Remove(kL);
  tests.clarkEvans.reset();
  for (const FitTest test : {FitTest::LDclf, FitTest::LMad, FitTest::ClarkEvans}) {
    EXPECT_TRUE(std::isnan(FitP(tests, test)));
  }
}

// Every test of the fit has its names, each its own: a test added to FitTest and not to the table
// is found here, and no two tests share a name in a file or on the command line. A test of one
// function is named after the function its row gives and its kind.
TEST(FitOfG, EveryTestHasNamesOfItsOwn) {
  std::set<std::string> csv, option, english;
  for (const FitTest test : kFitTests) {
    const FitTestNames& names = NamesOf(test);
    EXPECT_EQ(names.test, test);
    csv.insert(names.csv);
    option.insert(names.option);
    english.insert(names.english);
    const char* kind = names.kind == FitTestKind::Erl    ? "erl"
                       : names.kind == FitTestKind::Dclf ? "dclf"
                       : names.kind == FitTestKind::Mad  ? "mad"
                                                         : nullptr;
    if (kind != nullptr) {
      const std::string function(analysis::InfoOf(names.function).name);
      EXPECT_EQ(names.csv, function + "_" + kind);
      EXPECT_EQ(names.option, function + "-" + kind);
    }
  }
  EXPECT_EQ(csv.size(), kFitTests.size());
  EXPECT_EQ(option.size(), kFitTests.size());
  EXPECT_EQ(english.size(), kFitTests.size());
}

// The fine pass spans the coarse values next to the accepted set, or next to the best G.
TEST(FitOfG, FinePassRange) {
  const struct {
    const char* what;
    std::vector<double> p;
    std::optional<GRange> range;
  } cases[] = {
      {"inside", {0.01, 0.01, 0.5, 0.5, 0.01}, GRange{2, 5}},
      {"at the smallest", {0.5, 0.01, 0.01, 0.01, 0.01}, GRange{1, 2}},
      {"at the largest", {0.01, 0.01, 0.01, 0.01, 0.5}, GRange{4, 5}},
      {"with a gap", {0.01, 0.5, 0.01, 0.5, 0.01}, GRange{1, 5}},
      {"none accepted: around the best, G = 3", {0.01, 0.02, 0.03, 0.02, 0.01}, GRange{2, 4}},
      {"none accepted, every p the same: no best to look around",
       {0.01, 0.01, 0.01, 0.01, 0.01},
       std::nullopt},
      {"nothing defined", {kNaN, kNaN, kNaN, kNaN, kNaN}, std::nullopt},
  };
  for (const auto& c : cases) {
    ComparisonResult report = Report();
    const double offsets[] = {0.5, 0.4, 0.1, 0.3, 0.6};
    for (std::size_t i = 0; i < c.p.size(); ++i) {
      report.results.push_back(At(static_cast<long double>(i + 1), c.p[i], offsets[i]));
    }
    const std::optional<GRange> range = FineRange(FitG(report, FitTest::LDclf));
    ASSERT_EQ(range.has_value(), c.range.has_value()) << c.what;
    if (range) {
      EXPECT_EQ(range->from, c.range->from) << c.what;
      EXPECT_EQ(range->to, c.range->to) << c.what;
    }
  }
}

bool Checkable(long double g) {
  return sampling::ParseDecimal(sampling::Shortest(static_cast<double>(g)), '.').value == g;
}

// The largest G is the model's own limit: accepted, and the next extended number refused. The
// coarse pass runs from it (as printed, within it) down to a thousandth of it.
TEST(GGrid, LargestAcceptedGIsTheModelsLimit) {
  const struct {
    long double N, M;
  } accepted[] = {{25, 2.074L}, {1, 1e-3L}, {10000, 5}, {2, 1e100L}, {7, 0.3L}};
  for (const auto& c : accepted) {
    const std::optional<long double> g = LargestAcceptedG({c.M, 0, c.N, 0});
    ASSERT_TRUE(g) << c.N << " " << c.M;
    EXPECT_FALSE(sampling::RefusalReason({c.M, 0.1L, c.N, *g})) << c.N << " " << c.M;
    EXPECT_TRUE(sampling::RefusalReason(
        {c.M, 0.1L, c.N, std::nextafter(*g, std::numeric_limits<long double>::infinity())}))
        << c.N << " " << c.M;

    const std::vector<long double> coarse = CoarseGrid(*g);
    ASSERT_EQ(coarse.size(), kAutoPassValues);
    EXPECT_LE(coarse.back(), *g);
    EXPECT_GT(coarse.back(), *g * (1 - 1e-5L));
    EXPECT_NEAR(static_cast<double>(coarse.front() * kAutoRange / coarse.back()), 1, 1e-5);
    for (std::size_t i = 0; i < coarse.size(); ++i) {
      EXPECT_TRUE(Checkable(coarse[i])) << i;
      EXPECT_TRUE(i == 0 || coarse[i - 1] < coarse[i]) << i;
      EXPECT_FALSE(sampling::RefusalReason({c.M, 0.1L, c.N, coarse[i]})) << i;
    }
  }
  // A plot so large that even the smallest double G is beyond the limit.
  EXPECT_FALSE(LargestAcceptedG({1e160L, 0, 2, 0}));
}

// The automatic fit's coarse pass, or why there is none: a plot too large for even the smallest
// G, or so small that its values of G would be beyond a double.
TEST(GGrid, AutoPassOrWhyNone) {
  const struct {
    long double M;
    std::optional<NoAutoG> none;
  } cases[] = {
      {2, std::nullopt}, {1e-200L, NoAutoG::PlotTooSmall}, {1e160L, NoAutoG::PlotTooLarge}};
  for (const auto& c : cases) {
    ComparisonResult prepared;
    prepared.colony.nests.resize(25);
    prepared.model.M.value = c.M;
    prepared.model.sigma2.value = 0.1L;
    const auto coarse = AutoCoarseG(prepared);
    const auto why = WhyNoAutoG(prepared);
    EXPECT_EQ(coarse.has_value(), !c.none) << static_cast<double>(c.M);
    ASSERT_EQ(why.has_value(), c.none.has_value()) << static_cast<double>(c.M);
    if (why) {
      EXPECT_EQ(why->kind, *c.none) << static_cast<double>(c.M);
      EXPECT_DOUBLE_EQ(why->side, 15 * static_cast<double>(c.M));  // 3 x M x sqrt(25)
    } else {
      for (const long double g : *coarse) {
        EXPECT_TRUE(std::isfinite(static_cast<double>(g)) && g > 0);
      }
    }
  }
}

TEST(GGrid, FinePassLeavesOutWhatIsDone) {
  const std::vector<long double> fine = FineGrid(0.1L, 1, {0.1L, 1, 2});
  ASSERT_EQ(fine.size(), kAutoFineValues - 2);
  for (std::size_t i = 0; i < fine.size(); ++i) {
    EXPECT_GT(fine[i], 0.1L);
    EXPECT_LT(fine[i], 1);
    EXPECT_TRUE(i == 0 || fine[i - 1] < fine[i]);
    EXPECT_TRUE(Checkable(fine[i]));
  }
}

// --G auto as every program runs it: each coarse value once and in order, then each new value of
// the fine pass once, the passes as they were made, and the results in order of G at the end.
TEST(GGrid, AutoScanComparesEachValueOnceAndSortsTheResults) {
  const std::vector<long double> coarse = {1, 2, 3, 4, 5};
  const struct {
    const char* what;
    double accepted;  // the p-value of G within 2.5 to 3.5; 0.01 elsewhere
    double elsewhere;
    std::optional<GRange> fine;
    bool aroundBest;
  } cases[] = {
      {"accepted around 3", 0.5, 0.01, GRange{2, 4}, false},
      {"none accepted: around the best, the middle of the tie at G = 3", 0.02, 0.01, GRange{2, 4},
       true},
      {"none accepted, every p the same: no best, no fine pass", 0.01, 0.01, std::nullopt, false},
      {"nothing defined: no fine pass", kNaN, kNaN, std::nullopt, false},
  };
  for (const auto& c : cases) {
    ComparisonResult report = Report();
    std::vector<long double> calls;
    const auto compareAt = [&](long double g) {
      calls.push_back(g);
      const double p = g >= 2.5L && g <= 3.5L ? c.accepted : c.elsewhere;
      report.results.push_back(At(g, p, static_cast<double>(std::fabs(g - 4)) + 0.1));
    };
    const std::vector<GPass> passes = CompareAutoG(report, coarse, FitTest::LDclf, compareAt);

    ASSERT_EQ(passes.size(), c.fine ? 2u : 1u) << c.what;
    EXPECT_EQ(passes[0].kind, GPass::Kind::Coarse) << c.what;
    EXPECT_EQ(passes[0].from, 1) << c.what;
    EXPECT_EQ(passes[0].to, 5) << c.what;
    EXPECT_EQ(passes[0].added, coarse.size()) << c.what;
    ASSERT_GE(calls.size(), coarse.size()) << c.what;
    EXPECT_TRUE(std::equal(coarse.begin(), coarse.end(), calls.begin())) << c.what;
    if (c.fine) {
      const std::vector<long double> fine = FineGrid(c.fine->from, c.fine->to, coarse);
      EXPECT_EQ(passes[1].kind, GPass::Kind::Fine) << c.what;
      EXPECT_EQ(passes[1].from, c.fine->from) << c.what;
      EXPECT_EQ(passes[1].to, c.fine->to) << c.what;
      EXPECT_EQ(passes[1].values, kAutoFineValues) << c.what;
      EXPECT_EQ(passes[1].added, fine.size()) << c.what;
      EXPECT_EQ(passes[1].aroundBest, c.aroundBest) << c.what;
      EXPECT_EQ(std::vector<long double>(calls.begin() + coarse.size(), calls.end()), fine)
          << c.what;
    } else {
      EXPECT_EQ(calls.size(), coarse.size()) << c.what;
    }
    std::vector<long double> sorted = calls;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << c.what;
    ASSERT_EQ(report.results.size(), sorted.size()) << c.what;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      EXPECT_EQ(report.results[i].G, sorted[i]) << c.what << " " << i;
    }
  }
}

}  // namespace
}  // namespace comparison
