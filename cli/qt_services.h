#pragma once

#include <memory>
#include <string>

#include "cli/picture_output.h"
#include "presentation/comparison_plot.h"

namespace cli {

// What the batch tool takes from Qt: pictures painted on a QImage and the comparison plot drawn
// with Qt Charts. Implemented by the Qt module
// (a shared object of its own) so that a batch without a picture neither links nor loads Qt.
// While one exists, a Qt application on the offscreen platform runs in the process.
class QtServices {
 public:
  virtual ~QtServices() = default;
  virtual std::unique_ptr<PictureOutput> NewPicture(int width, int height) = 0;
  // Draws the plot as the whole content of a PNG or SVG file; false with a one-line `error` on
  // failure.
  virtual bool RenderComparisonPlot(const presentation::ComparisonPlotInput& input,
                                    presentation::PlotFormat format, std::string& bytes,
                                    std::string& error) = 0;
};

// The module's entry point: starts the Qt application (the program's name is all Qt sees of the
// command line) and returns the services, owned by the caller. Module and tool are built together
// from one source tree, so C++ types may cross between them.
using QtServicesEntry = QtServices* (*)(const char* programName);
inline constexpr const char* kQtServicesEntryName = "nestsampler_cli_qt_services";

}  // namespace cli
