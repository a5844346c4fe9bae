#include "comparison/simulation.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "analysis/comparison.h"
#include "analysis/shares_on_threads.h"
#include "comparison/colony_radii.h"
#include "comparison/pattern_of.h"
#include "comparison/run_limits.h"
#include "sampling/model_run.h"
#include "sampling/sample_state.h"

namespace comparison {
namespace {

// What a thread needs to make and measure a run, kept from one run to the next: fresh storage for
// every run cost more than the measuring (its pages are new to the process each time).
struct Workspace {
  sampling::SampleState model;
  analysis::Pattern pattern;
  analysis::MeasureWorkspace measure;
  std::vector<double> radii;  // the colony's radii in the run's order, when the run takes them
};

// The workspaces of one set of simulations; runs on any thread take one and give it back, as the
// run stream starts threads afresh for each round of chunks.
class WorkspacePool {
 public:
  std::unique_ptr<Workspace> Take() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (!idle_.empty()) {
        std::unique_ptr<Workspace> workspace = std::move(idle_.back());
        idle_.pop_back();
        return workspace;
      }
    }
    return std::make_unique<Workspace>();
  }

  void Give(std::unique_ptr<Workspace> workspace) noexcept {
    const std::lock_guard<std::mutex> lock(mutex_);
    try {
      idle_.push_back(std::move(workspace));
    } catch (...) {
      // Without room to keep it, the workspace is released here.
    }
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<Workspace>> idle_;
};

class WorkspaceLease {
 public:
  explicit WorkspaceLease(WorkspacePool& pool) : pool_(pool), workspace_(pool.Take()) {}
  ~WorkspaceLease() { pool_.Give(std::move(workspace_)); }
  WorkspaceLease(const WorkspaceLease&) = delete;
  WorkspaceLease& operator=(const WorkspaceLease&) = delete;
  Workspace* get() const { return workspace_.get(); }

 private:
  WorkspacePool& pool_;
  std::unique_ptr<Workspace> workspace_;
};

// The simulated curves of every run, one row of every measured function's values per run, in
// storage whose pages are all made at once: page by page, as a growing heap makes them, they cost
// more than the runs' measuring.
class CurveStore {
 public:
  CurveStore(std::size_t runs, const analysis::Grids& grids) {
    for (const analysis::SummaryFunction function : analysis::kSummaryFunctions) {
      offset_[function] = stride_;
      points_[function] = grids[function] ? grids[function]->r.size() : 0;
      stride_ += points_[function];
    }
    has_.assign(runs * analysis::kSummaryFunctionCount, 0);
    size_ = runs * stride_;
    const std::size_t bytes = size_ * sizeof(double);
    if (bytes >= kMapFrom) {
      void* mapped =
          mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (mapped != MAP_FAILED) {
        // Advice only: without it (an older kernel) the pages are made as they are first written.
#ifdef MADV_HUGEPAGE
        madvise(mapped, bytes, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
        madvise(mapped, bytes, MADV_POPULATE_WRITE);
#endif
        data_ = static_cast<double*>(mapped);
        mappedBytes_ = bytes;
        return;
      }
    }
    fallback_.resize(size_);
    data_ = fallback_.data();
  }
  ~CurveStore() {
    if (mappedBytes_ != 0) {
      munmap(data_, mappedBytes_);
    }
  }
  CurveStore(const CurveStore&) = delete;
  CurveStore& operator=(const CurveStore&) = delete;

  // Keeps run `index`'s curves, those the run has of the functions the store was made for.
  void Keep(std::size_t index, const analysis::Measures& measures) {
    double* row = data_ + index * stride_;
    for (const analysis::SummaryFunction function : analysis::kSummaryFunctions) {
      const std::optional<std::vector<double>>& curve = measures.curves[function];
      const bool kept = points_[function] > 0 && curve.has_value();
      has_[index * analysis::kSummaryFunctionCount + analysis::IndexOf(function)] = kept ? 1 : 0;
      if (kept) {
        std::copy(curve->begin(), curve->end(), row + offset_[function]);
      }
    }
  }
  // Empty for a run without the function.
  std::span<const double> Curve(analysis::SummaryFunction function, std::size_t index) const {
    if (has_[index * analysis::kSummaryFunctionCount + analysis::IndexOf(function)] == 0) {
      return {};
    }
    return {data_ + index * stride_ + offset_[function], points_[function]};
  }
  analysis::ComparisonBuilder::Curves CurvesOf(std::size_t index) const {
    analysis::ComparisonBuilder::Curves curves;
    for (const analysis::SummaryFunction function : analysis::kSummaryFunctions) {
      curves[function] = Curve(function, index);
    }
    return curves;
  }
  analysis::ComparisonBuilder::CurveAt At() const {
    return [this](analysis::SummaryFunction function, std::size_t index) {
      return Curve(function, index);
    };
  }

 private:
  // Smaller stores come from the heap: mapping pays only for many pages.
  static constexpr std::size_t kMapFrom = std::size_t{1} << 20;

  analysis::PerFunction<std::size_t> offset_;
  analysis::PerFunction<std::size_t> points_;
  std::size_t stride_ = 0;
  // Per run and function: whether it has the curve. Chars, not bits: runs on several threads
  // write their own.
  std::vector<char> has_;
  std::size_t size_ = 0;
  double* data_ = nullptr;
  std::size_t mappedBytes_ = 0;
  std::vector<double> fallback_;
};

// One run of the model, measured when it is one of the colony's simulations.
struct Simulation {
  sampling::RunKind kind = sampling::RunKind::Failed;
  RunStop stop;       // when not complete
  bool used = false;  // complete, with as many nests without a place as the colony
  std::string rows;
  analysis::Measures measures{};  // of a run used
  // Of the second pass: what the tests take from its curves beside their values.
  analysis::ComparisonBuilder::Departures departures;
  int unplacedNests = 0;
  std::uint32_t startState = 0;
  std::uint32_t endState = 0;
};

// The curves of `measures`, as the builder takes them apart.
analysis::ComparisonBuilder::Curves CurvesIn(const analysis::Measures& measures) {
  analysis::ComparisonBuilder::Curves curves;
  for (const analysis::SummaryFunction function : analysis::kSummaryFunctions) {
    curves[function] = measures.Curve(function);
  }
  return curves;
}

// What every run of one set shares.
struct RunContext {
  const sampling::ModelParameters& model;
  const analysis::Grids& grids;
  bool withRadii;
  std::span<const double> colonyRadii;  // empty: the model draws the radii
  int unplacedNests;                    // the colony's: the runs used have as many
  std::uint32_t seed;
  WorkspacePool& pool;
};

// Makes run `run` and, when it is one of the colony's simulations, measures it (its nests stay in
// the workspace's lists until its next run, so a run set aside costs no measuring). With `again`
// (the second pass) the record has the curves' departures too; `usedRuns`, the numbers of the runs
// used in increasing order, gives each run's place among them.
Simulation Execute(const RunContext& context, int run, std::uint32_t startState,
                   const SimulationSinks* keepRows, const analysis::ComparisonBuilder* again,
                   std::span<const int> usedRuns = {}) {
  Simulation simulation;
  simulation.startState = startState;
  const WorkspaceLease lease(context.pool);
  Workspace* const workspace = lease.get();
  if (context.colonyRadii.empty()) {
    workspace->model.givenRadii = {};
  } else {
    RadiiForRun(context.colonyRadii, context.seed, run, workspace->radii);
    workspace->model.givenRadii = workspace->radii;
  }
  const sampling::RunOutcome outcome = sampling::ExecuteModelRun(
      context.model, run, startState, [](const sampling::NestList&) {}, workspace->model);
  simulation.kind = outcome.kind;
  simulation.unplacedNests = outcome.unplacedNests;
  simulation.stop = {.run = run,
                     .kind = outcome.kind,
                     .refusal = outcome.refusal,
                     .lambda = outcome.lambda,
                     .failure = outcome.failure};
  simulation.endState = outcome.endState;
  simulation.used =
      outcome.kind == sampling::RunKind::Complete && outcome.unplacedNests == context.unplacedNests;
  if (!simulation.used) {
    return simulation;
  }
  const sampling::NestList& nests = workspace->model.Nests;
  FillPattern(nests, context.withRadii, workspace->pattern);
  analysis::Measure(workspace->pattern, context.grids, workspace->measure, simulation.measures);
  if (again != nullptr) {
    const auto place = std::lower_bound(usedRuns.begin(), usedRuns.end(), run);
    if (place != usedRuns.end() && *place == run) {
      simulation.departures = again->DeparturesOf(
          static_cast<std::size_t>(place - usedRuns.begin()), CurvesIn(simulation.measures));
    }
  }
  if (keepRows != nullptr) {
    simulation.rows = keepRows->format(run, nests);
  }
  return simulation;
}

// The second pass over kept curves: their departures worked out on `jobs` threads, each a share
// of the runs, then handed over in run order.
void AddKeptAgain(analysis::ComparisonBuilder& builder, const CurveStore& store, std::size_t runs,
                  int jobs) {
  builder.EndFirstPass();
  std::vector<analysis::ComparisonBuilder::Departures> departures(runs);
  const auto work = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      departures[i] = builder.DeparturesOf(i, store.CurvesOf(i));
    }
  };
  const std::size_t threads = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(jobs, 1)),
                                                      1, std::max(runs, std::size_t{1}));
  analysis::RunSharesOnThreads(
      threads, [&](std::size_t t) { work(runs * t / threads, runs * (t + 1) / threads); });
  builder.AddAllAgain(departures, store.At(), jobs);
}

// How often, in runs made, the set looks whether the G is out of the model's reach.
constexpr long long kReachLook = 16;

// The fewest simulations with which a test at `level` can reject; every one asked for when the
// level cannot be reached.
int LeastRuns(int asked, double level) {
  return std::min(asked, FewestRunsToReject(level).value_or(asked));
}

// The set as it stands after the first `runs` runs used, as a set of `asked` would end there (with
// `runs` of them, or at its cap of runs made): their scalars (from `scalars`), curves (from
// `store`) and unplaced nests, tested afresh; no tests when too few for one (Unreached).
SimulationSet PrefixSet(const analysis::Measures& colony, const analysis::Grids& grids,
                        analysis::FunctionSet joined, double level, const SimulationSet& whole,
                        const analysis::SimulatedScalars& scalars, const CurveStore& store,
                        std::size_t runs, int asked, int jobs) {
  SimulationSet set;
  set.complete = true;
  set.runs = runs;
  set.asked = asked;
  set.drawn = whole.drawn;
  set.drawCap = DrawCap(asked);
  set.leastRuns = LeastRuns(asked, level);
  set.unplacedNests = whole.unplacedNests;
  if (set.Unreached()) {
    set.scalars = scalars;  // of the `runs` used so far, every one
    return set;
  }
  analysis::ComparisonBuilder builder(colony, grids, level, joined, std::nullopt, runs);
  for (std::size_t i = 0; i < runs; ++i) {
    analysis::Measures measures{};
    measures.hullArea = scalars.hullArea[i];
    measures.boxArea = scalars.boxArea[i];
    measures.meanNN = scalars.meanNN[i].value_or(std::numeric_limits<double>::quiet_NaN());
    measures.clarkEvans = scalars.clarkEvans[i];
    measures.meanNNGap = scalars.meanNNGap[i];
    builder.Add(measures, store.CurvesOf(i));
  }
  AddKeptAgain(builder, store, runs, jobs);
  builder.TestGlobally(store.At(), jobs);
  set.tests = builder.Finish();
  set.scalars = builder.TakeScalars();
  return set;
}

// Whether a stop was asked for; if so the set says so.
bool StopAsked(const SimulationSinks& sinks, SimulationSet& set) {
  if (sinks.stop == nullptr || !sinks.stop->load(std::memory_order_relaxed)) {
    return false;
  }
  set.stoppedByRequest = true;
  set.runStop = RunStop{.requested = true};
  return true;
}

}  // namespace

// Complexity: the steps in their order, each ending early on its own fault, read at once.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
SimulationSet Simulate(const sampling::ModelParameters& model, sampling::RunSchedule schedule,
                       std::uint32_t seed, const analysis::Measures& colony,
                       const analysis::Grids& grids, bool withRadii, double level,
                       const ColonyConditions& conditions, const SimulationSinks& sinks,
                       std::size_t curveBudget, const Checkpoint* checkpoint, bool stream,
                       analysis::FunctionSet joined) {
  SimulationSet set;
  set.asked = std::max(schedule.runs, 0);
  set.drawCap = DrawCap(set.asked);
  set.leastRuns = LeastRuns(set.asked, level);
  const bool twice = SimulationPasses(schedule.runs, grids, curveBudget) == 2;
  const auto runs = static_cast<std::size_t>(set.asked);
  // Runs made twice give the global tests from the two passes, in tails as deep as the budget
  // holds (at most kTailBudget), or deeper when the level asks for it (ErlTailDepth).
  std::optional<analysis::ComparisonBuilder::GlobalInPasses> inPasses;
  if (twice) {
    inPasses =
        analysis::ComparisonBuilder::GlobalInPasses{runs, std::min(curveBudget, kTailBudget)};
  }
  analysis::ComparisonBuilder builder(colony, grids, level, joined, inPasses, runs, stream);
  WorkspacePool pool;
  const RunContext context{model, grids, withRadii, conditions.radii, conditions.unplacedNests,
                           seed,  pool};
  // The runs' curves, when they fit in the budget: the second pass reads them here.
  std::optional<CurveStore> kept;
  if (!twice) {
    kept.emplace(runs, grids);
  }
  CurveStore* const store = kept ? &*kept : nullptr;
  const bool keepRows = static_cast<bool>(sinks.format) && static_cast<bool>(sinks.rows);
  const auto progress = [&](std::size_t done) {
    if (sinks.progress) {
      sinks.progress(static_cast<int>(done));
    }
  };
  // The set of the checkpoint's runs, when they decided.
  std::optional<SimulationSet> decided;
  // The sets at which the set looks back: those of the checkpoint short of all of them, each once,
  // when its runs are in or its cap of runs made is reached without them.
  struct Look {
    std::size_t runs = 0;
    bool done = false;
  };
  std::vector<Look> looks;
  if (checkpoint != nullptr && store != nullptr && checkpoint->decides) {
    for (const int look : checkpoint->runs) {
      if (look > 0 && look < schedule.runs) {
        looks.push_back({static_cast<std::size_t>(look)});
      }
    }
  }
  // Whether the set of a look due now decides; `decided` is then that set.
  const auto looksBack = [&] {
    for (Look& look : looks) {
      if (look.done || (set.runs < look.runs && set.drawn < DrawCap(static_cast<int>(look.runs)))) {
        continue;
      }
      look.done = true;
      SimulationSet first = PrefixSet(colony, grids, joined, level, set, builder.Scalars(), *store,
                                      set.runs, static_cast<int>(look.runs), schedule.jobs);
      if (first.Unreached() ||
          (first.tests && checkpoint->decides(static_cast<int>(look.runs), *first.tests))) {
        decided = std::move(first);
        return true;
      }
    }
    return false;
  };
  // The runs used, by number, for the second pass: a few bytes per simulation, however many runs
  // were set aside.
  std::vector<int> usedRuns;
  bool enough = runs == 0;
  bool outOfReach = false;  // OutOfReach said so: the set ends there, complete
  // Whether the runs so far put the G out of the model's reach; looked at every kReachLook runs.
  const auto reachLost = [&] {
    outOfReach = set.drawn % kReachLook == 0 && OutOfReach(set.drawn, set.runs, set.leastRuns);
    return outOfReach;
  };
  std::uint32_t state = seed;
  const sampling::RunSchedule draws{static_cast<int>(set.drawCap), schedule.jobs};
  set.complete = enough ||
                 sampling::RunOnStream(
                     model, draws, state,
                     [&](int run, std::uint32_t start) {
                       return Execute(context, run, start, keepRows ? &sinks : nullptr, nullptr);
                     },
                     [&](Simulation& simulation) {
                       if (simulation.kind != sampling::RunKind::Complete) {
                         set.runStop = simulation.stop;
                         return false;
                       }
                       ++set.drawn;
                       set.unplacedNests.push_back(simulation.unplacedNests);
                       if (!simulation.used) {
                         return !reachLost() && !looksBack() && !StopAsked(sinks, set);
                       }
                       usedRuns.push_back(static_cast<int>(set.drawn));
                       if (keepRows) {
                         sinks.rows(simulation.rows);
                       }
                       if (store != nullptr) {
                         store->Keep(set.runs, simulation.measures);
                         builder.Add(simulation.measures, store->CurvesOf(set.runs));
                       } else {
                         builder.Add(simulation.measures);
                       }
                       progress(++set.runs);
                       if (reachLost() || looksBack()) {
                         return false;
                       }
                       if (set.runs == runs) {
                         enough = true;
                         return false;
                       }
                       return !StopAsked(sinks, set);
                     },
                     [] {}) ||
                 enough || outOfReach;
  if (decided) {
    return std::move(*decided);
  }
  if (!set.complete || set.runs < static_cast<std::size_t>(set.leastRuns)) {
    set.scalars = builder.TakeScalars();
    return set;
  }
  if (twice) {
    // The same runs from the same seed: each must come out as it did the first time.
    builder.EndFirstPass();
    long long made = 0;
    std::size_t again = 0;
    state = seed;
    set.complete = sampling::RunOnStream(
        model, {static_cast<int>(set.drawn), schedule.jobs}, state,
        [&](int run, std::uint32_t start) {
          return Execute(context, run, start, nullptr, &builder, usedRuns);
        },
        [&](Simulation& simulation) {
          if (simulation.kind != sampling::RunKind::Complete) {
            set.runStop = simulation.stop;
            set.runStop->madeAgain = true;
            return false;
          }
          const auto index = static_cast<std::size_t>(made++);
          if (index >= set.unplacedNests.size() ||
              simulation.unplacedNests != set.unplacedNests[index]) {
            set.runStop = RunStop{.run = static_cast<int>(made), .cameOutDifferently = true};
            return false;
          }
          if (!simulation.used) {
            return !StopAsked(sinks, set);
          }
          if (again >= set.runs ||
              std::bit_cast<std::uint64_t>(simulation.measures.meanNN) !=
                  std::bit_cast<std::uint64_t>(*builder.Scalars().meanNN[again])) {
            set.runStop = RunStop{.run = static_cast<int>(made), .cameOutDifferently = true};
            return false;
          }
          builder.AddAgain(CurvesIn(simulation.measures), simulation.departures);
          progress(set.runs + ++again);
          return !StopAsked(sinks, set);
        },
        [] {});
    if (set.complete && again != set.runs) {
      set.complete = false;
      set.runStop = RunStop{.cameOutDifferently = true};
    }
    if (!set.complete) {
      set.scalars = builder.TakeScalars();
      return set;
    }
  } else {
    AddKeptAgain(builder, *kept, set.runs, schedule.jobs);
    builder.TestGlobally(kept->At(), schedule.jobs);
    kept.reset();
  }
  set.tests = builder.Finish();
  set.scalars = builder.TakeScalars();
  return set;
}

}  // namespace comparison
