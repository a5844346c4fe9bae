#include "presentation/qt_picture.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QString>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace presentation {
namespace {

QColor ToQColor(Color color) {
  return QColor(color.red, color.green, color.blue);
}

constexpr int kPixelsPerInch = 96;

}  // namespace

QString QtPicture::FamilyFor(FontFace face) {
  // Neither "MS Sans Serif" nor "Small Fonts" exists here. Liberation Sans has the Cyrillic
  // glyphs and nearly the same widths, so the window's captions fit where they were laid out;
  // DejaVu Sans is hinted for legible digits at the labels' tiny size.
  return face == FontFace::SmallFonts ? QStringLiteral("DejaVu Sans")
                                      : QStringLiteral("Liberation Sans");
}

int QtPicture::PixelHeight(int points) {
  return static_cast<int>(std::lround(points * kPixelsPerInch / 72.0));
}

QImage& QtPicture::Surface() {
  if (!image_) {
    image_.emplace(width_, height_, QImage::Format_RGB32);
    image_->fill(Qt::white);
  }
  return *image_;
}

void QtPicture::SetPenColor(Color color) {
  Surface();
  pen_ = ToQColor(color);
}

void QtPicture::SetBrushColor(Color color) {
  Surface();
  brush_ = ToQColor(color);
  brushClear_ = false;
}

void QtPicture::SetBrushClear() {
  Surface();
  brushClear_ = true;
}

void QtPicture::SetFont(FontFace face, Color color, int points) {
  Surface();
  fontFace_ = face;
  fontColor_ = ToQColor(color);
  fontPoints_ = points;
}

void QtPicture::DrawBox(int left, int top, int right, int bottom, bool ellipse) {
  // A box with swapped corners is drawn as the box they span; an empty one draws nothing.
  if (right < left) {
    std::swap(left, right);
  }
  if (bottom < top) {
    std::swap(top, bottom);
  }
  QImage& image = Surface();
  if (right - left < 1 || bottom - top < 1) {
    return;
  }
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(pen_, 1));
  painter.setBrush(brushClear_ ? QBrush(Qt::NoBrush) : QBrush(brush_));
  const QRect box(left, top, right - left - 1, bottom - top - 1);
  if (ellipse) {
    painter.drawEllipse(box);
  } else {
    painter.drawRect(box);
  }
}

void QtPicture::Rectangle(int left, int top, int right, int bottom) {
  DrawBox(left, top, right, bottom, false);
}

void QtPicture::Ellipse(int left, int top, int right, int bottom) {
  DrawBox(left, top, right, bottom, true);
}

void QtPicture::MoveTo(int x, int y) {
  Surface();
  current_ = QPoint(x, y);
}

void QtPicture::LineTo(int x, int y) {
  QImage& image = Surface();
  // Bresenham's walk from the current point, stopping before the end point.
  int cx = current_.x();
  int cy = current_.y();
  const int dx = std::abs(x - cx);
  const int dy = -std::abs(y - cy);
  const int sx = cx < x ? 1 : -1;
  const int sy = cy < y ? 1 : -1;
  int error = dx + dy;
  const QRgb colour = pen_.rgb();
  while (cx != x || cy != y) {
    if (image.rect().contains(cx, cy)) {
      image.setPixel(cx, cy, colour);
    }
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      cx += sx;
    }
    if (twice <= dx) {
      error += dx;
      cy += sy;
    }
  }
  current_ = QPoint(x, y);
}

void QtPicture::TextOut(int x, int y, const std::string& text) {
  QImage& image = Surface();
  QFont font(FamilyFor(fontFace_));
  font.setPixelSize(PixelHeight(fontPoints_));
  font.setStyleStrategy(QFont::NoAntialias);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setFont(font);
  painter.setPen(fontColor_);
  const QString line = QString::fromUtf8(text);
  const QFontMetrics metrics(font);
  // The text's cell is filled here rather than by the painter's opaque mode, which puts the cell
  // one row below the top of the text: the cell's top row must be the given y.
  if (!brushClear_) {
    painter.fillRect(QRect(x, y, metrics.horizontalAdvance(line), metrics.height()), brush_);
  }
  painter.setBackgroundMode(Qt::TransparentMode);
  painter.drawText(QPoint(x, y + metrics.ascent()), line);
}

}  // namespace presentation
