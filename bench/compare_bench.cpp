// The whole compare command, from the colony file to the report, as `nestsampler-cli compare`
// runs it with --jobs 2: 999 simulations of a 20-nest colony at the window's defaults, of a
// 68-nest colony of large nests compared within 15 m (and 9999 of it: ten times the simulations
// should cost about ten times, not more) and of a 600-nest colony (each at its own G, and over the
// scan of `--G auto`), and of a 1000-nest colony. Real time is what a user waits for.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "cli/batch.h"
#include "cli/compare.h"

namespace {

// A colony made by the batch tool: run 1 from `seed`, written as x,y (the model may draw negative
// radii, which a mapped colony cannot have, so the radii are left out and M and sigma2 given).
std::string ColonyFile(const char* name, long double m, long double sigma2, int n, long double g) {
  cli::BatchOptions options;
  options.M = m;
  options.sigma2 = sigma2;
  options.N = n;
  options.G = g;
  sampling::SampleState state;
  state.uniform.UniformState = 45296789u;
  std::ostringstream rows, err;
  cli::RunBatch(options, state, rows, err);
  std::istringstream in(rows.str());
  std::string path = std::string("/tmp/nestsampler-bench-") + name + ".csv";
  std::ofstream out(path);
  std::string line;
  while (std::getline(in, line)) {
    out << line.substr(0, line.rfind(',')) << '\n';  // run,nest,x,y
  }
  return path;
}

// With `autoG` the colony is compared over the scan `--G auto` makes, not at its own G.
void Compare(benchmark::State& state, const char* name, long double m, long double sigma2, int n,
             long double g, std::optional<double> rmax = std::nullopt, bool autoG = false,
             int runs = 999) {
  const std::string colony = ColonyFile(name, m, sigma2, n, g);
  cli::CompareOptions options;
  options.colony = colony;
  if (autoG) {
    options.autoG = true;
  } else {
    options.G = {g};
  }
  options.M = m;
  options.sigma2 = sigma2;
  options.seed = 1;
  options.jobs = 2;
  options.rmax = rmax;
  options.runs = runs;
  while (state.KeepRunning()) {
    std::istringstream in;
    std::ostringstream out, err;
    const int status = cli::RunCompare(options, in, out, err, false);
    if (status != 0) {
      state.SkipWithError(err.str().c_str());
      break;
    }
    benchmark::DoNotOptimize(out.str().size());
  }
  state.SetItemsProcessed(state.iterations() * options.runs);
  std::remove(colony.c_str());
}

BENCHMARK_CAPTURE(Compare, Defaults20 / Jobs2, "defaults", 2.0L, 0.5L, 20, 0.05L)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Compare, Colony68 / Jobs2, "colony68", 4.0L, 1.0L, 68, 0.02L, 15.0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Compare, Colony68Runs9999 / Jobs2, "colony68runs9999", 4.0L, 1.0L, 68, 0.02L,
                  15.0, false, 9999)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Compare, Colony68Auto / Jobs2, "colony68auto", 4.0L, 1.0L, 68, 0.02L, 15.0, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
// The automatic fit's cost beside one comparison of the same colony at its own G: a 600-nest
// colony the model made, compared with its true M and sigma2.
BENCHMARK_CAPTURE(Compare, Colony600 / Jobs2, "colony600", 1.0L, 0.1L, 600, 0.8L)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Compare, Colony600Auto / Jobs2, "colony600auto", 1.0L, 0.1L, 600, 0.8L,
                  std::nullopt, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(Compare, Colony1000 / Jobs2, "colony1000", 1.0L, 0.5L, 1000, 1.2L)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
