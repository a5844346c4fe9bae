// Does the fit of G mean what it says? Colonies made by the model itself at a known G are fitted
// with the passes of `compare --G auto`, and the share of colonies whose accepted set holds the
// true G is set beside the level. Not a test: a run takes minutes (see docs/method.md).
//
// Colony k of a setting is run 1 of the batch tool from seed kColonySeed + k, read back from the
// batch tool's CSV as `compare` reads it; it is fitted from seed kFitSeed + k, so that no colony
// is one of its own simulations. A run that left nests without a place is no mapped colony and is
// passed over (counted), so that every colony fitted has each nest at a place of its own.

#include <algorithm>
#include <charconv>
#include <chrono>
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
#include "cli/colony_problem_text.h"
#include "cli/compare_report.h"
#include "comparison/auto_fit.h"
#include "comparison/colony_reader.h"
#include "comparison/engine.h"
#include "comparison/fit.h"
#include "comparison/screening.h"
#include "comparison/sequential_comparison.h"
#include "sampling/number_text.h"
#include "sampling/parameter_text.h"

namespace {

constexpr std::uint32_t kColonySeed = 1000;
constexpr std::uint32_t kFitSeed = 5'000'000;
constexpr comparison::FitTest kTest = comparison::kHeadlineTest;

struct Settings {
  long double M = 1;
  long double sigma2 = 0.1L;
  long double G = 0.8L;
  std::vector<int> N = {30, 100};
  int colonies = 100;
  int runs = 199;
  int runsMax = 0;  // above runs: the deviation test decided sequentially up to this many
  int jobs = 2;
  double level = 0.95;
  // x,y only with the true M and sigma2 given, instead of the colony's radii.
  bool givenModel = false;
  // Every G with all its simulations, as a short list is compared: the screening's share.
  bool unscreened = false;
};

// What became of one colony's fit.
struct Outcome {
  bool held = false;  // in one of the accepted intervals, ends included
  // In a run of grid values that are accepted or undecided, ends included: the values the fit
  // does not reject.
  bool notRejected = false;
  bool withinSpan = false;      // between the smallest and the largest accepted G
  bool acceptedAtTrue = false;  // the test at the true G itself, from the fit's seed
  double pAtTrue = 0;
  std::size_t intervals = 0;
  long double acceptedMin = 0;
  long double acceptedMax = 0;
  std::optional<long double> best;
  // The grid values on either side of the true G, and whether each is accepted.
  std::optional<long double> below, above;
  bool belowAccepted = false, aboveAccepted = false;
  bool fineAroundTrue = false;  // the fine pass spans the true G
  int colonyUnplaced = 0;
  long long drawnAtTrue = 0;  // the model's runs made at the true G, and those set aside
  long long setAsideAtTrue = 0;
};

std::string Text(long double value) {
  return sampling::Readable(static_cast<double>(value), 4);
}

// The quantile at `q` of sorted values, interpolated between neighbours (R's type 7).
double Quantile(const std::vector<double>& sorted, double q) {
  if (sorted.empty()) {
    return std::nan("");
  }
  const double place = q * static_cast<double>(sorted.size() - 1);
  const auto low = static_cast<std::size_t>(std::floor(place));
  const std::size_t high = std::min(low + 1, sorted.size() - 1);
  return sorted[low] + (place - static_cast<double>(low)) * (sorted[high] - sorted[low]);
}

std::string ColonyText(const Settings& settings, int n, std::uint32_t seed, int& unplaced,
                       std::string& why) {
  return study::ModelColony({settings.M, settings.sigma2, static_cast<long double>(n), settings.G},
                            seed, settings.givenModel, unplaced, why);
}

// Where the true G `g` lies in the fit: in its accepted set, among the values it does not reject,
// and between which grid values.
void PlaceTrueG(const comparison::Fit& fit, long double g, Outcome& outcome) {
  outcome.intervals = fit.accepted.intervals.size();
  for (const comparison::GInterval& interval : fit.accepted.intervals) {
    outcome.held |= interval.from <= g && g <= interval.to;
  }
  std::vector<long double> grid;
  std::vector<bool> open;
  for (const comparison::FitRow& row : fit.rows) {
    grid.push_back(row.G);
    open.push_back(row.accepted || row.undecided);
  }
  for (const comparison::GInterval& interval : comparison::Intervals(grid, open)) {
    outcome.notRejected |= interval.from <= g && g <= interval.to;
  }
  if (!fit.accepted.intervals.empty()) {
    outcome.acceptedMin = fit.accepted.intervals.front().from;
    outcome.acceptedMax = fit.accepted.intervals.back().to;
    outcome.withinSpan = outcome.acceptedMin <= g && g <= outcome.acceptedMax;
  }
  if (fit.best) {
    outcome.best = fit.rows[*fit.best].G;
  }
  for (const comparison::FitRow& row : fit.rows) {
    if (row.G <= g) {
      outcome.below = row.G;
      outcome.belowAccepted = row.accepted;
    }
    if (row.G >= g && !outcome.above) {
      outcome.above = row.G;
      outcome.aboveAccepted = row.accepted;
    }
  }
}

// Fits colony `k` of `n` nests as --G auto does; nullopt (with `why`) when it cannot be fitted.
std::optional<Outcome> FitColony(const Settings& settings, int n, int k, std::string& why) {
  Outcome outcome;
  const std::string text = ColonyText(settings, n, kColonySeed + static_cast<std::uint32_t>(k),
                                      outcome.colonyUnplaced, why);
  if (text.empty()) {
    return std::nullopt;
  }
  if (outcome.colonyUnplaced > 0) {
    why = "passed over: not every nest placed";
    return std::nullopt;
  }
  auto read = comparison::ReadColony(text);
  if (const auto* error = std::get_if<comparison::ColonyReadError>(&read)) {
    why = "the colony cannot be read: " + cli::ColonyProblemText(*error);
    return std::nullopt;
  }
  comparison::ComparisonRequest request;
  request.colony = std::move(std::get<comparison::Colony>(read));
  request.colonyName = "colony";
  if (settings.givenModel) {
    request.M = settings.M;
    request.sigma2 = settings.sigma2;
  }
  request.runs = settings.runs;
  request.level = settings.level;
  auto prepared = comparison::PrepareComparison(request);
  auto* report = std::get_if<comparison::ComparisonResult>(&prepared);
  if (report == nullptr) {
    why = "the comparison cannot start: " + std::get<comparison::ComparisonError>(prepared).reason;
    return std::nullopt;
  }
  const std::uint32_t seed = kFitSeed + static_cast<std::uint32_t>(k);
  report->seed = seed;
  report->runsMax = settings.runsMax;
  const auto rule = comparison::SequentialRuleFor(*report, kTest);
  const auto coarse = comparison::AutoCoarseG(*report);
  if (!coarse) {
    why = "the model accepts no G for this colony";
    return std::nullopt;
  }
  bool complete = true;
  // As compare --G auto fits: values far from the level decided with their first simulations.
  const auto screening =
      settings.unscreened ? std::nullopt : comparison::ScreeningFor(report->runs, report->level);
  const auto compareAt = [&](long double g) {
    if (rule) {
      comparison::CompareSequentially(*report, g, seed, settings.jobs, {}, *rule,
                                      [] { return false; }, {});
      complete &= report->results.back().simulations.complete;
      return;
    }
    complete &= comparison::CompareScreened(*report, g, seed, settings.jobs, {}, kTest, screening)
                    .simulations.complete;
  };
  const std::vector<comparison::GPass> passes =
      comparison::CompareAutoG(*report, *coarse, kTest, compareAt);
  const comparison::Fit fit = comparison::FitG(*report, kTest);
  for (const comparison::GPass& pass : passes) {
    if (pass.kind == comparison::GPass::Kind::Fine) {
      outcome.fineAroundTrue = pass.from <= settings.G && settings.G <= pass.to;
    }
  }
  const long double g = settings.G;
  PlaceTrueG(fit, g, outcome);
  // The test at the true G alone: what the accepted set would say with a grid through it.
  const comparison::GResult& atTrue = comparison::CompareAtG(*report, g, seed, settings.jobs, {});
  complete &= atTrue.simulations.complete;
  outcome.pAtTrue = atTrue.tests ? comparison::FitP(*atTrue.tests, kTest) : std::nan("");
  outcome.drawnAtTrue = atTrue.simulations.drawn;
  outcome.setAsideAtTrue = atTrue.simulations.SetAside();
  outcome.acceptedAtTrue = outcome.pAtTrue > 1 - settings.level;
  if (!complete) {
    why = "a simulation was refused or failed";
    return std::nullopt;
  }
  return outcome;
}

std::string Share(int count, int n) {
  return study::Share(count, n, 2);
}

std::string Neighbour(const std::optional<long double>& g, bool accepted) {
  return g ? Text(*g) + (accepted ? " acc" : " rej") : "none";
}

struct Summary {
  int n = 0;
  int fitted = 0;
  int held = 0;
  int notRejected = 0;
  int withinSpan = 0;
  int acceptedAtTrue = 0;
  int withGaps = 0;
  int passedOver = 0;  // model runs with nests put at the centre: no mapped colony
  long long drawnAtTrue = 0;
  long long setAsideAtTrue = 0;
  // Misses of the accepted set, by the grid values beside the true G.
  int missBothRejected = 0;
  int missEdge = 0;     // one neighbour accepted, the other rejected
  int missOutside = 0;  // the true G beyond the grid, or a neighbour missing
  int missFineElsewhere = 0;
  std::vector<double> logRatio;  // log10(best / true)
  double seconds = 0;
};

// Complexity: the steps in their order, each ending early on its own fault, read at once.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
Summary RunSetting(const Settings& settings, int n, std::ostream& log) {
  Summary summary;
  summary.n = n;
  const auto started = std::chrono::steady_clock::now();
  constexpr int kMostTried = 1000000;
  for (int k = 1; summary.fitted < settings.colonies && k <= kMostTried; ++k) {
    std::string why;
    const std::optional<Outcome> outcome = FitColony(settings, n, k, why);
    if (!outcome) {
      if (why.starts_with("passed over")) {
        ++summary.passedOver;
        continue;
      }
      log << "N " << n << " colony " << k << ": " << why << '\n';
      continue;
    }
    const Outcome& o = *outcome;
    ++summary.fitted;
    summary.held += o.held;
    summary.notRejected += o.notRejected;
    summary.withinSpan += o.withinSpan;
    summary.acceptedAtTrue += o.acceptedAtTrue;
    summary.withGaps += o.intervals > 1;
    summary.drawnAtTrue += o.drawnAtTrue;
    summary.setAsideAtTrue += o.setAsideAtTrue;
    if (!o.held) {
      if (!o.below || !o.above) {
        ++summary.missOutside;
      } else if (o.belowAccepted || o.aboveAccepted) {
        ++summary.missEdge;
      } else {
        ++summary.missBothRejected;
      }
      summary.missFineElsewhere += !o.fineAroundTrue;
    }
    if (o.best) {
      summary.logRatio.push_back(static_cast<double>(std::log10(*o.best / settings.G)));
    }
    log << "N " << n << " colony " << k << ": held " << (o.held ? "yes" : "no") << ", p(true G) "
        << sampling::Shortest(o.pAtTrue) << ", accepted "
        << (o.intervals == 0 ? std::string("none")
                             : Text(o.acceptedMin) + " to " + Text(o.acceptedMax) + " in " +
                                   std::to_string(o.intervals) + " interval(s)")
        << ", best " << (o.best ? Text(*o.best) : std::string("none")) << ", beside the true G "
        << Neighbour(o.below, o.belowAccepted) << " / " << Neighbour(o.above, o.aboveAccepted)
        << ", fine pass around it " << (o.fineAroundTrue ? "yes" : "no")
        << ", colony's unplaced nests " << o.colonyUnplaced << std::endl;
  }
  summary.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::sort(summary.logRatio.begin(), summary.logRatio.end());
  return summary;
}

bool ReadPositive(std::string_view text, long double& value) {
  const sampling::ParsedNumber parsed = sampling::ParseDecimal(text, '.');
  if (!parsed.ok() || !(parsed.value > 0) || !std::isfinite(parsed.value)) {
    return false;
  }
  value = parsed.value;
  return true;
}

constexpr const char* kUsage =
    "Usage: fit_coverage [--N K[,K...]] [--colonies K] [--runs K] [--runs-max K] [--jobs J]\n"
    "                    [--M X]\n"
    "                    [--sigma2 X] [--G X] [--given-model] [--unscreened]\n"
    "Fits colonies made by the model at a known G with the passes of compare --G auto (the\n"
    "global extreme rank test of G and L, level 0.95) and prints a Markdown table of how often\n"
    "the accepted set holds the true G. Defaults: --N 30,100 --colonies 100 --runs 199 --jobs 2\n"
    "--M 1 --sigma2 0.1 --G 0.8. --given-model fits x,y with the true M and sigma2 given instead\n"
    "of the colony's radii in a random order (M from their mean); --unscreened gives every G all\n"
    "its simulations. One line per colony goes to stderr.\n";

// nullopt (and the reason on `err`) for arguments it cannot use.
// Complexity: one branch per option, read top to bottom.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
std::optional<Settings> ParseArguments(int argc, char** argv, std::ostream& err) {
  Settings settings;
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (name == "--given-model") {
      settings.givenModel = true;
      continue;
    }
    if (name == "--unscreened") {
      settings.unscreened = true;
      continue;
    }
    if (name == "--help") {
      std::cout << kUsage;
      return std::nullopt;
    }
    if (i + 1 >= argc) {
      err << "fit_coverage: " << name << " needs a value\n" << kUsage;
      return std::nullopt;
    }
    const std::string_view value = argv[++i];
    bool ok = false;
    if (name == "--N") {
      settings.N.clear();
      ok = true;
      for (std::size_t start = 0; ok && start <= value.size();) {
        const std::size_t end = std::min(value.find(',', start), value.size());
        int n = 0;
        ok = study::ReadInt(value.substr(start, end - start), 2, n);
        settings.N.push_back(n);
        start = end + 1;
      }
    } else if (name == "--colonies") {
      ok = study::ReadInt(value, 1, settings.colonies);
    } else if (name == "--runs") {
      ok = study::ReadInt(value, 1, settings.runs);
    } else if (name == "--runs-max") {
      ok = study::ReadInt(value, 1, settings.runsMax);
    } else if (name == "--jobs") {
      ok = study::ReadInt(value, 1, settings.jobs) && settings.jobs <= 256;
    } else if (name == "--M") {
      ok = ReadPositive(value, settings.M);
    } else if (name == "--sigma2") {
      ok = ReadPositive(value, settings.sigma2);
    } else if (name == "--G") {
      ok = ReadPositive(value, settings.G);
    } else {
      err << "fit_coverage: unknown option " << name << '\n' << kUsage;
      return std::nullopt;
    }
    if (!ok) {
      err << "fit_coverage: " << name << ": not a usable value: " << value << '\n';
      return std::nullopt;
    }
  }
  return settings;
}

int Run(int argc, char** argv) {
  const std::optional<Settings> parsed = ParseArguments(argc, argv, std::cerr);
  if (!parsed) {
    return argc > 1 && std::string_view(argv[1]) == "--help" ? 0 : 2;
  }
  const Settings& settings = *parsed;
  std::vector<Summary> summaries;
  for (const int n : settings.N) {
    summaries.push_back(RunSetting(settings, n, std::cerr));
  }
  std::cout << "Colonies: run 1 of the batch tool at M " << Text(settings.M) << ", sigma2 "
            << Text(settings.sigma2) << ", G " << Text(settings.G) << ", "
            << (settings.givenModel
                    ? "x,y with the true M and sigma2 given"
                    : "with radii (the colony's own radii in a random order, M from their mean)")
            << "; fit: --G auto, the " << cli::FitTestName(kTest) << ", "
            << (settings.runsMax > 0 ? "each G decided sequentially, up to " +
                                           std::to_string(settings.runsMax) + " simulations"
                : settings.unscreened ? std::string("every G with all its simulations")
                                      : std::string("values far from the level decided with "
                                                    "their first simulations"))
            << ", level " << study::Fixed(settings.level, 2) << ", " << settings.runs
            << " simulations per G, --jobs " << settings.jobs
            << ". Shares with Clopper-Pearson 95 % intervals.\n\n"
            << "| N | colonies | true G held | not rejected (accepted or undecided) | within "
               "[accepted min, max] | test at the true G accepts | best/true: median (quartiles) "
               "| minutes |\n"
            << "|---|---|---|---|---|---|---|---|\n";
  for (const Summary& s : summaries) {
    const auto ratio = [&s](double q) {
      return sampling::Readable(std::pow(10.0, Quantile(s.logRatio, q)), 3);
    };
    std::cout << "| " << s.n << " | " << s.fitted << " | " << Share(s.held, s.fitted) << " | "
              << Share(s.notRejected, s.fitted) << " | " << Share(s.withinSpan, s.fitted) << " | "
              << Share(s.acceptedAtTrue, s.fitted) << " | " << ratio(0.5) << " (" << ratio(0.25)
              << "–" << ratio(0.75) << ") | " << study::Fixed(s.seconds / 60, 1) << " |\n";
  }
  std::cout << "\n| N | misses | both neighbours rejected | one neighbour accepted | true G "
               "off the grid | fine pass elsewhere | sets with gaps | model runs set aside at the "
               "true G | runs passed over (not every nest placed) |\n"
            << "|---|---|---|---|---|---|---|---|---|\n";
  for (const Summary& s : summaries) {
    std::cout << "| " << s.n << " | " << s.fitted - s.held << " | " << s.missBothRejected << " | "
              << s.missEdge << " | " << s.missOutside << " | " << s.missFineElsewhere << " | "
              << s.withGaps << " | "
              << study::Fixed(s.drawnAtTrue > 0 ? static_cast<double>(s.setAsideAtTrue) /
                                                      static_cast<double>(s.drawnAtTrue)
                                                : 0,
                              3)
              << " | " << s.passedOver << " |\n";
  }
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "fit_coverage: cannot write the table\n";
    return 1;
  }
  for (const Summary& s : summaries) {
    if (s.fitted != settings.colonies) {
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return study::GuardedMain("fit_coverage", Run, argc, argv);
}
