#pragma once

#include <cstdint>

#include "sampling/uniform.h"

namespace sampling {

// A Poisson variate of mean `lambda` by sequential inversion; draws one uniform unless e^-lambda
// is zero in the extended format, in which case it returns 0 and draws nothing.
std::int32_t GenPoisson(UniformStream& stream, double lambda);

// A normal variate by the cosine branch of the Box-Muller transform; always draws two uniforms.
// The result is not clamped: negative values are returned as they are.
double GenNormal(UniformStream& stream, double mean, double variance);

}  // namespace sampling
