#include "comparison/global_test.h"

#include <cmath>

#include "comparison/fit.h"

#include <utility>

#include <algorithm>

namespace comparison {

std::vector<EnvelopeExit> ExitsOf(CurveFunction function, const std::vector<double>& colony,
                                  const std::vector<double>& lo, const std::vector<double>& hi,
                                  const std::vector<double>& r) {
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
                          CurveFunction function) {
  const analysis::ErlTest& test = global.test;
  if (!global.joined) {
    return function == CurveFunction::G ? EnvelopePart{test.lo, test.hi} : EnvelopePart{};
  }
  // The joined curve runs over G's distances first, then L's.
  const std::size_t pointsG = report.colonyMeasures.G.size();
  if (test.lo.size() < pointsG || test.hi.size() != test.lo.size()) {
    return {};
  }
  const auto from = static_cast<std::ptrdiff_t>(function == CurveFunction::G ? 0 : pointsG);
  const auto to =
      static_cast<std::ptrdiff_t>(function == CurveFunction::G ? pointsG : test.lo.size());
  return {std::vector<double>(test.lo.begin() + from, test.lo.begin() + to),
          std::vector<double>(test.hi.begin() + from, test.hi.begin() + to)};
}

std::optional<GlobalTest> GlobalTestOf(const ComparisonResult& report, const GResult& result) {
  if (!result.tests) {
    return std::nullopt;
  }
  const analysis::Comparison& tests = *result.tests;
  GlobalTest global;
  global.drawn = result.simulations.drawn;
  global.setAside = result.simulations.SetAside();
  global.colonyUnplaced = report.colonyUnplaced;
  const std::vector<double>& colonyG = report.colonyMeasures.G;
  if (tests.erlGL && report.colonyMeasures.L) {
    global.test = *tests.erlGL;
    global.deviation = tests.deviationGL;
    if (global.test.lo.size() != colonyG.size() + report.colonyMeasures.L->size()) {
      return std::nullopt;
    }
  } else if (tests.erlG && !report.colonyMeasures.L) {
    global.joined = false;
    global.test = *tests.erlG;
  } else {
    return std::nullopt;
  }
  const EnvelopePart g = EnvelopeOver(report, global, CurveFunction::G);
  global.exits = ExitsOf(CurveFunction::G, colonyG, g.lo, g.hi, report.gridG.r);
  if (global.joined) {
    const EnvelopePart l = EnvelopeOver(report, global, CurveFunction::L);
    for (const EnvelopeExit& exit :
         ExitsOf(CurveFunction::L, *report.colonyMeasures.L, l.lo, l.hi, report.gridL.r)) {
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
  for (const CurveFunction function : {CurveFunction::G, CurveFunction::L}) {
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
