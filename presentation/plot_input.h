#pragma once

#include <cstddef>
#include <vector>

#include "comparison/fit.h"
#include "comparison/result.h"
#include "presentation/comparison_plot.h"
#include "presentation/plot_wording.h"

// The comparison plot's panels from a comparison's result.
namespace presentation {

// Rows of panels for more values of G than this make a picture too large to read: a longer scan
// shows the fit's panel and the rows of the values it names.
inline constexpr std::size_t kMostPlotRows = 4;

// A value of G that has its row of panels, and why it was chosen from a longer scan.
struct ShownRow {
  std::size_t result = 0;  // in the report's results
  bool best = false;
  bool lowestAccepted = false;
  bool highestAccepted = false;
  bool lowestCompared = false;  // with neither a best G nor an accepted set, the scan's ends
  bool highestCompared = false;
};

struct ShownRows {
  std::vector<ShownRow> rows;  // in the order of the plot
  bool all = true;             // every compared G has its row, in the report's order
  std::size_t values = 0;      // the scan's distinct values of G
};

// The rows of a plot: every G whose comparison was completed, up to kMostPlotRows of them; beyond,
// in order of G, the best G and the ends of the accepted set of `fit`, or when there are neither
// the smallest and largest G compared.
ShownRows ChooseRows(const comparison::ComparisonResult& report, const comparison::Fit& fit);

// The plot in `wording`'s words: with 2 or more values of G the fit's panels for `test` on top,
// then the panels of the values ChooseRows gives. Every text comes from `wording`.
ComparisonPlotInput PlotInput(const comparison::ComparisonResult& result,
                              const PlotWording& wording,
                              comparison::FitTest test = comparison::kHeadlineTest);

}  // namespace presentation
