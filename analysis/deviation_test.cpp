/*
 * Measures how far the colony's curve departs from simulated ones and turns the count of
 * simulations at least as far out into a p-value with its interval. A builder takes the curves
 * twice: the first pass gathers sums and tail values, EndFirstPass freezes them into scales, and
 * the second pass measures each curve against those scales. Finish hands the measures over as a
 * Part. TestDeviation then joins the parts by simulation index, and DecideSequentially may replace
 * its result with one read from the stream after the pilot. The beta function and its bisections
 * at the top serve the intervals alone.
 */
#include "analysis/deviation_test.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>

namespace analysis {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The j-th value from the extreme end of a tail (sorted from it) with the colony's value among
// them: j is at least 1 and at most the tail's length + 1.
template <typename Before>
double PooledOrder(std::span<const double> tail, double colony, std::size_t j, Before before) {
  std::size_t fromTail = 0;
  bool colonyTaken = false;
  double value = colony;
  // A merge of the sorted tail with one extra value, stopped after j steps. With tail 1, 4, 6,
  // colony 3 and std::less, j = 2 takes 1 and then the colony, giving 3, while j = 3 gives 4. On a
  // tie the colony goes first, which leaves the value unchanged. A larger j than stated would read
  // past the tail once the colony is taken.
  for (std::size_t taken = 0; taken < j; ++taken) {
    if (!colonyTaken && (fromTail == tail.size() || !before(tail[fromTail], colony))) {
      colonyTaken = true;
      value = colony;
    } else {
      value = tail[fromTail++];
    }
  }
  return value;
}

// The continued fraction of the regularised incomplete beta function (Lentz's method).
long double BetaContinued(long double a, long double b, long double x) {
  // Stands in for a denominator that comes out as zero, so that the divisions below stay finite.
  constexpr long double tiny = 1e-300L;
  long double c = 1;
  long double d = 1 - (a + b) * x / (a + 1);
  d = std::fabs(d) < tiny ? tiny : d;
  d = 1 / d;
  long double f = d;
  // Each round applies two terms of the fraction, the even one and then the odd one, and stops
  // once the second changes the product by less than 1e-15 of itself. The cap ends the loop if
  // that never happens.
  for (int m = 1; m < 400; ++m) {
    const long double m2 = 2.0L * m;
    long double num = m * (b - m) * x / ((a + m2 - 1) * (a + m2));
    d = 1 + num * d;
    d = std::fabs(d) < tiny ? tiny : d;
    c = 1 + num / c;
    c = std::fabs(c) < tiny ? tiny : c;
    d = 1 / d;
    f *= d * c;
    num = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1));
    d = 1 + num * d;
    d = std::fabs(d) < tiny ? tiny : d;
    c = 1 + num / c;
    c = std::fabs(c) < tiny ? tiny : c;
    d = 1 / d;
    const long double step = d * c;
    f *= step;
    if (std::fabs(step - 1) < 1e-15L) {
      break;
    }
  }
  return f;
}

// I_x(a, b).
long double RegularisedBeta(long double a, long double b, long double x) {
  if (x <= 0) {
    return 0;
  }
  if (x >= 1) {
    return 1;
  }
  // Worked in logarithms because the gamma functions themselves overflow for the large a and b
  // that many trials give.
  const long double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) +
                                     a * std::log(x) + b * std::log1p(-x));
  // The fraction converges fast only for x below about the mean of the distribution. Above it, the
  // symmetry I_x(a, b) = 1 - I_{1-x}(b, a) moves the work to the other side.
  if (x < (a + 1) / (a + b + 2)) {
    return front * BetaContinued(a, b, x) / a;
  }
  return 1 - front * BetaContinued(b, a, 1 - x) / b;
}

// The x with I_x(a, b) = q.
long double BetaQuantile(long double a, long double b, long double q) {
  long double lo = 0;
  long double hi = 1;
  // I_x rises with x, so a midpoint whose value is below q becomes the lower end. The bracket
  // halves each time, which 200 rounds take beyond the precision needed here.
  for (int i = 0; i < 200; ++i) {
    const long double mid = (lo + hi) / 2;
    (RegularisedBeta(a, b, mid) < q ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

// The Student t quantile at 0.975 for `df` degrees of freedom (df >= 1), by bisection on its
// distribution function.
long double StudentQuantile975(std::size_t df) {
  const auto v = static_cast<long double>(df);
  long double lo = 0;
  // Wide enough for every df of 1 or more: the largest quantile, at df = 1, is about 12.7. The
  // upper tail shrinks as t grows, so a tail still above 0.025 raises the lower end.
  long double hi = 1000;
  for (int i = 0; i < 200; ++i) {
    const long double t = (lo + hi) / 2;
    // P(T > t) = I_{v / (v + t^2)}(v / 2, 1 / 2) / 2.
    const long double upper = RegularisedBeta(v / 2, 0.5L, v / (v + t * t)) / 2;
    (upper > 0.025L ? lo : hi) = t;
  }
  return (lo + hi) / 2;
}

}  // namespace

std::size_t DeviationBatches(std::size_t simulations) {
  // 999 simulations allow 19 batches of 50 and get 10, 240 get 4, and 99 allow a single one, which
  // has no spread and so becomes 0.
  const std::size_t batches = std::min(kDeviationBatches, simulations / kDeviationBatchLeast);
  return batches >= 2 ? batches : 0;
}

std::size_t DeviationRank(std::size_t curves) {
  // The small addend keeps a product that should be whole from being floored one too low: 1000
  // curves give 25 even if 0.025 x 1000 rounds just below it. 999 curves give 24, and 30 give 0,
  // raised to 1 below.
  const long double rank =
      std::floor(kDeviationQuantile * static_cast<long double>(curves) + 1e-9L);
  return std::max<std::size_t>(1, static_cast<std::size_t>(rank));
}

DeviationBuilder::DeviationBuilder(std::span<const double> colony, std::size_t simulations,
                                   std::optional<Shared> shared, bool stream)
    : colony_(colony.begin(), colony.end()), shared_(std::move(shared)) {
  const std::size_t points = colony_.size();
  const auto ready = [&](Scale& scale, std::size_t most, bool own) {
    // The pooled j-th value needs the tail's j-th at most (and j - 1 when the colony is beyond).
    if (own) {
      scale.sum.assign(points, 0);
      scale.tails = ExtremeValues(points, DeviationRank(most + 1));
    }
  };
  // With shared tails the whole scale allocates neither sums nor tails of its own; Add then only
  // counts its curves.
  ready(whole_, simulations, !shared_);
  batches_.resize(DeviationBatches(simulations));
  // Rounded up because dealing in turn leaves some batches one larger: 1001 simulations in 10
  // batches need room for 101.
  const std::size_t perBatch =
      batches_.empty()
          ? 0
          : std::min(kDeviationBatchCurves, (simulations + batches_.size() - 1) / batches_.size());
  for (Scale& batch : batches_) {
    ready(batch, perBatch, true);
  }
  if (stream && simulations > kDeviationPilot) {
    pilot_ = Scale{};
    pilot_->sum.assign(points, 0);
    // No + 1 here, since the colony is not pooled into the pilot's scale.
    pilot_->tails = ExtremeValues(points, DeviationRank(kDeviationPilot));
  }
}

void DeviationBuilder::Add(std::size_t index, std::span<const double> curve) {
  if (secondPass_) {
    throw std::logic_error("a curve was added to the deviation test after its first pass");
  }
  if (curve.size() != colony_.size()) {
    throw std::invalid_argument("a curve does not match the colony's distances");
  }
  const auto add = [&](Scale& scale, bool own) {
    // Counted even when the sums are kept elsewhere: Fix checks the shared tails against this
    // count, and the second pass is checked against it too.
    ++scale.curves;
    if (own) {
      for (std::size_t r = 0; r < curve.size(); ++r) {
        scale.sum[r] += curve[r];
      }
      scale.tails.Add(curve);
    }
  };
  add(whole_, !shared_);
  // Chosen by the simulation's index, not by how many curves have come, so skipped simulations
  // leave the pilot smaller rather than pulling later ones into it.
  if (pilot_ && index < kDeviationPilot) {
    add(*pilot_, true);
  }
  if (batches_.empty()) {
    return;
  }
  if (Scale& batch = batches_[index % batches_.size()]; batch.curves < kDeviationBatchCurves) {
    add(batch, true);
    // Curves must come in rising index order, because MeasureOf looks members up by binary search.
    batch.members.push_back(index);
  }
}

void DeviationBuilder::Fix(Scale& scale, const ExtremeValues& tails,
                           std::span<const long double> sums, std::span<const double> colony,
                           bool withColony) {
  const std::size_t points = colony.size();
  scale.mean.assign(points, 0);
  scale.perUp.assign(points, 0);
  scale.perDown.assign(points, 0);
  // An empty scale keeps its zero reciprocals, so every curve measures 0 against it.
  if (scale.curves == 0) {
    return;
  }
  // For 999 simulations pooled with the colony this is the rank for 1000 curves, 25 from each end.
  const std::size_t j = DeviationRank(scale.curves + (withColony ? 1 : 0));
  if (!tails.Sorted() || tails.Curves() != scale.curves ||
      j > tails.Kept() + (withColony ? 1 : 0) || sums.size() != points) {
    throw std::logic_error("the deviation test was handed more curves than it was made for");
  }
  const auto n = static_cast<long double>(scale.curves + (withColony ? 1 : 0));
  for (std::size_t r = 0; r < points; ++r) {
    scale.mean[r] = (sums[r] + (withColony ? colony[r] : 0)) / n;
    const double lo =
        withColony ? PooledOrder(tails.Low(r), colony[r], j, std::less<>()) : tails.Low(r)[j - 1];
    const double hi = withColony ? PooledOrder(tails.High(r), colony[r], j, std::greater<>())
                                 : tails.High(r)[j - 1];
    const long double up = hi - scale.mean[r];
    const long double down = scale.mean[r] - lo;
    // A zero reciprocal both avoids dividing by zero and makes departures on that side add
    // nothing.
    scale.perUp[r] = up > 0 ? 1 / up : 0;
    scale.perDown[r] = down > 0 ? 1 / down : 0;
  }
}

void DeviationBuilder::EndFirstPass() {
  // AddAgain and Finish call this as well, so later calls must do nothing.
  if (secondPass_) {
    return;
  }
  secondPass_ = true;
  if (shared_) {
    // The shared sums are asked for only now, so the caller must have completed them, and sorted
    // the tails, before this point.
    Fix(whole_, *shared_->tails, shared_->sums(), colony_);
  } else {
    whole_.tails.Sort();
    Fix(whole_, whole_.tails, whole_.sum, colony_);
  }
  for (Scale& batch : batches_) {
    batch.tails.Sort();
    Fix(batch, batch.tails, batch.sum, colony_);
  }
  // A pilot with no simulation after it has no stream to scale.
  if (pilot_ && whole_.curves > pilot_->curves && pilot_->curves > 0) {
    pilot_->tails.Sort();
    Fix(*pilot_, pilot_->tails, pilot_->sum, colony_, false);
    part_.pilotColony = MeasureAgainst(*pilot_, colony_);
  } else {
    // Without a pilot, MeasureOf gives NaN for it and AddAgain leaves the part's pilot list empty,
    // which TestDeviation reads as NaN.
    pilot_.reset();
    part_.pilotColony = kNaN;
  }
  part_.colony = MeasureAgainst(whole_, colony_);
  for (const Scale& batch : batches_) {
    part_.colonyInBatch.push_back(MeasureAgainst(batch, colony_));
  }
  part_.index.reserve(whole_.curves);
  part_.whole.reserve(whole_.curves);
  part_.batch.reserve(whole_.curves);
  part_.pilot.reserve(pilot_ ? whole_.curves : 0);
}

double DeviationBuilder::MeasureAgainst(const Scale& scale, std::span<const double> curve) {
  if (scale.mean.empty()) {
    return 0;
  }
  long double squares = 0;
  for (std::size_t r = 0; r < curve.size(); ++r) {
    const long double d = curve[r] - scale.mean[r];
    // With a mean of 2 and an upper quantile of 4, perUp is 0.5, so a curve at 5 scales to 1.5 and
    // adds 2.25 to the squares.
    const long double scaled = d * (d >= 0 ? scale.perUp[r] : scale.perDown[r]);
    squares += scaled * scaled;
  }
  return static_cast<double>(squares / static_cast<long double>(curve.size()));
}

DeviationBuilder::Measure DeviationBuilder::MeasureOf(std::size_t index,
                                                      std::span<const double> curve) const {
  if (!secondPass_) {
    throw std::logic_error("a deviation was asked for before the first pass ended");
  }
  if (curve.size() != colony_.size()) {
    throw std::invalid_argument("a curve does not match the colony's distances");
  }
  double inBatch = std::numeric_limits<double>::quiet_NaN();
  if (!batches_.empty()) {
    const Scale& batch = batches_[index % batches_.size()];
    // A simulation that came after its batch was full is not a member and keeps NaN, since it had
    // no share in that batch's scale.
    if (std::binary_search(batch.members.begin(), batch.members.end(), index)) {
      inBatch = MeasureAgainst(batch, curve);
    }
  }
  const double pilot = pilot_ && index >= kDeviationPilot ? MeasureAgainst(*pilot_, curve) : kNaN;
  return {MeasureAgainst(whole_, curve), inBatch, pilot};
}

void DeviationBuilder::AddAgain(std::size_t index, const Measure& measure) {
  EndFirstPass();
  // Only the number of curves is checked here, not their indices; keeping the first pass's order
  // is up to the caller.
  if (again_ == whole_.curves) {
    throw std::logic_error("the deviation test's second pass has more curves than its first");
  }
  ++again_;
  part_.index.push_back(index);
  part_.whole.push_back(measure.whole);
  part_.batch.push_back(measure.batch);
  if (pilot_) {
    part_.pilot.push_back(measure.pilot);
  }
}

DeviationBuilder::Part DeviationBuilder::Finish() {
  EndFirstPass();
  if (again_ != whole_.curves) {
    throw std::logic_error("the deviation test's second pass has not handed over every curve");
  }
  // The measures are moved out, so the builder is spent after this call.
  return std::move(part_);
}

std::pair<double, double> BinomialInterval(std::size_t successes, std::size_t trials,
                                           double confidence) {
  if (trials == 0 || successes > trials) {
    return {kNaN, kNaN};
  }
  const long double tail = (1 - static_cast<long double>(confidence)) / 2;
  const auto x = static_cast<long double>(successes);
  const auto n = static_cast<long double>(trials);
  // At the two extremes a beta parameter would be 0, so the ends are set directly. For 0 of 10 at
  // 0.95 the interval runs from 0 to about 0.31.
  const long double lo = successes == 0 ? 0 : BetaQuantile(x, n - x + 1, tail);
  const long double hi = successes == trials ? 1 : BetaQuantile(x + 1, n - x, 1 - tail);
  return {static_cast<double>(lo), static_cast<double>(hi)};
}

// Complexity: the sums over the parts, the count and the batches' spread, read in one place.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
DeviationTest TestDeviation(std::span<const DeviationBuilder::Part> parts,
                            std::size_t rankedBelow) {
  if (parts.empty()) {
    throw std::invalid_argument("a deviation test needs a part");
  }
  // The simulations in every part, with their measures added in the parts' order.
  struct Joined {
    std::size_t parts = 0;
    double whole = 0;
    double batch = 0;
    double pilot = 0;
  };
  // Ordered by index, so the loop over it below fills afterPilot in simulation order, which a
  // sequential decision depends on.
  std::map<std::size_t, Joined> joined;
  double pilotColony = 0;
  for (const DeviationBuilder::Part& part : parts) {
    // NaN from one part makes the sum NaN, and the joined test then has no stream.
    pilotColony += part.pilotColony;
    for (std::size_t i = 0; i < part.index.size(); ++i) {
      Joined& entry = joined[part.index[i]];
      ++entry.parts;
      entry.whole += part.whole[i];
      entry.batch += part.batch[i];
      entry.pilot += part.pilot.empty() ? kNaN : part.pilot[i];
    }
  }
  const std::size_t batches = parts[0].colonyInBatch.size();
  double colony = 0;
  std::vector<double> colonyInBatch(batches, 0);
  for (const DeviationBuilder::Part& part : parts) {
    // The batch is recomputed below as index % batches, which holds for all parts only if they
    // were dealt into the same number.
    if (part.colonyInBatch.size() != batches) {
      throw std::invalid_argument("the parts of a deviation test have other batches");
    }
    colony += part.colony;
    for (std::size_t b = 0; b < batches; ++b) {
      colonyInBatch[b] += part.colonyInBatch[b];
    }
  }
  DeviationTest test;
  test.measure = colony;
  test.pilotMeasure = pilotColony;
  std::vector<std::size_t> inBatch(batches, 0);
  std::vector<std::size_t> atLeastInBatch(batches, 0);
  for (const auto& [index, entry] : joined) {
    // A simulation absent from some part has an incomplete sum that cannot be compared with the
    // colony's.
    if (entry.parts != parts.size()) {
      continue;
    }
    ++test.used;
    // Ties count as at least as extreme, which can only raise p.
    test.atLeast += entry.whole >= colony ? 1 : 0;
    if (!std::isnan(pilotColony) && !std::isnan(entry.pilot)) {
      test.afterPilot.push_back(entry.pilot >= pilotColony ? 1 : 0);
    }
    if (batches == 0 || std::isnan(entry.batch)) {
      continue;  // no batches, or past its batch's kDeviationBatchCurves
    }
    const std::size_t b = index % batches;
    ++inBatch[b];
    atLeastInBatch[b] += entry.batch >= colonyInBatch[b] ? 1 : 0;
  }
  // With nothing to compare, p rests on the simulations ranked below alone: 99 of them give 1 /
  // 100.
  if (test.used == 0) {
    test.p = test.pLo = test.pHi =
        rankedBelow > 0 ? static_cast<double>(1 / (static_cast<long double>(rankedBelow) + 1))
                        : kNaN;
    return test;
  }
  const auto denominator = static_cast<long double>(test.used + rankedBelow + 1);
  // 49 of 999 simulations at least as extreme, with none ranked below, give 50 / 1000 = 0.05.
  test.p = static_cast<double>(static_cast<long double>(1 + test.atLeast) / denominator);
  // The binomial interval of the count, as a p-value.
  const auto [shareLo, shareHi] = BinomialInterval(test.atLeast, test.used, 0.95);
  const auto asP = [&](double share) {
    return static_cast<double>(
        (1 + static_cast<long double>(share) * static_cast<long double>(test.used)) / denominator);
  };
  long double lo = asP(shareLo);
  long double hi = asP(shareHi);
  // Batch means.
  std::vector<long double> batchP;
  std::size_t batched = 0;
  for (std::size_t b = 0; b < batches; ++b) {
    batched += inBatch[b];
    if (inBatch[b] > 0) {
      batchP.push_back(static_cast<long double>(1 + atLeastInBatch[b]) /
                       static_cast<long double>(inBatch[b] + 1));
    }
  }
  // A spread needs two batches; otherwise the binomial interval stands alone.
  if (batchP.size() >= 2) {
    long double mean = 0;
    for (const long double p : batchP) {
      mean += p;
    }
    mean /= static_cast<long double>(batchP.size());
    long double squares = 0;
    for (const long double p : batchP) {
      squares += (p - mean) * (p - mean);
    }
    const auto m = static_cast<long double>(batchP.size());
    // The spread of one batch's p-value, scaled from a batch's mean size to all K simulations.
    const long double error =
        std::sqrt(squares / (m - 1) * (static_cast<long double>(batched) / m) /
                  static_cast<long double>(test.used));
    const long double reach = StudentQuantile975(batchP.size() - 1) * error;
    // Each end can only move outwards, so the result covers both intervals.
    lo = std::min(lo, static_cast<long double>(test.p) - reach);
    hi = std::max(hi, static_cast<long double>(test.p) + reach);
  }
  // No p-value of this test can be below 1 / denominator or above 1, though the batch term may
  // reach past either.
  test.pLo = static_cast<double>(std::max(lo, 1 / denominator));
  test.pHi = static_cast<double>(std::min(hi, 1.0L));
  return test;
}

void DecideSequentially(DeviationTest& test, const SequentialRule& rule) {
  const SequentialRule::Outcome outcome = rule.Decide(test.afterPilot);
  test.sequential = DeviationTest::Sequential{outcome.decision, rule.Most(), rule.Risk()};
  // From here the fields TestDeviation filled are overwritten, so it must have run first.
  test.used = outcome.steps;
  test.atLeast = outcome.exceedances;
  test.measure = test.pilotMeasure;
  // No steps means no share to divide out, and p stays undefined.
  if (outcome.steps == 0) {
    test.p = test.pLo = test.pHi = kNaN;
    return;
  }
  const auto steps = static_cast<long double>(outcome.steps);
  const auto asP = [&](long double share) {
    // 20 exceedances in 99 steps give 21 / 100 = 0.21. The same mapping turns the interval's
    // shares into p-values.
    return static_cast<double>((1 + share * steps) / (steps + 1));
  };
  test.p = asP(static_cast<long double>(outcome.exceedances) / steps);
  const auto [lo, hi] = BinomialInterval(outcome.exceedances, outcome.steps, 0.95);
  test.pLo = asP(lo);
  test.pHi = asP(hi);
}

}  // namespace analysis
