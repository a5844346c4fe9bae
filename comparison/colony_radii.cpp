#include "comparison/colony_radii.h"

#include <utility>

#include "comparison/split_mix64.h"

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

void RadiiForRun(std::span<const double> radii, std::uint32_t seed, int run,
                 std::vector<double>& ordered) {
  ordered.assign(radii.begin(), radii.end());
  // Seed and run side by side in one word, then mixed once more so that neighbouring runs start
  // far apart.
  SplitMix64 stream{(static_cast<std::uint64_t>(seed) << 32) | static_cast<std::uint32_t>(run)};
  stream.state = stream.Next();
  for (std::size_t i = ordered.size(); i > 1; --i) {
    std::swap(ordered[i - 1], ordered[stream.Below(i)]);
  }
}

}  // namespace comparison
