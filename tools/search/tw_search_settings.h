// What the search and replace window edits: the last search (texts,
// options, mode, direction), kept in section "Search" of "globals.ini",
// and how it becomes one regular expression. Plain text is escaped; in the
// wildcard modes "?" becomes one captured character and "*" a captured
// shortest run, and the same wildcards in the replacement take what their
// counterparts matched; whole words are bounded by \b. Every search runs
// under a match limit.
#pragma once

#include <cstdint>
#include <string>

class VarStore;

enum class SearchAdvancedMode : int32_t {
  None = 0,
  QuestionMark = 1,
  Asterisk = 2,
  QuestionMarkAsterisk = 3,
  RegularExpression = 4,
};

enum class SearchDirection : int32_t {
  ForwardFromHere = 0,
  BackwardFromHere = 1,
  ForwardFromBeginning = 2,
  BackwardFromEnd = 3,
};

struct SearchSettings {
  std::u16string replacement;
  std::u16string search_text;
  bool case_sensitive = false;
  bool whole_word = false;
  SearchAdvancedMode advanced_mode = SearchAdvancedMode::None;
  bool prompt_on_replace = true;
  bool replace_all = false;
  bool replace = false;
  bool option1 = false;
  bool option2 = false;
  SearchDirection direction = SearchDirection::ForwardFromHere;
  // Not kept: the not-found box offers "Revise" (the run then ends with
  // SearchRunResult::Revise and the caller opens the window again).
  bool offer_revise = false;

  void reset() { *this = SearchSettings(); }
  // The keys in order ("ReplaceString2", "SearchString2", "CaseSensitive",
  // "WholeWord", "AdvancedMode", "PromptOnReplace", "ReplaceAll",
  // "Option1", "Option2", "Direction"); out-of-range numbers read as 0.
  void exchange(VarStore& store);
  // Reads or writes section "Search" of "globals.ini".
  bool load_save(bool save);

  bool uses_question_mark() const;
  bool uses_asterisk() const;
  bool is_regex() const { return advanced_mode == SearchAdvancedMode::RegularExpression; }
  bool is_backward() const;
};

// The regular expression a search stands for (empty for an empty search
// text) and how many wildcard groups it captures.
std::u16string search_pattern_build(const SearchSettings& settings, int32_t* wildcard_groups);
// The replacement as a template of literal text and "$n" references: in
// a regular-expression search as typed; in the wildcard modes the n-th "?"
// (or "*") refers to what the n-th "?" (or "*") of the search matched, and
// one beyond the search's own stays a literal character; else literal. In
// the asterisk modes "**" stands for one literal "*".
std::u16string search_replacement_build(const SearchSettings& settings);

// The outcomes of the drivers.
enum class SearchRunResult : int32_t {
  Done = 0,            // found, or replaced
  NothingToDo = 1,     // empty search text, a pattern that does not compile, a direction it cannot take
  NotFound = 2,
  NothingReplaced = 3,
  StoppedAfterReplacing = 4,
  StoppedWithNone = 5,
  AllUndone = 6,
  Revise = 7,             // the user chose to change the search
  MissingSubpattern = 8,  // the replacement refers to a subpattern the pattern does not have
  TooMuchWork = 9,        // the match limit stopped the search
};

// One search or replacement over a plain text from a position (forward;
// backward for plain and "?" searches only): a search gives the match's
// start and length; replacing replaces the first match or all of them and
// leaves the position after the last replacement.
struct TextSearchRun {
  int32_t position = 0;
  int32_t match_length = 0;
  int32_t replacements = 0;
};
SearchRunResult search_in_text_wide(const SearchSettings& settings, std::u16string& text, TextSearchRun& run);
