#include "comparison/auto_g.h"

#include <algorithm>

#include "comparison/g_grid.h"

namespace comparison {

std::optional<std::vector<long double>> AutoCoarseGrid(const ComparisonResult& prepared) {
  const auto largest =
      LargestAcceptedG({prepared.model.M.value, prepared.model.sigma2.value,
                        static_cast<long double>(prepared.colony.nests.size()), 0});
  if (!largest) {
    return std::nullopt;
  }
  return CoarseGrid(*largest);
}

std::vector<GPass> ScanAutoG(ComparisonResult& report, FitTest test,
                             const std::vector<long double>& coarse,
                             const std::function<void(long double G)>& compareAt) {
  std::vector<GPass> passes;
  if (coarse.empty()) {
    return passes;
  }
  passes.push_back(
      {GPass::Kind::Coarse, coarse.front(), coarse.back(), coarse.size(), coarse.size()});
  for (const long double g : coarse) {
    compareAt(g);
  }
  // The fine pass looks closer where the coarse one found the colony's values of G; the report
  // then lists both passes' values as one grid.
  const Fit coarseFit = FitG(report, test);
  if (const auto range = FineRange(coarseFit)) {
    const std::vector<long double> fine = FineGrid(range->from, range->to, coarse);
    for (const long double g : fine) {
      compareAt(g);
    }
    passes.push_back({GPass::Kind::Fine, range->from, range->to, kAutoPassValues, fine.size(),
                      coarseFit.accepted.intervals.empty()});
  }
  std::stable_sort(report.results.begin(), report.results.end(),
                   [](const GResult& a, const GResult& b) { return a.G < b.G; });
  return passes;
}

}  // namespace comparison
