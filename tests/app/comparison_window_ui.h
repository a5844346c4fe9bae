#pragma once

// The comparison window's widgets as a test reaches them: by their object names, as a user's
// tools (and Qt's) find a window's parts, not through its members.

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/colony_map.h"
#include "app/comparison_results_view.h"

namespace testing_support {

class ComparisonWindowUi {
  const QWidget* window_;  // first: the parts below are found in it as they are made

 public:
  explicit ComparisonWindowUi(const QWidget* window) : window_(window) {}

  QPushButton* openFileButton = Find<QPushButton>("openFileButton");
  QPushButton* pasteButton = Find<QPushButton>("pasteButton");
  QPushButton* cancelLoadButton = Find<QPushButton>("cancelLoadButton");
  QLabel* colonyMessage = Find<QLabel>("colonyMessage");
  QLabel* colonySummary = Find<QLabel>("colonySummary");
  app::ColonyMap* colonyMap = Find<app::ColonyMap>("colonyMap");
  QLineEdit* mField = Find<QLineEdit>("mField");
  QLineEdit* sigma2Field = Find<QLineEdit>("sigma2Field");
  QComboBox* radiiChoice = Find<QComboBox>("radiiChoice");
  QLineEdit* gField = Find<QLineEdit>("gField");
  QLineEdit* runsField = Find<QLineEdit>("runsField");
  QLineEdit* runsMaxField = Find<QLineEdit>("runsMaxField");
  QLineEdit* levelField = Find<QLineEdit>("levelField");
  QLineEdit* rmaxField = Find<QLineEdit>("rmaxField");
  QLineEdit* seedField = Find<QLineEdit>("seedField");
  QPushButton* fromMainWindowButton = Find<QPushButton>("fromMainWindowButton");
  QPushButton* compareButton = Find<QPushButton>("compareButton");
  QPushButton* fitButton = Find<QPushButton>("fitButton");
  QPushButton* stopButton = Find<QPushButton>("stopButton");
  QPushButton* helpButton = Find<QPushButton>("helpButton");
  QProgressBar* progressBar = Find<QProgressBar>("progressBar");
  QLabel* runMessage = Find<QLabel>("runMessage");
  QPushButton* copyTableButton = Find<QPushButton>("copyTableButton");
  QPushButton* saveTableButton = Find<QPushButton>("saveTableButton");
  QPushButton* savePlotButton = Find<QPushButton>("savePlotButton");
  QPushButton* copyPlotButton = Find<QPushButton>("copyPlotButton");
  QAction* copyMethodsAction = Find<QAction>("copyMethodsAction");
  QLabel* resultsPlaceholder = Find<QLabel>("resultsPlaceholder");
  app::ComparisonResultsView* resultsView = Find<app::ComparisonResultsView>("resultsView");

 private:
  // A part the window must have: without it the test cannot go on.
  template <typename T>
  T* Find(const char* name) const {
    T* found = window_->findChild<T*>(QLatin1String(name));
    if (found == nullptr) {
      std::fprintf(stderr, "the comparison window has no %s\n", name);
      std::abort();
    }
    return found;
  }
};

// The widgets of `window` as they are now.
inline ComparisonWindowUi Ui(const QWidget* window) {
  return ComparisonWindowUi(window);
}
template <typename Window>
ComparisonWindowUi Ui(const std::unique_ptr<Window>& window) {
  return ComparisonWindowUi(window.get());
}

}  // namespace testing_support
