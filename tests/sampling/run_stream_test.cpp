#include "sampling/run_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "stream_helpers.h"

namespace sampling {
namespace {

struct Record {
  int run = 0;
  RunKind kind = RunKind::Failed;
  std::uint32_t startState = 0;
  std::uint32_t endState = 0;
  bool operator==(const Record&) const = default;
};

struct Stream {
  std::vector<Record> records;
  bool complete = false;
  std::uint32_t state = 0;
};

// Runs the stream, stopping after `stopAfter` records when it is positive.
Stream RunStream(const ModelParameters& parameters, RunSchedule schedule, std::uint32_t seed,
                 int stopAfter = 0) {
  Stream stream;
  stream.state = seed;
  stream.complete = RunOnStream(
      parameters, schedule, stream.state,
      [&parameters](int run, std::uint32_t start) {
        const RunOutcome outcome = ExecuteModelRun(parameters, run, start, [](const NestList&) {});
        return Record{run, outcome.kind, start, outcome.endState};
      },
      [&](const Record& record) {
        stream.records.push_back(record);
        return stopAfter <= 0 || static_cast<int>(stream.records.size()) < stopAfter;
      },
      [] {});
  return stream;
}

// The records and where the stream ends are those of one thread, for every number of threads,
// also when a run ends early and the runs after it start elsewhere than planned.
TEST(RunOnStream, ThreadsDoNotChangeTheRuns) {
  struct Case {
    const char* name;
    int runs;
    std::uint32_t seed;
    ModelParameters parameters;
  };
  // Without places a run draws 1 + 2 N uniforms; from this seed run 3 fails at its third nest.
  const std::uint32_t failsInRunThree = sampling_test::StateBefore(0, 2 * 11 + 1 + 2 + 2 + 1);
  const Case cases[] = {
      {"defaults", 40, 45296789u, {2, 0.5L, 20, 0.05L}},
      {"refused", 5, 1, {5, 0.5L, 64, 0.8L}},
      {"a run failing midway", 9, failsInRunThree, {0.01L, 0.5L, 5, 0.0001L}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Stream alone = RunStream(c.parameters, {c.runs, 1}, c.seed);
    ASSERT_EQ(alone.records.size(), static_cast<std::size_t>(c.runs));
    EXPECT_TRUE(alone.complete);
    std::uint32_t state = c.seed;
    for (const Record& record : alone.records) {
      EXPECT_EQ(record.startState, state) << "run " << record.run << " starts where the last ended";
      state = record.endState;
    }
    EXPECT_EQ(alone.state, state);
    for (const int jobs : {2, 3, 8}) {
      const Stream parallel = RunStream(c.parameters, {c.runs, jobs}, c.seed);
      EXPECT_EQ(parallel.records, alone.records) << jobs << " jobs";
      EXPECT_EQ(parallel.state, alone.state) << jobs << " jobs";
      EXPECT_TRUE(parallel.complete) << jobs << " jobs";
    }
  }
  EXPECT_EQ(RunStream({0.01L, 0.5L, 5, 0.0001L}, {4, 2}, failsInRunThree).records.at(2).kind,
            RunKind::Failed);
}

// A stop asked with a run's record ends the stream there: no later run is emitted and the stream
// stands where that run left it, ready for the next call.
TEST(RunOnStream, StopsAfterTheRecordThatAsksIt) {
  const ModelParameters defaults{2, 0.5L, 20, 0.05L};
  const Stream all = RunStream(defaults, {20, 1}, 45296789u);
  for (const int jobs : {1, 3}) {
    for (const int stopAfter : {1, 7}) {
      SCOPED_TRACE(std::to_string(jobs) + " jobs, stop after " + std::to_string(stopAfter));
      const Stream stopped = RunStream(defaults, {20, jobs}, 45296789u, stopAfter);
      EXPECT_FALSE(stopped.complete);
      ASSERT_EQ(stopped.records.size(), static_cast<std::size_t>(stopAfter));
      EXPECT_EQ(stopped.records.back(), all.records[stopAfter - 1]);
      EXPECT_EQ(stopped.state, stopped.records.back().endState);
    }
  }
}

// A run whose making throws ends the stream, whichever thread made it: the error reaches the
// caller once every thread has ended, and only the runs before it are emitted, in order.
TEST(RunOnStream, ARunThatThrowsEndsTheStream) {
  const ModelParameters defaults{2, 0.5L, 20, 0.05L};
  for (const int jobs : {1, 2, 4}) {
    SCOPED_TRACE(std::to_string(jobs) + " jobs");
    std::uint32_t state = 45296789u;
    std::vector<int> emitted;
    EXPECT_THROW(RunOnStream(
                     defaults, {30, jobs}, state,
                     [&defaults](int run, std::uint32_t start) {
                       if (run == 17) {
                         throw std::runtime_error("run 17");
                       }
                       const RunOutcome outcome =
                           ExecuteModelRun(defaults, run, start, [](const NestList&) {});
                       return Record{run, outcome.kind, start, outcome.endState};
                     },
                     [&](const Record& record) {
                       emitted.push_back(record.run);
                       return true;
                     },
                     [] {}),
                 std::runtime_error);
    EXPECT_LT(emitted.size(), 17u);
    for (std::size_t i = 0; i < emitted.size(); ++i) {
      EXPECT_EQ(emitted[i], static_cast<int>(i) + 1);
    }
  }
}

// The threads asked for, within the runs, the processors and the storage of large colonies.
TEST(RunOnStream, ThreadsForTheRunsTheMachineAndTheColony) {
  const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  EXPECT_EQ(ThreadsFor(1, 1000, 20), 1);
  EXPECT_EQ(ThreadsFor(8, 3, 20), std::min(3, processors));
  EXPECT_EQ(ThreadsFor(256, 1000, 20), processors);
  EXPECT_EQ(ThreadsFor(0, 1000, 20), 1);
  // Ten million nests take some 5 GB a thread: one thread, whatever was asked.
  EXPECT_EQ(ThreadsFor(256, 1000, 1e7L), 1);
  // A hundred thousand nests: at most about twenty threads' storage within the gigabyte.
  EXPECT_LE(ThreadsFor(256, 1000, 1e5L), 21);
  EXPECT_GE(ThreadsFor(256, 1000, 1e5L), std::min(processors, 20));
}

}  // namespace
}  // namespace sampling
