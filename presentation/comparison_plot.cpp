#include "presentation/comparison_plot.h"

#include <QApplication>
#include <QFont>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>
#include <memory>

namespace presentation {
namespace {

constexpr int kPanelWidth = 620;
constexpr int kPanelHeight = 460;
constexpr int kMargin = 16;
constexpr int kTitleHeight = 44;
constexpr int kRowHeadingHeight = 30;

const QColor kBandGrey(205, 205, 205);
const QColor kGlobalGrey(120, 120, 120);
const QColor kMeanRed(200, 30, 30);
const QColor kBarFill(170, 190, 215);
const QColor kBarEdge(70, 90, 120);

QFont Font(int pointSize, bool bold = false) {
  QFont font("DejaVu Sans");
  font.setPointSizeF(pointSize);
  font.setBold(bold);
  return font;
}

QLineSeries* Line(const std::vector<double>& x, const std::vector<double>& y, const QPen& pen,
                  const QString& name) {
  auto* series = new QLineSeries;
  series->setName(name);
  series->setPen(pen);
  const std::size_t n = std::min(x.size(), y.size());
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(n));
  for (std::size_t i = 0; i < n; ++i) {
    if (std::isfinite(x[i]) && std::isfinite(y[i])) {
      points.append(QPointF(x[i], y[i]));
    }
  }
  series->replace(points);
  return series;
}

// A round tick step giving about five intervals over `span`: 1, 2, 2.5 or 5 times a power of 10.
double TickStep(double span) {
  const double raw = span / 5;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double factor : {1.0, 2.0, 2.5, 5.0}) {
    if (factor * power >= raw) {
      return factor * power;
    }
  }
  return 10 * power;
}

// A value axis with round ticks. The range is widened to whole steps unless `exact`, when it is
// kept as given (the distances run from 0 to rmax, as spatstat draws them).
QValueAxis* Axis(const QString& title, double min, double max, bool exact = false,
                 bool counts = false) {
  auto* axis = new QValueAxis;
  axis->setTitleText(title);
  axis->setTitleFont(Font(10));
  axis->setLabelsFont(Font(9));
  if (!(max > min)) {
    const double pad = min == 0 ? 1 : std::fabs(min) * 0.1;
    min -= pad;
    max += pad;
  }
  const double step = counts ? std::max(1.0, std::round(TickStep(max - min))) : TickStep(max - min);
  if (!exact) {
    min = std::floor(min / step + 1e-9) * step;
    max = std::ceil(max / step - 1e-9) * step;
  }
  axis->setRange(min, max);
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(std::ceil(min / step - 1e-9) * step);
  axis->setTickInterval(step);
  // Enough decimals to tell the ticks apart: 0.25 needs two, 0.5 one, 5 none.
  int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
  if (std::fabs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) >
      1e-6) {
    ++decimals;
  }
  axis->setLabelFormat(QString("%.") + QString::number(decimals) + "f");
  axis->setMinorTickCount(1);
  axis->setGridLineColor(QColor(225, 225, 225));
  axis->setMinorGridLineColor(QColor(243, 243, 243));
  axis->setLinePenColor(QColor(60, 60, 60));
  return axis;
}

void StyleChart(QChart& chart, const std::string& title) {
  chart.setTitle(QString::fromStdString(title));
  chart.setTitleFont(Font(11, true));
  chart.setBackgroundRoundness(0);
  chart.setBackgroundBrush(Qt::white);
  chart.setBackgroundPen(QPen(QColor(210, 210, 210)));
  chart.setAnimationOptions(QChart::NoAnimation);
  chart.legend()->setFont(Font(9));
  chart.legend()->setAlignment(Qt::AlignBottom);
  chart.legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
}

void Attach(QChart& chart, QAbstractSeries* series, QValueAxis* x, QValueAxis* y) {
  chart.addSeries(series);
  series->attachAxis(x);
  series->attachAxis(y);
  if (series->type() == QAbstractSeries::SeriesTypeArea) {
    // A filled series shows as a filled square; drawn from the series it would be cut short.
    for (QLegendMarker* marker : chart.legend()->markers(series)) {
      marker->setShape(QLegend::MarkerShapeRectangle);
    }
  }
}

std::unique_ptr<QChart> EnvelopeChart(const EnvelopePanel& panel, const QString& level) {
  auto chart = std::make_unique<QChart>();
  StyleChart(*chart, panel.title);
  const QString name = QString::fromStdString(panel.function);
  const QString yTitle = panel.function == "L" ? "L(r) (m)" : name + "(r)";
  if (!panel.defined || panel.r.empty()) {
    chart->setTitle(QString::fromStdString(panel.title + " (" + panel.note + ")"));
    chart->legend()->hide();
    auto* x = Axis("r (m)", 0, panel.r.empty() ? 1 : panel.r.back());
    auto* y = Axis(yTitle, 0, 1);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    return chart;
  }
  double ymin = 0;
  double ymax = 0;
  for (const auto* curve :
       {&panel.observed, &panel.lo, &panel.hi, &panel.globalLo, &panel.globalHi, &panel.mean}) {
    for (const double v : *curve) {
      if (std::isfinite(v)) {
        ymin = std::min(ymin, v);
        ymax = std::max(ymax, v);
      }
    }
  }
  // G lies in [0, 1] and L is never below 0; an envelope edge beyond says nothing more.
  ymin = 0;
  if (panel.function == "G") {
    ymax = 1;
  }
  auto* x = Axis("r (m)", 0, panel.r.back(), true);
  auto* y = Axis(yTitle, ymin, ymax, panel.function == "G");
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);

  auto* upper = Line(panel.r, panel.hi, QPen(Qt::NoPen), "");
  auto* lower = Line(panel.r, panel.lo, QPen(Qt::NoPen), "");
  auto* band = new QAreaSeries(upper, lower);
  upper->setParent(band);
  lower->setParent(band);
  band->setName("pointwise " + level);
  band->setBrush(kBandGrey);
  band->setPen(QPen(kBandGrey, 0.5));
  Attach(*chart, band, x, y);

  QPen globalPen(kGlobalGrey, 1.2, Qt::DashDotLine);
  auto* globalHi = Line(panel.r, panel.globalHi, globalPen, "global " + level);
  auto* globalLo = Line(panel.r, panel.globalLo, globalPen, "");
  Attach(*chart, globalHi, x, y);
  Attach(*chart, globalLo, x, y);

  QPen meanPen(kMeanRed, 1.6, Qt::DashLine);
  Attach(*chart, Line(panel.r, panel.mean, meanPen, "simulated mean"), x, y);
  Attach(*chart, Line(panel.r, panel.observed, QPen(Qt::black, 2.2), "colony"), x, y);

  // The lower edge of the global envelope shares the upper edge's legend entry.
  for (QLegendMarker* marker : chart->legend()->markers(globalLo)) {
    marker->setVisible(false);
  }
  return chart;
}

std::unique_ptr<QChart> HistogramChart(const HistogramPanel& panel, const QString& level) {
  auto chart = std::make_unique<QChart>();
  StyleChart(*chart, panel.title);
  std::vector<double> values;
  for (const double v : panel.simulated) {
    if (std::isfinite(v)) {
      values.push_back(v);
    }
  }
  double lowest = values.empty() ? 0 : *std::min_element(values.begin(), values.end());
  double highest = values.empty() ? 1 : *std::max_element(values.begin(), values.end());
  if (panel.observed && std::isfinite(*panel.observed)) {
    lowest = std::min(lowest, *panel.observed);
    highest = std::max(highest, *panel.observed);
  }
  if (!(highest > lowest)) {
    const double pad = lowest == 0 ? 1 : std::fabs(lowest) * 0.05;
    lowest -= pad;
    highest += pad;
  }
  // About 2 K^(1/3) bins (Rice's rule), within reason.
  const int bins = std::clamp(
      static_cast<int>(std::ceil(2 * std::cbrt(static_cast<double>(values.size())))), 8, 40);
  const double width = (highest - lowest) / bins;
  std::vector<int> counts(bins, 0);
  for (const double v : values) {
    const int bin = std::clamp(static_cast<int>((v - lowest) / width), 0, bins - 1);
    ++counts[bin];
  }
  const int tallest = std::max(1, *std::max_element(counts.begin(), counts.end()));

  // A little room on both sides, so that a value at the edge is not drawn on the frame.
  const double room = 0.03 * (highest - lowest);
  auto* x = Axis(QString::fromStdString(panel.axis), lowest - room, highest + room);
  auto* y = Axis("simulations", 0, tallest * 1.08, false, true);
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);

  auto* outline = new QLineSeries;
  QList<QPointF> steps;
  steps.append(QPointF(lowest, 0));
  for (int b = 0; b < bins; ++b) {
    steps.append(QPointF(lowest + b * width, counts[b]));
    steps.append(QPointF(lowest + (b + 1) * width, counts[b]));
  }
  steps.append(QPointF(highest, 0));
  outline->replace(steps);
  auto* bars = new QAreaSeries(outline);
  outline->setParent(bars);
  bars->setName("simulations");
  bars->setBrush(kBarFill);
  bars->setPen(QPen(kBarEdge, 1));
  Attach(*chart, bars, x, y);

  const double top = y->max();
  if (panel.lo && panel.hi && std::isfinite(*panel.lo) && std::isfinite(*panel.hi)) {
    QPen quantilePen(kGlobalGrey, 1.2, Qt::DashLine);
    auto* loLine = Line({*panel.lo, *panel.lo}, {0, top}, quantilePen, "quantiles " + level);
    auto* hiLine = Line({*panel.hi, *panel.hi}, {0, top}, quantilePen, "");
    Attach(*chart, loLine, x, y);
    Attach(*chart, hiLine, x, y);
    for (QLegendMarker* marker : chart->legend()->markers(hiLine)) {
      marker->setVisible(false);
    }
  }
  if (panel.observed && std::isfinite(*panel.observed)) {
    Attach(*chart,
           Line({*panel.observed, *panel.observed}, {0, top}, QPen(Qt::black, 2.5), "colony"), x,
           y);
  }
  return chart;
}

// A running application for the charts: the caller's, or one made here on the offscreen
// platform.
class ApplicationGuard {
 public:
  ApplicationGuard() {
    if (QCoreApplication::instance() == nullptr) {
      if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
      }
      // Qt's start-up notes (a missing runtime folder, say) are no part of the plot.
      previous_ =
          qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
      app_ = std::make_unique<QApplication>(argc_, argv_);
    }
  }
  ~ApplicationGuard() {
    if (app_) {
      app_.reset();
      qInstallMessageHandler(previous_);
    }
  }
  ApplicationGuard(const ApplicationGuard&) = delete;
  ApplicationGuard& operator=(const ApplicationGuard&) = delete;

 private:
  int argc_ = 1;
  char name_[16] = "nestsampler-cli";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
  QtMessageHandler previous_ = nullptr;
};

bool EndsWithSvg(const std::string& path) {
  if (path.size() < 4) {
    return false;
  }
  std::string tail = path.substr(path.size() - 4);
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return tail == ".svg";
}

}  // namespace

bool WriteComparisonPlot(const ComparisonPlotInput& input, const std::string& path,
                         std::string& error) {
  ApplicationGuard application;
  QGraphicsScene scene;
  const int width = 2 * kPanelWidth + 3 * kMargin;
  int top = kMargin;
  auto* title = scene.addSimpleText(QString::fromStdString(input.title), Font(14, true));
  title->setPos(kMargin, top);
  top += kTitleHeight;
  const QString level = QString::fromStdString(input.levelText);
  std::vector<QChart*> charts;
  for (const ComparisonPlotRow& row : input.rows) {
    auto* heading = scene.addSimpleText(QString::fromStdString(row.heading), Font(12, true));
    heading->setPos(kMargin, top);
    top += kRowHeadingHeight;
    std::unique_ptr<QChart> panels[4] = {EnvelopeChart(row.G, level), EnvelopeChart(row.L, level),
                                         HistogramChart(row.meanNN, level),
                                         HistogramChart(row.clarkEvans, level)};
    for (int i = 0; i < 4; ++i) {
      QChart* chart = panels[i].release();
      scene.addItem(chart);  // the scene owns it from here
      chart->setGeometry(QRectF(kMargin + (i % 2) * (kPanelWidth + kMargin),
                                top + (i / 2) * (kPanelHeight + kMargin), kPanelWidth,
                                kPanelHeight));
    }
    top += 2 * (kPanelHeight + kMargin);
  }
  const int height = top;
  const QRectF area(0, 0, width, height);
  scene.setSceneRect(area);
  scene.setBackgroundBrush(Qt::white);

  const QString file = QString::fromStdString(path);
  if (EndsWithSvg(path)) {
    QSvgGenerator svg;
    svg.setFileName(file);
    svg.setSize(QSize(width, height));
    svg.setViewBox(area);
    svg.setTitle(QString::fromStdString(input.title));
    QPainter painter;
    if (!painter.begin(&svg)) {
      error = "cannot write the plot to " + path;
      return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, area, area);
    painter.end();
    return true;
  }
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&painter, area, area);
  }
  if (!image.save(file, "PNG")) {
    error = "cannot write the plot to " + path;
    return false;
  }
  return true;
}

}  // namespace presentation
