// The text finder, the asterisk wildcard search, the '?' carry-over and the
// replace-all engines. One template over the unit type serves 8-bit and
// UTF-16 text.
#include "core/tw_pattern.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/tw_memory_release.h"
#include "core/tw_string_private.h"

namespace {

// Finds and replaces text with templates over the unit type. The finder walks the text unit by
// unit and passes wildcard patterns to wild_find, which splits them at their asterisks and has
// match_portions place the pieces by calling the finder for each. For replacing, run picks one of
// three engines; each builds the new text of a match in the request's working String, asks
// declines, and only then changes the text. Positions and lengths are in units of T while a
// String's length is in bytes, so the code converts with sizeof(T) wherever the two meet.
constexpr FindFlags kPortionMask = ~(kFindWholeWord | kFindWholeLine | kFindWildcards | kFindLineStart | kFindLineEnd |
                                     kFindReturnEnd | kFindBackward);

// The n units as the String's whole content, in a block of exact size.
template <class T>
void assign_units(String& s, const T* p, int n) {
  // n counts units but the String stores bytes: 3 UTF-16 units become a length of 6.
  s.assign_bytes(p, n * static_cast<int>(sizeof(T)));
}

// Compares exactly n units without stopping at a zero, so both sides must have n readable units.
// Only a '?' in the pattern is a joker; one in the text is an ordinary unit. "a?c" against "abc"
// gives 0, and a difference gives -1 or 1, not the distance between the codes.
template <class T>
int qmark_compare(const T* text, const T* pattern, int n, bool nocase) {
  for (int i = 0; i < n; ++i) {
    if (pattern[i] == T('?')) continue;
    int a = CharWidth<T>::value(text[i]);
    int b = CharWidth<T>::value(pattern[i]);
    if (nocase) {
      a = CharWidth<T>::upper(a);
      b = CharWidth<T>::upper(b);
    }
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

// Used by match_portions on the gap an asterisk would cover. A null pointer or an n of 0 or less
// has no break.
template <class T>
bool have_line_break(const T* p, int n) {
  if (!p) return false;
  for (int i = 0; i < n; ++i)
    if (p[i] == T('\r') || p[i] == T('\n')) return true;
  return false;
}

// Looks only at the neighbours of the match [i, i + m), not at the match itself; either end of the
// text counts as a boundary. In "cat1 cat", the "cat" at 0 fails because of the '1' if digits are
// word characters, while the one at 5 touches the text end.
template <class T>
bool whole_word_ok(const T* text, int len, int i, int m, bool high) {
  if (i > 0 && CharWidth<T>::is_word(CharWidth<T>::value(text[i - 1]), high)) return false;
  if (i + m < len && CharWidth<T>::is_word(CharWidth<T>::value(text[i + m]), high)) return false;
  return true;
}

// Only blanks and tabs between the line start (or the caller's start) and
// index i.
template <class T>
bool line_start_ok(const T* text, int i, int start) {
  // The caller's start acts as a line start. In "x = abc" a search from 4 accepts "abc", since no
  // unit before index 4 is looked at, while a search from 0 meets the '=' and refuses it.
  int floor = start > 0 ? start : 0;
  for (int j = i - 1; j >= floor; --j) {
    T u = text[j];
    if (u == T('\r') || u == T('\n')) return true;
    if (u != T(' ') && u != T('\t')) return false;
  }
  return true;
}

// Only blanks and tabs between index i and the line end.
template <class T>
bool line_end_ok(const T* text, int len, int i) {
  // Here i is the index just past the match; reaching len without meeting other text also counts
  // as a line end.
  for (int j = i; j < len; ++j) {
    T u = text[j];
    if (u == T('\r') || u == T('\n')) return true;
    if (u != T(' ') && u != T('\t')) return false;
  }
  return true;
}

// Declared ahead because the two searches call each other: the finder passes wildcard patterns
// here, and match_portions comes back to the finder for each portion.
template <class T>
int wild_find(const T* text, int len, const T* pattern, int plen, int start, FindFlags flags,
              WildcardA_Occurrence* portions);

// Returns the index of the first acceptable match in the search direction, or its end with
// kFindReturnEnd, and -1 for none. Null or empty text or pattern also gives -1, so an empty
// pattern matches nowhere; match_portions and the replace engines depend on that.
template <class T>
int finder(const T* text, int len, const T* pattern, int plen, int start, FindFlags flags,
           WildcardA_Occurrence* portions) {
  if (!text || !pattern) return -1;
  // Two different sentinels ask for measuring up to the zero unit: -1 for the text, INT_MAX for
  // the pattern. Any other length is taken as given.
  if (len == -1) len = units_length(text);
  if (plen == INT_MAX) plen = units_length(pattern);
  if (len <= 0 || plen <= 0) return -1;
  if (flags & kFindWildcards) return wild_find(text, len, pattern, plen, start, flags, portions);

  bool nocase = flags & kFindNoCase;
  bool is_set = flags & kFindSet;
  bool qmark = !is_set && (flags & kFindQMark);
  bool high = flags & kFindHighIsWord;
  // A set pattern lists alternatives for a single unit, so its match is one unit long whatever the
  // length of the list.
  int m = is_set ? 1 : plen;
  int i, step, last_visit, last_start;
  // Going backward, start is an exclusive end: the whole match must lie before it. With len 10,
  // start 10 and m 3, the walk begins at 9 but the first index tested for a match is 7.
  if (flags & kFindBackward) {
    int s = start < len ? start : len;
    last_visit = s - 1;
    last_start = s - m;
    i = s - 1;
    step = -1;
  } else {
    i = start > 0 ? start : 0;
    last_visit = last_start = len - m;
    step = 1;
  }
  while (i >= 0 && i <= last_visit) {
    // Jumps from a quote to its partner in the walking direction and goes on beyond it, so nothing
    // between them is tested. If no partner comes within range, the walk ends without a match. The
    // test comes before the last_start check so that a backward walk also notices quotes in the
    // units too close to start for a match.
    if ((flags & kFindSkipQuotes) && text[i] == T('"')) {
      i += step;
      while (i >= 0 && i <= last_visit && text[i] != T('"')) i += step;
      i += step;
      continue;
    }
    // Reached only when going backward, where the units from last_start + 1 to start - 1 are
    // visited for their quotes but leave no room for m units. Without this, the comparison would
    // read past start and possibly past the text.
    if (i > last_start) {
      i += step;
      continue;
    }
    bool hit;
    // With a set, a zero unit inside the text is a hit as well, whether the set lists it or not.
    if (is_set)
      hit = text[i] == 0 || set_has(pattern, text[i], nocase);
    else if (qmark)
      hit = qmark_compare(text + i, pattern, m, nocase) == 0;
    else
      hit = units_cmp_n(text + i, pattern, m, nocase) == 0;
    // The context tests only veto a hit; the walk then goes on one unit further, so a refused
    // match does not hide a later or overlapping one.
    if (hit && (flags & kFindWholeWord)) hit = whole_word_ok(text, len, i, m, high);
    if (hit && (flags & (kFindLineStart | kFindWholeLine))) hit = line_start_ok(text, i, start);
    if (hit && (flags & (kFindLineEnd | kFindWholeLine))) hit = line_end_ok(text, len, i + m);
    if (hit) return (flags & kFindReturnEnd) ? i + m : i;
    i += step;
  }
  return -1;
}

// Cuts the pattern at each lone asterisk and appends the pieces to portions without clearing it.
// "a**b*c" gives "a*b" and "c"; "*" gives two empty portions, and an empty pattern gives one.
// Replacements are split the same way, so their pieces can be paired with those of the find
// pattern.
template <class T>
void pattern_split(WildcardA_Occurrence* portions, const T* pattern, int plen) {
  if (!portions || !pattern) return;
  if (plen == INT_MAX) plen = units_length(pattern);
  if (plen < 0) return;
  // Zero-ended because replace_all takes no lengths. The casts are needed because the sizeof test
  // below is an ordinary if, so both of its branches must compile for either T.
  const T kStars[] = {T('*'), T('*'), T(0)};
  const T kStar[] = {T('*'), T(0)};
  int begin = 0;
  // Runs one step past the last unit so that the piece after the final asterisk is closed too.
  for (int i = 0; i <= plen; ++i) {
    if (i < plen) {
      if (pattern[i] != T('*')) continue;
      if (i + 1 < plen && pattern[i + 1] == T('*')) {
        ++i;  // "**" stays in the portion as a literal asterisk
        continue;
      }
    }
    WildcardA_Portion* p = portions->add_from(nullptr);
    assign_units(p->text, pattern + begin, i - begin);
    if (sizeof(T) == 1)
      p->text.replace_all(reinterpret_cast<const char*>(kStars), reinterpret_cast<const char*>(kStar));
    else
      p->text.replace_all_wide(reinterpret_cast<const char16_t*>(kStars), reinterpret_cast<const char16_t*>(kStar));
    begin = i + 1;
  }
}

// Position plus text length, so it is valid only after match_portions has set the position. T must
// be the width that was searched, as it decides how the text's length is counted.
template <class T>
int portion_end(const WildcardA_Portion* p) {
  return p->position + CharWidth<T>::count(p->text);
}

// Places the portion at depth at its first hit from pos, then tries to place the rest behind it;
// if that fails, it moves this portion to its next hit. Each asterisk therefore covers as little
// as this order allows. For "a*b" in "xa1b" the portions land at 1 and 3. Positions are stored
// only once the whole tail fits, so a failing call changes none of them. An empty portion never
// fits, as the finder refuses empty patterns.
template <class T>
int match_portions(const T* text, int len, int pos, WildcardA_Occurrence* portions, int depth, FindFlags flags) {
  if (len <= 0 || !portions || depth < 0 || depth >= portions->count) return -1;
  WildcardA_Portion* p = portions->at(depth);
  int plen = CharWidth<T>::count(p->text);
  while (pos < len) {
    // The mask drops the wildcard flag, which would send the finder back into wild_find, and the
    // flags that concern the match as a whole, which wild_find checks afterwards. kFindReturnEnd
    // has to go as well, since found must be the start of the portion.
    int found = finder(text, len, CharWidth<T>::text(p->text), plen, pos, flags & kPortionMask, nullptr);
    if (found < 0) return -1;
    // Giving up at once is right: a later hit of this portion would only widen the gap, which
    // already holds the line break. Depth 0 is exempt because the text before the first portion is
    // not covered by an asterisk.
    if (depth > 0 && !(flags & kFindStarSpansLines) && pos >= 0 && have_line_break(text + pos, found - pos)) return -1;
    if (depth == portions->count - 1) {
      p->position = found;
      return found;
    }
    int next = found + plen;
    if (match_portions(text, len, next, portions, depth + 1, flags) >= 0) {
      p->position = found;
      return found;
    }
    pos = next;
  }
  return -1;
}

// Returns the start of the first wildcard match and leaves the position of each portion in the
// list, from which the caller can work out the end and the text under each asterisk. The caller's
// list is emptied and refilled, so it holds the split pattern even when the result is -1. Backward
// searching is refused.
template <class T>
int wild_find(const T* text, int len, const T* pattern, int plen, int start, FindFlags flags,
              WildcardA_Occurrence* portions) {
  if (!text || !pattern) return -1;
  if (len == -1) len = units_length(text);
  if (plen == INT_MAX) plen = units_length(pattern);
  if (plen <= 0 || (flags & kFindBackward)) return -1;
  WildcardA_Occurrence local;
  WildcardA_Occurrence* list = portions ? portions : &local;
  list->clear();
  pattern_split(list, pattern, plen);
  bool high = flags & kFindHighIsWord;
  int m = match_portions(text, len, start, list, 0, flags);
  while (m != -1) {
    int end = portion_end<T>(list->at(list->count - 1));
    bool ok = true;
    if (flags & kFindWholeWord) ok = whole_word_ok(text, len, m, end - m, high);
    if (ok && (flags & (kFindLineStart | kFindWholeLine))) ok = line_start_ok(text, m, start);
    if (ok && (flags & (kFindLineEnd | kFindWholeLine))) ok = line_end_ok(text, len, end);
    if (ok) return m;
    // After a veto the search resumes behind the whole refused match, not one unit after its
    // start, so matches overlapping it are not tried. The line test keeps using the original
    // start.
    m = match_portions(text, len, end, list, 0, flags);
  }
  return -1;
}

// Gives each '?' of the replacement the unit that stood under the corresponding '?' of the
// pattern. Pattern "a?c?" on "abcd" with replacement "?-?" gives "b-d". A '?' with no partner in
// the pattern, or whose partner stands on a zero unit, stays a '?'. The pattern must end in a
// zero, and copying stops at a zero in the replacement.
template <class T>
void qmark_sub(String* destination, const T* replacement, const T* pattern, const T* matched, int length) {
  if (!destination) return;
  if (length == INT_MAX) length = units_length(replacement);
  // Without a matched text, the destination's present content plays that role. That is why the
  // result grows in a separate buffer and is assigned last, and why only this case needs a read
  // limit.
  const T* m = matched ? matched : CharWidth<T>::text(*destination);
  int m_limit = matched ? INT_MAX : CharWidth<T>::count(*destination);
  std::basic_string<T> out;
  int pi = 0, mi = 0;
  for (int i = 0; replacement && i < length && replacement[i]; ++i) {
    T u = replacement[i];
    if (u != T('?')) {
      out.push_back(u);
      continue;
    }
    // pi and mi advance together, so mi is the offset in the matched text of the unit under the
    // pattern's next '?'.
    while (pattern && pattern[pi] && pattern[pi] != T('?')) {
      ++pi;
      ++mi;
    }
    if (pattern && pattern[pi] == T('?')) {
      T x = mi < m_limit ? m[mi] : T(0);
      out.push_back(x ? x : T('?'));
      ++pi;
      ++mi;
    } else {
      out.push_back(T('?'));
    }
  }
  assign_units(*destination, out.data(), static_cast<int>(out.size()));
}

// The engines' working replacement for a match at `matched`, exactly h units.
template <class T>
void build_working(ReplaceRequest& r, const T* matched, int h) {
  if (r.flags & kReplaceQMarks)
    qmark_sub<T>(&r.working, CharWidth<T>::text(r.replacement), CharWidth<T>::text(r.find), matched, h);
  else
    assign_units(r.working, CharWidth<T>::text(r.replacement), h);
  // A zero inside the replacement ends the carry-over early: pad so that
  // exactly h units can be written.
  int have = CharWidth<T>::count(r.working);
  // The engines copy h units out of working without checking its length. If a zero ends a 5-unit
  // replacement after 2 units, 3 zero units are added here.
  if (have < h) {
    int from = have * static_cast<int>(sizeof(T));
    r.working.set_length(h * static_cast<int>(sizeof(T)));
    std::memset(r.working.data + from, 0, static_cast<size_t>(r.working.length - from));
  }
}

// Overwrites matches in place, as no other text has to move. Forward searching resumes behind the
// new text and backward searching before it, so replacements are never searched again. The result
// counts skipped matches too: with 5 matches, a skip of 2 and a maximum of 1 it is 3. With
// kReplaceFirstOnly it is the position of the match replaced, or initial.
template <class T>
int same_length_run(String& text, ReplaceRequest& r, int g, int initial) {
  const bool first_only = r.flags & kReplaceFirstOnly;
  const bool backward = r.flags & kReplaceBackward;
  int count = 0, handled = 0;
  uint32_t skip = r.skip;
  int pos = r.start;
  for (;;) {
    int i = finder(CharWidth<T>::data(text), CharWidth<T>::count(text), CharWidth<T>::text(r.find), g, pos, r.flags,
                   nullptr);
    if (i < 0) break;
    ++count;
    r.last_position = i;
    if (skip > 0) {
      --skip;
    } else {
      // Built before the question is asked, so the callback can look at the text about to be
      // written. g units are copied from working afterwards, so a callback must not leave it
      // shorter.
      build_working<T>(r, CharWidth<T>::data(text) + i, g);
      if (r.declines(text, i, g)) {
        --count;
      } else {
        std::memcpy(CharWidth<T>::data(text) + i, r.working.data, static_cast<size_t>(g) * sizeof(T));
        if (first_only) return i;
      }
      // Declined matches use up the maximum here, although they are taken off the count.
      if (++handled >= r.maximum) break;
    }
    pos = backward ? i : i + g;
  }
  return first_only ? initial : count;
}

// Collects the match positions first and moves text only afterwards, so all of them are indexes
// into the unchanged text. Declined matches do not use up the maximum, but with kReplaceFirstOnly
// the search ends after the first match not skipped, even if it was declined. As in
// same_length_run, skipped matches are part of the count.
template <class T>
int resize_run(String& text, ReplaceRequest& r, int g, int h, int initial) {
  const bool first_only = r.flags & kReplaceFirstOnly;
  const bool backward = r.flags & kReplaceBackward;
  const int sz = static_cast<int>(sizeof(T));
  std::vector<int> kept;
  int count = 0;
  uint32_t skip = r.skip;
  int pos = r.start;
  for (;;) {
    int i = finder(CharWidth<T>::data(text), CharWidth<T>::count(text), CharWidth<T>::text(r.find), g, pos, r.flags,
                   nullptr);
    if (i < 0) break;
    ++count;
    if (skip > 0) {
      --skip;
    } else {
      build_working<T>(r, CharWidth<T>::data(text) + i, h);
      if (r.declines(text, i, g))
        --count;
      else
        kept.push_back(i);
      if (first_only) break;
      if (static_cast<int>(kept.size()) >= r.maximum) break;
    }
    pos = backward ? i : i + g;
  }
  if (kept.empty()) return (count != 0 && !first_only) ? count : initial;
  // Both moving loops need ascending positions, and a backward search found them in descending
  // order.
  if (backward) std::reverse(kept.begin(), kept.end());

  const int k = static_cast<int>(kept.size());
  const int d = h - g;
  const bool rebuild = r.flags & kReplaceQMarks;
  // When shrinking, work runs left to right: dst never gets ahead of src, so no unread text is
  // overwritten. For "aXXbXXc" with "XX" to "y", 'y' goes to 1, 'b' moves from 3 to 2, 'y' goes to
  // 3 and 'c' moves to 4, giving "aybyc" with length 7 - 2.
  if (d < 0) {
    char* b = text.data;
    int dst = kept[0] * sz;   // bytes
    int prev = kept[0] * sz;  // end of the previous match, bytes
    for (int j = 0; j < k; ++j) {
      int src = kept[j] * sz;
      if (j > 0) {
        std::memmove(b + dst, b + prev, static_cast<size_t>(src - prev));
        dst += src - prev;
      }
      // The units under the '?' jokers differ from match to match, so working is built again here
      // while the matched text is still intact; the copy left from the search belongs to the last
      // match examined.
      if (rebuild) build_working<T>(r, reinterpret_cast<const T*>(b + src), h);
      const char* w = rebuild ? r.working.data : r.replacement.data;
      if (h > 0) std::memmove(b + dst, w, static_cast<size_t>(h * sz));
      r.last_position = dst / sz;
      dst += h * sz;
      prev = src + g * sz;
    }
    std::memmove(b + dst, b + prev, static_cast<size_t>(text.length - prev));
    text.set_length(text.length + k * d * sz);
  } else {
    int old_bytes = text.length;
    // Worked out in 64 bits because many growing matches can exceed an int. Once under this limit,
    // the int offsets in the loop below cannot overflow.
    int64_t new_bytes = static_cast<int64_t>(old_bytes) + static_cast<int64_t>(k) * d * sz;
    if (new_bytes > INT_MAX - 4096) exhaustion_raise(INT_MAX);
    text.set_length(static_cast<int>(new_bytes));
    // Read after set_length, since growing may move the block. The loop relies on the old bytes
    // still standing at the front.
    char* b = text.data;
    int tail_end = old_bytes;
    // When growing, work runs right to left so that each stretch moves into space already vacated.
    // The text behind match j shifts by (j + 1) * d units and the match itself by j * d. For
    // "aXbXc" with "X" to "yy", 'c' moves from 4 to 6, "yy" goes to 4, 'b' moves from 2 to 3 and
    // "yy" goes to 1.
    for (int j = k - 1; j >= 0; --j) {
      int src = kept[j];
      int from = (src + g) * sz;
      int to = from + (j + 1) * d * sz;
      std::memmove(b + to, b + from, static_cast<size_t>(tail_end - from));
      if (rebuild) build_working<T>(r, reinterpret_cast<const T*>(b + src * sz), h);
      const char* w = rebuild ? r.working.data : r.replacement.data;
      std::memcpy(b + (src + j * d) * sz, w, static_cast<size_t>(h * sz));
      r.last_position = src + j * d;
      tail_end = src * sz;
    }
  }
  return first_only ? kept[0] : count;
}

// Finds every occurrence up front and then applies skip and maximum to the list. The new text is
// assembled in a second String because matches and replacements vary in length. Unlike the other
// two engines, it returns only the number actually replaced, without the skipped ones.
template <class T>
int wildcard_run(String& text, ReplaceRequest& r, int g, int h, int initial) {
  const bool first_only = r.flags & kReplaceFirstOnly;
  const int sz = static_cast<int>(sizeof(T));
  std::vector<std::unique_ptr<WildcardA_Occurrence>> found;
  int pos = r.start;
  for (;;) {
    auto occurrence = std::make_unique<WildcardA_Occurrence>();
    int m = wild_find(CharWidth<T>::data(text), CharWidth<T>::count(text), CharWidth<T>::text(r.find), g, pos, r.flags,
                      occurrence.get());
    if (m < 0) break;
    pos = portion_end<T>(occurrence->at(occurrence->count - 1));
    found.push_back(std::move(occurrence));
  }
  // With 5 occurrences, a skip of 2 and a maximum of 2, this keeps those at indexes 2 and 3.
  // Declined ones are not made up for by later occurrences.
  size_t first = std::min(static_cast<size_t>(r.skip), found.size());
  size_t keep = std::min(found.size() - first, static_cast<size_t>(r.maximum));
  if (first_only && keep > 1) keep = 1;
  if (keep == 0) return initial;

  WildcardA_Occurrence replacement;
  pattern_split(&replacement, CharWidth<T>::text(r.replacement), h);
  // t points into the text's own buffer until the second pass is over, so a callback must not
  // change the text.
  const T* t = CharWidth<T>::data(text);
  const int pieces = replacement.count;

  // First pass: the working replacement of every occurrence, and the new
  // length; a declined occurrence keeps its text.
  std::vector<const WildcardA_Occurrence*> done;
  std::vector<String> built;
  int64_t new_len = CharWidth<T>::count(text);
  for (size_t n = first; n < first + keep; ++n) {
    const WildcardA_Occurrence& o = *found[n];
    const int parts = o.count;
    std::basic_string<T> w;
    for (int k = 0; k < pieces; ++k) {
      const WildcardA_Portion* piece = replacement.at(k);
      // Piece k of the replacement takes its '?' units from portion k of the find pattern; pieces
      // beyond the last portion are copied as they are.
      if ((r.flags & kReplaceQMarks) && k < parts) {
        String sub;
        qmark_sub<T>(&sub, CharWidth<T>::text(piece->text), CharWidth<T>::text(o.at(k)->text), t + o.at(k)->position,
                     CharWidth<T>::count(piece->text));
        w.append(CharWidth<T>::text(sub), static_cast<size_t>(CharWidth<T>::count(sub)));
      } else {
        w.append(CharWidth<T>::text(piece->text), static_cast<size_t>(CharWidth<T>::count(piece->text)));
      }
      // Between two pieces goes the text the asterisk covered. If the replacement has more
      // asterisks than the pattern, the last covered text repeats: "a*b" on "a1b" with "x*y*z"
      // gives "x1y1z". A pattern without a lone asterisk has nothing to insert, so the pieces join
      // directly.
      if (k < pieces - 1 && parts >= 2) {
        int star = std::min(k, parts - 2);
        int a = portion_end<T>(o.at(star));
        int b = o.at(star + 1)->position;
        if (b > a) w.append(t + a, static_cast<size_t>(b - a));
      }
    }
    assign_units(r.working, w.data(), static_cast<int>(w.size()));
    int start = wildcard_occurrence_start(o);
    int length = portion_end<T>(o.at(parts - 1)) - start;
    if (r.declines(text, start, length)) continue;
    done.push_back(&o);
    built.emplace_back(r.working);
    // Measured after the callback has run, from the same working text that was just stored in
    // built, so the total agrees with what the second pass writes.
    new_len += CharWidth<T>::count(r.working) - length;
  }
  if (done.empty()) return initial;
  if (new_len * sz > INT_MAX - 4096) exhaustion_raise(INT_MAX);

  // Second pass: copy the untouched stretches and the replacements.
  String out;
  out.set_length_tight(static_cast<int>(new_len) * sz);
  T* o = CharWidth<T>::data(out);
  int at = 0, prev = 0;
  // at is the write index in the new text and prev the end of the last occurrence consumed in the
  // old one. For "a1b-a2b" with "a*b" to "*", the new length is 7 + 2 * (1 - 3) = 3 and the loop
  // writes "1", "-" and "2". Declined occurrences are not in done, so they are copied as part of
  // the untouched stretches.
  for (size_t n = 0; n < done.size(); ++n) {
    int s = wildcard_occurrence_start(*done[n]);
    int e = portion_end<T>(done[n]->at(done[n]->count - 1));
    if (s > prev) std::memcpy(o + at, t + prev, static_cast<size_t>(s - prev) * sizeof(T));
    at += s - prev;
    r.last_position = at;
    int wl = CharWidth<T>::count(built[n]);
    if (wl > 0) std::memcpy(o + at, built[n].data, static_cast<size_t>(wl) * sizeof(T));
    at += wl;
    prev = e;
  }
  int rest = CharWidth<T>::count(text) - prev;
  if (rest > 0) std::memcpy(o + at, t + prev, static_cast<size_t>(rest) * sizeof(T));
  text.take(out);
  return first_only ? r.last_position : static_cast<int>(done.size());
}

// Chooses the engine and the result for no replacement: -1 with kReplaceFirstOnly, where 0 is a
// valid position, otherwise 0. An empty find text, a maximum of 0 or less, and wildcards combined
// with backward change nothing.
template <class T>
int run(String& text, ReplaceRequest& r) {
  int initial = (r.flags & kReplaceFirstOnly) ? -1 : 0;
  int g = CharWidth<T>::count(r.find);
  int h = CharWidth<T>::count(r.replacement);
  if (r.maximum <= 0 || g <= 0 || ((r.flags & kReplaceWildcards) && (r.flags & kReplaceBackward))) return initial;
  // The engines replace g units per match: a set pattern, whose matches are
  // one unit long, is searched as the literal text instead.
  r.flags &= ~(kFindReturnEnd | kFindSet);
  if (r.flags & kReplaceWildcards) return wildcard_run<T>(text, r, g, h, initial);
  if (h == g) return same_length_run<T>(text, r, g, initial);
  return resize_run<T>(text, r, g, h, initial);
}

}  // namespace

// ---- Occurrences ----

int wildcard_occurrence_start(const WildcardA_Occurrence& o) { return o.count > 0 ? o.at(0)->position : 0; }

// An occurrence without portions has start and end 0, hence length 0.
int wildcard_occurrence_end(const WildcardA_Occurrence& o) {
  return o.count > 0 ? portion_end<char>(o.at(o.count - 1)) : 0;
}

// Use this form for occurrences found in UTF-16 text. The 8-bit form would count a last portion of
// 2 units as 4 and put the end too far along.
int wildcard_occurrence_end_wide(const WildcardA_Occurrence& o) {
  return o.count > 0 ? portion_end<char16_t>(o.at(o.count - 1)) : 0;
}

int wildcard_occurrence_length(const WildcardA_Occurrence& o) {
  return wildcard_occurrence_end(o) - wildcard_occurrence_start(o);
}

int wildcard_occurrence_length_wide(const WildcardA_Occurrence& o) {
  return wildcard_occurrence_end_wide(o) - wildcard_occurrence_start(o);
}

// ---- Comparators ----

int bytes_compare_n_qmark(const char* text, const char* pattern, int n) {
  return qmark_compare(text, pattern, n, false);
}

int bytes_compare_n_qmark_nocase(const char* text, const char* pattern, int n) {
  return qmark_compare(text, pattern, n, true);
}

int wchars_compare_n_qmark(const char16_t* text, const char16_t* pattern, int n) {
  return qmark_compare(text, pattern, n, false);
}

int wchars_compare_n_qmark_nocase(const char16_t* text, const char16_t* pattern, int n) {
  return qmark_compare(text, pattern, n, true);
}

bool bytes_have_line_break(const char* bytes, int n) { return have_line_break(bytes, n); }

bool wchars_have_line_break(const char16_t* text, int n) { return have_line_break(text, n); }

// ---- Finders ----

int text_find(const char* text, int text_length, const char* pattern, int pattern_length, int start, FindFlags flags,
              WildcardA_Occurrence* portions) {
  return finder(text, text_length, pattern, pattern_length, start, flags, portions);
}

int text_find_wide(const char16_t* text, int text_length, const char16_t* pattern, int pattern_length, int start,
                   FindFlags flags, WildcardA_Occurrence* portions) {
  return finder(text, text_length, pattern, pattern_length, start, flags, portions);
}

// Treats asterisks as wildcards even without kFindWildcards in flags, which only text_find looks
// at.
int wildcard_find(const char* text, int text_length, const char* pattern, int pattern_length, int start,
                  FindFlags flags, WildcardA_Occurrence* portions) {
  return wild_find(text, text_length, pattern, pattern_length, start, flags, portions);
}

int wildcard_find_wide(const char16_t* text, int text_length, const char16_t* pattern, int pattern_length, int start,
                       FindFlags flags, WildcardA_Occurrence* portions) {
  return wild_find(text, text_length, pattern, pattern_length, start, flags, portions);
}

// Expects portions already split, and returns the position of the portion at depth, not of the
// whole match. A depth outside the list gives -1. The whole-word and line flags have no effect
// here, as wild_find is what tests them.
int wildcard_match_portions(const char* text, int text_length, int position, WildcardA_Occurrence* portions, int depth,
                            FindFlags flags) {
  return match_portions(text, text_length, position, portions, depth, flags);
}

int wildcard_match_portions_wide(const char16_t* text, int text_length, int position, WildcardA_Occurrence* portions,
                                 int depth, FindFlags flags) {
  return match_portions(text, text_length, position, portions, depth, flags);
}

// Adds to what portions already holds, so clear a reused list first.
void wildcard_pattern_split(WildcardA_Occurrence* portions, const char* pattern, int pattern_length) {
  pattern_split(portions, pattern, pattern_length);
}

void wildcard_pattern_split_wide(WildcardA_Occurrence* portions, const char16_t* pattern, int pattern_length) {
  pattern_split(portions, pattern, pattern_length);
}

// ---- Replace-all ----

bool ReplaceRequest::declines(String& text, int position, int length) {
  // Once stop is set, later matches are declined without calling the callback, though the engine
  // goes on searching. Without a callback nothing is declined.
  if (stop) return true;
  return callback ? callback(text, *this, position, length) : false;
}

// The request is changed by the run: flags are cleared, and working and last_position are
// overwritten. Set it up again before using it for another text.
int replace_all_run(String& text, ReplaceRequest& request) { return run<char>(text, request); }

int replace_all_run_wide(String& text, ReplaceRequest& request) { return run<char16_t>(text, request); }

void qmark_substitute(String* destination, const char* replacement, const char* pattern, const char* matched,
                      int length) {
  qmark_sub(destination, replacement, pattern, matched, length);
}

void qmark_substitute_wide(String* destination, const char16_t* replacement, const char16_t* pattern,
                           const char16_t* matched, int length) {
  qmark_sub(destination, replacement, pattern, matched, length);
}

// ---- String entries ----

int String::find(const char* text, int start, uint32_t flags, int n, WildcardA_Occurrence* portions) const {
  return text_find(data, length, text, n, start, flags, portions);
}

// start and the result count UTF-16 units, not bytes.
int String::find_wide(const char16_t* text, int start, uint32_t flags, int n, WildcardA_Occurrence* portions) const {
  return text_find_wide(wdata(), length_wide(), text, n, start, flags, portions);
}

int String::find_n(const char* text, int n, int start, uint32_t flags) const {
  return text_find(data, length, text, n, start, flags, nullptr);
}

int String::find_n_wide(const char16_t* text, int n, int start, uint32_t flags) const {
  return text_find_wide(wdata(), length_wide(), text, n, start, flags, nullptr);
}

// Hits do not overlap: "aa" in "aaaa" counts 2, at 0 and 2.
int String::count_text(const char* text, int start, uint32_t flags) const {
  int n = text_length(text);
  if (n <= 0) return 0;
  // Each search resumes after the previous hit: a backward search or one
  // that returns match ends would find the same hit again.
  flags &= ~(kFindBackward | kFindReturnEnd);
  int k = 0;
  for (int i = find(text, start, flags, n); i >= 0; i = find(text, i + n, flags, n)) ++k;
  return k;
}

// The array must end with a null pointer; the loop has no other limit.
bool String::contains_any_nocase_array(const char* const* texts) const {
  if (!texts) return false;
  for (const char* const* t = texts; *t; ++t)
    if (find(*t, 0, kFindNoCase) >= 0) return true;
  return false;
}

// Returns the number of replacements, or with kReplaceFirstOnly the position of the one made and
// -1 if there was none. Outside wildcard mode the number also includes the matches passed over by
// skip.
int String::replace_all_n(const char* find, int find_length, const char* replacement, int replacement_length,
                          uint32_t flags, int start, int maximum, uint32_t skip) {
  ReplaceRequest r;
  r.flags = flags;
  r.start = start;
  r.maximum = maximum;
  r.skip = skip;
  r.find.assign_bytes(find, find_length);
  r.replacement.assign_bytes(replacement, replacement_length);
  return replace_all_run(*this, r);
}

int String::replace_all(const char* find, const char* replacement, uint32_t flags, int start, int maximum,
                        uint32_t skip) {
  return replace_all_n(find, INT_MAX, replacement, INT_MAX, flags, start, maximum, skip);
}

int String::replace_all_string(const char* find, const String& replacement, uint32_t flags, int start, int maximum,
                               uint32_t skip) {
  return replace_all_n(find, INT_MAX, replacement.data, replacement.length, flags, start, maximum, skip);
}

// The explicit length of 1 is needed because the single character has no zero after it.
int String::replace_all_char(const char* find, char replacement, uint32_t flags, int start) {
  return replace_all_n(find, INT_MAX, &replacement, 1, flags, start, INT_MAX, 0);
}

// The lengths and start count UTF-16 units; the request holds both texts as bytes, as the 8-bit
// form does.
int String::replace_all_wide_n(const char16_t* find, int find_length, const char16_t* replacement,
                               int replacement_length, uint32_t flags, int start, int maximum, uint32_t skip) {
  ReplaceRequest r;
  r.flags = flags;
  r.start = start;
  r.maximum = maximum;
  r.skip = skip;
  r.find.assign_bytes_wide_n(find, find_length);
  r.replacement.assign_bytes_wide_n(replacement, replacement_length);
  return replace_all_run_wide(*this, r);
}

int String::replace_all_wide(const char16_t* find, const char16_t* replacement, uint32_t flags, int start, int maximum,
                             uint32_t skip) {
  return replace_all_wide_n(find, INT_MAX, replacement, INT_MAX, flags, start, maximum, skip);
}

int String::replace_all_wide_string(const char16_t* find, const String& replacement, uint32_t flags, int start,
                                    int maximum, uint32_t skip) {
  return replace_all_wide_n(find, INT_MAX, replacement.w_str(), replacement.length_wide(), flags, start, maximum, skip);
}

// Edits the string at each hit instead of collecting positions. Resuming at i + 1 steps over the c
// just written, so it cannot become part of a new match: replacing "ab" with 'a' in "abb" gives
// "ab" and a count of 1, whereas resuming at i would match again.
int String::replace_text_with_wchar_wide(const char16_t* text, char16_t c, uint32_t flags) {
  int n = units_length(text);
  if (!data || n <= 0) return 0;
  int k = 0;
  for (int i = find_wide(text, 0, flags, n); i >= 0; i = find_wide(text, i + 1, flags, n)) {
    replace_range_wchar(i, n, c);
    ++k;
  }
  return k;
}
