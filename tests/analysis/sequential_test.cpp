// The sequential Monte Carlo test on Bernoulli streams: streams far above and far below the level
// are decided, and soon; a stream at the level is decided wrongly no more often than the risk
// allows and is otherwise left open at the cap; the first crossings of all-zero and all-one
// streams where the binomial chances at alpha say they must be.
#include "analysis/sequential_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

namespace analysis {
namespace {

using Decision = SequentialRule::Decision;

std::vector<char> Stream(double p, std::size_t length, std::uint64_t seed) {
  std::mt19937_64 engine(seed);
  std::bernoulli_distribution draw(p);
  std::vector<char> stream(length);
  for (char& x : stream) {
    x = draw(engine) ? 1 : 0;
  }
  return stream;
}

TEST(SequentialTest, StreamsFarFromTheLevelAreDecidedSoon) {
  const SequentialRule rule(0.05, kSequentialRisk, 20000);
  struct Case {
    double p;
    Decision decision;
    std::size_t mostSteps;  // every one of the seeds' streams decided within these
  };
  for (const Case& c :
       {Case{0.5, Decision::NotRejected, 60}, Case{0.2, Decision::NotRejected, 600},
        Case{0.002, Decision::Rejected, 800}, Case{0.01, Decision::Rejected, 2500}}) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
      const std::vector<char> stream = Stream(c.p, 20000, seed);
      const SequentialRule::Outcome outcome = rule.Decide(stream);
      SCOPED_TRACE(testing::Message() << "p " << c.p << ", seed " << seed);
      EXPECT_EQ(outcome.decision, c.decision);
      EXPECT_LE(outcome.steps, c.mostSteps);
      long long sum = 0;
      for (std::size_t n = 0; n < outcome.steps; ++n) {
        sum += stream[n];
      }
      EXPECT_EQ(outcome.exceedances, static_cast<std::size_t>(sum));
      // The same stream, the same decision: nothing but the stream decides.
      EXPECT_EQ(rule.Decide(stream).steps, outcome.steps);
    }
  }
}

TEST(SequentialTest, AtTheLevelWrongDecisionsStayWithinTheRisk) {
  // At p = alpha rejecting is right and "not rejected" wrong, just above it the other way round;
  // either wrong decision is bounded by the risk, so among 2000 streams a handful at most.
  const double alpha = 0.05;
  const SequentialRule rule(alpha, kSequentialRisk, 3000);
  struct Case {
    double p;
    Decision wrong;
  };
  for (const Case& c : {Case{alpha, Decision::NotRejected}, Case{0.06, Decision::Rejected}}) {
    int wrong = 0;
    int open = 0;
    for (std::uint64_t seed = 1; seed <= 2000; ++seed) {
      const SequentialRule::Outcome outcome = rule.Decide(Stream(c.p, 3000, seed));
      wrong += outcome.decision == c.wrong ? 1 : 0;
      if (outcome.decision == Decision::Open) {
        ++open;
        EXPECT_EQ(outcome.steps, 3000u);
      }
    }
    SCOPED_TRACE(testing::Message() << "p " << c.p);
    EXPECT_LE(wrong, 8);  // 2 expected at the most; 8 or more has a chance below 0.001
    EXPECT_GT(open, 1000);
  }
}

TEST(SequentialTest, FirstCrossingsOfConstantStreams) {
  // At p = alpha the chance that the first n all fall short is (1 - alpha)^n, that they all exceed
  // alpha^n: each stream stops at the first n where that chance is within the risk spent by then.
  for (const double alpha : {0.05, 0.01, 0.1}) {
    const SequentialRule rule(alpha, kSequentialRisk, 5000);
    const auto spent = [](std::size_t n) { return kSequentialRisk * n / (n + 1000.0); };
    std::size_t zeros = 1;
    while (std::pow(1 - alpha, zeros) > spent(zeros)) {
      ++zeros;
    }
    std::size_t ones = 1;
    while (std::pow(alpha, ones) > spent(ones)) {
      ++ones;
    }
    SCOPED_TRACE(testing::Message() << "alpha " << alpha);
    const SequentialRule::Outcome none = rule.Decide(std::vector<char>(5000, 0));
    EXPECT_EQ(none.decision, Decision::Rejected);
    EXPECT_EQ(none.steps, zeros);
    const SequentialRule::Outcome all = rule.Decide(std::vector<char>(5000, 1));
    EXPECT_EQ(all.decision, Decision::NotRejected);
    EXPECT_EQ(all.steps, ones);
  }
}

TEST(SequentialTest, AShortStreamIsOpenAndBadSettingsAreRefused) {
  const SequentialRule rule(0.05, kSequentialRisk, 1000);
  const SequentialRule::Outcome outcome = rule.Decide(std::vector<char>{0, 1, 0});
  EXPECT_EQ(outcome.decision, Decision::Open);
  EXPECT_EQ(outcome.steps, 3u);
  EXPECT_EQ(outcome.exceedances, 1u);
  EXPECT_EQ(rule.Decide({}).steps, 0u);
  EXPECT_THROW(SequentialRule(0, kSequentialRisk, 10), std::invalid_argument);
  EXPECT_THROW(SequentialRule(0.05, 1, 10), std::invalid_argument);
}

}  // namespace
}  // namespace analysis
