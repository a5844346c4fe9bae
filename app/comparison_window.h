#pragma once

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/colony_loading.h"
#include "app/colony_map.h"
#include "app/command_line.h"
#include "app/comparison_job.h"
#include "app/comparison_results_view.h"
#include "app/comparison_runner.h"
#include "app/model_form.h"
#include "app/results_exports.h"
#include "comparison/colony_reader.h"
#include "sampling/uniform.h"

namespace app {

// The window "Сравнение колонии с моделью": a colony read from a file or the clipboard, with its
// summary and map; the model's fields; the run of a comparison on a worker thread with its
// progress; and the area where the results are shown. One comparison runs at a time; the window
// stays responsive throughout, and a stop or a close ends the run within a simulation or so.
class ComparisonWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ComparisonWindow(ModelFieldsSource mainWindowFields,
                            sampling::UtcClock clock = sampling::SystemUtcTimeOfDay);
  // Asks a running comparison to stop and waits for its thread.
  ~ComparisonWindow() override;

  // The engine; without one, "Сравнить" checks the fields and says the engine is missing.
  void SetJob(std::shared_ptr<ComparisonJob> job);

  // Fills the fields given on the command line and loads its colony file.
  void Fill(const ComparisonStart& start);

  // Reads a colony; on success it replaces the loaded one and the summary, else the message
  // (line and column) is shown and the colony loaded before is kept. Returns success.
  // A file that may take long to read (a pipe, a device, a file of more than a megabyte) and a
  // large paste are read off the window's thread: the result comes later (Loading() until then,
  // cancelLoadButton to give up), and LoadColonyFile returns false.
  bool LoadColonyFile(const QString& path);
  bool LoadColonyText(std::string_view text, const QString& name);
  // Reads the loaded colony's text again, only the rows `where` picks (all without it): on
  // success it replaces the colony, else the message is shown and the colony stays.
  bool PickRows(const std::optional<comparison::RowFilter>& where);
  void PasteColony();
  bool Loading() const { return loadWatcher_ != nullptr; }

  // Checks every field and either gives the request or shows the messages at the fields at
  // fault and gives nothing.
  // With `fitG` the G field is not read: the fit looks for G itself.
  std::optional<ComparisonRequest> ReadRequest(bool fitG = false);

  void StartComparison(bool fitG = false);  // "Сравнить"; "Подобрать G" with `fitG`
  void StopComparison();                    // "Остановить"
  bool Running() const { return runner_->Running(); }

  const std::optional<comparison::Colony>& LoadedColony() const { return colony_; }
  const QString& ColonyName() const { return colonyName_; }
  // The outcome of the last comparison that ran to its end, and its request.
  const std::shared_ptr<const ComparisonOutcome>& LastOutcome() const { return outcome_; }
  const std::optional<ComparisonRequest>& LastRequest() const { return lastRequest_; }

  // The message shown under a field, empty when the field is fine.
  QString ErrorOf(const QLineEdit* field) const;

  // Asks for a colony file; replaced in tests. Returns an empty name when cancelled.
  std::function<QString(QWidget* parent)> chooseColonyFile;
  // Where to save the table, and in which form.
  using TableFileChoice = app::TableFileChoice;
  // Ask where to save the table (CSV) and the plot (PNG or SVG by the name's suffix), starting
  // from `suggested`; replaced in tests. Return an empty name when cancelled.
  std::function<TableFileChoice(QWidget* parent, const QString& suggested)> chooseTableFile;
  std::function<QString(QWidget* parent, const QString& suggested)> choosePlotFile;
  // Tells of a failed export (a modal box); replaced in tests.
  std::function<void(QWidget* parent, const QString& text)> showError;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // A file dropped on the window (from a file manager) is loaded as "Открыть файл…" loads it;
  // while a comparison runs, or for anything but one local file, the drop is refused.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

  // On the user-interface thread, when a comparison has run to its end: shows its outcome in
  // resultsArea. The results view goes here.
  virtual void ShowOutcome(const ComparisonRequest& request,
                           const std::shared_ptr<const ComparisonOutcome>& outcome);

 private:
  // The controls; tests find them by their object names.
  QPushButton* openFileButton = nullptr;
  QPushButton* pasteButton = nullptr;
  QPushButton* cancelLoadButton = nullptr;  // shown while a colony is read off the thread
  QLabel* colonyMessage = nullptr;          // the last read error, or what was loaded
  QLabel* colonySummary = nullptr;
  // The rows to read of a table with columns the reader does not use: those whose field in the
  // chosen column is the typed value (as compare --where picks them). Shown for such a table.
  QWidget* rowChoice = nullptr;
  QComboBox* rowColumn = nullptr;
  QLineEdit* rowValue = nullptr;
  QPushButton* pickRowsButton = nullptr;  // «Выбрать»: read the rows again, these only
  QPushButton* allRowsButton = nullptr;   // «Все строки»
  ColonyMap* colonyMap = nullptr;
  QPushButton* compareButton = nullptr;
  QPushButton* fitButton = nullptr;  // "Подобрать G"
  QPushButton* stopButton = nullptr;
  QPushButton* helpButton = nullptr;  // "Справка" (F1)
  QProgressBar* progressBar = nullptr;
  QLabel* runMessage = nullptr;
  // Where the results view goes: an empty area beside the inputs, with a placeholder text
  // (resultsPlaceholder) until the first outcome.
  QWidget* resultsArea = nullptr;
  QLabel* resultsPlaceholder = nullptr;
  ComparisonResultsView* resultsView = nullptr;  // in resultsArea, hidden until a result comes

  template <typename Handler>
  void Safely(Handler&& handler);
  void BuildControls();
  void StartLoading(const QString& name, const QString& source,
                    std::function<ColonyLoad(const std::atomic<bool>&)> work);
  void CancelLoading();
  // Shows a colony read (from `source`: a file's path, or the clipboard's name) or why not;
  // returns whether it was read.
  bool ShowLoad(const ColonyLoad& load, const QString& source);
  void ShowPrepared(const PreparedColony& prepared, const QString& name);
  void ShowColonyError(const QString& text);
  void TakeFromMainWindow();
  void SetRunning(bool running);
  void FinishRun(const ComparisonRunEnd& end);
  ModelFieldsSource mainWindowFields_;
  sampling::UtcClock clock_;
  std::shared_ptr<ComparisonJob> job_;

  std::optional<comparison::Colony> colony_;
  QString colonyName_;
  std::string colonyText_;  // the loaded colony's text, for picking other rows of it
  QString firstError_;      // the first field at fault, for the line under the buttons

  // The colony being read off the window's thread, if any.
  QFutureWatcher<ColonyLoad>* loadWatcher_ = nullptr;
  std::shared_ptr<std::atomic<bool>> loadCancel_;
  QString loadingSource_;

  ModelForm* modelForm_ = nullptr;
  ComparisonRunner* runner_ = nullptr;  // a child: it stops and waits for a run when destroyed
  QElapsedTimer runTime_;
  std::optional<ComparisonRequest> runningRequest_;
  std::optional<ComparisonRequest> lastRequest_;
  std::shared_ptr<const ComparisonOutcome> outcome_;
  ResultsExports* exports_ = nullptr;  // the table's and the plot's
  QSplitter* splitter_ = nullptr;      // the inputs | the results
  bool resultsWidened_ = false;
};

}  // namespace app
