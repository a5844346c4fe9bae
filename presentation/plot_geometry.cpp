#include "presentation/plot_geometry.h"

#include <cmath>

namespace presentation {

QList<QPointF> Points(const std::vector<double>& x, const std::vector<double>& y) {
  const std::size_t n = std::min(x.size(), y.size());
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(n));
  for (std::size_t i = 0; i < n; ++i) {
    if (std::isfinite(x[i]) && std::isfinite(y[i])) {
      points.append(QPointF(x[i], y[i]));
    }
  }
  return points;
}

Window WindowOf(const QValueAxis& x, const QValueAxis& y) {
  return {x.min(), x.max(), y.min(), y.max()};
}

std::vector<QList<QPointF>> InsidePieces(const QList<QPointF>& points, const Window& w) {
  std::vector<QList<QPointF>> pieces;
  if (points.size() == 1) {
    if (w.Clamp(points[0]) == points[0]) {
      pieces.push_back(points);
    }
    return pieces;
  }
  bool open = false;  // the last piece ends at the current point, so the next segment extends it
  for (qsizetype i = 1; i < points.size(); ++i) {
    const QPointF a = points[i - 1];
    const QPointF b = points[i];
    const QPointF d = b - a;
    double t0 = 0;
    double t1 = 1;
    // Keeps the part of the segment where p t <= q.
    const auto keep = [&](double p, double q) {
      if (p == 0) {
        return q >= 0;
      }
      const double t = q / p;
      if (p < 0) {
        t0 = std::max(t0, t);
      } else {
        t1 = std::min(t1, t);
      }
      return t0 <= t1;
    };
    if (!(keep(-d.x(), a.x() - w.x0) && keep(d.x(), w.x1 - a.x()) && keep(-d.y(), a.y() - w.y0) &&
          keep(d.y(), w.y1 - a.y()))) {
      open = false;
      continue;
    }
    const QPointF start = t0 > 0 ? w.Clamp(a + t0 * d) : a;
    const QPointF end = t1 < 1 ? w.Clamp(a + t1 * d) : b;
    if (!open) {
      pieces.push_back({start});
    }
    pieces.back().append(end);
    open = t1 >= 1;
  }
  return pieces;
}

// Complexity: each case of an edge against the window, as the geometry has them.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
QList<QPointF> ClampedEdge(const QList<QPointF>& points, const Window& w) {
  QList<QPointF> edge;
  const auto add = [&](QPointF p) {
    p = w.Clamp(p);
    if (edge.isEmpty() || edge.back() != p) {
      edge.append(p);
    }
  };
  if (points.size() == 1 && points[0].x() >= w.x0 && points[0].x() <= w.x1) {
    add(points[0]);
  }
  for (qsizetype i = 1; i < points.size(); ++i) {
    const QPointF a = points[i - 1];
    const QPointF d = points[i] - a;
    double t0 = 0;
    double t1 = 1;
    if (d.x() == 0) {
      if (a.x() < w.x0 || a.x() > w.x1) {
        continue;
      }
    } else {
      const double ta = (w.x0 - a.x()) / d.x();
      const double tb = (w.x1 - a.x()) / d.x();
      t0 = std::max(t0, std::min(ta, tb));
      t1 = std::min(t1, std::max(ta, tb));
      if (t0 > t1) {
        continue;
      }
    }
    std::vector<double> at = {t0};
    if (d.y() != 0) {
      for (const double level : {w.y0, w.y1}) {
        const double t = (level - a.y()) / d.y();
        if (t > t0 && t < t1) {
          at.push_back(t);
        }
      }
    }
    std::sort(at.begin(), at.end());
    at.push_back(t1);
    for (const double t : at) {
      add(a + t * d);
    }
  }
  return edge;
}

double LargestMagnitude(std::initializer_list<const std::vector<double>*> lists) {
  double largest = 0;
  for (const std::vector<double>* values : lists) {
    for (const double v : *values) {
      if (std::isfinite(v)) {
        largest = std::max(largest, std::fabs(v));
      }
    }
  }
  return largest;
}

void Multiply(std::vector<double>& values, double factor) {
  for (double& v : values) {
    v *= factor;
  }
}

void Multiply(std::optional<double>& value, double factor) {
  if (value) {
    *value *= factor;
  }
}

std::vector<QList<QPointF>> LogXRuns(const std::vector<double>& x, const std::vector<double>& y,
                                     bool logY) {
  std::vector<QList<QPointF>> runs(1);
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
    const bool defined =
        std::isfinite(x[i]) && x[i] > 0 && std::isfinite(y[i]) && (!logY || y[i] > 0);
    if (!defined) {
      if (!runs.back().isEmpty()) {
        runs.emplace_back();
      }
      continue;
    }
    runs.back().append(QPointF(std::log10(x[i]), logY ? std::log10(y[i]) : y[i]));
  }
  if (runs.size() > 1 && runs.back().isEmpty()) {
    runs.pop_back();
  }
  return runs;
}

std::optional<std::pair<double, double>> PositiveRange(const std::vector<double>& values) {
  std::optional<std::pair<double, double>> range;
  for (const double v : values) {
    if (std::isfinite(v) && v > 0) {
      range = range ? std::make_pair(std::min(range->first, v), std::max(range->second, v))
                    : std::make_pair(v, v);
    }
  }
  return range;
}

}  // namespace presentation
