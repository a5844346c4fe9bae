#include "presentation/comparison_plot_scene.h"

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QFontMetrics>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QPainter>
#include <QSvgGenerator>
#include <QTextDocument>
#include <QtCharts/QChart>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "presentation/comparison_plot.h"
#include "presentation/plot_geometry.h"
#include "presentation/plot_panels.h"
#include "presentation/svg_text_runs.h"

namespace presentation {
namespace {

// A row's note is a caution about its simulations, not an error: dark red, not bright.
const QColor kNoteRed(150, 20, 20);
const QColor kRowsNoteGrey(70, 70, 70);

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

}  // namespace

ComparisonPlotScene::ComparisonPlotScene(const ComparisonPlotInput& input, const PlotWords& words,
                                         int columns)
    : title_(QString::fromStdString(input.title)) {
  columns = std::clamp(columns, 1, 4);
  const int width = columns * kPanelWidth + (columns + 1) * kMargin;
  int top = kMargin;
  auto* title = scene_.addSimpleText(title_, Font(14, true));
  title->setPos(kMargin, top);
  // A title of more lines than one pushes the rows down.
  top += kTitleHeight +
         static_cast<int>(title_.count(u'\n')) * QFontMetrics(title->font()).lineSpacing();
  const QString level = QString::fromStdString(input.levelText);
  const auto place = [&](std::unique_ptr<QChart> panels[], int count, int height) {
    for (int i = 0; i < count; ++i) {
      QChart* chart = panels[i].release();
      scene_.addItem(chart);  // the scene owns it from here
      const int column = i % columns;
      const int row = i / columns;
      chart->setGeometry(QRectF(kMargin + column * (kPanelWidth + kMargin),
                                top + row * (height + kMargin), kPanelWidth, height));
    }
    top += (count + columns - 1) / columns * (height + kMargin);
  };
  // Wrapped to the page's width, so that a long text pushes the panels down instead of running off
  // the side.
  const auto addWrapped = [&](const std::string& text, const QFont& font, const QColor& colour) {
    auto* item = new QGraphicsTextItem;
    item->document()->setDocumentMargin(0);
    item->setFont(font);
    item->setDefaultTextColor(colour);
    item->setTextWidth(width - 2 * kMargin);
    item->setPlainText(QString::fromStdString(text));
    item->setPos(kMargin, top);
    scene_.addItem(item);
    top += static_cast<int>(std::ceil(item->boundingRect().height())) + kNoteGap;
  };
  for (const std::string& warning : input.warnings) {
    addWrapped(warning, Font(12), kNoteRed);
  }
  if (!input.warnings.empty()) {
    top += kMargin;
  }
  if (input.fit) {
    addWrapped(input.fit->heading, Font(12, true), Qt::black);
    std::unique_ptr<QChart> panels[2] = {FitPChart(*input.fit, words),
                                         FitContrastChart(*input.fit, words)};
    place(panels, 2, kFitPanelHeight);
  }
  if (!input.rowsNote.empty()) {
    addWrapped(input.rowsNote, Font(12), kRowsNoteGrey);
    top += kMargin;
  }
  for (const ComparisonPlotRow& row : input.rows) {
    addWrapped(row.heading, Font(12, true), Qt::black);
    if (!row.verdict.empty()) {
      addWrapped(row.verdict, Font(12), Qt::black);
    }
    if (!row.note.empty()) {
      addWrapped(row.note, Font(12, true), kNoteRed);
    }
    std::vector<std::unique_ptr<QChart>> panels;
    for (const EnvelopePanel& envelope : row.envelopes) {
      panels.push_back(EnvelopeChart(envelope, level, words));
    }
    panels.push_back(HistogramChart(row.meanNN, level, words));
    panels.push_back(HistogramChart(row.clarkEvans, level, words));
    place(panels.data(), static_cast<int>(panels.size()), kPanelHeight);
  }
  scene_.setSceneRect(QRectF(0, 0, width, top));
  scene_.setBackgroundBrush(Qt::white);
}

QImage ComparisonPlotScene::Image(double scale) {
  const QRectF area = Area();
  QImage image(static_cast<int>(std::ceil(area.width() * scale)),
               static_cast<int>(std::ceil(area.height() * scale)), QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  scene_.render(&painter, QRectF(QPointF(0, 0), area.size() * scale), area);
  return image;
}

bool ComparisonPlotScene::Encode(PlotFormat format, std::string& bytes, std::string& error) {
  const QRectF area = Area();
  // In memory, where writing cannot fail half-way: the file is written by the caller, every write
  // checked.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  if (format == PlotFormat::Svg) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(area.size().toSize());
    svg.setViewBox(area);
    // The PNG's resolution, at which its points become the scene's units: the text has the same
    // size, and the page is the plot's size at so many pixels an inch.
    svg.setResolution(QImage(1, 1, QImage::Format_ARGB32).logicalDpiY());
    svg.setTitle(title_);
    QPainter painter;
    if (!painter.begin(&svg)) {
      error = "cannot draw the plot as SVG";
      return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    scene_.render(&painter, area, area);
    painter.end();
    const QByteArray& data = buffer.data();
    bytes = JoinTextRuns(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
    return true;
  } else if (!Image().save(&buffer, "PNG")) {
    error = "cannot encode the plot as PNG";
    return false;
  }
  const QByteArray& data = buffer.data();
  bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
  return true;
}

bool RenderComparisonPlot(const ComparisonPlotInput& input, PlotFormat format, std::string& bytes,
                          std::string& error) {
  ApplicationGuard application;
  ComparisonPlotScene scene(input);
  return scene.Encode(format, bytes, error);
}

}  // namespace presentation
