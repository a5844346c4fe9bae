#pragma once

#include "comparison/result.h"
#include "presentation/comparison_plot.h"
#include "presentation/comparison_plot_scene.h"
#include "presentation/plot_wording.h"

namespace app {

// The comparison plot in the window's Russian, numbers in the user's locale. No widget needed.
class RussianPlotWording : public presentation::PlotWording {
 public:
  // In two lines: the window shows the plot one panel wide.
  std::string Title(const comparison::ComparisonResult& report) const override;
  std::string LevelText(double level) const override;
  std::vector<std::string> ColonyWarnings(
      const comparison::ComparisonResult& report) const override;
  std::string RowsNote(std::size_t rows, std::size_t values) const override;

  std::string FitHeading(const comparison::Fit& fit) const override;
  std::string FitPTitle(comparison::FitTest test) const override;
  std::string FitContrastTitle() const override;
  std::string FitGAxis() const override;
  std::string FitPAxis() const override;
  std::string FitContrastAxis() const override;
  std::string FitPName() const override;
  std::string FitContrastName() const override;
  std::string FitAlphaName(double alpha) const override;
  std::string FitAcceptedName() const override;
  std::string FitUndecidedName() const override;
  std::string FitBestName(double bestG) const override;

  std::string RowHeading(const comparison::GResult& result,
                         const presentation::ShownRow& row) const override;
  std::string RowNote(const comparison::ComparisonResult& report,
                      const comparison::GResult& result) const override;
  std::string Verdict(const comparison::ComparisonResult& report,
                      const comparison::GlobalTest& global) const override;
  std::string UncomputedVerdict() const override;
  std::string EnvelopeTitle(analysis::SummaryFunction function, const analysis::FunctionTest& test,
                            const std::optional<analysis::ErlTest>& erl,
                            const std::optional<comparison::GlobalTest>& global) const override;
  std::string UndefinedEnvelopeTitle(analysis::SummaryFunction function) const override;
  std::string UndefinedEnvelopeNote(analysis::SummaryFunction function) const override;
  std::string EnvelopeAxis(analysis::SummaryFunction function) const override;
  std::string HistogramTitle(presentation::PlotStatistic statistic,
                             const analysis::ScalarTest& test) const override;
  std::string UndefinedHistogramTitle(presentation::PlotStatistic statistic) const override;
  std::string HistogramAxis(presentation::PlotStatistic statistic) const override;
};

// The window's plot: the panels in RussianPlotWording's words; with 2 or more values of G the fit
// of G by the global deviation test of G(r) and L(r) together on top.
presentation::ComparisonPlotInput RussianPlotInput(const comparison::ComparisonResult& result);

// The words the charts draw themselves (legends, the distance and count axes), in Russian, with
// the locale's numbers on the axes.
presentation::PlotWords RussianPlotWords();

}  // namespace app
