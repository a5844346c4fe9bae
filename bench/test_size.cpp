// Do the tests reject as often as their level says, and no more? Colonies made by the model
// itself, with every nest at a place of its own as a mapped colony has them, are compared at
// their true G (the size of each test), in regimes where the model often fails to place nests as
// well as where it never does; and random and clustered patterns of the same number of points are
// fitted as `compare --G auto` fits them (the power: how often no G fits). Not a test: a run takes
// minutes (see docs/method.md).
//
// Model colony k is run 1 of the batch tool from seed kColonySeed + k, read back from the batch
// tool's CSV as `compare` reads it, and compared from seed kTestSeed + k, so that no colony is one
// of its own simulations; a run that left nests without a place is no mapped colony and is passed
// over (counted). Pattern k of the power study is drawn from a stream of its own, seeded with k.

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <exception>
#include <iostream>
#include <iterator>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/summary_function.h"
#include "bench/study.h"
#include "cli/colony_problem_text.h"
#include "cli/compare_report.h"
#include "comparison/auto_fit.h"
#include "comparison/colony_reader.h"
#include "comparison/engine.h"
#include "comparison/fit.h"
#include "comparison/screening.h"
#include "comparison/sequential_comparison.h"
#include "comparison/split_mix64.h"
#include "sampling/number_text.h"

namespace {

constexpr std::uint32_t kColonySeed = 1000;
constexpr std::uint32_t kTestSeed = 5'000'000;

// One model: the colonies' and the simulations'.
struct Regime {
  int N = 40;
  long double M = 2;
  long double sigma2 = 0.2L;
  long double G = 0.2L;
};

// The regimes of the size study: where every nest finds a place, and where the model's runs at
// the true G leave nests without a place in about 15, 50 and 92 % of runs.
constexpr Regime kRegimes[] = {
    {40, 2, 0.2L, 0.2L},   {15, 3, 0.5L, 0.03L}, {15, 3, 0.5L, 0.022L},
    {15, 3, 0.5L, 0.014L}, {40, 2, 0.2L, 0.05L},
};

struct Settings {
  long double M = 2;
  long double sigma2 = 0.2L;
  long double G = 0.2L;
  int N = 40;
  int colonies = 300;  // model colonies for the size
  int patterns = 100;  // of each kind for the power
  int runs = 199;
  int runsMax = 0;  // above runs: the deviation test decided sequentially up to this many
  int jobs = 2;
  double level = 0.95;
  double side = 30;        // of the square the power study's patterns lie in, m
  long double otherG = 1;  // model colonies made here and compared at G: the power against it
  bool size = true;
  bool power = true;
  bool regimes = true;  // the size in every regime of kRegimes, not only the first
  analysis::FunctionSet functions = analysis::kDefaultFunctions;  // --functions
  // --joined: the functions the joined tests take together, a candidate for the headline's.
  analysis::FunctionSet joined = analysis::kHeadlineFunctions;
};

// A list of summary functions by name, with commas between them: false for a name of none.
bool ReadFunctions(const std::string& text, analysis::FunctionSet& functions) {
  functions = {};
  std::istringstream in(text);
  std::string name;
  while (std::getline(in, name, ',')) {
    analysis::SummaryFunction function{};
    if (!analysis::SummaryFunctionNamed(name, function)) {
      return false;
    }
    functions.Add(function);
  }
  return !functions.Empty();
}

Settings In(const Settings& settings, const Regime& regime) {
  Settings in = settings;
  in.N = regime.N;
  in.M = regime.M;
  in.sigma2 = regime.sigma2;
  in.G = regime.G;
  return in;
}

// How the model colonies are compared.
enum class Variant {
  ColonyRadii,     // the default: the colony's radii in a random order, M their mean
  ColonyRadiiM,    // the colony's radii, the true M given (the plot's side 3 M sqrt(N))
  EstimatedModel,  // --radii model, M and sigma2 from the colony's radii
  GivenModel,      // x,y only, the true M and sigma2 given
};

const char* VariantName(Variant variant) {
  switch (variant) {
    case Variant::ColonyRadii:
      return "radii of the colony (default)";
    case Variant::ColonyRadiiM:
      return "radii of the colony, true M given";
    case Variant::EstimatedModel:
      return "--radii model, M and sigma2 from the radii";
    case Variant::GivenModel:
      return "x,y, true M and sigma2 given";
  }
  return "";
}

std::string Share(int x, int n) {
  return study::Share(x, n, 3);
}

// Run 1 of the batch tool from `seed`, x,y only for the given model.
std::string ModelColony(const Settings& settings, Variant variant, std::uint32_t seed,
                        int& unplaced, std::string& why) {
  return study::ModelColony(
      {settings.M, settings.sigma2, static_cast<long double>(settings.N), settings.G}, seed,
      variant == Variant::GivenModel, unplaced, why);
}

std::optional<comparison::ComparisonResult> Prepare(const std::string& text,
                                                    const Settings& settings, Variant variant,
                                                    std::string& why) {
  auto read = comparison::ReadColony(text);
  if (const auto* error = std::get_if<comparison::ColonyReadError>(&read)) {
    why = "the colony cannot be read: " + cli::ColonyProblemText(*error);
    return std::nullopt;
  }
  comparison::ComparisonRequest request;
  request.colony = std::move(std::get<comparison::Colony>(read));
  request.colonyName = "colony";
  if (variant == Variant::GivenModel || variant == Variant::ColonyRadiiM) {
    request.M = settings.M;
    request.sigma2 = settings.sigma2;
  }
  if (variant == Variant::EstimatedModel) {
    request.radii = comparison::RadiiSource::Model;
  }
  request.runs = settings.runs;
  request.level = settings.level;
  request.functions = settings.functions;
  request.joined = settings.joined;
  auto prepared = comparison::PrepareComparison(request);
  if (auto* report = std::get_if<comparison::ComparisonResult>(&prepared)) {
    return std::move(*report);
  }
  why = "the comparison cannot start";
  return std::nullopt;
}

struct SizeCounts {
  int colonies = 0;
  int passedOver = 0;  // model runs with nests put at the centre: no mapped colony
  int unreached = 0;   // colonies at whose G too few simulations placed every nest
  std::array<int, comparison::kFitTests.size()> rejected{};
  int undecided = 0;    // deviation tests decided sequentially and left open at the cap
  long long sims = 0;   // simulations of the last comparisons, summed
  long long drawn = 0;  // the model's runs made for the simulations
  long long setAside = 0;
  double seconds = 0;
};

// Model colonies made at `madeG` compared at settings.G: the size when madeG is G, otherwise the
// power against madeG.
SizeCounts RunSize(const Settings& settings, Variant variant, long double madeG,
                   std::ostream& log) {
  SizeCounts counts;
  const auto started = std::chrono::steady_clock::now();
  const double alpha = 1 - settings.level;
  for (int k = 1; counts.colonies + counts.unreached < settings.colonies; ++k) {
    std::string why;
    int unplaced = 0;
    Settings made = settings;
    made.G = madeG;
    const std::string text =
        ModelColony(made, variant, kColonySeed + static_cast<std::uint32_t>(k), unplaced, why);
    if (!text.empty() && unplaced > 0) {
      ++counts.passedOver;
      continue;
    }
    std::optional<comparison::ComparisonResult> report;
    if (!text.empty()) {
      report = Prepare(text, settings, variant, why);
    }
    if (!report) {
      log << "colony " << k << ": " << why << '\n';
      continue;
    }
    const std::uint32_t seed = kTestSeed + static_cast<std::uint32_t>(k);
    report->seed = seed;
    report->runsMax = settings.runsMax;
    if (const auto rule = comparison::SequentialRuleFor(*report, comparison::FitTest::Deviation)) {
      comparison::CompareSequentially(*report, settings.G, seed, settings.jobs, {}, *rule,
                                      [] { return false; }, {});
    } else {
      comparison::CompareAtG(*report, settings.G, seed, settings.jobs, {});
    }
    const comparison::GResult& at = report->results.back();
    counts.sims += static_cast<long long>(at.simulations.runs);
    counts.drawn += at.simulations.drawn;
    counts.setAside += at.simulations.SetAside();
    if (at.simulations.Unreached()) {
      ++counts.unreached;
      log << "colony " << k << ": out of the model's reach\n";
      continue;
    }
    if (!at.tests) {
      log << "colony " << k << ": " << cli::StopSentence(at.simulations) << '\n';
      continue;
    }
    ++counts.colonies;
    log << "colony " << k << " made at G " << sampling::Shortest(static_cast<double>(madeG)) << " ("
        << VariantName(variant) << "): p";
    const auto& deviation = at.tests->deviationJoined;
    const bool open = deviation && deviation->sequential &&
                      deviation->sequential->decision == analysis::SequentialRule::Decision::Open;
    counts.undecided += open ? 1 : 0;
    for (std::size_t t = 0; t < comparison::kFitTests.size(); ++t) {
      const double p = comparison::FitP(*at.tests, comparison::kFitTests[t]);
      const bool undecided = open && comparison::kFitTests[t] == comparison::FitTest::Deviation;
      counts.rejected[t] += p <= alpha && !undecided ? 1 : 0;
      log << ' ' << sampling::Shortest(p);
    }
    log << ", set aside " << at.simulations.SetAside() << " of " << at.simulations.drawn
        << std::endl;
  }
  counts.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return counts;
}

// The power study's patterns: uniforms and normals (Box-Muller) from a SplitMix64 stream.
struct Stream {
  comparison::SplitMix64 bits;
  double Uniform() { return bits.Uniform(); }
  double Normal() {
    const double u = 1 - Uniform();
    return std::sqrt(-2 * std::log(u)) * std::cos(2 * 3.14159265358979323846 * Uniform());
  }
};

enum class Pattern { Random, Clustered };

// N points uniformly in the square (a binomial pattern), or in clusters: N / 5 parents uniformly
// in the square, each point about a parent chosen at random with an isotropic normal offset of
// sd 1.5 m (a Thomas pattern with the number of points fixed), kept inside the square.
std::string PatternText(const Settings& settings, Pattern kind, int k) {
  Stream stream{{(kind == Pattern::Random ? 0x5000000000ull : 0x6000000000ull) +
                 static_cast<std::uint64_t>(k)}};
  std::vector<std::pair<double, double>> parents;
  for (int i = 0; i < std::max(1, settings.N / 5); ++i) {
    parents.emplace_back(stream.Uniform() * settings.side, stream.Uniform() * settings.side);
  }
  std::string text = "x,y\n";
  for (int i = 0; i < settings.N; ++i) {
    double x = 0;
    double y = 0;
    if (kind == Pattern::Random) {
      x = stream.Uniform() * settings.side;
      y = stream.Uniform() * settings.side;
    } else {
      const auto& parent =
          parents[static_cast<std::size_t>(stream.Uniform() * static_cast<double>(parents.size()))];
      do {
        x = parent.first + 1.5 * stream.Normal();
        y = parent.second + 1.5 * stream.Normal();
      } while (x < 0 || x > settings.side || y < 0 || y > settings.side);
    }
    text += sampling::Shortest(x) + ',' + sampling::Shortest(y) + '\n';
  }
  return text;
}

struct PowerCounts {
  int patterns = 0;
  std::array<int, comparison::kFitTests.size()> noneFits{};
  double seconds = 0;
};

PowerCounts RunPower(const Settings& settings, Pattern kind, std::ostream& log) {
  PowerCounts counts;
  const auto started = std::chrono::steady_clock::now();
  for (int k = 1; k <= settings.patterns; ++k) {
    std::string why;
    std::optional<comparison::ComparisonResult> report =
        Prepare(PatternText(settings, kind, k), settings, Variant::GivenModel, why);
    if (!report) {
      log << "pattern " << k << ": " << why << '\n';
      continue;
    }
    const std::uint32_t seed = kTestSeed + static_cast<std::uint32_t>(k);
    report->seed = seed;
    const auto coarse = comparison::AutoCoarseG(*report);
    if (!coarse) {
      log << "pattern " << k << ": the model accepts no G\n";
      continue;
    }
    // As compare --G auto fits: by the default test, values far from the level decided early
    // (or, with --runs-max, each decided sequentially).
    const comparison::FitTest test = comparison::kHeadlineTest;
    report->runsMax = settings.runsMax;
    const auto rule = comparison::SequentialRuleFor(*report, test);
    const auto screening = comparison::ScreeningFor(report->runs, report->level);
    comparison::CompareAutoG(*report, *coarse, test, [&](long double g) {
      if (rule) {
        comparison::CompareSequentially(*report, g, seed, settings.jobs, {}, *rule,
                                        [] { return false; }, {});
      } else {
        comparison::CompareScreened(*report, g, seed, settings.jobs, {}, test, screening);
      }
    });
    ++counts.patterns;
    log << (kind == Pattern::Random ? "random" : "clustered") << " pattern " << k << ": accepted";
    for (std::size_t t = 0; t < comparison::kFitTests.size(); ++t) {
      const comparison::Fit fit = comparison::FitG(*report, comparison::kFitTests[t]);
      counts.noneFits[t] += fit.accepted.intervals.empty() ? 1 : 0;
      log << ' ' << fit.accepted.intervals.size();
    }
    log << std::endl;
  }
  counts.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return counts;
}

constexpr const char* kUsage =
    "Usage: test_size [--colonies K] [--patterns K] [--runs K] [--runs-max K] [--jobs J]\n"
    "                 [--size-only]\n"
    "                 [--power-only] [--first-regime-only] [--regime N,M,sigma2,G]\n"
    "                 [--functions LIST] [--joined LIST]\n"
    "Compares colonies made by the model with every nest placed at the true G, in each regime\n"
    "(N 40, M 2, sigma2 0.2, G 0.2; N 15, M 3, sigma2 0.5 at G 0.03, 0.022 and 0.014; N 40, M 2,\n"
    "sigma2 0.2, G 0.05; or the one given), and prints how often each test rejects at level 0.95\n"
    "(its size), for the colony's radii (M their mean, or the true M), the model's radii with M\n"
    "and sigma2 from the colony's, and x,y with the true M and sigma2, with the share of the\n"
    "model's runs set aside; the same for colonies made at G 1 compared at the first regime's G\n"
    "(its power against another G); then\n"
    "fits random and clustered patterns of 40 points in a 30 m square with --G auto (M 2,\n"
    "sigma2 0.2 given) and prints how often no G fits (the power). Defaults: --colonies 300\n"
    "--patterns 100 --runs 199 --jobs 2. With --runs-max the deviation test is decided\n"
    "sequentially, as compare --runs-max decides it. --functions compares these summary\n"
    "functions (as compare --functions), --joined takes these together in the deviation and\n"
    "joined extreme rank tests (default G,L: the headline), a candidate headline. One line per\n"
    "colony or pattern goes to stderr.\n";

// Complexity: the steps in their order, each ending early on its own fault, read at once.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
int Run(int argc, char** argv) {
  Settings settings;
  std::optional<Regime> given;
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (name == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (name == "--size-only" || name == "--power-only") {
      (name == "--size-only" ? settings.power : settings.size) = false;
      continue;
    }
    if ((name == "--functions" || name == "--joined") && i + 1 < argc) {
      analysis::FunctionSet& set = name == "--functions" ? settings.functions : settings.joined;
      if (!ReadFunctions(argv[++i], set)) {
        std::cerr << "test_size: cannot use " << name << ' ' << argv[i] << '\n' << kUsage;
        return 2;
      }
      continue;
    }
    if (name == "--first-regime-only") {
      settings.regimes = false;
      continue;
    }
    if (name == "--regime" && i + 1 < argc) {
      Regime regime;
      double m = 0;
      double sigma2 = 0;
      double g = 0;
      char comma = 0;
      std::istringstream in{std::string(argv[++i])};
      in.imbue(std::locale::classic());
      if (!(in >> regime.N >> comma >> m >> comma >> sigma2 >> comma >> g) || regime.N < 2) {
        std::cerr << "test_size: cannot use --regime " << argv[i] << '\n' << kUsage;
        return 2;
      }
      regime.M = m;
      regime.sigma2 = sigma2;
      regime.G = g;
      given = regime;
      continue;
    }
    int* target = name == "--colonies"   ? &settings.colonies
                  : name == "--patterns" ? &settings.patterns
                  : name == "--runs"     ? &settings.runs
                  : name == "--runs-max" ? &settings.runsMax
                  : name == "--jobs"     ? &settings.jobs
                                         : nullptr;
    if (target == nullptr || i + 1 >= argc || !study::ReadInt(argv[++i], 1, *target)) {
      std::cerr << "test_size: cannot use " << name << '\n' << kUsage;
      return 2;
    }
  }
  if (settings.size) {
    std::vector<Regime> regimes(std::begin(kRegimes), std::end(kRegimes));
    if (given) {
      regimes = {*given};
    } else if (!settings.regimes) {
      regimes.resize(1);
    }
    for (std::size_t r = 0; r < regimes.size(); ++r) {
      const Settings in = In(settings, regimes[r]);
      for (const long double madeG : {in.G, in.otherG}) {
        const bool size = madeG == in.G;
        if (!size && (r > 0 || given)) {
          continue;  // the power against another G in the first regime only
        }
        std::cout << (size ? "Size at the true G: colonies" : "Power against another G: colonies")
                  << " of N " << in.N << " made by the model at M "
                  << sampling::Shortest(static_cast<double>(in.M)) << ", sigma2 "
                  << sampling::Shortest(static_cast<double>(in.sigma2)) << ", G "
                  << sampling::Shortest(static_cast<double>(madeG))
                  << ", every nest placed, compared at G "
                  << sampling::Shortest(static_cast<double>(in.G)) << " with " << in.runs
                  << " simulations"
                  << (in.runsMax > 0 ? ", the deviation test decided sequentially up to " +
                                           std::to_string(in.runsMax)
                                     : std::string())
                  << "; share rejected at level " << study::Fixed(in.level, 2)
                  << " with Clopper-Pearson 95 % intervals.\n\n"
                  << "| test |";
        std::vector<SizeCounts> sizes;
        for (const Variant variant : {Variant::ColonyRadii, Variant::ColonyRadiiM,
                                      Variant::EstimatedModel, Variant::GivenModel}) {
          sizes.push_back(RunSize(in, variant, madeG, std::cerr));
          std::cout << ' ' << VariantName(variant) << " |";
        }
        std::cout << "\n|---|---|---|---|---|\n";
        for (std::size_t t = 0; t < comparison::kFitTests.size(); ++t) {
          std::cout << "| " << cli::FitTestName(comparison::kFitTests[t]) << " |";
          for (const SizeCounts& s : sizes) {
            std::cout << ' ' << Share(s.rejected[t], s.colonies) << " |";
          }
          std::cout << '\n';
        }
        std::cout << "| model runs set aside for nests without a place |";
        for (const SizeCounts& s : sizes) {
          std::cout << ' '
                    << study::Fixed(s.drawn > 0 ? static_cast<double>(s.setAside) /
                                                      static_cast<double>(s.drawn)
                                                : 0,
                                    3)
                    << " |";
        }
        if (in.runsMax > 0) {
          std::cout << "\n| deviation test left undecided at the cap; mean simulations |";
          for (const SizeCounts& s : sizes) {
            std::cout << ' ' << Share(s.undecided, s.colonies) << "; "
                      << (s.colonies > 0 ? s.sims / s.colonies : 0) << " |";
          }
        }
        std::cout << "\n| colonies (out of reach; passed over: not every nest placed), minutes |";
        for (const SizeCounts& s : sizes) {
          std::cout << ' ' << s.colonies << " (" << s.unreached << "; " << s.passedOver << "), "
                    << study::Fixed(s.seconds / 60, 1) << " |";
        }
        std::cout << "\n\n" << std::flush;
      }
    }
  }
  if (settings.power) {
    std::cout << "Power: patterns of " << settings.N << " points in a "
              << sampling::Shortest(settings.side) << " m square, fitted with --G auto (M "
              << sampling::Shortest(static_cast<double>(settings.M)) << ", sigma2 "
              << sampling::Shortest(static_cast<double>(settings.sigma2)) << " given, "
              << settings.runs << " simulations per G); share for which no G fits.\n\n"
              << "| fit test | random | clustered |\n|---|---|---|\n";
    const PowerCounts random = RunPower(settings, Pattern::Random, std::cerr);
    const PowerCounts clustered = RunPower(settings, Pattern::Clustered, std::cerr);
    for (std::size_t t = 0; t < comparison::kFitTests.size(); ++t) {
      std::cout << "| " << cli::FitTestName(comparison::kFitTests[t]) << " | "
                << Share(random.noneFits[t], random.patterns) << " | "
                << Share(clustered.noneFits[t], clustered.patterns) << " |\n";
    }
    std::cout << "| patterns, minutes | " << random.patterns << ", "
              << study::Fixed(random.seconds / 60, 1) << " | " << clustered.patterns << ", "
              << study::Fixed(clustered.seconds / 60, 1) << " |\n";
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  return study::GuardedMain("test_size", Run, argc, argv);
}
