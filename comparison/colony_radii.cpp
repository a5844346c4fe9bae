#include "comparison/colony_radii.h"

namespace comparison {

double RadiiMean(const std::vector<ColonyNest>& nests) {
  long double sum = 0;
  for (const ColonyNest& nest : nests) {
    sum += nest.r;
  }
  return static_cast<double>(sum / static_cast<long double>(nests.size()));
}

double RadiiVariance(const std::vector<ColonyNest>& nests) {
  const double mean = RadiiMean(nests);
  long double sum = 0;
  for (const ColonyNest& nest : nests) {
    const long double deviation = static_cast<long double>(nest.r) - mean;
    sum += deviation * deviation;
  }
  return static_cast<double>(sum / static_cast<long double>(nests.size() - 1));
}

}  // namespace comparison
