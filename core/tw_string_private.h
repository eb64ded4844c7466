// Small helpers shared by the String search, edit, pattern and split
// sources: one template over the unit type serves 8-bit and UTF-16 text.
// Internal to the core library (each including source gets its own copy).
#pragma once

#include <climits>
#include <cstdint>

#include "core/tw_char_width.h"

namespace {

// Doubles a character count or position into bytes; INT_MAX stays INT_MAX
// and values out of range saturate instead of overflowing.
inline int units_to_bytes(int v) {
  if (v >= INT_MAX / 2) return INT_MAX;
  if (v <= INT_MIN / 2) return INT_MIN;
  return v * 2;
}

// Membership of a non-zero unit in a zero-terminated set (null: empty).
template <class T>
inline bool set_has(const T* set, T c, bool nocase) {
  return CharWidth<T>::set_has(set, c, nocase);
}

// Counted comparison: 0 when the n units are equal.
template <class T>
inline int units_cmp_n(const T* a, const T* b, int n, bool nocase) {
  return CharWidth<T>::compare_n(a, b, n, nocase);
}

}  // namespace
