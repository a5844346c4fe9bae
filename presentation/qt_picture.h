#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <optional>

#include "presentation/canvas.h"

namespace presentation {

// The sample picture as a QImage (RGB32), painted without antialiasing with a one-pixel pen. The
// image comes into being at the first operation on the canvas, white, at the size given here, and
// keeps its drawing state from then on.
class QtPicture : public Canvas {
 public:
  QtPicture(int width, int height) : width_(width), height_(height) {}

  bool Exists() const { return image_.has_value(); }
  // The picture as drawn so far; a null image before the first drawing.
  QImage Image() const { return image_ ? *image_ : QImage(); }

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void SetPenColor(Color color) override;
  void SetBrushColor(Color color) override;
  void SetBrushClear() override;
  void SetFont(FontFace face, Color color, int points) override;
  void Rectangle(int left, int top, int right, int bottom) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void TextOut(int x, int y, const std::string& text) override;

  // The face that stands in for `face`, and the pixel height of a size in points.
  static QString FamilyFor(FontFace face);
  static int PixelHeight(int points);

 private:
  QImage& Surface();
  void DrawBox(int left, int top, int right, int bottom, bool ellipse);

  int width_;
  int height_;
  std::optional<QImage> image_;
  QColor pen_ = Qt::black;
  QColor brush_ = Qt::white;
  bool brushClear_ = false;
  FontFace fontFace_ = FontFace::MsSansSerif;
  QColor fontColor_ = Qt::black;
  int fontPoints_ = 8;
  QPoint current_;
};

}  // namespace presentation
