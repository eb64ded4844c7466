// String building: the range edit at the heart of every append, insert and
// assignment, and the assignments, appends, inserts, concatenations and
// ensure operations built on it.
#include <cstdint>
#include <cstring>

#include "core/tw_memory.h"
#include "core/tw_memory_release.h"
#include "core/tw_string.h"
#include "core/tw_string_private.h"

namespace {

// The largest content a single sizing step may ask for: the block also needs
// the 16-bit zero and the edit slack, and its size must stay a positive int.
constexpr int64_t kMaxContent = INT_MAX - 4096;

const char kCrLf[2] = {'\r', '\n'};
const char16_t kCrLfWide[2] = {u'\r', u'\n'};

enum class Sizing { kSet, kTight, kSlack, kGap };

// Writes the pieces that walk(f) hands to f(pointer, bytes), in order, at
// byte position `at`. kSet, kTight and kSlack replace everything from `at` to
// the end with the pieces, sizing the block once by set_length,
// set_length_tight or set_length_slack; kGap opens a gap for them at `at`.
// A piece taken from the String's own content would dangle after the
// resize, so then the result is built in a second String and moved in.
template <class Walk>
bool write_pieces(String& s, int at, Sizing sizing, int slack, Walk walk) {
  // The first pass adds up the sizes so that the block is resized once. The walk runs again for
  // the copy and must hand out the same pieces in the same order.
  int64_t total = 0;
  bool own = false;
  walk([&](const void* p, int n) {
    if (!p || n <= 0) return;
    total += n;
    if (s.contains_pointer(p)) own = true;
  });
  if (total + at > kMaxContent) exhaustion_raise(INT_MAX);
  if (own) {
    String t;
    // The old content is needed when some of it survives: the bytes before `at`, or all of it
    // around a gap. The pieces still point into s, which stays untouched until take.
    if (at > 0 || sizing == Sizing::kGap) t.assign_bytes(s.data, s.length);
    write_pieces(t, at, sizing, slack, walk);
    s.take(t);
    return true;
  }
  int n = static_cast<int>(total);
  switch (sizing) {
    case Sizing::kSet: s.set_length(at + n); break;
    case Sizing::kTight: s.set_length_tight(at + n); break;
    case Sizing::kSlack: s.set_length_slack(at + n, slack); break;
    case Sizing::kGap:
      // With no bytes to insert range_resize refuses, so prepending an empty list reports false,
      // while the other sizings report true.
      if (!s.range_resize(at, 0, n)) return false;
      break;
  }
  // Nothing is left to copy, and data may be null here when the result is empty.
  if (n == 0) return true;
  char* d = s.data + at;
  walk([&](const void* p, int k) {
    if (!p || k <= 0) return;
    std::memcpy(d, p, static_cast<size_t>(k));
    d += k;
  });
  return true;
}

// Walks a null-terminated array of zero-terminated texts.
template <class T>
auto text_array_walk(const T* const* texts) {
  // The returned walker holds just the array pointer and measures the texts again on each run, so
  // the array and its texts must stay unchanged until the edit is done.
  return [texts](auto&& f) {
    if (!texts) return;
    for (const T* const* t = texts; *t; ++t) f(*t, units_length(*t) * static_cast<int>(sizeof(T)));
  };
}

// Two counted parts.
auto pair_walk(const void* a, int na, const void* b, int nb) {
  return [=](auto&& f) {
    f(a, na);
    f(b, nb);
  };
}

// Writes a null-terminated list of texts by the list mode: assign (sized by
// set_length), assign tight, append, append with slack (1024 bytes, 2048 for
// UTF-16), prepend.
template <class T>
bool write_list(String& s, const T* const* texts, int mode) {
  switch (mode) {
    case 0: return write_pieces(s, 0, Sizing::kSet, 0, text_array_walk(texts));
    case 1: return write_pieces(s, 0, Sizing::kTight, 0, text_array_walk(texts));
    case 2: return write_pieces(s, s.length, Sizing::kSet, 0, text_array_walk(texts));
    case 3:
      return write_pieces(s, s.length, Sizing::kSlack, 1024 * static_cast<int>(sizeof(T)), text_array_walk(texts));
    default: return write_pieces(s, 0, Sizing::kGap, 0, text_array_walk(texts));
  }
}

// A null pointer with INT_MAX measures as 0. Other counts, negative ones included, pass through
// for the caller to judge.
int measure(const void* bytes, int n) { return n == INT_MAX ? text_length(static_cast<const char*>(bytes)) : n; }

int build_measure_wide(const char16_t* text, int n) { return n == INT_MAX ? wstr_length(text) : n; }

int wide_bytes(const char16_t* text) { return units_to_bytes(wstr_length(text)); }

// Decimal text of a 64-bit value into buf (at least 21 bytes); returns its
// length.
int decimal_text(int64_t value, char* buf) {
  char tmp[24];
  int n = 0;
  // Negating in unsigned arithmetic keeps the smallest int64 value exact, as its magnitude does
  // not fit in int64.
  uint64_t v = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    // Digits come out last first: 105 puts 5, 0, 1 in tmp and the loop below reverses them. The do
    // loop gives the value 0 its one digit.
    tmp[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  int len = 0;
  if (value < 0) buf[len++] = '-';
  while (n) buf[len++] = tmp[--n];
  return len;
}

char16_t last_wchar(const String& s) {
  // An odd last byte is ignored. The result 0 stands for no character, so an empty String and a
  // final zero character look alike to callers.
  int chars = s.length_wide();
  return chars > 0 ? s.wdata()[chars - 1] : 0;
}

}  // namespace

// ---- Range primitives ----

bool String::range_resize(int p, int c, int n) {
  // Replaces c bytes at p by room for n bytes, which the caller fills. A refusal returns false and
  // changes nothing: p outside the content, a negative n, or nothing to remove or insert. A range
  // running past the end is cut: with length 10, p 8, c 5 and n 1, c becomes 2 and the new length
  // is 9.
  if (p < 0 || p > length) return false;
  if (c > 0) {
    if (n < 0) return false;
    if (c > length - p) c = length - p;
  } else {
    if (n <= 0) return false;
    c = 0;
  }
  // A new length beyond what a block can hold is refused like any other
  // invalid count instead of overflowing.
  if (static_cast<int64_t>(length) - c + n > kMaxContent) return false;
  // The range reaches the end, so there is no tail to move. A total of 0 releases the block.
  if (p + c >= length) {
    int total = p + n;
    set_length_slack(total, edit_slack(total));
    return true;
  }
  int tail = length - p - c;
  if (n < c) {
    // Shrinking moves the tail down first, because set_length may cut the block and writes its
    // zeros at the new end. In abcdef with p 1, c 3 and n 1, ef moves from 4 to 2 and the length
    // becomes 4.
    memory_move(data + p + n, data + p + c, tail + 1);
    set_length(length - c + n);
  } else if (n > c) {
    int total = length - c + n;
    // Growing needs the room first. The tail is then addressed through data again, since the
    // resize may have moved the block, and its old and new places may overlap.
    set_length_slack(total, edit_slack(total));
    memory_move(data + p + n, data + p + c, tail + 1);
  }
  return true;
}

bool String::replace_range(int p, int c, const void* source, int n) {
  // A null source turns the call into a plain removal of c bytes, whatever n says.
  if (!source) n = 0;
  // A source inside the content is remembered by offset, so a reallocation
  // of the block during the resize does not matter.
  bool own = contains_pointer(source);
  intptr_t offset = own ? static_cast<const char*>(source) - data : 0;
  String copy;
  if (own && p >= 0 && p <= length) {
    // When the offset would reach past the resized content (the range was
    // cut at the end), the bytes at that offset are gone: read the source as
    // it is before the edit instead.
    int removed = c > 0 ? (c < length - p ? c : length - p) : 0;
    if (offset + n > static_cast<int64_t>(length) - removed + n) {
      copy.assign_bytes(source, n);
      own = false;
      source = copy.data;
    }
  }
  if (!range_resize(p, c, n)) return false;
  if (n > 0) {
    const char* from = own ? data + offset : static_cast<const char*>(source);
    memory_move(data + p, from, n);
  }
  return true;
}

// The result is the measured length of the text, also when the edit was refused, so it does not
// report success.
int String::replace_range_cstr(int p, int c, const char* text) {
  int n = text_length(text);
  replace_range(p, c, text, n);
  return n;
}

bool String::replace_range_string(int p, int c, const String& other) {
  return replace_range(p, c, other.c_str(), other.length);
}

bool String::replace_range_fill(int p, int c, int value, int n) {
  if (!range_resize(p, c, n)) return false;
  if (n > 0) memory_fill(data + p, n, value);
  return true;
}

bool String::replace_range_repeat(int p, int c, const char* text, int k) {
  int t = text_length(text);
  // The product is formed in 64 bits, so a large k is refused here and does not wrap. A k of 0
  // leaves a plain removal of the range.
  int64_t n = static_cast<int64_t>(t) * k;
  if (n < 0 || n > kMaxContent) return false;
  // The text may lie in the content; keep a copy while the range moves.
  String copy;
  if (contains_pointer(text)) {
    copy.assign_bytes(text, t);
    text = copy.data;
  }
  if (!range_resize(p, c, static_cast<int>(n))) return false;
  // With the text ab and k 3 the copies land at p, p + 2 and p + 4.
  if (t > 0)
    for (int i = 0; i < k; ++i) std::memcpy(data + p + i * t, text, static_cast<size_t>(t));
  return true;
}

bool String::range_resize_wide(int p, int c, int n) {
  return range_resize(units_to_bytes(p), units_to_bytes(c), units_to_bytes(n));
}

bool String::replace_range_wide(int p, int c, const char16_t* text, int n) {
  // Measured before the conversion to bytes, because INT_MAX is a request to measure and not a
  // count to be doubled.
  n = build_measure_wide(text, n);
  return replace_range(units_to_bytes(p), units_to_bytes(c), text, units_to_bytes(n));
}

bool String::replace_range_wide_string(int p, int c, const String& other) {
  return replace_range_wide(p, c, other.w_str(), other.length / 2);
}

int String::replace_range_wide_cstr(int p, int c, const char16_t* text) {
  int n = wstr_length(text);
  replace_range_wide(p, c, text, n);
  return n;
}

bool String::replace_range_wchar(int p, int c, char16_t ch) { return replace_range_wide(p, c, &ch, 1); }

bool String::replace_range_fill_wide(int p, int c, char16_t value, int n) {
  if (!range_resize_wide(p, c, n)) return false;
  if (n > 0) {
    char16_t* w = wdata() + p;
    for (int i = 0; i < n; ++i) w[i] = value;
  }
  return true;
}

// Keeps the c bytes at p, drops the rest and returns how many bytes went from the front. The back
// is cut first, so p is still the right offset for the second cut: abcdef with p 2 and c 3 becomes
// abcde, then cde, and the result is 2. A negative p shortens the range: p -2 and c 5 keep the
// first 3 bytes.
int String::keep_range(int p, int c) {
  int64_t end = static_cast<int64_t>(p) + c;
  // A range that ends before the content keeps nothing.
  if (end <= 0) {
    free();
    return 0;
  }
  // A cut point beyond the content removes nothing at the back.
  if (end < length) replace_range(static_cast<int>(end), INT_MAX, nullptr, 0);
  int front = p > 0 ? p : 0;
  if (front > length) front = length;
  if (front > 0) replace_range(0, front, nullptr, 0);
  return front;
}

int String::keep_range_wide(int p, int c) { return keep_range(units_to_bytes(p), units_to_bytes(c)); }

// ---- Assignment ----

bool String::assign(const void* bytes, int n) {
  n = measure(bytes, n);
  if (!bytes || n <= 0) {
    free();
    return true;
  }
  // The source is part of this String, so cutting away what surrounds it gives the result without
  // copying through a second block.
  if (contains_pointer(bytes)) {
    keep_range(static_cast<int>(static_cast<const char*>(bytes) - data), n);
    return true;
  }
  // INT_MAX is cut to the present length, so the whole content is replaced. A block that is large
  // enough is kept; one that must grow gets the edit slack.
  return replace_range(0, INT_MAX, bytes, n);
}

bool String::assign_string(const String& other) {
  if (&other == this) return true;
  return assign(other.data, other.length);
}

// Unlike assign, this sizes the block to exactly n + 2 and copies after the resize, so the bytes
// must not lie in this String's block: the resize could move or cut them.
bool String::assign_bytes(const void* bytes, int n) {
  n = measure(bytes, n);
  if (!bytes || n <= 0) {
    free();
    return true;
  }
  set_length_tight(n);
  std::memcpy(data, bytes, static_cast<size_t>(n));
  return true;
}

bool String::assign_cstr(const char* text) { return assign_bytes(text, text_length(text)); }

bool String::assign_bytes_string(const String& other) {
  // A String given to itself has nothing to copy, but its spare capacity is still trimmed, so the
  // block ends up as tight as after a real copy.
  if (&other == this) {
    shrink_to_fit();
    return true;
  }
  return assign_bytes(other.data, other.length);
}

bool String::assign_bytes_wide(const char16_t* text) { return assign_bytes(text, wide_bytes(text)); }

bool String::assign_bytes_wide_n(const char16_t* text, int n) {
  return assign_bytes(text, units_to_bytes(build_measure_wide(text, n)));
}

bool String::assign_wide(const char16_t* text, int n) {
  return assign(text, units_to_bytes(build_measure_wide(text, n)));
}

bool String::assign_wide_capped(const char16_t* text, int maximum) {
  int n = 0;
  // The maximum is tested before the next character is read, so a text of at least that many
  // characters need not be terminated.
  if (text)
    while (n < maximum && text[n]) ++n;
  return assign_wide(text, n);
}

bool String::assign_wchar(char16_t c) { return assign(&c, 2); }

bool String::assign_nothrow(const void* bytes, int n) {
  n = measure(bytes, n);
  if (!bytes || n <= 0) {
    free();
    return true;
  }
  // A source inside the content goes to assign, which trims in place; the resize below could move
  // the bytes before they are copied.
  if (contains_pointer(bytes)) return assign(bytes, n);
  if (!set_length_tight_nothrow(n)) {
    // Failure empties the String and does not leave the old content behind, so a false result goes
    // with an empty String.
    free();
    return false;
  }
  std::memcpy(data, bytes, static_cast<size_t>(n));
  return true;
}

bool String::assign_nothrow_cstr(const char* text) { return assign_nothrow(text, text_length(text)); }

bool String::assign_nothrow_wide(const char16_t* text) { return assign_nothrow(text, wide_bytes(text)); }

bool String::assign_nothrow_string(const String& other) {
  if (&other == this) return true;
  return assign_nothrow(other.data, other.length);
}

bool String::assign_concat(const void* b1, int n1, const void* b2, int n2) {
  n1 = measure(b1, n1);
  n2 = measure(b2, n2);
  // Null parts and parts without a positive length are dropped. Two real parts are built in one
  // exact sizing step, which also copes with parts taken from this String; a single part goes
  // through assign, and none at all empties the String.
  bool has1 = b1 && n1 > 0, has2 = b2 && n2 > 0;
  if (has1 && has2) return write_pieces(*this, 0, Sizing::kTight, 0, pair_walk(b1, n1, b2, n2));
  if (has1) return assign(b1, n1);
  if (has2) return assign(b2, n2);
  return assign(nullptr, 0);
}

bool String::assign_concat_cstr(const char* a, const char* b) {
  return assign_concat(a, text_length(a), b, text_length(b));
}

bool String::assign_concat_cstr_string(const char* a, const String& b) {
  return assign_concat(a, text_length(a), b.data, b.length);
}

bool String::assign_concat_string_cstr(const String& a, const char* b) {
  return assign_concat(a.data, a.length, b, text_length(b));
}

bool String::assign_concat_wstr(const char16_t* a, const char16_t* b) {
  return assign_concat(a, wide_bytes(a), b, wide_bytes(b));
}

bool String::assign_concat_wstr_string(const char16_t* a, const String& b) {
  return assign_concat(a, wide_bytes(a), b.data, b.length);
}

bool String::assign_concat_string_wstr(const String& a, const char16_t* b) {
  return assign_concat(a.data, a.length, b, wide_bytes(b));
}

bool String::assign_concat_strings(const String& a, const String& b) {
  // No case split is needed: write_pieces skips an empty part, and two empty parts release the
  // block.
  return write_pieces(*this, 0, Sizing::kTight, 0, pair_walk(a.data, a.length, b.data, b.length));
}

bool String::write_text_list(const char* const* texts, TextListMode mode) { return write_list(*this, texts, mode); }

bool String::write_text_list_wide(const char16_t* const* texts, TextListMode mode) {
  return write_list(*this, texts, mode);
}

bool String::assign_cstr_array(const char* const* texts) {
  // Clears without releasing, so the append can reuse the block. It also overwrites the first
  // bytes, so the texts must not lie in this String's content.
  clear_keep_buffer();
  return append_cstr_array(texts);
}

bool String::assign_wstr_array(const char16_t* const* texts) {
  clear_keep_buffer();
  return append_wstr_array(texts);
}

bool String::assign_before_char(const char* text, char c) {
  if (!text) return false;
  const char* hit = std::strchr(text, c);
  // strchr finds the terminator when c is 0, which does not count as a hit. A miss returns false
  // and keeps the old content.
  if (!hit || c == 0) return false;
  // For key=value and the character = this assigns key. A hit on the first character empties the
  // String and still returns true.
  return assign(text, static_cast<int>(hit - text));
}

bool String::assign_first_line(const char* text) {
  if (!text) {
    free();
    return true;
  }
  // strcspn counts the bytes before the first CR or LF, or the whole text when it has neither, so
  // the line end itself is left out.
  return assign(text, static_cast<int>(std::strcspn(text, "\r\n")));
}

// ---- Appending ----

bool String::append(const void* bytes, int n) { return replace_range(length, 0, bytes, measure(bytes, n)); }

// Appending a String to itself works: an edit at the end leaves the earlier bytes at their
// offsets, so replace_range finds the source again even after the block has moved. An empty other
// returns false.
bool String::append_string(const String& other) { return replace_range(length, 0, other.c_str(), other.length); }

bool String::append_wide(const char16_t* text, int n) {
  return replace_range(length, 0, text, units_to_bytes(build_measure_wide(text, n)));
}

bool String::append_char(char c) { return replace_range(length, 0, &c, 1); }

bool String::append_wchar(char16_t c) { return replace_range(length, 0, &c, 2); }

bool String::append_line(const void* bytes, int n) {
  n = measure(bytes, n);
  if (n < 0) n = 0;
  // Text and CR LF are sized in one step. An empty or null text is skipped by write_pieces, so the
  // call then adds just the line end.
  return write_pieces(*this, length, Sizing::kSet, 0, pair_walk(bytes, n, kCrLf, 2));
}

bool String::append_line_string(const String& other) {
  return write_pieces(*this, length, Sizing::kSet, 0, pair_walk(other.data, other.length, kCrLf, 2));
}

bool String::append_line_wide(const char16_t* text, int n) {
  n = build_measure_wide(text, n);
  if (n < 0) n = 0;
  // Written at the character position: an odd last byte is overwritten.
  return write_pieces(*this, length_wide() * 2, Sizing::kSet, 0, pair_walk(text, units_to_bytes(n), kCrLfWide, 4));
}

bool String::append_line_string_wide(const String& other) {
  return write_pieces(*this, length_wide() * 2, Sizing::kSet, 0,
                      pair_walk(other.data, other.length_wide() * 2, kCrLfWide, 4));
}

char* String::append_int32_bytes(int32_t value) {
  char* p = extend(4);
  uint32_t v = static_cast<uint32_t>(value);
  // Stores the low byte first whatever the byte order of the machine: 0x01020304 becomes the bytes
  // 04 03 02 01. The shifts work on the unsigned value, so negative numbers keep their bit
  // pattern.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return p;
}

bool String::append_int(int value) { return append_int64(value); }

bool String::append_int64(int64_t value) {
  char buf[24];
  return append(buf, decimal_text(value, buf));
}

bool String::append_int_wide(int value) {
  char buf[24];
  char16_t wide[24];
  int n = decimal_text(value, buf);
  // The digits and the minus sign are ASCII, so widening each byte gives the right UTF-16
  // character.
  for (int i = 0; i < n; ++i) wide[i] = static_cast<char16_t>(buf[i]);
  return append_wide(wide, n);
}

bool String::append_cstr_array(const char* const* texts) { return write_text_list(texts, kListAppendSlack); }

bool String::append_wstr_array(const char16_t* const* texts) { return write_text_list_wide(texts, kListAppendSlack); }

namespace {

// Appends two parts: one sizing step when both hold something, otherwise a
// plain append of the one that does.
bool append_two(String& s, const void* a, int na, const void* b, int nb, int empty_below) {
  // empty_below is the smallest size that counts as content: 1 for bytes, 2 for UTF-16, where a
  // single byte is no character. When neither part reaches it, nothing is appended and the result
  // is false.
  bool has_a = a && na >= empty_below, has_b = b && nb >= empty_below;
  if (has_a && has_b) return write_pieces(s, s.length, Sizing::kSet, 0, pair_walk(a, na, b, nb));
  if (has_a) return s.append(a, na);
  if (has_b) return s.append(b, nb);
  return false;
}

}  // namespace

bool String::append_concat_strings(const String& a, const String& b) {
  return append_two(*this, a.data, a.length, b.data, b.length, 1);
}

bool String::append_concat_string_cstr(const String& a, const char* b) {
  return append_two(*this, a.data, a.length, b, text_length(b), 1);
}

bool String::append_concat_cstr(const char* a, const char* b) {
  return append_two(*this, a, text_length(a), b, text_length(b), 1);
}

bool String::append_concat_cstr_string(const char* a, const String& b) {
  return append_two(*this, a, text_length(a), b.data, b.length, 1);
}

bool String::append_concat_string_wstr(const String& a, const char16_t* b) {
  // The length is rounded down to whole characters, so an odd last byte of a cannot shift the
  // characters of b that follow it.
  return append_two(*this, a.data, a.length_wide() * 2, b, wide_bytes(b), 2);
}

bool String::append_concat_wstr(const char16_t* a, const char16_t* b) {
  return append_two(*this, a, wide_bytes(a), b, wide_bytes(b), 2);
}

bool String::append_concat_wstr_string(const char16_t* a, const String& b) {
  return append_two(*this, a, wide_bytes(a), b.data, b.length_wide() * 2, 2);
}

bool String::append_after_newline(const char* text, int n) {
  n = measure(text, n);
  if (!text || n <= 0) return false;
  // The text may lie in the content: keep its offset across the CR LF.
  bool own = contains_pointer(text);
  intptr_t offset = own ? text - data : 0;
  // This may move the block, which is why the source is looked up again below. An empty String
  // gets no line end, so the text becomes its first line.
  ensure_trailing_crlf();
  return append(own ? data + offset : text, n);
}

bool String::append_after_newline_wide(const char16_t* text, int n) {
  n = build_measure_wide(text, n);
  if (!text || n <= 0) return false;
  bool own = contains_pointer(text);
  intptr_t offset = own ? reinterpret_cast<const char*>(text) - data : 0;
  ensure_trailing_crlf_wide();
  const char16_t* from = own ? reinterpret_cast<const char16_t*>(data + offset) : text;
  return append_wide(from, n);
}

// ---- Inserting and prepending ----

char* String::insert_space(int p, int n) {
  // The gap's bytes are not set, so the caller must fill all n of them, and the pointer holds
  // until the next resize. An n of 0 or less, or a p outside the content, gives null.
  if (!range_resize(p, 0, n)) return nullptr;
  return data + p;
}

bool String::insert_fill(int value, int n, int p) {
  char* gap = insert_space(p, n);
  if (!gap) return false;
  memory_fill(gap, n, value);
  return true;
}

bool String::insert_string(const String& other, int p, int maximum) {
  // INT_MAX as the maximum inserts all of other. A maximum of 0 or less inserts nothing and makes
  // the call return false.
  int n = other.length < maximum ? other.length : maximum;
  return replace_range(p, 0, other.c_str(), n);
}

bool String::insert_wide(const char16_t* text, int p) { return replace_range_wide(p, 0, text, wstr_length(text)); }

bool String::insert_wide_n(const char16_t* text, int p, int maximum) {
  int n = 0;
  if (text)
    while (n < maximum && text[n]) ++n;
  return replace_range_wide(p, 0, text, n);
}

bool String::insert_wchar(char16_t c, int p) { return replace_range_wide(p, 0, &c, 1); }

bool String::prepend_cstr_array(const char* const* texts) { return write_text_list(texts, kListPrepend); }

bool String::prepend_wstr_array(const char16_t* const* texts) { return write_text_list_wide(texts, kListPrepend); }

// ---- Concatenating constructors ----

String String::concat_string(const String& other) const {
  String s;
  s.assign_string(*this);
  s.append_string(other);
  return s;
}

String String::concat_char(char c) const {
  String s;
  s.assign_string(*this);
  s.append_char(c);
  return s;
}

String String::concat_cstr(const char* text) const {
  String s;
  s.assign_string(*this);
  s.append(text, INT_MAX);
  return s;
}

String String::init_char_concat(char c, const String& other) {
  String s;
  s.assign_concat(&c, 1, other.data, other.length);
  return s;
}

String String::init_concat_cstr_string(const char* text, const String& other) {
  String s;
  s.assign_concat_cstr_string(text, other);
  return s;
}

// ---- Ensure operations ----

bool String::ensure_first_char(char c) {
  // char_at gives 0 for an empty String, so a zero c counts as already present there, while other
  // values are inserted.
  if (char_at(0) == c) return false;
  return replace_range(0, 0, &c, 1);
}

bool String::ensure_first_wchar(char16_t c) {
  char16_t first = length_wide() > 0 ? wdata()[0] : 0;
  if (first == c) return false;
  return replace_range(0, 0, &c, 2);
}

bool String::ensure_last_char(char c) {
  // For an empty String the index is -1, which char_at answers with 0 and not with a read before
  // the block.
  if (char_at(length - 1) == c) return false;
  return append_char(c);
}

bool String::ensure_last_wchar(char16_t c) {
  if (last_wchar(*this) == c) return false;
  return append_wchar(c);
}

bool String::ensure_prefix(const char* text, int maximum) {
  if (this->starts_with(text, maximum)) return false;
  if (starts_with(text, maximum)) return false;
  return replace_range(0, 0, text, text_length(text));
}

bool String::ensure_prefix_wide(const char16_t* text, int maximum) {
  if (this->starts_with_wide_nocase(text, maximum)) return false;
  if (starts_with_wide_nocase(text, maximum)) return false;
  return replace_range(0, 0, text, wide_bytes(text));
}

bool String::ensure_suffix(const char* text, int maximum) {
  if (this->ends_with(text, maximum)) return false;
  if (ends_with(text, maximum)) return false;
  return append(text, INT_MAX);
}

bool String::ensure_suffix_wide(const char16_t* text, int maximum) {
  if (this->ends_with_wide(text, maximum)) return false;
  if (ends_with_wide(text, maximum)) return false;
  return append_wide(text, INT_MAX);
}

bool String::ensure_trailing_crlf() {
  if (length == 0) return false;
  char last = data[length - 1];
  // A lone CR or LF counts as a line end, and so does a zero byte, so a String already closed by
  // one of them is left as it is.
  if (last == '\r' || last == '\n' || last == 0) return false;
  return append(kCrLf, 2);
}

bool String::ensure_trailing_crlf_wide() {
  if (length_wide() == 0) return false;
  char16_t last = last_wchar(*this);
  if (last == u'\r' || last == u'\n' || last == 0) return false;
  return append_wide(kCrLfWide, 2);
}

bool String::terminate_line() {
  // Differs from ensure_trailing_crlf: an empty String and one whose last byte is zero do get a CR
  // LF here.
  char last = char_at(length - 1);
  if (length > 0 && (last == '\r' || last == '\n')) return false;
  return append(kCrLf, 2);
}

bool String::enclose_char(char c) { return enclose_pair(c, c); }

bool String::enclose_pair(char open, char close) {
  // The opening byte goes in first and append_char then works from the grown length, so ab becomes
  // (ab) and an empty String becomes ().
  replace_range(0, 0, &open, 1);
  return append_char(close);
}

bool String::enclose_text(const char* text) {
  int n = text_length(text);
  if (n <= 0) return false;
  String copy(text, n);  // the text may lie in the content
  replace_range(0, 0, copy.data, n);
  return append(copy.data, n);
}

bool String::enclose_text_wide(const char16_t* text) {
  int n = wstr_length(text);
  if (n <= 0) return false;
  String copy;
  // The text may lie in the content, which the first insertion shifts; the copy keeps it readable
  // for both edits.
  copy.assign_bytes(text, n * 2);
  replace_range(0, 0, copy.data, n * 2);
  return append(copy.data, n * 2);
}
