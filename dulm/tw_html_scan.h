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
void value_write_quoted(Sink& out, const String& v) {
  const char* p = v.c_str();
  int n = v.length;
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
