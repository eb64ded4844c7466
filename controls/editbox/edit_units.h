// The character rules of the editbox text model over code units of either
// width: line breaks (CR, LF, CR LF, LF CR; a pair is one break), surrogate
// pairs, steps by whole characters and logical lines. Internal to the
// model's sources.
#pragma once

#include <cstdint>

#include "controls/editbox/tw_edit_text.h"
#include "core/tw_char_width.h"

namespace edit_units {

template <class U>
inline int32_t value(U c) {
  if constexpr (sizeof(U) == 1) {
    return static_cast<unsigned char>(c);
  } else {
    return static_cast<char16_t>(c);
  }
}

inline bool is_break(int32_t c) { return c == '\r' || c == '\n'; }
inline bool is_high_surrogate(int32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool is_low_surrogate(int32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The units of the break that starts at i (2 for CR LF and LF CR, 1 for a
// lone CR or LF), 0 when none starts there. Breaks are read from the start
// of a run of breaks, so a pair is always the same two units.
template <class U>
inline int32_t break_at(const U* p, int32_t n, int32_t i) {
  if (i >= n || !is_break(value(p[i]))) return 0;
  if (i + 1 < n) {
    int32_t a = value(p[i]), b = value(p[i + 1]);
    if ((a == '\r' && b == '\n') || (a == '\n' && b == '\r')) return 2;
  }
  return 1;
}

// The units of the character that starts at i: a line break pair or a
// surrogate pair is 2, any other 1; 0 at the end.
template <class U>
inline int32_t char_units_at(const U* p, int32_t n, int32_t i) {
  if (i >= n) return 0;
  int32_t b = break_at(p, n, i);
  if (b > 0) return b;
  if constexpr (sizeof(U) == 2) {
    if (is_high_surrogate(value(p[i])) && i + 1 < n && is_low_surrogate(value(p[i + 1]))) return 2;
  }
  return 1;
}

template <class U>
inline int32_t next(const U* p, int32_t n, int32_t i) {
  if (i < 0) return 0;
  if (i >= n) return n;
  return i + char_units_at(p, n, i);
}

// One character back. Within a run of line breaks the pairs are found from
// the run's start, so stepping back lands where stepping forward would.
template <class U>
inline int32_t previous(const U* p, int32_t n, int32_t i) {
  if (i > n) i = n;
  if (i <= 0) return 0;
  int32_t c = value(p[i - 1]);
  if (is_break(c)) {
    int32_t run = i - 1;
    while (run > 0 && is_break(value(p[run - 1]))) --run;
    int32_t at = run, last = run;
    while (at < i) {
      last = at;
      at += break_at(p, n, at);
    }
    return at == i ? last : i - 1;
  }
  if constexpr (sizeof(U) == 2) {
    if (is_low_surrogate(c) && i >= 2 && is_high_surrogate(value(p[i - 2]))) return i - 2;
  }
  return i - 1;
}

// Logical lines: line k starts after the k-th break.
template <class U>
inline int32_t line_count(const U* p, int32_t n) {
  int32_t lines = 1;
  for (int32_t i = 0; i < n;) {
    int32_t b = break_at(p, n, i);
    if (b > 0) {
      ++lines;
      i += b;
    } else {
      ++i;
    }
  }
  return lines;
}

template <class U>
inline int32_t line_of(const U* p, int32_t n, int32_t position) {
  int32_t line = 0;
  for (int32_t i = 0; i < n;) {
    int32_t b = break_at(p, n, i);
    if (b == 0) {
      ++i;
      continue;
    }
    if (i + b > position) break;
    ++line;
    i += b;
  }
  return line;
}

template <class U>
inline int32_t line_start(const U* p, int32_t n, int32_t line) {
  if (line < 0) return -1;
  if (line == 0) return 0;
  int32_t seen = 0;
  for (int32_t i = 0; i < n;) {
    int32_t b = break_at(p, n, i);
    if (b == 0) {
      ++i;
      continue;
    }
    i += b;
    if (++seen == line) return i;
  }
  return -1;
}

// The units of the line from its start up to its break (or the end).
template <class U>
inline int32_t line_shown(const U* p, int32_t n, int32_t start) {
  int32_t i = start;
  while (i < n && !is_break(value(p[i]))) ++i;
  return i - start;
}

}  // namespace edit_units

// Runs f with a typed view of the model's text: f(const U* p, int32_t n).
template <class F>
inline auto edit_units_apply(const EditText& model, F&& f) {
  if (model.is_wide()) {
    UnitView<char16_t> v = unit_view<char16_t>(model.text);
    return f(v.p, v.n);
  }
  UnitView<char> v = unit_view<char>(model.text);
  return f(v.p, v.n);
}

// The same over any String read in a width.
template <class F>
inline auto edit_units_apply_to(const String& s, TextWidth width, F&& f) {
  if (width == TextWidth::Wide) {
    UnitView<char16_t> v = unit_view<char16_t>(s);
    return f(v.p, v.n);
  }
  UnitView<char> v = unit_view<char>(s);
  return f(v.p, v.n);
}
