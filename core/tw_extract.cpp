// String extraction: taking parts out, cutting in two, cutting at a found
// text, substrings and copies into caller buffers.
#include "core/tw_extract.h"

#include <climits>
#include <cstring>
#include <type_traits>
#include <vector>

#include "core/tw_char_width.h"
#include "core/tw_chars.h"
#include "core/tw_collection.h"
#include "core/tw_cstr.h"
#include "core/tw_parse.h"
#include "core/tw_string.h"

namespace {

// Turns a count of units into a count of bytes. The templates below count in units of C, while
// assign and replace_range are given bytes. An open-ended count such as INT_MAX has to be clamped
// before it comes here, because the product would overflow for 16-bit units.
template <class C>
int bytes_of(int n) {
  return n * CharWidth<C>::kSize;
}

// The 8-bit branch goes through unsigned char, so units from 0x80 up reach char_to_upper as 128 to
// 255 and not as negative numbers.
template <class C>
int fold(C c) {
  if constexpr (sizeof(C) == 1)
    return char_to_upper(static_cast<unsigned char>(c));
  else
    return wchar_to_upper(c);
}

// First position at or after start of pattern (n units) in the content;
// exact false compares case-blind. -1 when absent or the pattern is empty.
template <class C>
int find_text(const String& s, const C* pattern, int n, int start, bool exact) {
  int len = CharWidth<C>::count(s);
  if (!pattern || n <= 0 || start < 0) return -1;
  const C* t = CharWidth<C>::text(s);
  // The bound keeps t[i + k] inside the content. With "abcabc" and "ca", i runs up to 4 and the
  // match is found at 2. A pattern longer than the content never enters the loop.
  for (int i = start; i + n <= len; ++i) {
    int k = 0;
    if (exact)
      while (k < n && t[i + k] == pattern[k]) ++k;
    else
      while (k < n && fold(t[i + k]) == fold(pattern[k])) ++k;
    if (k == n) return i;
  }
  return -1;
}

// Index of the first unit equal to c at or after start, -1 when there is none. A negative start
// counts as 0, and one past the end finds nothing.
template <class C>
int find_unit(const String& s, C c, int start) {
  const C* t = CharWidth<C>::text(s);
  int len = CharWidth<C>::count(s);
  for (int i = start < 0 ? 0 : start; i < len; ++i)
    if (t[i] == c) return i;
  return -1;
}

// The clamped range of copy_range_to: false when nothing is left.
template <class C>
bool clamp_range(const String& s, int* start, int* count) {
  if (*start < 0) *start = 0;
  // A start past the end makes left negative, which pulls count below zero and gives false. With 5
  // units, start 3 and count INT_MAX, left is 2 and count becomes 2. A negative start is moved to
  // 0 without shortening count.
  int left = CharWidth<C>::count(s) - *start;
  if (*count > left) *count = left;
  return *count > 0;
}

// Sets out to the clamped range of s; nearly every cut in this file gets its result here. An empty
// range frees out and returns false, even when out is s itself.
template <class C>
bool copy_range(const String& s, String& out, int count, int start) {
  if (!clamp_range<C>(s, &start, &count)) {
    out.free();
    return false;
  }
  // When out is s, the content is narrowed in place, since assign would be reading from the very
  // buffer it is replacing.
  if (&out == &s) {
    if constexpr (sizeof(C) == 1)
      out.keep_range(start, count);
    else
      out.keep_range_wide(start, count);
  } else {
    out.assign(s.data + bytes_of<C>(start), bytes_of<C>(count));
  }
  return true;
}

template <class C>
void remove_units(String& s, int start, int count) {
  s.replace_range(bytes_of<C>(start), bytes_of<C>(count), nullptr, 0);
}

template <class C>
String cut_range_units(String& s, int start, int count) {
  String out;
  if (copy_range<C>(s, out, count, start)) {
    // copy_range clamped its own copies of the two values, so they are clamped again here to
    // remove exactly what was copied. For "abcdef" with start 4 and count INT_MAX, out is "ef",
    // count becomes 2 and s keeps "abcd".
    clamp_range<C>(s, &start, &count);
    remove_units<C>(s, start, count);
  }
  return out;
}

// Takes the part before the first c and drops c itself: "a,b,c" gives "a" and leaves "b,c". A
// leading c gives an empty result but is still removed. Without any c the whole content is handed
// over.
template <class C>
String take_before(String& s, C c) {
  int i = find_unit<C>(s, c, 0);
  String out;
  if (i < 0) {
    out.take(s);
    return out;
  }
  copy_range<C>(s, out, i, 0);
  remove_units<C>(s, 0, i + 1);
  return out;
}

bool is_break(unsigned c) { return c == '\r' || c == '\n'; }

// The length of the first line and of its break (0 when the content has no
// break, 1 for a zero unit).
template <class C>
void first_line(const String& s, int* line, int* brk) {
  const C* t = CharWidth<C>::text(s);
  int len = CharWidth<C>::count(s);
  for (int i = 0; i < len; ++i) {
    unsigned c = static_cast<std::make_unsigned_t<C>>(t[i]);
    if (c == 0) {
      *line = i;
      *brk = 1;
      return;
    }
    if (is_break(c)) {
      *line = i;
      unsigned d = i + 1 < len ? static_cast<std::make_unsigned_t<C>>(t[i + 1]) : 0;
      *brk = is_break(d) && d != c ? 2 : 1;
      return;
    }
  }
  *line = len;
  *brk = 0;
}

// Takes the first line off s. The break is removed in either case, and with_break only decides
// whether it is part of the result. An empty line gives an empty result while s still holds more,
// so a loop over lines should test s and not the returned text.
template <class C>
String take_line_units(String& s, bool with_break) {
  int line, brk;
  first_line<C>(s, &line, &brk);
  String out;
  if (brk == 0) {
    out.take(s);
    return out;
  }
  copy_range<C>(s, out, with_break ? line + brk : line, 0);
  remove_units<C>(s, 0, line + brk);
  return out;
}

// Takes the quoted text whose opening quote is at position, together with its quotes. From
// "\"a\"\"b\"c" at position 0 the result is a"b and s keeps c. When no quote stands at position, s
// is unchanged and the result is empty.
template <class C>
String take_quoted_units(String& s, C q, int position) {
  String out;
  int len = CharWidth<C>::count(s);
  if (position < 0 || position >= len || CharWidth<C>::text(s)[position] != q) return out;
  // Walk the quoted text, undoubling doubled quotes in place.
  int i = position + 1;
  int end = len;  // position of the closing quote, or the end
  while (i < CharWidth<C>::count(s)) {
    // Fetched anew in each pass, because removing a doubled quote changes the content under the
    // pointer.
    const C* t = CharWidth<C>::text(s);
    if (t[i] == q) {
      if (i + 1 < CharWidth<C>::count(s) && t[i + 1] == q) {
        // One quote of the pair goes and the index steps over the other, so the quote that stays
        // isn't taken for the closing one.
        remove_units<C>(s, i + 1, 1);
        ++i;
        continue;
      }
      end = i;
      break;
    }
    ++i;
  }
  // No closing quote was met. The end is taken again from the present count, since len is too
  // large once doubled quotes have been removed.
  if (i >= CharWidth<C>::count(s)) end = CharWidth<C>::count(s);
  copy_range<C>(s, out, end - position - 1, position + 1);
  // The closing quote is removed too when there is one; an unclosed text is removed up to the end.
  int removed_end = end < CharWidth<C>::count(s) ? end + 1 : end;
  remove_units<C>(s, position, removed_end - position);
  return out;
}

// Takes a bracketed part off the end of s: "f(a)(b)" gives "b" and leaves "f(a)". The last unit
// must be close, with an open somewhere before it; otherwise false, with s and out unchanged.
template <class C>
bool take_bracketed_units(String& s, C open, C close, String* out) {
  int len = CharWidth<C>::count(s);
  const C* t = CharWidth<C>::text(s);
  if (len == 0 || t[len - 1] != close) return false;
  int at = -1;
  // Starts one before the last unit, so the closing unit can't match itself when open and close
  // are the same character.
  for (int i = len - 2; i >= 0; --i)
    if (t[i] == open) {
      at = i;
      break;
    }
  if (at < 0) return false;
  // The range excludes both brackets, hence the 2. A null out just drops the text.
  if (out) copy_range<C>(s, *out, len - at - 2, at + 1);
  remove_units<C>(s, at, len - at);
  return true;
}

// Writes the two parts around a cut of cut_length units at index.
template <class C>
bool split_units(const String& s, int index, int cut_length, String& before, String& after) {
  // Both parts are built in locals first, because before or after may be the String being cut and
  // writing one early would spoil the source of the other.
  String head, tail;
  copy_range<C>(s, head, index, 0);
  copy_range<C>(s, tail, INT_MAX, index + cut_length);
  before.take(head);
  after.take(tail);
  return true;
}

// Drops what stands before the found text and keeps the text itself. "xxkey" cut at "key" returns
// 2 and leaves "key". A result of 0 or -1 means nothing was removed.
template <class C>
int cut_before(String& s, const C* text, bool exact) {
  int i = find_text<C>(s, text, units_length(text), 0, exact);
  if (i > 0) remove_units<C>(s, 0, i);
  return i;
}

template <class C>
bool replace_first_units(String& s, const C* find, const C* replacement) {
  int n = units_length(find);
  int i = find_text<C>(s, find, n, 0, true);
  if (i < 0) return false;
  s.replace_range(bytes_of<C>(i), bytes_of<C>(n), replacement, bytes_of<C>(units_length(replacement)));
  return true;
}

bool is_trim_space(unsigned c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// ---- Taking out ----

String String::cut_range(int start, int count) { return cut_range_units<char>(*this, start, count); }
String String::cut_range_wide(int start, int count) { return cut_range_units<char16_t>(*this, start, count); }

bool String::cut_range_into(int start, int count, String& out) {
  // Cutting a range into the same String amounts to keeping only that range.
  if (&out == this) return copy_range_to(out, count, start);
  String part = cut_range(start, count);
  bool any = part.length > 0;
  out.take(part);
  return any;
}

// The found character stays here and the rest is returned: "a=b" gives "b" and leaves "a=". When c
// is missing the result is empty and the content unchanged.
String String::cut_after_char(char c) {
  String out;
  int i = find_unit<char>(*this, c, 0);
  if (i < 0) return out;
  copy_range<char>(*this, out, INT_MAX, i + 1);
  replace_range(i + 1, INT_MAX, nullptr, 0);
  return out;
}

// Like cut_after_char, but the found character goes with the returned part: "a=b" gives "=b" and
// leaves "a".
String String::cut_from_char(char c) {
  String out;
  int i = find_unit<char>(*this, c, 0);
  if (i < 0) return out;
  copy_range<char>(*this, out, INT_MAX, i);
  replace_range(i, INT_MAX, nullptr, 0);
  return out;
}

String String::take_before_char(char c) { return take_before<char>(*this, c); }
String String::take_before_wchar(char16_t c) { return take_before<char16_t>(*this, c); }

// Unlike take_before_wchar, this leaves the found unit at the front: "a,b" gives "a" and leaves
// ",b". A second call with the same unit would return an empty text and not advance, so the caller
// has to remove the unit in between.
String String::take_until_wchar(char16_t c) {
  int i = find_unit<char16_t>(*this, c, 0);
  String out;
  if (i < 0) {
    out.take(*this);
    return out;
  }
  copy_range<char16_t>(*this, out, i, 0);
  remove_units<char16_t>(*this, 0, i);
  return out;
}

String String::take_line() { return take_line_units<char>(*this, false); }
String String::take_line_wide() { return take_line_units<char16_t>(*this, false); }
// As the breaks are kept, joining the returned lines gives back the original content.
String String::take_line_with_break() { return take_line_units<char>(*this, true); }

String String::take_quoted(char q, int position) { return take_quoted_units<char>(*this, q, position); }
String String::take_quoted_wide(char16_t q, int position) { return take_quoted_units<char16_t>(*this, q, position); }

bool String::take_bracketed(char open, char close, String* out) {
  return take_bracketed_units<char>(*this, open, close, out);
}
bool String::take_bracketed_wide(char16_t open, char16_t close, String* out) {
  return take_bracketed_units<char16_t>(*this, open, close, out);
}

// Once the brackets are found they are removed and the result is true, whatever text they held;
// only to_int decides the value.
bool String::take_bracketed_int(char open, char close, int* out) {
  String text;
  if (!take_bracketed(open, close, &text)) return false;
  if (out) *out = text.to_int();
  return true;
}

bool String::take_bracketed_int_wide(char16_t open, char16_t close, int* out) {
  String text;
  if (!take_bracketed_wide(open, close, &text)) return false;
  if (out) *out = text.to_int_wide();
  return true;
}

// Returns 0 for an empty String, which looks the same as taking a zero byte; check length first
// where that matters.
char String::take_first_char() {
  if (length == 0) return 0;
  char c = data[0];
  replace_range(0, 1, nullptr, 0);
  return c;
}

char16_t String::take_first_wchar() {
  // length counts bytes, so fewer than 2 means there is no whole unit; a single byte is left
  // alone.
  if (length < 2) return 0;
  char16_t c = w_str()[0];
  replace_range(0, 2, nullptr, 0);
  return c;
}

char String::take_last_char() {
  if (length == 0) return 0;
  char c = data[length - 1];
  replace_range(length - 1, 1, nullptr, 0);
  return c;
}

// Takes a number off the front along with everything before it. If find_number gives 2 for
// "ab-12cd", i ends at 5, the result is -12 and "cd" stays. INT_MIN with unchanged content means
// no number, though the text -2147483648 gives the same value.
int String::take_leading_int() {
  int i = find_number(0);
  if (i < 0) return INT_MIN;
  bool negative = false;
  if (data[i] == '+' || data[i] == '-') {
    negative = data[i] == '-';
    ++i;
  }
  // Unsigned, so too many digits wrap around where a signed int would be undefined, and the
  // magnitude of INT_MIN still fits.
  uint32_t value = 0;
  while (i < length && data[i] >= '0' && data[i] <= '9') value = value * 10 + static_cast<uint32_t>(data[i++] - '0');
  replace_range(0, i, nullptr, 0);
  return static_cast<int>(negative ? 0u - value : value);
}

// ---- Cutting in two ----

bool String::split_at_index(int index, String& before, String& after) {
  // The unit at index goes into neither part, so it must exist: index equal to length is refused.
  if (index < 0 || index >= length) return false;
  return split_units<char>(*this, index, 1, before, after);
}

bool String::split_at_index_wide(int index, String& before, String& after) {
  if (index < 0 || index >= length_wide()) return false;
  return split_units<char16_t>(*this, index, 1, before, after);
}

bool String::split_at_char(char c, String& before, String& after) {
  int i = find_char(c, 0, 0);
  // The && keeps split_units from running when nothing was found, which leaves before and after
  // untouched.
  return i >= 0 && split_units<char>(*this, i, 1, before, after);
}

bool String::split_at_wchar(char16_t c, String& before, String& after) {
  int i = find_wchar(c, 0, 0);
  return i >= 0 && split_units<char16_t>(*this, i, 1, before, after);
}

bool String::split_at_first_of(const char* set, String& before, String& after) {
  int i = set ? find_first_of(set, 0) : -1;
  return i >= 0 && split_units<char>(*this, i, 1, before, after);
}

bool String::split_at_first(const char* text, String& before, String& after) {
  int n = text_length(text);
  int i = find_text<char>(*this, text, n, 0, true);
  // The cut is as long as the text, so "a::b" at "::" gives "a" and "b".
  return i >= 0 && split_units<char>(*this, i, n, before, after);
}

// ---- Cutting and replacing at a found text ----

int String::cut_before_text(const char* text, bool exact) { return cut_before<char>(*this, text, exact); }
int String::cut_before_text_wide(const char16_t* text, bool exact) { return cut_before<char16_t>(*this, text, exact); }

// Removes at most n occurrences and returns how many went.
int String::remove_text_wide(const char16_t* text, int n, bool exact) {
  int len = wstr_length(text);
  int removed = 0, from = 0;
  while (removed < n) {
    int i = find_text<char16_t>(*this, text, len, from, exact);
    if (i < 0) break;
    remove_units<char16_t>(*this, i, len);
    // The search goes on at the cut, not before it, so a match formed by the joined ends stays:
    // removing "ab" from "aabb" leaves "ab" and returns 1.
    from = i;
    ++removed;
  }
  return removed;
}

bool String::replace_first(const char* find, const char* replacement) {
  return replace_first_units<char>(*this, find, replacement);
}
bool String::replace_first_wide(const char16_t* find, const char16_t* replacement) {
  return replace_first_units<char16_t>(*this, find, replacement);
}

// ---- Substrings ----

bool String::copy_range_to(String& out, int count, int start) const {
  return copy_range<char>(*this, out, count, start);
}
bool String::copy_range_to_wide(String& out, int count, int start) const {
  return copy_range<char16_t>(*this, out, count, start);
}

// Takes start first and count second, while copy_range_to has them the other way round; both are
// ints, so a swap would compile.
String String::substring(int start, int count) const {
  String out;
  copy_range_to(out, count, start);
  return out;
}

String String::substring_wide(int start, int count) const {
  String out;
  copy_range_to_wide(out, count, start);
  return out;
}

bool String::substring_checked(String& out, int position, int n) const {
  // The range must fit whole; nothing is clamped and out stays as it was on failure. Comparing
  // with length - n avoids the overflow position + n could have.
  if (position < 0 || n < 0 || position > length - n) return false;
  // With out being this String, the part is copied to a String of its own before it replaces the
  // content.
  if (&out == this) {
    String part(data + position, n);
    out.take(part);
  } else {
    out.assign_bytes(data + position, n);
  }
  return true;
}

// The part from start up to, but not including, the next c: "k=v;x" from 2 to ';' gives "v". The
// result is empty both when c is missing and when it stands at start.
String String::substring_to_char(int start, char c) const {
  String out;
  // Clamped here as well, because i - start below is the count.
  if (start < 0) start = 0;
  int i = find_unit<char>(*this, c, start);
  if (i >= 0) copy_range_to(out, i - start, start);
  return out;
}

// ---- Copying out ----

bool String::copy_to_buffer(void* buffer, int n) const {
  // Copies at most n bytes and adds no terminator. An empty String gives false.
  int count = n < length ? n : length;
  if (!buffer || count <= 0) return false;
  std::memcpy(buffer, data, static_cast<size_t>(count));
  return true;
}

// Writes up to n bytes and then a zero, so the buffer needs room for n + 1. An n of 0 writes only
// the zero.
bool String::copy_to_cbuffer(char* buffer, int n) const {
  if (!buffer || n < 0) return false;
  int count = n < length ? n : length;
  if (count > 0) std::memcpy(buffer, data, static_cast<size_t>(count));
  buffer[count] = 0;
  return true;
}

// n counts UTF-16 units without the terminator, so the buffer needs n + 1 units.
bool String::copy_to_wbuffer(char16_t* buffer, int n) const {
  if (!buffer || n < 0) return false;
  int count = n < length_wide() ? n : length_wide();
  if (count > 0) std::memcpy(buffer, data, static_cast<size_t>(count) * 2);
  buffer[count] = 0;
  return true;
}

bool String::read_bytes_at(void* buffer, int position, int n) const {
  // All or nothing: an n above length makes length - n negative, which refuses every position.
  if (n < 1 || position < 0 || position > length - n) return false;
  std::memcpy(buffer, data + position, static_cast<size_t>(n));
  return true;
}

// Reads from *position to the next character of set and leaves *position on that character, so the
// caller steps past it. "a,b" with "," from 0 gives "a" and position 1; from 2 it gives "b" and
// position 3, found only with kReadUntilEndFound.
bool String::read_until_any(int* position, const char* set, String* out, int flags) const {
  int start = *position;
  // Starting at the end is false even with kReadUntilEndFound, which lets a reading loop stop.
  if (start < 0 || start >= length) return false;
  bool found = false;
  int i = start;
  for (; i < length; ++i) {
    char c = data[i];
    // Zero bytes are handled apart because strchr also finds the terminator of set and would
    // report each of them as a hit.
    if (c == 0) {
      if (flags & kReadUntilZero) {
        found = true;
        break;
      }
    } else if (set && std::strchr(set, c)) {
      found = true;
      break;
    }
  }
  *position = i;
  if (!found) found = (flags & kReadUntilEndFound) != 0;
  if (out) out->assign(data + start, i - start);
  return found;
}

// ---- Values in texts ----

bool cstr_value_after(const char* text, const char* key, String& out, int flags) {
  if (!text || !key) return false;
  const char* at = cstr_find_text(text, key, (flags & kValueAfterNoCase) == 0);
  if (!at) return false;
  const char* value = at + std::strlen(key);
  // Skips the rest of the key's line; only the line after it is read.
  if (flags & kValueAfterNextLine) value = cstr_next_line(value);
  out.assign_first_line(value);
  if (!(flags & kValueAfterNoTrim) && out.length > 0) {
    int a = 0, b = out.length;
    while (a < b && is_trim_space(static_cast<unsigned char>(out.data[a]))) ++a;
    while (b > a && is_trim_space(static_cast<unsigned char>(out.data[b - 1]))) --b;
    // The tail goes first, so removing the head can't shift b. For "  Bob " a is 2 and b is 5,
    // leaving "Bob". In an all-blank value a reaches the end and the head removal takes
    // everything.
    if (b < out.length) out.replace_range(b, INT_MAX, nullptr, 0);
    if (a > 0) out.replace_range(0, a, nullptr, 0);
  }
  return true;
}

// ---- Lists of Strings ----

namespace {

template <class Equal>
int index_where(const Collection<String>& list, Equal equal) {
  CollectionPosition position;
  int index = 0;
  // index and position advance together, so the count is the place of s in the list.
  for (String* s = list.first_position(position); s; s = list.next(position), ++index)
    if (equal(*s)) return index;
  return -1;
}

}  // namespace

int string_list_index_of(const Collection<String>& list, const char* text) {
  int n = text_length(text);
  return index_where(list, [&](const String& s) { return s.equals_bytes(text, n); });
}

int string_list_index_of_nocase(const Collection<String>& list, const char* text) {
  int n = text_length(text);
  return index_where(list, [&](const String& s) { return s.equals_bytes_nocase(text, n); });
}

int string_list_index_of_wide_nocase(const Collection<String>& list, const char16_t* text) {
  int n = wstr_length(text);
  return index_where(list, [&](const String& s) { return s.equals_wide_n_nocase(text, n); });
}

bool string_list_remove_first_equal(Collection<String>& list, const char* text, bool exact) {
  int n = text_length(text);
  CollectionPosition position;
  // The length test keeps "abc" from matching "ab" on its first n characters. The loop returns
  // right after the removal, so the position is not used for another step.
  for (String* s = list.first_position(position); s; s = list.next(position))
    if (s->length == n && s->compare_cstr_n(text, exact, n) == 0) return list.remove_at_position(position);
  return false;
}

int string_list_remove_duplicates_wide_nocase(Collection<String>& list) {
  std::vector<const String*> items;
  CollectionPosition position;
  for (String* s = list.first_position(position); s; s = list.next(position)) items.push_back(s);
  // Every pair is compared: each String marks the later ones equal to it.
  std::vector<char> marked(items.size(), 0);
  // The pointers in items are used only while the list is unchanged; removal waits until all marks
  // are set. A marked String is skipped because the earlier one equal to it has already marked the
  // rest of its group.
  for (size_t i = 0; i < items.size(); ++i) {
    if (marked[i]) continue;
    for (size_t j = i + 1; j < items.size(); ++j)
      if (!marked[j] && items[i]->equals_string_wide_nocase(*items[j])) marked[j] = 1;
  }
  // Removed from the end, so the positions of the others stay valid.
  int removed = 0;
  size_t index = items.size();
  for (String* s = list.last_position(position); s && index > 0; s = list.prev(position)) {
    // --index stands first so that it runs in every pass and stays in step with the position. For
    // "A", "b", "a", "B" the last two are marked, 2 is returned and "A", "b" remain.
    if (marked[--index] && list.remove_at_position(position)) ++removed;
  }
  return removed;
}
