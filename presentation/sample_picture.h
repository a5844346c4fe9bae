#pragma once

#include <string>

#include "presentation/canvas.h"
#include "presentation/text_lines.h"
#include "sampling/run_window.h"
#include "sampling/sample_state.h"

namespace presentation {

// What a picture pass keeps for the clipboard and the next pass.
struct PictureState {
  bool HaveSample = false;
  double MetresPerPixel = 0;
  std::string CoordText;  // the export text of the current sample
};

// The layers of the picture, by their position in the window's check list.
enum Layer {
  kPlaceMarksLayer = 0,
  kNestMarksLayer = 1,
  kRadiiLayer = 2,
  kPlotSquareLayer = 3,
  kScaleBarLayer = 4,
  kCoordinateLabelsLayer = 5,
};

// What the picture pass reads from the window when it runs.
class PictureWindow {
 public:
  virtual ~PictureWindow() = default;
  // The field's current value, as a run reads it; the pass asks for M and N.
  virtual long double ReadParameter(sampling::Parameter parameter) = 0;
  virtual bool LayerChecked(int position) = 0;
  virtual Canvas& Picture() = 0;
  virtual TextLines& CoordinateList() = 0;
};

// Paints the whole picture white, leaving the pen white and the brush filled white.
void ClearPicture(Canvas& canvas);

// Draws the notice of a stopped or refused run when StopFlag is set, otherwise the sample to
// scale in the checked layers, building the coordinate list and the export text as it goes.
void DrawSample(double plotSide, const sampling::SampleState& sample, PictureState& picture,
                PictureWindow& window);

}  // namespace presentation
