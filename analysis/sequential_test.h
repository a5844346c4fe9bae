#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace analysis {

// A Monte Carlo test decided sequentially with uniformly bounded resampling risk (Gandy 2009,
// "Sequential implementation of Monte Carlo tests with uniformly bounded resampling risk", JASA
// 104). Simulation n's statistic is at least the colony's (x_n = 1) or not (x_n = 0), with an
// unknown probability p, the test's ideal p-value; S_n = x_1 + ... + x_n. The test stops at the
// first n where S_n reaches the upper boundary U_n (p > alpha: not rejected) or the lower one L_n
// (p <= alpha: rejected). The boundaries are worked out for p = alpha, where a wrong decision is
// likeliest, so that the chance of crossing each by step n is at most risk x n / (n + 1000), the
// spending sequence Gandy proposes: whatever p, the chance that the decision differs from the one
// p itself gives is at most `risk`. Cut at a most number of steps, a stream that has crossed
// neither is open: undecided, never accepted nor rejected.
class SequentialRule {
 public:
  // Throws std::invalid_argument unless 0 < alpha < 1 and 0 < risk < 1.
  SequentialRule(double alpha, double risk, std::size_t most);

  double Alpha() const { return alpha_; }
  double Risk() const { return risk_; }
  std::size_t Most() const { return most_; }
  // Step n's boundaries (1 <= n <= Most()): stop when S_n >= Upper(n) or S_n <= Lower(n);
  // Lower(n) is -1 while S_n = 0 is not yet rare enough at p = alpha to reject on.
  long long Upper(std::size_t n) const { return upper_.at(n); }
  long long Lower(std::size_t n) const { return lower_.at(n); }

  enum class Decision { Rejected, NotRejected, Open };
  struct Outcome {
    Decision decision = Decision::Open;
    std::size_t steps = 0;        // at the crossing, or the stream's steps (at most Most())
    std::size_t exceedances = 0;  // S at those steps
  };
  // The stream's first crossing; Open when it crosses neither within its steps (and Most()).
  Outcome Decide(std::span<const char> exceeds) const;

 private:
  double alpha_;
  double risk_;
  std::size_t most_;
  std::vector<long long> upper_;  // index n, 0 unused
  std::vector<long long> lower_;
};

// The resampling risk the program's sequential decisions are held to.
inline constexpr double kSequentialRisk = 0.001;

}  // namespace analysis
