// Do two users who fit G to one colony with different seeds reach one conclusion? Each colony is
// fitted with `--G auto` from many seeds, by the fit's test, and the verdicts at every value of G
// that two seeds or more compared are set side by side: how many values one seed accepts and
// another rejects, how many of those a seed could have called settled (its p-value's Monte Carlo
// interval on one side of the level), and how many seeds find some G that fits. Not a test: a run
// takes minutes (see docs/method.md).
//
// The colonies: the worked example (docs/example_colony.csv, M and sigma2 from its radii); run 2
// of `nestsampler-cli --N 40 --M 2 --sigma2 0.2 --G 0.2 --runs 3 --seed 777` with its radii; run
// 1 of `--N 100 --M 1 --sigma2 0.05 --G 1.5 --seed 2027` with its radii; and the 68 nests of
// Messor wasmanni mapped by Harkness and Isham (1983, spatstat's `ants`; bench/data), M 1.4 and
// sigma2 0.04 given. Seed k is 1000 + k.

#include <cmath>
#include <cstdint>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "bench/study.h"
#include "comparison/colony_reader.h"
#include "comparison/driver.h"
#include "comparison/fit.h"
#include "sampling/number_text.h"

namespace {

struct Case {
  std::string name;
  std::string text;  // the colony as a file holds it
  std::optional<long double> M;
  std::optional<long double> sigma2;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  if (auto text = study::SourceText(NESTSAMPLER_SOURCE_DIR, "docs/example_colony.csv")) {
    cases.push_back({"worked example (25 nests)", *text, std::nullopt, std::nullopt});
  }
  if (auto text = study::PlacedModelColony({2, 0.2L, 40, 0.2L}, 777u, 2)) {
    cases.push_back({"model colony (40 nests, G 0.2)", *text, std::nullopt, std::nullopt});
  }
  if (auto text = study::PlacedModelColony({1, 0.05L, 100, 1.5L}, 2027u, 1)) {
    cases.push_back({"model colony (100 nests, G 1.5)", *text, std::nullopt, std::nullopt});
  }
  if (auto text = study::SourceText(NESTSAMPLER_SOURCE_DIR, "bench/data/messor_nests.csv")) {
    cases.push_back({"Messor nests (68, ants)", *text, 1.4L, 0.04L});
  }
  return cases;
}

struct Verdicts {
  int accepted = 0;
  int rejected = 0;
  int settledAccepted = 0;  // with the p-value's interval above the level
  int settledRejected = 0;  // at or below it
};

struct Tally {
  std::map<long double, Verdicts> byG;
  int someFit = 0;
  int seeds = 0;
  int unsettledValues = 0;  // per seed and G, summed
  int values = 0;
};

// One fit from `seed`; false, said on stderr, when it cannot be made.
bool FitOnce(const Case& c, comparison::FitTest test, int runs, int runsMax, int jobs,
             std::uint32_t seed, Tally& tally) {
  auto read = comparison::ReadColony(c.text);
  if (!std::holds_alternative<comparison::Colony>(read)) {
    std::cerr << "fit_stability: " << c.name << " cannot be read\n";
    return false;
  }
  comparison::ComparisonRequest request;
  request.colony = std::move(std::get<comparison::Colony>(read));
  request.colonyName = c.name;
  request.M = c.M;
  request.sigma2 = c.sigma2;
  request.autoG = true;
  request.fit = test;
  request.runs = runs;
  request.runsMax = runsMax;
  request.seed = seed;
  request.jobs = jobs;
  comparison::ComparisonSinks sinks;
  sinks.beforeRuns = [seed](comparison::ComparisonResult& prepared) {
    prepared.seed = seed;
    return true;
  };
  auto made = comparison::RunRequest(std::move(request), sinks);
  auto* comparison = std::get_if<comparison::MadeComparison>(&made);
  if (comparison == nullptr) {
    std::cerr << "fit_stability: " << c.name << ": the comparison cannot start\n";
    return false;
  }
  const comparison::ComparisonResult& result = comparison->result;
  const double alpha = 1 - result.level;
  const comparison::Fit fit = comparison::FitG(result, test);
  ++tally.seeds;
  tally.someFit += fit.accepted.intervals.empty() ? 0 : 1;
  std::cerr << c.name << ", " << comparison::NamesOf(test).option << ", seed " << seed << ":";
  for (const comparison::GResult& g : result.results) {
    if (!g.tests || g.simulations.Unreached()) {
      continue;
    }
    const double p = comparison::FitP(*g.tests, test);
    if (!std::isfinite(p)) {
      continue;
    }
    bool settled = true;
    if (test == comparison::FitTest::Deviation && g.tests->deviationJoined) {
      settled = !comparison::Unsettled(comparison::IntervalOf(*g.tests->deviationJoined), alpha);
    }
    Verdicts& v = tally.byG[g.G];
    ++tally.values;
    tally.unsettledValues += settled ? 0 : 1;
    if (p > alpha) {
      ++v.accepted;
      v.settledAccepted += settled ? 1 : 0;
      std::cerr << ' ' << sampling::Shortest(static_cast<double>(g.G));
    } else {
      ++v.rejected;
      v.settledRejected += settled ? 1 : 0;
    }
  }
  std::cerr << (fit.accepted.intervals.empty() ? " (no G fits)" : "") << std::endl;
  return true;
}

void WriteRow(const Case& c, comparison::FitTest test, const Tally& tally) {
  int shared = 0;
  int flipped = 0;
  int flippedSettled = 0;
  for (const auto& [g, v] : tally.byG) {
    if (v.accepted + v.rejected < 2) {
      continue;
    }
    ++shared;
    flipped += v.accepted > 0 && v.rejected > 0 ? 1 : 0;
    flippedSettled += v.settledAccepted > 0 && v.settledRejected > 0 ? 1 : 0;
  }
  std::cout << "| " << c.name << " | " << comparison::NamesOf(test).english << " | " << shared
            << " | " << flipped << " | "
            << (test == comparison::FitTest::Deviation ? std::to_string(flippedSettled) : "–")
            << " | "
            << (test == comparison::FitTest::Deviation
                    ? std::to_string(tally.unsettledValues) + " of " + std::to_string(tally.values)
                    : "–")
            << " | " << tally.someFit << " of " << tally.seeds << " |\n";
}

struct Settings {
  int seeds = 20;
  int runs = 999;
  int runsMax = 0;
  int jobs = 2;
};

std::optional<Settings> ParseArguments(int argc, char** argv) {
  Settings settings;
  for (int i = 1; i < argc; i += 2) {
    const std::string name = argv[i];
    int* target = name == "--seeds"      ? &settings.seeds
                  : name == "--runs"     ? &settings.runs
                  : name == "--runs-max" ? &settings.runsMax
                  : name == "--jobs"     ? &settings.jobs
                                         : nullptr;
    if (target == nullptr || i + 1 >= argc || !study::ReadInt(argv[i + 1], 1, *target)) {
      return std::nullopt;
    }
  }
  return settings;
}

int Run(int argc, char** argv) {
  const std::optional<Settings> settings = ParseArguments(argc, argv);
  if (!settings) {
    std::cerr << "Usage: fit_stability [--seeds S] [--runs K] [--runs-max K] [--jobs J]\n";
    return 2;
  }
  const auto [seeds, runs, runsMax, jobs] = *settings;
  std::cout << "Each colony fitted with --G auto and " << runs << " simulations"
            << (runsMax > runs ? " (up to " + std::to_string(runsMax) + " where unsettled)" : "")
            << " from " << seeds << " seeds (1001 to " << 1000 + seeds
            << "); values of G compared by two seeds or more, and how many of them one seed "
               "accepts and another rejects.\n\n"
            << "| colony | fit's test | values of G shared | accepted by one seed, rejected by "
               "another | of them, both verdicts settled | verdicts not settled | seeds with "
               "some G fitting |\n|---|---|---|---|---|---|---|\n";
  const std::vector<Case> cases = Cases();
  if (cases.size() != 4) {
    std::cerr << "fit_stability: a colony cannot be made or read\n";
    return 1;
  }
  for (const Case& c : cases) {
    for (const comparison::FitTest test :
         {comparison::FitTest::Deviation, comparison::FitTest::Erl}) {
      Tally tally;
      for (int k = 1; k <= seeds; ++k) {
        if (!FitOnce(c, test, runs, runsMax, jobs, static_cast<std::uint32_t>(1000 + k), tally)) {
          return 1;
        }
      }
      WriteRow(c, test, tally);
    }
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  return study::GuardedMain("fit_stability", Run, argc, argv);
}
