#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "analysis/deviation_test.h"
#include "analysis/erl_stream.h"
#include "analysis/erl_test.h"
#include "analysis/function_test.h"
#include "analysis/measures.h"
#include "analysis/scalar_test.h"
#include "analysis/summary_function.h"

namespace analysis {

// Every test of a colony against its simulations. A statistic undefined for the colony has no
// test (nullopt); one undefined for some simulations is tested on the others (see `used` and
// `undefined` in each test).
struct Comparison {
  ScalarTest meanNN;
  std::optional<ScalarTest> clarkEvans;  // nullopt when the colony's hull area is 0
  std::optional<ScalarTest> meanNNGap;   // nullopt when the colony's radii are unknown
  // The functions compared: those measured that the colony has (Measures::curves). The builder
  // sets both sets; the defaults are a colony's with every default function.
  FunctionSet functions = kDefaultFunctions;
  // Each compared function's tests and envelopes; nullopt for the others.
  PerFunction<std::optional<FunctionTest>> function;
  // The global extreme rank length test of each compared function, and of the joined functions
  // in one curve (their distances one after another, in the order of the enum): nullopt when
  // neither the simulations' curves were at hand together (ComparisonBuilder::TestGlobally) nor
  // the builder worked them out in its passes, the joined test also when there is none.
  PerFunction<std::optional<ErlTest>> erl;
  // The functions the joined tests take together: the builder's `joined` when the colony has all
  // of them and they are two or more; empty otherwise, and then there are no joined tests.
  FunctionSet joined = kHeadlineFunctions;
  std::optional<ErlTest> erlJoined;
  // The global deviation test of the joined functions (deviation_test.h), the one the fit follows
  // by default: nullopt without joined functions or when the builder was not told how many
  // simulations come.
  std::optional<DeviationTest> deviationJoined;
};

// Each simulation's scalar statistics, in simulation order; nullopt where one is undefined.
struct SimulatedScalars {
  std::vector<std::optional<double>> meanNN;
  std::vector<std::optional<double>> clarkEvans;
  std::vector<std::optional<double>> meanNNGap;
  std::vector<double> hullArea;  // the extent of each simulated colony, beside its spacing
  std::vector<double> boxArea;   // and of its bounding box: how much of it the hull fills
};

// Builds the Comparison that Compare makes from simulations handed over one at a time, so that
// their curves need not all be kept: every simulation once, in simulation order (Add), then the
// same simulations again in the same order (AddAgain), then Finish. The numbers are Compare's bit
// for bit (the global tests worked out in the passes where their flags say so). Kept: the scalar
// statistics and what each FunctionTestBuilder keeps.
class ComparisonBuilder {
 public:
  // The global tests worked out in the two passes (TestErlFromTails) rather than from every
  // curve at once: each function keeps the tails of ErlTailDepth(simulations, the compared
  // functions' distances, level, budget) values from the first pass, shared with its pointwise
  // envelope, and records their curves in the second. Finish gives the tests, exact or a bound on
  // the safe side (ErlTest's flags). `simulations`: at least the number to come.
  struct GlobalInPasses {
    std::size_t simulations = 0;
    std::size_t budget = 0;  // bytes of tails and records, beyond the least depth
  };

  // `colony` measured with Measure on the grids the simulations are measured on; the functions it
  // has a curve of are compared. `joined`: the functions the joined tests take together
  // (Comparison::joined). Throws std::invalid_argument as TestFunction does for the level and the
  // colony's curves. `simulations`: at least the number to come, for the deviation test (none when
  // 0 and the tests are not worked out in the passes, whose count serves otherwise). `stream`: the
  // deviation test's sequential stream too (DeviationTest::afterPilot).
  ComparisonBuilder(const Measures& colony, const Grids& grids, double level,
                    FunctionSet joined = kHeadlineFunctions,
                    std::optional<GlobalInPasses> passes = std::nullopt,
                    std::size_t simulations = 0, bool stream = false);
  // The second pass's records point into the function tests' tails.
  ComparisonBuilder(const ComparisonBuilder&) = delete;
  ComparisonBuilder& operator=(const ComparisonBuilder&) = delete;

  // `rankedBelow`: the simulation ranks below the colony in every test (RankedBelow).
  void Add(const Measures& simulation, bool rankedBelow = false);
  void AddAgain(const Measures& simulation);
  Comparison Finish();

  // The functions compared.
  FunctionSet Functions() const { return functions_; }

  // The second pass in pieces, for callers that spread its bulk over threads: EndFirstPass, then
  // DeparturesOf each simulation's curves (on any thread), then AddAgain with them in simulation
  // order. Curves are spans here, empty where a simulation has none, so that they may be kept
  // elsewhere than in Measures.
  using Curves = PerFunction<std::span<const double>>;
  struct Departures {
    PerFunction<std::optional<FunctionTestBuilder::Departures>> function;
    // Where the curves' values fall in the tails, for the global tests in the passes.
    PerFunction<TailOwners::Places> tails;
    // The curves' deviation measures, where they are in the deviation test.
    PerFunction<std::optional<DeviationBuilder::Measure>> deviation;
  };
  // Add with the curves given apart; those of `scalars` are not read.
  void Add(const Measures& scalars, const Curves& curves, bool rankedBelow = false);
  void EndFirstPass();
  // `index`: the simulation's place in the order of Add.
  Departures DeparturesOf(std::size_t index, const Curves& curves) const;
  void AddAgain(const Curves& curves, const Departures& departures);
  // Simulation i's curve of a function.
  using CurveAt = std::function<std::span<const double>(SummaryFunction, std::size_t)>;
  // AddAgain of every simulation in turn: with `jobs` above 1 the functions take their turns on
  // threads of their own, as none reads another's pointwise order statistics.
  void AddAllAgain(std::span<const Departures> departures, const CurveAt& curve, int jobs);

  // The global extreme rank length tests (Comparison::erl and erlJoined), once every simulation
  // has been added, from every simulation's curves at once (empty where it has none). A
  // simulation ranked below the colony, or on which a function is undefined, has no curve in that
  // function's test; one without every joined function has none in the joined test. The
  // pointwise ranks are worked out on `jobs` threads. Not for a builder that works them out in its
  // passes.
  void TestGlobally(const CurveAt& curve, int jobs);

  const SimulatedScalars& Scalars() const { return scalars_; }
  // The scalars, moved out; after Finish.
  SimulatedScalars TakeScalars() { return std::move(scalars_); }

 private:
  // Whether simulation `index` has a finite curve of `function` and does not rank below.
  bool Ranked(SummaryFunction function, std::size_t index) const;
  // Whether the global tests in the passes record simulation `index`'s curve of `function` in the
  // second pass.
  bool Records(SummaryFunction function, std::size_t index) const;
  // Whether simulation `index` is in the deviation test's part of `function`.
  bool Deviates(SummaryFunction function, std::size_t index) const;
  void AddDeviationsAgain(std::size_t index, const Departures& departures);
  // The second pass of one function's tests for simulation `index`.
  void AddFunctionAgain(SummaryFunction function, std::size_t index, std::span<const double> curve,
                        const Departures& departures);
  void TestInPasses();
  // The joined test of simulations `runs` from copies of their curves joined.
  ErlTest TestJoinedInCopies(const std::vector<std::size_t>& runs, const CurveAt& curve,
                             std::size_t below, int jobs) const;

  Measures colony_;  // without its curves
  double level_;
  bool inPasses_;
  FunctionSet functions_;
  FunctionSet joined_;
  SimulatedScalars scalars_;
  std::vector<char> marks_;  // per simulation: ranked below the colony
  // Per simulation: a bit (1 << IndexOf) for each function with a finite curve.
  std::vector<std::uint32_t> defined_;
  std::size_t again_ = 0;  // simulations of the second pass so far
  PerFunction<std::vector<double>> colonyCurves_;
  PerFunction<std::optional<FunctionTestBuilder>> builders_;
  PerFunction<std::optional<TailOwners>> owners_;  // the global tests in the passes, second pass on
  PerFunction<std::optional<ErlTest>> erl_;
  std::optional<ErlTest> erlJoined_;
  PerFunction<std::optional<DeviationBuilder>> deviation_;  // the joined functions'
};

// `colony` and every simulation measured with Measure on `grids`.
Comparison Compare(const Measures& colony, std::span<const Measures> simulations,
                   const Grids& grids, double level, RankedBelow below = {},
                   FunctionSet joined = kHeadlineFunctions);
// The default functions on one grid.
Comparison Compare(const Measures& colony, std::span<const Measures> simulations,
                   const DistanceGrid& grid, double level);

}  // namespace analysis
