#include "presentation/sample_picture.h"

#include <algorithm>
#include <cmath>

#include "presentation/coordinate_lines.h"

namespace presentation {
namespace {

constexpr const char* kNotice = "Измените входные значения!!!";
constexpr const char* kMetreLabel = "1 метр";

// Pixel coordinates far outside the picture are all clipped alike; keeping them within this bound
// keeps the drawing surface's integer arithmetic safe when the scale is extreme.
constexpr long double kPixelLimit = 1 << 24;

// Rounds to the nearest pixel, a half to the even neighbour.
int Pixel(long double value) {
  if (std::isnan(value)) {
    return 0;
  }
  return static_cast<int>(std::nearbyint(std::clamp(value, -kPixelLimit, kPixelLimit)));
}

void DrawNotice(PictureState& picture, PictureWindow& window) {
  Canvas& canvas = window.Picture();
  picture.HaveSample = false;
  canvas.SetBrushColor(clRed);
  // The pen keeps the colour it was last given, so the border is black on a new picture.
  canvas.Rectangle(0, 0, canvas.Width(), canvas.Height());
  canvas.SetFont(FontFace::MsSansSerif, clYellow, 16);
  canvas.TextOut(20, canvas.Height() / 2, kNotice);
  window.CoordinateList().Clear();
}

class PixelMapping {
 public:
  PixelMapping(double metresPerPixel, int width, int height)
      : scale_(metresPerPixel), halfWidth_(width / 2.0L), halfHeight_(height / 2.0L) {}

  int Column(double x) const { return Pixel(x / scale_ + halfWidth_); }
  int Row(double y) const { return Pixel(-y / scale_ + halfHeight_); }
  int Length(double metres) const { return Pixel(metres / scale_); }

 private:
  long double scale_;
  long double halfWidth_;
  long double halfHeight_;
};

void DrawSamplePass(double plotSide, const sampling::SampleState& sample, PictureState& picture,
                    PictureWindow& window) {
  Canvas& canvas = window.Picture();
  const int width = canvas.Width();
  const int height = canvas.Height();
  ClearPicture(canvas);
  window.CoordinateList().Clear();

  const long double m = window.ReadParameter(sampling::Parameter::M);
  const long double n = window.ReadParameter(sampling::Parameter::N);
  picture.MetresPerPixel = static_cast<double>(m * (4 * std::sqrt(n)) / height);
  // A field changed during the run can leave no usable scale (M typed as 0, say). The pass then
  // draws nothing that needs it, but still lists the sample in full.
  const bool scaled = std::isfinite(picture.MetresPerPixel) && picture.MetresPerPixel > 0;
  const PixelMapping map(picture.MetresPerPixel, width, height);
  auto checked = [&window, scaled](Layer layer) { return scaled && window.LayerChecked(layer); };

  if (checked(kPlotSquareLayer)) {
    const int cx = Pixel(width / 2.0L);
    const int cy = Pixel(height / 2.0L);
    const int h = Pixel(plotSide / (static_cast<long double>(picture.MetresPerPixel) * 2));
    canvas.SetPenColor(clYellow);
    canvas.Rectangle(cx - h, cy - h, cx + h, cy + h);
  }

  if (checked(kPlaceMarksLayer)) {
    for (const sampling::TNestPlace& place : sample.NestPlaces) {
      const int px = map.Column(place.x);
      const int py = map.Row(place.y);
      canvas.SetPenColor(clGreen);
      canvas.Ellipse(px - 2, py - 2, px + 2, py + 2);
    }
  }

  picture.CoordText.clear();
  for (const sampling::TNest& nest : sample.Nests) {
    const std::string label = AppendNestLines(nest, picture.CoordText, window.CoordinateList());
    if (!scaled) {
      continue;
    }
    const int px = map.Column(nest.x);
    const int py = map.Row(nest.y);
    const int rp = map.Length(nest.r);
    if (window.LayerChecked(kRadiiLayer)) {
      canvas.SetPenColor(clRed);
      canvas.SetBrushClear();
      canvas.Ellipse(px - rp, py - rp, px + rp, py + rp);
    }
    if (window.LayerChecked(kCoordinateLabelsLayer)) {
      canvas.SetFont(FontFace::SmallFonts, clBlack, 5);
      canvas.TextOut(px, py, label);
    }
    if (window.LayerChecked(kNestMarksLayer)) {
      canvas.SetPenColor(clBlack);
      canvas.Rectangle(px - 3, py - 3, px + 3, py + 3);
    }
  }

  if (checked(kScaleBarLayer)) {
    const int metre = map.Length(1.0);
    canvas.SetPenColor(clBlue);
    canvas.MoveTo(10, 10);
    canvas.LineTo(metre + 10, 10);
    canvas.MoveTo(10, 8);
    canvas.LineTo(10, 12);
    canvas.MoveTo(metre + 10, 8);
    canvas.LineTo(metre + 10, 12);
    canvas.SetFont(FontFace::MsSansSerif, clBlue, 8);
    canvas.TextOut(metre + 15, 10, kMetreLabel);
  }

  picture.HaveSample = true;
}

}  // namespace

void ClearPicture(Canvas& canvas) {
  canvas.SetBrushColor(clWhite);
  canvas.SetPenColor(clWhite);
  canvas.Rectangle(0, 0, canvas.Width(), canvas.Height());
}

void DrawSample(double plotSide, const sampling::SampleState& sample, PictureState& picture,
                PictureWindow& window) {
  if (sample.StopFlag) {
    DrawNotice(picture, window);
  } else {
    DrawSamplePass(plotSide, sample, picture, window);
  }
}

}  // namespace presentation
