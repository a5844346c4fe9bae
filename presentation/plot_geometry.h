#pragma once

#include <QList>
#include <QPointF>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

// The comparison plot's sizes, and the arithmetic of what its panels show: the points of a curve,
// cut to a panel's window, and the ranges and scales of its values.
namespace presentation {

// In the scene's units, a PNG's pixels: a panel, the room around and between panels, the title's
// line.
inline constexpr int kPanelWidth = 620;
inline constexpr int kPanelHeight = 460;
inline constexpr int kMargin = 16;
inline constexpr int kTitleHeight = 44;
inline constexpr int kNoteGap = 8;  // between a row's note and its panels
inline constexpr int kFitPanelHeight = 400;

// The finite (x, y) pairs, in order.
QList<QPointF> Points(const std::vector<double>& x, const std::vector<double>& y);

// The part of the plane a panel shows, in data units. Series are cut to it before they reach the
// chart: the chart clips them when it paints, but the SVG writer drops clipping, so uncut curves
// would run over the titles and below the axes there.
struct Window {
  double x0, x1, y0, y1;

  QPointF Clamp(QPointF p) const {
    return QPointF(std::clamp(p.x(), x0, x1), std::clamp(p.y(), y0, y1));
  }
};

Window WindowOf(const QValueAxis& x, const QValueAxis& y);

// The pieces of a polyline inside the window, by Liang and Barsky's segment clipping; a curve that
// leaves the window and comes back gives two pieces, with no line drawn along the edge.
std::vector<QList<QPointF>> InsidePieces(const QList<QPointF>& points, const Window& w);

// The edge of a filled area, cut at the window's sides and held between its bottom and top, with a
// point added wherever it crosses either: the area under such an edge, or between two, is then
// exactly the part of the original area inside the window. The edge runs left to right.
QList<QPointF> ClampedEdge(const QList<QPointF>& points, const Window& w);

// The largest magnitude among the finite values of the lists.
double LargestMagnitude(std::initializer_list<const std::vector<double>*> lists);

void Multiply(std::vector<double>& values, double factor);
void Multiply(std::optional<double>& value, double factor);

// The finite points of a curve in runs between its undefined values: a gap in the data is a gap in
// the line. x on the log scale.
std::vector<QList<QPointF>> LogXRuns(const std::vector<double>& x, const std::vector<double>& y,
                                     bool logY);

// The smallest and largest of the positive finite values, or nullopt.
std::optional<std::pair<double, double>> PositiveRange(const std::vector<double>& values);

}  // namespace presentation
