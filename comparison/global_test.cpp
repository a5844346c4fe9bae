#include "comparison/global_test.h"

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

std::optional<GlobalTest> GlobalTestOf(const ComparisonResult& report, const GResult& result) {
  if (!result.tests) {
    return std::nullopt;
  }
  const analysis::Comparison& tests = *result.tests;
  GlobalTest global;
  const std::vector<double>& colonyG = report.colonyMeasures.G;
  if (tests.erlGL && report.colonyMeasures.L) {
    global.test = *tests.erlGL;
    // The joined envelope: G's distances first, then L's.
    const std::size_t pointsG = colonyG.size();
    const auto part = [&](std::size_t from, std::size_t to) {
      std::vector<double> lo(global.test.lo.begin() + static_cast<std::ptrdiff_t>(from),
                             global.test.lo.begin() + static_cast<std::ptrdiff_t>(to));
      std::vector<double> hi(global.test.hi.begin() + static_cast<std::ptrdiff_t>(from),
                             global.test.hi.begin() + static_cast<std::ptrdiff_t>(to));
      return std::pair(std::move(lo), std::move(hi));
    };
    if (global.test.lo.size() != pointsG + report.colonyMeasures.L->size()) {
      return std::nullopt;
    }
    const auto [loG, hiG] = part(0, pointsG);
    const auto [loL, hiL] = part(pointsG, global.test.lo.size());
    global.exits = ExitsOf(CurveFunction::G, colonyG, loG, hiG, report.gridG.r);
    for (const EnvelopeExit& exit :
         ExitsOf(CurveFunction::L, *report.colonyMeasures.L, loL, hiL, report.gridL.r)) {
      global.exits.push_back(exit);
    }
  } else if (tests.erlG && !report.colonyMeasures.L) {
    global.joined = false;
    global.test = *tests.erlG;
    global.exits =
        ExitsOf(CurveFunction::G, colonyG, global.test.lo, global.test.hi, report.gridG.r);
  } else {
    return std::nullopt;
  }
  global.rejected = global.test.p <= 1 - report.level;
  return global;
}

}  // namespace comparison
