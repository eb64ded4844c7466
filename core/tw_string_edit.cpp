// String editing: cutting, removing, trimming, unquoting, replacing in
// place, trailing line breaks and padding. Every edit goes through
// replace_range, so the block is sized by the building rules.
#include <cstring>
#include <string>

#include "core/tw_find_flags.h"
#include "core/tw_string.h"
#include "core/tw_string_private.h"

namespace {

// Both sets are zero-terminated because set_has receives no length. They serve the trims and
// cut_at_whitespace, while whitespace_run_at asks char_is_space instead.
constexpr char kWhitespace[] = " \r\n\t";
constexpr char16_t kWhitespaceWide[] = u" \r\n\t";

// The String seen as units of T: 8-bit bytes or UTF-16 characters.
template <class T>
struct Edit {
  // The view holds a reference and caches nothing: n() and p() ask the String anew at each call,
  // so they stay right after an edit has changed its length or moved its block. A pointer taken
  // from p() must not be kept across a removal.
  String& s;
  int n() const { return CharWidth<T>::count(s); }
  T* p() const { return CharWidth<T>::data(s); }
  T at(int i) const { return (i >= 0 && i < n()) ? p()[i] : T(0); }
  // Removes count units at i (INT_MAX: to the end).
  void remove(int i, int count) {
    if (count <= 0) return;
    // A count beyond the content is passed on as INT_MAX rather than multiplied, which would
    // overflow for UTF-16. remove(3, INT_MAX) on 16-bit units thus becomes byte offset 6 up to the
    // end.
    int bytes = count > n() ? INT_MAX : count * CharWidth<T>::kSize;
    s.replace_range(i * CharWidth<T>::kSize, bytes, nullptr, 0);
  }
  void replace(int i, int count, const T* text, int k) {
    s.replace_range(i * CharWidth<T>::kSize, count * CharWidth<T>::kSize, text, k * CharWidth<T>::kSize);
  }
  // Keeps only the first k units.
  void cut(int k) {
    // A k at or past the end leaves the String untouched, so callers need not compare lengths
    // first.
    if (k < n()) remove(k, INT_MAX);
  }
};

template <class T>
Edit<T> edit(String& s) {
  return Edit<T>{s};
}

template <class T>
int trim_left_set(String& s, const T* set) {
  Edit<T> e = edit<T>(s);
  // The run is measured first and removed in one step, so the remaining text moves once. A run of
  // length 0 is ignored by remove.
  int k = 0;
  while (k < e.n() && set_has(set, e.p()[k], false)) ++k;
  e.remove(0, k);
  return k;
}

template <class T>
int trim_right_set(String& s, const T* set) {
  Edit<T> e = edit<T>(s);
  // Counts back from the end; k < n stops the scan when the whole content belongs to the set, and
  // the removal then starts at 0.
  int n = e.n(), k = 0;
  while (k < n && set_has(set, e.p()[n - 1 - k], false)) ++k;
  if (k > 0) e.remove(n - k, INT_MAX);
  return k;
}

template <class T>
int trim_left_unit(String& s, T c) {
  const T set[2] = {c, T(0)};
  // Zero ends a set and so cannot be a member of one; trimming it is answered with 0 without
  // looking at the content.
  return c ? trim_left_set(s, set) : 0;
}

template <class T>
int trim_right_unit(String& s, T c) {
  const T set[2] = {c, T(0)};
  return c ? trim_right_set(s, set) : 0;
}

// Removes every unit at or after start whose keep test fails, in one pass.
template <class T, class Keep>
int remove_where(String& s, int start, int end, Keep keep) {
  Edit<T> e = edit<T>(s);
  T* p = e.p();
  // out never gets ahead of i, so a kept unit is read before its place can be overwritten.
  // Dropping '-' from "a-b-c" moves b to 1 and c to 2, and the removal then takes the 2 units left
  // over at 3.
  int out = start;
  for (int i = start; i < end; ++i)
    if (keep(p[i])) p[out++] = p[i];
  int removed = end - out;
  // Closes the gap between the kept units and end; text beyond end was not tested and just moves
  // down.
  if (removed > 0) e.remove(out, removed);
  return removed;
}

template <class T>
int remove_chars_t(String& s, const T* set, int start, uint32_t flags) {
  if (!set) return 0;
  Edit<T> e = edit<T>(s);
  const bool backward = flags & kRemoveBackward;
  const bool nocase = flags & kRemoveNoCase;
  const bool invert = flags & kRemoveNotInSet;
  // Backward, a start past the end is clamped to the last unit, so INT_MAX scans from the end; an
  // empty String gives -1 and the loop does not run. Forward, a negative start counts as 0.
  int i = backward ? (start < e.n() - 1 ? start : e.n() - 1) : (start > 0 ? start : 0);
  int k = 0;
  while (i >= 0 && i < e.n()) {
    T u = e.p()[i];
    // This test comes before the set is consulted, so with kRemoveSkipQuotes the quotes themselves
    // stay even if the set contains them.
    if ((flags & kRemoveSkipQuotes) && u == T('"')) {
      // Jump past the matching quote; the quoted part is left alone.
      int j = i;
      do {
        j += backward ? -1 : 1;
      } while (j >= 0 && j < e.n() && e.p()[j] != T('"'));
      // Without a matching quote the rest of the text counts as quoted, and the scan ends with
      // what was removed so far.
      if (j < 0 || j >= e.n()) break;
      i = backward ? j - 1 : j + 1;
      continue;
    }
    bool member = set_has(set, u, nocase);
    // kRemoveNotInSet turns the test round, so the set then names the units to keep.
    if (member != invert) {
      e.remove(i, 1);
      ++k;
      // After a removal the following unit has slid into position i. A forward scan must therefore
      // stay where it is to avoid skipping that unit, while a backward scan moves on to the one
      // before.
      if (backward) --i;
      if (flags & kRemoveFirstOnly) break;
    } else {
      // Limits the removal to the run at the starting side: set "x" on "xxaxb" from 0 gives "axb"
      // and 2. A quoted part skipped above does not count as a kept unit here.
      if (flags & kRemoveStopAtKept) break;
      i += backward ? -1 : 1;
    }
  }
  return k;
}

template <class T>
bool remove_prefix_t(String& s, const T* text, int n, bool nocase) {
  if (!text) return false;
  if (n == INT_MAX) n = units_length(text);
  Edit<T> e = edit<T>(s);
  // An empty prefix reports false, and the length test keeps the comparison below within the
  // content.
  if (n <= 0 || e.n() < n) return false;
  if (units_cmp_n(e.p(), text, n, nocase) != 0) return false;
  e.remove(0, n);
  return true;
}

template <class T>
bool remove_suffix_t(String& s, const T* text, int n, bool nocase) {
  if (!text) return false;
  if (n == INT_MAX) n = units_length(text);
  Edit<T> e = edit<T>(s);
  if (n <= 0 || e.n() < n) return false;
  // The length test above ensures that this offset is not negative; a 4-unit suffix of 12 units is
  // compared from unit 8.
  if (units_cmp_n(e.p() + e.n() - n, text, n, nocase) != 0) return false;
  e.remove(e.n() - n, INT_MAX);
  return true;
}

template <class T>
bool remove_trailing_newline_t(String& s) {
  Edit<T> e = edit<T>(s);
  int n = e.n();
  if (n == 0) return false;
  T last = e.p()[n - 1];
  if (last != T('\r') && last != T('\n')) return false;
  // CR LF and LF CR both count as one break, whereas two equal units are two breaks: "ab\r\n"
  // loses both units, "ab\n\n" only the last.
  T other = last == T('\r') ? T('\n') : T('\r');
  e.remove(n >= 2 && e.p()[n - 2] == other ? n - 2 : n - 1, INT_MAX);
  return true;
}

template <class T>
bool remove_line_at_t(String& s, int* position, int line_start, int next_line) {
  Edit<T> e = edit<T>(s);
  // A position equal to the length is accepted, so a caret behind the last unit still belongs to a
  // line.
  if (!position || *position < 0 || *position > e.n() || e.n() == 0) return false;
  e.remove(line_start, next_line - line_start);
  *position = line_start;
  return true;
}

template <class T>
int whitespace_run_at(String& s, int position, bool forward) {
  Edit<T> e = edit<T>(s);
  auto space = [](T u) { return char_is_space(CharWidth<T>::value(u)); };
  if (position < 0 || position >= e.n() || !space(e.p()[position])) return 0;
  // The run is the half-open range from a to b; only the side in the chosen direction grows. In "a
  // b", position 1 removes 3 units forward but 1 backward.
  int a = position, b = position + 1;
  if (forward) {
    while (b < e.n() && space(e.p()[b])) ++b;
  } else {
    while (a > 0 && space(e.p()[a - 1])) --a;
  }
  e.remove(a, b - a);
  return b - a;
}

template <class T>
bool unquote_t(String& s, T open, T close) {
  Edit<T> e = edit<T>(s);
  int n = e.n();
  if (n == 0 || e.p()[0] != open || e.p()[n - 1] != close) return false;
  // A lone unit that matches both open and close is removed by itself, as there is no second quote
  // left to take.
  if (n == 1) {
    e.remove(0, INT_MAX);
    return true;
  }
  // The closing quote goes first, while n - 1 is still its index; removing the opening one first
  // would shift it.
  e.remove(n - 1, INT_MAX);
  e.remove(0, 1);
  return true;
}

template <class T>
int trim_and_unquote_t(String& s, const T* space, T quote) {
  int k = trim_left_set(s, space) + trim_right_set(s, space);
  if (unquote_t(s, quote, quote)) k += 2;
  // A second trim reaches the whitespace that stood inside the quotes. Two spaces outside and one
  // inside on each side of "ab" give 4 + 2 + 2 = 8 removed units.
  k += trim_left_set(s, space) + trim_right_set(s, space);
  return k;
}

template <class T>
int replace_unit(String& s, T a, T b, bool exact) {
  Edit<T> e = edit<T>(s);
  // Folded once, outside the loop; it matters only when exact is false. The replacement b is
  // written as given, whatever the case of the unit it replaces.
  int ua = CharWidth<T>::upper(CharWidth<T>::value(a));
  int k = 0;
  for (int i = 0; i < e.n(); ++i) {
    T u = e.p()[i];
    bool hit = exact ? u == a : CharWidth<T>::upper(CharWidth<T>::value(u)) == ua;
    if (hit) {
      e.p()[i] = b;
      ++k;
    }
  }
  return k;
}

template <class T>
int replace_breaks(String& s, const T* text) {
  Edit<T> e = edit<T>(s);
  int tn = units_length(text);
  std::basic_string<T> out;
  int k = 0;
  for (int i = 0; i < e.n(); ++i) {
    T u = e.p()[i];
    if (u != T('\r') && u != T('\n')) {
      out.push_back(u);
      continue;
    }
    T other = u == T('\r') ? T('\n') : T('\r');
    // Steps over the second half of a mixed pair so that it counts as one break: "a\r\n\nb" with
    // "|" becomes "a||b" and the result is 2.
    if (i + 1 < e.n() && e.p()[i + 1] == other) ++i;
    if (tn > 0) out.append(text, static_cast<size_t>(tn));
    ++k;
  }
  // The content is written back only if a break was found. Until then text is read and the result
  // built apart, so text may lie in the content itself.
  if (k > 0) s.assign_bytes(out.data(), static_cast<int>(out.size() * sizeof(T)));
  return k;
}

}  // namespace

// ---- Cutting ----

bool String::cut_at_char(char c) {
  int i = find_char(c);
  if (i < 0) return false;
  edit<char>(*this).cut(i);
  return true;
}

bool String::cut_at_last_char(char c) {
  int i = find_char_reverse_exact(c);
  if (i < 0) return false;
  edit<char>(*this).cut(i);
  return true;
}

bool String::cut_after_last_char(char c) {
  int i = find_char_reverse_exact(c);
  if (i < 0) return false;
  // One further than cut_at_last_char, so that c itself stays: "a/b/c" becomes "a/b/" here and
  // "a/b" there.
  edit<char>(*this).cut(i + 1);
  return true;
}

bool String::cut_at_first_of(const char* set) {
  int i = find_first_of(set);
  if (i < 0) return false;
  edit<char>(*this).cut(i);
  return true;
}

bool String::cut_at_first_of_wide(const char16_t* set) {
  int i = find_first_of_wide(set);
  if (i < 0) return false;
  edit<char16_t>(*this).cut(i);
  return true;
}

bool String::cut_at_wchar(char16_t c) {
  int i = find_wchar(c);
  if (i < 0) return false;
  edit<char16_t>(*this).cut(i);
  return true;
}

bool String::cut_at_whitespace() { return cut_at_first_of(kWhitespace); }

bool String::truncate_wide(int n) {
  // The INT_MAX / 2 test must come before the product, which would overflow otherwise. A text that
  // already fits gives false.
  if (n < 0 || n > INT_MAX / 2 || 2 * n >= length) return false;
  edit<char16_t>(*this).remove(n, INT_MAX);
  return true;
}

int String::cut_through_first_char(char c) {
  int i = find_char(c);
  if (i < 0) return -1;
  edit<char>(*this).remove(0, i + 1);
  // The number of units removed, c included, so a hit gives at least 1 and -1 means not found:
  // "key=value" becomes "value" with result 4.
  return i + 1;
}

int String::cut_through_first_wchar(char16_t c) {
  int i = find_wchar(c);
  if (i < 0) return -1;
  edit<char16_t>(*this).remove(0, i + 1);
  return i + 1;
}

int String::cut_through_last_char(char c) {
  int i = find_char_reverse_exact(c);
  if (i < 0) return -1;
  edit<char>(*this).remove(0, i + 1);
  return i + 1;
}

int String::cut_before_last_of(const char* set) {
  int i = find_last_of(set);
  if (i < 0) return -1;
  edit<char>(*this).remove(0, i);
  // The found unit stays as the new first one: "dir/name" with "/" becomes "/name", result 3. A
  // result of 0 means it was already first, unlike -1 for no match.
  return i;
}

int String::cut_before_last_of_wide(const char16_t* set) {
  int i = find_last_of_wide(set);
  if (i < 0) return -1;
  edit<char16_t>(*this).remove(0, i);
  return i;
}

int String::cut_before_last_wchar(char16_t c) {
  int i = find_wchar_reverse_exact(c);
  if (i < 0) return -1;
  edit<char16_t>(*this).remove(0, i);
  return i;
}

// ---- Removing ----

int String::remove_left(int n) {
  if (n <= 0) return 0;
  if (n > length) n = length;
  edit<char>(*this).remove(0, n);
  return n;
}

int String::remove_left_wide(int n) {
  Edit<char16_t> e = edit<char16_t>(*this);
  if (n <= 0) return 0;
  if (n > e.n()) n = e.n();
  e.remove(0, n);
  return n;
}

int String::remove_right(int n) {
  if (n <= 0) return 0;
  if (n > length) n = length;
  // After the clamp above, length - n cannot be negative; a large n empties the String.
  edit<char>(*this).remove(length - n, INT_MAX);
  return n;
}

int String::remove_right_wide(int n) {
  Edit<char16_t> e = edit<char16_t>(*this);
  if (n <= 0) return 0;
  if (n > e.n()) n = e.n();
  e.remove(e.n() - n, n);
  return n;
}

int String::remove_range_wide(int position, int count) {
  Edit<char16_t> e = edit<char16_t>(*this);
  if (position < 0 || position >= e.n() || count <= 0) return 0;
  // Compares with what is left instead of adding position and count, a sum that could overflow for
  // a count such as INT_MAX.
  if (count > e.n() - position) count = e.n() - position;
  e.remove(position, count);
  return count;
}

int String::remove_first_line() {
  int i = find_next_line(0);
  if (i < 0) return 0;
  edit<char>(*this).remove(0, i);
  return i;
}

bool String::remove_line_at(int* position) {
  if (!position) return false;
  int start = find_line_start(*position);
  if (start < 0) return false;
  // The flag asks for the length when no further line follows, so the last line can be removed as
  // well; remove_first_line leaves a text without a next line alone.
  return remove_line_at_t<char>(*this, position, start, find_next_line(start, kLineLengthIfMissing));
}

bool String::remove_line_at_wide(int* position) {
  if (!position) return false;
  int start = find_line_start_wide(*position);
  if (start < 0) return false;
  return remove_line_at_t<char16_t>(*this, position, start, find_next_line_wide(start, kLineLengthIfMissing));
}

bool String::remove_first_if(char c) {
  if (length == 0 || data[0] != c) return false;
  edit<char>(*this).remove(0, 1);
  return true;
}

bool String::remove_first_if_wide(char16_t c) {
  Edit<char16_t> e = edit<char16_t>(*this);
  if (e.n() == 0 || e.p()[0] != c) return false;
  e.remove(0, 1);
  return true;
}

bool String::remove_last_if(char c) {
  if (length == 0 || data[length - 1] != c) return false;
  edit<char>(*this).remove(length - 1, INT_MAX);
  return true;
}

bool String::remove_last_if_wide(char16_t c) {
  Edit<char16_t> e = edit<char16_t>(*this);
  if (e.n() == 0 || e.p()[e.n() - 1] != c) return false;
  e.remove(e.n() - 1, INT_MAX);
  return true;
}

bool String::remove_first_wchar_if_in(const char16_t* set) {
  Edit<char16_t> e = edit<char16_t>(*this);
  if (e.n() == 0 || !set_has(set, e.p()[0], false)) return false;
  e.remove(0, 1);
  return true;
}

bool String::remove_first_char_found(char c, int start, uint32_t flags) {
  // The flag is masked out because a miss must come back negative; a length returned instead would
  // pass the test below as a position.
  int i = find_char(c, start, flags & ~kCharFindLengthIfMissing);
  if (i < 0) return false;
  edit<char>(*this).remove(i, 1);
  return true;
}

bool String::remove_first_wchar_found(char16_t c, int start, uint32_t flags) {
  int i = find_wchar(c, start, flags & ~kCharFindLengthIfMissing);
  if (i < 0) return false;
  edit<char16_t>(*this).remove(i, 1);
  return true;
}

int String::remove_char(char c, int start, int count) {
  int from, to;
  // Added in 64 bits, as start plus a count of INT_MAX would overflow an int. A negative start
  // becomes 0 before the count is added, so the count is not shortened by it.
  int64_t end = static_cast<int64_t>(start < 0 ? 0 : start) + (count < 0 ? 0 : count);
  from = start < 0 ? 0 : start;
  to = end > length ? length : static_cast<int>(end);
  if (from >= to) return 0;
  return remove_where<char>(*this, from, to, [c](char u) { return u != c; });
}

int String::remove_wchar(char16_t c, int start, int count) {
  int n = length_wide();
  int64_t end = static_cast<int64_t>(start < 0 ? 0 : start) + (count < 0 ? 0 : count);
  int from = start < 0 ? 0 : start;
  // Narrowed to int only once end is known to lie within the content.
  int to = end > n ? n : static_cast<int>(end);
  if (from >= to) return 0;
  return remove_where<char16_t>(*this, from, to, [c](char16_t u) { return u != c; });
}

int String::remove_chars(const char* set, int start, uint32_t flags) {
  return remove_chars_t(*this, set, start, flags);
}

int String::remove_chars_wide(const char16_t* set, int start, uint32_t flags) {
  return remove_chars_t(*this, set, start, flags);
}

bool String::remove_prefix(const char* text, int n) { return remove_prefix_t(*this, text, n, false); }

bool String::remove_prefix_nocase(const char* text, int n) { return remove_prefix_t(*this, text, n, true); }

bool String::remove_prefix_wide(const char16_t* text, int n) { return remove_prefix_t(*this, text, n, false); }

bool String::remove_prefix_wide_nocase(const char16_t* text, int n) { return remove_prefix_t(*this, text, n, true); }

bool String::remove_prefix_string_nocase(const String& prefix) {
  return remove_prefix_t(*this, prefix.c_str(), prefix.length, true);
}

bool String::remove_prefix_string_wide(const String& prefix) {
  return remove_prefix_t(*this, prefix.w_str(), prefix.length_wide(), false);
}

bool String::remove_prefix_string_wide_nocase(const String& prefix) {
  return remove_prefix_t(*this, prefix.w_str(), prefix.length_wide(), true);
}

bool String::remove_suffix(const char* text, int n) { return remove_suffix_t(*this, text, n, false); }

bool String::remove_suffix_nocase(const char* text, int n) { return remove_suffix_t(*this, text, n, true); }

bool String::remove_suffix_wide(const char16_t* text, int n) { return remove_suffix_t(*this, text, n, false); }

bool String::remove_suffix_wide_nocase(const char16_t* text, int n) { return remove_suffix_t(*this, text, n, true); }

bool String::remove_trailing_newline() { return remove_trailing_newline_t<char>(*this); }

bool String::remove_trailing_newline_wide() { return remove_trailing_newline_t<char16_t>(*this); }

int String::strip_leading_zeros() {
  // A leading minus sign is stepped over and kept: "-007" becomes "-7" with result 2. Zeros are
  // not spared at the end, so "000" becomes empty.
  int from = (length > 0 && data[0] == '-') ? 1 : 0;
  int k = 0;
  while (from + k < length && data[from + k] == '0') ++k;
  edit<char>(*this).remove(from, k);
  return k;
}

int String::keep_only(bool (*predicate)(int), int start) {
  if (!predicate) return 0;
  // Units before start are kept untested; a negative start means the whole text.
  if (start < 0) start = 0;
  if (start >= length) return 0;
  return remove_where<char>(*this, start, length, [predicate](char u) { return predicate(u); });
}

int String::keep_only_wide(bool (*predicate)(int), int start) {
  if (!predicate) return 0;
  if (start < 0) start = 0;
  if (start >= length_wide()) return 0;
  return remove_where<char16_t>(*this, start, length_wide(), [predicate](char16_t u) { return predicate(u); });
}

int String::keep_letters() { return keep_only(char_is_alpha, 0); }

int String::keep_letters_wide() { return keep_only_wide(wchar_is_alpha, 0); }

// ---- Trimming ----

int String::trim_left_char(char c) { return trim_left_unit(*this, c); }

int String::trim_right_char(char c) { return trim_right_unit(*this, c); }

int String::trim_left_wchar(char16_t c) { return trim_left_unit(*this, c); }

int String::trim_right_wchar(char16_t c) { return trim_right_unit(*this, c); }

int String::trim_left_chars(const char* set) { return trim_left_set(*this, set); }

int String::trim_right_chars(const char* set) { return trim_right_set(*this, set); }

int String::trim_left_chars_wide(const char16_t* set) { return trim_left_set(*this, set); }

int String::trim_right_chars_wide(const char16_t* set) { return trim_right_set(*this, set); }

int String::trim_left_whitespace() { return trim_left_set(*this, kWhitespace); }

int String::trim_right_whitespace() { return trim_right_set(*this, kWhitespace); }

int String::trim_left_whitespace_wide() { return trim_left_set(*this, kWhitespaceWide); }

int String::trim_right_whitespace_wide() { return trim_right_set(*this, kWhitespaceWide); }

int String::trim_and_unquote() { return trim_and_unquote_t(*this, kWhitespace, '"'); }

int String::trim_and_unquote_wide() { return trim_and_unquote_t(*this, kWhitespaceWide, u'"'); }

int String::remove_whitespace_run_at(int position, bool forward) {
  return whitespace_run_at<char>(*this, position, forward);
}

int String::remove_whitespace_run_at_wide(int position, bool forward) {
  return whitespace_run_at<char16_t>(*this, position, forward);
}

// ---- Unquoting ----

bool String::unquote(char q) { return unquote_t(*this, q, q); }

bool String::unquote_pair(char open, char close) { return unquote_t(*this, open, close); }

bool String::unquote_wide(char16_t q) { return unquote_t(*this, q, q); }

// ---- Replacing in place ----

int String::replace_char(char a, char b, bool exact) { return replace_unit(*this, a, b, exact); }

int String::replace_wchar(char16_t a, char16_t b, bool exact) { return replace_unit(*this, a, b, exact); }

int String::replace_char_with_cstr(char c, const char* text, uint32_t flags) {
  // The text may lie in the content: keep a copy while the content changes.
  String copy(text);
  int n = copy.length;
  flags &= ~kCharFindLengthIfMissing;
  int k = 0;
  // The search resumes behind the inserted text, so a replacement that contains c is not replaced
  // again and the loop ends. An empty replacement resumes at i, where the next unit now stands.
  for (int i = find_char(c, 0, flags); i >= 0; i = find_char(c, i + n, flags)) {
    replace_range(i, 1, copy.c_str(), n);
    ++k;
  }
  return k;
}

int String::replace_wchar_with_text_wide(char16_t c, const char16_t* text, uint32_t flags) {
  String copy;
  // Copied for the same reason as in replace_char_with_cstr; n is then taken in characters, the
  // unit of the positions below.
  copy.assign_bytes_wide(text);
  int n = copy.length_wide();
  flags &= ~kCharFindLengthIfMissing;
  int k = 0;
  for (int i = find_wchar(c, 0, flags); i >= 0; i = find_wchar(c, i + n, flags)) {
    replace_range_wide(i, 1, copy.w_str(), n);
    ++k;
  }
  return k;
}

bool String::replace_suffix(const char* suffix, const char* replacement, int flags) {
  bool ends = (flags & kSuffixNoCase) ? ends_with_nocase(suffix) : ends_with(suffix);
  if (!ends) return false;
  // Suffix length and replacement are both secured before the edit, in case either text lies in
  // the content. As the match succeeded, length - n is a valid offset.
  int n = text_length(suffix);
  String copy(replacement);
  replace_range(length - n, INT_MAX, copy.c_str(), copy.length);
  return true;
}

int String::replace_trailing_run(char a, char b) {
  int k = count_trailing_byte(a);
  // Overwrites byte for byte, so the length stays: "12" with three trailing spaces and '0' for b
  // becomes "12000".
  if (k > 0) std::memset(data + length - k, b, static_cast<size_t>(k));
  return k;
}

void String::fill(int value) {
  if (length > 0) std::memset(data, value, static_cast<size_t>(length));
}

// ---- Trailing line breaks ----

bool String::ensure_trailing_newlines(int n) {
  // Existing breaks count towards n: with 1 present and n = 2, a single CR LF is added. Surplus
  // breaks are not removed.
  int k = count_trailing_newlines();
  if (k >= n) return false;
  for (; k < n; ++k) append("\r\n", 2);
  return true;
}

bool String::ensure_blank_line_wide() {
  // An empty text stays empty instead of beginning with a blank line.
  if (length_wide() == 0) return false;
  int k = count_trailing_newlines_wide();
  if (k >= 2) return false;
  append_wide(k == 0 ? u"\r\n\r\n" : u"\r\n", INT_MAX);
  return true;
}

int String::replace_line_breaks(const char* text) { return replace_breaks(*this, text); }

int String::replace_line_breaks_wide(const char16_t* text) { return replace_breaks(*this, text); }

// ---- Padding and display length ----

bool String::pad(int width, char fill_byte, int flags) {
  // The width >= 0 test keeps a negative width from becoming a negative offset. After a cut the
  // length equals width, so the next test returns false although the text changed.
  if ((flags & kPadCut) && width >= 0 && length > width) edit<char>(*this).remove(width, INT_MAX);
  if (length >= width) return false;
  // The offset decides the side: "7" padded with '0' to width 3 gives "007" with kPadAtStart and
  // "700" without.
  int at = (flags & kPadAtStart) ? 0 : length;
  return replace_range_fill(at, 0, static_cast<unsigned char>(fill_byte), width - length);
}

bool String::pad_wide(int width, char16_t fill_char, int flags) {
  bool display = flags & kPadDisplayWidth;
  // Measured before any cut. That is enough, because a text short enough to need padding is not
  // shortened by the cut, so have and at still hold at the end.
  int have = display ? display_length_wide() : length_wide();
  int at = (flags & kPadAtStart) ? 0 : length_wide();
  if (flags & kPadCut) {
    if (display)
      truncate_display_wide(width);
    else
      truncate_wide(width);
  }
  if (have >= width) return false;
  return replace_range_fill_wide(at, 0, fill_char, width - have);
}

int String::double_char(char c) {
  // Zero-terminated for the call below, which resumes its search behind both copies; the second c
  // is thus not doubled again.
  const char twice[3] = {c, c, 0};
  return replace_char_with_cstr(c, twice, 0);
}

int String::display_length_wide() const {
  // Combining marks are left out, as they share the place of the character before them: "e"
  // followed by U+0301 counts as 1.
  int k = 0;
  for (int i = 0; i < length_wide(); ++i)
    if (!wchar_is_combining_mark(wdata()[i])) ++k;
  return k;
}

bool String::truncate_display_wide(int n) {
  int chars = length_wide();
  if (n < 0 || chars <= n) return false;
  // Counts units to keep and grows by one for each mark passed, so marks stay with their base
  // character. For "e", mark, "a", "b" and n = 2 it rises to 3, and the cut falls at "b".
  int keep = n;
  for (int i = 1; i < chars; ++i) {
    if (wchar_is_combining_mark(wdata()[i])) {
      ++keep;
    } else if (i >= keep) {
      return truncate_wide(i);
    }
  }
  // Reached when the units beyond n are accounted for by marks, so there is nothing to cut.
  return false;
}
