// Small numeric helpers: a ratio that survives a zero divisor, clamps of
// floating values, and the cycling of an index around a collection's count.
#pragma once

// a / b; 0 when b is 0.
double int_ratio(int a, int b);

// Below low: value = low, returns low. Above high: value = high, returns
// high. Inside: value unchanged, returns high.
float float_clamp_assign(float& value, const float& low, const float& high);
// value = limit when limit < value.
void double_min_assign(double& value, const double& limit);
// value = limit when limit > value; returns the value.
double double_max_assign(double& value, const double& limit);

// Wraps an index that stepped one past either end of holder's count: below 0
// it becomes count - 1, at count or beyond it becomes 0. True when it
// wrapped.
template <class Holder>
bool index_cycle(int& index, const Holder& holder) {
  if (index < 0) {
    index = holder.count - 1;
    return true;
  }
  if (index >= holder.count) {
    index = 0;
    return true;
  }
  return false;
}
