#pragma once

#include <cfenv>
#include <limits>
#include <stdexcept>
#include <string>

// All real arithmetic of a sample is carried out in the x87 extended format; results that other
// programs see are rounded to double only where the sampling rules say so.
static_assert(std::numeric_limits<long double>::digits == 64,
              "nestsampler needs the 80-bit extended format for long double");

namespace sampling {

// Raised for an invalid operation, a division by zero or an overflow in a step of a run, the
// picture or the coordinate text. Its text is shown to the user as it stands.
class FloatingPointError : public std::runtime_error {
 public:
  enum class Kind { InvalidOperation, DivisionByZero, Overflow };

  explicit FloatingPointError(Kind kind);
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

namespace fp {

// Forces `value` to be computed before anything that follows, so that the exception flags read
// afterwards belong to the step that produced it.
template <typename T>
inline T Settled(T value) {
  asm volatile("" : "+m"(value) : : "memory");
  return value;
}

// The error flags (invalid, divide-by-zero, overflow) raised since they were last cleared, from
// both the x87 unit and SSE. Reads the two status registers in place, which costs a few cycles
// where a library call that saves the whole environment costs far more.
inline int RaisedErrorFlags() {
  constexpr int kErrorFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
  unsigned short x87Status = 0;
  unsigned int sseStatus = 0;
  asm volatile("fnstsw %0" : "=am"(x87Status) : : "memory");
  asm volatile("stmxcsr %0" : "=m"(sseStatus) : : "memory");
  return (x87Status | sseStatus) & kErrorFlags;
}

// Clears the error flags in the x87 unit and SSE.
void ClearRaisedErrorFlags();
// Throws the error for `raised` (not zero): invalid before divide-by-zero before overflow.
[[noreturn]] void ThrowRaised(int raised);

// Clears the error flags; they stay raised until then, so one reading after several steps sees
// what any of them raised. Clearing rewrites the whole x87 environment, which costs far more
// than reading it, so it is done only when a flag is raised.
inline void ClearFlags() {
  if (RaisedErrorFlags() != 0) [[unlikely]] {
    ClearRaisedErrorFlags();
  }
}

// Throws FloatingPointError when the steps since ClearFlags raised invalid, divide-by-zero or
// overflow; underflow and inexact results are part of normal arithmetic and pass.
inline void ThrowIfRaised() {
  if (const int raised = RaisedErrorFlags(); raised != 0) [[unlikely]] {
    ThrowRaised(raised);
  }
}

// Evaluates one step of arithmetic and turns the exception flags it raised into an error.
template <typename Step>
inline auto Checked(Step&& step) {
  ClearFlags();
  auto value = Settled(step());
  ThrowIfRaised();
  return value;
}

// Rounds an extended value to double; a value too large for a double is an overflow error.
inline double ToDouble(long double value) {
  return Checked([value] { return static_cast<double>(value); });
}

// Rounds to the nearest 32-bit integer, a half to the even neighbour; a value out of range or not
// a number is an invalid operation, as the x87 integer store treats it.
int RoundToInt32(long double value);

}  // namespace fp
}  // namespace sampling
