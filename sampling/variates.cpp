#include "sampling/variates.h"

#include <cmath>

#include "sampling/floating_point.h"

namespace sampling {
namespace {

// 2 pi rounded to a 64-bit significand.
constexpr long double kTwoPi = 6.283185307179586476925286766559005768L;

}  // namespace

std::int32_t GenPoisson(UniformStream& stream, double lambda) {
  const long double mean = lambda;
  long double p = fp::Checked([mean] { return std::exp(-mean); });
  if (p == 0) {
    return 0;
  }
  long double u = GenUniform(stream);
  std::int32_t k = 0;
  // Where e^-lambda is subnormal the probabilities can sum to less than u; the search then ends
  // once the running probability has underflowed to zero.
  while (p < u && p != 0) {
    u -= p;
    ++k;
    p = fp::Checked([p, mean, k] { return (p * mean) / static_cast<long double>(k); });
  }
  return k;
}

double GenNormal(UniformStream& stream, double mean, double variance) {
  const double u1 = static_cast<double>(GenUniform(stream));
  const double u2 = static_cast<double>(GenUniform(stream));
  const long double a =
      fp::Checked([u1] { return std::sqrt(-2.0L * std::log(static_cast<long double>(u1))); });
  const double z = fp::Checked([a, u2] { return static_cast<double>(a * std::cos(kTwoPi * u2)); });
  return fp::Checked([variance, z, mean] {
    return static_cast<double>(std::sqrt(static_cast<long double>(variance)) * z + mean);
  });
}

}  // namespace sampling
