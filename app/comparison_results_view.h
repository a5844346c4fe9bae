#pragma once

#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QString>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QWidget>
#include <memory>
#include <vector>

#include "app/fit_view.h"
#include "comparison/fit.h"
#include "comparison/result.h"
#include "presentation/comparison_plot_scene.h"

namespace app {

// A comparison's results in the comparison window: the warnings in a coloured frame on top, then
// the tabs "Таблица" (each G's global test and where the colony leaves its envelope on a line
// across the table, then the batch tool's CSV rows in Russian, in the user's locale) and
// "Графики" (the batch tool's plot, in Russian). Also the texts and files the window's exports
// take.
class ComparisonResultsView : public QWidget {
  Q_OBJECT

 public:
  explicit ComparisonResultsView(QWidget* parent = nullptr);
  ~ComparisonResultsView() override;

  // Replaces what is shown. The plots are built when they are first looked at or exported: one
  // panel wide on screen, where the window is narrow; two in the files, as the batch tool draws
  // them.
  // With more than one G the tab "Подбор G" shows the fit of G, with the passes of an automatic
  // fit (none for values the user gave).
  void Show(std::shared_ptr<const comparison::ComparisonResult> result,
            const std::vector<comparison::GPass>& passes = {});
  const comparison::ComparisonResult* Result() const { return result_.get(); }

  // The table shown, as TAB-separated text for the clipboard: the statistics (TableTsv), or the
  // fit of G (FitTableTsv) while its tab is shown.
  QString TableText() const;
  // The batch tool's CSV of the table shown, the statistics (--format csv) or the fit of G
  // (--fit-csv), written whole or not at all. On failure `error` says why.
  // With `forSpreadsheet`, as a Russian spreadsheet opens it: semicolons and decimal commas.
  bool SaveTable(const QString& path, QString& error, bool forSpreadsheet = false) const;
  // Both tables as an .xlsx workbook, with the copy's Russian headings and numbers as numbers:
  // the sheet «Сравнение», and «Подбор G» first when there is a fit. Whole or not at all.
  bool SaveWorkbook(const QString& path, QString& error) const;
  // Whether the fit of G is the table shown.
  bool FitShown() const;
  // The plot as SVG when the name ends in ".svg" (any case), else as PNG; whole or not at all.
  bool SavePlot(const QString& path, QString& error);
  // The plot as the files have it, as a picture at its own size; null when it is too large for one.
  QImage PlotImage();

  // In warningsArea, hidden when there is nothing to warn of: a line per kind of warning, or with
  // warningDetails checked every warning in full.
  QLabel* warnings = nullptr;
  QToolButton* warningDetails = nullptr;
  QScrollArea* warningsArea = nullptr;
  QLabel* caption = nullptr;  // the colony, the model and the run, in a line
  QTabWidget* tabs = nullptr;
  QTableWidget* table = nullptr;
  QGraphicsView* plotView = nullptr;
  FitView* fitView = nullptr;  // a tab only while the result has more than one G

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FillTable();
  void FitRows();
  void ShowFit(const std::vector<comparison::GPass>& passes);
  void FitWarnings();
  void ShowWarnings();
  presentation::ComparisonPlotScene& Plot();
  presentation::ComparisonPlotScene& ExportPlot();

  std::shared_ptr<const comparison::ComparisonResult> result_;
  std::vector<int> headingRows_;  // the table's rows that open each G, across the table
  std::unique_ptr<presentation::ComparisonPlotScene> plot_;        // shown
  std::unique_ptr<presentation::ComparisonPlotScene> exportPlot_;  // copied and saved
};

}  // namespace app
