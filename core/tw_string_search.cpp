// String searching and counting: characters, sets, predicates, line breaks,
// line starts, words, digit runs; counts and containment tests. Read-only,
// one pass, no allocation. The 8-bit and UTF-16 forms share one template
// over the unit type.
#include <cstring>

#include "core/tw_find_flags.h"
#include "core/tw_string.h"
#include "core/tw_string_private.h"

namespace {

// The content as it is held: p is null for an empty String.
UnitView<char> bytes(const String& s) { return {CharWidth<char>::data(s), CharWidth<char>::count(s)}; }
UnitView<char16_t> chars(const String& s) { return {CharWidth<char16_t>::data(s), CharWidth<char16_t>::count(s)}; }

// Membership in a set as the plain set searches test it: 8-bit zero bytes
// are members of every set, UTF-16 zero characters of none.
bool in_set(const char* set, char c) { return c == 0 || std::strchr(set, c) != nullptr; }
bool in_set(const char16_t* set, char16_t c) { return c != 0 && set_has(set, c, false); }

template <class T>
bool set_empty(const T* set) {
  return !set || !*set;
}

// Index of the closing double quote after an opening one at i, -1 if none.
template <class T>
int closing_quote(UnitView<T> v, int i, T quote = T('"')) {
  for (int j = i + 1; j < v.n; ++j)
    if (v.p[j] == quote) return j;
  return -1;
}

// Forward search for one unit. With kCharFindSkipQuotes quoted stretches are jumped over, and the
// quote test comes before the comparison, so a search for the quote character itself never hits
// then. In a"b"b the search for b jumps from index 1 to 3 and returns 4.
template <class T>
int find_unit(UnitView<T> v, T c, int start, uint32_t flags) {
  bool nocase = flags & kCharFindNoCase;
  int target = nocase ? CharWidth<T>::upper(CharWidth<T>::value(c)) : CharWidth<T>::value(c);
  if (start < 0) start = 0;
  for (int i = start; i < v.n; ++i) {
    T u = v.p[i];
    if (u == T('"') && (flags & kCharFindSkipQuotes)) {
      int j = closing_quote(v, i);
      // An unclosed quote runs to the end of the text. Break rather than return keeps the choice
      // of the missing result below.
      if (j < 0) break;
      i = j;
      continue;
    }
    int x = nocase ? CharWidth<T>::upper(CharWidth<T>::value(u)) : CharWidth<T>::value(u);
    if (x == target) return i;
  }
  return (flags & kCharFindLengthIfMissing) ? v.n : -1;
}

// Backward search from start, which is clamped to the last unit; empty content makes it -1 and the
// loop does not run. Quotes are tracked by toggling, which assumes that start lies outside a
// quoted stretch, and a quote with no partner to its left hides everything before it. A miss is -1
// even with kCharFindLengthIfMissing, which is not looked at here.
template <class T>
int find_unit_reverse(UnitView<T> v, T c, int start, uint32_t flags) {
  bool nocase = flags & kCharFindNoCase;
  int target = nocase ? CharWidth<T>::upper(CharWidth<T>::value(c)) : CharWidth<T>::value(c);
  if (start > v.n - 1) start = v.n - 1;
  bool quoted = false;
  for (int i = start; i >= 0; --i) {
    T u = v.p[i];
    if (u == T('"') && (flags & kCharFindSkipQuotes)) {
      quoted = !quoted;
      continue;
    }
    if (quoted) continue;
    int x = nocase ? CharWidth<T>::upper(CharWidth<T>::value(u)) : CharWidth<T>::value(u);
    if (x == target) return i;
  }
  return -1;
}

template <class T>
int first_of(UnitView<T> v, const T* set, int start) {
  // Comes before in_set, so an empty set finds nothing even where the content has zero bytes.
  if (set_empty(set)) return -1;
  if (start < 0) start = 0;
  for (int i = start; i < v.n; ++i)
    if (in_set(set, v.p[i])) return i;
  return -1;
}

// Unlike in first_of, zero units are governed by kFirstOfZeroHits alone and never looked up in the
// set.
template <class T>
int first_of_flags(UnitView<T> v, const T* set, int start, uint32_t flags) {
  bool nocase = flags & kFirstOfNoCase;
  if (start < 0) start = 0;
  for (int i = start; i < v.n; ++i) {
    T u = v.p[i];
    if (u == 0) {
      if (flags & kFirstOfZeroHits) return i;
    } else if (set_has(set, u, nocase)) {
      return i;
    }
    // A quote gets here only if the set does not contain it; a quote in the set ends the search
    // instead of opening a skipped stretch.
    if (u == T('"') && (flags & kFirstOfSkipQuotes)) {
      int j = closing_quote(v, i);
      if (j < 0) return -1;
      i = j;
    }
  }
  return -1;
}

// Only null is refused. With an empty set the 8-bit form returns the first non-zero byte from
// start on, and the UTF-16 form the first character, zero or not, as in_set treats zeros
// differently.
template <class T>
int first_not_of(UnitView<T> v, const T* set, int start) {
  if (!set) return -1;
  if (start < 0) start = 0;
  for (int i = start; i < v.n; ++i)
    if (!in_set(set, v.p[i])) return i;
  return -1;
}

template <class T>
int last_of(UnitView<T> v, const T* set, int start) {
  if (set_empty(set)) return -1;
  if (start > v.n - 1) start = v.n - 1;
  for (int i = start; i >= 0; --i)
    if (in_set(set, v.p[i])) return i;
  return -1;
}

// want: the predicate's answer that ends the search.
template <class T>
int first_matching(UnitView<T> v, int start, bool (*pred)(int), bool want) {
  // With want true the loop looks for a unit that passes the test, with want false for one that
  // fails it; a null predicate finds nothing.
  if (!pred) return -1;
  if (start < 0) start = 0;
  for (int i = start; i < v.n; ++i)
    if (pred(CharWidth<T>::value(v.p[i])) == want) return i;
  return -1;
}

template <class T>
int last_matching(UnitView<T> v, int start, bool (*pred)(int), bool want) {
  if (!pred) return -1;
  if (start > v.n - 1) start = v.n - 1;
  for (int i = start; i >= 0; --i)
    if (pred(CharWidth<T>::value(v.p[i])) == want) return i;
  return -1;
}

// A sign or, if allowed, a point is accepted by itself, without a look at the next unit: in "a-b7"
// the result is 1, not 3.
template <class T>
int find_number_start(UnitView<T> v, int start, bool with_point) {
  if (start < 0) start = 0;
  for (int i = start; i < v.n; ++i) {
    T u = v.p[i];
    if (char_is_digit(u) || u == T('+') || u == T('-') || (with_point && u == T('.'))) return i;
  }
  return -1;
}

template <class T>
int skip_space(UnitView<T> v, int* position) {
  int k = 0;
  while (char_is_space(CharWidth<T>::value(v.at(*position)))) {
    ++*position;
    ++k;
  }
  return k;
}

template <class T>
int text_reverse(UnitView<T> v, const T* text, int start, bool exact) {
  int m = units_length(text);
  if (m <= 0 || m > v.n) return -1;
  // The last place where m units still fit is n - m, so a later start is moved there: 10 units and
  // a text of 3 give 7. The comparison then never reads past the end.
  if (start > v.n - m) start = v.n - m;
  for (int i = start; i >= 0; --i)
    if (units_cmp_n(v.p + i, text, m, !exact) == 0) return i;
  return -1;
}

// Line operations; swap reads big-endian UTF-16.
template <class T>
T unit_at(UnitView<T> v, int i, bool swap) {
  // With swap the two bytes change places: a stored 0x0D00 reads as 0x000D, the carriage return.
  T u = v.p[i];
  if (swap) u = static_cast<T>(((u & 0xFF) << 8) | ((u >> 8) & 0xFF));
  return u;
}

// Gives the index after the next line break, or with kLineBreakIndex the index of the break
// itself. A break that ends the content gives v.n, and so does a miss with kLineLengthIfMissing,
// so the two cannot be told apart then.
template <class T>
int next_line(UnitView<T> v, int start, uint32_t flags, bool swap) {
  int missing = (flags & kLineLengthIfMissing) ? v.n : -1;
  if (start < 0 || start >= v.n) return missing;
  // The closing quote is looked for in its stored form.
  T quote_stored = swap ? T(0x2200) : T('"');
  for (int i = start; i < v.n; ++i) {
    T u = unit_at(v, i, swap);
    if (u == T('\r') || u == T('\n')) {
      if (flags & kLineBreakIndex) return i;
      T other = u == T('\r') ? T('\n') : T('\r');
      // CR LF and LF CR are one break: in "a\r\nb" the result is 3. Two equal units are two
      // breaks, so "\n\n" from 0 gives 1.
      if (i + 1 < v.n && unit_at(v, i + 1, swap) == other) return i + 2;
      return i + 1;
    }
    if (u == T('"') && (flags & kLineSkipQuotes)) {
      int j = closing_quote(v, i, quote_stored);
      if (j < 0) return missing;
      i = j;
    }
  }
  return missing;
}

// Walks back from position, which may equal the length, to the nearest break and returns the index
// after it. A zero unit ends a line here as well, unlike in next_line. Reaching the front gives 0;
// a position outside the content gives -1.
template <class T>
int line_start(UnitView<T> v, int position, uint32_t flags) {
  if (position < 0 || position > v.n) return -1;
  for (int i = position - 1; i >= 0; --i) {
    T u = v.p[i];
    if (u == T('\r') || u == T('\n') || u == 0) return i + 1;
    if (u == T('"') && (flags & kLineSkipQuotes)) {
      // Called with flags 0 so that it can find the quote itself. If there is no opening quote,
      // all the text before belongs to the same line.
      int j = find_unit_reverse(v, T('"'), i - 1, 0);
      if (j < 0) return 0;
      i = j;  // the loop steps to the character before the opening quote
    }
  }
  return 0;
}

template <class T>
bool is_word(T u) {
  return CharWidth<T>::is_word(CharWidth<T>::value(u), false);
}

// Punctuation that joins the word before it when a blank follows.
template <class T>
bool is_word_punctuation(T u) {
  // The range test has to come first. strchr would match the terminator for a zero unit, and a
  // UTF-16 unit such as 0x012E would shrink to 0x2E, a full stop, in the cast.
  return u > 0 && u < 128 && std::strchr(".!?:;<>", static_cast<char>(u)) != nullptr;
}

// Moves position past the word or the run of other text it stands at. A word ends at the first
// unit that is_word refuses; anything else runs to the next space. When nothing ends the run,
// position becomes v.n and the answer is false, so false also comes with a last word that reaches
// the end: for "abc" from 0 position is 3.
template <class T>
bool next_word_t(UnitView<T> v, int* position, int flags) {
  int pos = *position;
  if (pos < 0) pos = 0;
  if (flags & kWordSkipSpacesBefore)
    while (pos < v.n && char_is_space(CharWidth<T>::value(v.p[pos]))) ++pos;
  if (flags & kWordSkipBlanksBefore)
    while (pos < v.n && char_is_blank(CharWidth<T>::value(v.p[pos]))) ++pos;
  int end = -1;
  if (pos < v.n && is_word(v.p[pos])) {
    for (int i = pos + 1; i < v.n; ++i) {
      if (!is_word(v.p[i])) {
        end = i;
        break;
      }
    }
    // The mark is taken along only before a blank: in "Hi. You" the end moves from 2 to 3, while
    // in "a.b" it stays at 1. It is read with at() because end + 1 may be past the last unit.
    if (end > 0 && is_word_punctuation(v.p[end]) && v.at(end + 1) == T(' ')) ++end;
  } else {
    static const T kSpace[] = {T(' '), T('\r'), T('\n'), T('\t'), T(0)};
    end = first_of(v, kSpace, pos);
  }
  if (end <= 0) {
    *position = v.n;
    return false;
  }
  if (flags & kWordSkipSpacesAfter)
    while (end < v.n && char_is_space(CharWidth<T>::value(v.p[end]))) ++end;
  if (flags & kWordSkipBlanksAfter)
    while (end < v.n && char_is_blank(CharWidth<T>::value(v.p[end]))) ++end;
  *position = end;
  return true;
}

template <class T>
void step_back_over(UnitView<T> v, int* pos, int flags, int spaces_flag, int blanks_flag) {
  if (flags & spaces_flag)
    while (*pos > 0 && char_is_space(CharWidth<T>::value(v.p[*pos - 1]))) --*pos;
  if (flags & blanks_flag)
    while (*pos > 0 && char_is_blank(CharWidth<T>::value(v.p[*pos - 1]))) --*pos;
}

// Moves position back to the start of the run before it. The before flags drop spaces next to the
// old position, the after flags those to the left of the run found. In "ab cd" from 5 the result
// is 3, or 2 with kWordSkipSpacesAfter. False comes only for a position of 0 or less.
template <class T>
bool previous_word_t(UnitView<T> v, int* position, int flags) {
  int pos = *position;
  if (pos <= 0) return false;
  if (pos > v.n) pos = v.n;
  step_back_over(v, &pos, flags, kWordSkipSpacesBefore, kWordSkipBlanksBefore);
  if (pos == 0) {
    *position = 0;
    return true;
  }
  --pos;
  // This unit decides the kind of run. From a word unit the walk goes back while is_word holds;
  // from any other it goes back to the nearest space, through word units too.
  bool word = is_word(v.p[pos]);
  int i = pos - 1;
  while (i >= 0 && (word ? is_word(v.p[i]) : !char_is_space(CharWidth<T>::value(v.p[i])))) --i;
  pos = i + 1;
  step_back_over(v, &pos, flags, kWordSkipSpacesAfter, kWordSkipBlanksAfter);
  *position = pos;
  return true;
}

// Finds the word around position or ending right at it. In "ab cd" position 2 falls back to unit 1
// and gives 0 and 2, or 0 and 3 with kWordBoundsTakeBlanks. start and end may be null. They become
// -1 only for a position outside 0 to n; beside no word they are left as they were.
template <class T>
bool word_bounds(UnitView<T> v, int position, int* start, int* end, int flags) {
  if (position < 0 || position > v.n) {
    if (start) *start = -1;
    if (end) *end = -1;
    return false;
  }
  int at = position;
  if (!(at < v.n && is_word(v.p[at]))) {
    if (at > 0 && is_word(v.p[at - 1]))
      at = at - 1;
    else
      return false;
  }
  int s = at;
  while (s > 0 && is_word(v.p[s - 1])) --s;
  int e = at + 1;
  while (e < v.n && is_word(v.p[e])) ++e;
  if (flags & kWordBoundsTakeBlanks)
    while (e < v.n && v.p[e] == T(' ')) ++e;
  if (start) *start = s;
  if (end) *end = e;
  return true;
}

// In "ab123c" from 0, position becomes 2 and run_length 3. A position in the middle of digits
// starts the run there. With no digit left, position becomes v.n and run_length is not written; a
// negative position is left alone.
template <class T>
bool find_digit_run(UnitView<T> v, int* position, int* run_length) {
  if (*position < 0) return false;
  int i = *position;
  while (i < v.n && !char_is_digit(v.p[i])) ++i;
  if (i >= v.n) {
    *position = v.n;
    return false;
  }
  int j = i;
  while (j < v.n && char_is_digit(v.p[j])) ++j;
  *position = i;
  if (run_length) *run_length = j - i;
  return true;
}

// Clamps [start, start + count) to the content; false when it is empty.
bool clamp_range(int n, int start, int count, int* from, int* to) {
  int64_t a = start < 0 ? 0 : start;
  // Added in 64 bits, so INT_MAX as count means the rest of the content without overflow. The
  // count runs from start as given, not as clamped: start -2 with count 5 gives 0 to 3.
  int64_t b = static_cast<int64_t>(start) + count;
  if (b > n) b = n;
  *from = static_cast<int>(a);
  *to = static_cast<int>(b < a ? a : b);
  return *to > *from;
}

template <class T>
int count_in_set(UnitView<T> v, const T* set, int start, int count) {
  // A negative start gives 0 here and is not clamped, unlike in has_high_bytes and all_match.
  if (start < 0 || set_empty(set)) return 0;
  int from, to, k = 0;
  if (!clamp_range(v.n, start, count, &from, &to)) return 0;
  for (int i = from; i < to; ++i)
    if (in_set(set, v.p[i])) ++k;
  return k;
}

// In 8-bit text zero bytes keep the run going, as in_set takes them for members.
template <class T>
int leading_run(UnitView<T> v, const T* set) {
  if (set_empty(set)) return 0;
  int i = 0;
  while (i < v.n && in_set(set, v.p[i])) ++i;
  return i;
}

// Walks back over breaks, with a mixed CR and LF pair as one: "a\r\n\r\n" gives 2, and so does
// "a\n\n".
template <class T>
int trailing_newlines(UnitView<T> v) {
  int k = 0;
  int i = v.n - 1;
  while (i >= 0 && (v.p[i] == T('\r') || v.p[i] == T('\n'))) {
    T other = v.p[i] == T('\r') ? T('\n') : T('\r');
    ++k;
    --i;
    if (i >= 0 && v.p[i] == other) --i;
  }
  return k;
}

// Empty content has 0 lines, other content at least 1. A break at the very end opens no further
// line: "a\nb" and "a\nb\n" both give 2.
template <class T>
int lines(UnitView<T> v) {
  if (v.n <= 0) return 0;
  int k = 0;
  int i = 0;
  for (;;) {
    int j = next_line(v, i, kLineBreakIndex, false);
    ++k;
    if (j < 0) break;
    i = j + 1;
    if (i < v.n && (v.p[i] == T('\r') || v.p[i] == T('\n'))) ++i;
    if (i >= v.n) break;
  }
  return k;
}

// Counts runs of more than two units between sentence ends. The loop goes one step past the last
// unit so that the end of the text closes a run too. With no run counted longest is 0 and shortest
// INT_MAX, but content without a buffer returns at once and leaves both untouched.
template <class T>
int sentences(UnitView<T> v, int* longest, int* shortest) {
  if (!v.p) return 0;
  int k = 0, most = 0, least = INT_MAX;
  int begin = 0;
  for (int i = 0; i <= v.n; ++i) {
    if (i < v.n && !char_is_sentence_end(CharWidth<T>::value(v.p[i]))) continue;
    int run = i - begin;
    if (run > 2) {
      ++k;
      if (run > most) most = run;
      if (run < least) least = run;
      begin = i + 1;
      while (begin < v.n && char_is_space(CharWidth<T>::value(v.p[begin]))) ++begin;
    } else {
      begin = i + 1;
    }
  }
  if (longest) *longest = most;
  if (shortest) *shortest = least;
  return k;
}

}  // namespace

// ---- Character and set searches ----

int String::find_char(char c, int start, uint32_t flags) const { return find_unit(bytes(*this), c, start, flags); }

int String::find_wchar(char16_t c, int start, uint32_t flags) const { return find_unit(chars(*this), c, start, flags); }

// The length flag is masked out, since a miss would otherwise give data + length in place of null.
// The pointer leads into this String's own content.
char* String::find_char_ptr(char c, int start, uint32_t flags) const {
  int i = find_unit(bytes(*this), c, start, flags & ~kCharFindLengthIfMissing);
  return i < 0 ? nullptr : data + i;
}

int String::find_char_reverse(char c, int start, uint32_t flags) const {
  return find_unit_reverse(bytes(*this), c, start, flags);
}

int String::find_wchar_reverse(char16_t c, int start, uint32_t flags) const {
  return find_unit_reverse(chars(*this), c, start, flags);
}

int String::find_char_reverse_exact(char c, int start) const { return find_unit_reverse(bytes(*this), c, start, 0); }

int String::find_wchar_reverse_exact(char16_t c, int start) const {
  return find_unit_reverse(chars(*this), c, start, 0);
}

int String::find_first_of(const char* set, int start) const { return first_of(bytes(*this), set, start); }

int String::find_first_of_wide(const char16_t* set, int start) const { return first_of(chars(*this), set, start); }

int String::find_first_of_flags(const char* set, int start, uint32_t flags) const {
  return first_of_flags(bytes(*this), set, start, flags);
}

int String::find_first_of_flags_wide(const char16_t* set, int start, uint32_t flags) const {
  return first_of_flags(chars(*this), set, start, flags);
}

// Differs from find_first_not_of only for the empty set, which finds nothing here.
int String::find_first_not_in(const char* set, int start) const {
  if (set_empty(set)) return -1;
  return first_not_of(bytes(*this), set, start);
}

int String::find_first_not_of(const char* set, int start) const { return first_not_of(bytes(*this), set, start); }

int String::find_first_not_of_wide(const char16_t* set, int start) const {
  return first_not_of(chars(*this), set, start);
}

int String::find_last_of(const char* set, int start) const { return last_of(bytes(*this), set, start); }

int String::find_last_of_wide(const char16_t* set, int start) const { return last_of(chars(*this), set, start); }

int String::find_first_matching(int start, bool (*predicate)(int)) const {
  return first_matching(bytes(*this), start, predicate, true);
}

int String::find_first_matching_wide(int start, bool (*predicate)(int)) const {
  return first_matching(chars(*this), start, predicate, true);
}

int String::find_first_not_matching(int start, bool (*predicate)(int)) const {
  return first_matching(bytes(*this), start, predicate, false);
}

int String::find_first_not_matching_wide(int start, bool (*predicate)(int)) const {
  return first_matching(chars(*this), start, predicate, false);
}

int String::find_last_matching(int start, bool (*predicate)(int)) const {
  return last_matching(bytes(*this), start, predicate, true);
}

int String::find_last_matching_wide(int start, bool (*predicate)(int)) const {
  return last_matching(chars(*this), start, predicate, true);
}

int String::find_last_not_matching(int start, bool (*predicate)(int)) const {
  return last_matching(bytes(*this), start, predicate, false);
}

int String::find_last_not_matching_wide(int start, bool (*predicate)(int)) const {
  return last_matching(chars(*this), start, predicate, false);
}

// The 8-bit searches for white space and newlines also stop at a zero byte, as in_set counts it a
// member; the wide form passes over zeros.
int String::find_whitespace(int start) const { return find_first_of(" \r\n\t", start); }

int String::find_whitespace_wide(int start) const { return find_first_of_wide(u" \r\n\t", start); }

int String::find_newline(int start) const { return find_first_of("\r\n", start); }

int String::find_number(int start) const { return find_number_start(bytes(*this), start, true); }

int String::find_number_wide(int start) const { return find_number_start(chars(*this), start, true); }

// Leaves out the point: in ".5" this gives 1 where find_number gives 0.
int String::find_int(int start) const { return find_number_start(bytes(*this), start, false); }

bool String::find_digit_run_wide(int* position, int* run_length) const {
  return find_digit_run(chars(*this), position, run_length);
}

int String::skip_whitespace_at(int* position) const { return skip_space(bytes(*this), position); }

int String::skip_whitespace_at_wide(int* position) const { return skip_space(chars(*this), position); }

// ---- Reverse text search ----

int String::find_text_reverse(const char* text, int start, bool exact) const {
  return text_reverse(bytes(*this), text, start, exact);
}

int String::find_text_reverse_wide(const char16_t* text, int start, bool exact) const {
  return text_reverse(chars(*this), text, start, exact);
}

// ---- Lines ----

int String::find_next_line(int start, uint32_t flags) const { return next_line(bytes(*this), start, flags, false); }

int String::find_next_line_wide(int start, uint32_t flags) const {
  return next_line(chars(*this), start, flags, (flags & kLineBigEndian) != 0);
}

int String::find_line_start(int position, uint32_t flags) const { return line_start(bytes(*this), position, flags); }

int String::find_line_start_wide(int position, uint32_t flags) const {
  return line_start(chars(*this), position, flags);
}

// Returns the first unit of the nearest break before position. In "ab\r\n" both 4 and 3 give 2, so
// a position between the two halves of a pair finds the same break.
int String::find_previous_line_break(int position) const {
  if (position > length) position = length;
  for (int i = position - 1; i >= 0; --i) {
    char u = data[i];
    if (u != '\r' && u != '\n') continue;
    char other = u == '\r' ? '\n' : '\r';
    return (i > 0 && data[i - 1] == other) ? i - 1 : i;
  }
  return -1;
}

// ---- Words ----

bool String::next_word(int* position, int flags) const { return next_word_t(bytes(*this), position, flags); }

bool String::next_word_wide(int* position, int flags) const { return next_word_t(chars(*this), position, flags); }

bool String::previous_word(int* position, int flags) const { return previous_word_t(bytes(*this), position, flags); }

bool String::previous_word_wide(int* position, int flags) const {
  return previous_word_t(chars(*this), position, flags);
}

bool String::word_bounds_at(int position, int* start, int* end, int flags) const {
  return word_bounds(bytes(*this), position, start, end, flags);
}

bool String::word_bounds_at_wide(int position, int* start, int* end, int flags) const {
  return word_bounds(chars(*this), position, start, end, flags);
}

// ---- Counting and containment ----

bool String::contains_char(char c) const {
  // The length test keeps memchr from being called for an empty String, whose data may be null.
  // Zero bytes inside the content can be searched for.
  return length > 0 && std::memchr(data, c, static_cast<size_t>(length)) != nullptr;
}

bool String::contains_wchar(char16_t c) const { return find_wchar(c) >= 0; }

bool String::contains_wide(const char16_t* text, int n) const {
  // INT_MAX stands for a zero-terminated text, whose length is measured here. Null and empty texts
  // are never contained.
  if (n == INT_MAX) n = units_length(text);
  UnitView<char16_t> v = chars(*this);
  if (!text || n <= 0 || n > v.n) return false;
  for (int i = 0; i + n <= v.n; ++i)
    if (wstr_compare_n(v.p + i, text, n) == 0) return true;
  return false;
}

bool String::contains_wide_nocase(const char16_t* text, int n) const {
  if (n == INT_MAX) n = units_length(text);
  UnitView<char16_t> v = chars(*this);
  if (!text || n <= 0 || n > v.n) return false;
  for (int i = 0; i + n <= v.n; ++i)
    if (wchars_compare_n_nocase(v.p + i, text, n) == 0) return true;
  return false;
}

bool String::has_high_bytes(int start, int count) const {
  int from, to;
  if (!clamp_range(length, start, count, &from, &to)) return false;
  for (int i = from; i < to; ++i)
    if (static_cast<unsigned char>(data[i]) >= 0x80) return true;
  return false;
}

// An empty range passes without a call to predicate, while has_high_bytes answers false for it.
// For other ranges predicate must not be null.
bool String::all_match(bool (*predicate)(int), int start, int count) const {
  int from, to;
  if (!clamp_range(length, start, count, &from, &to)) return true;
  for (int i = from; i < to; ++i)
    if (!predicate(data[i])) return false;
  return true;
}

bool String::is_ascii_wide() const { return count_non_ascii_wide() == 0; }

int String::count_wchar(char16_t c) const {
  UnitView<char16_t> v = chars(*this);
  int k = 0;
  for (int i = 0; i < v.n; ++i)
    if (v.p[i] == c) ++k;
  return k;
}

int String::count_high_bytes() const {
  int k = 0;
  // The cast matters where char is signed: 0xE9 would be negative there and fail the comparison.
  for (int i = 0; i < length; ++i)
    if (static_cast<unsigned char>(data[i]) >= 0x80) ++k;
  return k;
}

int String::count_non_ascii_wide() const {
  UnitView<char16_t> v = chars(*this);
  int k = 0;
  for (int i = 0; i < v.n; ++i)
    if (v.p[i] >= 128) ++k;
  return k;
}

int String::count_chars_in_set(const char* set, int start, int count) const {
  return count_in_set(bytes(*this), set, start, count);
}

int String::count_wchars_in_set(const char16_t* set, int start, int count) const {
  return count_in_set(chars(*this), set, start, count);
}

int String::leading_run_in_set(const char* set) const { return leading_run(bytes(*this), set); }

int String::leading_run_in_set_wide(const char16_t* set) const { return leading_run(chars(*this), set); }

// value is narrowed to char, so -1 and 255 count the same byte.
int String::count_trailing_byte(int value) const {
  int k = 0;
  for (int i = length - 1; i >= 0 && data[i] == static_cast<char>(value); --i) ++k;
  return k;
}

int String::count_trailing_newlines() const { return trailing_newlines(bytes(*this)); }

int String::count_trailing_newlines_wide() const { return trailing_newlines(chars(*this)); }

// Counts units from position in one direction until the predicate gives the stopping answer. The
// mode bits combine: in "  ab" with a test for spaces, going forward from 0 gives 2, and from 3
// with kSpanBackward and kSpanWhileFalse also 2. position is clamped into the content.
int String::span_length(int position, bool (*predicate)(int), int mode) const {
  if (length <= 0 || !predicate) return 0;
  if (position < 0) position = 0;
  if (position > length - 1) position = length - 1;
  bool stop = (mode & kSpanWhileFalse) != 0;
  int step = (mode & kSpanBackward) ? -1 : 1;
  int k = 0;
  for (int i = position; i >= 0 && i < length && predicate(data[i]) != stop; i += step) ++k;
  return k;
}

int String::count_lines() const { return lines(bytes(*this)); }

int String::count_lines_wide() const { return lines(chars(*this)); }

int String::count_sentences(int* longest, int* shortest) const { return sentences(bytes(*this), longest, shortest); }

int String::count_sentences_wide(int* longest, int* shortest) const {
  return sentences(chars(*this), longest, shortest);
}

// The one method here that changes the content. Only the low 8 bits of value count, and a second
// call with the same value restores the bytes. A byte equal to value becomes 0, so afterwards only
// length tells where the content ends.
void String::xor_bytes(int value) {
  for (int i = 0; i < length; ++i) data[i] = static_cast<char>(data[i] ^ value);
}
