#include "comparison/global_test.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "comparison/fit.h"

namespace comparison {

std::vector<EnvelopeExit> ExitsOf(analysis::SummaryFunction function,
                                  std::span<const double> colony, const std::vector<double>& lo,
                                  const std::vector<double>& hi, const std::vector<double>& r) {
  std::vector<EnvelopeExit> exits;
  const std::size_t n = std::min({colony.size(), lo.size(), hi.size(), r.size()});
  for (std::size_t k = 0; k < n; ++k) {
    std::optional<EnvelopeSide> side;
    if (colony[k] < lo[k]) {
      side = EnvelopeSide::Below;
    } else if (colony[k] > hi[k]) {
      side = EnvelopeSide::Above;
    }
    if (!side) {
      continue;
    }
    if (!exits.empty() && exits.back().side == *side && exits.back().distances > 0 && k > 0 &&
        exits.back().to == r[k - 1]) {
      exits.back().to = r[k];
      ++exits.back().distances;
    } else {
      exits.push_back({function, *side, r[k], r[k], 1});
    }
  }
  return exits;
}

EnvelopePart EnvelopeOver(const ComparisonResult& report, const GlobalTest& global,
                          analysis::SummaryFunction function) {
  const analysis::ErlTest& test = global.test;
  if (!global.functions.Has(function) || test.hi.size() != test.lo.size()) {
    return {};
  }
  // The joined curve runs over each function's distances in turn.
  std::size_t from = 0;
  for (const analysis::SummaryFunction before : global.functions.List()) {
    if (before == function) {
      break;
    }
    from += report.colonyMeasures.Curve(before).size();
  }
  const std::size_t to = from + report.colonyMeasures.Curve(function).size();
  if (test.lo.size() < to) {
    return {};
  }
  return {std::vector<double>(test.lo.begin() + static_cast<std::ptrdiff_t>(from),
                              test.lo.begin() + static_cast<std::ptrdiff_t>(to)),
          std::vector<double>(test.hi.begin() + static_cast<std::ptrdiff_t>(from),
                              test.hi.begin() + static_cast<std::ptrdiff_t>(to))};
}

namespace {

// The points of every curve of `functions` together.
std::size_t PointsOf(const ComparisonResult& report, analysis::FunctionSet functions) {
  std::size_t points = 0;
  for (const analysis::SummaryFunction function : functions.List()) {
    points += report.colonyMeasures.Curve(function).size();
  }
  return points;
}

}  // namespace

std::optional<GlobalTest> GlobalTestOf(const ComparisonResult& report, const GResult& result) {
  if (!result.tests) {
    return std::nullopt;
  }
  const analysis::Comparison& tests = *result.tests;
  GlobalTest global;
  global.drawn = result.simulations.drawn;
  global.setAside = result.simulations.SetAside();
  global.colonyUnplaced = report.colonyUnplaced;
  if (!tests.joined.Empty()) {
    if (!tests.erlJoined) {
      return std::nullopt;
    }
    global.functions = tests.joined;
    global.test = *tests.erlJoined;
    global.deviation = tests.deviationJoined;
  } else {
    const std::vector<analysis::SummaryFunction> compared = tests.functions.List();
    if (compared.empty() || !tests.erl[compared.front()]) {
      return std::nullopt;
    }
    global.joined = false;
    global.functions = {compared.front()};
    global.test = *tests.erl[compared.front()];
  }
  if (global.test.lo.size() != PointsOf(report, global.functions)) {
    return std::nullopt;
  }
  for (const analysis::SummaryFunction function : global.functions.List()) {
    const EnvelopePart part = EnvelopeOver(report, global, function);
    for (const EnvelopeExit& exit : ExitsOf(function, report.colonyMeasures.Curve(function),
                                            part.lo, part.hi, report.GridOf(function).r)) {
      global.exits.push_back(exit);
    }
  }
  const double alpha = 1 - report.level;
  if (global.deviation && std::isfinite(global.deviation->p)) {
    global.rejected = global.deviation->p <= alpha;
    global.unsettled = Unsettled(IntervalOf(*global.deviation), alpha);
  } else {
    global.rejected = global.test.p <= alpha;
  }
  return global;
}

std::vector<ExitGroup> GroupExits(const std::vector<EnvelopeExit>& exits) {
  std::vector<ExitGroup> groups;
  for (const analysis::SummaryFunction function : analysis::kSummaryFunctions) {
    for (const EnvelopeSide side : {EnvelopeSide::Above, EnvelopeSide::Below}) {
      ExitGroup group;
      group.function = function;
      group.side = side;
      for (const EnvelopeExit& exit : exits) {
        if (exit.function != function || exit.side != side) {
          continue;
        }
        if (group.named.size() < ExitGroup::kNamedStretches) {
          group.named.push_back(exit);
        } else {
          ++group.more;
        }
      }
      if (!group.named.empty()) {
        groups.push_back(std::move(group));
      }
    }
  }
  return groups;
}

}  // namespace comparison
