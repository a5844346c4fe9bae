// Measuring one pattern (nearest neighbours, Clark-Evans, gap, G and L on 513 distances), the way
// the compare command measures the colony and each of its simulations, and the tests and
// envelopes over 999 simulations. Patterns are uniform in a square at the density of the model's
// samples; the grid reaches a quarter of the square's side, the default.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "analysis/comparison.h"
#include "analysis/measures.h"
#include "analysis/pair_correlation.h"

namespace {

analysis::Pattern UniformPattern(std::size_t n, double side, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> along(0, side);
  std::uniform_real_distribution<double> radius(0.5, 1.5);
  analysis::Pattern p;
  for (std::size_t i = 0; i < n; ++i) {
    p.centres.push_back({along(random), along(random)});
    p.radii.push_back(radius(random));
  }
  return p;
}

// Side of the square for n nests: about 6 m^2 per nest, as in the model's 1000-nest samples
// (M 1, sigma2 0.5, G 1.2).
double SideFor(std::size_t n) {
  return std::sqrt(6.0 * static_cast<double>(n));
}

void Measure(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const analysis::Pattern pattern = UniformPattern(n, SideFor(n), 1);
  const analysis::DistanceGrid grid = analysis::MakeGrid(*analysis::DefaultRmax(pattern));
  while (state.KeepRunning()) {
    benchmark::DoNotOptimize(analysis::Measure(pattern, grid));
  }
  state.SetItemsProcessed(state.iterations());  // items/s = patterns measured per second
}
BENCHMARK(Measure)->Arg(20)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The pair correlation function of one pattern on the same grid, from its pairs within the
// grid's reach and the kernel's half-width.
void PairCorrelation(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const analysis::Pattern pattern = UniformPattern(n, SideFor(n), 1);
  const analysis::DistanceGrid grid = analysis::MakeGrid(*analysis::DefaultRmax(pattern));
  const long double hullArea = analysis::SpannedArea(pattern.centres);
  while (state.KeepRunning()) {
    benchmark::DoNotOptimize(analysis::PairCorrelation(pattern, hullArea, grid));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PairCorrelation)->Arg(20)->Arg(600)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A colony of 100,000 nests measured as compare measures it, each function on its own default
// rmax: spread evenly; as the model's sample of so large a colony, with 89,000 nests piled at the
// centre for want of places; and with one radius far above the rest, which every gap search must
// reckon with. None may take time that grows as the square of the nests.
enum class Large { Uniform, Piled, OneLargeRadius };

void MeasureColony(benchmark::State& state, Large kind) {
  constexpr std::size_t kNests = 100000;
  analysis::Pattern pattern = UniformPattern(kNests, 3000, 1);
  if (kind == Large::Piled) {
    for (std::size_t i = 0; i < 89000; ++i) {
      pattern.centres[i] = {1500, 1500};
    }
  }
  if (kind == Large::OneLargeRadius) {
    pattern.radii[kNests / 2] = 1000;
  }
  const auto rules = analysis::DefaultRmaxes(pattern);
  analysis::Grids grids;
  for (const analysis::SummaryFunction function : analysis::kSummaryFunctions) {
    grids[function] = analysis::MakeGrid((*rules)[function].rmax);
  }
  while (state.KeepRunning()) {
    benchmark::DoNotOptimize(analysis::Measure(pattern, grids));
  }
}
BENCHMARK_CAPTURE(MeasureColony, Uniform100000, Large::Uniform)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(MeasureColony, Piled100000, Large::Piled)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(MeasureColony, OneLargeRadius100000, Large::OneLargeRadius)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The tests and envelopes of all statistics from 999 measured simulations.
void Compare999(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const analysis::Pattern colony = UniformPattern(n, SideFor(n), 1);
  const analysis::DistanceGrid grid = analysis::MakeGrid(*analysis::DefaultRmax(colony));
  const analysis::Measures observed = analysis::Measure(colony, grid);
  std::vector<analysis::Measures> simulated;
  for (std::uint64_t k = 0; k < 999; ++k) {
    simulated.push_back(analysis::Measure(UniformPattern(n, SideFor(n), 100 + k), grid));
  }
  while (state.KeepRunning()) {
    benchmark::DoNotOptimize(analysis::Compare(observed, simulated, grid, 0.95));
  }
}
BENCHMARK(Compare999)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
