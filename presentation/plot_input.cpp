#include "presentation/plot_input.h"

#include <algorithm>
#include <cmath>

#include "comparison/global_test.h"
#include "sampling/number_text.h"

namespace presentation {
namespace {

using namespace comparison;  // the result drawn

using sampling::Readable;

std::string P(double p) {
  return Readable(p, 3);
}

// One function's panel: its own extreme rank length p-value first, then the joined test's when the
// headline test is that one, and DCLF's; the band is the headline test's envelope over the
// function's distances, with the stretches where the colony's curve leaves it.
presentation::EnvelopePanel Envelope(analysis::SummaryFunction function,
                                     const ComparisonResult& report, const GResult& result,
                                     const std::optional<GlobalTest>& global) {
  const analysis::Comparison& tests = *result.tests;
  const std::string name(analysis::InfoOf(function).symbol);
  const std::vector<double>* observed =
      report.colonyMeasures.curves[function] ? &*report.colonyMeasures.curves[function] : nullptr;
  const analysis::FunctionTest* test =
      tests.function[function] ? &*tests.function[function] : nullptr;
  const std::optional<analysis::ErlTest>& erl = tests.erl[function];
  presentation::EnvelopePanel panel;
  panel.function = name;
  panel.r = report.GridOf(function).r;
  if (observed == nullptr || test == nullptr) {
    panel.defined = false;
    panel.title = name + "(r): undefined for the colony";
    panel.note = "hull area 0";
    return panel;
  }
  panel.title = name + "(r): ";
  if (erl) {
    panel.title += "ERL p = " + P(erl->p);
    if (global && global->joined) {
      panel.title += " (joined: " + P(global->test.p) + ")";
    }
    panel.title += ", ";
  }
  panel.title += "DCLF p = " + P(test->dclfP);
  panel.observed = *observed;
  panel.mean = test->mean;
  panel.lo = test->lo;
  panel.hi = test->hi;
  if (global) {
    EnvelopePart part = EnvelopeOver(report, *global, function);
    panel.globalLo = std::move(part.lo);
    panel.globalHi = std::move(part.hi);
    for (const EnvelopeExit& exit : global->exits) {
      if (exit.function == function) {
        panel.outside.push_back({exit.from, exit.to});
      }
    }
  }
  return panel;
}

// The headline test's verdict in a line: "Global deviation test of G(r) and L(r) together: p =
// 0.012 (Monte Carlo 95 % interval 0.006-0.019) <= 0.05, the model is rejected; their envelope
// (ERL): p = 0.043", or the extreme rank length test's alone where it is the headline.
std::string Verdict(const ComparisonResult& report, const std::optional<GlobalTest>& global) {
  if (!global) {
    return "Global test (ERL): not computed";
  }
  const std::string what =
      std::string("Global test of ") +
      (global->joined ? "G(r) and L(r) together" : "G(r) alone (the colony has no L(r))") +
      " (ERL): ";
  if (!std::isfinite(global->test.p)) {
    return what + "not computed (no simulation to rank the colony among)";
  }
  const bool rejected = global->rejected;
  const std::string verdict =
      std::string(rejected ? " <= " : " > ") + Readable(1 - report.level, 4) +
      (rejected ? ", the model is rejected" : ", the model is not rejected");
  if (global->deviation && global->deviation->sequential) {
    const analysis::DeviationTest& deviation = *global->deviation;
    return "Global deviation test of G(r) and L(r) together, tested sequentially (resampling risk "
           "at most " +
           Readable(deviation.sequential->risk) + "): p = " + Readable(deviation.p, 4) +
           " (Monte Carlo 95 % interval " + Readable(deviation.pLo, 3) + "-" +
           Readable(deviation.pHi, 3) + ")" +
           (global->unsettled ? ", undecided at the cap: neither rejected nor accepted" : verdict) +
           "; their envelope (ERL): p = " + Readable(global->test.p, 4);
  }
  if (global->deviation) {
    const analysis::DeviationTest& deviation = *global->deviation;
    return "Global deviation test of G(r) and L(r) together: p = " + Readable(deviation.p, 4) +
           " (Monte Carlo 95 % interval " + Readable(deviation.pLo, 3) + "-" +
           Readable(deviation.pHi, 3) + ")" + verdict +
           (global->unsettled ? " (not settled: the interval reaches across the level)" : "") +
           "; their envelope (ERL): p = " + Readable(global->test.p, 4);
  }
  return what + "p = " + Readable(global->test.p, 4) + verdict;
}

presentation::HistogramPanel Histogram(const std::string& name, const std::string& axis,
                                       const std::optional<analysis::ScalarTest>& test,
                                       const std::vector<std::optional<double>>& simulated) {
  presentation::HistogramPanel panel;
  panel.axis = axis;
  for (const std::optional<double>& value : simulated) {
    if (value) {
      panel.simulated.push_back(*value);
    }
  }
  if (!test) {
    panel.title = name + ": undefined for the colony";
    return panel;
  }
  panel.title = name + ":  p less = " + P(test->pLess) + ",  p greater = " + P(test->pGreater);
  panel.observed = test->observed;
  panel.lo = test->simLo;
  panel.hi = test->simHi;
  return panel;
}

std::string TestName(FitTest test) {
  return comparison::NamesOf(test).english;
}

// Half-way between two values of G on the log scale.
double Between(long double a, long double b) {
  return static_cast<double>(std::sqrt(a * b));
}

presentation::FitPanel FitPanelOf(const Fit& fit) {
  presentation::FitPanel panel;
  const double alpha = 1 - fit.level;
  const std::string test = TestName(fit.test);
  panel.heading = "Fit of G: " + test + " at level " + Readable(fit.level) +
                  " (G is accepted where p > " + Readable(alpha, 4) +
                  "; the best G has the largest p)";
  panel.pTitle = "p-value: " + test;
  panel.contrastTitle = "Contrast D: the simulations' distance from the colony";
  panel.gAxis = "G (places per m^2)";
  panel.pAxis = "p-value";
  // Built, not assigned from the literal: GCC 12 at -O3 warns falsely about assigning a short
  // literal to a string (its bug 105329).
  panel.contrastAxis = std::string("D");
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
  // Short: the legend shares the panel's width with three more, and the heading says the rest.
  panel.pName = "p-value";
  panel.contrastName = std::string("D");
  panel.alphaName = "p = " + Readable(alpha, 4);
  panel.acceptedName = "accepted";
  panel.undecidedName = "undecided";
  if (fit.best) {
    panel.best = static_cast<double>(rows[*fit.best].G);
    panel.bestName = "best G = " + sampling::Shortest(*panel.best);
  }
  return panel;
}

// "the best G; the accepted set's largest G"
std::string Roles(const ShownRow& row) {
  std::vector<std::string> roles;
  if (row.best) {
    roles.push_back("the best G");
  }
  if (row.lowestAccepted && row.highestAccepted) {
    roles.push_back("the only accepted G");
  } else if (row.lowestAccepted) {
    roles.push_back("the accepted set's smallest G");
  } else if (row.highestAccepted) {
    roles.push_back("the accepted set's largest G");
  }
  if (row.lowestCompared) {
    roles.push_back("the smallest G compared");
  }
  if (row.highestCompared) {
    roles.push_back("the largest G compared");
  }
  std::string text;
  for (const std::string& role : roles) {
    text += (text.empty() ? "" : "; ") + role;
  }
  return text;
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

presentation::ComparisonPlotInput PlotInput(const ComparisonResult& report, const PlotNote& note,
                                            FitTest test) {
  presentation::ComparisonPlotInput input;
  const std::size_t slash = report.colonyName.find_last_of('/');
  const std::string file =
      slash == std::string::npos ? report.colonyName : report.colonyName.substr(slash + 1);
  input.title =
      "Colony " + file + " (" + std::to_string(report.colony.nests.size()) +
      " nests) against the model: M = " + Readable(static_cast<double>(report.model.M.value)) +
      " m, sigma2 = " + Readable(static_cast<double>(report.model.sigma2.value)) + " m^2, seed " +
      std::to_string(report.seed);
  input.levelText = Readable(report.level * 100, 4) + "%";
  const Fit fit = FitG(report, test);
  if (fit.rows.size() >= 2) {
    input.fit = FitPanelOf(fit);
  }
  const ShownRows shown = ChooseRows(report, fit);
  if (!shown.all) {
    input.rowsNote = "Envelopes and histograms below for " + std::to_string(shown.rows.size()) +
                     " of the " + std::to_string(shown.values) +
                     " values of G, named in their headings; the report has every value.";
  }
  for (const ShownRow& shownRow : shown.rows) {
    const GResult& result = report.results[shownRow.result];
    const analysis::Comparison& tests = *result.tests;
    presentation::ComparisonPlotRow row;
    row.heading = "G = " + sampling::Shortest(static_cast<double>(result.G)) + ": " +
                  std::to_string(result.simulations.runs) + " simulations";
    if (const long long aside = result.simulations.SetAside(); aside > 0) {
      row.heading += " of " + std::to_string(result.simulations.drawn) + " model colonies, " +
                     std::to_string(aside) + " set aside";
    }
    if (const std::string roles = Roles(shownRow); !roles.empty()) {
      row.heading += " (" + roles + ")";
    }
    if (note) {
      row.note = note(result);
    }
    const std::optional<GlobalTest> global = GlobalTestOf(report, result);
    row.verdict = Verdict(report, global);
    row.G = Envelope(analysis::SummaryFunction::G, report, result, global);
    row.L = Envelope(analysis::SummaryFunction::L, report, result, global);
    row.meanNN = Histogram("Mean NN distance", "mean nearest-neighbour distance (m)", tests.meanNN,
                           result.simulations.scalars.meanNN);
    row.clarkEvans = Histogram("Clark-Evans index", "Clark-Evans index", tests.clarkEvans,
                               result.simulations.scalars.clarkEvans);
    input.rows.push_back(std::move(row));
  }
  return input;
}

}  // namespace presentation
