#pragma once

#include <QLabel>
#include <QTableWidget>
#include <QWidget>
#include <vector>

#include "comparison/fit.h"
#include "comparison/result.h"

namespace app {

// The tab "Подбор G" of a comparison over several values of G: which G the colony is consistent
// with by the L(r) DCLF test, the best G, every test's accepted values, and a row per G.
class FitView : public QWidget {
  Q_OBJECT

 public:
  explicit FitView(QWidget* parent = nullptr);

  void Show(const comparison::ComparisonResult& result,
            const std::vector<comparison::GPass>& passes);

  QLabel* summary = nullptr;
  QTableWidget* table = nullptr;  // G, p, D, share with nests at the centre, consistent
};

}  // namespace app
