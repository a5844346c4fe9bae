#pragma once

#include "cli/compare_report.h"
#include "presentation/comparison_plot.h"

namespace cli {

// The plot's panels for every value of G whose comparison was completed.
presentation::ComparisonPlotInput PlotInput(const ComparisonReport& report);

}  // namespace cli
