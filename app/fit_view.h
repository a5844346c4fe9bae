#pragma once

#include <QLabel>
#include <QTableWidget>
#include <QWidget>
#include <vector>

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

  QLabel* summary = nullptr;
  QTableWidget* table = nullptr;  // G, p, D, share with nests at the centre, consistent
};

}  // namespace app
