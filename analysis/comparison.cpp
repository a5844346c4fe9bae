/*
 * Takes a colony's measures and its simulations' and works out the scalar, pointwise function,
 * extreme rank length and deviation tests. The constructor checks the level, picks the functions
 * and sets up one builder per function; Add then stores each simulation's scalars, mark and
 * defined functions under one index. EndFirstPass closes the first pass, and the second looks up
 * those marks and bits by a running count, so simulations must come again in the order of Add. The
 * extreme rank length tests come either from TestGlobally, called before Finish, or from records
 * made in the second pass and tested within Finish. Compare runs the whole sequence for
 * simulations already in memory.
 */
#include "analysis/comparison.h"

#include "analysis/shares_on_threads.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <thread>
#include <vector>

namespace analysis {

namespace {

// The colony's scalar statistics checked as Finish will test them, so that a colony that cannot be
// tested is refused before any simulation, with the message Compare gives.
double CheckedLevel(const Measures& colony, double level) {
  for (const std::optional<double>& observed :
       {std::optional<double>(colony.meanNN), colony.clarkEvans, colony.meanNNGap}) {
    // Only the checks matter here: TestScalar gets no simulated values and its result is dropped.
    // Whatever it throws leaves the constructor while its members are still being initialized.
    if (observed) {
      TestScalar(*observed, {}, level);
    }
  }
  // Handed back unchanged, so that the check can sit in the initializer of level_.
  return level;
}

// The simulations the builder is told of: those of the passes, or the count it was given.
std::size_t Coming(const std::optional<ComparisonBuilder::GlobalInPasses>& passes,
                   std::size_t simulations) {
  // The larger count wins: passes for 999 and a count of 0 give 999. Without passes a count of 0
  // stays 0, which turns the deviation test off.
  return passes ? std::max(passes->simulations, simulations) : simulations;
}

// The depth of the tails each function keeps from the first pass: none without the global tests
// in the passes or the deviation test, and never none with them, so that the tails are there to
// record. The deviation test shares them, so they are as deep as its order statistics and the
// pointwise envelope need for the simulations to come.
std::size_t FirstPassDepth(const std::optional<ComparisonBuilder::GlobalInPasses>& passes,
                           std::size_t simulations, std::size_t points, bool joined, double level) {
  const std::size_t coming = Coming(passes, simulations);
  const bool deviation = coming > 0 && joined;
  if (!passes && !deviation) {
    return 0;
  }
  // The floor of 1 keeps the tails from being empty even if the pointwise rank is 0; the tests
  // below can only deepen them.
  std::size_t depth = std::max(std::size_t{1}, PointwiseRank(level, coming));
  if (deviation) {
    // One more than the simulations, for the colony itself: 999 to come are ranked as 1000.
    depth = std::max(depth, DeviationRank(coming + 1));
  }
  if (passes) {
    depth = std::max(depth, ErlTailDepth(passes->simulations, points, level, passes->budget));
  }
  return depth;
}

bool Finite(std::span<const double> curve) {
  // The test for empty is needed because all_of is true of an empty range, and an empty span
  // stands for a missing curve. A single NaN or infinity makes the whole curve undefined.
  return !curve.empty() &&
         std::all_of(curve.begin(), curve.end(), [](double v) { return std::isfinite(v); });
}

Measures WithoutCurves(const Measures& measures) {
  Measures scalars = measures;
  // The builder keeps the colony's curves in colonyCurves_, so the copy in colony_ need not hold
  // them a second time.
  scalars.curves = {};
  return scalars;
}

// The functions the colony is compared in: those measured that it has a curve of.
FunctionSet ComparedFunctions(const Measures& colony, const Grids& grids) {
  FunctionSet functions;
  for (const SummaryFunction function : FunctionsOf(grids).List()) {
    if (colony.curves[function]) {
      functions.Add(function);
    }
  }
  return functions;
}

constexpr std::uint32_t BitOf(SummaryFunction function) {
  // Each function needs a bit of its own in 32, so IndexOf must stay below 32.
  return std::uint32_t{1} << IndexOf(function);
}

// Runs `work` for each of `functions` on up to `jobs` threads, the first share on this one.
template <class Work>
void ForEachOnThreads(const std::vector<SummaryFunction>& functions, int jobs, const Work& work) {
  const std::size_t threads =
      std::min(functions.size(), static_cast<std::size_t>(std::max(jobs, 1)));
  RunSharesOnThreads(threads, [&](std::size_t first) {
    // Shares are interleaved and disjoint: with 5 functions on 2 threads, share 0 takes functions
    // 0, 2 and 4, and share 1 takes 1 and 3. No function is worked on by two threads.
    for (std::size_t k = first; k < functions.size(); k += threads) {
      work(functions[k]);
    }
  });
}

// The simulations each test of TestGlobally ranks: per function those not below the colony
// (`marks`) with a finite curve, and those with every joined function's.
void RankedRuns(FunctionSet functions, FunctionSet joined, const std::vector<char>& marks,
                const ComparisonBuilder::CurveAt& curve,
                PerFunction<std::vector<std::size_t>>& with, std::vector<std::size_t>& withJoined) {
  for (std::size_t i = 0; i < marks.size(); ++i) {
    if (marks[i] != 0) {
      continue;
    }
    bool all = true;
    for (const SummaryFunction function : functions.List()) {
      const bool defined = Finite(curve(function, i));
      if (defined) {
        with[function].push_back(i);
      }
      // Only a joined function can spoil the joined test. With A and B joined, a run that lacks B
      // still enters A's list but not withJoined; a run that lacks some other function enters
      // both.
      all = all && (defined || !joined.Has(function));
    }
    if (all && !joined.Empty()) {
      withJoined.push_back(i);
    }
  }
}

}  // namespace

// joined_ is worked out from functions_, so functions_ must stay declared before it in the class.
// The joined set is taken whole or not at all: three functions of which the colony lacks one give
// no joined tests, not a joined test of the other two.
ComparisonBuilder::ComparisonBuilder(const Measures& colony, const Grids& grids, double level,
                                     FunctionSet joined, std::optional<GlobalInPasses> passes,
                                     std::size_t simulations, bool stream)
    : colony_(WithoutCurves(colony)),
      level_(CheckedLevel(colony, level)),
      inPasses_(passes.has_value()),
      functions_(ComparedFunctions(colony, grids)),
      joined_(joined.Count() >= 2 && functions_.Holds(joined) ? joined : FunctionSet{}) {
  // The distances of all compared functions together, which ErlTailDepth needs to share its budget
  // among them.
  std::size_t points = 0;
  for (const SummaryFunction function : functions_.List()) {
    points += grids[function]->r.size();
  }
  const std::size_t depth = FirstPassDepth(passes, simulations, points, !joined_.Empty(), level);
  for (const SummaryFunction function : functions_.List()) {
    colonyCurves_[function] = *colony.curves[function];
    builders_[function].emplace(colonyCurves_[function], *grids[function], level, depth);
  }
  const std::size_t coming = Coming(passes, simulations);
  if (coming > 0) {
    // The function tests keep the simulations' tails from the first pass, as deep as the
    // deviation test needs (FirstPassDepth): it shares them.
    for (const SummaryFunction function : joined_.List()) {
      FunctionTestBuilder& builder = *builders_[function];
      // The deviation builder holds a pointer and a reference into the function builder, which
      // must therefore stay where it is: builders_ is filled once, here, and the class cannot be
      // copied.
      deviation_[function].emplace(
          colonyCurves_[function], coming,
          DeviationBuilder::Shared{&builder.Tails(), [&builder] { return builder.Sums(); }},
          stream);
    }
  }
}

bool ComparisonBuilder::Ranked(SummaryFunction function, std::size_t index) const {
  // `index` must already have been added, since neither vector is checked for its length here.
  return marks_[index] == 0 && (defined_[index] & BitOf(function)) != 0;
}

bool ComparisonBuilder::Records(SummaryFunction function, std::size_t index) const {
  // The bound is tested before Ranked reads marks_ and defined_. Before the first pass has ended,
  // or without the tests in the passes, owners_ is empty and nothing is recorded.
  return owners_[function] && index < marks_.size() && Ranked(function, index);
}

bool ComparisonBuilder::Deviates(SummaryFunction function, std::size_t index) const {
  return deviation_[function] && Ranked(function, index);
}

void ComparisonBuilder::Add(const Measures& scalars, const Curves& curves, bool rankedBelow) {
  std::uint32_t defined = 0;
  for (const SummaryFunction function : functions_.List()) {
    if (Finite(curves[function])) {
      defined |= BitOf(function);
    }
  }
  // The bits and the mark go in before the loop below, because Deviates reads both at this
  // simulation's index.
  defined_.push_back(defined);
  marks_.push_back(rankedBelow ? 1 : 0);
  scalars_.meanNN.push_back(scalars.meanNN);
  scalars_.clarkEvans.push_back(scalars.clarkEvans);
  scalars_.meanNNGap.push_back(scalars.meanNNGap);
  scalars_.hullArea.push_back(static_cast<double>(scalars.hullArea));
  scalars_.boxArea.push_back(scalars.boxArea);
  const std::size_t index = marks_.size() - 1;
  for (const SummaryFunction function : functions_.List()) {
    // A simulation ranked below is still handed to the function's builder, with its mark, but is
    // kept out of the deviation builder; Finish gives that test the number of such simulations
    // instead.
    builders_[function]->Add(curves[function], rankedBelow);
    if (Deviates(function, index)) {
      deviation_[function]->Add(index, curves[function]);
    }
  }
}

void ComparisonBuilder::Add(const Measures& simulation, bool rankedBelow) {
  Curves curves;
  for (const SummaryFunction function : functions_.List()) {
    curves[function] = simulation.Curve(function);
  }
  Add(simulation, curves, rankedBelow);
}

void ComparisonBuilder::AddAgain(const Measures& simulation) {
  // Runs for every simulation, not just the first of the second pass, so it must not discard
  // records already made.
  EndFirstPass();
  // The third call takes index 2 and so reads the mark and bits of the third simulation added.
  // Another order would pair curves with the wrong simulation.
  const std::size_t index = again_++;
  for (const SummaryFunction function : functions_.List()) {
    const std::span<const double> curve = simulation.Curve(function);
    builders_[function]->AddAgain(curve);
    if (Records(function, index)) {
      owners_[function]->Add(static_cast<std::uint32_t>(index), curve);
    }
    if (Deviates(function, index)) {
      deviation_[function]->AddAgain(index, deviation_[function]->MeasureOf(index, curve));
    }
  }
}

void ComparisonBuilder::EndFirstPass() {
  for (const SummaryFunction function : functions_.List()) {
    // The function's builder ends its pass first, as the owners and the deviation builder below
    // both work from its tails.
    builders_[function]->EndFirstPass();
    // Made only once: a later call would otherwise replace the owners and lose what the second
    // pass has recorded.
    if (inPasses_ && !owners_[function]) {
      owners_[function].emplace(builders_[function]->Tails());
    }
  }
  for (const SummaryFunction function : joined_.List()) {
    if (deviation_[function]) {
      deviation_[function]->EndFirstPass();
    }
  }
}

// Does the reading part of the second pass and leaves the builder unchanged; the results are put
// in later, in order. It has to follow EndFirstPass: before that owners_ is empty, so no places in
// the tails would be found.
ComparisonBuilder::Departures ComparisonBuilder::DeparturesOf(std::size_t index,
                                                              const Curves& curves) const {
  Departures departures;
  for (const SummaryFunction function : functions_.List()) {
    const std::span<const double> curve = curves[function];
    departures.function[function] = builders_[function]->DeparturesOf(curve);
    // Locating the values only reads the records, which the second pass fills in turn.
    if (departures.function[function] && Records(function, index)) {
      departures.tails[function] = owners_[function]->Locate(curve);
    }
    if (Deviates(function, index)) {
      departures.deviation[function] = deviation_[function]->MeasureOf(index, curve);
    }
  }
  return departures;
}

void ComparisonBuilder::AddDeviationsAgain(std::size_t index, const Departures& departures) {
  for (const SummaryFunction function : joined_.List()) {
    // A measure is there only if Deviates held when the departures were worked out, so that is not
    // asked again.
    if (departures.deviation[function]) {
      deviation_[function]->AddAgain(index, *departures.deviation[function]);
    }
  }
}

// Changes nothing but this function's builder and owners, which is what lets AddAllAgain run
// different functions at the same time.
void ComparisonBuilder::AddFunctionAgain(SummaryFunction function, std::size_t index,
                                         std::span<const double> curve,
                                         const Departures& departures) {
  builders_[function]->AddAgain(curve, departures.function[function]);
  if (Records(function, index)) {
    owners_[function]->Add(static_cast<std::uint32_t>(index), departures.tails[function]);
  }
}

void ComparisonBuilder::AddAgain(const Curves& curves, const Departures& departures) {
  EndFirstPass();
  const std::size_t index = again_++;
  for (const SummaryFunction function : functions_.List()) {
    AddFunctionAgain(function, index, curves[function], departures);
  }
  AddDeviationsAgain(index, departures);
}

void ComparisonBuilder::AddAllAgain(std::span<const Departures> departures, const CurveAt& curve,
                                    int jobs) {
  EndFirstPass();
  // The whole block of indices is claimed before any thread starts: with again_ at 10 and 4
  // departures they are 10 to 13, and again_ becomes 14.
  const std::size_t first = again_;
  again_ += departures.size();
  // The deviation measures go in on the calling thread, simulation by simulation, before the
  // functions are spread over threads.
  for (std::size_t i = 0; i < departures.size(); ++i) {
    AddDeviationsAgain(first + i, departures[i]);
  }
  ForEachOnThreads(functions_.List(), jobs, [&](SummaryFunction function) {
    for (std::size_t i = 0; i < departures.size(); ++i) {
      // `curve` is asked by place in this batch, while the records use the index over all
      // simulations. With more than one thread it is called from several at once, so it must allow
      // that.
      AddFunctionAgain(function, first + i, curve(function, i), departures[i]);
    }
  });
}

void ComparisonBuilder::TestGlobally(const CurveAt& curve, int jobs) {
  if (inPasses_) {
    throw std::logic_error("the global tests are worked out in the passes");
  }
  // Which simulations each test ranks: those not below the colony with the function defined.
  PerFunction<std::vector<std::size_t>> with;
  std::vector<std::size_t> withJoined;
  RankedRuns(functions_, joined_, marks_, curve, with, withJoined);
  const auto below = static_cast<std::size_t>(std::count(marks_.begin(), marks_.end(), 1));
  // Curve 0 is the colony and curve i is simulation runs[i - 1]: with runs {0, 2, 5}, curve 3 is
  // simulation 5. The function returned refers to `runs` and `curve`, so both must outlive it.
  const auto at = [&](const std::vector<std::size_t>& runs,
                      SummaryFunction function) -> analysis::CurveAt {
    const std::span<const double> colony = colonyCurves_[function];
    return [&runs, colony, &curve, function](std::size_t i) {
      return i == 0 ? colony : curve(function, runs[i - 1]);
    };
  };
  const auto alone = [&](SummaryFunction function) {
    const std::vector<std::size_t>& runs = with[function];
    return TestErl(runs.size() + 1, colonyCurves_[function].size(), at(runs, function), below,
                   level_, jobs);
  };
  const std::vector<SummaryFunction> joined = joined_.List();
  if (joined.size() == 2) {
    const SummaryFunction a = joined[0];
    const SummaryFunction b = joined[1];
    const std::size_t pointsA = colonyCurves_[a].size();
    const std::size_t pointsB = colonyCurves_[b].size();
    // Equal lists mean that no simulation has just one of the two curves, so all three tests rank
    // the same simulations.
    if (with[a] == withJoined && with[b] == withJoined) {
      // The usual case, every simulation with both curves: the pointwise ranks serve all three.
      ErlTests both = TestErlBoth(withJoined.size() + 1, pointsA, at(withJoined, a), pointsB,
                                  at(withJoined, b), below, level_, jobs);
      erl_[a] = std::move(both.first);
      erl_[b] = std::move(both.second);
      erlJoined_ = std::move(both.joined);
    } else {
      // Otherwise the tests rank different simulations: if a is defined on 100 and b on 98 of
      // them, a's test takes 101 curves with the colony and b's takes 99.
      erl_[a] = alone(a);
      erl_[b] = alone(b);
      erlJoined_ = TestErlJoined(withJoined.size() + 1, pointsA, at(withJoined, a), pointsB,
                                 at(withJoined, b), below, level_, jobs);
    }
  } else if (!joined.empty()) {
    // joined_ never holds a single function, so here there are three or more.
    erlJoined_ = TestJoinedInCopies(withJoined, curve, below, jobs);
  }
  // Fills in what is left: the functions outside the joined pair, or every function when the
  // joined test was made from copies or there is none.
  for (const SummaryFunction function : functions_.List()) {
    if (!erl_[function]) {
      erl_[function] = alone(function);
    }
  }
}

ErlTest ComparisonBuilder::TestJoinedInCopies(const std::vector<std::size_t>& runs,
                                              const CurveAt& curve, std::size_t below,
                                              int jobs) const {
  // More than two functions joined: their curves are joined in copies.
  const std::vector<SummaryFunction> joined = joined_.List();
  // Every curve is joined in the order of List, the colony's at 0, so that a position means the
  // same function and distance in all of them. Three functions of 50 distances give curves of 150
  // values.
  std::vector<std::vector<double>> curves(runs.size() + 1);
  for (const SummaryFunction function : joined) {
    curves[0].insert(curves[0].end(), colonyCurves_[function].begin(),
                     colonyCurves_[function].end());
  }
  for (std::size_t i = 1; i < curves.size(); ++i) {
    for (const SummaryFunction function : joined) {
      const std::span<const double> part = curve(function, runs[i - 1]);
      curves[i].insert(curves[i].end(), part.begin(), part.end());
    }
  }
  return TestErl(
      curves.size(), curves[0].size(),
      [&curves](std::size_t i) { return std::span<const double>(curves[i]); }, below, level_, jobs);
}

void ComparisonBuilder::TestInPasses() {
  // Which simulations each test ranks, as TestGlobally.
  const std::size_t runs = marks_.size();
  std::vector<char> inJoined(runs, 0);
  for (std::size_t i = 0; i < runs; ++i) {
    // Functions outside the joined set pass at once. Without joined functions all_of would hold
    // for every simulation, hence the test for an empty set before it.
    inJoined[i] =
        !joined_.Empty() && std::all_of(kSummaryFunctions.begin(), kSummaryFunctions.end(),
                                        [&](SummaryFunction function) {
                                          return !joined_.Has(function) || Ranked(function, i);
                                        })
            ? 1
            : 0;
  }
  const auto below = static_cast<std::size_t>(std::count(marks_.begin(), marks_.end(), 1));
  std::vector<ErlTailPart> joinedParts;
  for (const SummaryFunction function : functions_.List()) {
    // A flag for each simulation rather than a list as in TestGlobally, because the second pass
    // recorded the curves under their simulation's index.
    std::vector<char> in(runs, 0);
    for (std::size_t i = 0; i < runs; ++i) {
      in[i] = Ranked(function, i) ? 1 : 0;
    }
    const ErlTailPart part{&*owners_[function], colonyCurves_[function]};
    erl_[function] = TestErlFromTails(std::span(&part, 1), in, below, level_);
    if (joined_.Has(function)) {
      joinedParts.push_back(part);
    }
  }
  if (!joinedParts.empty()) {
    erlJoined_ = TestErlFromTails(joinedParts, inJoined, below, level_);
  }
}

Comparison ComparisonBuilder::Finish() {
  const RankedBelow below = marks_;
  if (inPasses_) {
    // Makes sure that owners_ is filled before TestInPasses dereferences it, even if no second
    // pass was run.
    EndFirstPass();
  }
  Comparison comparison;
  comparison.meanNN = TestScalar(colony_.meanNN, scalars_.meanNN, level_, below);
  if (colony_.clarkEvans) {
    comparison.clarkEvans = TestScalar(*colony_.clarkEvans, scalars_.clarkEvans, level_, below);
  }
  if (colony_.meanNNGap) {
    comparison.meanNNGap = TestScalar(*colony_.meanNNGap, scalars_.meanNNGap, level_, below);
  }
  comparison.functions = functions_;
  comparison.joined = joined_;
  for (const SummaryFunction function : functions_.List()) {
    comparison.function[function] = builders_[function]->Finish();
  }
  if (inPasses_) {
    TestInPasses();
  }
  // The results are moved out, so Finish is to be called once, and TestGlobally has to come before
  // it or these tests stay empty.
  comparison.erl = std::move(erl_);
  comparison.erlJoined = std::move(erlJoined_);
  std::vector<DeviationBuilder::Part> parts;
  for (const SummaryFunction function : joined_.List()) {
    if (deviation_[function]) {
      parts.push_back(deviation_[function]->Finish());
    }
  }
  // Without joined functions, or with no count of simulations given, there are no parts and the
  // test stays nullopt.
  if (!parts.empty()) {
    comparison.deviationJoined =
        TestDeviation(parts, static_cast<std::size_t>(std::count(below.begin(), below.end(), 1)));
  }
  return comparison;
}

Comparison Compare(const Measures& colony, std::span<const Measures> simulations,
                   const DistanceGrid& grid, double level) {
  return Compare(colony, simulations, SameGrid(grid), level);
}

Comparison Compare(const Measures& colony, std::span<const Measures> simulations,
                   const Grids& grids, double level, RankedBelow below, FunctionSet joined) {
  // An empty `below` means that no simulation ranks below; otherwise it needs one mark for each.
  if (!below.empty() && below.size() != simulations.size()) {
    throw std::invalid_argument("the simulations ranked below the colony do not match them");
  }
  // No passes are asked for, since every curve is at hand for TestGlobally. The count turns on the
  // deviation test when there is at least one simulation.
  ComparisonBuilder builder(colony, grids, level, joined, std::nullopt, simulations.size());
  for (std::size_t i = 0; i < simulations.size(); ++i) {
    builder.Add(simulations[i], !below.empty() && below[i] != 0);
  }
  for (const Measures& m : simulations) {
    builder.AddAgain(m);
  }
  builder.TestGlobally(
      [&](SummaryFunction function, std::size_t i) { return simulations[i].Curve(function); }, 1);
  return builder.Finish();
}

}  // namespace analysis
