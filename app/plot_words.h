#pragma once

#include "comparison/result.h"
#include "presentation/comparison_plot.h"
#include "presentation/comparison_plot_scene.h"

namespace app {

// The comparison plot in Russian for the window: the batch tool's panels with the title, the row
// headings, verdicts and notes, the panel titles and the axis titles in the window's language,
// numbers in the user's locale; with 2 or more values of G the fit of G by the global ERL test of
// G(r) and L(r) together on top. No widget needed.
presentation::ComparisonPlotInput RussianPlotInput(const comparison::ComparisonResult& result);

// The words the charts draw themselves (legends, the distance and count axes), in Russian, with
// the locale's numbers on the axes.
presentation::PlotWords RussianPlotWords();

}  // namespace app
