#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/compare_options.h"
#include "presentation/comparison_plot.h"

namespace cli {

// Draws the plot as PNG or SVG into `bytes`; false with a one-line `error` when it cannot. The
// batch tool gets one from its Qt module, loaded only when a plot is asked for; the file itself is
// written here, complete or not at all.
using PlotRenderer =
    std::function<bool(const presentation::ComparisonPlotInput& input,
                       presentation::PlotFormat format, std::string& bytes, std::string& error)>;

// `nestsampler-cli compare ARGS...`: reads the arguments and runs the comparison, with a progress
// bar when stderr is a terminal. Returns the exit status.
int CompareMain(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                std::ostream& err, const PlotRenderer& renderPlot);

// The comparison itself; without a seed in the options one is drawn from the clock and written
// to `err` once the input has been read. The colony comes from `in` when its name is "-".
// Nothing reaches `out` unless the colony and the model are sound. Returns 0 when done, 1 when a
// model run was refused or failed (or an output could not be written), 2 for bad input. Every
// output file is complete or absent: until the end it is a temporary file, which an interrupt or
// a failure removes.
int RunCompare(const CompareOptions& options, std::istream& in, std::ostream& out,
               std::ostream& err, bool progressBar, const PlotRenderer& renderPlot = {});

}  // namespace cli
