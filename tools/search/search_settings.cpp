// The search settings, the pattern and the replacement template they make,
// and searching and replacing in a plain text.
#include "tools/search/tw_search_settings.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/tw_regex.h"
#include "core/tw_varstore.h"
#include "storage/tw_ini.h"

namespace {

// Turns the user's search settings into a regular expression and a replacement template, and runs
// them over a plain string. Literal and wildcard searches share the path of regular expressions:
// search_pattern_build escapes literal text and makes each wildcard a numbered group,
// search_replacement_build refers to those groups by number, and template_expand fills them in for
// each match. search_in_text_wide joins these steps and reports through TextSearchRun, whose
// position is both where to start and where the run ended up. The settings are loaded and saved
// through exchange.
constexpr uint32_t kRegexCaseless = 0x8;
// The most backtracking steps one match may take.
constexpr uint32_t kSearchReplaceMatchLimit = 1000000;

bool regex_special(char16_t c) {
  return c == u'\\' || c == u'^' || c == u'$' || c == u'.' || c == u'|' || c == u'?' || c == u'*' || c == u'+' ||
         c == u'(' || c == u')' || c == u'[' || c == u']' || c == u'{' || c == u'}';
}

String wide_string(const std::u16string& text) {
  String s;
  s.assign_wide(text.c_str(), static_cast<int>(text.size()));
  return s;
}

std::u16string std_wide(const String& text) {
  const int n = text.length_wide();
  return n > 0 ? std::u16string(text.w_str(), static_cast<size_t>(n)) : std::u16string();
}

// Expands a replacement template for one match: "$$" is "$", "$n" and
// "${n}" the text of group n (empty when it took no part). False for a
// group the pattern does not have.
bool template_expand(const std::u16string& templ, const RegexMatch& m, const std::u16string& subject, int groups,
                     std::u16string& out) {
  for (size_t i = 0; i < templ.size(); ++i) {
    const char16_t c = templ[i];
    if (c != u'$' || i + 1 >= templ.size()) {
      out += c;
      continue;
    }
    size_t j = i + 1;
    const bool braced = templ[j] == u'{';
    if (templ[j] == u'$') {
      out += u'$';
      i = j;
      continue;
    }
    if (braced) ++j;
    size_t k = j;
    // The loop stops taking digits once n reaches 100000, so a long row of them cannot overflow
    // it.
    int64_t n = 0;
    while (k < templ.size() && templ[k] >= u'0' && templ[k] <= u'9' && n < 100000) n = n * 10 + (templ[k++] - u'0');
    if (k == j || (braced && (k >= templ.size() || templ[k] != u'}'))) {
      out += c;
      continue;
    }
    // The digits are taken as one number, so "$12" with a pattern of one group is refused, not
    // read as group 1 and a "2"; "$0" passes and gives the whole match.
    if (n > groups) return false;
    const int start = m.group_start(static_cast<unsigned>(n));
    if (start >= 0) out += subject.substr(static_cast<size_t>(start), static_cast<size_t>(m.group_length(static_cast<unsigned>(n))));
    i = braced ? k : k - 1;
  }
  return true;
}

// Makes one match from the start of the subject to learn the count. Without a match it is -1,
// which makes template_expand refuse every numbered group.
int capture_count(const Regex& regex, const std::u16string& subject) {
  // The pairs of a match are the groups plus the whole match.
  RegexMatch m;
  Regex& r = const_cast<Regex&>(regex);
  r.match_wide(m, subject.c_str(), static_cast<int>(subject.size()), 0, 0);
  return m.pair_count > 0 ? static_cast<int>(m.pair_count) - 1 : -1;
}

}  // namespace

// ---- Settings ----

bool SearchSettings::uses_question_mark() const {
  return advanced_mode == SearchAdvancedMode::QuestionMark || advanced_mode == SearchAdvancedMode::QuestionMarkAsterisk;
}

bool SearchSettings::uses_asterisk() const {
  return advanced_mode == SearchAdvancedMode::Asterisk || advanced_mode == SearchAdvancedMode::QuestionMarkAsterisk;
}

bool SearchSettings::is_backward() const {
  return direction == SearchDirection::BackwardFromHere || direction == SearchDirection::BackwardFromEnd;
}

void SearchSettings::exchange(VarStore& store) {
  String replace_text = wide_string(replacement);
  String search = wide_string(search_text);
  int mode = static_cast<int>(advanced_mode);
  int way = static_cast<int>(direction);
  store.wide_string_exchange("ReplaceString2", &replace_text);
  store.wide_string_exchange("SearchString2", &search);
  store.bool_exchange("CaseSensitive", &case_sensitive);
  store.bool_exchange("WholeWord", &whole_word);
  store.int_exchange("AdvancedMode", &mode);
  store.bool_exchange("PromptOnReplace", &prompt_on_replace);
  store.bool_exchange("ReplaceAll", &replace_all);
  store.bool_exchange("Option1", &option1);
  store.bool_exchange("Option2", &option2);
  store.int_exchange("Direction", &way);
  if (!store.writing) {
    replacement = std_wide(replace_text);
    search_text = std_wide(search);
    // A stored number outside the enum falls back to a default, so 7 gives None. The numbers are
    // saved as they are, so changing the order of the enumerators would change what saved settings
    // mean.
    advanced_mode = mode >= 0 && mode <= 4 ? static_cast<SearchAdvancedMode>(mode) : SearchAdvancedMode::None;
    direction = way >= 0 && way <= 3 ? static_cast<SearchDirection>(way) : SearchDirection::ForwardFromHere;
  }
}

bool SearchSettings::load_save(bool save) {
  IniStore store;
  store.init_globals();
  if (!store.section_set("Search")) return false;
  store.writing = save;
  exchange(store);
  return true;
}

// ---- Pattern and replacement ----

std::u16string search_pattern_build(const SearchSettings& settings, int32_t* wildcard_groups) {
  int32_t groups = 0;
  std::u16string pattern;
  const std::u16string& text = settings.search_text;
  if (settings.is_regex()) {
    pattern = text;
  } else {
    for (size_t i = 0; i < text.size(); ++i) {
      const char16_t c = text[i];
      // With both wildcards on, "a?c*." becomes "a(.)c(.*?)\." with 2 groups. A wildcard whose
      // mode is off drops to the last branch and is escaped as a literal.
      if (c == u'?' && settings.uses_question_mark()) {
        pattern += u"(.)";
        ++groups;
      } else if (c == u'*' && settings.uses_asterisk()) {
        if (i + 1 < text.size() && text[i + 1] == u'*') {
          pattern += u"\\*";
          ++i;
        } else {
          // Lazy, so that it takes as little as it can: "a*b" on "axbxb" matches "axb".
          pattern += u"(.*?)";
          ++groups;
        }
      } else {
        if (regex_special(c)) pattern += u'\\';
        pattern += c;
      }
    }
  }
  // The inner group is not captured, so group numbers stay as they are, and it holds alternatives
  // together: without it "a|b" would have the left test on "a" only and the right one on "b" only.
  // Just ASCII letters, digits and "_" count as word characters.
  if (!pattern.empty() && settings.whole_word) pattern = u"(?<![A-Za-z0-9_])(?:" + pattern + u")(?![A-Za-z0-9_])";
  if (wildcard_groups) *wildcard_groups = groups;
  return pattern;
}

std::u16string search_replacement_build(const SearchSettings& settings) {
  if (settings.is_regex()) return settings.replacement;
  // The group numbers of the search's "?" and "*", in order.
  std::vector<int> marks, stars;
  // This walk must count exactly as search_pattern_build does, "**" included, or the references
  // would point at the wrong groups. Searching "*-?" and replacing with "?=*" gives "${2}=${1}",
  // so "ab-c" becomes "c=ab".
  int group = 0;
  const std::u16string& text = settings.search_text;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'?' && settings.uses_question_mark()) {
      marks.push_back(++group);
    } else if (text[i] == u'*' && settings.uses_asterisk()) {
      if (i + 1 < text.size() && text[i + 1] == u'*') {
        ++i;
      } else {
        stars.push_back(++group);
      }
    }
  }
  std::u16string out;
  size_t next_mark = 0, next_star = 0;
  const std::u16string& r = settings.replacement;
  for (size_t i = 0; i < r.size(); ++i) {
    const char16_t c = r[i];
    // The braces end the number: "?5" must become "${1}5", since "$15" would ask for group 15. A
    // "?" beyond those in the search stays a literal.
    if (c == u'?' && settings.uses_question_mark() && next_mark < marks.size()) {
      out += u"${";
      for (char ch : std::to_string(marks[next_mark++])) out += static_cast<char16_t>(ch);
      out += u'}';
    } else if (c == u'*' && settings.uses_asterisk() && i + 1 < r.size() && r[i + 1] == u'*') {
      out += u'*';
      ++i;
    } else if (c == u'*' && settings.uses_asterisk() && next_star < stars.size()) {
      out += u"${";
      for (char ch : std::to_string(stars[next_star++])) out += static_cast<char16_t>(ch);
      out += u'}';
    } else if (c == u'$') {
      // Doubled, so that template_expand gives it back as a plain dollar sign.
      out += u"$$";
    } else {
      out += c;
    }
  }
  return out;
}

// ---- A plain text ----

SearchRunResult search_in_text_wide(const SearchSettings& settings, std::u16string& text, TextSearchRun& run) {
  run.match_length = 0;
  if (settings.search_text.empty()) return SearchRunResult::NothingToDo;
  const bool backward = settings.is_backward();
  if (backward && (settings.is_regex() || settings.uses_asterisk())) return SearchRunResult::NothingToDo;
  const std::u16string pattern = search_pattern_build(settings, nullptr);
  Regex regex;
  regex.match_limit = kSearchReplaceMatchLimit;
  if (!regex.compile_wide(pattern.c_str(), settings.case_sensitive ? 0 : kRegexCaseless)) {
    return SearchRunResult::NothingToDo;
  }
  const int length = static_cast<int>(text.size());
  int from = std::clamp(run.position, 0, length);
  if (!settings.replace) {
    int found = -1, found_length = 0;
    // Nothing is matched from right to left: a backward search walks the matches from the start
    // and keeps the last one ending at or before `from`. For "abc" in "abcabc" from 5, the match
    // at 0 is kept, and the one at 3 ends at 6 and stops the walk.
    for (int start = backward ? 0 : from; start <= length;) {
      RegexMatch m;
      const int rc = regex.match_wide(m, text.c_str(), length, start, 0);
      if (rc < 1) {
        if (regex_result_is_limit(rc)) return SearchRunResult::TooMuchWork;
        break;
      }
      const int at = m.group_start(0), size = m.group_length(0);
      if (backward && at + size > from) break;
      found = at;
      found_length = size;
      if (!backward) break;
      // At least one further on, or an empty match would be found again at the same place for
      // ever.
      start = std::max(at + size, at + 1);
    }
    if (found < 0) return SearchRunResult::NotFound;
    run.position = found;
    run.match_length = found_length;
    return SearchRunResult::Done;
  }
  const std::u16string templ = search_replacement_build(settings);
  const int groups = capture_count(regex, text);
  // The result is built apart from `text`, which is assigned only at the end, so both error
  // returns in the loop leave the caller's text as it was.
  std::u16string out = text.substr(0, static_cast<size_t>(from));
  int copied = from;
  int start = from;
  int replaced = 0;
  while (start <= length) {
    RegexMatch m;
    const int rc = regex.match_wide(m, text.c_str(), length, start, 0);
    if (rc < 1) {
      if (regex_result_is_limit(rc)) return SearchRunResult::TooMuchWork;
      break;
    }
    const int at = m.group_start(0), size = m.group_length(0);
    out += text.substr(static_cast<size_t>(copied), static_cast<size_t>(at - copied));
    if (!template_expand(templ, m, text, groups, out)) return SearchRunResult::MissingSubpattern;
    copied = at + size;
    run.position = static_cast<int32_t>(out.size());
    ++replaced;
    if (!settings.replace_all) break;
    // An empty match carries the character after it along: "x*" replaced by "-" throughout "ab"
    // gives "-a-b-". After an empty match at the very end, `copied` is one past the length, where
    // substr would throw; the test before the tail is copied keeps that from happening.
    if (size == 0) {
      if (at < length) out += text[static_cast<size_t>(at)];
      copied = at + 1;
    }
    start = std::max(at + size, at + 1);
  }
  if (replaced == 0) return SearchRunResult::NotFound;
  if (copied < length) out += text.substr(static_cast<size_t>(copied));
  text = std::move(out);
  run.replacements += replaced;
  return SearchRunResult::Done;
}
