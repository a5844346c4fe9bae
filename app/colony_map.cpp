/*
 * Draws a colony's nests to scale in a widget and works out the scale and the length of its scale
 * bar. SetColony and Clear replace the stored nests and ask for a repaint. Painting then derives
 * the fit afresh from those nests and the present widget size, so no stored scale can go stale
 * after a resize. One fit places the nests, sizes their circles and sets the bar's length, which
 * keeps them in proportion.
 */
#include "app/colony_map.h"

#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace app {
namespace {

constexpr double kMargin = 12;          // pixels around the colony
constexpr double kScaleBarHeight = 26;  // pixels under the colony for the scale bar
constexpr double kDotRadius = 2.5;      // pixels

QString MetresText(double metres) {
  return ColonyMap::tr("%1 м").arg(QLocale().toString(metres, 'g', 6));
}

}  // namespace

MapFit FitColony(const std::vector<comparison::ColonyNest>& nests, bool withRadii,
                 const QRectF& area) {
  // The extents start inverted, so the first nest sets all four. With no nests they stay infinite,
  // hence the early return before the centre is computed.
  double xmin = std::numeric_limits<double>::infinity();
  double xmax = -xmin;
  double ymin = xmin;
  double ymax = -xmin;
  for (const comparison::ColonyNest& nest : nests) {
    // A negative radius counts as 0, or it would turn the extent inside out: x = 3 with r = -1
    // would give xmin 4 and xmax 2.
    const double r = withRadii && nest.r > 0 ? nest.r : 0;
    xmin = std::min(xmin, nest.x - r);
    xmax = std::max(xmax, nest.x + r);
    ymin = std::min(ymin, nest.y - r);
    ymax = std::max(ymax, nest.y + r);
  }
  MapFit fit;
  fit.areaCentre = area.center();
  if (nests.empty()) {
    return fit;
  }
  // Halfway computed so that coordinates near the largest doubles do not overflow.
  fit.centreX = xmin / 2 + xmax / 2;
  fit.centreY = ymin / 2 + ymax / 2;
  const double width = std::max(xmax - xmin, 0.0);
  const double height = std::max(ymax - ymin, 0.0);
  const double side = std::max(width, height);
  // A flat side borrows the other side's span, which avoids dividing by zero. Nests at (0, 0) and
  // (10, 0) get spans of 10 and 10, so an area of 400 by 200 pixels gives min(40, 20) = 20 pixels
  // per metre. With both sides flat the span is 1 metre.
  const double spanX = width > 0 ? width : (side > 0 ? side : 1.0);
  const double spanY = height > 0 ? height : (side > 0 ? side : 1.0);
  const double scale =
      std::min(std::max(area.width(), 1.0) / spanX, std::max(area.height(), 1.0) / spanY);
  // An extent that overflows to infinity makes the scale 0, and a minute one can make it infinite;
  // both fall back to 1.
  fit.pixelsPerMetre = std::isfinite(scale) && scale > 0 ? scale : 1;
  return fit;
}

double ScaleBarMetres(double pixelsPerMetre, double maxPixels) {
  const double maxMetres = maxPixels / pixelsPerMetre;
  // The negated test catches NaN as well. The caller takes 0 to mean that no bar is drawn.
  if (!(maxMetres > 0) || !std::isfinite(maxMetres)) {
    return 0;
  }
  // For at most 0.3 m the power is 0.1: 0.5 is too long, so the bar is 0.2 m.
  const double power = std::pow(10.0, std::floor(std::log10(maxMetres)));
  for (const double step : {5.0, 2.0, 1.0}) {
    if (step * power <= maxMetres) {
      return step * power;
    }
  }
  // Reached only when rounding in the logarithm or the power leaves even one step above maxMetres.
  return power;
}

ColonyMap::ColonyMap(QWidget* parent) : QWidget(parent) {
  setMinimumSize(220, 180);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setAutoFillBackground(false);
}

void ColonyMap::SetColony(const comparison::Colony& colony) {
  nests_ = colony.nests;
  withRadii_ = colony.hasRadii;
  update();
}

void ColonyMap::Clear() {
  nests_.clear();
  withRadii_ = false;
  update();
}

QRectF ColonyMap::DrawingArea() const {
  // At least one pixel each way, so a widget smaller than its margins does not get a negative
  // size.
  return QRectF(kMargin, kMargin, std::max(width() - 2 * kMargin, 1.0),
                std::max(height() - 2 * kMargin - kScaleBarHeight, 1.0));
}

MapFit ColonyMap::Fit() const {
  return FitColony(nests_, withRadii_, DrawingArea());
}

void ColonyMap::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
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
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setClipRect(rect().adjusted(1, 1, -1, -1));
  // Circles go down before the dots, so that no fill covers a nest's centre.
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
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(20, 20, 20));
  for (const comparison::ColonyNest& nest : nests_) {
    painter.drawEllipse(fit.ToPixels(nest.x, nest.y), kDotRadius, kDotRadius);
  }

  // The scale bar: at most a third of the width, at the bottom left.
  const double metres = ScaleBarMetres(fit.pixelsPerMetre, (width() - 2 * kMargin) / 3);
  if (metres > 0) {
    // In a widget 400 pixels wide the bar may take (400 - 24) / 3, about 125 pixels. At 20 pixels
    // per metre that is 6.27 m, so the bar stands for 5 m and is 100 pixels long.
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

}  // namespace app
