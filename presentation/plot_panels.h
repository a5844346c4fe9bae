#pragma once

#include <QFont>
#include <QString>
#include <QtCharts/QChart>
#include <memory>

#include "presentation/comparison_plot.h"
#include "presentation/comparison_plot_scene.h"

// The comparison plot's panels, each a chart of its own: the fit of G's two, and in each row the
// envelopes of the functions compared and the histograms of the statistics.
namespace presentation {

// The plot's typeface, the same in every text.
QFont Font(int pointSize, bool bold = false);

// A panel's title as rich text in lines no wider than `width` at `font`, broken after a comma or
// a colon; one that fits is left as it is.
QString TitleLines(const QString& title, const QFont& font, int width);

// The fit's p-value over G, with the level's line, the accepted set shaded and the best G marked;
// the legend names them for both panels.
std::unique_ptr<QChart> FitPChart(const FitPanel& panel, const PlotWords& words);
// The contrast D over G, with the same shading and mark.
std::unique_ptr<QChart> FitContrastChart(const FitPanel& panel, const PlotWords& words);

// One function of the colony against its simulations' envelopes; `level` (e.g. "95%") names them.
std::unique_ptr<QChart> EnvelopeChart(const EnvelopePanel& given, const QString& level,
                                      const PlotWords& words);
// The simulated values of one statistic with their quantiles at `level`, the colony's marked.
std::unique_ptr<QChart> HistogramChart(const HistogramPanel& given, const QString& level,
                                       const PlotWords& words);

}  // namespace presentation
