#pragma once

#include <cstddef>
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

namespace analysis {

// Every test of a colony against its simulations. A statistic undefined for the colony has no
// test (nullopt); one undefined for some simulations is tested on the others (see `used` and
// `undefined` in each test).
struct Comparison {
  ScalarTest meanNN;
  std::optional<ScalarTest> clarkEvans;  // nullopt when the colony's hull area is 0
  std::optional<ScalarTest> meanNNGap;   // nullopt when the colony's radii are unknown
  FunctionTest G;
  std::optional<FunctionTest> L;  // nullopt when the colony's hull area is 0
  // The global extreme rank length tests of G, of L and of both joined into one curve (G's
  // distances, then L's): nullopt when neither the simulations' curves were at hand together
  // (ComparisonBuilder::TestGlobally) nor the builder worked them out in its passes, L and both
  // also when the colony has no L.
  std::optional<ErlTest> erlG;
  std::optional<ErlTest> erlL;
  std::optional<ErlTest> erlGL;
  // The global deviation test of G and L joined (deviation_test.h), the one the fit follows by
  // default: nullopt when the colony has no L or the builder was not told how many simulations
  // come.
  std::optional<DeviationTest> deviationGL;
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
  // curve at once: each function keeps the tails of ErlTailDepth(simulations, G's and L's
  // distances, level, budget) values from the first pass, shared with its pointwise envelope,
  // and records their curves in the second. Finish gives the tests, exact or a bound on the safe
  // side (ErlTest's flags). `simulations`: at least the number to come.
  struct GlobalInPasses {
    std::size_t simulations = 0;
    std::size_t budget = 0;  // bytes of tails and records, beyond the least depth
  };

  // `colony` measured with Measure on the grids the simulations are measured on. Throws
  // std::invalid_argument as TestFunction does for the level and the colony's curves.
  // `simulations`: at least the number to come, for the deviation test (none when 0 and the tests
  // are not worked out in the passes, whose count serves otherwise).
  // `stream`: the deviation test's sequential stream too (DeviationTest::afterPilot).
  ComparisonBuilder(const Measures& colony, const DistanceGrid& gridG, const DistanceGrid& gridL,
                    double level, std::optional<GlobalInPasses> passes = std::nullopt,
                    std::size_t simulations = 0, bool stream = false);
  // The second pass's records point into the function tests' tails.
  ComparisonBuilder(const ComparisonBuilder&) = delete;
  ComparisonBuilder& operator=(const ComparisonBuilder&) = delete;

  // `rankedBelow`: the simulation ranks below the colony in every test (RankedBelow).
  void Add(const Measures& simulation, bool rankedBelow = false);
  void AddAgain(const Measures& simulation);
  Comparison Finish();

  // The second pass in pieces, for callers that spread its bulk over threads: EndFirstPass, then
  // DeparturesOf each simulation's curves (on any thread), then AddAgain with them in simulation
  // order. Curves are spans here, empty where a simulation has none, so that they may be kept
  // elsewhere than in Measures.
  struct Departures {
    std::optional<FunctionTestBuilder::Departures> G;
    std::optional<FunctionTestBuilder::Departures> L;
    // Where the curves' values fall in the tails, for the global tests in the passes.
    TailOwners::Places tailsG;
    TailOwners::Places tailsL;
    // The curves' deviation measures, where they are in the deviation test.
    std::optional<DeviationBuilder::Measure> deviationG;
    std::optional<DeviationBuilder::Measure> deviationL;
  };
  // Add with the curves given apart; those of `scalars` are not read.
  void Add(const Measures& scalars, std::span<const double> G, std::span<const double> L,
           bool rankedBelow = false);
  void EndFirstPass();
  // `index`: the simulation's place in the order of Add.
  Departures DeparturesOf(std::size_t index, std::span<const double> G,
                          std::span<const double> L) const;
  void AddAgain(std::span<const double> G, std::span<const double> L, const Departures& departures);
  // AddAgain of every simulation in turn, simulation i's curves given by G(i) and L(i): with
  // `jobs` above 1 the two functions take their turns on two threads, as neither reads the
  // other's pointwise order statistics.
  using CurveAt = std::function<std::span<const double>(std::size_t)>;
  void AddAllAgain(std::span<const Departures> departures, const CurveAt& G, const CurveAt& L,
                   int jobs);

  // The global extreme rank length tests (Comparison::erlG and the others), once every
  // simulation has been added, from every simulation's curves at once: simulation i's G(i) and
  // L(i) (empty where it has none). A simulation ranked below the colony, or on which a function
  // is undefined, has no curve in that function's test; one without both has none in the joined
  // test. The pointwise ranks are worked out on `jobs` threads. Not for a builder that works
  // them out in its passes.
  void TestGlobally(const CurveAt& G, const CurveAt& L, int jobs);

  const SimulatedScalars& Scalars() const { return scalars_; }
  // The scalars, moved out; after Finish.
  SimulatedScalars TakeScalars() { return std::move(scalars_); }

 private:
  // Whether the global tests in the passes record simulation `index`'s G (L) in the second pass.
  bool RecordsG(std::size_t index) const;
  bool RecordsL(std::size_t index) const;
  // Whether simulation `index` is in the deviation test of G (L).
  bool DeviatesG(std::size_t index) const;
  bool DeviatesL(std::size_t index) const;
  void AddDeviations(std::size_t index, std::span<const double> G, std::span<const double> L);
  void AddDeviationsAgain(std::size_t index, const Departures& departures);
  void TestInPasses();

  Measures colony_;  // without its curves
  double level_;
  bool inPasses_;
  SimulatedScalars scalars_;
  std::vector<char> marks_;  // per simulation: ranked below the colony
  // Per simulation, for the global tests in the passes: kG | kL for the functions defined on it.
  static constexpr char kG = 1;
  static constexpr char kL = 2;
  std::vector<char> defined_;
  std::size_t again_ = 0;  // simulations of the second pass so far
  FunctionTestBuilder G_;
  std::optional<FunctionTestBuilder> L_;  // when the colony has L
  std::optional<TailOwners> ownersG_;     // the global tests in the passes, second pass on
  std::optional<TailOwners> ownersL_;
  std::vector<double> colonyG_;
  std::optional<std::vector<double>> colonyL_;
  std::optional<ErlTest> erlG_;
  std::optional<ErlTest> erlL_;
  std::optional<ErlTest> erlGL_;
  std::optional<DeviationBuilder> deviationG_;
  std::optional<DeviationBuilder> deviationL_;
};

// `colony` and every simulation measured with Measure on the same grids.
Comparison Compare(const Measures& colony, std::span<const Measures> simulations,
                   const DistanceGrid& gridG, const DistanceGrid& gridL, double level,
                   RankedBelow below = {});
// Both functions on one grid.
Comparison Compare(const Measures& colony, std::span<const Measures> simulations,
                   const DistanceGrid& grid, double level);

}  // namespace analysis
