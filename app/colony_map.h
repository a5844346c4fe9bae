#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <vector>

#include "comparison/colony_reader.h"

namespace app {

// How a colony's extent in metres lies in a drawing area: one scale for both axes, north (y) up,
// the extent centred.
struct MapFit {
  double pixelsPerMetre = 1;
  double centreX = 0;  // metres at the area's centre
  double centreY = 0;
  QPointF areaCentre;  // pixels

  QPointF ToPixels(double x, double y) const {
    return {areaCentre.x() + (x - centreX) * pixelsPerMetre,
            areaCentre.y() - (y - centreY) * pixelsPerMetre};
  }
};

// Fits the nests, their circles included when `withRadii`, into `area`. A colony of no width or
// no height (nests on a line, or all at one place) gets a metre of room on that side.
MapFit FitColony(const std::vector<comparison::ColonyNest>& nests, bool withRadii,
                 const QRectF& area);

// The length of the scale bar: 1, 2 or 5 times a power of ten metres, the longest of them that
// spans at most `maxPixels` at the scale.
double ScaleBarMetres(double pixelsPerMetre, double maxPixels);

// The colony to scale: each nest a dot, and a circle of its radius when the colony has radii
// (negative radii of a model's sample are left out), with a scale bar in metres. The drawing is
// kept and made again only for a new colony or size; a colony of many nests is drawn at the
// resolution the screen shows, each pixel's dot once, so that no colony keeps the window busy.
class ColonyMap : public QWidget {
  Q_OBJECT

 public:
  explicit ColonyMap(QWidget* parent = nullptr);

  void SetColony(const comparison::Colony& colony);
  void Clear();

  // Where the map is drawn and at what scale, as the last paint (or the current size) has it.
  MapFit Fit() const;
  QRectF DrawingArea() const;

  QSize sizeHint() const override { return {400, 300}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Render();
  void DrawManyNests(QImage& image, const MapFit& fit) const;

  std::vector<comparison::ColonyNest> nests_;
  bool withRadii_ = false;
  QImage drawing_;  // the nests as last drawn, at the widget's size
  bool stale_ = true;
};

}  // namespace app
