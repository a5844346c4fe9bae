#include "sampling/variates.h"

#include <cmath>

#include "sampling/floating_point.h"

namespace sampling {
namespace {

// 2 pi rounded to a 64-bit significand.
constexpr long double kTwoPi = 6.283185307179586476925286766559005768L;

// The three steps of the normal variate, each a function of the two uniforms alone.
long double NormalMagnitude(double u1) {
  return std::sqrt(-2.0L * std::log(static_cast<long double>(u1)));
}
double StandardNormal(long double magnitude, double u2) {
  return static_cast<double>(magnitude * std::cos(kTwoPi * u2));
}
double Scaled(double z, double mean, double variance) {
  return static_cast<double>(std::sqrt(static_cast<long double>(variance)) * z + mean);
}

}  // namespace

std::int32_t GenPoisson(UniformStream& stream, double lambda) {
  const long double mean = lambda;
  long double p = fp::Checked([mean] { return std::exp(-mean); });
  if (p == 0) {
    return 0;
  }
  long double u = GenUniform(stream);
  std::int32_t k = 0;
  if (!(p < u)) {
    return k;
  }
  // From here p and u are finite, 0 < p < u <= 1 and the mean is positive, so no step of the
  // search can raise an error: the flags are read once, after it, and only guard that reasoning.
  // Where e^-lambda is subnormal the probabilities can sum to less than u; the search then ends
  // once the running probability has underflowed to zero.
  fp::ClearFlags();
  do {
    u -= p;
    ++k;
    p = (p * mean) / static_cast<long double>(k);
  } while (p < u && p != 0);
  fp::Settled(p);
  fp::ThrowIfRaised();
  return k;
}

double GenNormal(UniformStream& stream, double mean, double variance) {
  const double u1 = static_cast<double>(GenUniform(stream));
  const double u2 = static_cast<double>(GenUniform(stream));
  // The flags are read once for the three steps. A raised flag may come from an earlier step
  // that a later one then carried along, or from code that ran before (a window's event
  // handling): the steps are then made again one by one, each checked as on its own, which is
  // possible as they are pure functions of the two uniforms and raises exactly what checking
  // each step would have raised.
  const long double a = fp::Settled(NormalMagnitude(u1));
  const double z = fp::Settled(StandardNormal(a, u2));
  const double r = fp::Settled(Scaled(z, mean, variance));
  if (fp::RaisedErrorFlags() == 0) [[likely]] {
    return r;
  }
  const long double checkedA = fp::Checked([u1] { return NormalMagnitude(u1); });
  const double checkedZ = fp::Checked([checkedA, u2] { return StandardNormal(checkedA, u2); });
  return fp::Checked([checkedZ, mean, variance] { return Scaled(checkedZ, mean, variance); });
}

}  // namespace sampling
