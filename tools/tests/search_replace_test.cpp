// Search and replace headless: the patterns and replacement templates the
// settings make (the "?" and "*" wildcards, "**", whole words), searching
// and replacing in a text as one table ("$n" references, a missing
// subpattern, empty matches, backward), a pathological pattern bounded,
// the settings kept, and the window over an editbox through its routes
// (Ctrl+R): replacing all as one undo step, Undo back to the start, the
// Begin checks, a password field never searched.
#include <functional>
#include <string>

#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/tests/controls_test_support.h"
#include "controls/tests/input_test_support.h"
#include "storage/tests/settings_test_support.h"
#include "tools/search/tw_search_window.h"
#include "tools/tw_tools.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"

namespace {

std::u16string w16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }
std::string n8(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

SearchSettings settings_of(const char* search, const char* replacement, SearchAdvancedMode mode, bool all = true) {
  SearchSettings s;
  s.search_text = w16(search);
  s.replacement = w16(replacement);
  s.advanced_mode = mode;
  s.replace = true;
  s.replace_all = all;
  s.prompt_on_replace = false;
  return s;
}

TEST(SearchPatternTest, WildcardsMapToGroupsAndTheReplacementTakesThem) {
  struct Case {
    const char* search;
    const char* replacement;
    SearchAdvancedMode mode;
    bool whole_word;
    const char* pattern;
    const char* templ;
  };
  const Case cases[] = {
      {"a.b(c)", "x$y", SearchAdvancedMode::None, false, "a\\.b\\(c\\)", "x$$y"},
      {"c?t", "d?g", SearchAdvancedMode::QuestionMark, false, "c(.)t", "d${1}g"},
      {"c?t*", "?*?", SearchAdvancedMode::QuestionMark, false, "c(.)t\\*", "${1}*?"},
      {"a*c", "[*]", SearchAdvancedMode::Asterisk, false, "a(.*?)c", "[${1}]"},
      {"a**c", "**", SearchAdvancedMode::Asterisk, false, "a\\*c", "*"},
      {"?x*y", "*?", SearchAdvancedMode::QuestionMarkAsterisk, false, "(.)x(.*?)y", "${2}${1}"},
      {"(\\w+) (\\w+)", "$2 $1", SearchAdvancedMode::RegularExpression, false, "(\\w+) (\\w+)", "$2 $1"},
      {"cat", "dog", SearchAdvancedMode::None, true, "(?<![A-Za-z0-9_])(?:cat)(?![A-Za-z0-9_])", "dog"},
  };
  for (const Case& c : cases) {
    SearchSettings s = settings_of(c.search, c.replacement, c.mode);
    s.whole_word = c.whole_word;
    EXPECT_EQ(n8(search_pattern_build(s, nullptr)), c.pattern) << c.search;
    EXPECT_EQ(n8(search_replacement_build(s)), c.templ) << c.search;
  }
}

TEST(SearchInTextTest, ReplacementsAndSearches) {
  struct Case {
    const char* search;
    const char* replacement;
    SearchAdvancedMode mode;
    bool all;
    bool case_sensitive;
    const char* text;
    SearchRunResult result;
    const char* after;
    int32_t count;
  };
  const Case cases[] = {
      {"cat", "dog", SearchAdvancedMode::None, true, false, "Cat cat", SearchRunResult::Done, "dog dog", 2},
      {"cat", "dog", SearchAdvancedMode::None, true, true, "Cat cat", SearchRunResult::Done, "Cat dog", 1},
      {"cat", "dog", SearchAdvancedMode::None, false, false, "cat cat", SearchRunResult::Done, "dog cat", 1},
      {"a.c", "-", SearchAdvancedMode::None, true, false, "abc a.c", SearchRunResult::Done, "abc -", 1},
      {"c?t", "d?g", SearchAdvancedMode::QuestionMark, true, false, "cat cut", SearchRunResult::Done, "dag dug", 2},
      {"a*c", "[*]", SearchAdvancedMode::Asterisk, true, false, "abc axxc", SearchRunResult::Done, "[b] [xx]", 2},
      {"(\\w+)@(\\w+)", "$2 at $1", SearchAdvancedMode::RegularExpression, true, false, "x@y", SearchRunResult::Done,
       "y at x", 1},
      {"(\\w+)@", "$2", SearchAdvancedMode::RegularExpression, true, false, "x@y",
       SearchRunResult::MissingSubpattern, "x@y", 0},
      {"(\\w+)@", "${1}$$", SearchAdvancedMode::RegularExpression, true, false, "x@y", SearchRunResult::Done, "x$y",
       1},
      {"x*", "-", SearchAdvancedMode::RegularExpression, true, false, "ab", SearchRunResult::Done, "-a-b-", 3},
      {"z", "-", SearchAdvancedMode::None, true, false, "ab", SearchRunResult::NotFound, "ab", 0},
      {"(", "-", SearchAdvancedMode::RegularExpression, true, false, "ab", SearchRunResult::NothingToDo, "ab", 0},
      {"", "-", SearchAdvancedMode::None, true, false, "ab", SearchRunResult::NothingToDo, "ab", 0},
  };
  for (const Case& c : cases) {
    SearchSettings s = settings_of(c.search, c.replacement, c.mode, c.all);
    s.case_sensitive = c.case_sensitive;
    std::u16string text = w16(c.text);
    TextSearchRun run;
    EXPECT_EQ(search_in_text_wide(s, text, run), c.result) << c.search << " in " << c.text;
    EXPECT_EQ(n8(text), c.after) << c.search << " in " << c.text;
    EXPECT_EQ(run.replacements, c.count) << c.search << " in " << c.text;
  }
  // Searching: forward from a position, backward before it; backward with
  // "*" or a regular expression has nothing to do.
  SearchSettings find = settings_of("ab", "", SearchAdvancedMode::None);
  find.replace = false;
  std::u16string text = u"ab ab ab";
  TextSearchRun run;
  run.position = 1;
  ASSERT_EQ(search_in_text_wide(find, text, run), SearchRunResult::Done);
  EXPECT_EQ(run.position, 3);
  EXPECT_EQ(run.match_length, 2);
  find.direction = SearchDirection::BackwardFromHere;
  run.position = 6;
  ASSERT_EQ(search_in_text_wide(find, text, run), SearchRunResult::Done);
  EXPECT_EQ(run.position, 3);
  find.advanced_mode = SearchAdvancedMode::RegularExpression;
  EXPECT_EQ(search_in_text_wide(find, text, run), SearchRunResult::NothingToDo);
  // A pathological pattern stops at the match limit.
  SearchSettings slow = settings_of("^(\\w+\\s?)*$", "", SearchAdvancedMode::RegularExpression);
  slow.replace = false;
  std::u16string subject = w16(std::string(40, 'a') + "!");
  TextSearchRun slow_run;
  EXPECT_EQ(search_in_text_wide(slow, subject, slow_run), SearchRunResult::TooMuchWork);
}

class SearchSettingsTest : public SettingsHome {};

TEST_F(SearchSettingsTest, KeptInGlobalsAcrossALoad) {
  SearchSettings s = settings_of("needle", "thread", SearchAdvancedMode::Asterisk);
  s.case_sensitive = true;
  s.direction = SearchDirection::BackwardFromEnd;
  ASSERT_TRUE(s.load_save(true));
  SearchSettings back;
  ASSERT_TRUE(back.load_save(false));
  EXPECT_EQ(back.search_text, u"needle");
  EXPECT_EQ(back.replacement, u"thread");
  EXPECT_TRUE(back.case_sensitive);
  EXPECT_EQ(back.advanced_mode, SearchAdvancedMode::Asterisk);
  EXPECT_EQ(back.direction, SearchDirection::BackwardFromEnd);
  EXPECT_FALSE(back.prompt_on_replace);
}

std::function<void(SearchReplaceWindow&)>& window_act() {
  static std::function<void(SearchReplaceWindow&)> act;
  return act;
}

class SearchWindowTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    search_settings_global().reset();
    window_act() = nullptr;
    search_window_hook_set([](SearchReplaceWindow& w) {
      if (window_act()) window_act()(w);
    });
    tools_install();
  }
  void TearDown() override {
    search_window_hook_set(nullptr);
    window_act() = nullptr;
    tools_uninstall();
    InputTest::TearDown();
  }
  static void fill(SearchReplaceWindow& w, const char16_t* search, const char16_t* replacement, bool all, bool prompt) {
    w.search_box->text_set_wide(search);
    w.replace->checked_set(replacement != nullptr);
    if (replacement) w.replace_box->text_set_wide(replacement);
    w.replace_all->checked_set(all);
    w.prompt->checked_set(prompt);
  }
};

TEST_F(SearchWindowTest, ReplaceAllInAnEditboxIsOneUndoStep) {
  Editbox field;
  field.name_set("field");
  field.text_width_set(TextWidth::Wide);
  place(&field, 20);
  field.text_set_wide(u"one cat, two cats, cat");
  ASSERT_TRUE(field.focus_request());
  field.caret_set(0, true);
  window_act() = [](SearchReplaceWindow& w) {
    fill(w, u"cat", u"dog", true, false);
    w.command(kCommandOk);
  };
  keys({{'R', kKeyFlagCtrl}});
  EXPECT_EQ(text_of(field), "one dog, two dogs, dog");
  ASSERT_FALSE(boxes_seen().empty());
  EXPECT_EQ(boxes_seen().back().text, u"3 replacements were made.");
  // One undo step back to the start.
  keys({{'Z', kKeyFlagCtrl}});
  EXPECT_EQ(text_of(field), "one cat, two cats, cat");

  // One replacement reads " was"; from the middle it wraps to the start.
  boxes_seen().clear();
  field.caret_set(10, true);
  window_act() = [](SearchReplaceWindow& w) {
    fill(w, u"one", u"1", true, false);
    w.command(kCommandOk);
  };
  keys({{'R', kKeyFlagCtrl}});
  EXPECT_EQ(text_of(field), "1 cat, two cats, cat");
  ASSERT_FALSE(boxes_seen().empty());
  EXPECT_EQ(boxes_seen().back().text, u"1 replacement was made.");
}

TEST_F(SearchWindowTest, BeginChecksAndASearchSelectsTheMatch) {
  Editbox field;
  field.name_set("field");
  field.text_width_set(TextWidth::Wide);
  place(&field, 20);
  field.text_set_wide(u"alpha beta gamma beta");
  ASSERT_TRUE(field.focus_request());
  field.caret_set(0, true);
  std::vector<bool> refused;
  window_act() = [&](SearchReplaceWindow& w) {
    w.advanced->checked_set(true);
    w.advanced_mode->entry_choose(w.advanced_mode->list.index_of_data(2));
    fill(w, u"*eta", nullptr, false, false);
    w.command(kCommandOk);
    refused.push_back(WindowBase::is_alive(&w) && !w.is_closing());
    fill(w, u"**eta", nullptr, false, false);
    w.advanced_mode->entry_choose(w.advanced_mode->list.index_of_data(4));
    fill(w, u"(b", nullptr, false, false);
    w.command(kCommandOk);
    refused.push_back(WindowBase::is_alive(&w) && !w.is_closing());
    fill(w, u"b(e)ta", nullptr, false, false);
    w.command(kCommandOk);
  };
  keys({{'F', kKeyFlagCtrl}});
  EXPECT_EQ(refused, (std::vector<bool>{true, true}));
  EXPECT_EQ(field.selection_start(), 6);
  EXPECT_EQ(field.selection_end(), 10);
}

TEST_F(SearchWindowTest, APasswordFieldIsNeverSearchedOrReplacedInto) {
  Editbox secret;
  secret.name_set("secret");
  secret.password_set();
  place(&secret, 20);
  secret.text_set("cat");
  ASSERT_TRUE(secret.focus_request());
  bool opened = false;
  window_act() = [&](SearchReplaceWindow& w) {
    opened = true;
    w.command(kCommandCancel);
  };
  keys({{'R', kKeyFlagCtrl}, {'F', kKeyFlagCtrl}});
  EXPECT_FALSE(opened);
  SearchSettings s = settings_of("cat", "dog", SearchAdvancedMode::None);
  ControlSearchRun run;
  EXPECT_EQ(search_in_control(s, secret, run, false), SearchRunResult::NothingToDo);
  EXPECT_EQ(text_of(secret), "cat");
}

}  // namespace
