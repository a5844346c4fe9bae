// What the simulations take from the colony: its radii in a random order, and its nests each at a
// place of their own, so that only the model's runs that placed every nest are its simulations.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "analysis/measures.h"
#include "comparison/colony_radii.h"
#include "comparison/engine.h"
#include "comparison/model_from_colony.h"
#include "comparison/pattern_of.h"
#include "comparison/simulation.h"
#include "sampling/model_run.h"
#include "sampling/nest_lists.h"
#include "sampling/run_bounds.h"
#include "sampling/sample_state.h"

namespace comparison {
namespace {

using analysis::SummaryFunction;

// A G and a number of simulations at which fewer runs than asked, but enough for a test, place
// every nest of the grid colony below within the cap.
constexpr long double kShortG = 0.45L;
constexpr int kShortRuns = 40;

// Nests of the given radii on a loose grid, `spacing` m apart.
Colony GridColony(const std::vector<double>& radii, double spacing) {
  Colony colony;
  colony.form = ColonyForm::Table;
  colony.hasRadii = true;
  const auto side = static_cast<std::size_t>(std::ceil(std::sqrt(radii.size())));
  for (std::size_t i = 0; i < radii.size(); ++i) {
    const std::size_t column = i % side;
    const std::size_t row = i / side;
    colony.nests.push_back({static_cast<double>(column) * spacing,
                            static_cast<double>(row) * spacing, radii[i], i + 2});
  }
  return colony;
}

ComparisonResult Prepared(Colony colony, int runs, std::optional<RadiiSource> radii = {}) {
  ComparisonRequest request;
  request.colony = std::move(colony);
  request.colonyName = "grid";
  request.radii = radii;
  request.G = {1};
  request.runs = runs;
  auto prepared = PrepareComparison(request);
  EXPECT_TRUE(std::holds_alternative<ComparisonResult>(prepared));
  return std::get<ComparisonResult>(std::move(prepared));
}

// Each simulated colony's radii, in nest order, as the runs made them.
std::vector<std::vector<double>> RadiiOfRuns(ComparisonResult& result, long double G,
                                             std::uint32_t seed, int jobs) {
  std::vector<std::vector<double>> radii;
  SimulationSinks sinks;
  sinks.format = [](int, const sampling::NestList& nests) {
    std::string text;
    for (const auto& nest : nests) {
      text += std::to_string(nest.r) + ' ';
    }
    return text;
  };
  sinks.rows = [&](const std::string& text) {
    std::vector<double> run;
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t used = 0;
      run.push_back(std::stod(text.substr(at), &used));
      at += used + 1;
    }
    radii.push_back(run);
  };
  CompareAtG(result, G, seed, jobs, sinks);
  return radii;
}

TEST(RadiiForRun, APermutationOfItsOwnPerRun) {
  const std::vector<double> radii = {0.5, 0.25, 0.25, 1, 2, 0.75, -0.5};
  std::vector<double> sorted = radii;
  std::sort(sorted.begin(), sorted.end());
  std::vector<double> first;
  std::vector<double> again;
  int differing = 0;
  for (int run = 1; run <= 50; ++run) {
    RadiiForRun(radii, 7u, run, first);
    RadiiForRun(radii, 7u, run, again);
    EXPECT_EQ(first, again) << run;
    std::vector<double> multiset = first;
    std::sort(multiset.begin(), multiset.end());
    EXPECT_EQ(multiset, sorted) << run;
    differing += first != radii ? 1 : 0;
  }
  EXPECT_GE(differing, 45);
  RadiiForRun({}, 7u, 1, first);
  EXPECT_TRUE(first.empty());
}

// Every order of three radii equally often: 6000 runs, 1000 each expected, sd about 29.
TEST(RadiiForRun, EveryOrderEquallyLikely) {
  const std::vector<double> radii = {1, 2, 3};
  std::map<std::vector<double>, int> counts;
  std::vector<double> ordered;
  for (std::uint32_t seed : {1u, 4000000000u}) {
    for (int run = 1; run <= 3000; ++run) {
      RadiiForRun(radii, seed, run, ordered);
      ++counts[ordered];
    }
  }
  ASSERT_EQ(counts.size(), 6u);
  for (const auto& [order, count] : counts) {
    EXPECT_NEAR(count, 1000, 150);
  }
}

// The simulations of a colony with radii take the colony's radii, each in an order of its own,
// the same for the same seed on any number of threads; asked for the model's, they draw them.
TEST(ColonyConditions, SimulationsTakeTheColonysRadii) {
  const std::vector<double> radii = {0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 0.4, 0.3, 0.55, 0.65};
  std::vector<double> sorted = radii;
  std::sort(sorted.begin(), sorted.end());
  ComparisonResult result = Prepared(GridColony(radii, 3), 20);
  EXPECT_EQ(result.model.radii, RadiiSource::Colony);
  const auto made = RadiiOfRuns(result, 1, 11u, 1);
  ASSERT_EQ(made.size(), 20u);
  int reordered = 0;
  for (const std::vector<double>& run : made) {
    std::vector<double> multiset = run;
    std::sort(multiset.begin(), multiset.end());
    EXPECT_EQ(multiset, sorted);
    reordered += run != radii ? 1 : 0;
  }
  EXPECT_GE(reordered, 19);
  EXPECT_EQ(RadiiOfRuns(result, 1, 11u, 2), made);

  ComparisonResult drawn = Prepared(GridColony(radii, 3), 20, RadiiSource::Model);
  EXPECT_EQ(drawn.model.radii, RadiiSource::Model);
  for (const std::vector<double>& run : RadiiOfRuns(drawn, 1, 11u, 1)) {
    std::vector<double> multiset = run;
    std::sort(multiset.begin(), multiset.end());
    EXPECT_NE(multiset, sorted);
  }
}

// Bounds that no simulation could pass are facts before any starts, with the bound.
TEST(ColonyConditions, AColonyOrAnMBeyondWhatASimulationHoldsGivesNoModel) {
  struct Case {
    std::size_t nests;
    long double M;
    std::optional<ModelProblem> problem;
    double bound;
  };
  const Case cases[] = {
      {4, 1, std::nullopt, 0},
      {4, 1e308L, ModelProblem::MTooLarge, sampling::LargestMeanRadius(4)},
      {4, sampling::LargestMeanRadius(4), std::nullopt, 0},
      {static_cast<std::size_t>(sampling::kMaxNests) + 1, 1, ModelProblem::TooManyNests,
       sampling::kMaxNests},
  };
  for (const Case& c : cases) {
    Colony colony;
    colony.nests.resize(c.nests);
    const auto model = ModelFromColony(c.M, 0.0L, colony, RadiiSource::Model);
    const auto* error = std::get_if<ModelError>(&model);
    ASSERT_EQ(error != nullptr, c.problem.has_value()) << c.nests << " " << c.M;
    if (error) {
      EXPECT_EQ(error->problem, *c.problem);
      EXPECT_EQ(error->bound, c.bound);
      EXPECT_EQ(error->nests, c.nests);
    }
  }
}

TEST(ColonyConditions, TheColonysRadiiNeedRadii) {
  Colony colony = GridColony(std::vector<double>(6, 0), 3);
  colony.hasRadii = false;
  ComparisonRequest request;
  request.colony = colony;
  request.M = 1;
  request.sigma2 = 0.01;
  request.G = {1};
  request.radii = RadiiSource::Colony;
  const auto refused = PrepareComparison(request);
  ASSERT_TRUE(std::holds_alternative<ComparisonError>(refused));
  EXPECT_EQ(std::get<ComparisonError>(refused).model.problem, ModelProblem::NoRadiiToReorder);
  request.colony = colony;
  request.radii.reset();
  const auto drawn = PrepareComparison(request);
  ASSERT_TRUE(std::holds_alternative<ComparisonResult>(drawn));
  EXPECT_EQ(std::get<ComparisonResult>(drawn).model.radii, RadiiSource::Model);
}

// The runs of the batch tool's stream from `seed` at `G`, with the colony's radii in each run's
// order: how many nests each left without a place, and the measures of each.
struct StreamRun {
  int unplaced = 0;
  analysis::Measures measures;
};
std::vector<StreamRun> StreamRuns(const ComparisonResult& result, long double G, std::uint32_t seed,
                                  int count) {
  const sampling::ModelParameters model{result.model.M.value, result.model.sigma2.value,
                                        static_cast<long double>(result.colony.nests.size()), G};
  std::vector<double> colonyRadii;
  for (const ColonyNest& nest : result.colony.nests) {
    colonyRadii.push_back(nest.r);
  }
  std::vector<StreamRun> runs;
  std::uint32_t state = seed;
  for (int run = 1; run <= count; ++run) {
    std::vector<double> radii;
    RadiiForRun(colonyRadii, seed, run, radii);
    sampling::SampleState scratch;
    scratch.givenRadii = radii;
    StreamRun made;
    const sampling::RunOutcome outcome = sampling::ExecuteModelRun(
        model, run, state,
        [&](const sampling::NestList& nests) {
          made.measures = analysis::Measure(PatternOf(nests, true), result.grids);
        },
        scratch);
    EXPECT_EQ(outcome.kind, sampling::RunKind::Complete);
    made.unplaced = outcome.unplacedNests;
    state = outcome.endState;
    runs.push_back(std::move(made));
  }
  return runs;
}

// The p-values of every test at one G, in a fixed order.
std::vector<double> PValues(const analysis::Comparison& tests) {
  const analysis::FunctionTest& G = tests.function[SummaryFunction::G].value();
  const analysis::FunctionTest& L = tests.function[SummaryFunction::L].value();
  return {tests.meanNN.pLess,
          tests.meanNN.pGreater,
          tests.clarkEvans.value().pLess,
          G.madP,
          G.dclfP,
          L.madP,
          L.dclfP,
          tests.erlJoined.value().p,
          tests.erl[SummaryFunction::G].value().p};
}

// At a G where many runs pile nests up at the centre, the colony's simulations are the runs of
// the stream that placed every nest, in order, and only they: every test, envelope and summary
// is the one of those runs alone, on any number of threads. The runs piling nests up are set
// aside and counted.
TEST(ColonyConditions, SimulationsAreTheStreamsRunsThatPlacedEveryNest) {
  const std::vector<double> radii(16, 0.5);
  constexpr int kRuns = 39;
  constexpr long double kG = 1.0L;
  ComparisonResult result = Prepared(GridColony(radii, 1.5), kRuns);
  ASSERT_EQ(result.colonyUnplaced, 0);
  const GResult made = CompareAtG(result, kG, 5u, 1, {});
  ASSERT_TRUE(made.tests);
  const SimulationSet& set = made.simulations;
  EXPECT_EQ(set.runs, static_cast<std::size_t>(kRuns));
  ASSERT_GT(set.SetAside(), 10) << "the G should make many runs pile nests up";

  const std::vector<StreamRun> stream = StreamRuns(result, kG, 5u, static_cast<int>(set.drawn));
  std::vector<int> unplaced;
  std::vector<analysis::Measures> placed;
  for (const StreamRun& run : stream) {
    unplaced.push_back(run.unplaced);
    if (run.unplaced == 0) {
      placed.push_back(run.measures);
    }
  }
  EXPECT_EQ(set.unplacedNests, unplaced);
  ASSERT_EQ(placed.size(), static_cast<std::size_t>(kRuns));
  EXPECT_EQ(stream.back().unplaced, 0) << "the set ends at its last simulation";
  const analysis::Comparison alone =
      analysis::Compare(result.colonyMeasures, placed, result.grids, result.level);
  EXPECT_EQ(PValues(*made.tests), PValues(alone));
  const auto& madeG = made.tests->function[SummaryFunction::G];
  const auto& madeL = made.tests->function[SummaryFunction::L];
  ASSERT_TRUE(madeG && madeL && made.tests->erlJoined);
  EXPECT_EQ(madeG->lo, alone.function[SummaryFunction::G]->lo);
  EXPECT_EQ(madeL->hi, alone.function[SummaryFunction::L]->hi);
  EXPECT_EQ(made.tests->erlJoined->lo, alone.erlJoined->lo);
  EXPECT_EQ(madeG->rankedBelow, 0u);
  EXPECT_EQ(set.scalars.meanNN.size(), static_cast<std::size_t>(kRuns));

  const GResult& onTwo = CompareAtG(result, kG, 5u, 2, {});
  ASSERT_TRUE(onTwo.tests);
  EXPECT_EQ(PValues(*onTwo.tests), PValues(*made.tests));
  EXPECT_EQ(onTwo.simulations.unplacedNests, set.unplacedNests);

  // Made twice for want of memory, the runs give the same tests.
  const SimulationSet twice =
      Simulate({result.model.M.value, result.model.sigma2.value, 16, kG}, {kRuns, 2}, 5u,
               result.colonyMeasures, result.grids, true, result.level, ConditionsOf(result), {},
               /*curveBudget=*/1);
  ASSERT_TRUE(twice.tests);
  EXPECT_EQ(twice.tests->meanNN.pLess, made.tests->meanNN.pLess);
  ASSERT_TRUE(twice.tests->function[SummaryFunction::G]);
  EXPECT_EQ(twice.tests->function[SummaryFunction::G]->madP, madeG->madP);
  EXPECT_EQ(twice.unplacedNests, set.unplacedNests);
}

// Where too few runs place every nest within the cap, the G has no tests and says how many of how
// many did; with enough for a test but fewer than asked, the tests rank among those.
TEST(ColonyConditions, AGWhereFewRunsPlaceEveryNestIsOutOfReach) {
  const std::vector<double> radii(16, 0.5);
  ComparisonResult result = Prepared(GridColony(radii, 1.5), 19);
  const GResult& crowded = CompareAtG(result, 0.02L, 5u, 2, {});
  EXPECT_TRUE(crowded.simulations.complete);
  EXPECT_TRUE(crowded.simulations.Unreached());
  EXPECT_FALSE(crowded.tests);
  // No run places every nest: 688 runs show, with risk 0.001, that fewer than 1 in 100 would.
  EXPECT_TRUE(crowded.simulations.UnreachedEarly());
  EXPECT_EQ(crowded.simulations.drawn, 688);
  EXPECT_EQ(crowded.simulations.drawCap, 19 * kDrawsPerRun);
  EXPECT_EQ(crowded.simulations.leastRuns, 19);

  const SimulationSet few =
      Simulate({result.model.M.value, result.model.sigma2.value, 16, kShortG}, {kShortRuns, 2}, 5u,
               result.colonyMeasures, result.grids, true, result.level, ConditionsOf(result), {});
  ASSERT_TRUE(few.Short()) << few.runs;
  EXPECT_FALSE(few.Unreached());
  EXPECT_EQ(few.drawn, DrawCap(kShortRuns));
  ASSERT_TRUE(few.tests && few.tests->function[SummaryFunction::G]);
  EXPECT_EQ(few.tests->function[SummaryFunction::G]->used, few.runs);
}

// A G is out of reach once the runs made show, with risk at most 0.001, that fewer than 1 in 100
// runs are like the colony; never while there are enough for a test.
TEST(ColonyConditions, OutOfReachOnceTheRunsShowIt) {
  const struct {
    long long drawn;
    std::size_t used;
    bool out;
  } cases[] = {
      {687, 0, false},  // 0.99^687 = 0.001003
      {688, 0, true},   // 0.99^688 = 0.000993
      {688, 1, false},  {1100, 1, true},   {1000, 2, false},
      {5000, 18, true}, {5000, 19, false},  // enough for a test: compared with them
      {0, 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OutOfReach(c.drawn, c.used, 19), c.out) << c.drawn << ' ' << c.used;
  }
}

// The G that gives room: the nearest above with tests whose runs all placed every nest; not one
// below, not one without tests, not one whose runs left a nest without a place.
TEST(ColonyConditions, NearestGWithRoom) {
  const auto at = [](long double g, std::vector<int> unplaced, bool tests = true) {
    GResult result;
    result.G = g;
    result.simulations.complete = true;
    result.simulations.unplacedNests = std::move(unplaced);
    if (tests) {
      result.tests = analysis::Comparison{};
    }
    return result;
  };
  ComparisonResult result;
  result.results = {at(0.5L, {0, 0}),          at(0.01L, {2, 0}), at(0.2L, {0, 0}, false),
                    at(0.05L, {0, 1}),         at(0.1L, {0, 0}),  at(0.08L, {0, 0}),
                    at(0.02L, {0, 3, 1}, true)};
  const struct {
    std::size_t of;
    std::optional<long double> roomy;
  } cases[] = {{1, 0.08L}, {6, 0.08L}, {5, 0.1L}, {0, std::nullopt}, {4, 0.5L}};
  for (const auto& c : cases) {
    EXPECT_EQ(NearestGWithRoom(result, result.results[c.of]), c.roomy) << c.of;
  }
}

// The duplicate places a warning names: the first three groups in the colony's order, the first
// five lines of each, and how many of each are left; every nest counted, (0, 0) noticed.
TEST(ColonyConditions, DuplicatesNamedInAWarning) {
  Colony colony;
  colony.form = ColonyForm::Table;
  std::size_t line = 2;
  const auto add = [&](double x, double y, int count) {
    for (int i = 0; i < count; ++i) {
      colony.nests.push_back({x, y, 0, line++});
    }
  };
  add(5, 5, 1);
  add(1, 1, 7);
  add(2, 2, 2);
  add(0, 0, 2);
  add(3, 3, 2);
  add(4, 4, 3);
  const std::optional<NamedDuplicates> named = NameDuplicates(colony);
  ASSERT_TRUE(named);
  EXPECT_EQ(named->places, 5u);
  EXPECT_EQ(named->nests, 16u);
  EXPECT_EQ(named->moreGroups, 2u);
  EXPECT_TRUE(named->atCentre);
  ASSERT_EQ(named->named.size(), 3u);
  EXPECT_EQ(named->named[0].x, 1);
  EXPECT_EQ(named->named[0].lines, (std::vector<std::size_t>{3, 4, 5, 6, 7}));
  EXPECT_EQ(named->named[0].moreLines, 2u);
  EXPECT_EQ(named->named[1].lines, (std::vector<std::size_t>{10, 11}));
  EXPECT_EQ(named->named[2].x, 0);
  EXPECT_FALSE(NameDuplicates(GridColony({1, 2, 3}, 2)));
}

// Two nests at one place in a map are a fault of the map, not a sign of the model's piles: the
// colony's simulations are the same runs as when the twin lies 1 mm off, and every test that
// does not look at distance 0 gives it the same p-value. The batch tool's own run with nests at
// the centre is compared with runs that left as many nests without a place.
TEST(ColonyConditions, TheSimulationsDoNotDependOnTheColonysDuplicates) {
  const std::vector<double> radii(16, 0.5);
  Colony twin = GridColony(radii, 1.5);
  twin.nests[1].x = twin.nests[0].x;
  twin.nests[1].y = twin.nests[0].y + 1e-3;
  Colony piled = GridColony(radii, 1.5);
  piled.nests[1].x = piled.nests[0].x;
  piled.nests[1].y = piled.nests[0].y;
  ComparisonResult apart = Prepared(twin, 39);
  ComparisonResult together = Prepared(piled, 39);
  ASSERT_EQ(together.colonyUnplaced, 0);
  const GResult& a = CompareAtG(apart, 1.2L, 5u, 1, {});
  const GResult& b = CompareAtG(together, 1.2L, 5u, 1, {});
  ASSERT_TRUE(a.tests && b.tests);
  EXPECT_EQ(a.simulations.unplacedNests, b.simulations.unplacedNests);
  EXPECT_EQ(a.simulations.drawn, b.simulations.drawn);
  ASSERT_TRUE(a.tests->function[SummaryFunction::G] && b.tests->function[SummaryFunction::G]);
  ASSERT_TRUE(a.tests->function[SummaryFunction::L] && b.tests->function[SummaryFunction::L]);
  EXPECT_EQ(a.tests->function[SummaryFunction::G]->mean,
            b.tests->function[SummaryFunction::G]->mean);
  EXPECT_EQ(a.tests->function[SummaryFunction::L]->madP,
            b.tests->function[SummaryFunction::L]->madP);

  Colony run = GridColony(radii, 1.5);
  run.modelOutput = true;
  run.nests[0].x = 0.25;
  for (std::size_t i : {std::size_t{3}, std::size_t{5}}) {
    run.nests[i].x = 0;
    run.nests[i].y = 0;
  }
  ComparisonResult batch = Prepared(run, 19);
  EXPECT_EQ(batch.colonyUnplaced, 2);
  const GResult& alike = CompareAtG(batch, 1.2L, 5u, 1, {});
  ASSERT_TRUE(alike.simulations.complete);
  const std::vector<StreamRun> stream =
      StreamRuns(batch, 1.2L, 5u, static_cast<int>(alike.simulations.drawn));
  std::size_t withTwo = 0;
  for (const StreamRun& made : stream) {
    withTwo += made.unplaced == 2 ? 1 : 0;
  }
  EXPECT_EQ(withTwo, alike.simulations.runs);
}

}  // namespace
}  // namespace comparison
