#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "sampling/model_parameters.h"
#include "sampling/model_run.h"

namespace sampling {

// How many runs to make on one stream, and on how many threads.
struct RunSchedule {
  int runs = 1;
  int jobs = 1;  // threads; the records do not depend on it
};

// Makes runs 1 to schedule.runs of the model with `parameters` on one uniform stream from `state`,
// on schedule.jobs threads, and hands each run's record to `emit` in run order; `state` ends where
// the last emitted run left the stream. `execute(run, startState)` makes one run's record (from
// any thread; the record has startState and endState); `emit(record)` returns false to stop the
// stream after that run, and the call then returns false; `roundDone()` is called after each round
// of chunks has been emitted.
//
// Every run's start on the stream is known ahead (PredictEndState), so chunks of consecutive runs
// are made on several threads at once and the records are the same for every number of threads.
template <class Execute, class Emit, class RoundDone>
bool RunOnStream(const ModelParameters& parameters, RunSchedule schedule, std::uint32_t& state,
                 Execute execute, Emit emit, RoundDone roundDone) {
  // Each thread takes a chunk of consecutive runs; small runs are grouped so that a chunk lasts
  // about this long and starting threads costs little beside it.
  constexpr auto kChunkDuration = std::chrono::milliseconds(5);
  constexpr int kMaxChunkRuns = 256;
  using Record = decltype(execute(1, state));

  const auto executeChunk = [&execute](int firstRun, int count, std::uint32_t startState) {
    std::vector<Record> records;
    records.reserve(count);
    for (int i = 0; i < count; ++i) {
      records.push_back(execute(firstRun + i, startState));
      startState = records.back().endState;
    }
    return records;
  };

  int run = 1;
  int chunkRuns = 1;
  while (run <= schedule.runs) {
    const int jobs = std::min(schedule.jobs, schedule.runs - run + 1);
    if (jobs <= 1) {
      Record record = execute(run, state);
      state = record.endState;
      ++run;
      if (!emit(record)) {
        return false;
      }
      continue;
    }
    // Chunks start where the runs before them will have left the stream; each thread runs its
    // chunk on a stream of its own, and the records are emitted in run order afterwards. A
    // chunk's thread starts as soon as its start is known, while the next start is worked out
    // here.
    std::vector<int> firsts, counts;
    for (int t = 0, next = run; t < jobs && next <= schedule.runs; ++t) {
      firsts.push_back(next);
      counts.push_back(std::min(chunkRuns, schedule.runs - next + 1));
      next += counts.back();
    }
    const std::size_t last = firsts.size() - 1;
    std::vector<std::uint32_t> starts(firsts.size(), state);
    std::vector<std::vector<Record>> chunks(firsts.size());
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < last; ++t) {
      threads.emplace_back([&, t] { chunks[t] = executeChunk(firsts[t], counts[t], starts[t]); });
      starts[t + 1] = starts[t];
      for (int i = 0; i < counts[t]; ++i) {
        starts[t + 1] = PredictEndState(parameters, starts[t + 1]);
      }
    }
    const auto started = std::chrono::steady_clock::now();
    chunks[last] = executeChunk(firsts[last], counts[last], starts[last]);
    const auto took = std::chrono::steady_clock::now() - started;
    for (std::thread& thread : threads) {
      thread.join();
    }
    // The next chunks last about kChunkDuration, judged by the one just made here.
    const double scale = std::chrono::duration<double>(kChunkDuration).count() /
                         std::max(std::chrono::duration<double>(took).count(), 1e-9);
    chunkRuns = std::clamp(static_cast<int>(counts[last] * std::min(scale, 4.0)), 1, kMaxChunkRuns);
    for (std::size_t t = 0; t < chunks.size(); ++t) {
      // A chunk that started from a wrong prediction (a run before it ended early) is made again
      // in the next round from where the stream really stands.
      if (starts[t] != state) {
        break;
      }
      for (Record& record : chunks[t]) {
        state = record.endState;
        ++run;
        if (!emit(record)) {
          return false;
        }
      }
    }
    roundDone();
  }
  return true;
}

}  // namespace sampling
