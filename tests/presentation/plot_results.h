#pragma once

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "analysis/comparison.h"
#include "analysis/deviation_test.h"
#include "analysis/distance_grid.h"
#include "comparison/result.h"

// Comparison results to draw, made by hand: the plot's tests and each front end's wording of it
// start from the same ones.
namespace plot_results {

using comparison::ComparisonResult;
using comparison::GResult;

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A colony whose L is 1 at every distance, L's rmax 2, at level 0.95.
inline ComparisonResult Report(std::vector<GResult> results) {
  ComparisonResult report;
  report.level = 0.95;
  report.runs = 19;
  report.grids[analysis::SummaryFunction::L] = analysis::MakeGrid(2);
  report.grids[analysis::SummaryFunction::G] = analysis::MakeGrid(1);
  report.colonyMeasures.curves[analysis::SummaryFunction::L] =
      std::vector<double>(analysis::DistanceGrid::kGridSize, 1.0);
  report.colonyMeasures.curves[analysis::SummaryFunction::G] =
      std::vector<double>(analysis::DistanceGrid::kGridSize, 0.5);
  report.results = std::move(results);
  return report;
}

// G's comparison with the L DCLF and the joined extreme rank p-value `p` and D = 2 x offset^2; a
// NaN p stands for a comparison whose simulations were made but whose L is undefined (no p-value,
// no contrast), `stopped` for one that stopped.
inline GResult At(long double g, double p, double offset = 1, bool stopped = false) {
  GResult result;
  result.G = g;
  if (stopped) {
    result.simulations.runStop = comparison::RunStop{.run = 1};
    return result;
  }
  result.simulations.complete = true;
  result.simulations.runs = 19;
  result.simulations.unplacedNests.assign(19, 0);
  analysis::Comparison tests{};
  tests.function[analysis::SummaryFunction::G].emplace();
  tests.function[analysis::SummaryFunction::G]->used = 19;
  if (!std::isnan(p)) {
    analysis::FunctionTest L{};
    L.used = 19;
    L.mean.assign(analysis::DistanceGrid::kGridSize, 1 + offset);
    L.dclfP = p;
    L.madP = p;
    tests.function[analysis::SummaryFunction::L] = L;
    tests.erlJoined = analysis::ErlTest{};
    tests.erlJoined->p = p;
    tests.deviationJoined = analysis::DeviationTest{};
    tests.deviationJoined->p = p;
  }
  result.tests = tests;
  return result;
}

}  // namespace plot_results
