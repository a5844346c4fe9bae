#include "comparison/plot_input.h"

#include <cmath>

#include "sampling/number_text.h"

namespace comparison {
namespace {

using sampling::Readable;

std::string P(double p) {
  return Readable(p, 3);
}

presentation::EnvelopePanel Envelope(const char* function,
                                     const std::optional<std::vector<double>>& observed,
                                     const std::optional<analysis::FunctionTest>& test,
                                     const analysis::DistanceGrid& grid) {
  presentation::EnvelopePanel panel;
  panel.function = function;
  panel.r = grid.r;
  if (!observed || !test) {
    panel.defined = false;
    panel.title = std::string(function) + "(r): undefined for the colony";
    panel.note = "hull area 0";
    return panel;
  }
  panel.title =
      std::string(function) + "(r):  MAD p = " + P(test->madP) + ",  DCLF p = " + P(test->dclfP);
  panel.observed = *observed;
  panel.mean = test->mean;
  panel.lo = test->lo;
  panel.hi = test->hi;
  panel.globalLo = test->globalLo;
  panel.globalHi = test->globalHi;
  return panel;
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

}  // namespace

presentation::ComparisonPlotInput PlotInput(const ComparisonResult& report, const PlotNote& note) {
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
  for (const GResult& result : report.results) {
    if (!result.tests) {
      continue;
    }
    const analysis::Comparison& tests = *result.tests;
    presentation::ComparisonPlotRow row;
    row.heading = "G = " + sampling::Shortest(static_cast<double>(result.G)) + ": " +
                  std::to_string(result.simulations.runs) + " simulations";
    if (note) {
      row.note = note(result);
    }
    row.G = Envelope("G", report.colonyMeasures.G, tests.G, report.gridG);
    row.L = Envelope("L", report.colonyMeasures.L, tests.L, report.gridL);
    row.meanNN = Histogram("Mean NN distance", "mean nearest-neighbour distance (m)", tests.meanNN,
                           result.simulations.scalars.meanNN);
    row.clarkEvans = Histogram("Clark-Evans index", "Clark-Evans index", tests.clarkEvans,
                               result.simulations.scalars.clarkEvans);
    input.rows.push_back(std::move(row));
  }
  return input;
}

}  // namespace comparison
