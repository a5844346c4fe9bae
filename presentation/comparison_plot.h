#pragma once

#include "analysis/summary_function.h"
#include "presentation/plot_format.h"

#include <optional>
#include <string>
#include <vector>

namespace presentation {

// Neighbouring distances of a panel's grid, from r `from` to r `to`, both grid values.
struct RStretch {
  double from = 0;
  double to = 0;
};

// One summary function of the colony against its simulations, on a grid of distances.
struct EnvelopePanel {
  std::string function;  // the function's symbol, "G", "L", "g"
  // Its values: a share's axis runs from 0 to 1, a distance's is scaled as r's is.
  analysis::ValueKind values = analysis::ValueKind::Share;
  std::string axis;     // the value axis's title, "L(r) (m)"
  std::string title;    // with the test p-values
  bool defined = true;  // false when the function is undefined for the colony
  std::string note;     // why, when it is undefined: a few words, shown after the title
  std::vector<double> r;
  std::vector<double> observed, mean;
  std::vector<double> lo, hi;  // the pointwise envelope
  // The global envelope the comparison is judged by, over this panel's distances: the main band.
  // Empty when there is none.
  std::vector<double> globalLo, globalHi;
  std::vector<RStretch> outside = {};  // where the colony's curve leaves the global envelope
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
  std::string verdict;  // the global test's p-value and verdict, under the heading
  std::string note;     // a warning about this G's simulations, under the verdict; empty for none
  std::vector<EnvelopePanel> envelopes;  // one per function compared, in the functions' order
  HistogramPanel meanNN, clarkEvans;
};

// A run of accepted values of G, shaded across the fit's panels: its bounds lie between its end
// values and their neighbours outside it, so it is drawn out half-way (on the log scale) to them.
struct GBand {
  double from = 0;
  double to = 0;
};

// The fit of G over a scan, in two panels over one log scale of G: the chosen test's p-value with
// the level's line, and the contrast D (on a log scale when every D is above 0). Both shade the
// accepted set and mark the best G.
struct FitPanel {
  std::string heading;  // above both panels: the test and the level
  std::string pTitle, contrastTitle;
  std::string gAxis, pAxis, contrastAxis;
  std::vector<double> G;         // every value of the scan, increasing, all above 0
  std::vector<double> p;         // one per G; NaN where undefined
  std::vector<double> contrast;  // one per G; NaN where undefined
  double alpha = 0.05;           // the line p = 1 - level
  std::vector<GBand> accepted;   // in order of G, apart where the set has gaps
  std::optional<double> best;
  // One per G: its p-value's Monte Carlo interval reaches across the level, so it is neither
  // accepted nor rejected; ringed on the p-value's panel. Empty for none.
  std::vector<bool> undecided;
  // The legend's names.
  std::string pName, contrastName, alphaName, acceptedName, bestName, undecidedName;
};

struct ComparisonPlotInput {
  std::string title;
  std::string levelText;  // e.g. "95%": names the envelopes in the legend
  std::vector<ComparisonPlotRow> rows;
  std::optional<FitPanel> fit = {};  // between the title and the rows; for a scan of 2+ values
  std::string rowsNote = {};         // which values of G have rows, when not all do: over the rows
  // Warnings about the colony as a whole (its size, its outline), one paragraph each: under the
  // title, since they change how every panel is read.
  std::vector<std::string> warnings = {};
};

// Draws the plot and encodes it in memory as the whole content of a PNG or SVG file. Each envelope
// panel's distance axis runs from 0 to that panel's own last r. Needs no display: without a
// running application one is made on the offscreen platform. Returns false with a one-line `error`
// when it cannot be drawn.
bool RenderComparisonPlot(const ComparisonPlotInput& input, PlotFormat format, std::string& bytes,
                          std::string& error);

}  // namespace presentation
