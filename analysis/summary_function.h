#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace analysis {

// The summary functions of distance r that a comparison can look at. Each is described once
// (InfoOf); the measures, the tests, the envelopes and every output above them loop over the
// functions a comparison uses, so a new one is an estimator, a line of the table below and its
// words in each front end (whose switches over this enum have no default, so the build names
// every place that must word it).
enum class SummaryFunction : std::uint8_t { G, L, Pcf };
inline constexpr std::array kSummaryFunctions = {SummaryFunction::G, SummaryFunction::L,
                                                 SummaryFunction::Pcf};
inline constexpr std::size_t kSummaryFunctionCount = kSummaryFunctions.size();

constexpr std::size_t IndexOf(SummaryFunction function) {
  return static_cast<std::size_t>(function);
}

// The rule that gives a function's default rmax (DefaultRmaxes).
enum class RmaxRuleKind : std::uint8_t {
  // spatstat's rule for G: where G of a Poisson pattern reaches 0.99999, at most half the box's
  // diagonal.
  NearestNeighbour,
  // spatstat's rule for K and the functions of pairs: a bounded number of neighbours per point,
  // at most a quarter of the box's shorter side.
  Pairs,
};

// What a function's values are: a share (from 0 to 1), a distance (m), or a ratio (0 or more,
// no unit). A plot scales and labels its axis by it.
enum class ValueKind : std::uint8_t { Share, Distance, Ratio };

// What the colony's curve above the model's envelope says: "closer" for functions that count
// neighbours within r (more of them at short range, clustering), "farther" for those that count
// empty space.
enum class AboveMeans : std::uint8_t { Closer, Farther };

struct SummaryFunctionInfo {
  SummaryFunction function;
  // The name in the CSV's function column, the curves file and --functions: "G", "L", "pcf".
  std::string_view name;
  // As it is written with its argument, in every language: "G" for G(r), "g" for g(r).
  std::string_view symbol;
  // Undefined for a colony whose convex hull has no area (its estimator divides by it).
  bool needsHullArea;
  RmaxRuleKind rmaxRule;
  AboveMeans above;
  ValueKind values;
};

inline constexpr std::array<SummaryFunctionInfo, kSummaryFunctionCount> kSummaryFunctionInfo = {{
    // spatstat Gest, correction "none": the share of nests whose nearest neighbour is within r.
    {SummaryFunction::G, "G", "G", false, RmaxRuleKind::NearestNeighbour, AboveMeans::Closer,
     ValueKind::Share},
    // spatstat Lest, correction "none", the convex hull as window: sqrt(K(r) / pi).
    {SummaryFunction::L, "L", "L", true, RmaxRuleKind::Pairs, AboveMeans::Closer,
     ValueKind::Distance},
    // spatstat pcf, correction "none", the convex hull as window (pair_correlation.h): the
    // density of pairs at distance r against a Poisson pattern's.
    {SummaryFunction::Pcf, "pcf", "g", true, RmaxRuleKind::Pairs, AboveMeans::Closer,
     ValueKind::Ratio},
}};

constexpr const SummaryFunctionInfo& InfoOf(SummaryFunction function) {
  return kSummaryFunctionInfo[IndexOf(function)];
}

// The function whose name (SummaryFunctionInfo::name) is `name`, ignoring case; false when none.
bool SummaryFunctionNamed(std::string_view name, SummaryFunction& function);

// One value for each summary function, looked up by the function.
template <class T>
struct PerFunction {
  std::array<T, kSummaryFunctionCount> values{};

  T& operator[](SummaryFunction function) { return values[IndexOf(function)]; }
  const T& operator[](SummaryFunction function) const { return values[IndexOf(function)]; }
};

// A set of summary functions, listed in the enum's order (G before L before ...): the order of
// every table, file and joined curve.
class FunctionSet {
 public:
  constexpr FunctionSet() = default;
  constexpr FunctionSet(std::initializer_list<SummaryFunction> functions) {
    for (const SummaryFunction function : functions) {
      Add(function);
    }
  }

  constexpr void Add(SummaryFunction function) { bits_ |= Bit(function); }
  constexpr void Remove(SummaryFunction function) {
    bits_ &= static_cast<std::uint32_t>(~Bit(function));
  }
  constexpr bool Has(SummaryFunction function) const { return (bits_ & Bit(function)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  // Every function of `other` is in this set.
  constexpr bool Holds(FunctionSet other) const { return (other.bits_ & ~bits_) == 0; }
  std::size_t Count() const;
  std::vector<SummaryFunction> List() const;
  constexpr bool operator==(const FunctionSet&) const = default;

 private:
  static constexpr std::uint32_t Bit(SummaryFunction function) {
    return std::uint32_t{1} << IndexOf(function);
  }
  std::uint32_t bits_ = 0;
};

// The functions every comparison looks at unless told otherwise, and those its joined tests (the
// headline) take together.
inline constexpr FunctionSet kDefaultFunctions = {SummaryFunction::G, SummaryFunction::L};
inline constexpr FunctionSet kHeadlineFunctions = {SummaryFunction::G, SummaryFunction::L};

}  // namespace analysis
