#include "analysis/comparison.h"

#include <vector>

namespace analysis {

namespace {

template <typename Pick>
ScalarTest ScalarOf(double observed, std::span<const Measures> simulations, double level,
                    Pick&& pick) {
  std::vector<std::optional<double>> values;
  values.reserve(simulations.size());
  for (const Measures& m : simulations) {
    values.push_back(pick(m));
  }
  return TestScalar(observed, values, level);
}

}  // namespace

Comparison Compare(const Measures& colony, std::span<const Measures> simulations,
                   const DistanceGrid& grid, double level) {
  return Compare(colony, simulations, grid, grid, level);
}

Comparison Compare(const Measures& colony, std::span<const Measures> simulations,
                   const DistanceGrid& gridG, const DistanceGrid& gridL, double level) {
  Comparison comparison;
  comparison.meanNN = ScalarOf(colony.meanNN, simulations, level,
                               [](const Measures& m) { return std::optional<double>(m.meanNN); });
  if (colony.clarkEvans) {
    comparison.clarkEvans = ScalarOf(*colony.clarkEvans, simulations, level,
                                     [](const Measures& m) { return m.clarkEvans; });
  }
  if (colony.meanNNGap) {
    comparison.meanNNGap = ScalarOf(*colony.meanNNGap, simulations, level,
                                    [](const Measures& m) { return m.meanNNGap; });
  }
  std::vector<const std::vector<double>*> curves;
  curves.reserve(simulations.size());
  for (const Measures& m : simulations) {
    curves.push_back(&m.G);
  }
  comparison.G = TestFunction(colony.G, curves, gridG, level);
  if (colony.L) {
    curves.clear();
    for (const Measures& m : simulations) {
      curves.push_back(m.L ? &*m.L : nullptr);
    }
    comparison.L = TestFunction(*colony.L, curves, gridL, level);
  }
  return comparison;
}

}  // namespace analysis
