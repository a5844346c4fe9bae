#include "sampling/generate_sample.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fake_window.h"
#include "sampling/floating_point.h"
#include "stream_helpers.h"

namespace sampling {
namespace {

using sampling_test::FakeWindow;

struct NestRecord {
  int index;
  double x, y, r;
  bool operator==(const NestRecord&) const = default;
};

std::vector<NestRecord> Records(const NestList& nests) {
  std::vector<NestRecord> out;
  for (const TNest& n : nests) {
    out.push_back({n.index, n.x, n.y, n.r});
  }
  return out;
}

// What a run left: its summary or its error, the nests a caller was given, and the stream.
struct Result {
  std::optional<RunSummary> summary;
  std::string error;
  std::optional<std::vector<NestRecord>> nests;  // none when the caller was given none
  std::uint32_t endState = 0;
};

Result ThroughTheWindow(const ModelParameters& p, std::uint32_t start, PlacementRule rule) {
  SampleState state;
  state.uniform.UniformState = start;
  FakeWindow window(state);
  window.parameters = {
      {Parameter::M, p.M}, {Parameter::sigma2, p.sigma2}, {Parameter::N, p.N}, {Parameter::G, p.G}};
  Result result;
  try {
    result.summary = BgenerateClick(state, window, rule);
    if (!result.summary->refused) {
      result.nests = Records(state.Nests);
    }
  } catch (const std::exception& error) {
    result.error = error.what();
  }
  result.endState = state.uniform.UniformState;
  return result;
}

Result Generated(const ModelParameters& p, std::uint32_t start, PlacementRule rule) {
  UniformStream stream{start};
  Result result;
  try {
    result.summary = GenerateSample(
        p, stream,
        [&result](const NestList& nests) {
          EXPECT_FALSE(result.nests.has_value()) << "the nests are handed over once";
          result.nests = Records(nests);
        },
        rule);
  } catch (const std::exception& error) {
    result.error = error.what();
  }
  result.endState = stream.UniformState;
  return result;
}

// The same run as the window's Generate button makes from the same stream state with the same
// fields: the same nests, summary, error and end state, whether the run completes, is refused or
// fails early or midway.
TEST(GenerateSample, IsTheWindowsRun) {
  struct Case {
    const char* name;
    std::uint32_t start;
    ModelParameters parameters;
  };
  // Without places a run draws 1 + 2 N uniforms; from here the third nest draws a uniform of 0
  // for its logarithm.
  const std::uint32_t zeroForTheThirdNest = sampling_test::StateBefore(0, 1 + 2 + 2 + 1);
  const Case cases[] = {
      {"defaults", 45296789u, {2, 0.5L, 20, 0.05L}},
      // Distinct values in every field, so that a field read for another shows.
      {"every field its own", 7, {1.5L, 0.3L, 30, 0.2L}},
      {"many places", 1, {5, 0.5L, 63, 0.8L}},
      {"no places", 99, {0.01L, 0.5L, 5, 0.0001L}},
      {"refused", 1, {5, 0.5L, 64, 0.8L}},
      {"no nests", 1, {2, 0.5L, 0, 0.05L}},
      {"the plot side overflows", 1, {1e308L, 0.5L, 20, 0.05L}},
      {"a logarithm of 0 midway", zeroForTheThirdNest, {0.01L, 0.5L, 5, 0.0001L}},
  };
  for (const Case& c : cases) {
    for (const PlacementRule rule : {PlacementRule::Automatic, PlacementRule::Literal}) {
      SCOPED_TRACE(std::string(c.name) +
                   (rule == PlacementRule::Literal ? ", literal rule" : ", automatic rule"));
      const Result window = ThroughTheWindow(c.parameters, c.start, rule);
      const Result generated = Generated(c.parameters, c.start, rule);
      EXPECT_EQ(generated.error, window.error);
      EXPECT_EQ(generated.nests, window.nests);
      EXPECT_EQ(generated.endState, window.endState);
      ASSERT_EQ(generated.summary.has_value(), window.summary.has_value());
      if (window.summary) {
        EXPECT_EQ(generated.summary->refused, window.summary->refused);
        EXPECT_EQ(generated.summary->placeCount, window.summary->placeCount);
        EXPECT_EQ(generated.summary->unplacedNests, window.summary->unplacedNests);
        EXPECT_EQ(generated.summary->plotSide, window.summary->plotSide);
      }
    }
  }
}

// Consecutive runs on one stream are the window's runs one after the other, failed runs included:
// a failed run's draws are spent.
TEST(GenerateSample, LeavesTheStreamWhereTheNextRunStarts) {
  const ModelParameters noPlaces{0.01L, 0.5L, 5, 0.0001L};
  UniformStream stream{sampling_test::StateBefore(0, 11 + 1 + 2 + 2 + 1)};  // fails in run 2
  SampleState state;
  state.uniform = stream;
  FakeWindow window(state);
  window.parameters = {{Parameter::M, noPlaces.M},
                       {Parameter::sigma2, noPlaces.sigma2},
                       {Parameter::N, noPlaces.N},
                       {Parameter::G, noPlaces.G}};
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    std::vector<NestRecord> nests;
    bool failed = false;
    try {
      GenerateSample(noPlaces, stream, [&nests](const NestList& list) { nests = Records(list); });
    } catch (const FloatingPointError&) {
      failed = true;
    }
    bool windowFailed = false;
    try {
      BgenerateClick(state, window);
    } catch (const FloatingPointError&) {
      windowFailed = true;
    }
    EXPECT_EQ(failed, run == 2);
    EXPECT_EQ(windowFailed, failed);
    EXPECT_EQ(stream.UniformState, state.uniform.UniformState);
    if (!failed) {
      EXPECT_EQ(nests, Records(state.Nests));
    }
  }
}

// An observer's error reaches the caller, with the stream past the run it was given.
TEST(GenerateSample, TheObserversErrorPassesOnWithTheRunSpent) {
  const ModelParameters defaults{2, 0.5L, 20, 0.05L};
  UniformStream stream{45296789u};
  EXPECT_THROW(GenerateSample(defaults, stream,
                              [](const NestList&) { throw std::runtime_error("no room"); }),
               std::runtime_error);
  UniformStream unobserved{45296789u};
  GenerateSample(defaults, unobserved, nullptr);
  EXPECT_EQ(stream.UniformState, unobserved.UniformState);
  EXPECT_NE(stream.UniformState, 45296789u);
}

}  // namespace
}  // namespace sampling
