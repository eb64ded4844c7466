// HTML scanner, tag parser and writers, code-page detection and the UTF-16
// page conversion.
#include "dulm/tw_html.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <cstring>
#include <utility>

#include "core/tw_parse.h"
#include "dulm/tw_charset.h"
#include "dulm/tw_html_scan.h"
#include "dulm/tw_page_buffer.h"

using html_scan::TagSpan;
using html_scan::find_char;
using html_scan::is_ws;
using html_scan::lower;
using html_scan::php_block_end;
using html_scan::skip_ws;
using html_scan::tag_close_find;
using html_scan::tag_write;
using html_scan::value_needs_quotes;
using html_scan::value_write_quoted;

namespace html_scan {

int php_block_end(const char* p, int n, int from) {
  for (int i = from < 0 ? 0 : from; i < n; ++i) {
    char c = p[i];
    if (c == '"') {
      int close = find_char(p, n, i + 1, '"');
      if (close < 0) return -1;
      i = close;
    } else if (c == '?' && i + 1 < n && p[i + 1] == '>') {
      return i + 2;
    }
  }
  return -1;
}

int find_nocase(const char* p, int n, int from, const char* needle, int m) {
  char first = needle[0];
  char first_upper = static_cast<char>(first >= 'a' && first <= 'z' ? first - 32 : first);
  if (first == first_upper) {
    // A first byte without case ("</script"): the search jumps from one to
    // the next.
    for (int i = find_char(p, n - m + 1, from, first); i >= 0; i = find_char(p, n - m + 1, i + 1, first)) {
      int k = 1;
      while (k < m && lower(p[i + k]) == needle[k]) ++k;
      if (k == m) return i;
    }
    return -1;
  }
  int i = from < 0 ? 0 : from;
#ifdef __SSE2__
  // Sixteen bytes at a time: most tags are searched for "style" and hold
  // neither case of its first letter more than once or twice.
  const __m128i lower_first = _mm_set1_epi8(first), upper_first = _mm_set1_epi8(first_upper);
  for (; i + 16 <= n; i += 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    unsigned hits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, lower_first), _mm_cmpeq_epi8(block, upper_first))));
    for (; hits; hits &= hits - 1) {
      int at = i + __builtin_ctz(hits);
      if (at + m > n) return -1;
      int k = 1;
      while (k < m && lower(p[at + k]) == needle[k]) ++k;
      if (k == m) return at;
    }
  }
#endif
  for (; i + m <= n; ++i) {
    if (p[i] != first && p[i] != first_upper) continue;
    int k = 1;
    while (k < m && lower(p[i + k]) == needle[k]) ++k;
    if (k == m) return i;
  }
  return -1;
}

namespace {

// The closing quote of the quoted value whose opening quote is at q; a
// doubled quote character stands for one inside. -1 when it has none.
int quoted_value_end(const char* p, int n, int q) {
  char quote = p[q];
  int i = q + 1;
  for (;;) {
    int hit = find_char(p, n, i, quote);
    if (hit < 0) return -1;
    if (hit + 1 < n && p[hit + 1] == quote) {
      i = hit + 2;
      continue;
    }
    return hit;
  }
}

}  // namespace

int tag_close_find(const char* p, int n, int lt, bool* unclosed) {
  // A ">" inside a quoted attribute value belongs to the value, so the tag
  // goes on; a value whose closing quote never comes does not count as
  // quoted, and the first ">" then ends the tag.
  int i = lt + 1;
  int gt = -1;  // the first ">" at or after i, once sought (n: none)
  while (i < n) {
    // Only ">" and "=" matter: the search jumps from one to the next.
    if (gt < i) {
      gt = find_char(p, n, i, '>');
      if (gt < 0) gt = n;
    }
    const void* eq = std::memchr(p + i, '=', static_cast<size_t>(gt - i));
    if (!eq) return gt;
    i = static_cast<int>(static_cast<const char*>(eq) - p);
    {
      int j = skip_ws(p, n, i + 1);
      if (j < n && (p[j] == '"' || p[j] == '\'')) {
        int close = quoted_value_end(p, n, j);
        if (close < 0) {
          if (unclosed) *unclosed = true;
          int end = find_char(p, n, j + 1, '>');
          return end < 0 ? n : end;
        }
        i = close + 1;
        continue;
      }
      i = j;
      continue;
    }
  }
  return n;
}

bool tag_opens_at(const char* p, int n, int lt) {
  if (lt + 1 >= n) return false;
  char c = p[lt + 1];
  char l = lower(c);
  return (l >= 'a' && l <= 'z') || c == '/' || c == '!' || c == '?';
}

void scan(const char* p, int n, int pos, TagSpan* s) {
  s->text_begin = pos;
  s->unclosed_quote = false;
  int i = pos;
  for (;;) {
    int lt = find_char(p, n, i, '<');
    if (lt >= 0 && !tag_opens_at(p, n, lt)) {
      // "a < b", "<%= x %>", a "<" at the end: text, as a browser reads it.
      i = lt + 1;
      continue;
    }
    if (lt >= 0 && p[lt + 1] == '?') {
      // A processing block ("<?php ... ?>", "<?xml ... ?>") is text.
      int end = php_block_end(p, n, lt + 2);
      if (end >= 0) {
        i = end;
        continue;
      }
      lt = -1;
    }
    if (lt < 0) {
      s->text_end = n;
      s->tag_start = -1;
      s->inner_begin = s->inner_end = n;
      s->next = n;
      return;
    }
    s->text_end = lt;
    s->tag_start = lt;
    s->inner_begin = lt + 1;
    if (lt + 3 < n && p[lt + 1] == '!' && p[lt + 2] == '-' && p[lt + 3] == '-') {
      // A comment runs to the next "-->", whose dashes may be those of "<!--".
      int close = -1;
      for (int d = find_char(p, n, lt + 2, '-'); d >= 0 && d + 2 < n; d = find_char(p, n, d + 1, '-'))
        if (p[d + 1] == '-' && p[d + 2] == '>') {
          close = d;
          break;
        }
      s->inner_end = close < 0 ? n : close + 2;
      s->next = close < 0 ? n : close + 3;
    } else {
      int gt = tag_close_find(p, n, lt, &s->unclosed_quote);
      s->inner_end = gt;
      s->next = gt < n ? gt + 1 : n;
    }
    return;
  }
}

bool value_needs_quotes(const char* v, int n) {
  struct Table {
    bool quote[256] = {};
    Table() {
      for (unsigned char c : {' ', '"', '\'', '=', '<', '>', '`', '\r', '\n', '\t'}) quote[c] = true;
    }
  };
  static const Table table;
  if (n <= 0 || v[n - 1] == '/') return true;
  int i = 0;
#ifdef __SSE2__
  // Sixteen bytes at a time: long values (data URIs of embedded images)
  // have none of the characters, and each byte would cost a look-up. The
  // last sixteen go first: a data URI's "=" padding stands there.
  static const char kQuoted[] = {' ', '"', '\'', '=', '<', '>', '`', '\r', '\n', '\t'};
  if (n >= 32) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + n - 16));
    __m128i hits = _mm_setzero_si128();
    for (char c : kQuoted) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8(c)));
    if (_mm_movemask_epi8(hits)) return true;
  }
  for (; i + 16 <= n; i += 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i));
    __m128i hits = _mm_setzero_si128();
    for (char c : kQuoted) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8(c)));
    if (_mm_movemask_epi8(hits)) return true;
  }
#endif
  for (; i < n; ++i)
    if (table.quote[static_cast<unsigned char>(v[i])]) return true;
  return false;
}

}  // namespace html_scan

namespace {

// Sets a String's content from bytes outside it. The tags' Strings are
// reused from tag to tag, so their blocks are nearly always big enough and
// the bytes go straight in.
void set_bytes(String& s, const char* bytes, int n) {
  if (n <= 0) {
    s.clear_keep_buffer();
  } else if (n <= s.capacity - 2) {
    std::memcpy(s.data, bytes, static_cast<size_t>(n));
    s.length = n;
    s.data[n] = 0;
    s.data[n + 1] = 0;
  } else {
    s.assign(bytes, n);
  }
}

void set_lower(String& s, const char* bytes, int n) {
  set_bytes(s, bytes, n);
  for (int i = 0; i < s.length; ++i) s.data[i] = lower(s.data[i]);
}

bool bytes_equal(const String& s, const char* text, int n) {
  return s.length == n && (n == 0 || std::memcmp(s.data, text, static_cast<size_t>(n)) == 0);
}

// Reads the value whose opening quote is at t[q] into value; a doubled quote
// character stands for one. Returns the position behind the closing quote,
// or n when there is none (the value then runs to the end).
int quoted_value_read(const char* t, int n, int q, String& value) {
  char quote = t[q];
  int k = q + 1;
  int hit = find_char(t, n, k, quote);
  if (hit >= 0 && !(hit + 1 < n && t[hit + 1] == quote)) {
    set_bytes(value, t + k, hit - k);  // the common case: no doubled quote
    return hit + 1;
  }
  value.clear_keep_buffer();
  for (;;) {
    if (hit < 0) {
      value.append(t + k, n - k);
      return n;
    }
    if (hit + 1 < n && t[hit + 1] == quote) {
      value.append(t + k, hit + 1 - k);
      k = hit + 2;
      hit = find_char(t, n, k, quote);
      continue;
    }
    value.append(t + k, hit - k);
    return hit + 1;
  }
}

bool html_equals_nocase(const String& s, const char* lower_text) {
  int n = static_cast<int>(std::strlen(lower_text));
  if (s.length != n) return false;
  for (int i = 0; i < n; ++i)
    if (lower(s.data[i]) != lower_text[i]) return false;
  return true;
}

struct StringSink {
  String* s;
  void put(const char* bytes, int n) {
    if (n > 0) s->append(bytes, n);
  }
  void put_char(char c) { s->append_char(c); }
};

}  // namespace

// ---- HTMLTag ----

void HTMLTag::clear() {
  name.clear_keep_buffer();
  name_as_written.clear_keep_buffer();
  self_closing = false;
  start = -1;
  count_ = 0;
  indexed_ = false;
}

namespace {

// Tags with at least this many attributes are indexed.
constexpr int32_t kIndexFrom = 16;

uint32_t key_hash(const char* key, int n) {
  uint32_t h = 2166136261u;
  for (int i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(key[i])) * 16777619u;
  return h;
}

}  // namespace

int32_t HTMLTag::index_of_key(const char* key, int32_t n) const {
  if (!indexed_) {
    for (int32_t i = 0; i < count_; ++i)
      if (bytes_equal(attributes_[i].key, key, n)) return i;
    return -1;
  }
  size_t mask = index_.size() - 1;
  for (size_t slot = key_hash(key, n) & mask;; slot = (slot + 1) & mask) {
    int32_t entry = index_[slot];
    if (entry == 0) return -1;
    if (bytes_equal(attributes_[entry - 1].key, key, n)) return entry - 1;
  }
}

void HTMLTag::index_add(int32_t attribute) {
  if (!indexed_) {
    if (attribute + 1 < kIndexFrom) return;
    index_rebuild();  // takes the attributes before this one
  }
  // At most half full, so probes stay short and a free slot always exists.
  if (static_cast<size_t>(attribute + 1) * 2 > index_.size()) {
    index_.assign(index_.size() * 2, 0);
    for (int32_t i = 0; i < attribute; ++i) index_add(i);
  }
  const String& key = attributes_[attribute].key;
  size_t mask = index_.size() - 1;
  size_t slot = key_hash(key.data, key.length) & mask;
  while (index_[slot] != 0) slot = (slot + 1) & mask;
  index_[slot] = attribute + 1;
}

void HTMLTag::index_rebuild() {
  size_t size = 64;
  while (size < static_cast<size_t>(count_ + 1) * 2) size *= 2;
  index_.assign(size, 0);
  indexed_ = true;
  for (int32_t i = 0; i < count_; ++i) index_add(i);
}

void HTMLTag::parse(const char* t, int32_t n) {
  clear();
  if (!t || n <= 0) return;
  int i = skip_ws(t, n, 0);
  if (n - i >= 3 && t[i] == '!' && t[i + 1] == '-' && t[i + 2] == '-') {
    set_bytes(name, t + i, n - i);
    set_bytes(name_as_written, t + i, n - i);
    return;
  }
  int b = 0, e = 0;
  i = html_scan::tag_name_scan(t, n, i, &b, &e, &self_closing);
  set_bytes(name_as_written, t + b, e - b);
  bool bang = e > b && t[b] == '!';
  if (bang)
    set_bytes(name, t + b, e - b);
  else
    set_lower(name, t + b, e - b);
  if (self_closing) return;

  for (;;) {
    int nb = 0, ne = 0;
    bool closes = false;
    if (!html_scan::attribute_next(t, n, &i, &nb, &ne, &closes, &self_closing)) break;
    if (count_ == static_cast<int32_t>(attributes_.size())) attributes_.emplace_back();
    HTMLAttrib2& a = attributes_[count_];
    set_bytes(a.name_as_written, t + nb, ne - nb);
    if (bang)
      set_bytes(a.key, t + nb, ne - nb);
    else
      set_lower(a.key, t + nb, ne - nb);
    a.value.clear_keep_buffer();
    a.value_offset = 0;
    a.no_value = true;
    if (closes) {
      self_closing = true;
    } else {
      int j = skip_ws(t, n, i);
      if (j < n && t[j] == '=') {
        a.no_value = false;
        j = skip_ws(t, n, j + 1);
        if (j < n && (t[j] == '"' || t[j] == '\'')) {
          a.value_offset = j + 1;
          i = quoted_value_read(t, n, j, a.value);
        } else {
          a.value_offset = j;
          int k = html_scan::unquoted_value_end(t, n, j);
          set_bytes(a.value, t + j, k - j);
          i = k;
        }
      } else {
        i = j;
      }
    }
    if (index_of_key(a.key.c_str(), a.key.length) < 0) {
      index_add(count_);
      ++count_;
    }
    if (self_closing || html_scan::attributes_end(t, n, i, &self_closing)) break;
  }
}

namespace {

// The lookup form of an attribute name: lower case, in a small buffer.
struct LoweredName {
  char small[64];
  String big;
  const char* text = nullptr;
  int length = 0;
  explicit LoweredName(const char* name) {
    length = name ? static_cast<int>(std::strlen(name)) : 0;
    char* out = small;
    if (length >= static_cast<int>(sizeof(small))) out = big.set_length(length);
    for (int i = 0; i < length; ++i) out[i] = lower(name[i]);
    text = out;
  }
};

}  // namespace

String* HTMLTag::attribute_find(const char* name) {
  LoweredName key(name);
  int32_t i = index_of_key(key.text, key.length);
  return i < 0 ? nullptr : &attributes_[i].value;
}

const String* HTMLTag::attribute_find(const char* name) const {
  return const_cast<HTMLTag*>(this)->attribute_find(name);
}

void HTMLTag::attribute_value(String* out, const char* name) const {
  const String* v = attribute_find(name);
  if (v)
    out->assign_string(*v);
  else
    out->free();
}

bool HTMLTag::attribute_get(const char* name, String* out) const {
  const String* v = attribute_find(name);
  if (!v) return false;
  out->assign_string(*v);
  return true;
}

bool HTMLTag::attribute_remove(const char* name) {
  LoweredName key(name);
  int32_t i = index_of_key(key.text, key.length);
  if (i < 0) return false;
  // Move the entry behind the ones in use, keeping its buffers for reuse.
  for (int32_t k = i; k + 1 < count_; ++k) std::swap(attributes_[k], attributes_[k + 1]);
  --count_;
  if (indexed_) index_rebuild();
  return true;
}

void HTMLTag::write_quoted(String* out, bool keep_case) const {
  StringSink sink{out};
  tag_write(*this, sink, false, keep_case);
}

void HTMLTag::write_minimal(String* out, bool keep_case) const {
  StringSink sink{out};
  tag_write(*this, sink, true, keep_case);
}

// ---- Scanner ----

bool html_raw_tag_next(const String& page, int32_t* position, String* text_before, String* tag_text,
                       int32_t* tag_start) {
  int pos = *position;
  if (pos < 0 || pos >= page.length) {
    text_before->free();
    tag_text->free();
    *tag_start = -1;
    return false;
  }
  TagSpan s;
  scan(page.data, page.length, pos, &s);
  set_bytes(*text_before, page.data + s.text_begin, s.text_end - s.text_begin);
  set_bytes(*tag_text, page.data + s.inner_begin, s.inner_end - s.inner_begin);
  *tag_start = s.tag_start;
  *position = s.next;
  return true;
}

bool html_tag_next(const String& page, int32_t* position, String* text_before, HTMLTag* tag) {
  int pos = *position;
  if (pos < 0 || pos >= page.length) {
    text_before->free();
    tag->clear();
    return false;
  }
  TagSpan s;
  scan(page.data, page.length, pos, &s);
  set_bytes(*text_before, page.data + s.text_begin, s.text_end - s.text_begin);
  if (s.tag_start < 0)
    tag->clear();
  else
    tag->parse(page.data + s.inner_begin, s.inner_end - s.inner_begin);
  tag->start = s.tag_start;
  *position = s.next;
  return true;
}

int32_t html_php_block_end(const String& page, int32_t from) { return php_block_end(page.data, page.length, from); }

// ---- Quoting ----

void attr_value_quote(String& value) {
  String quoted;
  StringSink sink{&quoted};
  value_write_quoted(sink, value);
  value.take(quoted);
}

bool attr_value_quote_if_needed(String& value) {
  if (!value_needs_quotes(value.data, value.length)) return false;
  attr_value_quote(value);
  return true;
}

// ---- Block elements ----

bool html_block_element_is(const char* name, int32_t n) {
  static const char* const kNames[] = {
      "br",    "html",   "body",    "td",       "tr",         "colgroup",   "thead",   "th",     "tfoot",
      "tbody", "option", "address", "article",  "aside",      "blockquote", "details", "dialog", "dd",
      "div",   "dl",     "dt",      "fieldset", "figcaption", "figure",     "footer",  "form",   "h1",
      "h2",    "h3",     "h4",      "h5",       "h6",         "header",     "hgroup",  "hr",     "li",
      "main",  "nav",    "ol",      "p",        "pre",        "section",    "table",   "ul"};
  // Buckets by first letter and length keep the test to a compare or two.
  struct Index {
    unsigned char first[26][11] = {};  // 1 + index of the first name, 0 for none
    unsigned char next[64] = {};       // the chain through names of one bucket
    Index() {
      for (int k = static_cast<int>(sizeof(kNames) / sizeof(kNames[0])) - 1; k >= 0; --k) {
        int len = static_cast<int>(std::strlen(kNames[k]));
        unsigned char& head = first[kNames[k][0] - 'a'][len];
        next[k] = head;
        head = static_cast<unsigned char>(k + 1);
      }
    }
  };
  static const Index index;
  if (!name || n < 1 || n > 10) return false;
  char c = name[0];
  if (c < 'a' || c > 'z') return false;
  for (int k = index.first[c - 'a'][n]; k; k = index.next[k - 1])
    if (std::memcmp(kNames[k - 1], name, static_cast<size_t>(n)) == 0) return true;
  return false;
}

bool html_block_element_is(const char* name) {
  return name && html_block_element_is(name, static_cast<int32_t>(std::strlen(name)));
}

// ---- Code pages ----

namespace {

bool starts_with_nocase(const char* p, int n, int i, const char* lower_text) {
  int m = static_cast<int>(std::strlen(lower_text));
  if (n - i < m) return false;
  for (int k = 0; k < m; ++k)
    if (lower(p[i + k]) != lower_text[k]) return false;
  return true;
}

void trim_ws(const char*& b, const char*& e) {
  while (b < e && is_ws(*b)) ++b;
  while (e > b && is_ws(e[-1])) --e;
}

// The charset of a "content" value such as "text/html; charset=utf-8".
bool content_charset_get(const String& content, String* out) {
  const char* p = content.c_str();
  const char* end = p + content.length;
  const char* part = static_cast<const char*>(std::memchr(p, ';', content.length));
  while (part) {
    const char* b = part + 1;
    const char* e = static_cast<const char*>(std::memchr(b, ';', static_cast<size_t>(end - b)));
    part = e;
    if (!e) e = end;
    const char* eq = static_cast<const char*>(std::memchr(b, '=', static_cast<size_t>(e - b)));
    if (!eq) continue;
    const char* lb = b;
    const char* le = eq;
    trim_ws(lb, le);
    if (le - lb != 7 || std::memcmp(lb, "charset", 7) != 0) continue;
    const char* rb = eq + 1;
    const char* re = e;
    trim_ws(rb, re);
    if (re - rb >= 2 && *rb == '"' && re[-1] == '"') ++rb, --re;
    if (re - rb >= 2 && *rb == '\'' && re[-1] == '\'') ++rb, --re;
    set_bytes(*out, rb, static_cast<int>(re - rb));
    return true;
  }
  return false;
}

// The charset a page declares in its head (meta tags), or in its XML
// declaration. False when it declares none.
bool declared_charset_get(const String& page, String* charset) {
  const char* p = page.data;
  int n = page.length;
  HTMLTag tag;
  TagSpan s;
  for (int pos = 0; pos < n; pos = s.next) {
    scan(p, n, pos, &s);
    if (s.tag_start < 0) break;
    // Only the names matter until a meta tag comes.
    int b = skip_ws(p, s.inner_end, s.inner_begin);
    int len = s.inner_end - b;
    if (len >= 4 && starts_with_nocase(p, s.inner_end, b, "meta")) {
      tag.parse(p + s.inner_begin, s.inner_end - s.inner_begin);
      if (bytes_equal(tag.name, "meta", 4)) {
        if (const String* equiv = tag.attribute_find("http-equiv")) {
          if (html_equals_nocase(*equiv, "content-type")) {
            const String* content = tag.attribute_find("content");
            if (content && content_charset_get(*content, charset)) return true;
          }
        } else if (const String* cs = tag.attribute_find("charset")) {
          charset->assign_string(*cs);
          return true;
        }
      }
      continue;
    }
    if (len >= 4 && (starts_with_nocase(p, s.inner_end, b, "/head") || starts_with_nocase(p, s.inner_end, b, "body"))) {
      tag.parse(p + s.inner_begin, s.inner_end - s.inner_begin);
      if (bytes_equal(tag.name, "/head", 5) || bytes_equal(tag.name, "body", 4)) break;
    }
  }
  if (starts_with_nocase(p, n, 0, "<?xml")) {
    // The declaration is read as a tag named "qxml".
    int gt = tag_close_find(p, n, 0);
    String text(p + 1, gt - 1);
    text.data[0] = 'q';
    tag.parse(text);
    if (const String* enc = tag.attribute_find("encoding")) {
      charset->assign_string(*enc);
      return true;
    }
  }
  return false;
}

// 65001 for an HTML5 or XHTML doctype, or one of a later HTML version; 0
// otherwise.
int doctype_code_page(const String& page) {
  const char* p = page.data;
  int n = page.length;
  int i = skip_ws(p, n, 0);
  if (!starts_with_nocase(p, n, i, "<!doctype")) return 0;
  i += 9;
  int j = skip_ws(p, n, i);
  if (j == i || !starts_with_nocase(p, n, j, "html")) return 0;
  i = skip_ws(p, n, j + 4);
  if (i < n && p[i] == '>') return 65001;
  int gt = find_char(p, n, i, '>');
  if (gt < 0) gt = n;
  String rest(p + i, gt - i);
  const char* r = rest.c_str();
  if (std::strstr(r, "DTD XHTML ")) return 65001;
  const char* v = std::strstr(r, "DTD HTML ");
  if (!v) return 0;
  v += 9;
  const char* ve = v;
  while ((*ve >= '0' && *ve <= '9') || *ve == '.') ++ve;
  String version(v, static_cast<int>(ve - v));
  return version_compare(version.c_str(), "5") >= 0 ? 65001 : 0;
}

}  // namespace

int32_t html_code_page_detect(const String& page) {
  const unsigned char* u = reinterpret_cast<const unsigned char*>(page.c_str());
  int n = page.length;
  if (n >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF) return 65001;
  if (n >= 2 && u[0] == 0xFF && u[1] == 0xFE) return 1200;
  if (n >= 2 && u[0] == 0xFE && u[1] == 0xFF) return 1201;
  if (n == 0) return 1252;
  String charset;
  if (declared_charset_get(page, &charset)) {
    int32_t cp = charset_code_page(charset.c_str());
    if (cp != -1) return cp;
  }
  int32_t cp = doctype_code_page(page);
  return cp ? cp : 1252;
}

// ---- UTF-16 pages ----

namespace {

void code_put(PageBuffer& out, uint32_t c) {
  if (c < 128) {
    out.put_char(static_cast<char>(c));
    return;
  }
  char text[16];
  int k = sizeof(text);
  text[--k] = ';';
  do {
    text[--k] = static_cast<char>('0' + c % 10);
    c /= 10;
  } while (c);
  text[--k] = '#';
  text[--k] = '&';
  out.put(text + k, static_cast<int>(sizeof(text)) - k);
}

// One UTF-8 sequence at u[i] (i < n): its code point, or U+FFFD for a byte
// that does not start a well-formed sequence; *i moves past what was read.
uint32_t utf8_next(const unsigned char* u, int n, int* i) {
  unsigned char b = u[*i];
  ++*i;
  if (b < 0x80) return b;
  int extra;
  uint32_t c, min;
  if (b >= 0xC2 && b <= 0xDF) {
    extra = 1, c = b & 0x1F, min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    extra = 2, c = b & 0x0F, min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    extra = 3, c = b & 0x07, min = 0x10000;
  } else {
    return 0xFFFD;
  }
  int k = *i;
  for (int e = 0; e < extra; ++e, ++k) {
    if (k >= n || (u[k] & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (u[k] & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
  *i = k;
  return c;
}

}  // namespace

bool html_utf16_page_to_ascii(String page, String* out) {
  const unsigned char* u = reinterpret_cast<const unsigned char*>(page.c_str());
  int n = page.length;
  PageBuffer buffer;
  if (n >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF) {
    buffer.reserve(n);
    for (int i = 3; i < n;) code_put(buffer, utf8_next(u, n, &i));
  } else if (n >= 2 && ((u[0] == 0xFF && u[1] == 0xFE) || (u[0] == 0xFE && u[1] == 0xFF))) {
    bool little = u[0] == 0xFF;
    buffer.reserve(n / 2);
    auto unit = [&](int i) -> uint32_t { return little ? u[i] | (u[i + 1] << 8) : (u[i] << 8) | u[i + 1]; };
    // An odd last byte is no character and is dropped.
    for (int i = 2; i + 1 < n; i += 2) {
      uint32_t c = unit(i);
      if (c >= 0xD800 && c <= 0xDBFF && i + 3 < n) {
        uint32_t low = unit(i + 2);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
          i += 2;
        }
      }
      // A surrogate without its partner encodes no character.
      if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
      code_put(buffer, c);
    }
  } else {
    return false;
  }
  buffer.finish(*out);
  return true;
}
