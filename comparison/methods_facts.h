#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/summary_function.h"
#include "comparison/fit.h"
#include "comparison/result.h"

namespace comparison {

// What a paper's methods paragraph says of a comparison beyond its settings (which the result
// holds as they are): the distances the functions went to, the model's colonies the simulations
// were among, and the result, chosen here once so that every language says the same.
struct MethodsFacts {
  // Every function's rmax when it is one for all; otherwise each compared function's.
  std::optional<double> commonRmax;
  std::vector<std::pair<analysis::SummaryFunction, double>> rmaxes;
  // The simulations are the model's colonies that left this many nests without a place (0:
  // every nest placed), as the colony.
  int unplaced = 0;

  enum class Outcome {
    Verdict,         // one G: the headline's p-value and its verdict
    NotCompleted,    // one G whose comparison did not end
    Consistent,      // a scan: the values of G the colony is consistent with (fit.accepted)
    Undecided,       // a scan: none settled as consistent, fit.undecided left undecided
    NoneConsistent,  // a scan: none consistent, the largest p-value at fit.largestP
    EveryPTies,      // a scan: none consistent, every G with the same p-value
    Undefined,       // a scan whose test was undefined at every G
  };
  Outcome outcome = Outcome::NotCompleted;

  // One G.
  enum class Verdict { Rejected, NotRejected, Open };  // Open: the sequential test left it open
  long double G = 0;
  double p = 0;
  std::optional<std::pair<double, double>> interval;  // the p-value's Monte Carlo interval
  Verdict verdict = Verdict::NotRejected;

  // A scan: its values of G, the fewest simulations a value was decided with when some were
  // decided early, and the fit by the test asked for.
  std::size_t values = 0;
  long double fromG = 0;
  long double toG = 0;
  std::optional<std::size_t> fewestRuns;
  Fit fit;
};

// The facts of `result`, a scan fitted by `test`.
MethodsFacts MethodsFactsOf(const ComparisonResult& result, FitTest test);

}  // namespace comparison
