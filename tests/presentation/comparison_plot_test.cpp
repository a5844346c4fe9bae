#include "presentation/comparison_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

// GCC 12 at -O3 warns falsely about assigning short literals to std::string (its bug 105329).
#pragma GCC diagnostic ignored "-Wrestrict"

namespace presentation {
namespace {

// A row with curves shaped as a clustered colony's would be, and skewed histograms.
ComparisonPlotRow SampleRow() {
  ComparisonPlotRow row;
  row.heading = "G = 0.05: 99 simulations";
  row.G.function = "G";
  row.G.title = "G(r): MAD p = 0.03, DCLF p = 0.01";
  row.L.function = "L";
  row.L.title = "L(r): MAD p = 0.2, DCLF p = 0.1";
  for (EnvelopePanel* panel : {&row.G, &row.L}) {
    for (int i = 0; i < 513; ++i) {
      const double r = 2.5 * i / 512;
      const double mean = panel == &row.G ? 1 - std::exp(-r * r / 2) : r;
      panel->r.push_back(r);
      panel->mean.push_back(mean);
      panel->lo.push_back(mean * 0.85);
      panel->hi.push_back(mean * 1.1);
      panel->globalLo.push_back(mean - 0.08);
      panel->globalHi.push_back(mean + 0.08);
      panel->observed.push_back(panel == &row.G ? 1 - std::exp(-r * r) : r * 1.2);
    }
  }
  for (HistogramPanel* panel : {&row.meanNN, &row.clarkEvans}) {
    panel->title = "p less = 0.02, p greater = 0.99";
    panel->axis = panel == &row.meanNN ? "mean NN distance (m)" : "Clark-Evans index";
    for (int k = 0; k < 99; ++k) {
      panel->simulated.push_back(1.5 + 0.3 * std::sin(k * 0.7) + 0.001 * k);
    }
    panel->observed = 1.1;
    panel->lo = 1.25;
    panel->hi = 1.8;
  }
  return row;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ComparisonPlot, WritesPngAndSvgByTheFileName) {
  ComparisonPlotInput input{"Colony against the model", "95%", {SampleRow()}};
  const std::string png = testing::TempDir() + "comparison_plot.png";
  const std::string svg = testing::TempDir() + "comparison_plot.SVG";
  std::string error;
  ASSERT_TRUE(WriteComparisonPlot(input, png, error)) << error;
  ASSERT_TRUE(WriteComparisonPlot(input, svg, error)) << error;
  EXPECT_EQ(Contents(png).substr(1, 3), "PNG");
  const std::string text = Contents(svg);
  EXPECT_NE(text.find("<svg"), std::string::npos);
  EXPECT_NE(text.find("DCLF"), std::string::npos) << "titles are text in the SVG";
  std::remove(png.c_str());
  std::remove(svg.c_str());
}

TEST(ComparisonPlot, UndefinedStatisticsStillDraw) {
  ComparisonPlotRow row = SampleRow();
  row.L = {"L", "L(r)", false, "undefined: the colony's convex hull has no area", {}, {}, {}, {},
           {},  {},     {}};
  row.clarkEvans.observed.reset();
  row.clarkEvans.simulated.clear();
  ComparisonPlotInput input{"Degenerate colony", "95%", {row, row}};
  const std::string png = testing::TempDir() + "comparison_plot_degenerate.png";
  std::string error;
  EXPECT_TRUE(WriteComparisonPlot(input, png, error)) << error;
  std::remove(png.c_str());
}

TEST(ComparisonPlot, UnwritableFileIsReported) {
  ComparisonPlotInput input{"t", "95%", {SampleRow()}};
  for (const std::string path : {"/nonexistent-folder/p.png", "/nonexistent-folder/p.svg"}) {
    std::string error;
    EXPECT_FALSE(WriteComparisonPlot(input, path, error)) << path;
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace presentation
