// Searching an editbox's text: the program-wide search state (the text, its
// options and its mode: plain, asterisk wildcards or a regular expression)
// and the engine that finds the next occurrence from a position, forwards
// or backwards, wrapping round the text. Regular expressions run under a
// match limit, so a pattern that would backtrack without end stops and
// says so instead of hanging the window.
#pragma once

#include <cstdint>

#include "core/tw_flag_word.h"
#include "core/tw_string.h"

class EditText;

enum class SearchOption : uint32_t {
  None = 0,
  MatchCase = 0x1,
  WholeWord = 0x2,
  LineBreaksNormalized = 0x4,  // a multi-line editbox's line breaks are made its own style first
};
template <>
struct FlagEnumTraits<SearchOption> {
  static constexpr bool enabled = true;
};

// How the search text is read.
enum class SearchMode : int32_t {
  Plain = 0,
  Wildcards = 2,          // '*' matches any run of characters within a line
  WildcardsAcrossLines = 3,
  RegularExpression = 4,
};

struct SearchState {
  String text;  // UTF-16
  FlagWord<SearchOption> options;
  SearchMode mode = SearchMode::Plain;
  // The replacements of the replace run the search window made last, -1
  // when it only asked for a search.
  int32_t replaced = -1;
};

// The program's search state of the editboxes, and whether the last
// search asked to replace.
SearchState& edit_search_state();
bool& edit_search_replace_requested();

// The results of a search.
enum class SearchResult : int32_t {
  Found = 0,
  NotFound = 7,      // nothing found: the search may be revised
  BadPattern = 8,    // the regular expression does not compile
  TooMuchWork = 9,   // the regular expression reached its match limit
};

// The most backtracking steps one regular-expression match may take.
constexpr uint32_t kSearchMatchLimit = 1000000;

// Searches the text from a position (the characters after it forwards, the
// ones before it backwards), wrapping round once; a hit gives its start and
// length. Reverse searches take plain text only (the other modes find
// nothing backwards).
SearchResult edit_search_find(const EditText& text, const SearchState& state, int32_t from, bool reverse,
                              int32_t* start, int32_t* length);

// One forward pass over UTF-16 text from a position to its end (no
// wrapping), for searches that walk texts of their own, such as the cells
// of a table column.
SearchResult text_search_find_wide(const char16_t* text, int32_t n, const SearchState& state, int32_t from,
                                   int32_t* start, int32_t* length);
