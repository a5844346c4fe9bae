// The batch tool's picture is the window's picture after the same runs.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <array>
#include <sstream>

#include "cli/batch.h"
#include "cli/batch_window.h"
#include "cli/qt/qt_picture_output.h"
#include "presentation/qt_picture.h"
#include "sampling/generation_run.h"
#include "sampling/model_defaults.h"

namespace cli {
namespace {

// Draws every run on one picture, as the window does run after run.
QImage DrawnRunByRun(const BatchOptions& options, std::uint32_t seed) {
  sampling::SampleState state;
  state.uniform.UniformState = seed;
  presentation::QtPicture picture(sampling::kPictureWidth, sampling::kPictureHeight);
  BatchWindow window(options, state, &picture);
  for (int run = 0; run < options.runs; ++run) {
    try {
      sampling::BgenerateClick(state, window);
    } catch (const std::exception&) {
    }
  }
  return picture.Image();
}

TEST(BatchPicture, IsThePictureAfterTheLastRun) {
  QTemporaryDir folder;
  struct Case {
    const char* name;
    long double m, n, g;
    std::array<bool, 6> layers;
  };
  const Case cases[] = {
      {"defaults", 2, 20, 0.05, {true, true, true, true, true, false}},
      {"labels only", 2, 20, 0.05, {false, false, false, false, false, true}},
      {"refused", 5, 64, 0.8, {true, true, true, true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const int jobs : {1, 2}) {
      BatchOptions options;
      options.M = c.m;
      options.N = c.n;
      options.G = c.g;
      options.layers = c.layers;
      options.runs = 5;
      options.jobs = jobs;
      options.png = folder.filePath("picture.png").toStdString();
      sampling::SampleState state;
      state.uniform.UniformState = 77;
      std::ostringstream out, err;
      RunBatch(options, state, out, err, [](int width, int height) {
        return std::make_unique<QtPictureOutput>(width, height);
      });
      const QImage written(QString::fromStdString(*options.png));
      ASSERT_FALSE(written.isNull()) << err.str();
      EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), DrawnRunByRun(options, 77))
          << jobs << " jobs";
    }
  }
}

// A label's opaque cell starts at the label's point and is as high as the font: the coordinate
// label of the nest at (428, 358) crosses the plot square's right edge (column 434), which its
// cell must hide on rows 358 to 366 and no further.
TEST(BatchPicture, LabelCellStartsAtTheLabelPoint) {
  BatchOptions options;
  options.N = 60;
  options.layers = {false, false, false, true, false, true};
  const QImage picture = DrawnRunByRun(options, 3);
  const QRgb yellow = qRgb(255, 255, 0);
  EXPECT_EQ(picture.pixel(434, 357), yellow);
  for (int y = 358; y <= 366; ++y) {
    EXPECT_NE(picture.pixel(434, y), yellow) << "row " << y;
  }
  EXPECT_EQ(picture.pixel(434, 367), yellow);
}

}  // namespace
}  // namespace cli
