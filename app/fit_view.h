#pragma once

#include <QLabel>
#include <QTableWidget>
#include <QWidget>
#include <vector>

#include "common/xlsx_book.h"
#include "comparison/fit.h"
#include "comparison/result.h"

namespace app {

// The tab "Подбор G" of a comparison over several values of G: which G the colony is consistent
// with by the global ERL test of G(r) and L(r) together, the best G (the largest p), every test's
// accepted values, and a row per G with its p-value and contrast D.
class FitView : public QWidget {
  Q_OBJECT

 public:
  explicit FitView(QWidget* parent = nullptr);

  void Show(const comparison::ComparisonResult& result,
            const std::vector<comparison::GPass>& passes);
  // The fit shown.
  const comparison::Fit& Fit() const { return fit_; }

  QLabel* summary = nullptr;
  QTableWidget* table = nullptr;  // G, p, D, share with nests at the centre, consistent

 private:
  comparison::Fit fit_;
};

// The fit's table as TAB-separated text for a spreadsheet: the headings as the tab shows them,
// each value exact in the user's decimal notation, an empty cell where a value is undefined.
QString FitTableTsv(const comparison::Fit& fit);
// The same table as a workbook's sheet «Подбор G»: the same headings, numbers as numbers.
xlsx::Sheet FitSheet(const comparison::Fit& fit);

}  // namespace app
