/*
 * Divides integers with a guard for a zero divisor and bounds floating values in place; limit
 * tests are strict, so a NaN value stays unchanged.
 */
#include "core/tw_numeric.h"

double int_ratio(int a, int b) { return b == 0 ? 0.0 : static_cast<double>(a) / b; }

float float_clamp_assign(float& value, const float& low, const float& high) {
  if (value < low) {
    value = low;
    return low;
  }
  if (value > high) value = high;
  return high;
}

void double_min_assign(double& value, const double& limit) {
  if (limit < value) value = limit;
}

double double_max_assign(double& value, const double& limit) {
  if (limit > value) value = limit;
  return value;
}
