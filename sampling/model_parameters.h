#pragma once

namespace sampling {

// The four parameters of a run as the window's fields deliver them: extended reals, not yet
// brought into a field's range, N not yet rounded. A run converts and checks them itself, so that
// every caller's run fails or is refused exactly as the window's would.
struct ModelParameters {
  long double M = 0;       // mean nest radius, metres
  long double sigma2 = 0;  // variance of the nest radius
  long double N = 0;       // number of nests
  long double G = 0;       // nest places per square metre
};

}  // namespace sampling
