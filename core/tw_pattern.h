// The text finder that every text search goes through (case, whole word,
// '?' and set patterns, '*' wildcards, double-quote skipping, backward
// search, line anchors), its '?' comparators, and the replace-all engines.
#pragma once

#include <climits>
#include <cstdint>

#include "core/tw_find_flags.h"
#include "core/tw_string.h"
#include "core/tw_vector.h"

// One piece of an asterisk pattern and where it matched.
struct WildcardA_Portion {
  String text;
  int32_t position = 0;
};
TW_ELEMENT_TYPE_NAME(WildcardA_Portion, "struct WildcardA_Portion");

// One wildcard match: a PointerVector of the pattern's pieces in order, each
// holding the position where it matched (pieces never move while held).
class WildcardA_Occurrence : public PointerVector<WildcardA_Portion> {};

int wildcard_occurrence_start(const WildcardA_Occurrence& occurrence);
int wildcard_occurrence_end(const WildcardA_Occurrence& occurrence);
int wildcard_occurrence_end_wide(const WildcardA_Occurrence& occurrence);
int wildcard_occurrence_length(const WildcardA_Occurrence& occurrence);
int wildcard_occurrence_length_wide(const WildcardA_Occurrence& occurrence);

// '?' comparators: 0 when the n units are equal, a '?' of the pattern
// matching any unit; else -1 or 1. n >= 1, both pointers valid.
int bytes_compare_n_qmark(const char* text, const char* pattern, int n);
int bytes_compare_n_qmark_nocase(const char* text, const char* pattern, int n);
int wchars_compare_n_qmark(const char16_t* text, const char16_t* pattern, int n);
int wchars_compare_n_qmark_nocase(const char16_t* text, const char16_t* pattern, int n);
// True when a CR or LF occurs among the first n units (false for null).
bool bytes_have_line_break(const char* bytes, int n);
bool wchars_have_line_break(const char16_t* text, int n);

// The finder. text_length -1 measures the text, pattern_length INT_MAX the
// pattern. Returns the index of the match (its end with kFindReturnEnd), -1
// when none. portions (may be null) receives a wildcard match's pieces.
int text_find(const char* text, int text_length, const char* pattern, int pattern_length, int start, FindFlags flags,
              WildcardA_Occurrence* portions = nullptr);
int text_find_wide(const char16_t* text, int text_length, const char16_t* pattern, int pattern_length, int start,
                   FindFlags flags, WildcardA_Occurrence* portions = nullptr);
// The asterisk search (reached through kFindWildcards): start of the match.
int wildcard_find(const char* text, int text_length, const char* pattern, int pattern_length, int start,
                  FindFlags flags, WildcardA_Occurrence* portions = nullptr);
int wildcard_find_wide(const char16_t* text, int text_length, const char16_t* pattern, int pattern_length, int start,
                       FindFlags flags, WildcardA_Occurrence* portions = nullptr);
// Position of the portion at this depth for a complete match of the
// portions from position on; -1 when none.
int wildcard_match_portions(const char* text, int text_length, int position, WildcardA_Occurrence* portions, int depth,
                            FindFlags flags);
int wildcard_match_portions_wide(const char16_t* text, int text_length, int position, WildcardA_Occurrence* portions,
                                 int depth, FindFlags flags);
// Appends the pattern's portions: a single '*' separates, "**" stands for a
// literal '*'.
void wildcard_pattern_split(WildcardA_Occurrence* portions, const char* pattern, int pattern_length);
void wildcard_pattern_split_wide(WildcardA_Occurrence* portions, const char16_t* pattern, int pattern_length);

// The record that drives one replace-all run.
struct ReplaceRequest {
  // Returns true to decline the match at position (length units).
  using Callback = bool (*)(String& text, ReplaceRequest& request, int position, int length);

  FindFlags flags = 0;
  int32_t start = 0;
  int32_t limit = INT_MAX;  // not read by the engines
  uint32_t skip = 0;        // the first so many matches are passed over
  int32_t maximum = INT_MAX;
  Callback callback = nullptr;
  intptr_t callback_data = 0;  // for the callback's own use
  String find;
  String replacement;
  String working;     // what will be written for the current match
  bool stop = false;  // once set, every further match is declined
  int32_t reserved1 = 0;
  int32_t reserved2 = 0;
  int32_t last_position = -1;
  uint8_t reserved3 = 0;

  bool declines(String& text, int position, int length);
};

// Replaces the request's matches in text. Returns the number of
// replacements; with kReplaceFirstOnly the position of the first
// replacement, or -1. The in-place and resizing runs count the matches
// passed over by the skip count too; the wildcard run counts only the
// occurrences it replaced.
int replace_all_run(String& text, ReplaceRequest& request);
int replace_all_run_wide(String& text, ReplaceRequest& request);

// Writes length units of the replacement (INT_MAX: measured), each '?'
// taking the unit of the matched text that stands at the pattern's next
// '?'. A null matched text means the destination's own content.
void qmark_substitute(String* destination, const char* replacement, const char* pattern, const char* matched,
                      int length);
void qmark_substitute_wide(String* destination, const char16_t* replacement, const char16_t* pattern,
                           const char16_t* matched, int length);
