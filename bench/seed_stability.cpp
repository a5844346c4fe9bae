// Do two users with one colony reach one conclusion? One colony compared at one G from many seeds:
// how far each test's p-value moves from seed to seed, beside the binomial spread a p-value of K
// simulations would have if each simulation's verdict were a coin of its own (sqrt(p (1 - p) / K)),
// and how often the verdict at the level flips. Not a test: a run takes minutes (see
// docs/method.md).
//
// The colonies: the worked example (docs/example_colony.csv) at G 0.05, and run 2 of
// `nestsampler-cli --N 40 --M 2 --sigma2 0.2 --G 0.2 --runs 3 --seed 777` with its radii at
// G 0.0987. Seed k is 1000 + k.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bench/study.h"
#include "cli/compare_report.h"
#include "comparison/colony_reader.h"
#include "comparison/engine.h"
#include "comparison/fit.h"
#include "sampling/number_text.h"

namespace {

struct Case {
  std::string name;
  std::string text;  // the colony as a file holds it
  long double G = 0;
};

std::optional<Case> WorkedExample() {
  const std::optional<std::string> text =
      study::SourceText(NESTSAMPLER_SOURCE_DIR, "docs/example_colony.csv");
  if (!text) {
    return std::nullopt;
  }
  return Case{"worked example (25 nests) at G 0.05", *text, 0.05L};
}

std::optional<Case> ModelColony() {
  const std::optional<std::string> text = study::PlacedModelColony({2, 0.2L, 40, 0.2L}, 777u, 2);
  if (!text) {
    return std::nullopt;
  }
  return Case{"model colony (40 nests, made at G 0.2) at G 0.0987", *text, 0.0987L};
}

struct Spread {
  std::vector<double> p;
  int rejected = 0;
};

struct Settings {
  int seeds = 20;
  int runs = 999;
  int jobs = 2;
};

// The tests whose spread is measured: the headline, the extreme rank length test it replaced, and
// tests of one function.
constexpr comparison::FitTest kTests[] = {comparison::FitTest::Deviation, comparison::FitTest::Erl,
                                          comparison::FitTest::LErl, comparison::FitTest::LDclf,
                                          comparison::FitTest::GDclf};

// The deviation test's p-value and its Monte Carlo interval from one seed.
struct Interval {
  double p = 0;
  double lo = 0;
  double hi = 0;
};
constexpr std::size_t kSpreads = std::size(kTests);

std::string SpreadName(std::size_t t) {
  return cli::FitTestName(kTests[t]);
}

// The p-values of `c` compared from seed `seed`; nullopt, said on stderr, when it cannot be.
std::optional<std::vector<double>> PValues(const Case& c, const Settings& settings,
                                           std::uint32_t seed, std::vector<Interval>& intervals) {
  auto read = comparison::ReadColony(c.text);
  if (!std::holds_alternative<comparison::Colony>(read)) {
    std::cerr << "seed_stability: " << c.name << " cannot be read\n";
    return std::nullopt;
  }
  comparison::ComparisonRequest request;
  request.colony = std::move(std::get<comparison::Colony>(read));
  request.colonyName = c.name;
  request.G = {c.G};
  request.runs = settings.runs;
  auto prepared = comparison::PrepareComparison(request);
  auto* report = std::get_if<comparison::ComparisonResult>(&prepared);
  if (report == nullptr) {
    std::cerr << "seed_stability: " << c.name << ": the comparison cannot start\n";
    return std::nullopt;
  }
  const comparison::GResult& at = comparison::CompareAtG(*report, c.G, seed, settings.jobs, {});
  if (!at.tests) {
    std::cerr << "seed_stability: " << c.name << ": " << cli::StopSentence(at.simulations) << '\n';
    return std::nullopt;
  }
  if (at.tests->deviationJoined) {
    intervals.push_back({at.tests->deviationJoined->p, at.tests->deviationJoined->pLo,
                         at.tests->deviationJoined->pHi});
  }
  std::vector<double> p;
  for (std::size_t t = 0; t < kSpreads; ++t) {
    p.push_back(comparison::FitP(*at.tests, kTests[t]));
  }
  return p;
}

// One row of the table: the spread of one test's p-values over the seeds.
void WriteRow(const Case& c, const std::string& test, const Spread& spread, int runs) {
  const std::vector<double>& p = spread.p;
  long double sum = 0;
  for (const double v : p) {
    sum += v;
  }
  const long double mean = sum / static_cast<long double>(p.size());
  long double squares = 0;
  for (const double v : p) {
    squares += (v - mean) * (v - mean);
  }
  const long double sd = std::sqrt(squares / static_cast<long double>(p.size() - 1));
  const long double binomial = std::sqrt(mean * (1 - mean) / runs);
  const auto [lo, hi] = std::minmax_element(p.begin(), p.end());
  std::cout << "| " << c.name << " | " << test << " | "
            << study::Fixed(static_cast<double>(mean), 4) << " | "
            << study::Fixed(static_cast<double>(sd), 4) << " | "
            << study::Fixed(static_cast<double>(binomial), 4) << " | " << study::Fixed(*lo, 3)
            << "–" << study::Fixed(*hi, 3) << " | " << spread.rejected << " of " << p.size()
            << " |\n";
}

// Does the spread across seeds respect the interval? For every two seeds, whether the second's
// p-value lies in the first's interval; and the intervals' mean width.
void WriteCoverage(const std::vector<std::pair<std::string, std::vector<Interval>>>& coverage) {
  std::cout << "\nThe deviation test's Monte Carlo 95 % interval: for every two seeds, whether the "
               "second's p-value lies in the first's interval.\n\n"
               "| colony | pairs of seeds | p-value inside | mean interval |\n|---|---|---|---|\n";
  for (const auto& [name, intervals] : coverage) {
    int pairs = 0;
    int inside = 0;
    long double width = 0;
    for (std::size_t i = 0; i < intervals.size(); ++i) {
      width += intervals[i].hi - intervals[i].lo;
      for (std::size_t j = 0; j < intervals.size(); ++j) {
        if (i != j) {
          ++pairs;
          inside += intervals[j].p >= intervals[i].lo && intervals[j].p <= intervals[i].hi ? 1 : 0;
        }
      }
    }
    const long double mean = intervals.empty() ? 0 : width / intervals.size();
    std::cout << "| " << name << " | " << pairs << " | " << study::Share(inside, pairs, 3) << " | "
              << study::Fixed(static_cast<double>(mean), 4) << " |\n";
  }
}

std::optional<Settings> ParseArguments(int argc, char** argv) {
  Settings settings;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    const std::string_view value = argv[i + 1];
    int* target = name == "--seeds"  ? &settings.seeds
                  : name == "--runs" ? &settings.runs
                  : name == "--jobs" ? &settings.jobs
                                     : nullptr;
    if (target == nullptr) {
      return std::nullopt;
    }
    const auto parsed = std::from_chars(value.data(), value.data() + value.size(), *target);
    if (parsed.ec != std::errc() || parsed.ptr != value.data() + value.size() || *target < 1) {
      return std::nullopt;
    }
  }
  if (argc % 2 == 0) {
    return std::nullopt;  // a name without its value
  }
  return settings;
}

int Run(int argc, char** argv) {
  const std::optional<Settings> settings = ParseArguments(argc, argv);
  if (!settings) {
    std::cerr << "Usage: seed_stability [--seeds S] [--runs K] [--jobs J]\n";
    return 2;
  }
  std::cout << "Each colony compared at its G from " << settings->seeds << " seeds (1001 to "
            << 1000 + settings->seeds << ") with " << settings->runs
            << " simulations; p-values of each test across the seeds.\n\n"
            << "| colony | test | mean p | sd across seeds | binomial sd at the mean | min–max | "
               "seeds rejecting at 0.05 |\n|---|---|---|---|---|---|---|\n";
  std::vector<std::pair<std::string, std::vector<Interval>>> coverage;
  for (const std::optional<Case>& c : {WorkedExample(), ModelColony()}) {
    if (!c) {
      std::cerr << "seed_stability: a colony cannot be made\n";
      return 1;
    }
    std::vector<Spread> spreads(kSpreads);
    std::vector<Interval> intervals;
    for (int k = 1; k <= settings->seeds; ++k) {
      const auto seed = static_cast<std::uint32_t>(1000 + k);
      const std::optional<std::vector<double>> p = PValues(*c, *settings, seed, intervals);
      if (!p) {
        return 1;
      }
      std::cerr << c->name << ", seed " << seed << ":";
      for (std::size_t t = 0; t < kSpreads; ++t) {
        spreads[t].p.push_back((*p)[t]);
        spreads[t].rejected += (*p)[t] <= 0.05 ? 1 : 0;
        std::cerr << ' ' << sampling::Shortest((*p)[t]);
      }
      std::cerr << std::endl;
    }
    for (std::size_t t = 0; t < kSpreads; ++t) {
      WriteRow(*c, SpreadName(t), spreads[t], settings->runs);
    }
    coverage.emplace_back(c->name, intervals);
  }
  WriteCoverage(coverage);
  std::cout.flush();
  return std::cout ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  return study::GuardedMain("seed_stability", Run, argc, argv);
}
