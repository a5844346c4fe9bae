#pragma once

#include <QAction>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/comparison_job.h"
#include "app/comparison_results_view.h"

namespace app {

// Where to save the table, and in which form: the batch tool's CSV, or CSV as a Russian
// spreadsheet opens it (semicolons, decimal commas).
struct TableFileChoice {
  TableFileChoice(QString path = {}, bool forSpreadsheet = false,  // NOLINT: a path alone
                  bool workbook = false)
      : path(std::move(path)), forSpreadsheet(forSpreadsheet), workbook(workbook) {}
  QString path;  // empty when cancelled
  bool forSpreadsheet = false;
  bool workbook = false;  // an .xlsx workbook of both tables rather than CSV
};

// What the exports ask of the window they are in.
struct ExportHost {
  // Where to save the table and the plot, starting from a suggested name; empty when cancelled.
  std::function<TableFileChoice(const QString& suggested)> chooseTableFile;
  std::function<QString(const QString& suggested)> choosePlotFile;
  std::function<void(const QString& text)> showError;  // a failed export
  std::function<void(const QString& text)> say;        // what was done, in the status line
  // The outcome shown, for the methods paragraph.
  std::function<std::shared_ptr<const ComparisonOutcome>()> outcome;
  // Runs a handler so that nothing it raises ends the program.
  std::function<void(const std::function<void()>& handler)> safely;
};

// The exports of the results: "Копировать таблицу", "Сохранить таблицу…", "Копировать график",
// "Сохранить график…" in two rows, the same on the tables' and the plot's menus, and "Копировать
// описание метода" (Ctrl+Shift+M, on the menus). They take the table shown (the fit's while
// "Подбор G" is), and are enabled only while the view has a result.
class ResultsExports : public QWidget {
 public:
  ResultsExports(ComparisonResultsView* view, ExportHost host, QWidget* parent = nullptr);

  void SetEnabled(bool enabled);
  bool Enabled() const { return copyTable_->isEnabled(); }
  // The window's keys reach these too.
  QAction* CopyMethodsAction() const { return copyMethods_; }
  void CopyTable();
  void SaveTable();
  void SavePlot();
  void CopyPlot();
  void CopyMethods();

 private:
  // Where an export of the result is first offered: beside the colony's file, named after it.
  QString SuggestedName(const QString& suffix) const;

  ComparisonResultsView* view_;
  ExportHost host_;
  QPushButton* copyTable_ = nullptr;
  QPushButton* saveTable_ = nullptr;
  QPushButton* copyPlot_ = nullptr;
  QPushButton* savePlot_ = nullptr;
  QAction* copyMethods_ = nullptr;
  std::vector<std::pair<QPushButton*, QAction*>> exports_;  // each button with its menu entry
};

}  // namespace app
