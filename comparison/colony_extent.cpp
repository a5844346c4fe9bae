#include "comparison/colony_extent.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace comparison {
namespace {

// The finite values of one measure of one G's simulations.
std::vector<double> HullAreas(const GResult& g) {
  std::vector<double> values;
  for (const double value : g.simulations.scalars.hullArea) {
    if (std::isfinite(value)) {
      values.push_back(value);
    }
  }
  return values;
}

std::vector<double> MeanNNs(const GResult& g) {
  std::vector<double> values;
  for (const std::optional<double>& value : g.simulations.scalars.meanNN) {
    if (value && std::isfinite(*value)) {
      values.push_back(*value);
    }
  }
  return values;
}

double Median(std::vector<double> values) {
  const std::size_t half = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half),
                   values.end());
  const double upper = values[half];
  if (values.size() % 2 == 1) {
    return upper;
  }
  return (*std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half)) +
          upper) /
         2;
}

using Values = std::vector<double> (*)(const GResult&);

// The colony's figure when it lies below the smallest or above the largest simulated value of
// every G with simulations. Outside each G's range but inside their span would be a matter of G
// (a finer scan finds it), not of scale.
std::optional<MeasureOutside> Outside(const ComparisonResult& result, ExtentMeasure measure,
                                      double colony, Values values) {
  if (!std::isfinite(colony)) {
    return std::nullopt;
  }
  double lo = std::numeric_limits<double>::infinity();
  double hi = -lo;
  for (const GResult& g : result.results) {
    for (const double value : values(g)) {
      lo = std::min(lo, value);
      hi = std::max(hi, value);
    }
  }
  if (lo > hi || (colony >= lo && colony <= hi)) {
    return std::nullopt;
  }
  return MeasureOutside{measure, colony, lo, hi};
}

// The G whose median of `values` is nearest to `colony` on a log scale, with that median; nullopt
// when no G has a median above 0.
std::optional<std::pair<long double, double>> NearestMedian(const ComparisonResult& result,
                                                            double colony, Values values) {
  std::optional<std::pair<long double, double>> nearest;
  double distance = std::numeric_limits<double>::infinity();
  for (const GResult& g : result.results) {
    const std::vector<double> simulated = values(g);
    if (simulated.empty()) {
      continue;
    }
    const double median = Median(simulated);
    if (!(median > 0)) {
      continue;
    }
    if (const double d = std::fabs(std::log(colony / median)); d < distance) {
      distance = d;
      nearest = {g.G, median};
    }
  }
  return nearest;
}

}  // namespace

std::optional<ScaleMismatch> CheckScale(const ComparisonResult& result) {
  const double hull = static_cast<double>(result.colonyMeasures.hullArea);
  const double meanNN = result.colonyMeasures.meanNN;
  ScaleMismatch mismatch;
  // A colony on a line has hull area 0, below every simulation's, whatever its size.
  if (hull > 0) {
    if (auto outside = Outside(result, ExtentMeasure::HullArea, hull, HullAreas)) {
      mismatch.outside.push_back(*outside);
    }
  }
  if (auto outside = Outside(result, ExtentMeasure::MeanNN, meanNN, MeanNNs)) {
    mismatch.outside.push_back(*outside);
  }
  if (mismatch.outside.empty()) {
    return std::nullopt;
  }
  // The hull area speaks for the whole colony's size; the mean NN distance only when it has none.
  std::optional<std::pair<long double, double>> reference;
  if (hull > 0) {
    reference = NearestMedian(result, hull, HullAreas);
  }
  if (reference) {
    mismatch.scaledBy = ExtentMeasure::HullArea;
    mismatch.scale = std::sqrt(hull / reference->second);
  } else if (meanNN > 0 && (reference = NearestMedian(result, meanNN, MeanNNs))) {
    mismatch.scaledBy = ExtentMeasure::MeanNN;
    mismatch.scale = meanNN / reference->second;
  } else {
    return std::nullopt;
  }
  if (!std::isfinite(mismatch.scale) || !(mismatch.scale > 0)) {
    return std::nullopt;
  }
  const long double s = mismatch.scale;
  mismatch.referenceG = reference->first;
  mismatch.referenceMedian = reference->second;
  mismatch.suggestedM = s * result.model.M.value;
  mismatch.suggestedSigma2 = s * s * result.model.sigma2.value;
  mismatch.suggestedG = reference->first / (s * s);
  return mismatch;
}

// The thresholds in colony_extent.h come from colonies the model made whole (nestsampler-cli,
// M 1, sigma2 0.04, 40 runs of each N of 50, 70, 100, 200 and 400 at each G of 0.12 to 3 places
// per m^2: 2400 colonies) and from 94 squares of 50 to 284 nests cut from the middles of model
// colonies of 400 and 1000 nests (G 0.3 to 2, sides 14 to 40 m):
//   - whole colonies whose box is at most 0.9 of the model plot's side (913): hull fill 0.68 to
//     0.837. Cut squares: fill 0.876 to 0.983, boxes 0.678 to 0.896 of the plot's side.
//   - where places are scarce (G up to 0.4 here) the model's own plot squares off its colonies:
//     fill up to 0.988, but with boxes above 0.9 of the plot's side.
//   - sides with at least max(3, sqrt(N) / 2) nests within one mean NN distance: 3 or 4 for every
//     cut square, anything from 0 to 4 for whole ones; a guard against a full box without rows
//     along its sides, not a test of its own.
//   - below 50 nests whole colonies' hulls fill up to 0.93 of boxes within 0.9 of the plot's side
//     (N 20 and 40), and squares of 20 nests cut from a colony only 0.79 to 0.88: the outline
//     of so few nests tells nothing.
// With these thresholds none of the whole colonies is found, and every cut square.
std::optional<CutSigns> MeasureCutSigns(const std::vector<analysis::Point>& centres,
                                        long double hullArea, double meanNN, long double M) {
  if (centres.size() < 2 || !std::isfinite(meanNN) || !(M > 0)) {
    return std::nullopt;
  }
  const analysis::BoundingBox box = analysis::BoundsOf(centres);
  const long double boxArea = static_cast<long double>(box.xmax - box.xmin) * (box.ymax - box.ymin);
  if (!(boxArea > 0) || !std::isfinite(static_cast<double>(boxArea))) {
    return std::nullopt;
  }
  CutSigns signs;
  signs.hullFill = static_cast<double>(hullArea / boxArea);
  signs.plotShare = static_cast<double>(
      std::sqrt(boxArea) / (3 * M * std::sqrt(static_cast<long double>(centres.size()))));
  for (const analysis::Point& p : centres) {
    signs.nearSide[0] += p.x - box.xmin <= meanNN ? 1 : 0;
    signs.nearSide[1] += box.xmax - p.x <= meanNN ? 1 : 0;
    signs.nearSide[2] += p.y - box.ymin <= meanNN ? 1 : 0;
    signs.nearSide[3] += box.ymax - p.y <= meanNN ? 1 : 0;
  }
  constexpr double kEdgeShare = 0.5;  // of sqrt(N): a cut side holds about sqrt(N) nests
  signs.nestsNeeded = std::max<std::size_t>(
      3, static_cast<std::size_t>(
             std::ceil(kEdgeShare * std::sqrt(static_cast<double>(centres.size())))));
  for (const std::size_t near : signs.nearSide) {
    signs.edges += near >= signs.nestsNeeded ? 1 : 0;
  }
  return signs;
}

std::optional<CutSigns> CheckCutPlot(const ComparisonResult& result) {
  if (result.colony.nests.size() < kCutLeastNests) {
    return std::nullopt;
  }
  std::vector<analysis::Point> centres;
  centres.reserve(result.colony.nests.size());
  for (const ColonyNest& nest : result.colony.nests) {
    centres.push_back({nest.x, nest.y});
  }
  const std::optional<CutSigns> signs = MeasureCutSigns(
      centres, result.colonyMeasures.hullArea, result.colonyMeasures.meanNN, result.model.M.value);
  if (!signs || signs->hullFill < kCutLeastFill || signs->edges < kCutLeastEdges ||
      signs->plotShare > kCutMostPlotShare) {
    return std::nullopt;
  }
  return signs;
}

}  // namespace comparison
