// Whole generation runs per second at the window's defaults and at its heaviest settings.
#include <benchmark/benchmark.h>

#include "cli/batch_window.h"
#include "sampling/generation_run.h"

namespace {

void Runs(benchmark::State& bench, long double m, long double sigma2, long double n,
          long double g) {
  cli::BatchOptions options;
  options.M = m;
  options.sigma2 = sigma2;
  options.N = n;
  options.G = g;
  sampling::SampleState state;
  state.uniform.UniformState = 45296789u;
  cli::BatchWindow window(options, state);
  for (auto _ : bench) {
    sampling::BgenerateClick(state, window);
    benchmark::DoNotOptimize(state.Nests.head());
  }
  bench.SetItemsProcessed(bench.iterations());  // items/s = runs per second
}

void Defaults(benchmark::State& bench) {
  Runs(bench, 2, 0.5, 20, 0.05);
}
void HeaviestRadii(benchmark::State& bench) {
  Runs(bench, 5, 5, 180, 0.28);
}
void MostPlaces(benchmark::State& bench) {
  Runs(bench, 5, 0.5, 63, 0.8);
}

}  // namespace

BENCHMARK(Defaults);
BENCHMARK(HeaviestRadii)->Unit(benchmark::kMillisecond);
BENCHMARK(MostPlaces)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
