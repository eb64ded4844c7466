// Internals shared by the HTML scanner and the minifier: the scanner on
// positions (no copies) and the tag writer over any byte sink.
#pragma once

#include <cstdint>
#include <cstring>

#include "dulm/tw_html.h"

namespace html_scan {

inline bool is_ws(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

inline int skip_ws(const char* p, int n, int i) {
  while (i < n && is_ws(p[i])) ++i;
  return i;
}

inline int find_char(const char* p, int n, int from, char c) {
  if (from >= n) return -1;
  const void* hit = std::memchr(p + from, c, static_cast<size_t>(n - from));
  return hit ? static_cast<int>(static_cast<const char*>(hit) - p) : -1;
}

inline char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The parts of a tag's text, found the same way by the tag reader (HTMLTag)
// and the minifier, which writes most tags straight from these positions.
//
// The tag's name from i: [*begin, *end), up to white space or ">"; a "/"
// that ends the tag closes it (*self_closing) and is not part of the name.
// Returns the position behind what was read.
inline int tag_name_scan(const char* t, int n, int i, int* begin, int* end, bool* self_closing) {
  *begin = i;
  while (i < n && !is_ws(t[i]) && t[i] != '>') ++i;
  int e = i;
  if (e > *begin && t[e - 1] == '/' && (e == n || t[e] == '>')) {
    --e;
    *self_closing = true;
  }
  *end = e;
  return i;
}

// Whether the attributes end at i: the tag's end, its ">", or a "/" that
// closes the tag (which sets *self_closing).
inline bool attributes_end(const char* t, int n, int i, bool* self_closing) {
  if (i >= n || t[i] == '>') return true;
  if (t[i] == '/' && (i + 1 >= n || t[i + 1] == '>')) {
    *self_closing = true;
    return true;
  }
  return false;
}

// An attribute's name from i: [i, *name_end), up to white space, "=" or
// ">". A quoted part in the name position (a doctype's identifiers) is kept
// whole in the name; a "/" that ends the tag closes it (*closes) and is not
// part of the name. Returns the position behind what was read.
inline int attribute_name_scan(const char* t, int n, int i, int* name_end, bool* closes) {
  int begin = i;
  while (i < n) {
    char c = t[i];
    if (is_ws(c) || c == '=' || c == '>') break;
    if (c == '"') {
      int q = find_char(t, n, i + 1, '"');
      i = q < 0 ? n : q + 1;
      continue;
    }
    ++i;
  }
  int e = i;
  *closes = false;
  if (e > begin && t[e - 1] == '/' && (e == n || t[e] == '>')) {
    --e;
    *closes = true;
  }
  *name_end = e;
  return i;
}

// The next attribute's name from *i: [*begin, *end), *i moved behind it.
// False when the attributes end there: at the tag's end, at a "/" that
// closes the tag, or at a name that is only that "/" (both set
// *self_closing). *closes: the name ends with the tag's closing "/".
inline bool attribute_next(const char* t, int n, int* i, int* begin, int* end, bool* closes, bool* self_closing) {
  *i = skip_ws(t, n, *i);
  if (attributes_end(t, n, *i, self_closing)) return false;
  *begin = *i;
  *i = attribute_name_scan(t, n, *i, end, closes);
  if (*end == *begin) {
    if (*closes) *self_closing = true;
    return false;
  }
  return true;
}

// The end of an unquoted value that starts at j: white space or ">". A "/"
// at its end belongs to the value, as browsers read it: <a href=/docs/>
// links to "/docs/".
inline int unquoted_value_end(const char* t, int n, int j) {
  while (j < n && !is_ws(t[j]) && t[j] != '>') ++j;
  return j;
}

// Where the next "?>" from `from` ends (the position behind it) within
// p[0..n), skipping double-quoted parts; -1 when there is none.
int php_block_end(const char* p, int n, int from);

// Case-blind search for a lower-case needle in p[from..n); -1 when absent.
int find_nocase(const char* p, int n, int from, const char* needle, int needle_length);

// One step of the scanner: the text p[text_begin..text_end), the tag whose
// "<" is at tag_start (-1 when the page ended first) with its text
// p[inner_begin..inner_end), and the position behind it.
struct TagSpan {
  int text_begin = 0, text_end = 0;
  int tag_start = -1;
  int inner_begin = 0, inner_end = 0;
  int next = 0;
  // The tag held a quoted value whose closing quote never came (the first
  // ">" ended it).
  bool unclosed_quote = false;
};
// pos must lie in [0, n).
void scan(const char* p, int n, int pos, TagSpan* span);
// The position of the ">" that closes the tag whose "<" is at lt, or n;
// unclosed (when given) is set when a quoted value's closing quote never
// came.
int tag_close_find(const char* p, int n, int lt, bool* unclosed = nullptr);

bool value_needs_quotes(const char* v, int n);

// Writes a tag to a sink with put(bytes, n) and put_char(c).
template <class Sink>
void value_write_quoted(Sink& out, const char* p, int n) {
  if (find_char(p, n, 0, '"') < 0) {
    out.put_char('"');
    out.put(p, n);
    out.put_char('"');
    return;
  }
  out.put_char('\'');
  int i = 0;
  for (int a = find_char(p, n, 0, '\''); a >= 0; a = find_char(p, n, i, '\'')) {
    out.put(p + i, a - i);
    out.put("&#39;", 5);
    i = a + 1;
  }
  out.put(p + i, n - i);
  out.put_char('\'');
}
template <class Sink>
void value_write_quoted(Sink& out, const String& v) {
  value_write_quoted(out, v.c_str(), v.length);
}

// With `replaced` >= 0, that attribute's value is written as `replacement`
// (the tag itself is left as it is).
template <class Sink>
void tag_write(const HTMLTag& tag, Sink& out, bool minimal, bool keep_case, int replaced = -1,
               const String* replacement = nullptr) {
  if (tag.name.length == 0) return;
  out.put_char('<');
  const String& name = keep_case ? tag.name_as_written : tag.name;
  out.put(name.data, name.length);
  int count = tag.attribute_count();
  for (int i = 0; i < count; ++i) {
    const HTMLAttrib2& a = tag.attribute_at(i);
    const String& value = i == replaced ? *replacement : a.value;
    out.put_char(' ');
    const String& an = keep_case ? a.name_as_written : a.key;
    out.put(an.data, an.length);
    if (value.length > 0 || !a.no_value) {
      out.put_char('=');
      if (minimal && !value_needs_quotes(value.data, value.length))
        out.put(value.data, value.length);
      else
        value_write_quoted(out, value);
    }
  }
  if (tag.self_closing) {
    if (count > 0)
      out.put(" /", 2);
    else
      out.put_char('/');
  }
  out.put_char('>');
}

}  // namespace html_scan
