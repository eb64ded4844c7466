// Line and text tools: whole-text operations of String that work line by
// line or word by word, for 8-bit content and (the _wide twins) UTF-16.
#include "core/tw_lines.h"

#include <cstring>

#include "core/tw_char_width.h"
#include "core/tw_chars.h"
#include "core/tw_compare.h"
#include "core/tw_cstr.h"
#include "core/tw_find_flags.h"
#include "core/tw_hashtable.h"
#include "core/tw_memory.h"
#include "core/tw_random.h"
#include "core/tw_vector.h"

namespace {

// Only CR and LF count as breaks; a zero unit is an ordinary unit here, so functions that must
// stop at one test for it themselves.
template <class U>
bool is_break(U u) {
  return u == U('\r') || u == U('\n');
}

// Only space and tab count as blank. Breaks are left out on purpose: the trimming loops below stop
// at a break, so they cannot run on into the next line.
template <class U>
bool is_blank(U u) {
  return u == U(' ') || u == U('\t');
}

// Length of the break at i (0, 1 or 2 units).
template <class U>
int break_length(const U* p, int n, int i) {
  if (i >= n || !is_break(p[i])) return 0;
  // Two different break units in a row form one break, so both CR LF and LF CR have length 2,
  // while two equal units are two breaks. Pairs are taken from the left: LF CR LF reads as a break
  // of 2 and then one of 1.
  if (i + 1 < n && is_break(p[i + 1]) && p[i + 1] != p[i]) return 2;
  return 1;
}

// Index of the next break at or after i, or n.
template <class U>
int break_at_or_after(const U* p, int n, int i) {
  while (i < n && !is_break(p[i])) ++i;
  // A result of n means the last line has no break; break_length then gives 0 for it, so callers
  // can add the two without a test.
  return i;
}

template <class U>
void append_unit(String& s, U u) {
  units_append(s, &u, 1);
}

// ---- Pieces: the text cut into lines that keep their own breaks ----

enum PieceMode {
  kPiecesDropEmpty,  // a trailing empty piece after a final break is dropped
  kPiecesKeepAll,    // kept, and a zero unit also ends a piece
};

// The field splitter with no separator set, breaking at line breaks and
// keeping each break with its line.
template <class U>
void cut_pieces(const String& s, PieceMode mode, PointerVector<String>& pieces) {
  // Each piece must carry its own break, because join_pieces puts nothing between the pieces when
  // it strings them together again.
  uint32_t flags = kSplitAtLineBreak | kSplitKeepSeparator;
  if (mode == kPiecesKeepAll) flags |= kSplitAtZero | kSplitKeepEmpty;
  if constexpr (sizeof(U) == 1) {
    s.split(pieces, "", flags);
  } else {
    s.split_wide(pieces, u"", flags);
  }
  // An empty text is one empty line.
  if (mode == kPiecesKeepAll && s.length == 0) pieces.add_new();
}

// Lengths here are in bytes and the pieces are appended as raw bytes, so the same code serves both
// widths. The new text is built apart and swapped in at the end; the pieces themselves are left as
// they were.
template <class U>
void join_pieces(String& s, PointerVector<String>& pieces, bool reverse) {
  int total = 0;
  for (int i = 0; i < pieces.count; ++i) total += pieces.at(i)->length;
  String out;
  out.reserve(total);
  for (int k = 0; k < pieces.count; ++k) {
    String* piece = pieces.at(reverse ? pieces.count - 1 - k : k);
    out.append(piece->data, piece->length);
  }
  String::swap(s, out);
}

// Reordering lines that keep their breaks would join a last line without a
// break onto the line placed after it. The text gets a final break (the
// style of its first break, CR LF when it has none) for the reordering, and
// the result loses its final break again.
template <class U>
bool add_final_break(String& s) {
  const U* p = CharWidth<U>::data(s);
  int n = CharWidth<U>::count(s);
  // False means nothing was added, and the caller must then leave the final break alone, since it
  // belongs to the text.
  if (n == 0 || is_break(p[n - 1])) return false;
  int i = break_at_or_after(p, n, 0);
  if (i < n) {
    // The break is copied out before the append because p points into s, whose buffer may move as
    // it grows. With "a\r\nb", i is 1 and len is 2, which gives "a\r\nb\r\n". When the break is
    // the last unit the pair is filled with 0, and len keeps that 0 from being written.
    U pair[2] = {p[i], i + 1 < n ? p[i + 1] : U(0)};
    int len = break_length(p, n, i);
    units_append(s, pair, len);
  } else {
    const U crlf[2] = {U('\r'), U('\n')};
    units_append(s, crlf, 2);
  }
  return true;
}

// Takes off one break, not a run of them: "a\n\n" becomes "a\n". The length is measured anew at
// the end of the text, since after reordering the last line may carry a break of another style
// than the one that was added.
template <class U>
void remove_final_break(String& s) {
  const U* p = CharWidth<U>::data(s);
  int n = CharWidth<U>::count(s);
  if (n == 0 || !is_break(p[n - 1])) return;
  int cut = (n >= 2 && is_break(p[n - 2]) && p[n - 2] != p[n - 1]) ? 2 : 1;
  s.set_length((n - cut) * CharWidth<U>::kSize);
}

// ---- The operations, one template per family ----

template <class U>
int normalize_crlf_t(String& s) {
  // Pairs keep their length, so LF CR is turned round inside the text itself. Only a lone CR or LF
  // makes the text longer, and then everything up to it is copied to out, with cut marking the
  // first unit not yet copied. "a\nb\r\nc\r" becomes "a\r\nb\r\nc\r\n" and returns 2.
  U* p = CharWidth<U>::data(s);
  int n = CharWidth<U>::count(s);
  int changed = 0;
  int cut = 0;
  String out;
  const U crlf[2] = {U('\r'), U('\n')};
  for (int i = 0; i < n;) {
    if (p[i] == U('\n')) {
      if (i + 1 < n && p[i + 1] == U('\r')) {
        p[i] = U('\r');
        p[i + 1] = U('\n');
        ++changed;
        i += 2;
      } else {
        units_append(out, p + cut, i - cut);
        units_append(out, crlf, 2);
        cut = ++i;
        ++changed;
      }
    } else if (p[i] == U('\r')) {
      if (i + 1 < n && p[i + 1] == U('\n')) {
        i += 2;
      } else {
        // The lone CR is copied along with the text before it, hence i + 1, and only the LF has to
        // be added.
        units_append(out, p + cut, i + 1 - cut);
        append_unit(out, U('\n'));
        cut = ++i;
        ++changed;
      }
    } else {
      ++i;
    }
  }
  // Every lone break sets cut to at least 1, so 0 means that out was never used and s already
  // holds the result, including any pairs turned round in place.
  if (cut > 0) {
    units_append(out, p + cut, n - cut);
    String::swap(s, out);
  }
  return changed;
}

// Closes the gaps in place in a single pass; write never passes read, so nothing is overwritten
// before it has been moved. Positions count units, not bytes. Removing 1 and 3 from "abcde" moves
// "a", "c" and "e" together and leaves length 3.
template <class U>
void remove_positions_t(String& s, const Collection<int>& positions) {
  U* p = CharWidth<U>::data(s);
  int n = CharWidth<U>::count(s);
  int write = 0;
  int read = 0;
  CollectionPosition walk;
  // Positions out of range or not ascending are passed over.
  for (int* at = positions.first_position(walk); at; at = positions.next(walk)) {
    int k = *at;
    // read is one past the last removed unit, so this test also catches a repeated position: after
    // 1 is removed read is 2, and a second 1 is passed over.
    if (k < read || k >= n) continue;
    while (read < k) p[write++] = p[read++];
    ++read;
  }
  // Every accepted position moves read forward, so 0 means that none was accepted and the text
  // stays as it is.
  if (read == 0) return;
  while (read < n) p[write++] = p[read++];
  s.set_length(write * CharWidth<U>::kSize);
}

// A lone CR is overwritten with LF at once, while the CR of a pair, in either order, is only
// noted. Removing all of them together moves the rest of the text once instead of once per line.
// The positions are noted in ascending order, as remove_positions_t needs. The result counts the
// removed CRs; a lone CR turned into LF is not in it.
template <class U>
int normalize_lf_t(String& s) {
  U* p = CharWidth<U>::data(s);
  int n = CharWidth<U>::count(s);
  ValueVector<int> drop;
  for (int i = 0; i < n;) {
    if (p[i] == U('\r')) {
      if (i + 1 < n && p[i + 1] == U('\n')) {
        drop.add(i);
        i += 2;
      } else {
        p[i++] = U('\n');
      }
    } else if (p[i] == U('\n') && i + 1 < n && p[i + 1] == U('\r')) {
      drop.add(i + 1);
      i += 2;
    } else {
      ++i;
    }
  }
  if (drop.count > 0) remove_positions_t<U>(s, drop);
  return drop.count;
}

// Breaks at both ends vanish without leaving a space, and each inner break becomes one space. An
// empty line between two others therefore leaves two: "\na\r\n\nb\n" becomes "a  b".
template <class U>
void join_lines_t(String& s) {
  const U* p = CharWidth<U>::data(s);
  int n = CharWidth<U>::count(s);
  int begin = 0, end = n;
  while (begin < end && is_break(p[begin])) ++begin;
  while (end > begin && is_break(p[end - 1])) --end;
  String out;
  // A break of one or two units becomes a single space, so the result is never longer than the
  // part between begin and end.
  out.reserve((end - begin) * CharWidth<U>::kSize);
  for (int i = begin; i < end;) {
    int len = break_length(p, end, i);
    if (len > 0) {
      append_unit(out, U(' '));
      i += len;
    } else {
      int j = break_at_or_after(p, end, i);
      units_append(out, p + i, j - i);
      i = j;
    }
  }
  String::swap(s, out);
}

// Looks only at the text before the first zero unit and tells the caller whether that part ends
// with a break, which is what separates the two ways of counting below.
template <class U>
int breaks_before_zero(const String& s, bool* ends_with_break) {
  const U* p = CharWidth<U>::data(s);
  int n = CharWidth<U>::count(s);
  int z = 0;
  while (z < n && p[z] != 0) ++z;
  int breaks = 0;
  for (int i = 0; i < z;) {
    int len = break_length(p, z, i);
    if (len) {
      ++breaks;
      i += len;
    } else {
      ++i;
    }
  }
  *ends_with_break = z > 0 && is_break(p[z - 1]);
  return breaks;
}

// A final break ends the last line and does not open another, so "a\nb" and "a\nb\n" both count 2.
// A text that begins with a zero unit counts 0, like an empty one.
template <class U>
int line_count_t(const String& s) {
  if (s.length == 0) return 0;
  bool ends = false;
  int breaks = breaks_before_zero<U>(s, &ends);
  if (breaks == 0 && !ends && CharWidth<U>::count(s) > 0 && CharWidth<U>::data(s)[0] == 0) return 0;
  return breaks + (ends ? 0 : 1);
}

// Counts the places where a line can start, so the position after a final break counts too: "a\n"
// gives 2 here and 1 in line_count_t.
template <class U>
int line_start_count_t(const String& s) {
  if (s.length == 0) return 0;
  bool ends = false;
  return breaks_before_zero<U>(s, &ends) + 1;
}

// A word is an unbroken run of letters, and anything else ends it, so "don't" counts as two words.
template <class U>
int count_words_t(const U* p, int n) {
  if (!p || n <= 0) return 0;
  int words = 0;
  bool in_word = false;
  for (int i = 0; i < n; ++i) {
    // The cast keeps bytes from 0x80 up from reaching the letter test as negative numbers where
    // char is signed.
    bool letter = sizeof(U) == 1 ? char_is_alpha_latin(static_cast<uint8_t>(p[i])) : wchar_is_alpha(p[i]);
    if (letter && !in_word) ++words;
    in_word = letter;
  }
  return words;
}

// The greatest measure of a line, and the start of the first line that has it.
template <class U, class Measure>
int best_line(const String& s, int* start, Measure measure) {
  const U* p = CharWidth<U>::data(s);
  int n = CharWidth<U>::count(s);
  // Starting below zero lets a line that measures 0 still set the start, as with the word count of
  // a text that has no letters. Only an empty text leaves the start at -1, and the function then
  // returns 0.
  int best = -1, best_start = -1;
  for (int pos = 0; pos < n;) {
    int end = break_at_or_after(p, n, pos);
    int m = measure(p + pos, end - pos);
    if (m > best) {
      best = m;
      best_start = pos;
    }
    // A whole run of breaks is skipped at once, so empty lines further down are never measured.
    // The start is counted in units of U.
    pos = end;
    while (pos < n && is_break(p[pos])) ++pos;
  }
  if (start) *start = best_start;
  return best < 0 ? 0 : best;
}

// Lines are compared without their breaks, so "a\r\n", "a\n" and a last "a" are the same line. The
// first one stays, with its own break: "a\nb\na" becomes "a\nb\n" and returns 1.
template <class U>
int remove_duplicate_lines_t(String& s) {
  const U* p = CharWidth<U>::data(s);
  int n = CharWidth<U>::count(s);
  HashTable<char, String> seen;
  int shift = sizeof(U) == 1 ? 4 : 5;
  // The table is sized for lines of 16 characters on average, that is 16 bytes or 32 for UTF-16,
  // with a quarter added. A text of 1600 bytes gives 101 * 1.25, cut to 126 buckets.
  seen.reset_buckets(static_cast<int>(((s.length >> shift) + 1) * 1.25));
  String out;
  out.reserve(s.length);
  int removed = 0;
  String key;
  for (int pos = 0; pos < n;) {
    int content_end = break_at_or_after(p, n, pos);
    int end = content_end + break_length(p, n, content_end);
    bool keep = true;
    // Empty lines skip the table and are always kept, so the spacing between paragraphs survives.
    if (content_end > pos) {
      units_assign(key, p + pos, content_end - pos);
      bool added = false;
      // added is true only for a line the table has not met before, so it directly decides whether
      // the line stays.
      seen.find_or_add(key, &added);
      keep = added;
    }
    if (keep) {
      units_append(out, p + pos, end - pos);
    } else {
      ++removed;
    }
    pos = end;
  }
  if (removed > 0) String::swap(s, out);
  return removed;
}

// The added break keeps a last line from running into the one sorted after it: "b\r\na" is sorted
// as "b\r\n" and "a\r\n" and ends up as "a\r\nb". Returns the number of lines, whether or not
// their order changed.
template <class U>
int sort_lines_t(String& s, bool descending) {
  bool added = add_final_break<U>(s);
  PointerVector<String> pieces;
  cut_pieces<U>(s, kPiecesDropEmpty, pieces);
  if (pieces.count >= 2) {
    if (sizeof(U) == 1) {
      string_list_sort(pieces, descending);
    } else {
      string_list_sort_wide(pieces, descending);
    }
    join_pieces<U>(s, pieces, false);
  }
  if (added) remove_final_break<U>(s);
  return pieces.count;
}

// Works on a copy, so the String itself stays unchanged. When the text ends with a break, the
// empty piece after it moves to the front, where it adds nothing: "a\nb\n" becomes "b\na\n".
template <class U>
String reversed_lines_t(const String& s) {
  String text(s);
  bool added = add_final_break<U>(text);
  PointerVector<String> pieces;
  cut_pieces<U>(text, kPiecesKeepAll, pieces);
  join_pieces<U>(text, pieces, true);
  if (added) remove_final_break<U>(text);
  return text;
}

template <class U>
void shuffle_pieces(String& s, const char* bom, int bom_length) {
  bool added = add_final_break<U>(s);
  PointerVector<String> pieces;
  cut_pieces<U>(s, kPiecesKeepAll, pieces);
  if (pieces.count > 0) {
    // Fisher-Yates: line i changes places with one drawn among i and the
    // lines after it, so every order is equally likely.
    for (int i = 0; i + 1 < pieces.count; ++i) pieces.swap(i, i + random_index(pieces.count - i));
    join_pieces<U>(s, pieces, false);
  }
  if (added) remove_final_break<U>(s);
  // The mark goes in only after the lines are joined, since it has to stay at the very start
  // whichever line comes first.
  if (bom_length > 0) s.replace_range(0, 0, bom, bom_length);
}

template <class U>
void indent_lines_t(String& s, int n, U fill) {
  if (n == 0 || s.length == 0) return;
  bool added = add_final_break<U>(s);
  PointerVector<String> pieces;
  // The empty piece after a final break has to go, or it would be filled too: indenting "a\n" by
  // one tab must give "\ta\n" with nothing after the break.
  cut_pieces<U>(s, kPiecesDropEmpty, pieces);
  for (int i = 0; i < pieces.count; ++i) {
    String* piece = pieces.at(i);
    if (n > 0) {
      if (sizeof(U) == 1) {
        piece->insert_fill(static_cast<uint8_t>(fill), n, 0);
      } else {
        piece->replace_range_fill_wide(0, 0, static_cast<char16_t>(fill), n);
      }
    } else {
      // A negative n takes off up to -n blanks from each line. Fill plays no part here: tabs and
      // spaces both go, and a tab counts as one. With n = -2, "\t  x" becomes " x".
      const U* p = CharWidth<U>::data(*piece);
      int len = CharWidth<U>::count(*piece);
      int run = 0;
      while (run < len && run < -n && is_blank(p[run])) ++run;
      if (run > 0) piece->replace_range(0, run * CharWidth<U>::kSize, nullptr, 0);
    }
  }
  join_pieces<U>(s, pieces, false);
  if (added) remove_final_break<U>(s);
}

// Each line is copied without its trailing blanks, then its break is copied unchanged. A line of
// blanks alone shrinks to its bare break. The result is the number of blanks removed, and s is
// replaced only when there were some.
template <class U>
int trim_line_ends_t(String& s) {
  const U* p = CharWidth<U>::data(s);
  int n = CharWidth<U>::count(s);
  String out;
  out.reserve(s.length);
  int removed = 0;
  for (int pos = 0; pos < n;) {
    int content_end = break_at_or_after(p, n, pos);
    int kept = content_end;
    while (kept > pos && is_blank(p[kept - 1])) --kept;
    removed += content_end - kept;
    int end = content_end + break_length(p, n, content_end);
    units_append(out, p + pos, kept - pos);
    units_append(out, p + content_end, end - content_end);
    pos = end;
  }
  if (removed > 0) String::swap(s, out);
  return removed;
}

template <class U>
int trim_line_starts_t(String& s) {
  const U* p = CharWidth<U>::data(s);
  int n = CharWidth<U>::count(s);
  String out;
  out.reserve(s.length);
  int removed = 0;
  for (int pos = 0; pos < n;) {
    int first = pos;
    while (first < n && is_blank(p[first])) ++first;
    removed += first - pos;
    // The search can start at first because the units skipped before it are all blanks, and so
    // none of them is a break.
    int content_end = break_at_or_after(p, n, first);
    int end = content_end + break_length(p, n, content_end);
    units_append(out, p + first, end - first);
    pos = end;
  }
  if (removed > 0) String::swap(s, out);
  return removed;
}

// Reads a list of zero-terminated items that ends at an empty item: "a", 0, "b", 0, 0, "c" gives
// "a" and "b" and returns 2. The last item may lack its zero. Items are added after those the
// collection already holds.
template <class U>
int split_zero_list_t(const String& s, Collection<String>& list) {
  const U* p = CharWidth<U>::data(s);
  int n = CharWidth<U>::count(s);
  // An empty text gives one entry, whereas a text that starts with a zero unit gives none and
  // returns 0.
  if (n == 0) {
    list.add_from(nullptr);
    return 1;
  }
  int added = 0;
  for (int pos = 0; pos < n;) {
    int end = pos;
    while (end < n && p[end] != 0) ++end;
    if (end == pos) break;
    units_assign(*list.add_from(nullptr), p + pos, end - pos);
    ++added;
    pos = end + 1;
  }
  return added;
}

// Only runs of two or more spaces are touched, and tabs are left alone. Text is copied up to and
// including the first space of a run, and cut then moves past the rest. For "a   b" the copy is "a
// ", cut becomes 4 and the result is 2.
template <class U>
int collapse_spaces_t(String& s) {
  const U* p = CharWidth<U>::data(s);
  int n = CharWidth<U>::count(s);
  String out;
  int removed = 0;
  int cut = 0;
  for (int i = 0; i < n; ++i) {
    if (p[i] != U(' ') || i + 1 >= n || p[i + 1] != U(' ')) continue;
    int j = i + 1;
    while (j < n && p[j] == U(' ')) ++j;
    units_append(out, p + cut, i + 1 - cut);
    removed += j - i - 1;
    cut = j;
    // The loop adds one to i itself, so this continues at j, the first unit after the run.
    i = j - 1;
  }
  if (removed > 0) {
    units_append(out, p + cut, n - cut);
    String::swap(s, out);
  }
  return removed;
}

// A run of spaces after a period becomes exactly two, and any other run exactly one. The result
// counts the spaces added plus those removed: "a. b  c" becomes "a.  b c" and returns 2.
template <class U>
int sentence_spacing_t(String& s) {
  const U* p = CharWidth<U>::data(s);
  int n = CharWidth<U>::count(s);
  String out;
  out.reserve(s.length + 16);
  int changes = 0;
  for (int i = 0; i < n;) {
    if (p[i] != U(' ')) {
      append_unit(out, p[i]);
      ++i;
      continue;
    }
    int j = i;
    while (j < n && p[j] == U(' ')) ++j;
    int run = j - i;
    int keep = (i > 0 && p[i - 1] == U('.')) ? 2 : 1;
    for (int k = 0; k < keep; ++k) append_unit(out, U(' '));
    changes += run > keep ? run - keep : keep - run;
    i = j;
  }
  // No changes means that every run already had its proper length, so out equals s and can be
  // dropped.
  if (changes > 0) String::swap(s, out);
  return changes;
}

// The converter works on the buffer in place and gets its count in units of U, so it cannot change
// the length of the text. Its return value is handed on.
template <class U>
int apply_case(String& s, int (*convert)(U*, int)) {
  if (s.length == 0) return 0;
  return convert(CharWidth<U>::data(s), CharWidth<U>::count(s));
}

}  // namespace

// ---- Line breaks ----

int String::normalize_crlf() { return normalize_crlf_t<char>(*this); }
int String::normalize_crlf_wide() { return normalize_crlf_t<char16_t>(*this); }
int String::normalize_lf() { return normalize_lf_t<char>(*this); }
int String::normalize_lf_wide() { return normalize_lf_t<char16_t>(*this); }
void String::join_lines() { join_lines_t<char>(*this); }
void String::join_lines_wide() { join_lines_t<char16_t>(*this); }
void String::remove_positions(const Collection<int>& positions) { remove_positions_t<char>(*this, positions); }
// Positions count UTF-16 units here, not bytes.
void String::remove_positions_wide(const Collection<int>& positions) { remove_positions_t<char16_t>(*this, positions); }

// ---- Counting and measuring ----

int String::line_count() const { return line_count_t<char>(*this); }
int String::line_count_wide() const { return line_count_t<char16_t>(*this); }
int String::line_start_count() const { return line_start_count_t<char>(*this); }
int String::line_start_count_wide() const { return line_start_count_t<char16_t>(*this); }

int String::longest_line(int* start) const {
  return best_line<char>(*this, start, [](const char*, int n) { return n; });
}
// The length and the start are both in UTF-16 units, so a surrogate pair counts as two.
int String::longest_line_wide(int* start) const {
  return best_line<char16_t>(*this, start, [](const char16_t*, int n) { return n; });
}
int String::most_words_in_line(int* start) const { return best_line<char>(*this, start, text_count_words); }
int String::most_words_in_line_wide(int* start) const { return best_line<char16_t>(*this, start, wtext_count_words); }

// A null text or a count of 0 or less gives 0, so a zero-terminated text has to be measured by the
// caller first.
int text_count_words(const char* text, int n) { return count_words_t(text, n); }
int wtext_count_words(const char16_t* text, int n) { return count_words_t(text, n); }

// ---- Editing by lines ----

int String::remove_duplicate_lines() { return remove_duplicate_lines_t<char>(*this); }
int String::remove_duplicate_lines_wide() { return remove_duplicate_lines_t<char16_t>(*this); }
int String::sort_lines(bool descending) { return sort_lines_t<char>(*this, descending); }
int String::sort_lines_wide(bool descending) { return sort_lines_t<char16_t>(*this, descending); }
String String::reversed_lines() const { return reversed_lines_t<char>(*this); }
String String::reversed_lines_wide() const { return reversed_lines_t<char16_t>(*this); }
void String::reverse_lines() {
  String reversed = reversed_lines();
  swap(*this, reversed);
}
void String::reverse_lines_wide() {
  String reversed = reversed_lines_wide();
  swap(*this, reversed);
}

void String::shuffle_lines() {
  // The byte order mark comes off before the shuffle, or it would travel with the first line into
  // the middle of the text. The value returned decides how wide the units are and which mark is
  // put back.
  int encoding = strip_bom();
  if (encoding == 2) {
    shuffle_lines_wide();
    replace_range(0, 0, "\xFF\xFE", 2);
  } else if (encoding == 3) {
    // The line tools compare whole units, so the bytes of each pair change places before CR and LF
    // can be recognized, and change back afterwards. The mark is added last; before the second
    // swap it would be turned round as well.
    swap_byte_pairs();
    shuffle_lines_wide();
    swap_byte_pairs();
    replace_range(0, 0, "\xFE\xFF", 2);
  } else {
    // Everything else is shuffled as 8-bit text, and with a mark length of 0 nothing is put in
    // front.
    shuffle_pieces<char>(*this, "\xEF\xBB\xBF", encoding == 4 ? 3 : 0);
  }
}
// A mark at the front would count as part of the first line here, which is why shuffle_lines takes
// it off before calling this.
void String::shuffle_lines_wide() { shuffle_pieces<char16_t>(*this, nullptr, 0); }

void String::indent_lines(int n, char fill) { indent_lines_t<char>(*this, n, fill); }
void String::indent_lines_wide(int n, char16_t fill) { indent_lines_t<char16_t>(*this, n, fill); }
int String::trim_line_ends() { return trim_line_ends_t<char>(*this); }
int String::trim_line_ends_wide() { return trim_line_ends_t<char16_t>(*this); }
int String::trim_line_starts() { return trim_line_starts_t<char>(*this); }
int String::trim_line_starts_wide() { return trim_line_starts_t<char16_t>(*this); }
int String::split_zero_list(Collection<String>& list) const { return split_zero_list_t<char>(*this, list); }
int String::split_zero_list_wide(Collection<String>& list) const { return split_zero_list_t<char16_t>(*this, list); }

// ---- Spaces ----

int String::collapse_spaces() { return collapse_spaces_t<char>(*this); }
int String::collapse_spaces_wide() { return collapse_spaces_t<char16_t>(*this); }
int String::normalize_sentence_spacing() { return sentence_spacing_t<char>(*this); }
int String::normalize_sentence_spacing_wide() { return sentence_spacing_t<char16_t>(*this); }

// Tabs and breaks become spaces first, so that a mixed run collapses as one: "a \r\n\tb" becomes
// "a b". Trimming comes last and has at most one space left to remove at each end.
void String::simplify_whitespace() {
  replace_char('\t', ' ');
  replace_char('\r', ' ');
  replace_char('\n', ' ');
  collapse_spaces();
  trim_left_whitespace();
  trim_right_whitespace();
}

// The order of single bytes is reversed, so this suits text with one byte per character; the bytes
// of a UTF-8 sequence come out in reverse order too.
void String::reverse_bytes() {
  if (length > 1) memory_reverse(data, length);
}

// ---- Case ----

int String::to_lower() { return apply_case<char>(*this, bytes_to_lower); }
int String::to_upper() { return apply_case<char>(*this, bytes_to_upper); }
int String::to_lower_latin() { return apply_case<char>(*this, bytes_to_lower_latin); }
int String::to_upper_latin() { return apply_case<char>(*this, bytes_to_upper_latin); }
int String::swap_case_latin() { return apply_case<char>(*this, bytes_swap_case_latin); }
int String::to_sentence_case() { return apply_case<char>(*this, bytes_to_sentence_case); }
int String::to_title_case() { return apply_case<char>(*this, bytes_to_title_case); }
int String::to_sentence_case_latin() { return apply_case<char>(*this, bytes_to_sentence_case_latin); }
int String::to_title_case_latin() { return apply_case<char>(*this, bytes_to_title_case_latin); }
int String::to_lower_wide() { return apply_case<char16_t>(*this, wchars_to_lower); }
int String::swap_case_wide() { return apply_case<char16_t>(*this, wchars_swap_case); }
int String::to_sentence_case_wide() { return apply_case<char16_t>(*this, wchars_to_sentence_case); }
int String::to_title_case_wide() { return apply_case<char16_t>(*this, wchars_to_title_case); }

// Converts only up to the first zero unit and leaves what follows unchanged, unlike the other case
// operations, which pass the whole length.
int String::to_upper_wide() {
  if (length == 0) return 0;
  int n = 0;
  while (n < length_wide() && wdata()[n] != 0) ++n;
  return wchars_to_upper(wdata(), n);
}

// Changes only the letters a to z, and only as the very first byte: a text that starts with a
// space, a quote or a capital gives false and stays as it is.
bool String::capitalize_first() {
  if (length == 0 || data[0] < 'a' || data[0] > 'z') return false;
  data[0] = static_cast<char>(data[0] - 'a' + 'A');
  return true;
}

// ---- Text tools ----

int text_tool_lower_latin(String& text) { return text.to_lower_latin(), 0; }
// The comma runs the conversion and drops its count, so these tools return 0. Tools that return
// the call itself, such as the removal of duplicate lines, pass its result on.
int text_tool_lower_wide(String& text) { return text.to_lower_wide(), 0; }
int text_tool_upper_latin(String& text) { return text.to_upper_latin(), 0; }
int text_tool_upper_wide(String& text) { return text.to_upper_wide(), 0; }
int text_tool_sentence_latin(String& text) { return text.to_sentence_case_latin(), 0; }
int text_tool_sentence_wide(String& text) { return text.to_sentence_case_wide(), 0; }
int text_tool_title_latin(String& text) { return text.to_title_case_latin(), 0; }
int text_tool_title_wide(String& text) { return text.to_title_case_wide(), 0; }
int text_tool_swap_case_latin(String& text) { return text.swap_case_latin(), 0; }
int text_tool_swap_case_wide(String& text) { return text.swap_case_wide(), 0; }
int text_tool_remove_duplicate_lines(String& text) { return text.remove_duplicate_lines(); }
int text_tool_remove_duplicate_lines_wide(String& text) { return text.remove_duplicate_lines_wide(); }
int text_tool_hex_decode(String& text) { return text.hex_decode(" \t"); }
int text_tool_hex_encode(String& text) { return text.hex_encode(nullptr), 0; }
int text_tool_indent_tab(String& text) { return text.indent_lines(1, '\t'), 0; }
int text_tool_indent_tab_wide(String& text) { return text.indent_lines_wide(1, u'\t'), 0; }
int text_tool_indent_space(String& text) { return text.indent_lines(1, ' '), 0; }
int text_tool_indent_space_wide(String& text) { return text.indent_lines_wide(1, u' '), 0; }
// The tab has no effect with a negative count: one leading tab or space goes from each line.
int text_tool_unindent(String& text) { return text.indent_lines(-1, '\t'), 0; }
int text_tool_unindent_wide(String& text) { return text.indent_lines_wide(-1, u'\t'), 0; }
int text_tool_sentence_spacing(String& text) { return text.normalize_sentence_spacing(); }
int text_tool_sentence_spacing_wide(String& text) { return text.normalize_sentence_spacing_wide(); }
int text_tool_reverse(String& text) { return text.reverse_bytes(), 0; }
int text_tool_reverse_lines(String& text) { return text.reverse_lines(), 0; }
int text_tool_reverse_lines_wide(String& text) { return text.reverse_lines_wide(), 0; }
int text_tool_shuffle_lines(String& text) { return text.shuffle_lines(), 0; }
// Expects UTF-16 without a byte order mark, while the 8-bit twin above finds the mark and picks
// the width itself.
int text_tool_shuffle_lines_wide(String& text) { return text.shuffle_lines_wide(), 0; }
int text_tool_sort_lines(String& text) { return text.sort_lines(false), 0; }
int text_tool_sort_lines_wide(String& text) { return text.sort_lines_wide(false), 0; }
int text_tool_sort_lines_descending(String& text) { return text.sort_lines(true), 0; }
int text_tool_sort_lines_descending_wide(String& text) { return text.sort_lines_wide(true), 0; }
int text_tool_trim_line_ends(String& text) { return text.trim_line_ends(); }
int text_tool_trim_line_ends_wide(String& text) { return text.trim_line_ends_wide(); }
