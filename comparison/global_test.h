#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "analysis/deviation_test.h"
#include "analysis/erl_test.h"
#include "analysis/summary_function.h"
#include "comparison/result.h"

namespace comparison {

enum class EnvelopeSide { Below, Above };

// A run of neighbouring distances where the colony's curve lies outside the global envelope on
// one side: from r `from` to r `to` (m), `distances` grid distances.
struct EnvelopeExit {
  analysis::SummaryFunction function = analysis::SummaryFunction::G;
  EnvelopeSide side = EnvelopeSide::Below;
  double from = 0;
  double to = 0;
  std::size_t distances = 0;
};

// The tests that open each G's comparison: the deviation test of the joined functions
// (analysis::Comparison::joined, G(r) and L(r)), whose verdict is the headline, and their extreme
// rank length envelope test, whose envelope shows where the colony leaves the model; or, without
// joined functions (a colony without L, its hull having no area), the extreme rank length test of
// the first function compared alone, its verdict the headline then.
struct GlobalTest {
  bool joined = true;  // the joined functions together; false: one function alone
  // The functions the test covers, their distances one after another in this order.
  analysis::FunctionSet functions = analysis::kHeadlineFunctions;
  std::optional<analysis::DeviationTest> deviation;  // with G and L together
  analysis::ErlTest test;
  std::vector<EnvelopeExit> exits;  // G's first, then L's, each in order of r
  bool rejected = false;            // the headline's p <= 1 - level
  // The headline's Monte Carlo interval reaches across 1 - level: another set of simulations may
  // well give the other verdict, and more simulations would settle it.
  bool unsettled = false;
  // The headline's p-value: the deviation test's, or the extreme rank length test's without it.
  double HeadlineP() const { return deviation ? deviation->p : test.p; }
  // The model's runs the colony's simulations were taken from: those set aside left another
  // number of nests without a place than the colony (every nest placed, for a mapped colony).
  long long drawn = 0;
  long long setAside = 0;
  int colonyUnplaced = 0;  // ComparisonResult::colonyUnplaced
};

// nullopt when the comparison of `result` was not completed or has no extreme rank test.
std::optional<GlobalTest> GlobalTestOf(const ComparisonResult& report, const GResult& result);

// The global envelope over one function's distances.
struct EnvelopePart {
  std::vector<double> lo;
  std::vector<double> hi;
};

// The part of `global`'s envelope over `function`'s distances of `report`: its part of the joined
// envelope, or the whole of a function's alone; empty when the test does not cover `function`.
EnvelopePart EnvelopeOver(const ComparisonResult& report, const GlobalTest& global,
                          analysis::SummaryFunction function);

// The stretches of one function on one side that a sentence names, so that it stays short: the
// first kNamedStretches in order of r, and how many more there are.
struct ExitGroup {
  static constexpr std::size_t kNamedStretches = 3;
  analysis::SummaryFunction function = analysis::SummaryFunction::G;
  EnvelopeSide side = EnvelopeSide::Above;
  std::vector<EnvelopeExit> named;
  std::size_t more = 0;
};
// The groups of `exits` with any stretch, in the functions' order and above before below.
std::vector<ExitGroup> GroupExits(const std::vector<EnvelopeExit>& exits);

// The runs of distances where `colony` lies outside the envelope of `test`, on `grid`.
std::vector<EnvelopeExit> ExitsOf(analysis::SummaryFunction function,
                                  std::span<const double> colony, const std::vector<double>& lo,
                                  const std::vector<double>& hi, const std::vector<double>& r);

}  // namespace comparison
