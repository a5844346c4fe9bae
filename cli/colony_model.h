#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sampling/colony_reader.h"

namespace cli {

// One model parameter for a colony and where it came from.
struct ModelParameter {
  long double value = 0;  // as the batch tool's option would hold it
  std::string source;     // "--M", or how it was computed from the radii
};

// The mean of the radii, their sum / n, accumulated in extended precision and stored as a double.
double RadiiMean(const std::vector<sampling::ColonyNest>& nests);
// The unbiased variance of the radii, sum (r - mean)^2 / (n - 1) with the mean as a double,
// accumulated in extended precision and stored as a double; n must be 2 or more.
double RadiiVariance(const std::vector<sampling::ColonyNest>& nests);

// M and sigma2 from the options, or else from the colony's radii. Without either, `error` says
// which option is needed and the result is nullopt.
struct ColonyModel {
  ModelParameter M;
  ModelParameter sigma2;
};
std::optional<ColonyModel> ResolveModel(const std::optional<long double>& M,
                                        const std::optional<long double>& sigma2,
                                        const sampling::Colony& colony, std::string& error);

}  // namespace cli
