#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "analysis/comparison.h"
#include "analysis/distance_grid.h"
#include "sampling/model_run.h"

namespace comparison {

// Why a set of runs ended before it was whole.
struct RunStop {
  int run = 0;
  sampling::RunKind kind = sampling::RunKind::Refused;  // Refused or Failed
  std::optional<sampling::Refusal> refusal = {};        // of a refused run, when the model says why
  long double lambda = 0;    // of a refused run: the mean number of places
  std::string failure = {};  // what a failed run raised, in the system's words
  bool madeAgain = false;    // the run went wrong when made a second time for the tests
  // The runs made a second time for the tests differ from the first (run 0: their number does).
  bool cameOutDifferently = false;
  bool requested = false;  // a stop was asked for
};

// Runs of the model made at most per simulation asked for, while looking for runs that leave as
// many nests without a place as the colony (ColonyConditions::unplacedNests).
inline constexpr int kDrawsPerRun = 100;
// The most runs made for `runs` simulations.
long long DrawCap(int runs);

// A G whose runs are like the colony in fewer than one in kDrawsPerRun of them is out of the
// model's reach: at the cap it would give fewer simulations than the asked for, most often far
// fewer than a test needs. The runs stop as soon as their count shows it with this risk of a
// wrong call (OutOfReach), so that a G where the model hardly ever places every nest costs a few
// hundred runs, not the whole cap.
inline constexpr long double kReachRisk = 0.001L;

// Whether `used` runs like the colony among `drawn` show, with risk at most kReachRisk, that fewer
// than one in kDrawsPerRun of the model's runs are like it: P(Binomial(drawn, 1 / kDrawsPerRun)
// <= used) <= kReachRisk. Only while `used` is below `leastRuns`: a G with enough for a test is
// compared with them.
bool OutOfReach(long long drawn, std::size_t used, int leastRuns);

// What the report, the curves and the plot need of the simulations of one value of G: runs of the
// batch tool with the same model and seed (run k is its run k), measured as the colony is. The
// runs used are those that left as many nests without a place as the colony, in run order; the
// others are set aside. Their curves are not kept: only the tests, and a few numbers per run.
struct SimulationSet {
  bool complete = false;          // false when a run was refused or failed, or a stop was asked for
  bool stoppedByRequest = false;  // the set ends early because a stop was asked for
  std::optional<RunStop> runStop;  // why, when not complete
  std::size_t runs = 0;            // runs used: the colony's simulations
  int asked = 0;                   // simulations asked for
  long long drawn = 0;             // runs made, those set aside included
  long long drawCap = 0;           // DrawCap(asked)
  int leastRuns = 0;               // the fewest simulations with which a test can reject
  // Per run used, in run order: the scalar statistics (the plot's histograms).
  analysis::SimulatedScalars scalars;
  // Per run made, in run order: the nests after the first that found no free place and were put
  // at the centre, where they pile up.
  std::vector<int> unplacedNests;
  std::optional<analysis::Comparison> tests;  // when complete and not Unreached

  // Runs set aside: they left another number of nests without a place than the colony.
  long long SetAside() const { return drawn - static_cast<long long>(runs); }
  // Every run was made, but fewer of them than a test needs were like the colony, within the cap
  // or when OutOfReach said so before it: at this G the model does not reach the colony, which is
  // neither accepted nor rejected.
  bool Unreached() const { return complete && runs < static_cast<std::size_t>(leastRuns); }
  // Unreached before the cap, by OutOfReach.
  bool UnreachedEarly() const { return Unreached() && drawn < drawCap; }
  // Every run was made, and fewer than asked were used: the cap was reached.
  bool Short() const { return complete && runs < static_cast<std::size_t>(asked); }
};

// How often the simulations of one G put nests at the centre for want of a free place.
struct UnplacedSummary {
  double share = 0;  // of the simulations with one such nest or more
  double mean = 0;   // such nests per simulation
  double lo = 0;     // the quantiles (1 - level) / 2 and (1 + level) / 2 of their number (R type 7)
  double hi = 0;
};
// nullopt when there are no simulations.
std::optional<UnplacedSummary> SummariseUnplaced(const std::vector<int>& unplacedNests,
                                                 double level);

// Bytes of simulated curves kept for the tests; when a value of G's runs would need more, its
// runs are made a second time instead, from the same seed (the same runs: the model is
// deterministic), so that memory does not grow with the number of simulations. 80 MiB keeps the
// curves of 10,220 simulations on the 513 distances of each function, so that 10,000 cost about
// ten times 1,000, not sixteen; the global extreme rank tests rank kept curves in a quarter as
// many bytes again (ranks in 16 bits), and a comparison of 10,000 peaks near 120 MB. Runs made
// twice keep each distance's extreme values instead, in kTailBudget bytes, or more when the level
// needs them (analysis::ErlTailDepth), and the global tests rank the curves by them
// (analysis/erl_stream.h): under 100 MB however many.
inline constexpr std::size_t kCurveBudget = std::size_t{80} << 20;
inline constexpr std::size_t kTailBudget = std::size_t{40} << 20;

// How often each run of one value of G is made: 1 when the runs' curves fit in `curveBudget`
// bytes, otherwise 2.
int SimulationPasses(int runs, const analysis::Grids& grids,
                     std::size_t curveBudget = kCurveBudget);

}  // namespace comparison
