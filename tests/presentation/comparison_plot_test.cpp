#include "presentation/comparison_plot.h"
#include "presentation/plot_panels.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QRegularExpression>
#include <QStringList>
#include <QTextDocumentFragment>
#include <QTransform>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

// GCC 12 at -O3 warns falsely about assigning short literals to std::string (its bug 105329).
#pragma GCC diagnostic ignored "-Wrestrict"

namespace presentation {
namespace {

// A row with curves shaped as a clustered colony's would be, and skewed histograms.
ComparisonPlotRow SampleRow() {
  ComparisonPlotRow row;
  row.heading = "G = 0.05: 99 simulations";
  row.envelopes.resize(2);
  row.envelopes[0].function = "G";
  row.envelopes[0].values = analysis::ValueKind::Share;
  row.envelopes[0].axis = "G(r)";
  row.envelopes[0].title = "G(r): ERL p = 0.03 (joined: 0.02), DCLF p = 0.01";
  row.envelopes[1].function = "L";
  row.envelopes[1].values = analysis::ValueKind::Distance;
  row.envelopes[1].axis = "L(r) (m)";
  row.envelopes[1].title = "L(r): ERL p = 0.2 (joined: 0.02), DCLF p = 0.1";
  for (EnvelopePanel* panel : {&row.envelopes[0], &row.envelopes[1]}) {
    for (int i = 0; i < 513; ++i) {
      const double r = 2.5 * i / 512;
      const double mean = panel == &row.envelopes[0] ? 1 - std::exp(-r * r / 2) : r;
      panel->r.push_back(r);
      panel->mean.push_back(mean);
      panel->lo.push_back(mean * 0.85);
      panel->hi.push_back(mean * 1.1);
      panel->globalLo.push_back(mean - 0.08);
      panel->globalHi.push_back(mean + 0.08);
      panel->observed.push_back(panel == &row.envelopes[0] ? 1 - std::exp(-r * r) : r * 1.2);
    }
  }
  for (HistogramPanel* panel : {&row.meanNN, &row.clarkEvans}) {
    panel->title = "p less = 0.02, p greater = 0.99";
    panel->axis = panel == &row.meanNN ? "mean NN distance (m)" : "Clark-Evans index";
    for (int k = 0; k < 99; ++k) {
      panel->simulated.push_back(1.5 + 0.3 * std::sin(k * 0.7) + 0.001 * k);
    }
    panel->observed = 1.1;
    panel->lo = 1.25;
    panel->hi = 1.8;
  }
  return row;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file of this test program's own: CTest runs it in two locales at once.
std::string TempPath(const std::string& name) {
  return testing::TempDir() + std::to_string(getpid()) + "_" + name;
}

// The plot in the format its name's suffix says, written to `path` for the checks that read it
// back.
bool WriteComparisonPlot(const ComparisonPlotInput& input, const std::string& path,
                         std::string& error) {
  std::string bytes;
  if (!RenderComparisonPlot(input, PlotFormatOfName(path).value_or(PlotFormat::Png), bytes,
                            error)) {
    return false;
  }
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out.flush());
}

// A shape or text of an SVG file, with what it inherits from its groups.
struct SvgShape {
  QString tag;
  QString stroke, fill;
  QTransform toPage;  // from the shape's own coordinates to the page's
  // The vertices of a path or polyline, the corners of a rect, the centre of a circle.
  std::vector<QPointF> points;
  QString clip;  // the id of the clip path in force, or empty
  QString text;  // for a text
};

struct SvgPage {
  std::vector<SvgShape> shapes;
  std::map<QString, QRectF> clipRects;  // in the coordinates of the shapes they clip

  std::vector<QPointF> OnPage(const SvgShape& shape) const {
    std::vector<QPointF> page;
    for (const QPointF& p : shape.points) {
      page.push_back(shape.toPage.map(p));
    }
    return page;
  }
};

std::vector<double> Numbers(const QString& text) {
  static const QRegularExpression number(R"([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)");
  std::vector<double> values;
  for (const QRegularExpressionMatch& m : number.globalMatch(text)) {
    values.push_back(m.captured().toDouble());
  }
  return values;
}

std::vector<QPointF> Pairs(const QString& text) {
  const std::vector<double> v = Numbers(text);
  std::vector<QPointF> points;
  for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
    points.emplace_back(v[i], v[i + 1]);
  }
  return points;
}

QTransform ParseTransform(const QString& text) {
  const std::vector<double> v = Numbers(text);
  if (text.startsWith("matrix") && v.size() == 6) {
    return QTransform(v[0], v[1], v[2], v[3], v[4], v[5]);
  }
  if (text.startsWith("translate") && !v.empty()) {
    return QTransform::fromTranslate(v[0], v.size() > 1 ? v[1] : 0);
  }
  return QTransform();
}

SvgPage ReadSvg(const std::string& path) {
  QFile file(QString::fromStdString(path));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
  QXmlStreamReader xml(&file);
  SvgPage page;
  std::vector<SvgShape> context = {SvgShape{}};  // what each open element passes on
  QString clipPathId;                            // inside a <clipPath>
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement()) {
      if (xml.name() == u"clipPath") {
        clipPathId.clear();
      }
      context.pop_back();
      continue;
    }
    if (!xml.isStartElement()) {
      continue;
    }
    const QXmlStreamAttributes a = xml.attributes();
    SvgShape shape = context.back();
    shape.tag = xml.name().toString();
    shape.points.clear();
    shape.toPage = ParseTransform(a.value("transform").toString()) * shape.toPage;
    if (a.hasAttribute("stroke")) {
      shape.stroke = a.value("stroke").toString();
    }
    if (a.hasAttribute("fill")) {
      shape.fill = a.value("fill").toString();
    }
    if (a.hasAttribute("clip-path")) {
      shape.clip = a.value("clip-path").toString().remove("url(#").remove(")");
    }
    if (shape.tag == "clipPath") {
      clipPathId = a.value("id").toString();
    }
    if (shape.tag == "path") {
      shape.points = Pairs(a.value("d").toString());
    } else if (shape.tag == "polyline" || shape.tag == "polygon") {
      shape.points = Pairs(a.value("points").toString());
    } else if (shape.tag == "circle") {
      shape.points = {QPointF(a.value("cx").toDouble(), a.value("cy").toDouble())};
    } else if (shape.tag == "rect") {
      const QRectF r(a.value("x").toDouble(), a.value("y").toDouble(), a.value("width").toDouble(),
                     a.value("height").toDouble());
      shape.points = {r.topLeft(), r.bottomRight()};
    } else if (shape.tag == "text") {
      shape.points = {QPointF(a.value("x").toDouble(), a.value("y").toDouble())};
      shape.text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
      page.shapes.push_back(shape);  // its end element is read already
      continue;
    }
    if (!clipPathId.isEmpty() && !shape.points.empty()) {
      QRectF bounds;
      for (const QPointF& p : shape.points) {
        bounds |= QRectF(p, QSizeF(1e-9, 1e-9));
      }
      page.clipRects[clipPathId] |= bounds;
    } else if (!shape.points.empty()) {
      page.shapes.push_back(shape);
    }
    context.push_back(shape);
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return page;
}

QRectF Bounds(const std::vector<QPointF>& points) {
  double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
  for (const QPointF& p : points) {
    x0 = std::min(x0, p.x());
    x1 = std::max(x1, p.x());
    y0 = std::min(y0, p.y());
    y1 = std::max(y1, p.y());
  }
  return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

// The plot areas of the panels, on the page: each the extent of its grid, major and minor lines,
// since horizontal lines span the area's width and vertical ones its height.
std::vector<QRectF> PlotAreas(const SvgPage& page) {
  std::vector<QRectF> areas;
  for (const SvgShape& shape : page.shapes) {
    if (shape.stroke != "#e1e1e1" && shape.stroke != "#f3f3f3") {
      continue;
    }
    QRectF line = Bounds(page.OnPage(shape));
    for (auto it = areas.begin(); it != areas.end();) {
      if (it->adjusted(-1, -1, 1, 1).intersects(line.adjusted(-1, -1, 1, 1))) {
        line |= *it;
        it = areas.erase(it);
      } else {
        ++it;
      }
    }
    areas.push_back(line);
  }
  return areas;
}

// The series drawn in a plot area: the chart draws each in coordinates whose origin is the
// area's top left corner.
std::vector<const SvgShape*> SeriesIn(const SvgPage& page, const QRectF& area) {
  std::vector<const SvgShape*> series;
  for (const SvgShape& shape : page.shapes) {
    const QPointF origin = shape.toPage.map(QPointF(0, 0));
    if ((shape.tag == "path" || shape.tag == "polyline" || shape.tag == "polygon") &&
        std::fabs(origin.x() - area.left()) < 0.5 && std::fabs(origin.y() - area.top()) < 0.5) {
      series.push_back(&shape);
    }
  }
  return series;
}

// The first rows' plot areas, left to right and top to bottom: a row's G, L, mean NN distance and
// Clark-Evans panels in turn.
std::vector<QRectF> SortedPlotAreas(const SvgPage& page) {
  std::vector<QRectF> areas = PlotAreas(page);
  std::sort(areas.begin(), areas.end(), [](const QRectF& a, const QRectF& b) {
    return std::fabs(a.top() - b.top()) > 1 ? a.top() < b.top() : a.left() < b.left();
  });
  return areas;
}

bool Near(const QRectF& a, const QRectF& b, double tolerance) {
  return std::fabs(a.left() - b.left()) < tolerance &&
         std::fabs(a.right() - b.right()) < tolerance && std::fabs(a.top() - b.top()) < tolerance &&
         std::fabs(a.bottom() - b.bottom()) < tolerance;
}

TEST(ComparisonPlot, WritesPngAndSvgByTheFileName) {
  ComparisonPlotInput input{"Colony against the model", "95%", {SampleRow()}};
  const std::string png = TempPath("comparison_plot.png");
  const std::string svg = TempPath("comparison_plot.SVG");
  std::string error;
  ASSERT_TRUE(WriteComparisonPlot(input, png, error)) << error;
  ASSERT_TRUE(WriteComparisonPlot(input, svg, error)) << error;
  EXPECT_EQ(Contents(png).substr(1, 3), "PNG");
  const std::string text = Contents(svg);
  EXPECT_NE(text.find("<svg"), std::string::npos);
  EXPECT_NE(text.find("DCLF"), std::string::npos) << "titles are text in the SVG";
  std::remove(png.c_str());
  std::remove(svg.c_str());
}

// A title wider than its panel is broken into lines after its commas, each within the width and
// none cut short; one that fits stays as it is.
TEST(ComparisonPlot, ALongTitleIsBrokenNotCut) {
  // Fonts need an application, on the platform the plot draws on.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  int argc = 1;
  char name[] = "comparison_plot_tests";
  char* argv[] = {name, nullptr};
  const QGuiApplication application(argc, argv);
  const QFont font = Font(11, true);
  const QString title =
      QString::fromUtf8("Расстояние до ближайшего: p меньше = 0,93, p больше = 0,071 & <3");
  const int width = 300;
  const QString lines = TitleLines(title, font, width);
  QStringList pieces = lines.split(QStringLiteral("<br>"));
  EXPECT_GT(pieces.size(), 1);
  QStringList plain;
  for (const QString& piece : pieces) {
    const QString text = QTextDocumentFragment::fromHtml(piece).toPlainText();
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(text), width) << text.toStdString();
    plain += text;
  }
  EXPECT_EQ(plain.join(u' ').toStdString(), title.toStdString());
  EXPECT_EQ(TitleLines(QStringLiteral("G(r): DCLF p = 0.1"), font, width),
            QStringLiteral("G(r): DCLF p = 0.1"));
}

TEST(ComparisonPlot, UndefinedStatisticsStillDraw) {
  ComparisonPlotRow row = SampleRow();
  EnvelopePanel& undefined = row.envelopes[1];
  undefined = EnvelopePanel{};
  undefined.function = "L";
  undefined.values = analysis::ValueKind::Distance;
  undefined.axis = "L(r) (m)";
  undefined.title = "L(r)";
  undefined.defined = false;
  undefined.note = "undefined: the colony's convex hull has no area";
  row.clarkEvans.observed.reset();
  row.clarkEvans.simulated.clear();
  ComparisonPlotInput input{"Degenerate colony", "95%", {row, row}};
  const std::string png = TempPath("comparison_plot_degenerate.png");
  std::string error;
  EXPECT_TRUE(WriteComparisonPlot(input, png, error)) << error;
  std::remove(png.c_str());
}

// The window's plot mixes Cyrillic and Latin in one line: each line is one text in the SVG, in the
// PNG's size (points at the PNG's pixels an inch), and the page is the plot's size.
TEST(ComparisonPlot, SvgKeepsEachTextWholeAtThePngsSize) {
  const std::string title = "Колония spruces_1251.csv (134 гнезда) и модель: M = 1 м";
  ComparisonPlotRow row = SampleRow();
  row.heading = "G = 0,05: 99 моделирований";
  ComparisonPlotInput input{title, "95 %", {row}};
  std::string svg;
  std::string png;
  std::string error;
  ASSERT_TRUE(RenderComparisonPlot(input, PlotFormat::Svg, svg, error)) << error;
  ASSERT_TRUE(RenderComparisonPlot(input, PlotFormat::Png, png, error)) << error;
  std::map<std::string, double> sizes;  // of each text
  const QRegularExpression text(
      QStringLiteral(R"re(<text [^>]*font-size="([0-9.]+)"[^>]*>([^<]*)</text>)re"));
  for (const QRegularExpressionMatch& match : text.globalMatch(QString::fromStdString(svg))) {
    sizes[match.captured(2).toStdString()] = match.captured(1).toDouble();
  }
  ASSERT_TRUE(sizes.count(title)) << "the title in one piece";
  ASSERT_TRUE(sizes.count(row.heading)) << "the heading in one piece";
  const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(png.data()),
                                        static_cast<int>(png.size()), "PNG");
  ASSERT_FALSE(image.isNull());
  // The title is 14 points and the headings 12, which the PNG draws at its resolution.
  const int dpi = image.logicalDpiY();  // as the PNG records it
  const double pixelsPerPoint = dpi / 72.0;
  EXPECT_NEAR(sizes[title], 14 * pixelsPerPoint, 0.01);
  EXPECT_NEAR(sizes[row.heading], 12 * pixelsPerPoint, 0.01);
  // The page: the viewBox's units at the PNG's pixels an inch, in millimetres.
  const QRegularExpression page(QStringLiteral(
      R"svg(<svg width="([0-9.]+)mm" height="([0-9.]+)mm"\s+viewBox="0 0 ([0-9.]+) ([0-9.]+)")svg"));
  const QRegularExpressionMatch size = page.match(QString::fromStdString(svg));
  ASSERT_TRUE(size.hasMatch()) << svg.substr(0, 300);
  EXPECT_NEAR(size.captured(1).toDouble(), size.captured(3).toDouble() * 25.4 / dpi, 0.01);
  EXPECT_NEAR(size.captured(2).toDouble(), size.captured(4).toDouble() * 25.4 / dpi, 0.01);
}

// Curves beyond the ranges the axes show, on every side the data allow: each must be cut at its
// panel's plot area in the SVG too, where nothing clips them.
TEST(ComparisonPlot, SvgSeriesStayInsideTheirPlotAreas) {
  ComparisonPlotRow row = SampleRow();
  for (std::size_t i = 0; i < row.envelopes[0].r.size(); ++i) {
    row.envelopes[0].hi[i] = 1.3 * row.envelopes[0].hi[i] + 0.05;  // the band above G = 1
    row.envelopes[0].globalHi[i] += 0.3;                           // a line leaving through the top
    row.envelopes[0].globalLo[i] -= 0.3;  // and one coming up from below the axis
    row.envelopes[1].globalLo[i] = row.envelopes[1].r[i] - 1;  // L below 0
    row.envelopes[1].lo[i] = row.envelopes[1].r[i] - 0.5;      // the band's lower edge below 0
    // Lifted off the bottom edge, which they would otherwise touch at r = 0.
    row.envelopes[0].observed[i] += 0.05;
    row.envelopes[0].mean[i] += 0.05;
    row.envelopes[1].observed[i] += 0.3;
    row.envelopes[1].mean[i] += 0.3;
  }
  // The observed G dips below the axis and comes back: two pieces, not a line along the edge.
  for (int i = 190; i < 210; ++i) {
    row.envelopes[0].observed[i] = -0.2;
  }
  row.meanNN.lo = 0.2;  // a quantile line left of the whole axis
  ComparisonPlotInput input{"Curves beyond the axes", "95%", {row}};
  const std::string svg = TempPath("comparison_plot_clipped.svg");
  std::string error;
  ASSERT_TRUE(WriteComparisonPlot(input, svg, error)) << error;
  const SvgPage page = ReadSvg(svg);
  const std::vector<QRectF> areas = PlotAreas(page);
  ASSERT_EQ(areas.size(), 4u);
  constexpr double kTolerance = 0.05;  // the SVG's numbers have six significant digits
  int alongEdges = 0;
  std::string firstAlongAnEdge;
  for (const QRectF& area : areas) {
    const std::vector<const SvgShape*> series = SeriesIn(page, area);
    EXPECT_FALSE(series.empty()) << "no series found in the plot area at " << area.left() << ", "
                                 << area.top();
    for (const SvgShape* shape : series) {
      if (!shape->clip.isEmpty() && page.clipRects.count(shape->clip) != 0 &&
          Near(shape->toPage.mapRect(page.clipRects.at(shape->clip)), area, 0.5)) {
        continue;
      }
      const std::vector<QPointF> points = page.OnPage(*shape);
      const QRectF inside = area.adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance);
      for (std::size_t i = 0; i < points.size(); ++i) {
        ASSERT_TRUE(inside.contains(points[i]))
            << shape->tag.toStdString() << " stroked " << shape->stroke.toStdString() << " at "
            << points[i].x() << ", " << points[i].y() << " outside the plot area " << area.left()
            << ".." << area.right() << " x " << area.top() << ".." << area.bottom();
      }
      // A line cut at the edge stops there: one held on the edge would draw a level the data do
      // not have. No line of this input touches an edge without crossing it.
      if (shape->fill == "none") {
        for (std::size_t i = 1; i < points.size(); ++i) {
          const QPointF a = points[i - 1];
          const QPointF b = points[i];
          const auto on = [](double u, double v, double edge) {
            return std::fabs(u - edge) < 0.01 && std::fabs(v - edge) < 0.01;
          };
          if (QLineF(a, b).length() > 0.1 &&
              (on(a.x(), b.x(), area.left()) || on(a.x(), b.x(), area.right()) ||
               on(a.y(), b.y(), area.top()) || on(a.y(), b.y(), area.bottom())) &&
              alongEdges++ == 0) {
            firstAlongAnEdge = shape->stroke.toStdString() + " from " + std::to_string(a.x()) +
                               ", " + std::to_string(a.y()) + " to " + std::to_string(b.x()) +
                               ", " + std::to_string(b.y());
          }
        }
      }
    }
  }
  EXPECT_EQ(alongEdges, 0) << "line segments along an edge of a plot area, the first "
                           << firstAlongAnEdge;
  std::remove(svg.c_str());
}

// The G and L panels have distance grids of their own, here G's to 3 m and L's to 12 m: each
// distance axis runs to its own panel's last r, so that every curve spans its plot area from side
// to side with all of its points.
TEST(ComparisonPlot, EachEnvelopePanelHasItsOwnDistanceAxis) {
  ComparisonPlotRow row = SampleRow();
  const auto fill = [](EnvelopePanel& panel, double rmax, int n, double top) {
    EnvelopePanel emptied;
    emptied.function = panel.function;
    emptied.values = panel.values;
    emptied.axis = panel.axis;
    emptied.title = panel.title;
    panel = emptied;
    for (int i = 0; i < n; ++i) {
      const double r = rmax * i / (n - 1);
      const double v = top * r / rmax;
      panel.r.push_back(r);
      panel.observed.push_back(v);
      panel.mean.push_back(0.9 * v);
      panel.lo.push_back(0.8 * v);
      panel.hi.push_back(0.95 * v);
      panel.globalLo.push_back(0.7 * v);
      panel.globalHi.push_back(v);
    }
  };
  struct Case {
    EnvelopePanel* panel;
    double rmax;
    int n;
    double top;
  };
  const Case cases[] = {{&row.envelopes[0], 3, 301, 1}, {&row.envelopes[1], 12, 241, 10}};
  for (const Case& c : cases) {
    fill(*c.panel, c.rmax, c.n, c.top);
  }
  ComparisonPlotInput input{"Own distance axes", "95%", {row}};
  const std::string svg = TempPath("comparison_plot_distances.svg");
  std::string error;
  ASSERT_TRUE(WriteComparisonPlot(input, svg, error)) << error;
  const SvgPage page = ReadSvg(svg);
  const std::vector<QRectF> areas = SortedPlotAreas(page);
  ASSERT_EQ(areas.size(), 4u);
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    const QRectF& area = areas[k];  // G's panel comes first, then L's
    SCOPED_TRACE(c.panel->function);
    // A solid line is drawn a segment at a time, a dashed one as one path: the vertices of all
    // of them together, one distance apart, stand at the panel's r.
    std::vector<double> xs;
    for (const SvgShape* shape : SeriesIn(page, area)) {
      if (shape->fill == "none") {
        for (const QPointF& p : page.OnPage(*shape)) {
          xs.push_back(p.x());
        }
      }
    }
    ASSERT_FALSE(xs.empty());
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end(), [](double a, double b) { return b - a < 0.05; }),
             xs.end());
    EXPECT_NEAR(xs.front(), area.left(), 0.05);
    EXPECT_NEAR(xs.back(), area.right(), 0.05);
    ASSERT_EQ(xs.size(), static_cast<std::size_t>(c.n));
    const double step = area.width() / (c.n - 1);
    for (std::size_t i = 1; i < xs.size(); ++i) {
      ASSERT_NEAR(xs[i] - xs[i - 1], step, 0.05) << "at " << xs[i];
    }
  }
  std::remove(svg.c_str());
}

// The global envelope is the darker band, the pointwise one a lighter band over it, each named in
// full in the legend; where the colony's curve leaves the global envelope it is drawn over in
// orange, from half-way to the distances either side of each stretch and nowhere else, with a
// ring round the middle of a stretch too short to see. A panel without a global envelope has
// neither band nor name.
TEST(ComparisonPlot, GlobalEnvelopeAndWhereTheColonyLeavesItAreDrawnAndNamed) {
  ComparisonPlotRow row = SampleRow();
  const std::vector<double>& r = row.envelopes[0].r;
  const std::vector<double>& observed = row.envelopes[0].observed;
  row.envelopes[0].outside = {{r[100], r[120]}, {r[300], r[300]}};
  row.envelopes[1].globalLo.clear();
  row.envelopes[1].globalHi.clear();
  const ComparisonPlotInput input{"Colony", "95%", {row}};
  const std::string svg = TempPath("comparison_plot_global.svg");
  std::string error;
  ASSERT_TRUE(WriteComparisonPlot(input, svg, error)) << error;
  const SvgPage page = ReadSvg(svg);
  std::remove(svg.c_str());
  const std::vector<QRectF> areas = SortedPlotAreas(page);
  ASSERT_EQ(areas.size(), 4u);
  const QRectF& area = areas[0];  // G's: its distances from 0 to r.back(), its values from 0 to 1
  const auto onPage = [&](double at, double value) {
    return QPointF(area.left() + at / r.back() * area.width(),
                   area.bottom() - value * area.height());
  };
  const auto between = [&](std::size_t i, std::size_t j) {
    return onPage((r[i] + r[j]) / 2, (observed[i] + observed[j]) / 2);
  };

  // The bands by their fills: the global one's edges are the global envelope's.
  std::map<QString, std::vector<QPointF>> fills;
  for (const SvgShape* shape : SeriesIn(page, area)) {
    if (shape->fill != "none") {
      const std::vector<QPointF> points = page.OnPage(*shape);
      fills[shape->fill].insert(fills[shape->fill].end(), points.begin(), points.end());
    }
  }
  const QString global = "#bebebe";
  const QString pointwise = "#e4e4e4";
  ASSERT_EQ(fills.count(global), 1u);
  ASSERT_EQ(fills.count(pointwise), 1u);
  for (const std::size_t i : {std::size_t{150}, std::size_t{250}}) {
    for (const double edge : {row.envelopes[0].globalLo[i], row.envelopes[0].globalHi[i]}) {
      const QPointF expected = onPage(r[i], edge);
      EXPECT_TRUE(std::any_of(fills[global].begin(), fills[global].end(),
                              [&](QPointF p) { return QLineF(p, expected).length() < 0.1; }))
          << "no edge of the global band at r " << r[i];
    }
  }
  // Its edges drawn over the pointwise band too, which could hide it.
  std::vector<QPointF> edges;
  for (const SvgShape* shape : SeriesIn(page, area)) {
    if (shape->stroke == "#8c8c8c") {
      const std::vector<QPointF> points = page.OnPage(*shape);
      edges.insert(edges.end(), points.begin(), points.end());
    }
  }
  for (const double edge : {row.envelopes[0].globalLo[250], row.envelopes[0].globalHi[250]}) {
    const QPointF expected = onPage(r[250], edge);
    EXPECT_TRUE(std::any_of(edges.begin(), edges.end(),
                            [&](QPointF p) { return QLineF(p, expected).length() < 0.1; }))
        << "no edge line of the global envelope at " << edge;
  }
  for (const SvgShape* shape : SeriesIn(page, areas[1])) {
    EXPECT_NE(shape->fill, global) << "a global band in L's panel, which has none";
    EXPECT_NE(shape->stroke, "#8c8c8c") << "a global envelope's edge in L's panel";
    EXPECT_NE(shape->stroke, "#e65100") << "L's curve leaves no envelope";
  }

  // The orange over the colony's curve: every vertex on it, within a stretch; both stretches' ends.
  std::vector<QPointF> orange;
  for (const SvgShape* shape : SeriesIn(page, area)) {
    if (shape->stroke == "#e65100" && shape->fill == "none") {
      const std::vector<QPointF> points = page.OnPage(*shape);
      orange.insert(orange.end(), points.begin(), points.end());
    }
  }
  ASSERT_FALSE(orange.empty());
  const std::pair<QPointF, QPointF> stretches[] = {{between(99, 100), between(120, 121)},
                                                   {between(299, 300), between(300, 301)}};
  for (const QPointF& p : orange) {
    EXPECT_TRUE(std::any_of(
        std::begin(stretches), std::end(stretches),
        [&](const auto& s) { return p.x() > s.first.x() - 0.05 && p.x() < s.second.x() + 0.05; }))
        << "orange at x " << p.x() << " outside every stretch";
    const auto nearest = static_cast<std::size_t>(
        std::lround((p.x() - area.left()) / area.width() * (static_cast<double>(r.size()) - 1)));
    if (std::fabs(onPage(r[nearest], 0).x() - p.x()) < 0.05) {
      EXPECT_NEAR(p.y(), onPage(r[nearest], observed[nearest]).y(), 0.05) << "at r " << r[nearest];
    }
  }
  for (const auto& [from, to] : stretches) {
    for (const QPointF& end : {from, to}) {
      EXPECT_TRUE(std::any_of(orange.begin(), orange.end(),
                              [&](QPointF p) { return QLineF(p, end).length() < 0.1; }))
          << "no orange at " << end.x() << ", " << end.y();
    }
  }
  std::vector<QPointF> rings;
  for (const SvgShape& shape : page.shapes) {
    if (shape.tag == "circle" && shape.stroke == "#e65100") {
      rings.push_back(page.OnPage(shape).front());
    }
  }
  // The chart puts a marker within a pixel or two of its point; 20 of 512 distances need none.
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_LT(QLineF(rings[0], onPage(r[300], observed[300])).length(), 2);

  // Every name whole, the global envelope's and the orange's in G's panel only.
  std::map<std::string, int> names;
  for (const SvgShape& shape : page.shapes) {
    if (shape.tag == "text") {
      ++names[shape.text.toStdString()];
    }
  }
  EXPECT_EQ(names["95% global envelope (ERL test)"], 1);
  EXPECT_EQ(names["pointwise 95%"], 2);
  EXPECT_EQ(names["outside the global envelope"], 1);
  EXPECT_EQ(names["simulated mean"], 2);
  EXPECT_EQ(names["colony"], 4);  // in the histograms too
}

// A row's verdict and note show under the row's heading and above its panels, the verdict first,
// wrapped when longer than the page is wide, and make the row taller.
TEST(ComparisonPlot, RowNoteShowsBetweenHeadingAndPanels) {
  const std::string sentence =
      "Nests that found no place: in 45% of the simulations, 0.6 per simulation on average; a "
      "higher G gives them room.";
  const std::string notes[] = {sentence, sentence + " " + sentence + " " + sentence};
  const std::string png = TempPath("comparison_plot_note.png");
  const std::string svg = TempPath("comparison_plot_note.svg");
  std::string error;
  ASSERT_TRUE(WriteComparisonPlot({"Colony", "95%", {SampleRow()}}, png, error)) << error;
  const int plainHeight = QImage(QString::fromStdString(png)).height();
  ASSERT_GT(plainHeight, 0);
  for (const std::string& note : notes) {
    SCOPED_TRACE(note);
    ComparisonPlotRow row = SampleRow();
    row.verdict =
        "Global test of G(r) and L(r) together (ERL): p = 0.02 <= 0.05, the model is "
        "rejected";
    row.note = note;
    const ComparisonPlotInput input{"Colony", "95%", {row}};
    ASSERT_TRUE(WriteComparisonPlot(input, png, error)) << error;
    EXPECT_GT(QImage(QString::fromStdString(png)).height(), plainHeight);

    ASSERT_TRUE(WriteComparisonPlot(input, svg, error)) << error;
    const SvgPage page = ReadSvg(svg);
    double headingBaseline = NAN;
    double panelsTop = INFINITY;  // the top of the panels' frames
    for (const SvgShape& shape : page.shapes) {
      if (shape.tag == "text" && shape.text == QString::fromStdString(row.heading)) {
        headingBaseline = page.OnPage(shape).front().y();
      }
      const QRectF bounds = Bounds(page.OnPage(shape));
      if (shape.tag == "rect" && bounds.top() > 0 && bounds.width() > 300) {
        panelsTop = std::min(panelsTop, bounds.top());
      }
    }
    ASSERT_TRUE(std::isfinite(headingBaseline));
    ASSERT_TRUE(std::isfinite(panelsTop));
    QStringList lines;
    for (const SvgShape& shape : page.shapes) {
      const double baseline = shape.tag == "text" ? page.OnPage(shape).front().y() : NAN;
      if (baseline > headingBaseline && baseline < panelsTop) {
        lines.append(shape.text);
        EXPECT_GT(baseline, headingBaseline + 12) << "overlaps the heading";
        EXPECT_LT(baseline + 5, panelsTop) << "overlaps the panels";
      }
    }
    EXPECT_EQ(lines.join(' ').simplified().toStdString(), row.verdict + " " + note);
  }
  std::remove(png.c_str());
  std::remove(svg.c_str());
}

// A scan's fit on `n` values of G spaced evenly on a log scale: a peak of p-values in the middle
// with the p-value undefined at one G, an accepted run on either side of it, and the contrast
// falling by orders of magnitude towards the best G (0 there unless `positiveContrast`).
FitPanel SampleFit(double from, double to, int n, bool positiveContrast) {
  FitPanel fit;
  fit.heading = "Fit of G: L(r) DCLF at level 0.95 (G is accepted where p > 0.05)";
  fit.pTitle = "p-value of L(r) DCLF";
  fit.contrastTitle = "Contrast D";
  fit.gAxis = "G (places per m^2)";
  fit.pAxis = "p-value";
  fit.contrastAxis = "D";
  fit.pName = "p-value";
  fit.contrastName = "D";
  fit.alphaName = "p = 0.05";
  fit.acceptedName = "accepted";
  fit.bestName = "best G";
  const int middle = n / 2;
  for (int i = 0; i < n; ++i) {
    fit.G.push_back(from * std::pow(to / from, static_cast<double>(i) / (n - 1)));
    const double away = std::abs(i - middle) / static_cast<double>(n);
    fit.p.push_back(i == middle + 1 ? NAN : std::max(0.005, 0.4 - 2 * away));
    fit.contrast.push_back(positiveContrast ? 1 + 250 * away * away : 250 * away * away);
  }
  fit.alpha = 0.05;
  fit.accepted = {{fit.G[middle - 3], fit.G[middle]}, {fit.G[middle + 2], fit.G[middle + 3]}};
  fit.best = fit.G[middle];
  return fit;
}

// The fit's two panels over a log scale of G: every series inside its plot area (in the SVG too,
// where nothing clips them), the p-value's vertices at evenly spaced places for G spaced evenly on
// the log scale, broken where the p-value is undefined, a shaded band for each accepted run, and
// numbered ticks on the G axis even for a scan within one decade.
TEST(ComparisonPlot, FitPanelsFollowTheLogScaleInsideTheirPlotAreas) {
  const struct {
    const char* what;
    double from, to;
    int n;
    bool positiveContrast;
  } cases[] = {
      {"three decades", 0.0117783, 11.7783, 25, true},
      {"within a decade", 0.0372, 0.0883, 25, true},
      {"a narrow scan", 0.0100, 0.0112, 9, true},
      {"a contrast of 0, on a linear axis", 0.01, 10, 15, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ComparisonPlotInput input{"Scan", "95%", {SampleRow()}};
    input.fit = SampleFit(c.from, c.to, c.n, c.positiveContrast);
    const std::string svg = TempPath("comparison_plot_fit.svg");
    std::string error;
    ASSERT_TRUE(WriteComparisonPlot(input, svg, error)) << error;
    const SvgPage page = ReadSvg(svg);
    std::vector<QRectF> areas = SortedPlotAreas(page);
    ASSERT_EQ(areas.size(), 6u);  // the fit's two panels on top, then the row's four
    // The two need not have their tops level: the p-value's before the contrast's.
    if (areas[0].left() > areas[1].left()) {
      std::swap(areas[0], areas[1]);
    }
    constexpr double kTolerance = 0.05;
    for (int k = 0; k < 2; ++k) {
      const QRectF inside = areas[k].adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance);
      const std::vector<const SvgShape*> series = SeriesIn(page, areas[k]);
      ASSERT_FALSE(series.empty()) << "panel " << k;
      for (const SvgShape* shape : series) {
        for (const QPointF& p : page.OnPage(*shape)) {
          ASSERT_TRUE(inside.contains(p))
              << "panel " << k << ": " << shape->stroke.toStdString() << " at " << p.x() << ", "
              << p.y() << " outside " << areas[k].left() << ".." << areas[k].right() << " x "
              << areas[k].top() << ".." << areas[k].bottom();
        }
      }
    }
    const QRectF& pArea = areas[0];
    std::vector<double> xs;
    int bands = 0;
    for (const SvgShape* shape : SeriesIn(page, pArea)) {
      if (shape->stroke == "#000000" && shape->fill == "none") {
        for (const QPointF& p : page.OnPage(*shape)) {
          xs.push_back(p.x());
        }
      }
      bands += shape->fill == "#c8e6c9" ? 1 : 0;
    }
    EXPECT_EQ(bands, 2);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end(), [](double a, double b) { return b - a < 0.05; }),
             xs.end());
    ASSERT_EQ(xs.size(), static_cast<std::size_t>(c.n - 1)) << "one p-value is undefined";
    const double step = (xs.back() - xs.front()) / (c.n - 1);
    int gaps = 0;
    for (std::size_t i = 1; i < xs.size(); ++i) {
      const double d = xs[i] - xs[i - 1];
      if (std::fabs(d - 2 * step) < 0.05) {
        ++gaps;
      } else {
        ASSERT_NEAR(d, step, 0.05) << "at " << xs[i];
      }
    }
    EXPECT_EQ(gaps, 1);
    // The undefined p-value breaks the curve: no segment spans the missing value.
    for (const SvgShape* shape : SeriesIn(page, pArea)) {
      if (shape->stroke == "#000000" && shape->fill == "none") {
        const std::vector<QPointF> points = page.OnPage(*shape);
        for (std::size_t i = 1; i < points.size(); ++i) {
          ASSERT_LT(std::fabs(points[i].x() - points[i - 1].x()), 1.5 * step);
        }
      }
    }
    // Numbers under the G axis, increasing to the right.
    std::map<double, double> ticks;
    for (const SvgShape& shape : page.shapes) {
      if (shape.tag != "text") {
        continue;
      }
      const QPointF at = page.OnPage(shape).front();
      bool number = false;
      const double value = shape.text.trimmed().toDouble(&number);
      // Below the p-value axis's lowest label, which stands beside the corner.
      if (number && at.y() > pArea.bottom() + 8 && at.y() < pArea.bottom() + 30 &&
          at.x() > pArea.left() - 15 && at.x() < pArea.right() + 30) {
        ticks[at.x()] = value;
      }
    }
    EXPECT_GE(ticks.size(), 4u);
    double previous = -INFINITY;
    for (const auto& [x, value] : ticks) {
      EXPECT_GT(value, previous) << "at " << x;
      EXPECT_GE(value, c.from * 0.8);
      EXPECT_LE(value, c.to * 1.25);
      previous = value;
    }
    std::remove(svg.c_str());
  }
}

// The fit sits between the title and the rows, and a note on the rows between the fit and them;
// a plot of one G has neither and keeps its height.
TEST(ComparisonPlot, FitAndRowsNoteStandAboveTheRows) {
  const std::string png = TempPath("comparison_plot_fit_layout.png");
  const std::string svg = TempPath("comparison_plot_fit_layout.svg");
  std::string error;
  ASSERT_TRUE(WriteComparisonPlot({"Colony", "95%", {SampleRow()}}, png, error)) << error;
  const int plainHeight = QImage(QString::fromStdString(png)).height();
  ComparisonPlotInput input{"Colony", "95%", {SampleRow()}};
  input.fit = SampleFit(0.01, 10, 25, true);
  input.rowsNote = "Envelopes and histograms below for 1 of the 25 values of G.";
  ASSERT_TRUE(WriteComparisonPlot(input, png, error)) << error;
  EXPECT_GT(QImage(QString::fromStdString(png)).height(), plainHeight + 400);
  ASSERT_TRUE(WriteComparisonPlot(input, svg, error)) << error;
  const SvgPage page = ReadSvg(svg);
  const std::vector<QRectF> areas = SortedPlotAreas(page);
  ASSERT_EQ(areas.size(), 6u);
  std::map<std::string, double> baselines;
  for (const SvgShape& shape : page.shapes) {
    if (shape.tag == "text") {
      baselines[shape.text.toStdString()] = page.OnPage(shape).front().y();
    }
  }
  for (const std::string* text :
       {&input.title, &input.fit->heading, &input.rowsNote, &input.rows[0].heading}) {
    ASSERT_EQ(baselines.count(*text), 1u) << *text;
  }
  EXPECT_LT(baselines[input.title], baselines[input.fit->heading]);
  EXPECT_LT(baselines[input.fit->heading], areas[0].top());
  EXPECT_GT(baselines[input.rowsNote], areas[0].bottom());
  EXPECT_LT(baselines[input.rowsNote], baselines[input.rows[0].heading]);
  EXPECT_LT(baselines[input.rows[0].heading], areas[2].top());
  std::remove(png.c_str());
  std::remove(svg.c_str());
}

}  // namespace
}  // namespace presentation
