#include "cli/colony_model.h"

#include "cli/run_record.h"

namespace cli {

std::optional<ColonyModel> ResolveModel(const std::optional<long double>& M,
                                        const std::optional<long double>& sigma2,
                                        const comparison::Colony& colony, std::string& error) {
  const std::string count = std::to_string(colony.nests.size());
  ColonyModel model;
  if (M) {
    model.M = {*M, "--M"};
  } else if (colony.hasRadii) {
    const double mean = RadiiMean(colony.nests);
    if (!(mean > 0)) {
      error = "the colony's radii have mean " + Shortest(mean) + "; give --M (greater than 0)";
      return std::nullopt;
    }
    model.M = {mean, "mean of the colony's " + count + " radii"};
  } else {
    error = "the colony has no radii: give --M";
    return std::nullopt;
  }
  if (sigma2) {
    model.sigma2 = {*sigma2, "--sigma2"};
  } else if (colony.hasRadii) {
    model.sigma2 = {RadiiVariance(colony.nests),
                    "unbiased variance of the colony's " + count + " radii"};
  } else {
    error = "the colony has no radii: give --sigma2";
    return std::nullopt;
  }
  return model;
}

}  // namespace cli
