#pragma once

#include <span>

namespace analysis {

// The p-quantile of `sorted` (ascending, not empty) by R's default rule (type 7): linear
// interpolation between order statistics at position 1 + (n - 1) p, written as R writes it,
// (1 - h) x[lo] + h x[hi].
double Quantile7(std::span<const double> sorted, long double p);

// Mean of the values, summed in the extended format.
double Mean(std::span<const double> values);

}  // namespace analysis
