#include "comparison/auto_fit.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "comparison/g_grid.h"
#include "sampling/generation_run.h"

namespace comparison {

namespace {

std::optional<long double> LargestG(const ComparisonResult& prepared) {
  return LargestAcceptedG({prepared.model.M.value, prepared.model.sigma2.value,
                           static_cast<long double>(prepared.colony.nests.size()), 0});
}

// Every value a pass over [largest / kAutoRange, largest] would have is a normal double, as --G
// reads it and the report writes it.
bool WithinDoubles(long double largest) {
  return largest <= std::numeric_limits<double>::max() &&
         largest / kAutoRange >= std::numeric_limits<double>::min();
}

}  // namespace

std::optional<std::vector<long double>> AutoCoarseG(const ComparisonResult& prepared) {
  const auto largest = LargestG(prepared);
  if (!largest || !WithinDoubles(*largest)) {
    return std::nullopt;
  }
  return CoarseGrid(*largest);
}

std::optional<NoAutoGReason> WhyNoAutoG(const ComparisonResult& prepared) {
  const auto largest = LargestG(prepared);
  if (largest && WithinDoubles(*largest)) {
    return std::nullopt;
  }
  NoAutoGReason reason;
  reason.side = sampling::PlotSideOf(static_cast<std::int32_t>(prepared.colony.nests.size()),
                                     static_cast<double>(prepared.model.M.value));
  reason.kind = largest && *largest > std::numeric_limits<double>::max() ? NoAutoG::PlotTooSmall
                                                                         : NoAutoG::PlotTooLarge;
  return reason;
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
      const bool noneAccepted = fit.accepted.intervals.empty();
      passes.push_back({GPass::Kind::Fine, range->from, range->to, kAutoFineValues, fine.size(),
                        noneAccepted && fit.undecided == 0, noneAccepted && fit.undecided > 0});
      compareAll(fine);
    }
  }
  std::stable_sort(result.results.begin(), result.results.end(),
                   [](const GResult& a, const GResult& b) { return a.G < b.G; });
  return passes;
}

}  // namespace comparison
