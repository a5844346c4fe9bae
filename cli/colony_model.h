#pragma once

#include <optional>
#include <string>
#include <vector>

#include "comparison/colony_radii.h"
#include "comparison/colony_reader.h"

namespace cli {

// One model parameter for a colony and where it came from.
struct ModelParameter {
  long double value = 0;  // as the batch tool's option would hold it
  std::string source;     // "--M", or how it was computed from the radii
};

// The radii's mean and unbiased variance, shared with the window's colony summary.
using comparison::RadiiMean;
using comparison::RadiiVariance;

// M and sigma2 from the options, or else from the colony's radii. Without either, `error` says
// which option is needed and the result is nullopt.
struct ColonyModel {
  ModelParameter M;
  ModelParameter sigma2;
};
std::optional<ColonyModel> ResolveModel(const std::optional<long double>& M,
                                        const std::optional<long double>& sigma2,
                                        const comparison::Colony& colony, std::string& error);

}  // namespace cli
