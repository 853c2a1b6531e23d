#include <cmath>
#include <cstdint>

#include "ui/grad_pan.h"

namespace trevosa::ui {

namespace {

// trunc(first + i * step) computed exactly. The step is a double m * 2^-k with an integer
// mantissa m, so the sum is first + (i * m) / 2^k: its integer part and whether a fraction
// is left are found with integer arithmetic, no rounding anywhere.
int TruncatedSum(int first, int i, double step) {
  if (step == 0.0) return first;
  int exponent = 0;
  double fraction = std::frexp(step, &exponent);                       // step = fraction * 2^exponent
  auto mantissa = static_cast<int64_t>(std::ldexp(fraction, 53));      // |mantissa| < 2^53
  int shift = 53 - exponent;                                           // step = mantissa / 2^shift
  int64_t product = mantissa * i;                                      // |product| < 2^60
  // Channel steps lie between 0.01 and 2.55 in magnitude, so shift is within 51..59.
  if (shift <= 0 || shift >= 63) return static_cast<int>(std::trunc(first + i * static_cast<long double>(step)));
  int64_t whole = product >> shift;  // floor
  bool has_fraction = (product - (whole << shift)) != 0;
  int64_t n = first + whole;         // the sum lies in [n, n + 1)
  if (has_fraction && n < 0) return static_cast<int>(n + 1);
  return static_cast<int>(n);
}

}  // namespace

TColorTable BuildColorTable(TColor first, TColor second) {
  const int f[3] = {RedOf(first), GreenOf(first), BlueOf(first)};
  const int s[3] = {RedOf(second), GreenOf(second), BlueOf(second)};
  double step[3];
  for (int c = 0; c < 3; ++c) step[c] = static_cast<double>(s[c] - f[c]) / 100.0;
  TColorTable table{};
  for (int i = 0; i < 100; ++i) {
    int v[3];
    for (int c = 0; c < 3; ++c) v[c] = TruncatedSum(f[c], i, step[c]);
    table[static_cast<size_t>(i)] =
        RGBColor(static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]));
  }
  return table;
}

}  // namespace trevosa::ui
