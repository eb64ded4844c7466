// Search and replace headless: the patterns and replacement templates the
// settings make (the "?" and "*" wildcards, "**", whole words), searching
// and replacing in a text as one table ("$n" references, a missing
// subpattern, empty matches, backward), a pathological pattern bounded,
// the settings kept, and the window over an editbox through its routes
// (Ctrl+R): replacing all as one undo step, Undo back to the start, the
// Begin checks, a password field never searched.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/messages/tw_message_window.h"
#include "controls/tests/controls_test_support.h"
#include "controls/tests/input_test_support.h"
#include "controls/tests/message_buttons_test_support.h"
#include "storage/tests/settings_test_support.h"
#include "tools/search/tw_search_window.h"
#include "tools/tw_tools.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"

namespace {

std::u16string w16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }
// Anything outside ASCII becomes "?", so a stray wide character shows up in a failed comparison,
// unless a "?" is expected at that place.
std::string n8(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

std::string entry_text(const ListboxEntry& entry) {
  const int n = entry.text_wide.length_wide();
  if (n > 0) return n8(std::u16string(entry.text_wide.w_str(), static_cast<size_t>(n)));
  return entry.text.c_str();
}

// Replacing is on and prompting off, so a run goes through without a message box to answer; a test
// that searches without replacing must clear replace itself.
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
    // Outside regular expressions, characters with a meaning in a pattern are escaped, and each
    // wildcard in force becomes a group: "?" gives (.) and "*" gives (.*?). The lazy form ends at
    // the nearest match of what follows. A doubled asterisk is a literal one.
    const char* pattern;
    // Wildcards in the replacement take the groups of their own kind in turn: with "?x*y" the
    // replacement "*?" is "${2}${1}". In "?*?" for "c?t*" the first "?" takes the one group, while
    // "*" is no wildcard in that mode and the second "?" has no group left, so both stay text. A
    // plain "$" is doubled to keep it from starting a reference.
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
    // The lookarounds refuse a letter, digit or underscore on either side, so "cat" is not found
    // in "cats". The (?:...) holds the pattern together without adding a numbered group, which
    // would shift the wildcards' numbers.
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
    // "(" does not compile and an empty search has no pattern; both give NothingToDo and not
    // NotFound. "$2" with one group in the pattern gives MissingSubpattern, and the text stays as
    // it was.
    SearchRunResult result;
    // "x*" matches nothing at 0, 1 and 2 in "ab", which gives "-a-b-" and a count of 3: after an
    // empty match the search has to step over a character, or it would stay in place for ever.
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
    // A new run for each case, because a run carries its position into the next call.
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
  // Past the start of the first match, so the next whole one is at 3.
  run.position = 1;
  ASSERT_EQ(search_in_text_wide(find, text, run), SearchRunResult::Done);
  EXPECT_EQ(run.position, 3);
  EXPECT_EQ(run.match_length, 2);
  find.direction = SearchDirection::BackwardFromHere;
  // The match that begins at 6 is not before 6; the last one that is lies at 3.
  run.position = 6;
  ASSERT_EQ(search_in_text_wide(find, text, run), SearchRunResult::Done);
  EXPECT_EQ(run.position, 3);
  find.advanced_mode = SearchAdvancedMode::RegularExpression;
  EXPECT_EQ(search_in_text_wide(find, text, run), SearchRunResult::NothingToDo);
  // A pathological pattern stops at the match limit.
  SearchSettings slow = settings_of("^(\\w+\\s?)*$", "", SearchAdvancedMode::RegularExpression);
  slow.replace = false;
  // The nested repeats can divide 40 letters in an exponential number of ways, and the "!" makes
  // each of them fail at "$". Without a limit on the engine's work the call would not end in any
  // useful time, and the result must tell this from NotFound.
  std::u16string subject = w16(std::string(40, 'a') + "!");
  TextSearchRun slow_run;
  EXPECT_EQ(search_in_text_wide(slow, subject, slow_run), SearchRunResult::TooMuchWork);
}

class SearchSettingsTest : public SettingsHome {};

TEST_F(SearchSettingsTest, KeptInGlobalsAcrossALoad) {
  SearchSettings s = settings_of("needle", "thread", SearchAdvancedMode::Asterisk);
  s.case_sensitive = true;
  s.direction = SearchDirection::BackwardFromEnd;
  // The one function does both: true saves and false loads.
  ASSERT_TRUE(s.load_save(true));
  // A new object, so the searched values below can have come only from what was saved.
  SearchSettings back;
  ASSERT_TRUE(back.load_save(false));
  EXPECT_EQ(back.search_text, u"needle");
  EXPECT_EQ(back.replacement, u"thread");
  EXPECT_TRUE(back.case_sensitive);
  EXPECT_EQ(back.advanced_mode, SearchAdvancedMode::Asterisk);
  EXPECT_EQ(back.direction, SearchDirection::BackwardFromEnd);
  EXPECT_FALSE(back.prompt_on_replace);
}

// The action a test wants done in the next window. Key presses that open a window return when it
// has closed, so the action is set first, does its checks inside, and ends with OK or Cancel.
std::function<void(SearchReplaceWindow&)>& window_act() {
  static std::function<void(SearchReplaceWindow&)> act;
  return act;
}

class SearchWindowTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    // Texts and options kept from one test's window would otherwise fill the next test's.
    search_settings_global().reset();
    window_act() = nullptr;
    // The action is looked up at each call and not captured, so a test can change it between key
    // presses without setting the hook again.
    search_window_hook_set([](SearchReplaceWindow& w) {
      if (window_act()) window_act()(w);
    });
    tools_install();
  }
  void TearDown() override {
    // The hook and the action go first: an action may hold references to locals of the test body,
    // which no longer exist by now.
    search_window_hook_set(nullptr);
    window_act() = nullptr;
    tools_uninstall();
    InputTest::TearDown();
  }
  // A null replacement means search alone: it unchecks Replace and leaves the replacement text as
  // it stands. The advanced mode is not touched, so a test sets it apart.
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
  // From the start, so that the three matches, the one inside "cats" included, lie after the
  // caret.
  field.caret_set(0, true);
  window_act() = [](SearchReplaceWindow& w) {
    fill(w, u"cat", u"dog", true, false);
    w.command_message(kCommandOk, 0);
  };
  keys({{'R', kKeyFlagCtrl}});
  EXPECT_EQ(text_of(field), "one dog, two dogs, dog");
  ASSERT_FALSE(boxes_seen().empty());
  EXPECT_EQ(boxes_seen().back().text, u"3 replacements were made.");
  // One undo step back to the start.
  keys({{'Z', kKeyFlagCtrl}});
  // The three come back with one Ctrl+Z. An undo step per replacement would leave two of them
  // "dog".
  EXPECT_EQ(text_of(field), "one cat, two cats, cat");

  // One replacement reads " was"; from the middle it wraps to the start.
  boxes_seen().clear();
  // Inside "two", after the only "one", so the search must wrap to find it.
  field.caret_set(10, true);
  window_act() = [](SearchReplaceWindow& w) {
    fill(w, u"one", u"1", true, false);
    w.command_message(kCommandOk, 0);
  };
  keys({{'R', kKeyFlagCtrl}});
  EXPECT_EQ(text_of(field), "1 cat, two cats, cat");
  ASSERT_FALSE(boxes_seen().empty());
  EXPECT_EQ(boxes_seen().back().text, u"1 replacement was made.");
}

// The window's boxes follow the searched editbox: multi-line (wrapping as
// it wraps, Begin's shortcut then Ctrl+Enter) for a multi-line editbox,
// one line otherwise.
TEST_F(SearchWindowTest, TheBoxesAreMultiLineForAMultiLineEditbox) {
  struct Case {
    const char* name;
    bool multi_line;
    bool wrap;
  } cases[] = {
      {"one line", false, false},
      {"multi-line, wrapping", true, true},
      {"multi-line, not wrapping", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editbox field;
    field.name_set("field");
    field.text_width_set(TextWidth::Wide);
    if (c.multi_line) {
      field.multiline_set(true);
      field.word_wrap_set(c.wrap);
    }
    place(&field, 20);
    field.text_set_wide(u"alpha beta");
    ASSERT_TRUE(field.focus_request());
    // The window is gone once the keys return, so what it showed is copied out here. The opened
    // flag tells a window that never came from one with the other flags false.
    struct Seen {
      bool opened = false;
      bool search_multi = false, replace_multi = false, search_wrap = false, replace_wrap = false;
      std::u16string hotkey;
    } seen;
    window_act() = [&seen](SearchReplaceWindow& w) {
      seen.opened = true;
      seen.search_multi = w.search_box->is_multi_line();
      seen.replace_multi = w.replace_box->is_multi_line();
      seen.search_wrap = w.search_box->word_wrap_get();
      seen.replace_wrap = w.replace_box->word_wrap_get();
      const String& hotkey = w.begin->balloon().hotkey;
      // The string holds bytes, either narrow text or a two-byte mark beginning with 0xFF and then
      // UTF-16. The length counts bytes: a wide "Enter" is 2 + 10, and (12 - 2) / 2 gives 5 units.
      if (hotkey.length >= 2 && static_cast<unsigned char>(hotkey.c_str()[0]) == 0xFF) {
        seen.hotkey.assign(reinterpret_cast<const char16_t*>(hotkey.c_str() + 2),
                           static_cast<size_t>(hotkey.length - 2) / 2);
      } else {
        for (int i = 0; i < hotkey.length; ++i) seen.hotkey.push_back(static_cast<char16_t>(hotkey.c_str()[i]));
      }
      w.command_message(kCommandCancel, 0);
    };
    keys({{'R', kKeyFlagCtrl}});
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.search_multi, c.multi_line);
    EXPECT_EQ(seen.replace_multi, c.multi_line);
    if (c.multi_line) {
      EXPECT_EQ(seen.search_wrap, c.wrap);
      EXPECT_EQ(seen.replace_wrap, c.wrap);
    }
    EXPECT_EQ(seen.hotkey, c.multi_line ? u"Ctrl+Enter" : u"Enter");
    field.window_set(nullptr);
  }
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
    // Chosen by the entry's data, which holds the mode, and not by its place in the list.
    w.advanced_mode->entry_choose(w.advanced_mode->list.index_of_data(2));
    fill(w, u"*eta", nullptr, false, false);
    w.command_message(kCommandOk, 0);
    // is_alive comes first, since a window that has closed may already be destroyed, and
    // is_closing() would then read freed memory.
    refused.push_back(WindowBase::is_alive(&w) && !w.is_closing());
    fill(w, u"**eta", nullptr, false, false);
    w.advanced_mode->entry_choose(w.advanced_mode->list.index_of_data(4));
    // An unclosed parenthesis cannot compile as a regular expression; the window has to refuse it
    // and stay open for another try.
    fill(w, u"(b", nullptr, false, false);
    w.command_message(kCommandOk, 0);
    refused.push_back(WindowBase::is_alive(&w) && !w.is_closing());
    // This one compiles and closes the window. The parentheses are a group and not text, so "beta"
    // at 6 to 10 is matched, the first after the caret; the other stands at 17.
    fill(w, u"b(e)ta", nullptr, false, false);
    w.command_message(kCommandOk, 0);
  };
  keys({{'F', kKeyFlagCtrl}});
  EXPECT_EQ(refused, (std::vector<bool>{true, true}));
  EXPECT_EQ(field.selection_start(), 6);
  EXPECT_EQ(field.selection_end(), 10);
}

TEST_F(SearchWindowTest, TheBoxesRememberTheLast25TextsAcrossWindows) {
  Editbox field;
  field.name_set("field");
  field.text_width_set(TextWidth::Wide);
  place(&field, 20);
  field.text_set_wide(u"nothing to find here");
  ASSERT_TRUE(field.focus_request());
  // 27 searches, every other one replacing too: each text goes to the top.
  for (int i = 0; i < 27; ++i) {
    window_act() = [i](SearchReplaceWindow& w) {
      // None of these texts is in the editbox, so a text must be remembered once it is begun,
      // whether it is found or not.
      const std::u16string search = w16("s" + std::to_string(i));
      const std::u16string replacement = w16("r" + std::to_string(i));
      // Even numbers replace too, which gives r0, r2 up to r26: 14 texts, under the limit of 25,
      // so r0 is still there at the end.
      fill(w, search.c_str(), i % 2 == 0 ? replacement.c_str() : nullptr, false, false);
      w.command_message(kCommandOk, 0);
    };
    keys({{'F', kKeyFlagCtrl}});
  }
  // "s3" once more moves up instead of appearing twice; a cancelled window
  // remembers nothing new.
  window_act() = [](SearchReplaceWindow& w) {
    // The list holds s26 down to s2 here. Moving "s3" up keeps 25 entries with s2 last; adding it
    // a second time would push s2 out.
    fill(w, u"s3", nullptr, false, false);
    w.command_message(kCommandOk, 0);
  };
  keys({{'F', kKeyFlagCtrl}});
  window_act() = [](SearchReplaceWindow& w) {
    fill(w, u"never begun", nullptr, false, false);
    w.command_message(kCommandCancel, 0);
  };
  keys({{'F', kKeyFlagCtrl}});
  std::vector<std::string> searches;
  std::vector<std::string> replacements;
  window_act() = [&](SearchReplaceWindow& w) {
    for (const auto& e : w.search_box->list.entries) searches.push_back(entry_text(e));
    for (const auto& e : w.replace_box->list.entries) replacements.push_back(entry_text(e));
    w.command_message(kCommandCancel, 0);
  };
  keys({{'F', kKeyFlagCtrl}});
  ASSERT_EQ(searches.size(), 25u);
  EXPECT_EQ(searches.front(), "s3");
  EXPECT_EQ(searches[1], "s26");
  EXPECT_EQ(searches.back(), "s2");
  ASSERT_EQ(replacements.size(), 14u);
  EXPECT_EQ(replacements.front(), "r26");
  EXPECT_EQ(replacements.back(), "r0");
}

TEST_F(SearchWindowTest, F3GoesOnWithTheWildcardsOfTheWindowsSearch) {
  struct Case {
    const char* what;
    SearchAdvancedMode mode;
    const char16_t* search;
    const char16_t* text;
    std::vector<std::string> found;  // the selection after Begin, then after each F3
  };
  // "cart" does not fit "c?t", so the third F3 wraps to 0-3. In "?A*E" the lazy "*" stops at the
  // first "e": 0-6 in "xapple", then 7-11. With "a**b" the text "axb" is passed over.
  const Case cases[] = {
      {"question mark", SearchAdvancedMode::QuestionMark, u"c?t", u"cat c?t cut cart",
       {"0-3", "4-7", "8-11", "0-3"}},
      {"asterisk", SearchAdvancedMode::Asterisk, u"c*t", u"cat cart cut", {"0-3", "4-8", "9-12"}},
      {"two asterisks are one", SearchAdvancedMode::Asterisk, u"a**b", u"a*b axb a*b", {"0-3", "8-11", "0-3"}},
      {"both, case folded", SearchAdvancedMode::QuestionMarkAsterisk, u"?A*E", u"xapple BAKE", {"0-6", "7-11"}},
      {"plain text keeps its question mark", SearchAdvancedMode::None, u"c?t", u"cat c?t c?t", {"4-7", "8-11"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Editbox field;
    field.name_set("field");
    field.text_width_set(TextWidth::Wide);
    place(&field, 20);
    field.text_set_wide(c.text);
    ASSERT_TRUE(field.focus_request());
    field.caret_set(0, true);
    window_act() = [&](SearchReplaceWindow& w) {
      fill(w, c.search, nullptr, false, false);
      w.advanced->checked_set(c.mode != SearchAdvancedMode::None);
      w.advanced_mode->entry_choose(w.advanced_mode->list.index_of_data(static_cast<int32_t>(c.mode)));
      w.command_message(kCommandOk, 0);
    };
    keys({{'F', kKeyFlagCtrl}});
    std::vector<std::string> found;
    for (size_t i = 0; i < c.found.size(); ++i) {
      // kKeyF1 + 2 is F3. It is pressed with the window closed, so the search text and its
      // wildcard mode must have been kept from Begin.
      if (i > 0) keys({{kKeyF1 + 2, 0}});
      found.push_back(std::to_string(field.selection_start()) + "-" + std::to_string(field.selection_end()));
    }
    EXPECT_EQ(found, c.found);
  }
}

// The buttons pressed at "Replace this occurrence?", in turn; the texts of
// every box shown, and the buttons (captions and tooltips) each prompt
// offered.
std::deque<int>& prompt_answers() {
  static std::deque<int> answers;
  return answers;
}
std::vector<std::u16string>& prompt_boxes() {
  static std::vector<std::u16string> boxes;
  return boxes;
}
std::vector<std::vector<MessageButtonSeen>>& prompt_buttons() {
  static std::vector<std::vector<MessageButtonSeen>> buttons;
  return buttons;
}
// Takes the place of the message box. Each box's text is kept, but buttons are kept for the
// prompts alone, so that list has one entry per prompt. Other boxes get OK.
int prompt_answer(const std::u16string& caption, const std::u16string& text, UINT) {
  prompt_boxes().push_back(text);
  if (text != u"Replace this occurrence?") return IDOK;
  prompt_buttons().push_back(message_box_buttons_seen(caption));
  // With no answer left, this prompt is one too many; its buttons are already recorded, so the
  // comparison of the prompts fails.
  if (prompt_answers().empty()) return -1;
  const int button = prompt_answers().front();
  prompt_answers().pop_front();
  return kMessageAnswerButton + button;
}

TEST_F(SearchWindowTest, ReplacingAsksBeforeEachOccurrenceAndWrapsOnceToWhereItBegan) {
  // These follow the order of the buttons in ynsu below, as an answer is a place in that row,
  // counted from 0.
  constexpr int kYes = 0, kNo = 1, kStop = 2, kUndoAll = 3;
  // "cat" stands at 0, 8 and 16, and the text ends at 19.
  const char* start = "cat one cat two cat";
  // The prompt's buttons: captions with their access keys, and tooltips;
  // Stop when replacing every occurrence, "Undo All" once the text changed.
  const MessageButtonSeen yes{u"`Yes", u"Replace the occurrence."};
  const MessageButtonSeen no{u"`No", u"Ignore the occurrence."};
  const MessageButtonSeen stop{u"`Stop", u"Ignore the occurrence, and stop searching."};
  const MessageButtonSeen undo{u"Undo All", u"Stop, and undo all replacements that have been made."};
  const std::vector<MessageButtonSeen> ynsu = {yes, no, stop, undo}, yns = {yes, no, stop}, yn = {yes, no};
  struct Case {
    const char* what;
    int32_t caret;
    bool all;
    bool prompt;
    std::vector<int> answers;
    const char* after;
    std::u16string last_box;
    std::vector<std::vector<MessageButtonSeen>> prompts;
  };
  // From caret 8 the order is 8, 16, then 0 after wrapping. At the first prompt nothing has been
  // replaced, so Undo All is missing; after a Yes it stays, even past a No. Yes, No and Undo All
  // therefore give back the starting text, and no closing message follows. A caret at 19 has no
  // match after it, so the one at 0 is found first.
  const Case cases[] = {
      {"every one, wrapping to the start", 8, true, true, {kYes, kYes, kYes}, "dog one dog two dog",
       u"No more occurrences have been found.", {yns, ynsu, ynsu}},
      {"undo all after wrapping", 8, true, true, {kYes, kNo, kUndoAll}, start, u"Replace this occurrence?",
       {yns, ynsu, ynsu}},
      {"stopped at once", 8, true, true, {kStop}, start, u"Replace this occurrence?", {yns}},
      {"the first, found after wrapping", 19, false, true, {kYes}, "dog one cat two cat",
       u"Replace this occurrence?", {yn}},
      {"the first without asking, after wrapping", 19, false, false, {}, "dog one cat two cat",
       u"1 replacement was made.", {}},
      {"the first without asking, after the caret", 4, false, false, {}, "cat one dog two cat",
       u"1 replacement was made.", {}},
  };
  user_test_message_box_answer_set(prompt_answer);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Editbox field;
    field.name_set("field");
    field.text_width_set(TextWidth::Wide);
    place(&field, 20);
    field.text_set(start);
    ASSERT_TRUE(field.focus_request());
    field.caret_set(c.caret, true);
    prompt_answers().assign(c.answers.begin(), c.answers.end());
    // These lists are static and outlive a pass, so they are emptied before the window opens.
    prompt_boxes().clear();
    prompt_buttons().clear();
    window_act() = [&](SearchReplaceWindow& w) {
      fill(w, u"cat", u"dog", c.all, c.prompt);
      w.command_message(kCommandOk, 0);
    };
    keys({{'R', kKeyFlagCtrl}});
    EXPECT_EQ(text_of(field), c.after);
    // A leftover answer means that fewer prompts came than the case expects.
    EXPECT_TRUE(prompt_answers().empty());
    ASSERT_FALSE(prompt_boxes().empty());
    EXPECT_EQ(prompt_boxes().back(), c.last_box);
    EXPECT_EQ(prompt_buttons(), c.prompts);
  }
  // Puts back the recording answer; prompt_answer would otherwise go on serving the tests that
  // follow.
  user_test_message_box_answer_set(box_answer_record);
}

TEST_F(SearchWindowTest, ASearchThatFindsNothingMayBeRevisedInTheWindow) {
  Editbox field;
  field.name_set("field");
  field.text_width_set(TextWidth::Wide);
  place(&field, 20);
  field.text_set("one cat");
  ASSERT_TRUE(field.focus_request());
  field.caret_set(0, true);
  // "Revise" is the second button of the not-found box.
  user_test_message_box_answer_set([](const std::u16string& caption, const std::u16string& text, UINT) {
    prompt_boxes().push_back(text);
    prompt_buttons().push_back(message_box_buttons_seen(caption));
    return text == u"No occurrences have been found." ? kMessageAnswerButton + 1 : IDOK;
  });
  prompt_boxes().clear();
  prompt_buttons().clear();
  std::vector<std::u16string> opened_with;
  // Runs twice, as the window opens again after Revise. The first time it searches for "dog",
  // which is not there, the second time for "cat".
  window_act() = [&](SearchReplaceWindow& w) {
    String text;
    w.search_box->text_get_wide(text);
    // The text is noted before fill() overwrites it, so it is what the window itself brought
    // along.
    opened_with.push_back(std::u16string(text.w_str(), static_cast<size_t>(text.length_wide())));
    fill(w, opened_with.size() == 1 ? u"dog" : u"cat", nullptr, false, false);
    w.command_message(kCommandOk, 0);
  };
  keys({{'F', kKeyFlagCtrl}});
  user_test_message_box_answer_set(box_answer_record);
  // The window came back with the text that was not found.
  EXPECT_EQ(opened_with, (std::vector<std::u16string>{u"", u"dog"}));
  EXPECT_EQ(prompt_boxes(), (std::vector<std::u16string>{u"No occurrences have been found."}));
  // Its buttons: OK, and Revise with its access key and tooltip.
  EXPECT_EQ(prompt_buttons(), (std::vector<std::vector<MessageButtonSeen>>{
                                  {{u"OK", u""}, {u"`Revise", u"Change the search parameters."}}}));
  EXPECT_EQ(field.selection_start(), 4);
  EXPECT_EQ(field.selection_end(), 7);
}

TEST_F(SearchWindowTest, TheEditboxIsSearchedAsTheTextIsTyped) {
  Editbox field;
  field.name_set("field");
  field.text_width_set(TextWidth::Wide);
  place(&field, 20);
  field.text_set("alpha beta gamma Beta");
  ASSERT_TRUE(field.focus_request());
  // Inside the "beta" at 6 to 10. Each step below searches from here again and not from the last
  // match.
  field.caret_set(7, true);
  auto selection = [&] {
    return std::to_string(field.selection_start()) + "-" + std::to_string(field.selection_end());
  };
  struct Step {
    const char* typed;  // into the search box; "case" checks "Case sensitive", "back" is Backspace
    std::string selected;
  };
  // The box holds "b", "be", "be", "b" and "bx" in turn. The lower-case "be" at 6 to 8 spans the
  // caret at 7, so it is neither after it nor before it. The "b" at 6 to 7 ends at the caret and
  // counts once the search has wrapped.
  const Step steps[] = {
      {"b", "17-18"},      // from the caret on: the next "b" (case folded)
      {"e", "17-19"},
      {"case", "7-7"},     // "be" with case: only the one the caret stands in, which counts as none
      {"back", "6-7"},     // "b" with case: found after wrapping, ending where the search began
      {"x", "7-7"},        // found nowhere: the selection as it was
  };
  std::vector<std::string> seen;
  window_act() = [&](SearchReplaceWindow& w) {
    w.search_box->focus_request();
    for (const Step& s : steps) {
      if (std::string(s.typed) == "case") {
        w.case_sensitive->checked_set(true);
        // Follows the change made from code, so the window acts on the new state before the
        // selection is read.
        w.host_notices().control_dependencies_apply();
      } else if (std::string(s.typed) == "back") {
        w.key_route(kKeyBackspace, 0);
      } else {
        w.key_route(static_cast<uint8_t>(s.typed[0]), 0);
      }
      // Read while the window is still open, as cancelling puts the selection back to 7-7.
      seen.push_back(selection());
    }
    w.command_message(kCommandCancel, 0);
  };
  keys({{'F', kKeyFlagCtrl}});
  std::vector<std::string> expected;
  for (const Step& s : steps) expected.push_back(s.selected);
  EXPECT_EQ(seen, expected);
  // Cancelled: the selection as it was before the window.
  EXPECT_EQ(selection(), "7-7");
}

TEST_F(SearchWindowTest, TheOptionBoxesAndThePromptFollowTheWindowsFlags) {
  using F = SearchWindowFlag;
  struct Case {
    FlagWord<SearchWindowFlag> flags;
    bool replacing;
    bool options_shown;
    bool options_enabled;
    bool prompt_enabled;
  };
  // With neither "while" flag the options are enabled; OptionsWhileSearching turns them off when
  // replacing, and OptionsWhileReplacing turns them off when searching. Without Option1 and
  // Option2 they are hidden, though still enabled. The prompt needs replacing, and PromptDisabled
  // turns it off even then.
  const Case cases[] = {
      {F::Replace, true, false, true, true},
      {F::Option1 | F::Option2, false, true, true, false},
      {F::Option1 | F::Option2 | F::OptionsWhileSearching, false, true, true, false},
      {F::Replace | F::Option1 | F::Option2 | F::OptionsWhileSearching, true, true, false, true},
      {F::Option1 | F::Option2 | F::OptionsWhileReplacing, false, true, false, false},
      {F::Replace | F::Option1 | F::Option2 | F::OptionsWhileReplacing | F::PromptDisabled, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags.word());
    SearchSettings settings;
    settings.search_text = u"needle";
    std::vector<bool> seen;
    window_act() = [&](SearchReplaceWindow& window) {
      seen = {window.replace->checked_get(), window.option1->is_shown(), window.option2->is_shown(),
              window.option1->is_enabled(), window.option2->is_enabled(), window.prompt->is_enabled()};
      // Set even where the option is hidden or disabled; its value must still come back in
      // settings.option1.
      window.option1->checked_set(true);
      window.command_message(kCommandOk, 0);
    };
    SearchReplaceWindow window;
    window.option_captions_set("Match in titles", "Match in notes");
    // Here w is the fixture's own member and not a search window, as it is in the other tests'
    // actions.
    ASSERT_TRUE(window.setup(&w, settings, c.flags.with(SearchWindowFlag::NoSettings), nullptr, u""));
    EXPECT_TRUE(window.run_modal());
    EXPECT_EQ(seen, (std::vector<bool>{c.replacing, c.options_shown, c.options_shown, c.options_enabled,
                                       c.options_enabled, c.prompt_enabled}));
    EXPECT_TRUE(settings.option1);
    EXPECT_FALSE(settings.option2);
  }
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
    // Should the window open after all, it is closed again, and the test fails on the flag instead
    // of waiting in a modal window.
    w.command_message(kCommandCancel, 0);
  };
  keys({{'R', kKeyFlagCtrl}, {'F', kKeyFlagCtrl}});
  EXPECT_FALSE(opened);
  SearchSettings s = settings_of("cat", "dog", SearchAdvancedMode::None);
  ControlSearchRun run;
  // Calls the search directly, past the shortcuts, so the refusal has to hold in search_in_control
  // itself.
  EXPECT_EQ(search_in_control(s, secret, run, false), SearchRunResult::NothingToDo);
  EXPECT_EQ(text_of(secret), "cat");
}

}  // namespace
