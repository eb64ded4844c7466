// The text scanner over a Streng: fixed texts, blanks, numbers, identifiers,
// delimited texts, searches ahead and the token pattern language.
#include "core/tw_scanner.h"

#include <cstring>

#include "core/tw_chars.h"
#include "core/tw_cstr.h"
#include "core/tw_fatal.h"
#include "core/tw_find_flags.h"
#include "core/tw_parse.h"
#include "core/tw_stream_text.h"

namespace {

// Reads blanks from any stream and gives back the first non-blank.
int skip_blanks(ByteStream& s) {
  // The count is in blanks, not in bytes left, so 0 means that either a non-blank or the end of
  // the stream came first.
  int count = 0;
  uint8_t b;
  while (s.read(&b, 1)) {
    if (!char_is_space(b)) {
      s.skip(-1);
      break;
    }
    ++count;
  }
  return count;
}

// Cuts a String back to n bytes (a shorter String stays as it is).
void cut_to(String& s, int n) {
  // The guard matters because set_length with a larger n would not be a cut; callers pass an
  // earlier length to undo what they appended.
  if (s.length > n) s.set_length(n);
}

}  // namespace

// ---------------------------------------------------------------------------
// Fixed texts

bool Streng::expect_char(char c) {
  if (at_end() || buffer.data[pos] != c) return false;
  ++pos;
  return true;
}

// Succeeds only when c is the last byte of the buffer: in "ab" the position must be 1, which
// equals length - 1.
bool Streng::expect_char_at_end(char c) {
  if (pos < 0 || pos != buffer.length - 1 || buffer.data[pos] != c) return false;
  ++pos;
  return true;
}

bool Streng::expect_wchar(char16_t u) {
  if (at_end()) return false;
  char16_t got;
  if (!read(&got, 2)) return false;
  if (got == u) return true;
  skip(-2);
  return false;
}

// Takes one line end in either two-byte order or as a lone byte. "\r\n" and "\n\r" are one
// newline, while "\n\n" is two and needs two calls, since only the opposite byte counts as the
// partner.
bool Streng::expect_newline() {
  if (at_end()) return false;
  char c = buffer.data[pos];
  if (c != '\r' && c != '\n') return false;
  ++pos;
  char partner = c == '\r' ? '\n' : '\r';
  if (pos < buffer.length && buffer.data[pos] == partner) ++pos;
  return true;
}

// The common core of the fixed-text tests. The sum is made in 64 bits so that a large n cannot
// overflow past the length check. An empty text fails rather than matching everywhere.
bool Streng::expect_bytes(const void* bytes, int n, int (*compare)(const void*, const void*, int)) {
  if (!bytes || n <= 0 || pos < 0 || static_cast<int64_t>(pos) + n > buffer.length) return false;
  if (compare(buffer.data + pos, bytes, n) != 0) return false;
  pos += n;
  return true;
}

bool Streng::expect_text(const char* text) {
  if (!text) return false;
  return expect_bytes(text, text_length(text), bytes_compare_n);
}

bool Streng::expect_text_nocase(const char* text) {
  if (!text) return false;
  return expect_bytes(text, text_length(text), bytes_compare_n_nocase);
}

// The length is counted up to max_length or the terminator, whichever comes first, so a text with
// no terminator is fine as long as max_length stays within it.
bool Streng::expect_text_n(const char* text, int flags, int max_length) {
  if (!text) return false;
  int n = 0;
  while (n < max_length && text[n]) ++n;
  if (n <= 0) return false;
  return expect_bytes(text, n, (flags & kFindNoCase) ? bytes_compare_n_nocase : bytes_compare_n);
}

bool Streng::expect_text_at_end(const char* text) {
  int start = pos;
  if (!expect_text(text)) return false;
  if (at_end()) return true;
  pos = start;
  return false;
}

// The byte after the text is only looked at, not consumed. "for" matches in "for(" and leaves the
// position at '(', but in "format" the 'm' sends the position back to the start.
bool Streng::expect_whole_word(const char* text) {
  int start = pos;
  if (!expect_text(text)) return false;
  if (at_end() || !char_is_word(static_cast<uint8_t>(buffer.data[pos]))) return true;
  pos = start;
  return false;
}

// Unlike expect_whole_word, this needs a blank or the end after the text, so "for(" fails, and the
// blanks found are consumed along with the word.
bool Streng::expect_word(const char* text) {
  int start = pos;
  if (!expect_text(text)) return false;
  if (at_end() || skip_whitespace() > 0) return true;
  pos = start;
  return false;
}

namespace {

// Relies on each test leaving the position alone when it fails, so the next text is tried at the
// same place. List order decides: with expect_text, the list "a", "ab" gives 1 on "abc", so longer
// texts must come before their own prefixes. The caller owns args and ends it.
int expect_first(Streng& s, bool (Streng::*test)(const char*), const char* first, va_list args) {
  int index = 1;
  for (const char* text = first; text; text = va_arg(args, const char*), ++index) {
    if ((s.*test)(text)) return index;
  }
  return 0;
}

}  // namespace

// Defines one variadic function per Streng test, because a va_list must be started and ended in
// the function that has the ellipsis. The shared loop then gets the test as a member pointer.
#define SCANNER_EXPECT_LIST(name, member)                      \
  int name(Streng& s, const char* first, ...) {                \
    va_list args;                                              \
    va_start(args, first);                                     \
    int found = expect_first(s, &Streng::member, first, args); \
    va_end(args);                                              \
    return found;                                              \
  }

SCANNER_EXPECT_LIST(scanner_expect_any, expect_text)
SCANNER_EXPECT_LIST(scanner_expect_any_nocase, expect_text_nocase)
SCANNER_EXPECT_LIST(scanner_expect_keyword, expect_text_at_end)
SCANNER_EXPECT_LIST(scanner_expect_word, expect_word)
SCANNER_EXPECT_LIST(scanner_expect_whole_word, expect_whole_word)

#undef SCANNER_EXPECT_LIST

bool ByteStream::expect_raw(const void* bytes, int n) {
  int start = position();
  String got;
  if (!bytes || !try_read_string_n(got, n)) return false;
  // A general stream offers no buffer to compare in place, so the bytes are read into a String
  // first and the position is set back on a mismatch.
  if (bytes_compare_n(got.c_str(), bytes, n) == 0) return true;
  seek(start);
  return false;
}

bool ByteStream::expect_raw_cstr(const char* text) { return expect_raw(text, text_length(text)); }

// The stream counterpart of Streng::expect_word: blanks after the text are consumed, and a text
// followed by something else is given back whole.
bool ByteStream::expect_raw_word(const char* text) {
  int start = position();
  if (!expect_raw_cstr(text)) return false;
  if (at_end() || skip_blanks(*this) > 0) return true;
  seek(start);
  return false;
}

// ---------------------------------------------------------------------------
// Skipping

int Streng::skip_whitespace() { return skip_blanks(*this); }

// Reports the end of the input as 1 although nothing was skipped, so a caller can test for nonzero
// to accept either kind of separator. A 0 means that a non-blank follows directly.
int Streng::skip_whitespace_or_end() {
  int count = skip_whitespace();
  if (count == 0 && at_end()) return 1;
  return count;
}

// Counts 16-bit units. A unit above 0xFF ends the run before the byte-wide blank test sees it, so
// wide spaces such as U+2003 do not count as blanks.
int Streng::skip_whitespace_wide() {
  int count = 0;
  char16_t u;
  while (read(&u, 2)) {
    if (u > 0xFF || !char_is_space(u)) {
      skip(-2);
      break;
    }
    ++count;
  }
  return count;
}

// ---------------------------------------------------------------------------
// Tokens

char Streng::read_digit() {
  // The result is the character, not its value: '0' comes back as 48, so 0 is free to mean "no
  // digit" and loops may test the result directly.
  uint8_t b;
  if (!peek_byte(b) || !char_is_digit(b)) return 0;
  ++pos;
  return static_cast<char>(b);
}

char16_t Streng::read_digit_wide() {
  char16_t u;
  if (!peek_wchar(u) || u > 0xFF || !char_is_digit(u)) return 0;
  pos += 2;
  return u;
}

// Needs at least one hex digit. The digits are appended to out, which is not cleared first; with a
// null out they are just skipped.
bool Streng::read_hex_digits(String* out) {
  uint8_t b;
  if (!read(&b, 1)) return false;
  if (!char_is_hex_digit(b)) {
    skip(-1);
    return false;
  }
  for (;;) {
    if (out) out->append_char(static_cast<char>(b));
    if (!read(&b, 1)) break;
    if (!char_is_hex_digit(b)) {
      skip(-1);
      break;
    }
  }
  return true;
}

// Appends to out and keeps what was there. "-12x" adds "-12" and stops at 'x'; "-x" has a sign but
// no digit, so both the position and the length of out go back to their old values.
bool Streng::read_int_text(String& out, bool sign_allowed) {
  int start = pos, old_length = out.length;
  if (sign_allowed && !at_end() && (buffer.data[pos] == '-' || buffer.data[pos] == '+')) {
    out.append_char(buffer.data[pos]);
    ++pos;
  }
  int digits = 0;
  while (char d = read_digit()) {
    out.append_char(d);
    ++digits;
  }
  if (digits > 0) return true;
  cut_to(out, old_length);
  pos = start;
  return false;
}

bool Streng::read_int(int& value, bool sign_allowed) {
  String text;
  if (!read_int_text(text, sign_allowed)) return false;
  value = text.to_int();
  return true;
}

// The value is written as soon as the digits are read, so after a failed call on "12a" it holds
// 12. Use it only when the result is true.
bool Streng::read_int_at_end(int& value, bool sign_allowed) {
  int start = pos;
  if (read_int(value, sign_allowed) && at_end()) return true;
  pos = start;
  return false;
}

namespace {

// A decimal number over 8-bit or UTF-16 units (see Streng::read_number_text).
template <class Unit>
bool read_number_units(Streng& s, String& out, int flags) {
  constexpr int kSize = sizeof(Unit);
  const int start = s.pos, old_length = out.length;
  // Copies the unit with memcpy because a 16-bit unit may sit at an odd address in the byte
  // buffer.
  auto peek = [&](Unit& u) {
    if (s.pos < 0 || static_cast<int64_t>(s.pos) + kSize > s.buffer.length) return false;
    std::memcpy(&u, s.buffer.data + s.pos, kSize);
    return true;
  };
  auto take = [&](Unit u) {
    out.append(&u, kSize);
    s.pos += kSize;
  };
  // The cast turns a negative char into a large number, so bytes from 0x80 up are rejected before
  // the digit test.
  auto digit = [](Unit u) { return static_cast<uint32_t>(u) < 0x80 && char_is_digit(u); };
  Unit u;
  if (!(flags & kParseNoSign) && peek(u) && (u == '-' || u == '+')) take(u);
  int count = 0;
  bool ok = false;
  // One pass takes the digits before the point, and the branch for '.' takes the rest and ends the
  // loop. "12.5x" yields "12.5"; "5." passes because count is 1, ".5" because a digit follows, and
  // "-." fails on both counts. A second point is left unread.
  while (peek(u)) {
    if (u == '.') {
      // A point ends the number; digits must follow unless some came before.
      take(u);
      ok = count > 0;
      while (peek(u) && digit(u)) {
        take(u);
        ok = true;
      }
      break;
    }
    if (!digit(u) && !(u == ',' && (flags & kParseThousands))) {
      ok = count > 0;
      break;
    }
    take(u);
    ++count;
    // The input ends right after a unit that belongs to the number; without this the loop would
    // end with ok still false.
    if (!peek(u)) {
      ok = true;
      break;
    }
  }
  if (ok) return true;
  s.pos = start;
  cut_to(out, old_length - old_length % kSize);
  return false;
}

}  // namespace

bool Streng::read_number_text(String& out, int flags) { return read_number_units<char>(*this, out, flags); }

bool Streng::read_number(double& value, int flags) {
  String text;
  if (!read_number_text(text, flags)) return false;
  value = text.double_at(0);
  return true;
}

bool Streng::read_number_text_wide(String& out, int flags) { return read_number_units<char16_t>(*this, out, flags); }

// Replaces out instead of appending, and empties it before the first test, so it is empty after a
// failure. Digits are accepted only after the first byte.
bool Streng::read_identifier(String& out) {
  out.free();
  if (at_end()) return false;
  uint8_t first = static_cast<uint8_t>(buffer.data[pos]);
  if (!char_is_alpha(first) && first != '_') return false;
  int start = pos;
  while (pos < buffer.length && char_is_word(static_cast<uint8_t>(buffer.data[pos]))) ++pos;
  out.assign_bytes(buffer.data + start, pos - start);
  return true;
}

namespace {

// With dash set, '-' is allowed after the first unit: "data-id" is read whole, while without it
// the result is "data". The limit of 0x80 is tested before the character classes, so a non-ASCII
// letter ends the identifier.
bool read_identifier_units(Streng& s, String& out, bool dash) {
  out.free();
  char16_t u;
  if (!s.peek_wchar(u) || u >= 0x80 || (!char_is_alpha(u) && u != '_')) return false;
  while (s.peek_wchar(u) && u < 0x80 && (char_is_word(u) || (dash && u == '-'))) {
    out.append_wchar(u);
    s.pos += 2;
  }
  return true;
}

}  // namespace

bool Streng::read_identifier_wide(String& out) { return read_identifier_units(*this, out, true); }

bool Streng::read_identifier_wide_strict(String& out) { return read_identifier_units(*this, out, false); }

bool Streng::read_delimited(char open, char close, String& out, int flags) {
  out.free();
  int start = pos;
  if (!expect_char(open)) return false;
  const bool keep = !(flags & kScanDropDelimiters);
  if (keep) out.append_char(open);
  // Marks the start of the text not yet copied, which lets whole runs be appended at once instead
  // of single bytes.
  int from = pos;
  for (;;) {
    if (at_end()) {
      pos = start;
      out.free();
      return false;
    }
    char c = buffer.data[pos++];
    if (c == close) {
      // Reading "a""b" between quotes with the delimiters dropped: the first inner quote is copied
      // with the run a", the second is stepped over, and the next run adds b, giving a"b. This
      // must be tested before the quote is taken as the closing one.
      if ((flags & kScanDoubledCloseIsText) && pos < buffer.length && buffer.data[pos] == close) {
        // A doubled closing byte stands for one inside the text.
        out.append(buffer.data + from, pos - from);
        ++pos;
        from = pos;
        continue;
      }
      out.append(buffer.data + from, pos - 1 - from);
      break;
    }
  }
  if (keep) out.append_char(close);
  return true;
}

bool Streng::read_delimited_wide(char16_t open, char16_t close, String& out, int flags) {
  out.free();
  int start = pos;
  if (!expect_wchar(open)) {
    pos = start;
    return false;
  }
  const bool keep = !(flags & kScanDropDelimiters);
  if (keep) out.append_wchar(open);
  for (;;) {
    char16_t u;
    // Fewer than two bytes left counts as an unterminated text, so the whole read is undone.
    if (!peek_wchar(u)) {
      pos = start;
      out.free();
      return false;
    }
    pos += 2;
    if (u == close) {
      char16_t next;
      if ((flags & kScanDoubledCloseIsText) && peek_wchar(next) && next == close) {
        out.append_wchar(close);
        pos += 2;
        continue;
      }
      break;
    }
    out.append_wchar(u);
  }
  if (keep) out.append_wchar(close);
  return true;
}

bool Streng::read_until_text(const char* text, String* out, int flags) {
  if (out) out->free();
  if (at_end()) return false;
  // The flags word carries search bits and scan bits together, and the index found counts from the
  // start of the buffer, not from pos.
  int k = stream_text::find_text(buffer.data, buffer.length, text, INT_MAX, pos, static_cast<unsigned>(flags));
  if (k < 0) {
    if (!(flags & kScanMissingReadsRest)) return false;
    if (out) return read_string_n(*out, buffer.length - pos);
    pos = buffer.length;
    return true;
  }
  // Separates where the scanner goes on from what is returned. For ";" in "a=b;c" k is 3 and stop
  // is 4, so out is "a=b", or "a=b;" with kScanKeepMatch. With kFindSet the text is a set and the
  // match is one byte long. With kScanStopBeforeMatch stop equals k, so the match is not kept
  // either way.
  int stop;
  if (flags & kScanStopBeforeMatch)
    stop = k;
  else if (flags & kFindSet)
    stop = k + 1;
  else
    stop = k + text_length(text);
  if (out) {
    int end = (flags & kScanKeepMatch) ? stop : k;
    out->assign_bytes(buffer.data + pos, end - pos);
  }
  pos = stop;
  return true;
}

bool Streng::read_until_char(char c, String* out, int flags) {
  if (at_end()) return false;
  // The masked bit would make a miss come back as a length instead of a negative index, and the
  // test below would take it for a match. On a miss out keeps its old content, unlike in
  // read_until_text.
  int k = buffer.find_char(c, pos, static_cast<uint32_t>(flags) & ~kCharFindLengthIfMissing);
  if (k < 0) return false;
  if (out) out->assign_bytes(buffer.data + pos, k - pos + ((flags & kScanKeepMatch) ? 1 : 0));
  pos = k + 1;
  return true;
}

// ---------------------------------------------------------------------------
// The token pattern language

namespace {

// Interprets the pattern directly by index, with no compiled form: alternatives tries sequences, a
// sequence runs items, an item repeats attempts, and an attempt at a group calls alternatives
// again. Position and output are saved before each try and restored together after a failure.
// Repetitions are greedy and never give anything back: a*'b' fails on "aab", because a* has
// already taken the 'b'.
class PatternScanner {
 public:
  PatternScanner(Streng& s, String& out, const char* pattern) : s_(s), out_(out), pat_(pattern) {}

  // The first alternative that matches wins, even if a later one would read more. For 'a'|'b' on
  // "b", the first sequence fails and sets i to 3, the bar, so the next try starts at 4.
  bool alternatives(int i) {
    for (;;) {
      int p0 = s_.pos, l0 = out_.length;
      if (sequence(i)) return true;
      restore(p0, l0);
      if (i < 0) return false;
      ++i;  // past the '|'
    }
  }

 private:
  Streng& s_;
  String& out_;
  const char* pat_;

  void restore(int position, int length) {
    s_.pos = position;
    cut_to(out_, length);
  }

  // Reading and appending go together, so give_back and restore can undo both by position and
  // length alone.
  bool get(uint8_t& b) {
    if (!s_.read(&b, 1)) return false;
    out_.append_char(static_cast<char>(b));
    return true;
  }

  void give_back() {
    s_.skip(-1);
    cut_to(out_, out_.length - 1);
  }

  // Index just after a quoted literal that starts at i.
  int literal_end(int i) const {
    // A doubled quote is one quote inside the literal, so 'a''b' starting at 0 ends at 6. A
    // literal without a closing quote ends at the pattern's terminator.
    int j = i + 1;
    while (pat_[j]) {
      if (pat_[j] == '\'') {
        if (pat_[j + 1] != '\'') return j + 1;
        j += 2;
      } else {
        ++j;
      }
    }
    return j;
  }

  // Index just after the ')' that closes the group opened at i.
  int group_end(int i) const {
    // Literals and the byte after 'd' are stepped over whole, so that a parenthesis in them does
    // not change the depth. A group that is never closed raises an internal error.
    int depth = 0;
    int j = i;
    for (;;) {
      char c = pat_[j];
      if (c == 0) internal_error_raise("tw_core", 26159);
      if (c == '\'') {
        j = literal_end(j);
        continue;
      }
      if (c == 'd' && pat_[j + 1]) {
        j += 2;
        continue;
      }
      if (c == '(') ++depth;
      if (c == ')' && --depth == 0) return j + 1;
      ++j;
    }
  }

  // Index of the next '|' at this depth, or -1 when the pattern or the
  // enclosing group ends first.
  int next_bar(int i) const {
    // Must start between items: from inside a literal the quotes would be paired wrongly. That is
    // why item moves i past itself even when it fails. A ')' at depth 0 closes the group around
    // the start, so bars beyond it belong to an outer level.
    int depth = 0;
    for (;;) {
      char c = pat_[i];
      if (c == 0) return -1;
      if (c == '\'') {
        i = literal_end(i);
        continue;
      }
      if (c == 'd' && pat_[i + 1]) {
        i += 2;
        continue;
      }
      if (c == '(') ++depth;
      if (c == ')') {
        if (depth == 0) return -1;
        --depth;
      }
      if (c == '|' && depth == 0) return i;
      ++i;
    }
  }

  // Gives the index after the item without its suffix. It must agree with attempt on how much of
  // the pattern an item takes up, or the next item would be read from the wrong place.
  int proper_end(int i) const {
    switch (pat_[i]) {
      case '\'': return literal_end(i);
      case '(': return group_end(i);
      case 'c': {
        int j = i + 1;
        while (char_is_digit(pat_[j])) ++j;
        return j;
      }
      case 'd': return pat_[i + 1] ? i + 2 : i + 1;
      default: return i + 1;
    }
  }

  // One sequence of items; on failure i becomes the index of the next '|'
  // at this depth, or -1.
  bool sequence(int& i) {
    for (;;) {
      char c = pat_[i];
      // Reaching the end of the alternative is success, so an empty alternative matches without
      // reading: ('a'|) makes the 'a' optional.
      if (c == 0 || c == ')' || c == '|') return true;
      if (!item(i, false, false)) {
        i = next_bar(i);
        return false;
      }
    }
  }

  // One item with its prefixes and suffix; i moves past it in every case.
  bool item(int& i, bool negate, bool look_ahead) {
    const int p0 = s_.pos, l0 = out_.length;
    bool optional = false;
    // The 'o' is recognised only as the first prefix; after '!' or ':' it would be taken as an
    // item and raise the internal error in attempt.
    if (pat_[i] == 'o') {
      optional = true;
      ++i;
    }
    // Each '!' flips the negation, including one handed on by a preceding '&' item, so two cancel
    // out.
    while (pat_[i] == '!' || pat_[i] == ':') {
      if (pat_[i] == '!')
        negate = !negate;
      else
        look_ahead = true;
      ++i;
    }
    const char c = pat_[i];
    // A pattern that ends after an item's prefixes has no item proper: a
    // malformed pattern, reported before anything reads past its end.
    if (c == 0) internal_error_raise("tw_core", 26356);
    // Tests for the end of the input and reads nothing; negated, it succeeds while there is still
    // input.
    if (c == '^') {
      ++i;
      return (s_.at_end() != negate) || optional;
    }
    // Takes zero or more blanks into the output and succeeds in either case.
    if (c == '_') {
      ++i;
      uint8_t b;
      while (get(b)) {
        if (!char_is_space(b)) {
          give_back();
          break;
        }
      }
      return true;
    }
    if (c == '?' && s_.at_end()) {
      // The item gives its 'o' result; its suffix, if any, is stepped over
      // with it so that it is not read as the next item.
      ++i;
      if (pat_[i] == '*' || pat_[i] == '+' || pat_[i] == '&') ++i;
      return optional;
    }
    const int proper = i;
    i = proper_end(i);
    char suffix = pat_[i];
    if (suffix == '*' || suffix == '+' || suffix == '&')
      ++i;
    else
      suffix = 0;

    int repetitions = 0;
    // The state after the last good repetition. A failed further attempt returns here, so the
    // earlier repetitions are kept.
    int rp = p0, rl = l0;
    for (;;) {
      if (!attempt(proper, negate)) {
        restore(rp, rl);
        if (suffix == '*') return true;
        if (suffix == '+') return repetitions > 0;
        return optional;
      }
      ++repetitions;
      // Both items must match at the same place: the first match is undone and the next item
      // decides what is read. s&!# accepts 'x', a word character that is not a digit, and refuses
      // '5'.
      if (suffix == '&') {
        restore(p0, l0);
        return item(i, negate, look_ahead);
      }
      if (suffix == '*' || suffix == '+') {
        // A repetition that consumed nothing would repeat for ever.
        if (s_.pos == rp) return true;
        rp = s_.pos;
        rl = out_.length;
        continue;
      }
      // Only the position goes back; the bytes that were looked at stay in the output.
      if (look_ahead) s_.pos = p0;
      return true;
    }
  }

  // A class added here also needs its case in attempt and a one-character length in proper_end;
  // without the case in attempt it ends in the internal error there.
  static bool class_test(char c, uint8_t b) {
    switch (c) {
      case '#': return char_is_digit(b);
      case '$': return char_is_space(b);
      case '?': return b != 0;
      case 'a': return char_is_alpha(b);
      case 'l': return b >= 'a' && b <= 'z';
      case 'u': return b >= 'A' && b <= 'Z';
      case 's': return char_is_word(b);
      case 'e': return b == 0 || b >= 0x80;
      default: return false;
    }
  }

  // One match of the item proper at index proper, negation applied. On a
  // failure everything read is given back.
  bool attempt(int proper, bool negate) {
    const int p0 = s_.pos, l0 = out_.length;
    const char c = pat_[proper];
    bool matched = false;
    switch (c) {
      case '\'': {
        matched = true;
        int j = proper + 1;
        while (pat_[j]) {
          char want;
          if (pat_[j] == '\'') {
            if (pat_[j + 1] != '\'') break;
            want = '\'';
            j += 2;
          } else {
            want = pat_[j++];
          }
          uint8_t b;
          // The differing byte has already been read at this point; the restore at the end of
          // attempt gives it back unless the item is negated.
          if (!get(b) || b != static_cast<uint8_t>(want)) {
            matched = false;
            break;
          }
        }
        break;
      }
      case '(': matched = alternatives(proper + 1); break;
      case 'c': {
        int value = 0;
        // The byte is written in decimal: c65 gives 6 * 10 + 5 and matches 'A'.
        for (int j = proper + 1; char_is_digit(pat_[j]); ++j) value = value * 10 + (pat_[j] - '0');
        uint8_t b;
        if (!get(b)) return false;
        matched = b == static_cast<uint8_t>(value);
        break;
      }
      case '#':
      case '$':
      case '?':
      case 'a':
      case 'l':
      case 'u':
      case 's':
      case 'e': {
        uint8_t b;
        if (!get(b)) return false;
        // A zero byte fails here directly, before the negation is applied, so '!' does not turn it
        // into a match.
        if (c == '?' && b == 0) {
          restore(p0, l0);
          return false;
        }
        matched = class_test(c, b);
        break;
      }
      case 'n':
      case 'N': {
        uint8_t b;
        if (!get(b)) return false;
        // A sign is accepted only as the first byte. On "1,234.5" N reads everything, while n
        // stops at the comma with "1". A sign or point without a digit does not match.
        if (b != '+' && b != '-' && b != '.' && !char_is_digit(b)) break;
        int digits = char_is_digit(b) ? 1 : 0;
        bool point = b == '.';
        while (get(b)) {
          if (char_is_digit(b)) {
            ++digits;
          } else if (b == '.' && !point) {
            point = true;
          } else if (!(c == 'N' && b == ',')) {
            if (b != 0) give_back();
            break;
          }
        }
        matched = digits > 0;
        break;
      }
      case 'd': {
        // A backquote in the pattern stands for a single quote as the delimiter.
        const uint8_t delimiter = pat_[proper + 1] == '`' ? '\'' : static_cast<uint8_t>(pat_[proper + 1]);
        uint8_t b;
        if (!get(b)) return false;
        if (b != delimiter) break;
        for (;;) {
          // An unterminated text fails whether or not the item is negated.
          if (!get(b)) {
            restore(p0, l0);
            return false;
          }
          if (b != delimiter) continue;
          uint8_t next;
          // A doubled delimiter does not close the text, and both bytes go to the output as they
          // stand, unlike in Streng::read_delimited, which keeps one.
          if (s_.peek_byte(next) && next == delimiter) {
            get(next);
            continue;
          }
          matched = true;
          break;
        }
        break;
      }
      default: internal_error_raise("tw_core", 26356);
    }
    // Negation is applied here, after the match. !# on "x" succeeds and consumes the 'x'; on "5"
    // it fails and the byte is restored. At the end of the input a one-byte class has already
    // returned false, so its negation still needs a byte to read. A negated group that does not
    // match consumes nothing, since alternatives has put everything back.
    if (matched != negate) {
      if (negate) return true;  // a non-match keeps the byte it read
      return true;
    }
    restore(p0, l0);
    return false;
  }
};

}  // namespace

// A match need not reach the end of the input; a pattern that must cover all of it ends with '^'.
// An empty pattern succeeds without reading, while a null one fails. After a failure out is empty.
bool Streng::scan_pattern(String& out, const char* pattern) {
  out.free();
  if (!pattern) return false;
  int start = pos;
  PatternScanner scanner(*this, out, pattern);
  if (scanner.alternatives(0)) return true;
  pos = start;
  return false;
}
