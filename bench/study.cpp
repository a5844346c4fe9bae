#include "bench/study.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/run_record.h"
#include "sampling/model_run.h"

namespace study {
namespace {

// P(X <= x) for X ~ Binomial(n, p), in extended precision.
long double BinomialCdf(int x, int n, long double p) {
  if (x < 0) {
    return 0;
  }
  if (x >= n) {
    return 1;
  }
  long double sum = 0;
  for (int k = 0; k <= x; ++k) {
    const long double logTerm = std::lgamma(n + 1.0L) - std::lgamma(k + 1.0L) -
                                std::lgamma(n - k + 1.0L) + k * std::log(p) +
                                (n - k) * std::log1p(-p);
    sum += std::exp(logTerm);
  }
  return std::min(sum, 1.0L);
}

// The p at which `tail(p)` crosses `target`, `tail` rising with p.
template <class Tail>
long double Solve(Tail tail, long double target) {
  long double lo = 0;
  long double hi = 1;
  for (int step = 0; step < 200; ++step) {
    const long double mid = (lo + hi) / 2;
    (tail(mid) < target ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

}  // namespace

std::string Fixed(double value, int decimals) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

std::pair<long double, long double> ClopperPearson(int x, int n) {
  constexpr long double kTail = 0.025L;
  const long double lower =
      x == 0 ? 0 : Solve([&](long double p) { return 1 - BinomialCdf(x - 1, n, p); }, kTail);
  const long double upper =
      x == n ? 1 : Solve([&](long double p) { return 1 - BinomialCdf(x, n, p); }, 1 - kTail);
  return {lower, upper};
}

std::string Share(int x, int n, int decimals) {
  if (n == 0) {
    return "n/a";
  }
  const auto [lower, upper] = ClopperPearson(x, n);
  return Fixed(static_cast<double>(x) / n, decimals) + " (" +
         Fixed(static_cast<double>(lower), decimals) + "–" +
         Fixed(static_cast<double>(upper), decimals) + ")";
}

std::string ModelColony(const sampling::ModelParameters& model, std::uint32_t seed, bool xyOnly,
                        int& unplaced, std::string& why) {
  std::string rows;
  const sampling::RunOutcome outcome = sampling::ExecuteModelRun(
      model, 1, seed, [&rows](const sampling::NestList& nests) { rows = cli::CsvRows(1, nests); });
  if (outcome.kind != sampling::RunKind::Complete) {
    why = outcome.why;
    return "";
  }
  unplaced = outcome.unplacedNests;
  if (!xyOnly) {
    return "run,nest,x,y,r\n" + rows;
  }
  std::string xy = "run,nest,x,y\n";
  std::istringstream in(rows);
  for (std::string line; std::getline(in, line);) {
    xy += line.substr(0, line.rfind(',')) + '\n';
  }
  return xy;
}

std::optional<std::string> PlacedModelColony(const sampling::ModelParameters& model,
                                             std::uint32_t seed, int run) {
  std::uint32_t state = seed;
  for (int r = 1; r < run; ++r) {
    state = sampling::ExecuteModelRun(model, 1, state, [](const sampling::NestList&) {}).endState;
  }
  int unplaced = 0;
  std::string why;
  std::string text = ModelColony(model, state, false, unplaced, why);
  if (text.empty() || unplaced > 0) {
    return std::nullopt;
  }
  return text;
}

std::optional<std::string> SourceText(const std::string& root, const std::string& path) {
  std::ifstream in(root + "/" + path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool ReadInt(std::string_view text, int least, int& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && value >= least;
}

int GuardedMain(const char* name, int (*run)(int, char**), int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << name << ": " << error.what() << '\n';
  } catch (...) {
    std::cerr << name << ": unexpected error\n";
  }
  return 1;
}

}  // namespace study
