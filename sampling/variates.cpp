#include "sampling/variates.h"

#include <cmath>
#include <new>
#include <vector>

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

// The terms p_k = p_(k-1) mean / k of the Poisson probabilities for one mean, from p_0 = e^-mean,
// as the search below makes them: they depend on the mean alone, and the runs of a batch or a
// comparison draw thousands of variates with one mean, each walking through as many terms as its
// variate. Kept per thread for the last mean.
struct PoissonTerms {
  long double mean = -1;
  std::vector<long double> p;
};

PoissonTerms& TermsFor(long double mean, long double first) {
  thread_local PoissonTerms terms;
  if (!(terms.mean == mean) || terms.p.empty() || !(terms.p[0] == first)) {
    terms.mean = mean;
    terms.p.assign(1, first);
  }
  return terms;
}

// Where the search stands: u with the terms before p_k taken off, p the term p_k.
struct PoissonSearch {
  long double u;
  long double p;
  std::int32_t k;
  bool done;  // p_k was known and ends the search; otherwise p_k is yet to be made
};

// The search through the terms known[0 .. count), from u with p_k (k < count) not yet taken off.
// Kept apart from the rest of the search, so that u and p stay in registers rather than pass
// through memory at every term.
[[gnu::noinline]] PoissonSearch WalkKnownTerms(const long double* known, std::size_t count,
                                               long double u, long double p, std::int32_t k) {
  while (true) {
    u -= p;
    ++k;
    if (static_cast<std::size_t>(k) >= count) {
      return {u, p, k, false};
    }
    p = known[k];
    if (!(p < u && p != 0)) {
      return {u, p, k, true};
    }
  }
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
  // Terms made before are taken as they were made; when there is no room to keep a new one, it is
  // made all the same.
  std::vector<long double>* terms = nullptr;
  try {
    terms = &TermsFor(mean, p).p;
  } catch (const std::bad_alloc&) {
    terms = nullptr;  // every term is then made as it is needed
  }
  bool searching = true;
  if (terms != nullptr) {
    const PoissonSearch walked = WalkKnownTerms(terms->data(), terms->size(), u, p, k);
    u = walked.u;
    p = walked.p;
    k = walked.k;
    searching = !walked.done;
  } else {
    u -= p;
    ++k;
  }
  // Beyond the known terms: u has taken p_(k-1) off, and p_k is made next.
  while (searching) {
    p = (p * mean) / static_cast<long double>(k);
    if (terms != nullptr) {
      try {
        terms->push_back(p);
      } catch (const std::bad_alloc&) {
        terms = nullptr;
      }
    }
    if (!(p < u && p != 0)) {
      break;
    }
    u -= p;
    ++k;
  }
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
