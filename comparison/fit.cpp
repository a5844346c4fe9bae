#include "comparison/fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "comparison/g_grid.h"

namespace comparison {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double TwoSided(const std::optional<analysis::ScalarTest>& test) {
  if (!test || !std::isfinite(test->pLess) || !std::isfinite(test->pGreater)) {
    return kNaN;
  }
  return std::min(1.0, 2 * std::min(test->pLess, test->pGreater));
}

// rmax x the mean over the grid of (observed - mean)^2, in extended precision.
double CurveContrast(const ComparisonResult& report, analysis::SummaryFunction function,
                     const std::optional<analysis::FunctionTest>& test) {
  const std::span<const double> observed = report.colonyMeasures.Curve(function);
  if (!report.grids[function] || !test || test->used == 0 || observed.empty() ||
      observed.size() != test->mean.size()) {
    return kNaN;
  }
  long double sum = 0;
  for (std::size_t i = 0; i < observed.size(); ++i) {
    const long double d =
        static_cast<long double>(observed[i]) - static_cast<long double>(test->mean[i]);
    sum += d * d;
  }
  return static_cast<double>(static_cast<long double>(report.GridOf(function).rmax) * sum /
                             static_cast<long double>(observed.size()));
}

double ScalarContrast(const std::optional<analysis::ScalarTest>& test) {
  if (!test || test->used == 0) {
    return kNaN;
  }
  const long double d =
      static_cast<long double>(test->observed) - static_cast<long double>(test->simMean);
  return static_cast<double>(d * d);
}

std::size_t IndexOf(FitTest test) {
  return static_cast<std::size_t>(std::find(kFitTests.begin(), kFitTests.end(), test) -
                                  kFitTests.begin());
}

// The middle of the longest run of neighbouring rows at the largest finite p, undecided rows left
// out (they neither part nor join a run).
std::optional<std::size_t> MiddleOfLargest(const std::vector<FitRow>& rows) {
  std::optional<double> largest;
  for (const FitRow& row : rows) {
    if (std::isfinite(row.p) && !row.undecided && (!largest || row.p > *largest)) {
      largest = row.p;
    }
  }
  if (!largest) {
    return std::nullopt;
  }
  std::size_t bestFrom = 0;
  std::size_t bestLength = 0;
  for (std::size_t i = 0; i < rows.size();) {
    if (rows[i].p != *largest || rows[i].undecided) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < rows.size() && rows[end].p == *largest && !rows[end].undecided) {
      ++end;
    }
    if (end - i > bestLength) {
      bestFrom = i;
      bestLength = end - i;
    }
    i = end;
  }
  return bestFrom + (bestLength - 1) / 2;
}

// Two or more rows have a p, and all the same one.
bool EveryPTies(const std::vector<FitRow>& rows) {
  std::optional<double> first;
  std::size_t with = 0;
  for (const FitRow& row : rows) {
    if (!std::isfinite(row.p)) {
      continue;
    }
    if (first && row.p != *first) {
      return false;
    }
    first = row.p;
    ++with;
  }
  return with >= 2;
}

}  // namespace

const FitTestNames& NamesOf(FitTest test) {
  for (const FitTestNames& names : kFitTestNames) {
    if (names.test == test) {
      return names;
    }
  }
  return kFitTestNames.front();  // never reached: every test has its names (fit_test.cpp)
}

bool HasFitTest(analysis::FunctionSet functions, FitTest test) {
  const FitTestNames& names = NamesOf(test);
  switch (names.kind) {
    case FitTestKind::Erl:
    case FitTestKind::Dclf:
    case FitTestKind::Mad:
      return functions.Has(names.function);
    case FitTestKind::JoinedDeviation:
    case FitTestKind::JoinedErl:
    case FitTestKind::ClarkEvans:
    case FitTestKind::MeanNN:
      break;
  }
  return true;
}

double FitP(const analysis::Comparison& tests, FitTest test) {
  const FitTestNames& names = NamesOf(test);
  const std::optional<analysis::FunctionTest>& function = tests.function[names.function];
  switch (names.kind) {
    case FitTestKind::JoinedDeviation:
      return tests.deviationJoined ? tests.deviationJoined->p : kNaN;
    case FitTestKind::JoinedErl:
      return tests.erlJoined ? tests.erlJoined->p : kNaN;
    case FitTestKind::Erl:
      return tests.erl[names.function] ? tests.erl[names.function]->p : kNaN;
    case FitTestKind::Dclf:
      return function ? function->dclfP : kNaN;
    case FitTestKind::Mad:
      return function ? function->madP : kNaN;
    case FitTestKind::ClarkEvans:
      return TwoSided(tests.clarkEvans);
    case FitTestKind::MeanNN:
      return TwoSided(tests.meanNN);
  }
  return kNaN;
}

PInterval IntervalOf(const analysis::DeviationTest& test) {
  const bool open =
      test.sequential && test.sequential->decision == analysis::SequentialRule::Decision::Open;
  return PInterval{test.pLo, test.pHi, test.sequential.has_value(), open};
}

std::optional<PInterval> FitPInterval(const analysis::Comparison& tests, FitTest test) {
  if (NamesOf(test).kind == FitTestKind::JoinedDeviation && tests.deviationJoined &&
      std::isfinite(tests.deviationJoined->p)) {
    return IntervalOf(*tests.deviationJoined);
  }
  return std::nullopt;
}

double Contrast(const ComparisonResult& report, const GResult& result, FitTest test) {
  if (!result.tests) {
    return kNaN;
  }
  const analysis::Comparison& tests = *result.tests;
  const FitTestNames& names = NamesOf(test);
  switch (names.kind) {
    case FitTestKind::JoinedDeviation:
    case FitTestKind::JoinedErl:
    case FitTestKind::Erl:
    case FitTestKind::Dclf:
    case FitTestKind::Mad:
      return CurveContrast(report, names.function, tests.function[names.function]);
    case FitTestKind::ClarkEvans:
      return ScalarContrast(tests.clarkEvans);
    case FitTestKind::MeanNN:
      return ScalarContrast(tests.meanNN);
  }
  return kNaN;
}

namespace {

bool Marked(const std::vector<bool>& marks, std::size_t i) {
  return i < marks.size() && marks[i];
}

// What the grid value `beyond`, not accepted, makes of the end of the interval next to it.
IntervalEnd EndBeside(std::size_t beyond, const std::vector<bool>& unreached,
                      const std::vector<bool>& undecided) {
  return Marked(unreached, beyond)   ? IntervalEnd::Unreached
         : Marked(undecided, beyond) ? IntervalEnd::Undecided
                                     : IntervalEnd::Bound;
}

}  // namespace

std::vector<GInterval> Intervals(const std::vector<long double>& G,
                                 const std::vector<bool>& accepted,
                                 std::optional<long double> modelLimit,
                                 const std::vector<bool>& unreached,
                                 const std::vector<bool>& undecided) {
  std::vector<GInterval> intervals;
  const std::size_t n = std::min(G.size(), accepted.size());
  bool open = false;
  for (std::size_t i = 0; i < G.size() && i < accepted.size(); ++i) {
    if (!accepted[i]) {
      open = false;
      continue;
    }
    if (!open) {
      intervals.push_back({G[i], G[i], 0});
      open = true;
      if (i > 0) {
        intervals.back().lower = EndBeside(i - 1, unreached, undecided);
      }
    }
    intervals.back().to = G[i];
    ++intervals.back().values;
    if (i + 1 < n && !accepted[i + 1]) {
      intervals.back().upper = EndBeside(i + 1, unreached, undecided);
    }
  }
  if (!intervals.empty() && n > 0) {
    if (accepted[0]) {
      intervals.front().lower = IntervalEnd::GridEnd;
    }
    if (accepted[n - 1]) {
      // A scan's top is the limit with six significant digits, at most the limit itself.
      const bool atLimit = modelLimit && G[n - 1] >= GAtMost(*modelLimit);
      intervals.back().upper = atLimit ? IntervalEnd::ModelLimit : IntervalEnd::GridEnd;
    }
  }
  return intervals;
}

namespace {

// One G's row of the fit for `test`.
FitRow RowOf(const ComparisonResult& report, const GResult& result, FitTest test, double alpha) {
  FitRow row;
  row.G = result.G;
  for (std::size_t t = 0; t < kFitTests.size(); ++t) {
    row.pOf[t] = result.tests ? FitP(*result.tests, kFitTests[t]) : kNaN;
  }
  row.p = row.pOf[IndexOf(test)];
  row.runs = static_cast<int>(result.simulations.runs);
  row.unreached = result.simulations.Unreached();
  if (result.tests) {
    row.pInterval = FitPInterval(*result.tests, test);
  }
  row.undecided = row.pInterval && Unsettled(*row.pInterval, alpha);
  row.accepted = row.p > alpha && !row.undecided;
  row.contrast = Contrast(report, result, test);
  if (const auto unplaced = SummariseUnplaced(result.simulations.unplacedNests, report.level)) {
    row.unplacedShare = unplaced->share;
  }
  return row;
}

// Each test's accepted set over the fit's rows. A test with an interval for its p-value accepts
// only where the interval is above the level.
void AcceptEveryTest(Fit& fit, const std::vector<const GResult*>& results, double alpha) {
  std::vector<long double> G;
  std::vector<bool> unreached;
  for (const FitRow& row : fit.rows) {
    G.push_back(row.G);
    unreached.push_back(row.unreached);
  }
  for (std::size_t t = 0; t < kFitTests.size(); ++t) {
    std::vector<bool> accepted;
    std::vector<bool> undecided;
    for (std::size_t i = 0; i < fit.rows.size(); ++i) {
      const std::optional<PInterval> interval =
          results[i]->tests ? FitPInterval(*results[i]->tests, kFitTests[t]) : std::nullopt;
      const bool unsettled = interval && Unsettled(*interval, alpha);
      accepted.push_back(fit.rows[i].pOf[t] > alpha && !unsettled);
      undecided.push_back(unsettled);
    }
    fit.everyTest[t] = {kFitTests[t], Intervals(G, accepted, fit.modelLimit, unreached, undecided)};
  }
}

}  // namespace

Fit FitG(const ComparisonResult& report, FitTest test) {
  Fit fit;
  fit.test = test;
  fit.functions = report.Functions();
  fit.level = report.level;
  std::vector<const GResult*> results;
  for (const GResult& result : report.results) {
    results.push_back(&result);
  }
  // Every G from the same seed gives the same result, so the first of a repeated G stands for it.
  std::stable_sort(results.begin(), results.end(),
                   [](const GResult* a, const GResult* b) { return a->G < b->G; });
  results.erase(std::unique(results.begin(), results.end(),
                            [](const GResult* a, const GResult* b) { return a->G == b->G; }),
                results.end());
  if (!report.colony.nests.empty()) {
    fit.modelLimit = LargestAcceptedG({report.model.M.value, report.model.sigma2.value,
                                       static_cast<long double>(report.colony.nests.size()), 0});
  }
  // p > 1 - level, as the report's reading has it: a p-value at alpha or below is significant.
  const double alpha = 1 - report.level;
  for (const GResult* result : results) {
    const FitRow row = RowOf(report, *result, test, alpha);
    fit.unreached += row.unreached ? 1 : 0;
    fit.undecided += row.undecided ? 1 : 0;
    if (std::isfinite(row.p) && (!fit.largestP || row.p > fit.rows[*fit.largestP].p)) {
      fit.largestP = fit.rows.size();
    }
    fit.rows.push_back(row);
  }
  AcceptEveryTest(fit, results, alpha);
  fit.accepted = fit.everyTest[IndexOf(test)];
  {
    std::vector<long double> G;
    std::vector<bool> open;
    std::vector<bool> unreached;
    for (const FitRow& row : fit.rows) {
      G.push_back(row.G);
      open.push_back(row.accepted || row.undecided);
      unreached.push_back(row.unreached);
    }
    fit.notRejected = {test, Intervals(G, open, fit.modelLimit, unreached)};
  }
  fit.everyPTies = EveryPTies(fit.rows);
  if (fit.everyPTies) {
    fit.largestP.reset();
  } else if (!fit.accepted.intervals.empty() || fit.undecided == 0) {
    // With nothing accepted and values undecided, the largest settled p is a rejection that
    // says nothing of where the colony fits: there is no best G then.
    fit.best = MiddleOfLargest(fit.rows);
  }
  return fit;
}

std::optional<GRange> FineRange(const Fit& coarse) {
  std::optional<std::size_t> first;
  std::size_t last = 0;
  for (std::size_t i = 0; i < coarse.rows.size(); ++i) {
    if (coarse.rows[i].accepted || coarse.rows[i].undecided) {
      first = first.value_or(i);
      last = i;
    }
  }
  if (!first) {
    const std::optional<std::size_t> around = coarse.best ? coarse.best : coarse.largestP;
    if (!around) {
      return std::nullopt;
    }
    first = last = *around;
  }
  return GRange{coarse.rows[*first == 0 ? 0 : *first - 1].G,
                coarse.rows[std::min(last + 1, coarse.rows.size() - 1)].G};
}

}  // namespace comparison
