// Small character and comparison helpers shared by the String search, edit,
// pattern and split sources. Internal to the core library: each source that
// includes this header gets its own copy (anonymous namespace).
#pragma once

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

// Doubles a character count or position into bytes; INT_MAX stays INT_MAX
// and values out of range saturate instead of overflowing.
inline int units_to_bytes(int v) {
  if (v >= INT_MAX / 2) return INT_MAX;
  if (v <= INT_MIN / 2) return INT_MIN;
  return v * 2;
}

// ---- ASCII character classes (8-bit values arrive sign-extended) ----
inline int ascii_upper(int c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
inline int ascii_lower(int c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }
inline bool ascii_is_digit(int c) { return c >= '0' && c <= '9'; }
inline bool ascii_is_alpha(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool ascii_is_word(int c) { return c == '_' || ascii_is_digit(c) || ascii_is_alpha(c); }
inline bool ascii_is_word_or_high(int c, bool high) {
  if (c < 0 || (c >= 128 && c <= 255)) return high;
  return ascii_is_word(c);
}
inline bool ascii_is_space(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
inline bool ascii_is_blank(int c) { return c == ' ' || c == '\t'; }
inline bool ascii_is_sentence_end(int c) {
  return c > 0 && c < 128 && std::strchr(".?!\r\n\t", c) != nullptr;
}

// ---- UTF-16 characters: the built-in Latin-1 case rules ----
inline int utf16_upper(int c) {
  c &= 0xFFFF;
  if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
  if (c == 0xFF) return 0x178;
  return c;
}
inline int utf16_lower(int c) {
  c &= 0xFFFF;
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  if (c == 0x178) return 0xFF;
  return c;
}
inline bool utf16_is_word(int c) { return ascii_is_word(c); }
inline bool utf16_is_combining_mark(int c) {
  return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
         (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
         (c >= 0xFE20 && c <= 0xFE2F);
}

// ---- Unit traits: one template serves 8-bit and UTF-16 text ----
template <class T>
struct Units;

template <>
struct Units<char> {
  static int value(char c) { return c; }  // sign-extended, as the ASCII tests expect
  static int upper(int c) { return ascii_upper(c); }
  static bool is_word(int c, bool high) { return ascii_is_word_or_high(c, high); }
};

template <>
struct Units<char16_t> {
  static int value(char16_t c) { return c; }
  static int upper(int c) { return utf16_upper(c); }
  static bool is_word(int c, bool) { return utf16_is_word(c); }
};

template <class T>
inline int units_length(const T* text) {
  if (!text) return 0;
  const T* p = text;
  while (*p) ++p;
  return static_cast<int>(p - text);
}

// Set membership of a non-zero unit in a zero-terminated set (null: empty).
template <class T>
inline bool set_has(const T* set, T c, bool nocase) {
  if (!set) return false;
  int u = nocase ? Units<T>::upper(Units<T>::value(c)) : 0;
  for (const T* p = set; *p; ++p) {
    if (*p == c) return true;
    if (nocase && Units<T>::upper(Units<T>::value(*p)) == u) return true;
  }
  return false;
}

// Counted comparisons: 0 when the n units are equal.
inline int bytes_cmp_n(const char* a, const char* b, int n) {
  if (!a || !b || n <= 0) return 0;
  int r = std::memcmp(a, b, static_cast<size_t>(n));
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}
inline int bytes_cmp_n_nocase(const char* a, const char* b, int n) {
  if (!a || !b || n <= 0) return 0;
  for (int i = 0; i < n; ++i) {
    int x = ascii_lower(static_cast<unsigned char>(a[i]));
    int y = ascii_lower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}
inline int wchars_cmp_n(const char16_t* a, const char16_t* b, int n) {
  if (!a) return b ? -1 : 0;
  if (!b) return 1;
  for (int i = 0; i < n; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}
inline int wchars_cmp_n_nocase(const char16_t* a, const char16_t* b, int n) {
  if (!a) return b ? -1 : 0;
  if (!b) return 1;
  for (int i = 0; i < n; ++i) {
    int x = utf16_lower(a[i]), y = utf16_lower(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}
inline int units_cmp_n(const char* a, const char* b, int n, bool nocase) {
  return nocase ? bytes_cmp_n_nocase(a, b, n) : bytes_cmp_n(a, b, n);
}
inline int units_cmp_n(const char16_t* a, const char16_t* b, int n, bool nocase) {
  return nocase ? wchars_cmp_n_nocase(a, b, n) : wchars_cmp_n(a, b, n);
}

}  // namespace
