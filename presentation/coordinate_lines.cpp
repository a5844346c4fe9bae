#include "presentation/coordinate_lines.h"

#include <cmath>
#include <string>

namespace presentation {
namespace {

constexpr long double kLog10Of2 = 0.301029995663981195213738894724493027L;
constexpr int kExpansionDigits = 19;  // the lead digit and 18 more
constexpr long double kTenTo17 = 1e17L;
constexpr long long kTenTo18 = 1000000000000000000LL;

// Writes the magnitude `m` (finite, not negative) as integer digits, ".", three decimals.
//
// The digits come from a 19-digit decimal expansion of m scaled into [1, 16), carried to 17 - k
// decimal places where 10^k is the scale; the third decimal is rounded half up on that expansion,
// not on the exact binary value, so a double just below a tie still rounds up when its expansion
// shows the tie.
std::string FormatMagnitude(long double m) {
  int k = 0;
  long double s = m;
  if (m >= 10) {
    // Each pass divides by at least 10 and stops once s < 16, so a finite m ends the loop.
    for (;;) {
      const int e = std::ilogb(s);
      const int q = static_cast<int>(std::floor(e * kLog10Of2));
      if (q == 0) {
        break;
      }
      s /= std::pow(10.0L, q);
      k += q;
    }
  }

  long long n = std::llrint(s * kTenTo17);
  char lead = '0';
  if (n >= kTenTo18) {
    lead = '1';
    n -= kTenTo18;
  }
  std::string expansion(kExpansionDigits, '0');
  expansion[0] = lead;
  for (int i = kExpansionDigits - 1; i >= 1; --i) {
    expansion[i] = static_cast<char>('0' + n % 10);
    n /= 10;
  }

  // The lead digit, k + 1 integer digits and 3 decimals; digits past the expansion are zeros.
  const int kept = k + 5;
  std::string digits(kept, '0');
  for (int i = 0; i < kept && i < kExpansionDigits; ++i) {
    digits[i] = expansion[i];
  }
  if (kept < kExpansionDigits && expansion[kept] >= '5') {
    int i = kept - 1;
    while (digits[i] == '9') {
      digits[i] = '0';
      --i;
    }
    // The lead digit is 0 whenever all digits after it are 9s, so the carry stops there at last.
    ++digits[i];
  }

  std::string text;
  if (digits[0] == '1') {
    text += '1';
  }
  text.append(digits, 1, k + 1);
  text += '.';
  text.append(digits, k + 2, 3);
  return text;
}

}  // namespace

std::string FormatCoordinate(double value) {
  const bool negative = std::signbit(value);
  if (std::isnan(value)) {
    return "NAN";
  }
  if (std::isinf(value)) {
    return negative ? "-INF" : "INF";
  }
  std::string text = negative ? "-" : "";
  text += FormatMagnitude(std::fabs(static_cast<long double>(value)));
  return text;
}

std::string AppendNestLines(const sampling::TNest& nest, std::string& coordText,
                            TextLines& TLpoints) {
  const std::string x = FormatCoordinate(nest.x);
  coordText += x;
  coordText += '\t';
  const std::string y = FormatCoordinate(nest.y);
  coordText += y;
  coordText += "\r\n";
  std::string line = "[" + x + "] [" + y + "]";
  TLpoints.Append(line);
  return line;
}

}  // namespace presentation
