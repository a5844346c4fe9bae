#include "sampling/model_run.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "sampling/refusal_reason.h"
#include "stream_helpers.h"

namespace sampling {
namespace {

// How numbered runs end and where they leave the stream, and whether the end was known ahead.
TEST(ModelRun, ReportsEachEndingAndWhereTheStreamStands) {
  struct Case {
    const char* name;
    ModelParameters parameters;
    std::uint32_t start;
    bool observerThrows;
    RunKind kind;
    const char* why;         // the start of outcome.why
    bool drawsNothing;       // the stream stays at the start
    bool predictedEndHolds;  // PredictEndState gives the real end
  };
  const std::uint32_t zeroForTheThirdNest = sampling_test::StateBefore(0, 1 + 2 + 2 + 1);
  const Case cases[] = {
      {"complete", {2, 0.5L, 20, 0.05L}, 45296789u, false, RunKind::Complete, "", false, true},
      {"many places", {5, 0.5L, 63, 0.8L}, 1, false, RunKind::Complete, "", false, true},
      {"refused",
       {5, 0.5L, 64, 0.8L},
       1,
       false,
       RunKind::Refused,
       "run 3 refused: lambda = ",
       true,
       true},
      {"no nests",
       {2, 0.5L, 0, 0.05L},
       1,
       false,
       RunKind::Refused,
       "run 3 refused: N is 0: there are no nests to place",
       true,
       true},
      {"failed set-up",
       {1e308L, 0.5L, 20, 0.05L},
       1,
       false,
       RunKind::Failed,
       "run 3 failed: Floating point overflow",
       true,
       true},
      // A run that ends early stands where no prediction can know.
      {"failed midway",
       {0.01L, 0.5L, 5, 0.0001L},
       zeroForTheThirdNest,
       false,
       RunKind::Failed,
       "run 3 failed: Floating point division by zero",
       false,
       false},
      {"the observer fails",
       {2, 0.5L, 20, 0.05L},
       45296789u,
       true,
       RunKind::Failed,
       "run 3 failed: no room for the rows",
       false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int observed = 0;
    std::size_t nests = 0;
    const RunOutcome outcome = ExecuteModelRun(c.parameters, 3, c.start, [&](const NestList& list) {
      ++observed;
      for (auto it = list.begin(); it != list.end(); ++it) {
        ++nests;
      }
      if (c.observerThrows) {
        throw std::runtime_error("no room for the rows");
      }
    });
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.why.rfind(c.why, 0), 0u) << outcome.why;
    EXPECT_EQ(outcome.why.empty(), c.kind == RunKind::Complete);
    EXPECT_EQ(observed, c.kind == RunKind::Complete || c.observerThrows ? 1 : 0);
    if (observed > 0) {
      EXPECT_EQ(nests, static_cast<std::size_t>(c.parameters.N));
    }

    UniformStream stream{c.start};
    try {
      GenerateSample(c.parameters, stream, nullptr);
    } catch (const std::exception&) {
    }
    EXPECT_EQ(outcome.endState, stream.UniformState) << "the window's run ends there";
    EXPECT_EQ(outcome.endState == c.start, c.drawsNothing);
    EXPECT_EQ(PredictEndState(c.parameters, c.start) == outcome.endState, c.predictedEndHolds);
  }
}

TEST(ModelRun, CountsTheNestsThatFoundNoPlace) {
  const ModelParameters noPlaces{0.01L, 0.5L, 5, 0.0001L};
  const RunOutcome outcome = ExecuteModelRun(noPlaces, 1, 99, [](const NestList&) {});
  EXPECT_EQ(outcome.kind, RunKind::Complete);
  EXPECT_EQ(outcome.unplacedNests, 4) << "every nest after the first goes to the centre";
}

// A refusal's reason names what would bring the run within reach; the bounds it names are
// themselves accepted.
TEST(RefusalReason, SaysWhyAndWhatWouldBeAccepted) {
  struct Case {
    const char* name;
    ModelParameters parameters;
    const char* reason;  // a part of it; empty: none
  };
  const Case cases[] = {
      {"accepted", {2, 0.5L, 20, 0.05L}, ""},
      {"a set-up that fails is no refusal", {1e308L, 0.5L, 20, 0.05L}, ""},
      // G the double nearest 0.8, a little above 0.8 itself.
      {"mean out of reach",
       {5, 0.5L, 64, 0.8},
       "lambda = 11520.0000000000006395, the mean number of places (G x side^2, with side = 3 x M "
       "x sqrt(N) = 120 m), is beyond about 11399.5, the most the model can simulate (e^-lambda "
       "is 0 in extended precision); G at most 0.79163 or N at most 63 would bring it within"},
      {"no nest fits", {2, 0.5L, 20, 2000}, "; G at most 15.832 would bring it within"},
      {"too large a radius for any G",
       {1e300L, 0.5L, 20, 1e-3L},
       "; M at most 251.65 would bring it"},
      {"no nests",
       {2, 0.5L, 0, 0.05L},
       "N is 0: there are no nests to place (N must be 1 or more)"},
      {"no plot",
       {0, 0.5L, 20, 0.05L},
       "the plot's side, 3 x M x sqrt(N), is 0: M must be greater than 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> reason = RefusalReason(c.parameters);
    ASSERT_EQ(reason.has_value(), std::string(c.reason) != "") << reason.value_or("");
    if (reason) {
      EXPECT_NE(reason->find(c.reason), std::string::npos) << *reason;
    }
  }
  // Each bound named above is accepted, and the next value in its last digit is not.
  const struct {
    long double m, n, g;
    bool refused;
  } edges[] = {{5, 64, 0.79163L, false},  {5, 64, 0.79164L, true}, {5, 63, 0.8L, false},
               {2, 20, 15.832L, false},   {2, 20, 15.833L, true},  {251.65L, 20, 1e-3L, false},
               {251.66L, 20, 1e-3L, true}};
  for (const auto& e : edges) {
    EXPECT_EQ(RefusalReason({e.m, 0.5L, e.n, e.g}).has_value(), e.refused)
        << "M " << static_cast<double>(e.m) << " N " << static_cast<double>(e.n) << " G "
        << static_cast<double>(e.g);
  }
}

}  // namespace
}  // namespace sampling
