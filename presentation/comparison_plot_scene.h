#pragma once

#include <QGraphicsScene>
#include <QImage>
#include <QRectF>
#include <string>

#include "presentation/comparison_plot.h"

namespace presentation {

// The words the charts draw of their own, beside the texts of the input: the batch tool's files
// are in English, the window puts its language in.
struct PlotWords {
  std::string distanceAxis = "r (m)";
  // The envelopes' names, the level in place of %1.
  std::string pointwise = "pointwise %1";
  std::string global = "%1 global envelope (ERL test)";
  std::string outside = "outside the global envelope";  // the colony's curve where it leaves it
  std::string quantiles = "quantiles";                  // followed by the level
  std::string simulatedMean = "simulated mean";
  std::string colony = "colony";
  std::string simulations = "simulations";  // the histograms' bars and count axis
  // Axis labels with the decimal separator of QLocale(), as the user reads numbers; the files keep
  // a point.
  bool localNumbers = false;
};

// The comparison plot's charts laid out once: shown in a view by the window, rendered to PNG and
// SVG for the files, so that both show the same picture. Needs a running QApplication.
class ComparisonPlotScene {
 public:
  // The four panels of a row side by side in `columns` columns (1 to 4): 2 in the files, 1 where
  // the plot shares a window with other things and would otherwise be shown too small to read.
  // The title and the row headings are not wrapped: a title for one column breaks its own lines.
  explicit ComparisonPlotScene(const ComparisonPlotInput& input, const PlotWords& words = {},
                               int columns = 2);
  ComparisonPlotScene(const ComparisonPlotScene&) = delete;
  ComparisonPlotScene& operator=(const ComparisonPlotScene&) = delete;

  QGraphicsScene* Scene() { return &scene_; }
  QRectF Area() const { return scene_.sceneRect(); }

  // The whole plot on white, `scale` times the scene's size.
  QImage Image(double scale = 1);
  // The whole content of a PNG or SVG file, in memory. Returns false with a one-line `error` when
  // it cannot be encoded.
  bool Encode(PlotFormat format, std::string& bytes, std::string& error);

 private:
  QGraphicsScene scene_;
  QString title_;
};

}  // namespace presentation
