#pragma once

#include <functional>
#include <string>

#include "comparison/result.h"
#include "presentation/comparison_plot.h"

namespace comparison {

// A warning about one G's simulations, shown under its heading; empty for none.
using PlotNote = std::function<std::string(const GResult& result)>;

// The plot's panels for every value of G whose comparison was completed, with the batch tool's
// words; `note` gives each row's warning.
presentation::ComparisonPlotInput PlotInput(const ComparisonResult& result, const PlotNote& note);

}  // namespace comparison
