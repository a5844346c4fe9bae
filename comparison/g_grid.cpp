#include "comparison/g_grid.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "sampling/floating_point.h"
#include "sampling/generation_run.h"
#include "sampling/number_text.h"
#include "sampling/parameter_text.h"

namespace comparison {
namespace {

// As --G reads the text.
long double ReadBack(const std::string& text) {
  return sampling::ParseDecimal(text, '.').value;
}

std::string WithDigits(long double value, int digits) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  return std::string(buffer, result.ptr);
}

// The report prints a G as the shortest text of its double; a G is checkable when that text
// reads back as the same G.
bool Checkable(long double g) {
  return ReadBack(sampling::Shortest(static_cast<double>(g))) == g;
}

// The checkable value with the fewest significant digits (3 or more) within `tolerance` of
// `exact`.
long double Rounded(long double exact, long double tolerance) {
  for (int digits = 3; digits <= std::numeric_limits<double>::max_digits10; ++digits) {
    const long double candidate = ReadBack(WithDigits(exact, digits));
    if (std::fabs(candidate - exact) <= tolerance && Checkable(candidate)) {
      return candidate;
    }
  }
  return ReadBack(sampling::Shortest(static_cast<double>(exact)));
}

}  // namespace

std::vector<long double> LogSpacedG(long double from, long double to, std::size_t count) {
  std::vector<long double> values(count, from);
  if (count < 2 || !(from < to)) {
    return values;
  }
  const long double logFrom = std::log(from);
  const long double span = std::log(to) - logFrom;
  const long double steps = static_cast<long double>(count - 1);
  // Rounding within a hundredth of a step keeps the values in order and the spacing even to the
  // eye.
  const long double step = std::expm1(span / steps) / 100;
  for (std::size_t i = 1; i + 1 < count; ++i) {
    const long double exact = std::exp(logFrom + span * static_cast<long double>(i) / steps);
    values[i] = Rounded(exact, exact * step);
  }
  values.back() = to;
  return values;
}

std::optional<long double> LargestAcceptedG(const sampling::ModelParameters& parameters) {
  try {
    const std::int32_t n = sampling::fp::RoundToInt32(parameters.N);
    const double side = sampling::PlotSideOf(n, sampling::fp::ToDouble(parameters.M));
    if (n == 0 || !(side > 0) || !std::isfinite(side)) {
      return std::nullopt;
    }
    // The limit over side^2 is within a few units of the last accepted G; the exact test the runs
    // make settles them.
    long double g = sampling::MaxMeanPlaceCount() / side / side;
    for (int step = 0; step < 1000 && g > 0 && sampling::IsRefused(n, g, side); ++step) {
      g = std::nextafter(g, 0.0L);
    }
    if (sampling::IsRefused(n, g, side)) {
      return std::nullopt;
    }
    for (int step = 0; step < 1000; ++step) {
      const long double next = std::nextafter(g, std::numeric_limits<long double>::infinity());
      if (sampling::IsRefused(n, next, side)) {
        break;
      }
      g = next;
    }
    if (!(g >= std::numeric_limits<double>::min())) {
      return std::nullopt;
    }
    return g;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

long double GAtMost(long double bound) {
  constexpr int kDigits = 6;
  const long double unit = std::pow(10.0L, std::floor(std::log10(bound)) + 1 - kDigits);
  long double value = std::floor(bound / unit) * unit;
  // A digit lost to rounding on the way is taken off again.
  for (int attempt = 0; attempt < 4; ++attempt, value -= unit) {
    const long double candidate = ReadBack(WithDigits(value, kDigits));
    if (candidate > 0 && candidate <= bound && Checkable(candidate)) {
      return candidate;
    }
  }
  return bound;
}

std::vector<long double> CoarseGrid(long double largestG) {
  const long double top = GAtMost(largestG);
  return LogSpacedG(GAtMost(top / kAutoRange), top, kAutoPassValues);
}

std::vector<long double> FineGrid(long double below, long double above,
                                  const std::vector<long double>& done) {
  std::vector<long double> values;
  for (const long double g : LogSpacedG(below, above, kAutoFineValues)) {
    if (std::find(done.begin(), done.end(), g) == done.end() &&
        std::find(values.begin(), values.end(), g) == values.end()) {
      values.push_back(g);
    }
  }
  return values;
}

}  // namespace comparison
