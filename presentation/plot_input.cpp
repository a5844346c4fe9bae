#include "presentation/plot_input.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "comparison/global_test.h"

namespace presentation {
namespace {

using namespace comparison;  // the result drawn

// One function's panel: the band is the headline test's envelope over the function's distances,
// with the stretches where the colony's curve leaves it.
presentation::EnvelopePanel Envelope(analysis::SummaryFunction function,
                                     const ComparisonResult& report, const GResult& result,
                                     const std::optional<GlobalTest>& global,
                                     const PlotWording& wording) {
  const analysis::Comparison& tests = *result.tests;
  const std::optional<std::vector<double>>& observed = report.colonyMeasures.curves[function];
  const std::optional<analysis::FunctionTest>& test = tests.function[function];
  const std::optional<analysis::ErlTest>& erl = tests.erl[function];
  presentation::EnvelopePanel panel;
  // Not a word: a function's symbol is the same in every language.
  panel.function = analysis::InfoOf(function).symbol;
  panel.values = analysis::InfoOf(function).values;
  panel.axis = wording.EnvelopeAxis(function);
  panel.r = report.GridOf(function).r;
  if (!observed || !test) {
    panel.defined = false;
    panel.title = wording.UndefinedEnvelopeTitle(function);
    panel.note = wording.UndefinedEnvelopeNote(function);
    return panel;
  }
  panel.title = wording.EnvelopeTitle(function, *test, erl, global);
  panel.observed = *observed;
  panel.mean = test->mean;
  panel.lo = test->lo;
  panel.hi = test->hi;
  if (global && global->functions.Has(function)) {
    EnvelopePart part = EnvelopeOver(report, *global, function);
    panel.globalLo = std::move(part.lo);
    panel.globalHi = std::move(part.hi);
    for (const EnvelopeExit& exit : global->exits) {
      if (exit.function == function) {
        panel.outside.push_back({exit.from, exit.to});
      }
    }
  } else if (erl && erl->lo.size() == observed->size()) {
    // A function beside the headline's: its own extreme rank length envelope.
    panel.globalLo = erl->lo;
    panel.globalHi = erl->hi;
    for (const EnvelopeExit& exit :
         ExitsOf(function, *observed, erl->lo, erl->hi, report.GridOf(function).r)) {
      panel.outside.push_back({exit.from, exit.to});
    }
  }
  return panel;
}

presentation::HistogramPanel Histogram(PlotStatistic statistic,
                                       const std::optional<analysis::ScalarTest>& test,
                                       const std::vector<std::optional<double>>& simulated,
                                       const PlotWording& wording) {
  presentation::HistogramPanel panel;
  panel.axis = wording.HistogramAxis(statistic);
  for (const std::optional<double>& value : simulated) {
    if (value) {
      panel.simulated.push_back(*value);
    }
  }
  if (!test) {
    panel.title = wording.UndefinedHistogramTitle(statistic);
    return panel;
  }
  panel.title = wording.HistogramTitle(statistic, *test);
  panel.observed = test->observed;
  panel.lo = test->simLo;
  panel.hi = test->simHi;
  return panel;
}

// Half-way between two values of G on the log scale.
double Between(long double a, long double b) {
  return static_cast<double>(std::sqrt(a * b));
}

presentation::FitPanel FitPanelOf(const Fit& fit, const PlotWording& wording) {
  presentation::FitPanel panel;
  const double alpha = 1 - fit.level;
  panel.heading = wording.FitHeading(fit);
  panel.pTitle = wording.FitPTitle(fit.test);
  panel.contrastTitle = wording.FitContrastTitle();
  panel.gAxis = wording.FitGAxis();
  panel.pAxis = wording.FitPAxis();
  panel.contrastAxis = wording.FitContrastAxis();
  panel.alpha = alpha;
  for (const FitRow& row : fit.rows) {
    panel.G.push_back(static_cast<double>(row.G));
    panel.p.push_back(row.p);
    panel.contrast.push_back(row.contrast);
    panel.undecided.push_back(row.undecided);
  }
  const std::vector<FitRow>& rows = fit.rows;
  for (const GInterval& interval : fit.accepted.intervals) {
    const auto at = [&rows](long double g) {
      return static_cast<std::size_t>(
          std::find_if(rows.begin(), rows.end(), [g](const FitRow& row) { return row.G == g; }) -
          rows.begin());
    };
    const std::size_t first = at(interval.from);
    const std::size_t last = at(interval.to);
    if (last >= rows.size()) {
      continue;
    }
    panel.accepted.push_back(
        {first == 0 ? panel.G.front() : Between(rows[first - 1].G, rows[first].G),
         last + 1 == rows.size() ? panel.G.back() : Between(rows[last].G, rows[last + 1].G)});
  }
  panel.pName = wording.FitPName();
  panel.contrastName = wording.FitContrastName();
  panel.alphaName = wording.FitAlphaName(alpha);
  panel.acceptedName = wording.FitAcceptedName();
  panel.undecidedName = wording.FitUndecidedName();
  if (fit.best) {
    panel.best = static_cast<double>(rows[*fit.best].G);
    panel.bestName = wording.FitBestName(*panel.best);
  }
  return panel;
}

}  // namespace

ShownRows ChooseRows(const ComparisonResult& report, const Fit& fit) {
  ShownRows shown;
  shown.values = fit.rows.size();
  std::vector<std::size_t> compared;
  for (std::size_t i = 0; i < report.results.size(); ++i) {
    if (report.results[i].tests) {
      compared.push_back(i);
    }
  }
  if (compared.size() <= kMostPlotRows) {
    for (const std::size_t i : compared) {
      shown.rows.push_back({i});
    }
    return shown;
  }
  shown.all = false;
  // The first completed comparison of a value stands for it, as in the fit.
  const auto resultAt = [&](long double g) {
    for (const std::size_t i : compared) {
      if (report.results[i].G == g) {
        return i;
      }
    }
    return report.results.size();
  };
  const auto mark = [&](long double g, bool ShownRow::*role) {
    const std::size_t i = resultAt(g);
    if (i == report.results.size()) {
      return;
    }
    auto it = std::find_if(shown.rows.begin(), shown.rows.end(),
                           [i](const ShownRow& row) { return row.result == i; });
    if (it == shown.rows.end()) {
      shown.rows.push_back({i});
      it = shown.rows.end() - 1;
    }
    (*it).*role = true;
  };
  if (fit.best) {
    mark(fit.rows[*fit.best].G, &ShownRow::best);
  }
  if (!fit.accepted.intervals.empty()) {
    mark(fit.accepted.intervals.front().from, &ShownRow::lowestAccepted);
    mark(fit.accepted.intervals.back().to, &ShownRow::highestAccepted);
  }
  if (shown.rows.empty()) {
    const auto [lo, hi] = std::minmax_element(compared.begin(), compared.end(),
                                              [&report](std::size_t a, std::size_t b) {
                                                return report.results[a].G < report.results[b].G;
                                              });
    mark(report.results[*lo].G, &ShownRow::lowestCompared);
    mark(report.results[*hi].G, &ShownRow::highestCompared);
  }
  std::sort(shown.rows.begin(), shown.rows.end(), [&report](const ShownRow& a, const ShownRow& b) {
    return report.results[a.result].G < report.results[b.result].G;
  });
  return shown;
}

presentation::ComparisonPlotInput PlotInput(const ComparisonResult& report,
                                            const PlotWording& wording, FitTest test) {
  presentation::ComparisonPlotInput input;
  input.title = wording.Title(report);
  input.levelText = wording.LevelText(report.level);
  input.warnings = wording.ColonyWarnings(report);
  const Fit fit = FitG(report, test);
  if (fit.rows.size() >= 2) {
    input.fit = FitPanelOf(fit, wording);
  }
  const ShownRows shown = ChooseRows(report, fit);
  if (!shown.all) {
    input.rowsNote = wording.RowsNote(shown.rows.size(), shown.values);
  }
  for (const ShownRow& shownRow : shown.rows) {
    const GResult& result = report.results[shownRow.result];
    const analysis::Comparison& tests = *result.tests;
    presentation::ComparisonPlotRow row;
    row.heading = wording.RowHeading(result, shownRow);
    row.note = wording.RowNote(report, result);
    const std::optional<GlobalTest> global = GlobalTestOf(report, result);
    row.verdict = global ? wording.Verdict(report, *global) : wording.UncomputedVerdict();
    for (const analysis::SummaryFunction function : report.Functions().List()) {
      row.envelopes.push_back(Envelope(function, report, result, global, wording));
    }
    row.meanNN =
        Histogram(PlotStatistic::MeanNN, tests.meanNN, result.simulations.scalars.meanNN, wording);
    row.clarkEvans = Histogram(PlotStatistic::ClarkEvans, tests.clarkEvans,
                               result.simulations.scalars.clarkEvans, wording);
    input.rows.push_back(std::move(row));
  }
  return input;
}

}  // namespace presentation
