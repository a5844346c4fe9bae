#include "sampling/refusal_reason.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <vector>

#include "sampling/floating_point.h"
#include "sampling/generation_run.h"
#include "sampling/number_text.h"
#include "sampling/parameter_text.h"

namespace sampling {
namespace {

// `bound` with `digits` significant digits, rounded down so that the text stays within the bound
// it states.
std::string AtMost(long double bound, int digits) {
  // Cut after `digits` significant digits; a digit lost to rounding on the way is taken off again.
  const long double unit = std::pow(10.0L, std::floor(std::log10(bound)) + 1 - digits);
  long double value = std::floor(bound / unit) * unit;
  for (int attempt = 0; attempt < 4; ++attempt, value -= unit) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::general, digits);
    std::string text(buffer, result.ptr);
    if (ParseDecimal(text, '.').value <= bound) {
      return text;
    }
  }
  return ExtendedText(bound);
}

// The largest G at which runs of n nests on a plot of side `plotSide` are accepted, when it is a
// number a user can give (a normal double).
std::optional<long double> LargestG(std::int32_t n, double plotSide) {
  long double g = MaxMeanPlaceCount() / plotSide / plotSide;
  for (int step = 0; step < 8 && IsRefused(n, g, plotSide); ++step) {
    g = std::nextafter(g, 0.0L);
  }
  if (IsRefused(n, g, plotSide) ||
      !(static_cast<double>(g) >= std::numeric_limits<double>::min())) {
    return std::nullopt;
  }
  return g;
}

// The largest N whose runs are accepted with mean radius m and this G; nullopt when not even one
// nest is.
std::optional<std::int32_t> LargestN(long double g, double m) {
  // side^2 = 9 N m^2, so N is about the limit / (9 m^2 G); the exact test settles the last units.
  const long double estimate = std::floor(MaxMeanPlaceCount() / (9.0L * m * m * g));
  std::int32_t n = estimate >= std::numeric_limits<std::int32_t>::max()
                       ? std::numeric_limits<std::int32_t>::max()
                       : static_cast<std::int32_t>(std::max(estimate, 0.0L));
  const auto refused = [g, m](std::int32_t count) {
    return IsRefused(count, g, PlotSideOf(count, m));
  };
  for (int step = 0; step < 64 && n > 0 && refused(n); ++step) {
    --n;
  }
  if (n < 1 || refused(n)) {
    return std::nullopt;
  }
  return n;
}

// The largest mean radius at which runs of n nests are accepted with this G, when it is a number a
// user can give (a normal double).
std::optional<long double> LargestM(std::int32_t n, long double g) {
  // side^2 = 9 N M^2, so M is about sqrt(limit / (9 N G)); the exact test settles the last bits.
  double m = static_cast<double>(
      std::sqrt(MaxMeanPlaceCount() / (9.0L * static_cast<long double>(n) * g)));
  const auto refused = [n, g](double radius) { return IsRefused(n, g, PlotSideOf(n, radius)); };
  for (int step = 0; step < 8 && std::isfinite(m) && refused(m); ++step) {
    m = std::nextafter(m, 0.0);
  }
  if (!(m >= std::numeric_limits<double>::min()) || !std::isfinite(m) || refused(m)) {
    return std::nullopt;
  }
  return m;
}

}  // namespace

std::optional<Refusal> RefusalOf(const ModelParameters& parameters) {
  try {
    const std::int32_t n = fp::RoundToInt32(parameters.N);
    const double m = fp::ToDouble(parameters.M);
    const double plotSide = PlotSideOf(n, m);
    if (!IsRefused(n, parameters.G, plotSide)) {
      return std::nullopt;
    }
    Refusal refusal;
    refusal.plotSide = plotSide;
    refusal.mostPlaces = static_cast<double>(MaxMeanPlaceCount());
    if (n == 0) {
      refusal.kind = Refusal::Kind::NoNests;
      return refusal;
    }
    if (plotSide == 0) {
      refusal.kind = Refusal::Kind::NoPlot;
      return refusal;
    }
    refusal.lambda = MeanPlaceCount(parameters.G, plotSide);
    if (const std::optional<long double> g = LargestG(n, plotSide)) {
      refusal.largestGText = AtMost(*g, 5);
      refusal.largestG = ParseDecimal(*refusal.largestGText, '.').value;
    }
    refusal.largestN = LargestN(parameters.G, m);
    if (!refusal.largestG && !refusal.largestN) {
      if (const std::optional<long double> largestM = LargestM(n, parameters.G)) {
        refusal.largestMText = AtMost(*largestM, 5);
        refusal.largestM = ParseDecimal(*refusal.largestMText, '.').value;
      }
    }
    return refusal;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string RefusalText(const Refusal& refusal) {
  switch (refusal.kind) {
    case Refusal::Kind::NoNests:
      return "N is 0: there are no nests to place (N must be 1 or more)";
    case Refusal::Kind::NoPlot:
      return "the plot's side, 3 x M x sqrt(N), is 0: M must be greater than 0";
    case Refusal::Kind::TooManyPlaces:
      break;
  }
  std::string reason = "lambda = " + ExtendedText(refusal.lambda) +
                       ", the mean number of places (G x side^2, with side = 3 x M x sqrt(N) = " +
                       Readable(refusal.plotSide, 5) + " m), is beyond about " +
                       Readable(refusal.mostPlaces, 6) +
                       ", the most the model can simulate (e^-lambda is 0 in extended "
                       "precision)";
  std::vector<std::string> remedies;
  if (refusal.largestGText) {
    remedies.push_back("G at most " + *refusal.largestGText);
  }
  if (refusal.largestN) {
    remedies.push_back("N at most " + std::to_string(*refusal.largestN));
  }
  if (refusal.largestMText) {
    remedies.push_back("M at most " + *refusal.largestMText);
  }
  for (std::size_t i = 0; i < remedies.size(); ++i) {
    reason += (i == 0 ? "; " : " or ") + remedies[i];
  }
  if (!remedies.empty()) {
    reason += " would bring it within";
  }
  return reason;
}

std::optional<std::string> RefusalReason(const ModelParameters& parameters) {
  const std::optional<Refusal> refusal = RefusalOf(parameters);
  if (!refusal) {
    return std::nullopt;
  }
  return RefusalText(*refusal);
}

}  // namespace sampling
