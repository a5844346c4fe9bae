#pragma once

#include <optional>
#include <string>
#include <vector>

namespace presentation {

// One summary function of the colony against its simulations, on a grid of distances.
struct EnvelopePanel {
  std::string function;  // "G" or "L"
  std::string title;     // with the test p-values
  bool defined = true;   // false when the function is undefined for the colony
  std::string note;      // why, when it is undefined: a few words, shown after the title
  std::vector<double> r;
  std::vector<double> observed, mean, lo, hi, globalLo, globalHi;
};

// The simulated values of one scalar statistic, with the colony's value marked.
struct HistogramPanel {
  std::string title;  // with the p-values
  std::string axis;   // the statistic and its unit
  std::vector<double> simulated;
  std::optional<double> observed;  // nullopt when undefined for the colony
  std::optional<double> lo, hi;    // the simulations' quantiles, drawn as thin lines
};

// The four panels of one G: G and L envelopes, mean nearest-neighbour distance and Clark-Evans
// histograms.
struct ComparisonPlotRow {
  std::string heading;  // e.g. the value of G and the number of simulations
  std::string note;     // a warning about this G's simulations, under the heading; empty for none
  EnvelopePanel G, L;
  HistogramPanel meanNN, clarkEvans;
};

struct ComparisonPlotInput {
  std::string title;
  std::string levelText;  // e.g. "95%": names the envelopes in the legend
  std::vector<ComparisonPlotRow> rows;
};

enum class PlotFormat { Png, Svg };

// Draws the plot and encodes it in memory as the whole content of a PNG or SVG file. Each envelope
// panel's distance axis runs from 0 to that panel's own last r. Needs no display: without a
// running application one is made on the offscreen platform. Returns false with a one-line `error`
// when it cannot be drawn.
bool RenderComparisonPlot(const ComparisonPlotInput& input, PlotFormat format, std::string& bytes,
                          std::string& error);

// Draws the plot and writes it to `path`, as SVG when the name ends in ".svg" (any case), else as
// PNG; the file is complete or absent. Returns false with a one-line `error` when the file cannot
// be written.
bool WriteComparisonPlot(const ComparisonPlotInput& input, const std::string& path,
                         std::string& error);

}  // namespace presentation
