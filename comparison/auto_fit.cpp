#include "comparison/auto_fit.h"

#include <algorithm>

#include "comparison/g_grid.h"

namespace comparison {

std::optional<std::vector<long double>> AutoCoarseG(const ComparisonResult& prepared) {
  const auto largest =
      LargestAcceptedG({prepared.model.M.value, prepared.model.sigma2.value,
                        static_cast<long double>(prepared.colony.nests.size()), 0});
  if (!largest) {
    return std::nullopt;
  }
  return CoarseGrid(*largest);
}

std::vector<GPass> CompareAutoG(ComparisonResult& result, const std::vector<long double>& coarse,
                                FitTest test, const std::function<void(long double G)>& compareAt,
                                const std::function<bool()>& stopped) {
  std::vector<GPass> passes;
  passes.push_back(
      {GPass::Kind::Coarse, coarse.front(), coarse.back(), coarse.size(), coarse.size()});
  const auto compareAll = [&](const std::vector<long double>& Gs) {
    for (const long double g : Gs) {
      compareAt(g);
      if (stopped && stopped()) {
        return false;
      }
    }
    return true;
  };
  if (compareAll(coarse)) {
    // The fine pass looks closer where the coarse one found the colony's values of G.
    const Fit fit = FitG(result, test);
    if (const auto range = FineRange(fit)) {
      const std::vector<long double> fine = FineGrid(range->from, range->to, coarse);
      passes.push_back({GPass::Kind::Fine, range->from, range->to, kAutoFineValues, fine.size(),
                        fit.accepted.intervals.empty()});
      compareAll(fine);
    }
  }
  std::stable_sort(result.results.begin(), result.results.end(),
                   [](const GResult& a, const GResult& b) { return a.G < b.G; });
  return passes;
}

}  // namespace comparison
