#include "comparison/colony_radii.h"

#include <utility>

namespace comparison {
namespace {

// SplitMix64 (Steele, Lea and Flood 2014): a 64-bit state stepped by a constant and mixed; enough
// for a permutation, and the same on every machine.
struct SplitMix64 {
  std::uint64_t state;
  std::uint64_t Next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // Uniform on [0, bound), bound > 0: Lemire's multiply-and-reject, without bias.
  std::uint64_t Below(std::uint64_t bound) {
    unsigned __int128 product = static_cast<unsigned __int128>(Next()) * bound;
    auto low = static_cast<std::uint64_t>(product);
    if (low < bound) {
      const std::uint64_t threshold = (0 - bound) % bound;
      while (low < threshold) {
        product = static_cast<unsigned __int128>(Next()) * bound;
        low = static_cast<std::uint64_t>(product);
      }
    }
    return static_cast<std::uint64_t>(product >> 64);
  }
};

}  // namespace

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
