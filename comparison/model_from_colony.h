#pragma once

#include <optional>
#include <variant>

#include "comparison/colony_reader.h"

namespace comparison {

// Where a model parameter of a comparison came from.
enum class ParameterSource {
  Given,          // the user's value
  RadiiMean,      // the mean of the colony's radii (M)
  RadiiVariance,  // the unbiased variance of the colony's radii (sigma2)
};

struct ModelParameter {
  long double value = 0;
  ParameterSource source = ParameterSource::Given;
};

// The mean nest radius M and the radius variance sigma2 the colony is compared with.
struct ColonyModel {
  ModelParameter M;
  ModelParameter sigma2;
};

// Why a colony gives no model: each front end says it in its own words.
enum class ModelProblem {
  NoRadiiForM,       // neither M nor radii to take their mean
  NoRadiiForSigma2,  // neither sigma2 nor radii to take their variance
  RadiiMeanNotPositive,
};
struct ModelError {
  ModelProblem problem = ModelProblem::NoRadiiForM;
  double radiiMean = 0;  // for RadiiMeanNotPositive
};

// M and sigma2 as given, or else from the colony's radii: their mean and unbiased variance. M is
// looked at first, so a colony without radii and without either is missing M.
std::variant<ColonyModel, ModelError> ModelFromColony(const std::optional<long double>& M,
                                                      const std::optional<long double>& sigma2,
                                                      const Colony& colony);

}  // namespace comparison
