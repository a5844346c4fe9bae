#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "analysis/erl_test.h"
#include "analysis/function_test.h"
#include "analysis/scalar_test.h"
#include "comparison/fit.h"
#include "comparison/global_test.h"
#include "comparison/result.h"

namespace presentation {

struct ShownRow;  // presentation/plot_input.h

// The statistics the plot draws as histograms, one panel each in every row.
enum class PlotStatistic { MeanNN, ClarkEvans };

// Every text of the comparison plot, each from the fact it says with its numbers, as UTF-8. The
// plot's panels are the same in every language; each front end words them: the batch tool in
// English (cli/plot_wording.h), the window in Russian (app/plot_words.h). PlotInput asks for each
// text it puts in the plot, so a new text is a new method here, and neither front end builds
// until it says it.
class PlotWording {
 public:
  virtual ~PlotWording() = default;

  // Above everything: the colony, its nests, the model's parameters and the seed.
  virtual std::string Title(const comparison::ComparisonResult& report) const = 0;
  // The envelopes' level as the legend names them, e.g. "95%".
  virtual std::string LevelText(double level) const = 0;
  // The warnings about the colony as a whole, one paragraph each; empty for none.
  virtual std::vector<std::string> ColonyWarnings(
      const comparison::ComparisonResult& report) const = 0;
  // Over the rows, when only `rows` of a scan's `values` distinct values of G have theirs.
  virtual std::string RowsNote(std::size_t rows, std::size_t values) const = 0;

  // The fit of G over a scan: the heading over its two panels, with the test and the level.
  virtual std::string FitHeading(const comparison::Fit& fit) const = 0;
  virtual std::string FitPTitle(comparison::FitTest test) const = 0;
  virtual std::string FitContrastTitle() const = 0;
  virtual std::string FitGAxis() const = 0;
  virtual std::string FitPAxis() const = 0;
  virtual std::string FitContrastAxis() const = 0;
  // The legend's names: short, since four of them share a panel's width.
  virtual std::string FitPName() const = 0;
  virtual std::string FitContrastName() const = 0;
  virtual std::string FitAlphaName(double alpha) const = 0;  // the line p = alpha
  virtual std::string FitAcceptedName() const = 0;
  virtual std::string FitUndecidedName() const = 0;
  virtual std::string FitBestName(double bestG) const = 0;

  // A row's heading: its G, its simulations and, in a long scan, why the row is shown.
  virtual std::string RowHeading(const comparison::GResult& result, const ShownRow& row) const = 0;
  // A warning about the simulations of `result` (nests set aside), under its verdict; empty for
  // none.
  virtual std::string RowNote(const comparison::ComparisonResult& report,
                              const comparison::GResult& result) const = 0;
  // The global test's p-value and verdict under the heading, or that there was none to compute.
  virtual std::string Verdict(const comparison::ComparisonResult& report,
                              const comparison::GlobalTest& global) const = 0;
  virtual std::string UncomputedVerdict() const = 0;
  // An envelope panel's title: the function's own extreme rank length p-value (when it has one),
  // the joined test's when `global` joins G and L, and the function's DCLF p-value.
  virtual std::string EnvelopeTitle(analysis::SummaryFunction function,
                                    const analysis::FunctionTest& test,
                                    const std::optional<analysis::ErlTest>& erl,
                                    const std::optional<comparison::GlobalTest>& global) const = 0;
  // A function undefined for the colony (L of nests on a line): the title, and why in a few words.
  virtual std::string UndefinedEnvelopeTitle(analysis::SummaryFunction function) const = 0;
  virtual std::string UndefinedEnvelopeNote(analysis::SummaryFunction function) const = 0;
  // The title of a function's value axis: "L(r) (m)".
  virtual std::string EnvelopeAxis(analysis::SummaryFunction function) const = 0;
  // A histogram's title with its p-values, or that it is undefined for the colony, and its axis.
  virtual std::string HistogramTitle(PlotStatistic statistic,
                                     const analysis::ScalarTest& test) const = 0;
  virtual std::string UndefinedHistogramTitle(PlotStatistic statistic) const = 0;
  virtual std::string HistogramAxis(PlotStatistic statistic) const = 0;
};

}  // namespace presentation
