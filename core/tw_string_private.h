// Small helpers shared by the String search, edit, pattern and split
// sources: one template over the unit type serves 8-bit and UTF-16 text.
// Internal to the core library (each including source gets its own copy).
#pragma once

#include <climits>
#include <cstdint>

#include "core/tw_chars.h"
#include "core/tw_cstr.h"

namespace {

// Doubles a character count or position into bytes; INT_MAX stays INT_MAX
// and values out of range saturate instead of overflowing.
inline int units_to_bytes(int v) {
  if (v >= INT_MAX / 2) return INT_MAX;
  if (v <= INT_MIN / 2) return INT_MIN;
  return v * 2;
}

template <class T>
struct Units;

template <>
struct Units<char> {
  static int value(char c) { return c; }  // sign-extended, as the ASCII tests expect
  static int upper(int c) { return char_to_upper(c); }
  static bool is_word(int c, bool high) { return char_is_word_or_high(c, high); }
  static bool set_has(const char* set, char c, bool nocase) {
    return c != 0 && (nocase ? cstr_find_char_nocase(set, c) : cstr_find_char(set, c)) != nullptr;
  }
  static int compare_n(const char* a, const char* b, int n, bool nocase) {
    return nocase ? bytes_compare_n_nocase(a, b, n) : bytes_compare_n(a, b, n);
  }
};

template <>
struct Units<char16_t> {
  static int value(char16_t c) { return c; }
  static int upper(int c) { return wchar_to_upper(c); }
  static bool is_word(int c, bool) { return wchar_is_word(c); }
  static bool set_has(const char16_t* set, char16_t c, bool nocase) {
    return c != 0 && (nocase ? wstr_find_char_nocase(set, c) : wstr_find_char(set, c)) != nullptr;
  }
  static int compare_n(const char16_t* a, const char16_t* b, int n, bool nocase) {
    return nocase ? wchars_compare_n_nocase(a, b, n) : wstr_compare_n(a, b, n);
  }
};

template <class T>
inline int units_length(const T* text) {
  if (!text) return 0;
  const T* p = text;
  while (*p) ++p;
  return static_cast<int>(p - text);
}

// Membership of a non-zero unit in a zero-terminated set (null: empty).
template <class T>
inline bool set_has(const T* set, T c, bool nocase) {
  return Units<T>::set_has(set, c, nocase);
}

// Counted comparison: 0 when the n units are equal.
template <class T>
inline int units_cmp_n(const T* a, const T* b, int n, bool nocase) {
  return Units<T>::compare_n(a, b, n, nocase);
}

}  // namespace
