#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <array>
#include <cmath>

#include "presentation/qt_picture.h"
#include "presentation/sample_picture.h"
#include "sampling/nest_lists.h"
#include "sampling/sample_state.h"

namespace presentation_test {

// The window's picture control (503 x 487) with its fields, layer list and coordinate list, and a
// sample built by hand.
class PictureTest : public ::testing::Test, public presentation::PictureWindow {
 protected:
  static constexpr int kWidth = 503;
  static constexpr int kHeight = 487;

  long double ReadParameter(sampling::Parameter parameter) override {
    return parameter == sampling::Parameter::M ? m : n;
  }
  bool LayerChecked(int position) override { return layers.at(position); }
  presentation::Canvas& Picture() override { return picture; }
  presentation::TextLines& CoordinateList() override { return lines; }

  // The plot side a run with the current fields computes.
  double PlotSide() const {
    return static_cast<double>(std::sqrt(static_cast<long double>(n)) * (3.0L * m));
  }
  // One pixel's width in metres at the current fields.
  double MetresPerPixel() const { return static_cast<double>(m * (4 * std::sqrt(n)) / kHeight); }

  void Only(std::initializer_list<int> positions) {
    layers.fill(false);
    for (int p : positions) {
      layers.at(p) = true;
    }
  }

  void Draw() { presentation::DrawSample(PlotSide(), sample, state, *this); }
  void Draw(double plotSide) { presentation::DrawSample(plotSide, sample, state, *this); }

  QColor At(int x, int y) const { return picture.Image().pixelColor(x, y); }

  int Count(QColor colour) const {
    const QImage image = picture.Image();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        count += image.pixelColor(x, y) == colour;
      }
    }
    return count;
  }

  // The smallest box holding every pixel of the colour; empty when there is none.
  QRect BoundsOf(QColor colour) const {
    const QImage image = picture.Image();
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y) == colour) {
          bounds |= QRect(x, y, 1, 1);
        }
      }
    }
    return bounds;
  }

  long double m = 2;
  long double n = 20;
  std::array<bool, 6> layers = {true, true, true, true, true, false};
  presentation::QtPicture picture{kWidth, kHeight};
  presentation::VectorTextLines lines;
  presentation::PictureState state;
  sampling::SampleState sample;
};

inline const QColor kWhite(255, 255, 255);
inline const QColor kRed(255, 0, 0);
inline const QColor kYellow(255, 255, 0);
inline const QColor kGreen(0, 128, 0);
inline const QColor kBlack(0, 0, 0);
inline const QColor kBlue(0, 0, 255);

}  // namespace presentation_test
