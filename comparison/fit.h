#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/comparison.h"
#include "comparison/result.h"

namespace comparison {

// The tests a fit of G can follow: the global deviation test of G and L together (Deviation, the
// headline: its p-value moves from seed to seed about as a binomial share would, see
// analysis/deviation_test.h), the global extreme rank length tests of G and L together (Erl), of
// G alone and of L alone, then the older ones. The scalar ones are two-sided: p = 2 x the smaller
// one-sided p-value, at most 1.
enum class FitTest {
  Deviation,
  Erl,
  GErl,
  LErl,
  LDclf,
  LMad,
  GDclf,
  GMad,
  PcfErl,
  PcfDclf,
  PcfMad,
  ClarkEvans,
  MeanNN
};
inline constexpr std::array<FitTest, 13> kFitTests = {
    FitTest::Deviation, FitTest::Erl,        FitTest::GErl,  FitTest::LErl,   FitTest::LDclf,
    FitTest::LMad,      FitTest::GDclf,      FitTest::GMad,  FitTest::PcfErl, FitTest::PcfDclf,
    FitTest::PcfMad,    FitTest::ClarkEvans, FitTest::MeanNN};
// The test the fit, the scans and the reports follow unless told otherwise.
inline constexpr FitTest kHeadlineTest = FitTest::Deviation;

// What a fit test is: a joined test of the headline functions, a test of one summary function, or
// a scalar's two-sided test.
enum class FitTestKind { JoinedDeviation, JoinedErl, Erl, Dclf, Mad, ClarkEvans, MeanNN };

// Each test of kFitTests: what it is, and how the files, the command line and the English report
// name it. One table, so that a test added to FitTest is named everywhere or nowhere (NamesOf
// finds every test in it; a test missing from it is a fault its test finds). The Russian names
// stand beside it in the window's code.
struct FitTestNames {
  FitTest test;
  FitTestKind kind;
  // The function of a test of one function; for the joined tests the one their contrast
  // (Contrast) is measured on.
  analysis::SummaryFunction function;
  const char* csv;      // the fit CSV's column p_NAME
  const char* option;   // --fit NAME
  const char* english;  // the report's, the plot's and the help's name
};
inline constexpr analysis::SummaryFunction kG = analysis::SummaryFunction::G;
inline constexpr analysis::SummaryFunction kL = analysis::SummaryFunction::L;
inline constexpr analysis::SummaryFunction kPcf = analysis::SummaryFunction::Pcf;
inline constexpr std::array<FitTestNames, kFitTests.size()> kFitTestNames = {{
    {FitTest::Deviation, FitTestKind::JoinedDeviation, kL, "deviation", "deviation",
     "G(r) and L(r) deviation"},
    {FitTest::Erl, FitTestKind::JoinedErl, kL, "erl", "erl", "G(r) and L(r) ERL"},
    {FitTest::GErl, FitTestKind::Erl, kG, "G_erl", "G-erl", "G(r) ERL"},
    {FitTest::LErl, FitTestKind::Erl, kL, "L_erl", "L-erl", "L(r) ERL"},
    {FitTest::LDclf, FitTestKind::Dclf, kL, "L_dclf", "L-dclf", "L(r) DCLF"},
    {FitTest::LMad, FitTestKind::Mad, kL, "L_mad", "L-mad", "L(r) MAD"},
    {FitTest::GDclf, FitTestKind::Dclf, kG, "G_dclf", "G-dclf", "G(r) DCLF"},
    {FitTest::GMad, FitTestKind::Mad, kG, "G_mad", "G-mad", "G(r) MAD"},
    {FitTest::PcfErl, FitTestKind::Erl, kPcf, "pcf_erl", "pcf-erl", "g(r) ERL"},
    {FitTest::PcfDclf, FitTestKind::Dclf, kPcf, "pcf_dclf", "pcf-dclf", "g(r) DCLF"},
    {FitTest::PcfMad, FitTestKind::Mad, kPcf, "pcf_mad", "pcf-mad", "g(r) MAD"},
    {FitTest::ClarkEvans, FitTestKind::ClarkEvans, kG, "clark_evans", "clark-evans",
     "Clark-Evans index, two-sided"},
    {FitTest::MeanNN, FitTestKind::MeanNN, kG, "mean_nn", "mean-nn", "mean NN distance, two-sided"},
}};
const FitTestNames& NamesOf(FitTest test);
// Whether a comparison of `functions` has the test: a test of one function when it is compared,
// the joined and scalar tests always.
bool HasFitTest(analysis::FunctionSet functions, FitTest test);

// The p-value of one test; NaN when the test is undefined (for the colony, or for want of
// simulations).
double FitP(const analysis::Comparison& tests, FitTest test);

// The Monte Carlo 95 % interval of a test's p-value, for a test that gives one (the deviation
// test); nullopt otherwise. A test decided sequentially (--runs-max) says itself whether its
// verdict is settled: `open` when its stream crossed neither boundary by the cap.
struct PInterval {
  double lo = 0;
  double hi = 0;
  bool sequential = false;
  bool open = false;
};
PInterval IntervalOf(const analysis::DeviationTest& test);
std::optional<PInterval> FitPInterval(const analysis::Comparison& tests, FitTest test);
// The verdict at `alpha` (1 - level) is not settled: left open by the sequential test, or else
// the interval reaches across alpha.
inline bool Unsettled(const PInterval& interval, double alpha) {
  return interval.sequential ? interval.open : interval.lo <= alpha && alpha < interval.hi;
}

// How far the simulations of `result` lie from the colony for `test`: for a function, its rmax x
// the mean over its distances of (colony - mean of the simulations)^2 (L's for the joined test);
// for a scalar, (observed - simulated mean)^2. NaN when undefined or the comparison stopped.
double Contrast(const ComparisonResult& report, const GResult& result, FitTest test);

// One value of G in the fit.
struct FitRow {
  long double G = 0;
  double p = 0;                                // the chosen test's; NaN when undefined
  double contrast = 0;                         // the chosen test's D; NaN when undefined
  std::optional<double> unplacedShare;         // of the simulations with nests put at the centre
  bool accepted = false;                       // p > 1 - level, and not undecided
  std::array<double, kFitTests.size()> pOf{};  // every test's p, in the order of kFitTests
  int runs = 0;  // the simulations the p-values rest on (fewer where a scan decided early)
  // Too few of the model's runs were like the colony for a test (SimulationSet::Unreached): the
  // model does not reach the colony at this G, which is neither accepted nor rejected.
  bool unreached = false;  // The p-value's Monte Carlo interval (FitPInterval) reaches across 1 -
                           // level: another set of
  // simulations may well give the other verdict, so the G is neither accepted nor rejected.
  bool undecided = false;
  std::optional<PInterval> pInterval = std::nullopt;  // the chosen test's, where it gives one
};

// What an end of an accepted interval says about G.
enum class IntervalEnd {
  Bound,       // the next grid value beyond it was rejected: the bound lies between the two
  GridEnd,     // the grid ends there: nothing was compared beyond it, so there is no bound
  ModelLimit,  // the largest G the model can simulate for this colony: no bound up to it
  Unreached,   // the next grid value beyond is out of the model's reach (FitRow::unreached): no
               // bound there either
  Undecided,   // the next grid value beyond is undecided (FitRow::undecided): the bound lies
               // beyond the set's end, or beyond that value too
};

// Accepted values of G next to each other on the grid.
struct GInterval {
  long double from = 0;
  long double to = 0;
  std::size_t values = 0;  // grid values in it
  IntervalEnd lower = IntervalEnd::Bound;
  IntervalEnd upper = IntervalEnd::Bound;
};

// What one test accepts: the intervals in order of G; more than one means gaps.
struct AcceptedSet {
  FitTest test = kHeadlineTest;
  std::vector<GInterval> intervals;
};

struct Fit {
  FitTest test = kHeadlineTest;
  analysis::FunctionSet functions = analysis::kDefaultFunctions;  // those compared
  double level = 0.95;
  std::vector<FitRow> rows;  // one per distinct G, in order of G
  AcceptedSet accepted;      // the chosen test's
  // The values the chosen test does not reject: accepted or undecided. Where values are undecided
  // this is the set that holds the true G about as often as the level says (bench/fit_coverage);
  // the accepted set alone is smaller.
  AcceptedSet notRejected;
  // The row with the largest finite p of the chosen test among those not undecided, so that it
  // lies in the accepted set when there is one; on a tie the middle of the longest run of
  // neighbouring rows at that p (the lower middle of an even run, the first such run). nullopt
  // when no such row has a p.
  std::optional<std::size_t> best;
  std::array<AcceptedSet, kFitTests.size()> everyTest;  // in the order of kFitTests
  // The largest G the model can simulate for the colony's N and M, when there is one.
  std::optional<long double> modelLimit;
  // The row with the largest finite p of the chosen test (the smaller G on a tie): where the
  // colony came nearest to being accepted when nothing is. nullopt when no row has a p.
  std::optional<std::size_t> largestP;
  // Every row with a p has the same one, and there are two or more: the test cannot tell the
  // values apart, so there is neither a best G nor a largest p (both nullopt).
  bool everyPTies = false;
  // Rows out of the model's reach (FitRow::unreached), and undecided (FitRow::undecided).
  std::size_t unreached = 0;
  std::size_t undecided = 0;
};

// The accepted set of a grid: runs of consecutive accepted values. `G` in increasing order. An
// interval that reaches an end of the grid has no bound there (GridEnd), and none up to the
// model's limit when the grid's last value is that limit as a scan's top gives it (GAtMost); one
// next to a value out of the model's reach (`unreached`, empty for none) has none there either;
// one next to an undecided value (`undecided`, empty for none) ends Undecided there.
std::vector<GInterval> Intervals(const std::vector<long double>& G,
                                 const std::vector<bool>& accepted,
                                 std::optional<long double> modelLimit = {},
                                 const std::vector<bool>& unreached = {},
                                 const std::vector<bool>& undecided = {});

// The fit of `report`'s values of G for `test`; a G compared twice counts once.
Fit FitG(const ComparisonResult& report, FitTest test);

// Where a second, finer pass looks after `coarse`: from the grid value just below the smallest
// accepted or undecided value to the one just above the largest (their own ends at the grid's
// ends), or around the best G when no value is either, or around the largest p-value when there
// is no best G. nullopt when there is none of them.
struct GRange {
  long double from = 0;
  long double to = 0;
};
std::optional<GRange> FineRange(const Fit& coarse);

// One pass over values of G, as a scan made them.
struct GPass {
  enum class Kind { Given, Coarse, Fine };
  Kind kind = Kind::Given;
  long double from = 0;
  long double to = 0;
  std::size_t values = 0;   // in the pass
  std::size_t added = 0;    // of them not compared by an earlier pass
  bool aroundBest = false;  // a fine pass around the best G, the coarse pass accepting none
  // A fine pass around the undecided values, the coarse pass accepting none.
  bool aroundUndecided = false;
};

}  // namespace comparison
