// CSS minifier. Every routine works in place: what it writes is always a
// subset of what it has read, in order, so one write cursor trails the read
// cursor through the same buffer.
#include "dulm/tw_css.h"

#include <cstring>

namespace {

// Minifies style sheets and declaration lists inside their own buffer, and reads rules, names and
// value items for other code. The inner routines work on a pointer and a length and return a
// position or a new length, which the String functions then apply through string_cut. Rules go
// through rule_read, which reports byte ranges: css_minify moves those ranges to its write cursor
// and shrinks them there, while css_rule_read copies them out of a stream. The token readers
// settle the end of a token first and move the stream through token_accept.
inline bool css_is_ws(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Returns n when nothing but whitespace is left, so the result can serve as the start of an empty
// range.
int css_skip_ws(const char* p, int n, int i) {
  while (i < n && css_is_ws(p[i])) ++i;
  return i;
}

// Stops at from, so a range of blanks collapses to an empty one instead of getting a negative
// length.
int trim_end(const char* p, int from, int to) {
  while (to > from && css_is_ws(p[to - 1])) --to;
  return to;
}

int css_find_char(const char* p, int n, int from, char c) {
  // A search may start right at n, for instance behind a colon that ends the text. The test also
  // keeps a negative difference from turning into a huge size_t.
  if (from >= n) return -1;
  const void* hit = std::memchr(p + from, c, static_cast<size_t>(n - from));
  return hit ? static_cast<int>(static_cast<const char*>(hit) - p) : -1;
}

// Position of the next "*/" at or after from; -1 when there is none.
int find_comment_end(const char* p, int n, int from) {
  for (int i = css_find_char(p, n, from, '*'); i >= 0 && i + 1 < n; i = css_find_char(p, n, i + 1, '*'))
    if (p[i + 1] == '/') return i;
  return -1;
}

// The position behind the string whose opening quote is at p[q]: behind its
// closing quote, or at the line break or the end where an unterminated
// string stops (as a browser reads it). A backslash escapes the next byte.
int string_skip(const char* p, int n, int q) {
  char quote = p[q];
  int i = q + 1;
  while (i < n) {
    char c = p[i];
    // A backslash in the last byte is stepped over alone, so the result stays within n. Callers
    // use it as the end of a memmove.
    if (c == '\\' && i + 1 < n) {
      i += 2;
      continue;
    }
    if (c == quote) return i + 1;
    // The line break itself is not consumed. The result is still at least q + 1, so the callers'
    // loops move forward.
    if (c == '\n' || c == '\r') return i;
    ++i;
  }
  return n;
}

// The first `target` byte at or after from that lies outside strings and
// comments; -1 when there is none.
int find_outside(const char* p, int n, int from, char target) {
  for (int i = from; i < n;) {
    char c = p[i];
    // The target is tested before quotes and comments, and each other branch moves i on, since the
    // loop header has no increment.
    if (c == target) return i;
    if (c == '"' || c == '\'') {
      i = string_skip(p, n, i);
    } else if (c == '/' && i + 1 < n && p[i + 1] == '*') {
      int close = find_comment_end(p, n, i + 2);
      if (close < 0) return -1;
      i = close + 2;
    } else {
      ++i;
    }
  }
  return -1;
}

// Removes the comments of p[0..n) in place, leaving strings (and a "/*" in
// them) as written; returns the new length.
int comments_remove_outside_strings(char* p, int n) {
  int w = 0, r = 0;
  while (r < n) {
    char c = p[r];
    if (c == '"' || c == '\'') {
      int end = string_skip(p, n, r);
      std::memmove(p + w, p + r, static_cast<size_t>(end - r));
      // The end was found before the move, and w is at most r, so memmove overwrites just bytes
      // already read.
      w += end - r;
      r = end;
    } else if (c == '/' && r + 1 < n && p[r + 1] == '*') {
      int close = find_comment_end(p, n, r + 2);
      // A comment without an end swallows the rest of the text.
      r = close < 0 ? n : close + 2;
    } else {
      p[w++] = c;
      ++r;
    }
  }
  return w;
}

// Removes the comments of p[0..n) in place; returns the new length.
int comments_remove(char* p, int n) {
  int w = 0, r = 0;
  while (r < n) {
    int open = -1;
    for (int i = css_find_char(p, n, r, '/'); i >= 0 && i + 1 < n; i = css_find_char(p, n, i + 1, '/'))
      if (p[i + 1] == '*') {
        open = i;
        break;
      }
    int keep_end = open < 0 ? n : open;
    if (keep_end > r) {
      std::memmove(p + w, p + r, static_cast<size_t>(keep_end - r));
      w += keep_end - r;
    }
    // With no further comment the tail has just been copied, so the work is done.
    if (open < 0) break;
    int close = find_comment_end(p, n, open + 2);
    r = close < 0 ? n : close + 2;
  }
  return w;
}

// Returns the index of the ";" that ends the value, or n when there is none; a zero byte also
// stops it. In "url(a;b);c" the ";" at 5 lies in parentheses and is passed over, and the result is
// 8.
int value_end(const char* p, int n, int i) {
  bool single = false, dbl = false;
  int depth = 0;
  while (i < n) {
    char c = p[i];
    if (c == 0) break;
    // An escaped quote, parenthesis or semicolon must not change the state, so both bytes are
    // skipped together.
    if (css_escape_is(p, n, i)) {
      i += 2;
      continue;
    }
    if (c == '\'' && !dbl) {
      single = !single;
    } else if (c == '"' && !single) {
      dbl = !dbl;
    } else if (!single && !dbl) {
      if (c == '(') {
        ++depth;
      } else if (c == ')') {
        // A stray ")" leaves the depth at 0; below zero, the test for a later ";" would fail and
        // following declarations would join this value.
        if (depth > 0) --depth;
      } else if (c == ';' && depth == 0) {
        break;
      }
    }
    ++i;
  }
  return i > n ? n : i;
}

// Minifies the declaration list p[0..n) in place; returns the new length.
int inline_minify(char* p, int n) {
  // Comments go first because the colon search below would stop at a colon inside one.
  n = comments_remove_outside_strings(p, n);
  int w = 0;
  int r = css_skip_ws(p, n, 0);
  int colon = css_find_char(p, n, r, ':');
  // Each round copies one name, colon and value: "color : red ; margin: 0 ;" becomes
  // "color:red;margin:0". Text with no further colon ends the loop and is not copied.
  while (colon >= 0) {
    int name_end = trim_end(p, r, colon);
    std::memmove(p + w, p + r, static_cast<size_t>(name_end - r));
    w += name_end - r;
    // The name took at most the room up to the old colon, so this write lands there or earlier and
    // the value behind it is still unread.
    p[w++] = ':';
    int v = css_skip_ws(p, n, colon + 1);
    int e = value_end(p, n, v);
    int v_end = trim_end(p, v, e);
    std::memmove(p + w, p + v, static_cast<size_t>(v_end - v));
    w += v_end - v;
    // Any stop other than a semicolon means the end of the text or a zero byte, and nothing
    // follows the value.
    if (e >= n || p[e] != ';') break;
    p[w++] = ';';
    r = css_skip_ws(p, n, e + 1);
    colon = css_find_char(p, n, r, ':');
  }
  w = trim_end(p, 0, w);
  // The separator behind the last declaration is not needed before "}" or the end of an attribute.
  if (w > 0 && p[w - 1] == ';') --w;
  return w;
}

// Shrinks the whitespace of the selector p[0..n) in place; returns the new
// length.
int selector_minify(char* p, int n) {
  // A run of blanks is merely noted and written as one blank when the next character arrives, so a
  // run at the end vanishes. " a ,  b  > c " becomes "a,b > c".
  int w = 0;
  bool pending_blank = false;
  for (int r = 0; r < n; ++r) {
    char c = p[r];
    if (c == '"' || c == '\'') {
      // A string is content: its blanks and commas stay as written.
      if (pending_blank && w > 0 && p[w - 1] != ',') p[w++] = ' ';
      pending_blank = false;
      int end = string_skip(p, n, r);
      std::memmove(p + w, p + r, static_cast<size_t>(end - r));
      w += end - r;
      // One less than the end, because the loop adds one.
      r = end - 1;
      continue;
    }
    if (css_is_ws(c)) {
      // Blanks before the first written character do not count. This also guarantees that p[w - 1]
      // exists wherever a pending blank is tested.
      pending_blank = w > 0;
      continue;
    }
    if (c == ',') {
      pending_blank = false;
    } else if (pending_blank && p[w - 1] != ',') {
      p[w++] = ' ';
    }
    pending_blank = false;
    p[w++] = c;
  }
  return w;
}

// Skips whitespace and comments; false when a comment has no end.
bool space_and_comments_skip(const char* p, int n, int* pos) {
  int i = *pos;
  for (;;) {
    i = css_skip_ws(p, n, i);
    if (i + 1 < n && p[i] == '/' && p[i + 1] == '*') {
      int close = find_comment_end(p, n, i + 2);
      if (close < 0) {
        *pos = n;
        // The position is already at n here, which drops the unterminated comment.
        return false;
      }
      i = close + 2;
      continue;
    }
    *pos = i;
    return true;
  }
}

// Byte offsets into the text being read, end exclusive. They hold until a write reaches that part
// of the buffer.
struct Range {
  int begin = 0, end = 0;
};

// Reads one rule: a selector with its body, or a whole at-rule as its
// selector with an empty body. False when the text has no more rules.
bool rule_read(const char* p, int n, int* pos, Range* selector, Range* body) {
  *selector = Range{};
  *body = Range{};
  if (!space_and_comments_skip(p, n, pos)) return false;
  int i = *pos;
  if (i < n && p[i] == '@') {
    // An at-rule ends at a ";" outside braces or at the "}" that brings the depth back to 0, so
    // "@media x{a{b:c;}}" is taken whole. If neither comes, j reaches n and the rest of the text
    // is the at-rule.
    int depth = 0, j = i;
    for (; j < n; ++j) {
      if (p[j] == '"' || p[j] == '\'') {
        // The loop's own ++j makes up for the 1 taken off, here and after a comment.
        j = string_skip(p, n, j) - 1;
      } else if (p[j] == '/' && j + 1 < n && p[j + 1] == '*') {
        int close = find_comment_end(p, n, j + 2);
        j = (close < 0 ? n : close + 2) - 1;
      } else if (p[j] == '{') {
        ++depth;
      } else if (p[j] == '}') {
        if (--depth <= 0) {
          ++j;
          break;
        }
      } else if (p[j] == ';' && depth <= 0) {
        ++j;
        break;
      }
    }
    *selector = Range{i, trim_end(p, i, j)};
    *pos = j;
    return true;
  }
  // Braces inside strings and comments do not count.
  int open = find_outside(p, n, i, '{');
  // On this and the next failure *pos already stands behind the leading blanks and comments, but
  // not behind any part of the rule.
  if (open < 0) return false;
  int close = find_outside(p, n, open + 1, '}');
  if (close < 0) return false;
  int s = css_skip_ws(p, open, i);
  *selector = Range{s, trim_end(p, s, open)};
  int b = css_skip_ws(p, close, open + 1);
  *body = Range{b, trim_end(p, b, close)};
  *pos = close + 1;
  return true;
}

void string_cut(String& s, int n) {
  if (n <= 0)
    s.clear_keep_buffer();
  else
    s.set_length(n);
}

}  // namespace

bool css_escape_is(const char* text, int32_t length, int32_t position) {
  // Demanding a following byte lets callers step two bytes without passing the end.
  return position >= 0 && position + 1 < length && text[position] == '\\' && text[position + 1] != '\r' &&
         text[position + 1] != '\n';
}

void css_comments_remove(String& text) {
  if (text.length > 0) string_cut(text, comments_remove(text.data, text.length));
}

void css_text_quote(String& text) {
  // An empty text holds no double quote and becomes a pair of them.
  char q = std::memchr(text.c_str(), '"', static_cast<size_t>(text.length)) ? '\'' : '"';
  text.replace_range(0, 0, &q, 1);
  text.append_char(q);
}

void css_value_end(const String& text, int32_t* position) {
  // A negative position counts as 0, and one beyond the text is set to its length.
  int i = *position < 0 ? 0 : *position;
  *position = i >= text.length ? text.length : value_end(text.data, text.length, i);
}

void css_selector_minify(String& selector) {
  if (selector.length > 0) string_cut(selector, selector_minify(selector.data, selector.length));
}

void css_minify_inline(String& declarations) {
  if (declarations.length > 0) string_cut(declarations, inline_minify(declarations.data, declarations.length));
}

void css_minify(String& css) {
  if (css.length == 0) return;
  char* p = css.data;
  int n = css.length;
  int pos = 0, w = 0;
  Range sel, body;
  // Stops at the first text that is no complete rule; what follows is left out of the result. "a ,
  // b { color : red ; }" becomes "a,b{color:red}".
  while (rule_read(p, n, &pos, &sel, &body)) {
    int len = sel.end - sel.begin;
    std::memmove(p + w, p + sel.begin, static_cast<size_t>(len));
    // Read before w moves on, while p[w] is still the first byte of the selector.
    bool at_rule = len > 0 && p[w] == '@';
    w += selector_minify(p + w, len);
    // An at-rule brings its own braces or semicolon, so nothing is added and the declarations
    // inside it do not pass through inline_minify.
    if (at_rule) continue;
    // The rule had its own "{" behind the selector, so this byte cannot overwrite the body that is
    // still to be moved.
    p[w++] = '{';
    len = body.end - body.begin;
    std::memmove(p + w, p + body.begin, static_cast<size_t>(len));
    w += inline_minify(p + w, len);
    p[w++] = '}';
  }
  int lead = css_skip_ws(p, w, 0);
  if (lead > 0) {
    std::memmove(p, p + lead, static_cast<size_t>(w - lead));
    w -= lead;
  }
  string_cut(css, w);
}

// ---- Reading from a stream ----

bool css_space_and_comments_skip(Streng& stream) {
  int pos = stream.pos;
  bool ok = space_and_comments_skip(stream.buffer.data, stream.buffer.length, &pos);
  stream.pos = pos;
  return ok;
}

bool css_rule_read(Streng& stream, String* selector, String* body) {
  // Both results are emptied before reading, so after a failure, or for an empty part, no text of
  // an earlier rule remains.
  selector->free();
  body->free();
  const char* p = stream.buffer.data;
  int pos = stream.pos;
  Range sel, content;
  bool ok = rule_read(p, stream.buffer.length, &pos, &sel, &content);
  // Stored on failure too, so the stream then stands behind the blanks and comments that were
  // skipped.
  stream.pos = pos;
  if (!ok) return false;
  if (sel.end > sel.begin) selector->assign(p + sel.begin, sel.end - sel.begin);
  if (content.end > content.begin) body->assign(p + content.begin, content.end - content.begin);
  return true;
}

namespace {

bool is_letter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

// Copies p[begin..end) to out (when given) and moves the stream to end.
bool token_accept(Streng& stream, OutputStream* out, const char* p, int begin, int end) {
  if (out) out->write(p + begin, end - begin);
  stream.pos = end;
  return true;
}

// The end of the name css_name_read accepts at i, or -1.
int name_end(const char* p, int n, int i) {
  if (i >= n) return -1;
  uint8_t c = static_cast<uint8_t>(p[i]);
  // An escape is accepted from the second character on, not as the first.
  if (!is_letter(c) && c != '_' && c != '-') return -1;
  for (++i; i < n;) {
    c = static_cast<uint8_t>(p[i]);
    if (is_letter(c) || is_digit(c) || c == '-' || c == '.' || c == '_') {
      ++i;
    } else if (css_escape_is(p, n, i)) {
      i += 2;
    } else {
      break;
    }
  }
  return i;
}

}  // namespace

// Bytes from 128 up pass untested, so multi-byte characters can be part of a name without being
// decoded.
bool css_name_start_char_is(uint8_t c) { return is_letter(c) || c == '_' || c >= 128; }

bool css_name_char_is(uint8_t c) { return css_name_start_char_is(c) || is_digit(c) || c == '-'; }

bool css_identifier_read(Streng& stream, OutputStream* out) {
  const char* p = stream.buffer.data;
  int n = stream.buffer.length;
  int i = stream.pos;
  if (i >= n) return false;
  bool start_ok;
  if (p[i] == '-') {
    // A "-" needs a suitable successor: "-a", "--" and "-\:" may start an identifier, "-" alone
    // and "-1" may not.
    start_ok = i + 1 < n && (css_name_start_char_is(static_cast<uint8_t>(p[i + 1])) || p[i + 1] == '-' ||
                             css_escape_is(p, n, i + 1));
  } else {
    start_ok = css_name_start_char_is(static_cast<uint8_t>(p[i]));
  }
  if (!start_ok) return false;
  // The copy leaves out the backslash of every escape.
  int from = i;
  if (p[i] == '-') ++i;
  while (i < n) {
    if (css_escape_is(p, n, i)) {
      // Writes the run before the backslash and starts the next run at the escaped byte. "a\:b"
      // goes out as "a" and then ":b".
      if (out && i > from) out->write(p + from, i - from);
      from = i + 1;
      i += 2;
    } else if (css_name_char_is(static_cast<uint8_t>(p[i]))) {
      ++i;
    } else {
      break;
    }
  }
  return token_accept(stream, out, p, from, i);
}

bool css_name_read(Streng& stream, OutputStream* out) {
  int end = name_end(stream.buffer.data, stream.buffer.length, stream.pos);
  return end >= 0 && token_accept(stream, out, stream.buffer.data, stream.pos, end);
}

bool css_name_read_whole(Streng& stream, OutputStream* out) {
  int end = name_end(stream.buffer.data, stream.buffer.length, stream.pos);
  // The end is tested before token_accept, so a name with text behind it writes nothing to out.
  return end >= 0 && end == stream.buffer.length && token_accept(stream, out, stream.buffer.data, stream.pos, end);
}

bool css_word_read(Streng& stream, OutputStream* out) {
  const char* p = stream.buffer.data;
  int n = stream.buffer.length;
  int i = stream.pos;
  if (i >= n || !is_letter(static_cast<uint8_t>(p[i]))) return false;
  for (++i; i < n; ++i) {
    uint8_t c = static_cast<uint8_t>(p[i]);
    if (!is_letter(c) && !is_digit(c) && c != '-') break;
  }
  return token_accept(stream, out, p, stream.pos, i);
}

void css_declaration_append(String& style, const char* declaration) {
  if (!declaration || !*declaration) return;
  if (style.length > 0) string_cut(style, trim_end(style.data, 0, style.length));
  // Trimming may have emptied a style made of blanks. Then no separator is wanted, and data[length
  // - 1] would lie before the text.
  if (style.length > 0) {
    if (style.data[style.length - 1] != ';') style.append_char(';');
    style.append_char(' ');
  }
  style.append(declaration);
}

bool css_value_split(const String& value, Collection<String>& items, unsigned flags) {
  items.clear();
  const char* p = value.c_str();
  const int n = value.length;
  // Hides the function of the same name above and also accepts a form feed.
  auto css_is_ws = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; };
  int i = 0;
  while (i < n && css_is_ws(p[i])) ++i;
  String item;
  char quote = 0;
  int depth = 0;
  bool balanced = true;
  bool rest = false;  // the rest of the value joins the current item
  // Ends the current item: trims it, adds it unless it is empty, and clears it for the next one.
  auto flush = [&] {
    item.trim_left_whitespace();
    item.trim_right_whitespace();
    if (item.length > 0) items.add(item);
    item.free();
  };
  while (i < n) {
    char c = p[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // A stray ")" makes the result false, but it stays in the item and the splitting goes on.
      if (depth == 0)
        balanced = false;
      else
        --depth;
    } else if (depth == 0 && !rest) {
      // "a b, c" gives "a", "b," and "c"; with kCssSplitRestAfterComma it gives "a" and "b, c".
      if (c == ',') {
        item.append_char(c);
        ++i;
        if (flags & kCssSplitRestAfterComma)
          rest = true;
        else
          flush();
        continue;
      }
      if (css_is_ws(c)) {
        int j = i;
        while (j < n && css_is_ws(p[j])) ++j;
        // Looks past the blanks for a comma. With the flag "a , b" stays one item; without it the
        // comma becomes an item of its own.
        if ((flags & kCssSplitRestAfterComma) && j < n && p[j] == ',') {
          rest = true;
        } else {
          flush();
          i = j;
          continue;
        }
      }
    }
    item.append_char(c);
    ++i;
  }
  flush();
  return balanced && quote == 0 && depth == 0 && items.count > 0;
}
