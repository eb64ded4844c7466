// The search engine of the editboxes: plain text through the core's finder
// (case and whole words), asterisk wildcards through its wildcard search,
// and regular expressions through PCRE2 with a match limit; 8-bit text is
// searched in its own code page, so that positions are the text's own.
#include "controls/editbox/tw_edit_search.h"

// Width 0 tells pcre2.h to define no width-generic function names. Only its option constants are
// used here; the 8-bit and 16-bit calls go through Regex. It must stand before the include.
#define PCRE2_CODE_UNIT_WIDTH 0
#include <pcre2.h>

#include <algorithm>

#include "controls/editbox/tw_edit_text.h"
#include "core/tw_pattern.h"
#include "core/tw_regex.h"

namespace {

// Start and length count units of the searched text, not bytes.
struct SearchHit {
  SearchResult result = SearchResult::NotFound;
  int32_t start = -1;
  int32_t length = 0;
};

// One pass over [from, end) forwards or over the characters before `from`
// backwards, on text of one width.
template <class U>
SearchHit search_pass(const U* text, int32_t n, const String& pattern, const SearchState& state, int32_t from,
                      bool reverse, Regex* regex) {
  SearchHit hit;
  // The pattern must already have the width of the text, since its bytes are simply read as U.
  const U* p = reinterpret_cast<const U*>(pattern.data);
  int32_t plen = pattern.length / static_cast<int32_t>(sizeof(U));
  if (state.mode == SearchMode::RegularExpression) {
    // Expressions run forwards only; a backward request finds nothing.
    if (reverse) return hit;
    RegexMatch m;
    // at may equal n, so that an empty match at the very end can be found. With "x*" on "abcd"
    // from 3, the empty match at 3 is passed over and the one at 4 is returned with length 0.
    for (int32_t at = from; at <= n;) {
      int r = 0;
      if constexpr (sizeof(U) == 1) {
        r = regex->match(m, reinterpret_cast<const char*>(text), n, at, 0);
      } else {
        r = regex->match_wide(m, reinterpret_cast<const char16_t*>(text), n, at, 0);
      }
      // Hitting the match limit is reported as its own result, which also keeps search_run from
      // starting a second costly pass.
      if (regex_result_is_limit(r)) {
        hit.result = SearchResult::TooMuchWork;
        return hit;
      }
      // No match and the remaining errors of the engine both end as not found.
      if (r < 1) return hit;
      // An empty match where the search began is passed over.
      if (m.group_length(0) == 0 && m.group_start(0) == from) {
        at = m.group_start(0) + 1;
        continue;
      }
      hit.result = SearchResult::Found;
      hit.start = m.group_start(0);
      hit.length = m.group_length(0);
      return hit;
    }
    return hit;
  }
  FindFlags flags = 0;
  if (!state.options.has(SearchOption::MatchCase)) flags |= kFindNoCase;
  if (state.options.has(SearchOption::WholeWord)) flags |= kFindWholeWord;
  if (state.mode == SearchMode::Wildcards || state.mode == SearchMode::WildcardsAcrossLines) {
    if (reverse) return hit;
    flags |= kFindWildcards;
    if (state.mode == SearchMode::WildcardsAcrossLines) flags |= kFindStarSpansLines;
    WildcardA_Occurrence portions;
    int32_t found = -1;
    if constexpr (sizeof(U) == 1) {
      found = text_find(reinterpret_cast<const char*>(text), n, reinterpret_cast<const char*>(p), plen, from, flags,
                        &portions);
    } else {
      found = text_find_wide(reinterpret_cast<const char16_t*>(text), n, reinterpret_cast<const char16_t*>(p), plen,
                             from, flags, &portions);
    }
    // The return value serves only as a test; the place of the hit comes from the recorded
    // portions, because an asterisk makes its length differ from the pattern's.
    if (found < 0 || portions.count == 0) return hit;
    hit.result = SearchResult::Found;
    hit.start = wildcard_occurrence_start(portions);
    hit.length = (sizeof(U) == 1 ? wildcard_occurrence_end(portions) : wildcard_occurrence_end_wide(portions)) - hit.start;
    return hit;
  }
  if (reverse) flags |= kFindBackward;
  int32_t found = -1;
  if constexpr (sizeof(U) == 1) {
    found = text_find(reinterpret_cast<const char*>(text), n, reinterpret_cast<const char*>(p), plen, from, flags);
  } else {
    found = text_find_wide(reinterpret_cast<const char16_t*>(text), n, reinterpret_cast<const char16_t*>(p), plen,
                           from, flags);
  }
  if (found < 0) return hit;
  hit.result = SearchResult::Found;
  hit.start = found;
  // Plain text matches unit for unit, so the hit is as long as the pattern.
  hit.length = plen;
  return hit;
}

// Searches from the given position and, if nothing is found, once more over the whole text. The
// second pass does not stop at from, so a match lying across it is found too: "ba" in "abab" from
// 2 is found at 1.
template <class U>
SearchHit search_run(const U* text, int32_t n, const String& pattern, const SearchState& state, int32_t from,
                     bool reverse, Regex* regex) {
  SearchHit hit = search_pass(text, n, pattern, state, from, reverse, regex);
  if (hit.result != SearchResult::NotFound) return hit;
  // Once round: from the other end of the text.
  return search_pass(text, n, pattern, state, reverse ? n : 0, reverse, regex);
}

}  // namespace

// One state shared by all callers. It is allocated once and never deleted, so the reference stays
// usable even while other static objects are destroyed at exit.
SearchState& edit_search_state() {
  static SearchState* state = new SearchState();
  return *state;
}

// Returned by reference, so callers both read and change the one shared flag.
bool& edit_search_replace_requested() {
  static bool requested = false;
  return requested;
}

// Prepares pattern and expression once, then lets search_run do the passes. start and length may
// be null and are written only when something is found.
SearchResult edit_search_find(const EditText& text, const SearchState& state, int32_t from, bool reverse,
                              int32_t* start, int32_t* length) {
  if (state.text.length == 0 || text.text_units() == 0) return SearchResult::NotFound;
  if (reverse && state.mode != SearchMode::Plain) return SearchResult::NotFound;
  const bool wide = text.is_wide();
  // The search text in the text's own width.
  String pattern;
  // The search text is kept wide and is converted with the editbox's code page for 8-bit text. A
  // failed conversion leaves the pattern empty, which counts as not found.
  text.units_from(state.text, TextWidth::Wide, pattern);
  if (pattern.length == 0) return SearchResult::NotFound;
  Regex regex;
  regex.match_limit = kSearchMatchLimit;
  if (state.mode == SearchMode::RegularExpression) {
    // Multiline lets ^ and $ match at line breaks inside the text. The whole-word option has no
    // effect on expressions.
    uint32_t options = PCRE2_MULTILINE;
    if (!state.options.has(SearchOption::MatchCase)) options |= PCRE2_CASELESS;
    bool compiled = wide ? regex.compile_wide(pattern.w_str(), options) : regex.compile(pattern.c_str(), options);
    if (!compiled) return SearchResult::BadPattern;
  }
  int32_t n = text.text_units();
  from = std::clamp(from, 0, n);
  SearchHit hit = wide ? search_run(text.text.wdata(), n, pattern, state, from, reverse, &regex)
                       : search_run(text.text.data, n, pattern, state, from, reverse, &regex);
  if (hit.result == SearchResult::Found) {
    if (start) *start = hit.start;
    if (length) *length = hit.length;
  }
  return hit.result;
}

// Searches a bare wide buffer, forwards and without going round: it calls search_pass directly, so
// a caller can walk from hit to hit and stop at the end. A negative from starts at 0, and no
// conversion is needed as both sides are wide.
SearchResult text_search_find_wide(const char16_t* text, int32_t n, const SearchState& state, int32_t from,
                                   int32_t* start, int32_t* length) {
  if (state.text.length == 0 || n <= 0 || from > n) return SearchResult::NotFound;
  Regex regex;
  regex.match_limit = kSearchMatchLimit;
  if (state.mode == SearchMode::RegularExpression) {
    uint32_t options = PCRE2_MULTILINE;
    if (!state.options.has(SearchOption::MatchCase)) options |= PCRE2_CASELESS;
    if (!regex.compile_wide(state.text.w_str(), options)) return SearchResult::BadPattern;
  }
  const SearchHit hit = search_pass(text, n, state.text, state, std::max(from, 0), false, &regex);
  if (hit.result == SearchResult::Found) {
    if (start) *start = hit.start;
    if (length) *length = hit.length;
  }
  return hit.result;
}

#undef PCRE2_CODE_UNIT_WIDTH
