#pragma once

#include <optional>
#include <string>

#include "comparison/colony_radii.h"
#include "comparison/colony_reader.h"
#include "comparison/model_from_colony.h"

namespace cli {

// One model parameter for a colony and where it came from, in the report's words.
struct ModelParameter {
  long double value = 0;  // as the batch tool's option would hold it
  std::string source;     // "--M", or how it was computed from the radii
};

// The radii's mean and unbiased variance, shared with the window's colony summary.
using comparison::RadiiMean;
using comparison::RadiiVariance;

// Where a parameter came from, as the report says it: the option that gave it, or how it was
// computed from the colony's radii.
std::string SourceText(comparison::ParameterSource source, const std::string& option,
                       const comparison::Colony& colony);

// M and sigma2 from the options, or else from the colony's radii. Without either, `error` says
// which option is needed and the result is nullopt.
struct ColonyModel {
  ModelParameter M;
  ModelParameter sigma2;
};
std::optional<ColonyModel> ResolveModel(const std::optional<long double>& M,
                                        const std::optional<long double>& sigma2,
                                        const comparison::Colony& colony, std::string& error);

// The words of a colony without a model, after "FILE: ".
std::string ModelErrorText(const comparison::ModelError& error);

}  // namespace cli
