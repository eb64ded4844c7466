// The character-width trait: one template over the unit type serves 8-bit
// text (C = char) and UTF-16 text (C = char16_t). CharWidth<C> reads a
// String's content as units of that width and holds the per-width character
// rules of the String searches; the free functions below view, assign and
// append units of either width (units_length of core/tw_cstr.h measures a
// zero-terminated text of either width).
#pragma once

#include <climits>

#include "core/tw_chars.h"
#include "core/tw_cstr.h"
#include "core/tw_string.h"

template <class C>
struct CharWidth;

template <>
struct CharWidth<char> {
  static constexpr int kSize = 1;
  // The content (null for an empty String), the content as a text that is
  // never null, and the number of units.
  static char* data(const String& s) { return s.data; }
  static const char* text(const String& s) { return s.c_str(); }
  static int count(const String& s) { return s.length; }

  static int value(char c) { return c; }  // sign-extended, as the ASCII tests expect
  static int upper(int c) { return char_to_upper(c); }
  static bool is_word(int c, bool high) { return char_is_word_or_high(c, high); }
  // Membership of a non-zero unit in a zero-terminated set (null: empty).
  static bool set_has(const char* set, char c, bool nocase) {
    return c != 0 && (nocase ? cstr_find_char_nocase(set, c) : cstr_find_char(set, c)) != nullptr;
  }
  // Counted comparison: 0 when the n units are equal.
  static int compare_n(const char* a, const char* b, int n, bool nocase) {
    return nocase ? bytes_compare_n_nocase(a, b, n) : bytes_compare_n(a, b, n);
  }
};

template <>
struct CharWidth<char16_t> {
  static constexpr int kSize = 2;
  static char16_t* data(const String& s) { return s.wdata(); }
  static const char16_t* text(const String& s) { return s.w_str(); }
  static int count(const String& s) { return s.length_wide(); }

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

// A String's content as units of one width: at() reads 0 outside the
// content, [] reads without a check. unit_view's p is never null.
template <class C>
struct UnitView {
  const C* p;
  int n;
  C at(int i) const { return (i >= 0 && i < n) ? p[i] : C(0); }
  C operator[](int i) const { return p[i]; }
};

template <class C>
inline UnitView<C> unit_view(const String& s) {
  return {CharWidth<C>::text(s), CharWidth<C>::count(s)};
}

// The content becomes the n units (n <= 0: the String is freed); p may
// point into the String itself.
template <class C>
inline void units_assign(String& s, const C* p, int n) {
  if (n > 0) {
    s.assign(p, n * CharWidth<C>::kSize);
  } else {
    s.free();
  }
}

// Appends the n units; nothing for n <= 0.
template <class C>
inline void units_append(String& s, const C* p, int n) {
  if (n > 0) s.append(p, n * CharWidth<C>::kSize);
}
