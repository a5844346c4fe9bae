/*
 * Draws a colony to scale into an image kept between paints and copies that image onto the widget.
 * SetColony and Clear replace the nests, mark the image stale and ask for a repaint; paintEvent
 * then calls Render if the image is stale or no longer matches the widget's size in device pixels.
 * Render takes scale and centre from FitColony, draws small colonies shape by shape, hands large
 * ones to DrawManyNests and adds the scale bar last. Positions pass from metres to widget pixels
 * through MapFit::ToPixels; DrawManyNests goes on to device pixels.
 */
#include "app/colony_map.h"

#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_set>
#include <utility>

namespace app {
namespace {

constexpr double kMargin = 12;          // pixels around the colony
constexpr double kScaleBarHeight = 26;  // pixels under the colony for the scale bar
constexpr double kDotRadius = 2.5;      // pixels
// Up to this many nests each is drawn as a circle of its own; more are drawn pixel by pixel.
constexpr std::size_t kDrawnOneByOne = 20000;

QString MetresText(double metres) {
  return ColonyMap::tr("%1 м").arg(QLocale().toString(metres, 'g', 6));
}

}  // namespace

// Takes the bounding box of the nests and picks the smaller of the two axis scales, so that both
// sides fit. A side of zero length borrows the other's length, and one metre stands in when both
// are zero. Nests at (0, 0) and (10, 0) in an area of 196 by 100 pixels give spans of 10 and 10,
// so the scale is min(19.6, 10) = 10.
MapFit FitColony(const std::vector<comparison::ColonyNest>& nests, bool withRadii,
                 const QRectF& area) {
  double xmin = std::numeric_limits<double>::infinity();
  double xmax = -xmin;
  double ymin = xmin;
  double ymax = -xmin;
  for (const comparison::ColonyNest& nest : nests) {
    const double r = withRadii && nest.r > 0 ? nest.r : 0;
    xmin = std::min(xmin, nest.x - r);
    xmax = std::max(xmax, nest.x + r);
    ymin = std::min(ymin, nest.y - r);
    ymax = std::max(ymax, nest.y + r);
  }
  MapFit fit;
  fit.areaCentre = area.center();
  // The bounds are still infinite here, and halving and adding them would give NaN as the centre.
  if (nests.empty()) {
    return fit;
  }
  // Halfway computed so that coordinates near the largest doubles do not overflow.
  fit.centreX = xmin / 2 + xmax / 2;
  fit.centreY = ymin / 2 + ymax / 2;
  const double width = std::max(xmax - xmin, 0.0);
  const double height = std::max(ymax - ymin, 0.0);
  const double side = std::max(width, height);
  const double spanX = width > 0 ? width : (side > 0 ? side : 1.0);
  const double spanY = height > 0 ? height : (side > 0 ? side : 1.0);
  const double scale =
      std::min(std::max(area.width(), 1.0) / spanX, std::max(area.height(), 1.0) / spanY);
  // An extent that overflows to infinity gives a scale of 0, and a minute one can give infinity;
  // both fall back to 1, and nests may then land outside the area.
  fit.pixelsPerMetre = std::isfinite(scale) && scale > 0 ? scale : 1;
  return fit;
}

// Tries 5, 2 and 1 times the power of ten at or below the longest length allowed. At 2 pixels per
// metre and 70 pixels the limit is 35 m: the power is 10, 50 is too long, and 20 is returned.
double ScaleBarMetres(double pixelsPerMetre, double maxPixels) {
  const double maxMetres = maxPixels / pixelsPerMetre;
  // Written as a negation so that NaN is caught too. Render draws no bar for 0.
  if (!(maxMetres > 0) || !std::isfinite(maxMetres)) {
    return 0;
  }
  const double power = std::pow(10.0, std::floor(std::log10(maxMetres)));
  for (const double step : {5.0, 2.0, 1.0}) {
    if (step * power <= maxMetres) {
      return step * power;
    }
  }
  // Reached when rounding in the logarithm lifts the power just above the limit, so that even one
  // times it does not pass.
  return power;
}

ColonyMap::ColonyMap(QWidget* parent) : QWidget(parent) {
  setMinimumSize(220, 150);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setAutoFillBackground(false);
}

void ColonyMap::SetColony(const comparison::Colony& colony) {
  nests_ = colony.nests;
  withRadii_ = colony.hasRadii;
  stale_ = true;
  update();
}

void ColonyMap::Clear() {
  nests_.clear();
  withRadii_ = false;
  stale_ = true;
  update();
}

QRectF ColonyMap::DrawingArea() const {
  // The floor of one pixel keeps the area from vanishing in a tiny widget. At the minimum size of
  // 220 by 150 it is 196 by 100.
  return QRectF(kMargin, kMargin, std::max(width() - 2 * kMargin, 1.0),
                std::max(height() - 2 * kMargin - kScaleBarHeight, 1.0));
}

MapFit ColonyMap::Fit() const {
  return FitColony(nests_, withRadii_, DrawingArea());
}

void ColonyMap::paintEvent(QPaintEvent* /*event*/) {
  const qreal ratio = devicePixelRatioF();
  // Compared in device pixels, so a change of the screen's pixel ratio also causes a redraw.
  if (stale_ || drawing_.size() != (QSizeF(size()) * ratio).toSize()) {
    Render();
  }
  QPainter painter(this);
  painter.drawImage(QPointF(0, 0), drawing_);
}

void ColonyMap::Render() {
  const qreal ratio = devicePixelRatioF();
  drawing_ = QImage((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  // Set before the painter is opened, so that drawing below is in widget coordinates whatever the
  // ratio.
  drawing_.setDevicePixelRatio(ratio);
  stale_ = false;
  QPainter painter(&drawing_);
  const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.fillRect(rect(), palette().color(QPalette::Base));
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(frame);
  if (nests_.empty()) {
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                     tr("Здесь будет карта колонии"));
    return;
  }
  const MapFit fit = Fit();
  if (nests_.size() > kDrawnOneByOne) {
    // DrawManyNests opens its own painter on this image and then writes raw pixels, so this one
    // must be closed first. Beginning again resets pen, brush and clip.
    painter.end();
    DrawManyNests(drawing_, fit);
    painter.begin(&drawing_);
  } else {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect().adjusted(1, 1, -1, -1));
    if (withRadii_) {
      painter.setPen(QPen(QColor(40, 110, 200), 1));
      painter.setBrush(QColor(40, 110, 200, 40));
      for (const comparison::ColonyNest& nest : nests_) {
        if (nest.r > 0) {
          const double r = nest.r * fit.pixelsPerMetre;
          painter.drawEllipse(fit.ToPixels(nest.x, nest.y), r, r);
        }
      }
    }
    // The dots come after all the circles, so that no circle's fill tints them.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(20, 20, 20));
    for (const comparison::ColonyNest& nest : nests_) {
      painter.drawEllipse(fit.ToPixels(nest.x, nest.y), kDotRadius, kDotRadius);
    }
  }

  // The scale bar: at most a third of the width, at the bottom left.
  const double metres = ScaleBarMetres(fit.pixelsPerMetre, (width() - 2 * kMargin) / 3);
  if (metres > 0) {
    const double length = metres * fit.pixelsPerMetre;
    const double y = height() - kMargin - 4;
    const QPointF left(kMargin, y);
    const QPointF right(kMargin + length, y);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(palette().color(QPalette::Text), 2));
    painter.drawLine(left, right);
    painter.drawLine(left, left - QPointF(0, 5));
    painter.drawLine(right, right - QPointF(0, 5));
    painter.drawText(QPointF(right.x() + 6, y), MetresText(metres));
  }
}

// Each pixel the nests fall on gets its dot once, and each circle of a whole number of pixels
// about a pixel once, as many as a screen can tell apart; circles smaller than a pixel are left
// out. The work is bounded by the nests' number once and by the drawing's size after that.
void ColonyMap::DrawManyNests(QImage& image, const MapFit& fit) const {
  const qreal ratio = image.devicePixelRatio();
  const int width = image.width();
  const int height = image.height();
  const QRectF inside = QRectF(rect()).adjusted(1, 1, -1, -1);
  std::vector<std::uint8_t> taken(static_cast<std::size_t>(width) * height, 0);
  std::vector<std::pair<int, int>> dots;
  std::unordered_set<std::uint64_t> circles;
  constexpr std::size_t kMostCircles = 20000;
  bool tooManyCircles = false;
  for (const comparison::ColonyNest& nest : nests_) {
    const QPointF at = fit.ToPixels(nest.x, nest.y);
    // Tested before the conversion to int, which is undefined for values out of its range.
    if (!inside.contains(at)) {
      continue;
    }
    const int px = static_cast<int>(at.x() * ratio);
    const int py = static_cast<int>(at.y() * ratio);
    // Guards the index into `taken`: with a fractional ratio the image's rounded size need not
    // agree exactly with the widget's bounds.
    if (px < 0 || py < 0 || px >= width || py >= height) {
      continue;
    }
    std::uint8_t& seen = taken[static_cast<std::size_t>(py) * width + px];
    if (seen == 0) {
      seen = 1;
      dots.emplace_back(px, py);
    }
    if (withRadii_ && nest.r > 0 && !tooManyCircles) {
      const double r = nest.r * fit.pixelsPerMetre;
      if (r >= 1 && std::isfinite(r)) {
        const auto whole = static_cast<std::uint64_t>(std::min(std::lround(r), 0xFFFFFl));
        // Packs the pixel's column from bit 40, its row from bit 20 and the radius below, so equal
        // circles collapse in the set. Radii of 6.6 and 7.4 at one pixel both become 7. The radius
        // is capped at 20 bits so as not to spill into the row.
        circles.insert((static_cast<std::uint64_t>(px) << 40) |
                       (static_cast<std::uint64_t>(py) << 20) | whole);
        // Past the limit no circles are drawn at all, not just the surplus; the loop goes on for
        // the dots.
        tooManyCircles = circles.size() > kMostCircles;
      }
    }
  }
  QPainter painter(&image);
  painter.setClipRect(inside);
  if (withRadii_ && !tooManyCircles) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 110, 200), 1));
    painter.setBrush(QColor(40, 110, 200, 40));
    for (const std::uint64_t circle : circles) {
      const double x = static_cast<double>(circle >> 40) / ratio;
      const double y = static_cast<double>((circle >> 20) & 0xFFFFF) / ratio;
      // Not divided by the ratio, unlike the position: the radius was rounded in widget pixels.
      const double r = static_cast<double>(circle & 0xFFFFF);
      painter.drawEllipse(QPointF(x, y), r, r);
    }
  }
  painter.end();
  // The dots as small squares of the dots' colour, straight into the pixels.
  const int half = std::max(1, static_cast<int>(std::lround(kDotRadius * ratio * 0.8)));
  // Opaque, so the value is the same in the image's premultiplied format.
  const QRgb dot = qRgb(20, 20, 20);
  for (const auto& [px, py] : dots) {
    for (int y = std::max(0, py - half); y <= std::min(height - 1, py + half); ++y) {
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = std::max(0, px - half); x <= std::min(width - 1, px + half); ++x) {
        row[x] = dot;
      }
    }
  }
}

}  // namespace app
