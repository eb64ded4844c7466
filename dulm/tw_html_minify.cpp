// The HTML minifier: one pass over the page with the scanner, collecting the
// output in one growing buffer. Comments and needless whitespace go; style
// blocks and style attributes go through the CSS minifier.
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <cstring>
#include <string_view>

#include "core/tw_html_escape.h"
#include "dulm/tw_css.h"
#include "dulm/tw_html.h"
#include "dulm/tw_html_scan.h"
#include "dulm/tw_page_buffer.h"
#include "dulm/tw_page_embeds.h"
#include "system/tw_codepage.h"

using html_scan::TagSpan;
using html_scan::find_nocase;
using html_scan::is_ws;
using html_scan::php_block_end;
using html_scan::skip_ws;
using html_scan::tag_write;

namespace {

bool name_is(const String& name, const char* text, int n) {
  return name.length == n && std::memcmp(name.data, text, static_cast<size_t>(n)) == 0;
}
#define NAME_IS(name, literal) name_is(name, literal, static_cast<int>(sizeof(literal) - 1))

// ---- Character references in style attributes ----
//
// A style value is decoded from HTML character references into the page's
// code page before the CSS minifier reads it (so that "&quot;" is a quote to
// it) and escaped again afterwards, leaving double quotes, bytes from 0x80
// upwards and control bytes as they are. A value holding a reference to a
// character the page's code page cannot hold, or a named reference the
// decoder does not know, is left exactly as written: decoding it would put
// '?' in its place, or escape the "&" of the unknown name.

int count_byte(const String& s, char c) {
  int n = 0;
  for (int i = 0; i < s.length; ++i) n += s.data[i] == c;
  return n;
}

// True when the value holds a named reference the decoder does not know
// ("&apos;"): it would stay as text and its "&" be escaped.
bool has_unknown_reference(const String& value) {
  for (int i = 0; i < value.length; ++i) {
    if (value.data[i] != '&') continue;
    int position = i + 1, code = 0;
    if (!html_reference_parse(&value, &position, &code) && position > i + 1 && position < value.length &&
        value.data[position] == ';')
      return true;
  }
  return false;
}

bool style_references_decode(String& value, int code_page, String& scratch) {
  if (!std::memchr(value.c_str(), '&', static_cast<size_t>(value.length))) return true;
  if (has_unknown_reference(value)) return false;
  // The minifier reads 8-bit text: a page declared as UTF-16 has come to it
  // as ASCII with references, and only ASCII may be decoded into it.
  // So has a page whose code page this system cannot convert.
  bool ascii_only = code_page == 1200 || code_page == 1201 || !code_page_is_valid(code_page);
  if (ascii_only) code_page = 20127;
  html_references_decode_to_wide(&scratch, value.data, value.length, code_page == 20127 ? 1252 : code_page);
  int wide_marks = 0;
  for (int i = 0; i < scratch.length_wide(); ++i) wide_marks += scratch.w_str()[i] == u'?';
  scratch.assign_string(value);
  html_entities_decode(scratch, code_page, code_page);
  if (count_byte(scratch, '?') != wide_marks) return false;
  if (ascii_only)
    for (int i = 0; i < scratch.length; ++i)
      if (static_cast<unsigned char>(scratch.data[i]) >= 0x80) return false;
  value.take(scratch);
  return true;
}

// ---- The minifier ----

// A tag read as places in the page, without a copy of its names and values:
// what the minifier needs to write it anew, read as HTMLTag::parse reads it.
// A tag it cannot follow that way (a value with a doubled or a missing
// closing quote, a style attribute the CSS minifier must read, many
// attributes) is left to HTMLTag.
class MinifierTagView {
 public:
  String name;  // lower case (but "!" names), as HTMLTag's
  bool self_closing = false;

  // False: the tag must be read by HTMLTag.
  bool read(const char* t, int n, bool style_matters);
  template <class Sink>
  void write(Sink& out, bool minimal, bool keep_case) const;

 private:
  struct Attribute {
    int name_begin, name_end, value_begin, value_end;
    bool no_value;
  };
  static constexpr int kMost = 15;
  // Whether two attribute names read the same as keys (letter case aside,
  // but in "!" tags).
  bool same_key(const Attribute& a, const Attribute& b) const {
    int n = a.name_end - a.name_begin;
    if (b.name_end - b.name_begin != n) return false;
    for (int i = 0; i < n; ++i) {
      char x = t_[a.name_begin + i], y = t_[b.name_begin + i];
      if (x != y && (bang_ || html_scan::lower(x) != html_scan::lower(y))) return false;
    }
    return true;
  }
  const char* t_ = nullptr;
  int name_begin_ = 0, name_end_ = 0;
  bool bang_ = false;
  Attribute attributes_[kMost];
  int count_ = 0;
};

// Sets the view's name; its block is reused from tag to tag.
void minifier_name_set(String& name, const char* bytes, int n) {
  if (n > 0 && n <= name.capacity - 2) {
    std::memcpy(name.data, bytes, static_cast<size_t>(n));
    name.length = n;
    name.data[n] = 0;
    name.data[n + 1] = 0;
  } else if (n > 0) {
    name.assign(bytes, n);
  }
}

bool MinifierTagView::read(const char* t, int n, bool style_matters) {
  t_ = t;
  count_ = 0;
  self_closing = false;
  name.clear_keep_buffer();
  name_begin_ = name_end_ = 0;
  bang_ = true;
  if (!t || n <= 0) return true;
  int i = skip_ws(t, n, 0);
  if (n - i >= 3 && t[i] == '!' && t[i + 1] == '-' && t[i + 2] == '-') {
    name_begin_ = i;
    name_end_ = n;
    minifier_name_set(name, t + i, n - i);
    return true;
  }
  int b = 0, e = 0;
  i = html_scan::tag_name_scan(t, n, i, &b, &e, &self_closing);
  name_begin_ = b;
  name_end_ = e;
  bang_ = e > b && t[b] == '!';
  minifier_name_set(name, t + b, e - b);
  if (!bang_)
    for (int k = 0; k < name.length; ++k) name.data[k] = html_scan::lower(name.data[k]);
  if (self_closing) return true;
  for (;;) {
    int nb = 0, ne = 0;
    bool closes = false;
    if (!html_scan::attribute_next(t, n, &i, &nb, &ne, &closes, &self_closing)) break;
    Attribute a{nb, ne, 0, 0, true};
    if (closes) {
      self_closing = true;
    } else {
      int j = skip_ws(t, n, i);
      if (j < n && t[j] == '=') {
        a.no_value = false;
        j = skip_ws(t, n, j + 1);
        if (j < n && (t[j] == '"' || t[j] == '\'')) {
          char quote = t[j];
          int hit = html_scan::find_char(t, n, j + 1, quote);
          if (hit < 0 || (hit + 1 < n && t[hit + 1] == quote)) return false;
          a.value_begin = j + 1;
          a.value_end = hit;
          i = hit + 1;
        } else {
          int k = html_scan::unquoted_value_end(t, n, j);
          a.value_begin = j;
          a.value_end = k;
          i = k;
        }
      } else {
        i = j;
      }
    }
    bool known = false;
    for (int k = 0; k < count_ && !known; ++k) known = same_key(attributes_[k], a);
    if (!known) {
      if (count_ == kMost) return false;
      if (style_matters && !bang_ && ne - nb == 5 && find_nocase(t, ne, nb, "style", 5) == nb) return false;
      if (style_matters && bang_ && ne - nb == 5 && std::memcmp(t + nb, "style", 5) == 0) return false;
      attributes_[count_++] = a;
    }
    if (self_closing || html_scan::attributes_end(t, n, i, &self_closing)) break;
  }
  return true;
}

// Writes the tag as html_scan::tag_write writes the HTMLTag of its text.
template <class Sink>
void MinifierTagView::write(Sink& out, bool minimal, bool keep_case) const {
  if (name.length == 0) return;
  out.put_char('<');
  if (keep_case)
    out.put(t_ + name_begin_, name_end_ - name_begin_);
  else
    out.put(name.data, name.length);
  for (int i = 0; i < count_; ++i) {
    const Attribute& a = attributes_[i];
    out.put_char(' ');
    int n = a.name_end - a.name_begin;
    out.put(t_ + a.name_begin, n);
    if (!keep_case && !bang_) {
      char* written = out.data() + out.length() - n;
      for (int k = 0; k < n; ++k) written[k] = html_scan::lower(written[k]);
    }
    const char* v = t_ + a.value_begin;
    int length = a.value_end - a.value_begin;
    if (length > 0 || !a.no_value) {
      out.put_char('=');
      if (minimal && !html_scan::value_needs_quotes(v, length))
        out.put(v, length);
      else
        html_scan::value_write_quoted(out, v, length);
    }
  }
  if (self_closing) {
    if (count_ > 0)
      out.put(" /", 2);
    else
      out.put_char('/');
  }
  out.put_char('>');
}

class Minifier {
 public:
  Minifier(const String& page, bool html, bool css, CssMinifyCache* cache, PageEmbeds* embeds = nullptr)
      : page_(page), p_(page.data), n_(page.length), html_(html), css_(css), cache_(cache), embeds_(embeds),
        marker_(embeds ? embeds->marker : 0) {}

  void run(String& result);

 private:
  void text_put(int b, int e, bool collapse);
  void style_attribute_minify(String& value);
  // (With tokens) a style block's text that holds one: the token of an
  // embedded sheet's block, which stands for the block minified.
  void style_block_token_put(int b, int e);
  // (With tokens) the output was trimmed back to `end`, not below `floor`.
  void trimmed_to(int end, int floor);

  const String& page_;
  const char* p_;
  int n_;
  bool html_, css_;
  CssMinifyCache* cache_;
  PageEmbeds* embeds_;
  char marker_;  // the tokens' marker (0: none)
  int code_page_ = -1;  // detected at the first style attribute
  PageBuffer out_;
  HTMLTag tag_;
  MinifierTagView view_;
  bool viewed_ = false;  // the tag at hand is in view_, not in tag_
  String scratch_, scratch2_;
};

// Appends the text p[b..e): as it is, or with every whitespace run shrunk to
// one blank ("<?" blocks inside pass unchanged).
void Minifier::text_put(int b, int e, bool collapse) {
  if (!collapse) {
    out_.put(p_ + b, e - b);
    return;
  }
  struct Table {
    bool stop[256] = {};
    Table() {
      for (unsigned char c : {' ', '\t', '\r', '\n', '<'}) stop[c] = true;
    }
  };
  static const Table table;
  int i = b;
  while (i < e) {
    // A single blank between two other bytes stays as it is: the run goes
    // on over it, so that a text of words is copied in long pieces.
    int j = i;
    for (;;) {
#ifdef __SSE2__
      // Sixteen bytes at a time while none of them ends the run: no tab,
      // CR, LF or "<", and no blank followed by one of those or a blank.
      const __m128i blank = _mm_set1_epi8(' ');
      auto stops = [&](__m128i v) {
        __m128i m = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
        m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
        return _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('<')));
      };
      while (j + 17 <= e) {
        __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_ + j));
        __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_ + j + 1));
        __m128i next_stops = _mm_or_si128(stops(next), _mm_cmpeq_epi8(next, blank));
        __m128i end = _mm_or_si128(stops(here), _mm_and_si128(_mm_cmpeq_epi8(here, blank), next_stops));
        if (_mm_movemask_epi8(end)) break;
        j += 16;
      }
#endif
      while (j < e && !table.stop[static_cast<unsigned char>(p_[j])]) ++j;
      if (j + 1 < e && p_[j] == ' ' && !table.stop[static_cast<unsigned char>(p_[j + 1])]) {
        j += 2;
        continue;
      }
      break;
    }
    out_.put(p_ + i, j - i);
    i = j;
    if (i >= e) break;
    if (p_[i] == '<') {
      if (i + 1 < e && p_[i + 1] == '?') {
        int end = php_block_end(p_, e, i + 2);
        if (end < 0) end = e;
        out_.put(p_ + i, end - i);
        i = end;
      } else {
        out_.put_char('<');
        ++i;
      }
      continue;
    }
    while (i < e && is_ws(p_[i])) ++i;
    out_.put_char(' ');
  }
}

// Escapes "&", "<" and ">" of a minified style value: html_escape with
// double quotes, high bytes and control bytes kept, written into a buffer
// that lives as long as the minifier, so a style attribute costs no
// allocation once the buffers have grown.
void style_value_escape(String& value, String& scratch) {
  const char* p = value.data;
  int n = value.length;
  int i = 0;
  while (i < n && p[i] != '&' && p[i] != '<' && p[i] != '>') ++i;
  if (i == n) return;
  scratch.clear_keep_buffer();
  scratch.reserve(n + n / 4 + 16);
  int from = 0;
  for (; i < n; ++i) {
    const char* entity;
    int length;
    switch (p[i]) {
      case '&': entity = "&amp;", length = 5; break;
      case '<': entity = "&lt;", length = 4; break;
      case '>': entity = "&gt;", length = 4; break;
      default: continue;
    }
    scratch.append(p + from, i - from);
    scratch.append(entity, length);
    from = i + 1;
  }
  scratch.append(p + from, n - from);
  String::swap(value, scratch);
}

void Minifier::style_attribute_minify(String& value) {
  if (code_page_ < 0) code_page_ = html_code_page_detect(page_);
  if (!style_references_decode(value, code_page_, scratch2_)) return;
  css_minify_inline(value);
  style_value_escape(value, scratch2_);
}

// ---- Where the head ends ----
//
// A browser ends the head at "</head>", at "<body>", and at the first text
// or tag that cannot stand in a head; the minifier follows it, so that a
// page without "</head>" keeps the blanks of its body.

bool head_element_is(const String& name) {
  static const char* const kNames[] = {"base",  "basefont", "bgsound", "link",     "meta", "title",
                                       "style", "script",   "noscript", "noframes", "template", "head"};
  for (const char* k : kNames)
    if (name_is(name, k, static_cast<int>(std::strlen(k)))) return true;
  return false;
}

// The end tags whose element's text may stand in a head.
bool head_text_end_is(const String& name) {
  return NAME_IS(name, "/title") || NAME_IS(name, "/style") || NAME_IS(name, "/noscript") ||
         NAME_IS(name, "/noframes") || NAME_IS(name, "/template");
}

// True when p[b..e) holds more than whitespace and "<?" blocks.
bool text_is_visible(const char* p, int b, int e) {
  for (int i = b; i < e; ++i) {
    if (is_ws(p[i])) continue;
    if (p[i] == '<' && i + 1 < e && p[i + 1] == '?') {
      int end = php_block_end(p, e, i + 2);
      if (end < 0) return false;
      i = end - 1;
      continue;
    }
    return true;
  }
  return false;
}

// Whether the step (its text, then the tag named `name`) leaves the head.
bool head_left_by(const char* p, const TagSpan& s, const String& name) {
  if (NAME_IS(name, "body") || NAME_IS(name, "/body") || NAME_IS(name, "/html") || NAME_IS(name, "/br")) return true;
  if (!head_text_end_is(name) && text_is_visible(p, s.text_begin, s.text_end)) return true;
  // Other end tags are ignored in a head; "!" tags (doctype, conditional
  // comments) stay in it.
  if (name.length == 0 || name.data[0] == '/' || name.data[0] == '!') return false;
  return !head_element_is(name);
}

void Minifier::run(String& result) {
  out_.reserve(n_ + n_ / 16 + 64);
  int pos = 0, pre_depth = 0, svg_depth = 0;
  bool in_head = false, after_block = true;
  // Set when a comment was dropped right after a blank of collapsed text:
  // the whitespace after the comment joins that blank's run.
  bool blank_before_comment = false;
  // After a style or textarea start tag, the element's content runs to its
  // end tag whatever it holds ("<!--", "<", ...).
  enum { kRawNone, kRawStyle, kRawTextarea } raw = kRawNone;
  TagSpan s;
  for (;;) {
    if (html_ && raw != kRawTextarea && (in_head || (after_block && pre_depth == 0) || blank_before_comment)) {
      pos = skip_ws(p_, n_, pos);
      // The skip would have gone on into the embedded bytes.
      if (marker_ && pos < n_ && p_[pos] == marker_) {
        if (PageEmbeds::Span* span = embeds_->span_at(p_, n_, pos))
          span->lead_skipped = true;
        else
          embeds_->unusual = true;
      }
    }
    blank_before_comment = false;
    if (pos >= n_) break;
    int segment = pos;
    if (raw != kRawNone) {
      const char* end_tag = raw == kRawStyle ? "</style" : "</textarea";
      int k = find_nocase(p_, n_, pos, end_tag, raw == kRawStyle ? 7 : 10);
      if (k < 0) {
        s.text_begin = pos;
        s.text_end = n_;
        s.tag_start = -1;
        s.inner_begin = s.inner_end = s.next = n_;
      } else {
        scan(p_, n_, k, &s);
        s.text_begin = pos;
      }
    } else {
      scan(p_, n_, pos, &s);
    }
    // Most tags are written anew from their places in the page; the few
    // the view cannot follow are read whole.
    const char* inner = s.tag_start < 0 ? nullptr : p_ + s.inner_begin;
    const int inner_length = s.tag_start < 0 ? 0 : s.inner_end - s.inner_begin;
    viewed_ = view_.read(inner, inner_length, css_);
    if (!viewed_) {
      tag_.parse(inner, inner_length);
      tag_.start = s.tag_start;
    }
    const bool self_closing = viewed_ ? view_.self_closing : tag_.self_closing;
    auto tag_put = [&](bool keep) {
      if (viewed_)
        view_.write(out_, html_, keep);
      else
        tag_write(tag_, out_, html_, keep);
    };
    pos = s.next;
    const String& name = viewed_ ? view_.name : tag_.name;
    bool raw_text = raw == kRawTextarea;
    raw = kRawNone;

    if (NAME_IS(name, "svg"))
      ++svg_depth;
    else if (NAME_IS(name, "/svg") && svg_depth > 0)
      --svg_depth;
    bool keep_case = svg_depth > 0;
    bool style_end = NAME_IS(name, "/style");
    bool collapse = html_ && pre_depth == 0 && !style_end && !raw_text;

    if (NAME_IS(name, "script")) {
      // The script's body is copied as it stands, up to its end tag.
      text_put(s.text_begin, s.text_end, collapse);
      tag_put(keep_case);
      int end = find_nocase(p_, n_, pos, "</script>", 9);
      end = end < 0 ? n_ : end + 9;
      out_.put(p_ + pos, end - pos);
      pos = end;
      continue;
    }
    if (html_ && name.length >= 3 && std::memcmp(name.data, "!--", 3) == 0 &&
        (name.length == 3 || name.data[3] != '[')) {
      // The comment goes; the text around it stays as it reads without
      // it, so the whitespace on both sides is one run.
      text_put(s.text_begin, s.text_end, collapse);
      blank_before_comment = collapse && out_.length() > 0 && out_.data()[out_.length() - 1] == ' ';
      if (marker_ && collapse && out_.length() > 0 && out_.data()[out_.length() - 1] == marker_)
        embeds_->unusual = true;
      continue;
    }

    bool trim = false;
    bool head_tag = false;  // the step stays in the head or closes it
    if (in_head) {
      head_tag = NAME_IS(name, "/head") || !head_left_by(p_, s, name);
      in_head = !NAME_IS(name, "/head") && head_tag;
      // Whitespace right after the head shows nowhere either.
      if (!in_head && head_tag) after_block = true;
    }
    if (!head_tag) {
      if (html_ && pre_depth == 0) {
        const char* bare = name.c_str();
        int bare_length = name.length;
        if (bare_length > 0 && bare[0] == '/') ++bare, --bare_length;
        after_block = html_block_element_is(bare, bare_length);
        trim = after_block;
      }
      if (NAME_IS(name, "head")) in_head = true;
    }
    bool changed = false;
    bool css_text = css_ && style_end;
    if (css_text) changed = true;
    if (NAME_IS(name, "pre"))
      ++pre_depth;
    else if (NAME_IS(name, "/pre") && pre_depth > 0)
      --pre_depth;
    if (!self_closing) {
      if (NAME_IS(name, "style"))
        raw = kRawStyle;
      else if (NAME_IS(name, "textarea"))
        raw = kRawTextarea;
    }
    if (css_ && !viewed_) {
      // (A tag with a style attribute is never in the view.)
      for (int i = 0; i < tag_.attribute_count(); ++i) {
        HTMLAttrib2& a = tag_.attribute_at(i);
        if (NAME_IS(a.key, "style")) {
          style_attribute_minify(a.value);
          changed = true;
          break;
        }
      }
    }
    if (html_ || changed) {
      int mark = out_.length();
      if (css_text && marker_ &&
          std::memchr(p_ + s.text_begin, marker_, static_cast<size_t>(s.text_end - s.text_begin))) {
        style_block_token_put(s.text_begin, s.text_end);
      } else if (css_text && cache_) {
        out_.put_string(cache_->minified(p_ + s.text_begin, s.text_end - s.text_begin, scratch_));
      } else if (css_text) {
        scratch_.assign(p_ + s.text_begin, s.text_end - s.text_begin);
        css_minify(scratch_);
        out_.put_string(scratch_);
      } else {
        text_put(s.text_begin, s.text_end, collapse);
      }
      if (trim) {
        int k = out_.length();
        while (k > mark && is_ws(out_.data()[k - 1])) --k;
        out_.truncate(k);
        if (marker_) trimmed_to(k, mark);
      }
      tag_put(keep_case);
    } else {
      out_.put(p_ + segment, pos - segment);
    }
  }
  if (html_) {
    int k = out_.length();
    while (k > 0 && is_ws(out_.data()[k - 1])) --k;
    out_.truncate(k);
    if (marker_) trimmed_to(k, 0);
  }
  out_.finish(result);
}

void Minifier::style_block_token_put(int b, int e) {
  // The block of an embedded sheet is "\r\n", its text and "\r\n"; the
  // text's leading whitespace goes with the "\r\n" when the minifier skips
  // it. Anything else holding a token is not told apart.
  const int t = PageEmbeds::kTokenLength;
  PageEmbeds::Span* span = nullptr;
  int at = -1;
  if (e - b == t + 2 && p_[e - 2] == '\r' && p_[e - 1] == '\n') {
    at = b;
    span = embeds_->span_at(p_, e, at);
    if (span && !span->lead_skipped) span = nullptr;
  } else if (e - b == t + 4 && p_[b] == '\r' && p_[b + 1] == '\n' && p_[e - 2] == '\r' && p_[e - 1] == '\n') {
    at = b + 2;
    span = embeds_->span_at(p_, e, at);
    if (span && span->lead_skipped) span = nullptr;
  }
  if (!span || span->kind != PageEmbeds::kSheet) {
    embeds_->unusual = true;
    return;
  }
  span->minified = true;
  out_.put(p_ + at, t);
}

void Minifier::trimmed_to(int end, int floor) {
  // The trim stopped at a token's end: it would have gone on into its bytes.
  if (end <= floor || out_.data()[end - 1] != marker_) return;
  if (PageEmbeds::Span* span = embeds_->span_ending(out_.data(), end))
    span->trail_trimmed = true;
  else
    embeds_->unusual = true;
}

// The cache's key of a style block: its length and a sample of its bytes,
// spread over the whole text. Blocks with equal keys are compared in full,
// so the key only has to be cheap and to tell most texts apart.
size_t css_cache_key(const char* p, int32_t n) {
  uint64_t h = 1469598103934665603ull ^ static_cast<uint64_t>(n);
  int32_t step = n / 128 + 1;
  for (int32_t i = 0; i < n; i += step) h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
  for (int32_t i = n > 32 ? n - 32 : 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
  return static_cast<size_t>(h);
}

}  // namespace

const String& CssMinifyCache::minified(const char* text, int32_t n, String& scratch) {
  // Short blocks cost less to minify than to keep.
  constexpr int32_t kSmallest = 256;
  constexpr int64_t kKeptBytes = 16 << 20;
  std::string_view key(text, static_cast<size_t>(n));
  size_t hash = 0;
  if (n >= kSmallest) {
    hash = css_cache_key(text, n);
    std::lock_guard<std::mutex> lock(mutex_);
    auto range = entries_.equal_range(hash);
    for (auto at = range.first; at != range.second; ++at)
      if (at->second.text == key) return at->second.css;
  }
  scratch.assign(text, n);
  css_minify(scratch);
  if (n < kSmallest) return scratch;
  std::lock_guard<std::mutex> lock(mutex_);
  // Another thread may have kept the same text meanwhile.
  auto range = entries_.equal_range(hash);
  for (auto at = range.first; at != range.second; ++at)
    if (at->second.text == key) return at->second.css;
  if (bytes_ + n + scratch.length > kKeptBytes) return scratch;
  bytes_ += n + scratch.length;
  auto at = entries_.emplace(hash, Entry{std::string(key), String()});
  String::swap(at->second.css, scratch);
  return at->second.css;
}

void html_page_minify_embedded(const String& page, int32_t word, CssMinifyCache* cache, PageEmbeds* embeds,
                               String* result) {
  bool html = !(word & kDulmNoHtmlMinify);
  bool css = !(word & kDulmNoCssMinify);
  Minifier(page, html, css, cache, embeds).run(*result);
}

void html_page_minify(String& page, int32_t word, CssMinifyCache* cache) {
  bool html = !(word & kDulmNoHtmlMinify);
  bool css = !(word & kDulmNoCssMinify);
  if ((!html && !css) || page.length == 0) return;
  String result;
  Minifier(page, html, css, cache).run(result);
  page.take(result);
}

#undef NAME_IS
