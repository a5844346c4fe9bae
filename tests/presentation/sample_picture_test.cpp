/*
 * Draws nests and nest places into an in-memory picture and checks the pixels, the coordinate list
 * and the export text that result. A test fills the sample, picks layers with Only, calls Draw and
 * then finds the marks by colour with BoundsOf, At and Count. The expected positions hang on the
 * picture's centre, 251.5 across and 243.5 down, which rounds to the pixel (252, 244). The pen and
 * the export text outlive a Draw call, so in several tests the order of the draws is part of what
 * is checked.
 */
#include "presentation/sample_picture.h"

#include <gtest/gtest.h>

#include "picture_fixture.h"

namespace presentation_test {
namespace {

using sampling::AddNest;
using sampling::AddNestPlace;
using namespace presentation;

class SamplePicture : public PictureTest {};

// The scale times 365.25 pixels gives a plot side of 26.8328 m. Half of 365.25 rounds to 183, so
// the square runs from 252 - 183 = 69 to 252 + 183 - 1 = 434; the second corner of a QRect lies
// inside it.
TEST_F(SamplePicture, DefaultsScaleThePlotToThreeQuartersOfTheHeight) {
  AddNest(sample.Nests, 1, 0, 0, 2.0);
  Only({kPlotSquareLayer});
  Draw();
  EXPECT_NEAR(state.MetresPerPixel, 0.0734642, 1e-7);
  EXPECT_EQ(BoundsOf(kYellow), QRect(QPoint(69, 61), QPoint(434, 426)));
  EXPECT_EQ(At(70, 62), kWhite) << "the square is filled white";
  EXPECT_TRUE(state.HaveSample);
}

TEST_F(SamplePicture, ScaleBarIsOneMetreLongWithTicksAndLabel) {
  Only({kScaleBarLayer});
  AddNest(sample.Nests, 1, 0, 0, 2.0);
  Draw();
  // One metre is 1 / 0.0734642 = 13.6 pixels, rounded to 14, which puts the ticks at x = 10 and x
  // = 24.
  for (int x = 10; x <= 23; ++x) {
    EXPECT_EQ(At(x, 10), kBlue) << x;
  }
  EXPECT_NE(At(9, 10), kBlue);
  for (int y = 8; y <= 11; ++y) {
    EXPECT_EQ(At(10, y), kBlue) << y;
    EXPECT_EQ(At(24, y), kBlue) << y;
  }
  EXPECT_NE(At(10, 12), kBlue);
  EXPECT_NE(At(24, 12), kBlue);
  EXPECT_NE(At(10, 7), kBlue);
  // The label "1 метр" starts at (29, 10), in blue on white.
  QRect label;
  // The search starts at x = 25 to leave out the right tick. A null QRect takes over the first box
  // united with it; if no pixel is blue, left stays 0 and the checks below fail.
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 25; x < kWidth; ++x) {
      if (At(x, y) == kBlue) {
        label |= QRect(x, y, 1, 1);
      }
    }
  }
  EXPECT_GE(label.left(), 29);
  EXPECT_LE(label.left(), 31);
  EXPECT_GE(label.top(), 10);
  EXPECT_LE(label.bottom(), 10 + 15);
  EXPECT_GT(label.width(), 30) << "the label is wide enough to be read";
}

TEST_F(SamplePicture, CentreNestIsDrawnAroundTheEvenPixel) {
  AddNest(sample.Nests, 1, 0, 0, 2.0);
  Only({kNestMarksLayer});
  Draw();
  // The mark reaches 3 pixels from the centre pixel: 252 - 3 = 249 to 252 + 3 - 1 = 254.
  EXPECT_EQ(BoundsOf(kBlack), QRect(QPoint(249, 241), QPoint(254, 246)));
  EXPECT_EQ(At(252, 244), kWhite) << "marks are filled white before any radius circle";

  Only({kRadiiLayer});
  Draw();
  EXPECT_EQ(BoundsOf(kRed), QRect(QPoint(225, 217), QPoint(278, 270))) << "rp = 27 for 2 m";
}

TEST_F(SamplePicture, PlacePositionsRoundHalfToEven) {
  struct Case {
    double xPixels, yPixels;
    int column, row;
  };
  // Rows count downwards while y points up, so a y of one pixel gives 243.5 - 1 = 242.5, which
  // goes to the even 242.
  const Case cases[] = {
      {0, 0, 252, 244},  // 251.5 and 243.5
      {1, 0, 252, 244},  // 252.5
      {2, 0, 254, 244},  // 253.5
      {0, 1, 252, 242},  // 242.5
  };
  Only({kPlaceMarksLayer});
  for (const Case& c : cases) {
    // A mark left from the case before would widen the green bounds.
    sampling::ClearNestPlaces(sample.NestPlaces);
    AddNestPlace(sample.NestPlaces, 1, c.xPixels * MetresPerPixel(), c.yPixels * MetresPerPixel());
    Draw();
    // The mark's box is (px - 2, py - 2, px + 2, py + 2).
    EXPECT_EQ(BoundsOf(kGreen),
              QRect(QPoint(c.column - 2, c.row - 2), QPoint(c.column + 1, c.row + 1)))
        << c.xPixels << ", " << c.yPixels;
  }
}

TEST_F(SamplePicture, NoticeAsTheFirstDrawingHasABlackBorder) {
  sample.StopFlag = true;
  // A line left in the list shows that a stopped drawing empties it.
  lines.Append("left over");
  EXPECT_FALSE(picture.Exists());
  Draw();
  ASSERT_TRUE(picture.Exists());
  // No earlier pass has left a pen here, so the border is black.
  EXPECT_EQ(At(0, 0), kBlack);
  EXPECT_EQ(At(502, 486), kBlack);
  EXPECT_EQ(At(1, 1), kRed);
  const QRect text = BoundsOf(kYellow);
  EXPECT_GE(text.left(), 20);
  EXPECT_GE(text.top(), 243);
  EXPECT_LE(text.bottom(), 243 + 25);
  EXPECT_GT(text.width(), 200) << "the notice is written out in full";
  EXPECT_FALSE(state.HaveSample);
  EXPECT_TRUE(lines.lines.empty());
}

TEST_F(SamplePicture, NoticeBorderTakesThePenOfTheLastPass) {
  AddNest(sample.Nests, 1, 0, 0, 2.0);
  Only({});
  Draw();  // only the white background: the pen is left white
  sample.StopFlag = true;
  Draw();
  EXPECT_EQ(At(0, 0), kWhite);
  EXPECT_EQ(At(1, 1), kRed);

  sample.StopFlag = false;
  Only({kNestMarksLayer});
  Draw();  // the pen is left black
  sample.StopFlag = true;
  Draw();
  EXPECT_EQ(At(0, 0), kBlack);
}

TEST_F(SamplePicture, StoppedRunAfterASampleKeepsTheExportText) {
  AddNest(sample.Nests, 1, 0, 0, 2.0);
  AddNest(sample.Nests, 2, 1.5, -2.25, 1.0);
  Draw();
  ASSERT_TRUE(state.HaveSample);
  const std::string text = state.CoordText;
  EXPECT_EQ(text, "0.000\t0.000\r\n1.500\t-2.250\r\n");

  sample.StopFlag = true;
  Draw();
  EXPECT_FALSE(state.HaveSample);
  EXPECT_TRUE(lines.lines.empty());
  EXPECT_EQ(state.CoordText, text);

  // The nests are still in the sample, so lowering the flag is enough to build the list again.
  sample.StopFlag = false;
  Draw();
  EXPECT_TRUE(state.HaveSample);
  EXPECT_EQ(lines.lines, (std::vector<std::string>{"[0.000] [0.000]", "[1.500] [-2.250]"}));
}

TEST_F(SamplePicture, AllLayersOffGiveAWhitePictureAndAFullList) {
  AddNestPlace(sample.NestPlaces, 1, 3, 3);
  AddNest(sample.Nests, 1, 0, 0, 2.0);
  AddNest(sample.Nests, 2, 5, 5, 2.0);
  Only({});
  Draw();
  EXPECT_EQ(Count(kWhite), kWidth * kHeight);
  EXPECT_EQ(lines.lines.size(), 2u);
  EXPECT_EQ(state.CoordText, "0.000\t0.000\r\n5.000\t5.000\r\n");
  EXPECT_TRUE(state.HaveSample);
}

TEST_F(SamplePicture, LabelsAreOpaqueUntilTheFirstRadiusCircle) {
  // A place mark just right of and below the centre nest, under its label.
  AddNestPlace(sample.NestPlaces, 1, 12 * MetresPerPixel(), -4 * MetresPerPixel());
  // At this scale the radius is about 0.014 pixel, so the red circle cannot hide the mark; what
  // changes is the background of the labels drawn after it.
  AddNest(sample.Nests, 1, 0, 0, 0.001);  // too small for a circle of a pixel
  Only({kPlaceMarksLayer});
  Draw();
  const int wholeMark = Count(kGreen);

  Only({kPlaceMarksLayer, kCoordinateLabelsLayer});
  Draw();
  const int underOpaqueLabel = Count(kGreen);

  Only({kPlaceMarksLayer, kRadiiLayer, kCoordinateLabelsLayer});
  Draw();
  const int underTransparentLabel = Count(kGreen);
  EXPECT_EQ(underOpaqueLabel, 0) << "the label's white box hides the mark";
  EXPECT_GT(underTransparentLabel, 0) << "after a radius circle the mark shows between glyphs";
  EXPECT_LT(underTransparentLabel, wholeMark);
}

TEST_F(SamplePicture, FieldsChangedDuringTheRunRescaleThePicture) {
  AddNest(sample.Nests, 1, 0, 0, 2.0);
  // The side is taken before M changes, as in a run whose fields are edited meanwhile. Doubling M
  // halves the pixels per metre, so half the square shrinks from 182.6 to 91.3 pixels.
  const double plotSide = PlotSide();
  m = 4;
  Only({kPlotSquareLayer});
  Draw(plotSide);
  EXPECT_EQ(BoundsOf(kYellow), QRect(QPoint(161, 153), QPoint(342, 334))) << "h = 91";
  EXPECT_EQ(state.CoordText, "0.000\t0.000\r\n");
}

TEST_F(SamplePicture, WithoutAUsableScaleOnlyTheListIsBuilt) {
  for (const long double badM : {0.0L, -2.0L}) {
    AddNestPlace(sample.NestPlaces, 1, 1, 1);
    AddNest(sample.Nests, 1, 0, 0, 2.0);
    const double plotSide = PlotSide();
    m = badM;
    layers.fill(true);
    Draw(plotSide);
    EXPECT_EQ(Count(kWhite), kWidth * kHeight);
    EXPECT_EQ(state.CoordText, "0.000\t0.000\r\n");
    EXPECT_TRUE(state.HaveSample);
    // The next round needs a usable M for PlotSide, and empty lists so that the export text holds
    // one nest again.
    m = 2;
    sampling::ClearNests(sample.Nests);
    sampling::ClearNestPlaces(sample.NestPlaces);
  }
  n = -1;  // a typed negative N: no square root
  Draw(10);
  EXPECT_EQ(Count(kWhite), kWidth * kHeight);
}

TEST_F(SamplePicture, ClearPicturePaintsWhiteAndLeavesTheBrushFilled) {
  sample.StopFlag = true;
  // The red notice comes first, so a wholly white picture can only be the work of ClearPicture.
  Draw();
  presentation::ClearPicture(picture);
  EXPECT_EQ(Count(kWhite), kWidth * kHeight);
}

}  // namespace
}  // namespace presentation_test
