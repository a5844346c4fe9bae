/*
 * Order-statistic interpolation and averaging, both carried out in long double and rounded to
 * double only on return.
 */
#include "analysis/quantile.h"

#include <cmath>
#include <cstddef>

namespace analysis {

double Quantile7(std::span<const double> sorted, long double p) {
  const long double position = static_cast<long double>(sorted.size() - 1) * p;
  const long double below = std::floor(position);
  const auto lo = static_cast<std::size_t>(below);
  const long double h = position - below;
  // The last value has no right neighbour, and equal neighbours need no mixing. With n = 5 and p =
  // 0.9, position 3.6 gives 0.4 sorted[3] + 0.6 sorted[4].
  if (h == 0 || lo + 1 >= sorted.size() || sorted[lo + 1] == sorted[lo]) {
    return sorted[lo];
  }
  return static_cast<double>((1 - h) * sorted[lo] + h * sorted[lo + 1]);
}

double Mean(std::span<const double> values) {
  long double sum = 0;
  for (double v : values) {
    sum += v;
  }
  return static_cast<double>(sum / static_cast<long double>(values.size()));
}

}  // namespace analysis
