// The editbox's key map and caret through its window's key route: typing
// and the deletion keys, read-only and password fields, multi-line keys and
// auto-indent, the caret following the focus, and the selection's flash.
#include <string>
#include <vector>

#include "controls/editbox/tw_editbox.h"
#include "controls/tests/input_test_support.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

namespace {

class EditboxKeysTest : public InputTest {};

TEST_F(EditboxKeysTest, EditboxTypingAndDeletionKeys) {
  struct Case {
    const char* name;
    const char* typed;
    std::vector<std::pair<int32_t, int32_t>> then;
    const char* text;
  };
  // The two word deletions treat the blank differently: Ctrl+Backspace from the end leaves it
  // ("one "), while Ctrl+Delete from the start takes it along with the word ("two"). Undo goes
  // back one typed character, not the whole run.
  const Case cases[] = {
      {"typing", "abc", {}, "abc"},
      {"backspace", "abc", {{kKeyBackspace, 0}}, "ab"},
      {"left then delete", "abc", {{kKeyLeft, 0}, {kKeyDelete, 0}}, "ab"},
      {"home then delete", "abc", {{kKeyHome, 0}, {kKeyDelete, 0}}, "bc"},
      {"shift selection replaced", "abc", {{kKeyLeft, kKeyFlagShift}, {kKeyLeft, kKeyFlagShift}, {'z', 0}}, "az"},
      {"select all then type", "abc", {{'A', kKeyFlagCtrl}, {'q', 0}}, "q"},
      {"ctrl backspace takes the word", "one two", {{kKeyBackspace, kKeyFlagCtrl}}, "one "},
      {"ctrl delete takes the next word", "one two", {{kKeyHome, 0}, {kKeyDelete, kKeyFlagCtrl}}, "two"},
      {"undo", "ab", {{'Z', kKeyFlagCtrl}}, "a"},
  };
  for (const Case& c : cases) {
    Editbox e;
    e.name_set("field");
    top = 2;
    place(&e, 20);
    ASSERT_TRUE(e.focus_request()) << c.name;
    type(c.typed);
    for (const auto& k : c.then) w.key_route(k.first, k.second);
    EXPECT_EQ(text_of(e), c.text) << c.name;
  }
}

TEST_F(EditboxKeysTest, ReadOnlyEditboxTakesNoTypingAndPasswordRefusesStatistics) {
  Editbox plain;
  plain.name_set("plain");
  Editbox secret;
  secret.name_set("secret");
  place(&plain, 20);
  place(&secret, 20);
  secret.password_set();
  secret.focus_request();
  type("pw");
  // Both keys go to the password field, which has the focus. Neither may raise its command from
  // there.
  keys({{'S', kKeyFlagCtrl}, {'C', kKeyFlagCtrl}});
  EXPECT_EQ(count_of("command 11380 from secret"), 0u);
  EXPECT_EQ(count_of("command 11219 from secret"), 0u);
  plain.focus_request();
  type("x");
  keys({{'S', kKeyFlagCtrl}});
  // The same key in an ordinary editbox does raise the command, which shows that the zero counted
  // for the password field comes from its being one.
  EXPECT_EQ(count_of("command 11380 from plain"), 1u);
  // Set only after "x" was typed, so that there is a text which the refused "y" must leave
  // unchanged.
  plain.edit_options.add(EditOption::ReadOnly);
  type("y");
  EXPECT_EQ(text_of(plain), "x");
}

TEST_F(EditboxKeysTest, MultiLineEditboxLinesAndAutoIndent) {
  struct Case {
    const char* name;
    int auto_indent;
    const char* typed;
    std::vector<std::pair<int32_t, int32_t>> then;
    const char* text;
  };
  // In "tabs after the caret count" the line is broken between its two tabs. One tab moves down
  // with the rest of the line and just one is added, so the new line again opens with two. In the
  // shift-up case the selection runs from column 1 of the second line to column 1 of the first, so
  // q replaces "b", the break and "c".
  const Case cases[] = {
      {"enter breaks the line", 0, "ab", {{kKeyLeft, 0}, {kKeyEnter, 0}}, "a\nb"},
      {"up keeps the column", 0, "abc", {{kKeyEnter, 0}, {'x', 0}, {kKeyUp, 0}, {'y', 0}}, "aybc\nx"},
      {"down from the last line is refused", 0, "ab", {{kKeyDown, 0}, {'z', 0}}, "abz"},
      {"shift up selects to the line above", 0, "ab", {{kKeyEnter, 0}, {'c', 0}, {kKeyUp, kKeyFlagShift}, {'q', 0}}, "aq"},
      {"auto-indent repeats the opening tabs", 1, "\t\tx", {{kKeyEnter, 0}, {'y', 0}}, "\t\tx\n\t\ty"},
      {"tabs after the caret count", 1, "\t\tx", {{kKeyHome, kKeyFlagCtrl}, {kKeyRight, 0}, {kKeyEnter, 0}}, "\t\n\t\tx"},
      {"no indent without the setting", 0, "\tx", {{kKeyEnter, 0}, {'y', 0}}, "\tx\ny"},
  };
  for (const Case& c : cases) {
    Var indent;
    indent.set_int(c.auto_indent);
    // The setting is shared by the program, not held by an editbox, so each case stores its own
    // value before any key is sent.
    setting_store(kSettingAutoIndent, indent, 0);
    ASSERT_EQ(setting_int_get(kSettingAutoIndent), c.auto_indent) << c.name;
    Editbox e;
    e.name_set("notes");
    // Tabs lets tab characters into the text. In an editbox without it the Tab key moves the
    // focus, which the caret test relies on.
    e.edit_options.add(EditOption::MultiLine | EditOption::Tabs);
    top = 2;
    place(&e, 60);
    ASSERT_TRUE(e.focus_request()) << c.name;
    type(c.typed);
    for (const auto& k : c.then) w.key_route(k.first, k.second);
    EXPECT_EQ(text_of(e), c.text) << c.name;
  }
  // The stored value outlives the editboxes of this test, so it is turned off again for the tests
  // that follow.
  Var off;
  off.set_int(0);
  setting_store(kSettingAutoIndent, off, 0);
}

TEST_F(EditboxKeysTest, TheFocusShowsAndHidesTheEditboxCaret) {
  Editbox a;
  a.name_set("a");
  Editbox b;
  b.name_set("b");
  place(&a, 20);
  place(&b, 20);
  a.focus_request();
  EXPECT_TRUE(a.state_has(ControlState::ShowsCaret));
  // Tab hands the focus from the first editbox to the second; the caret state must leave one and
  // reach the other in the same step.
  keys({{kKeyTab, 0}});
  EXPECT_FALSE(a.state_has(ControlState::ShowsCaret));
  EXPECT_TRUE(b.state_has(ControlState::ShowsCaret));
}

TEST_F(EditboxKeysTest, TheSelectionFlashTogglesAfter200MsThenEvery400MsUntilNothingIsMarked) {
  Editbox e;
  e.name_set("e");
  place(&e, 20);
  e.text_set("flash");
  // The flash needs something marked: once the selection is gone, the next tick ends it, as the
  // last part of this test shows.
  e.select_all(true);
  e.selection_pulse_set(true);
  EXPECT_FALSE(e.edit_options2.has(EditOption2::SelectionPulsePhase));
  // The window's ticks toggle it.
  bool phase = false;
  // The callback compares the phase with the one it saw last and reports only a change, so the
  // list holds the times of the toggles: due at 200 ms, then 600 and 1000.
  std::vector<DWORD> toggles = times_of_changes(1000, [&] {
    bool now = e.edit_options2.has(EditOption2::SelectionPulsePhase);
    bool toggled = now != phase;
    phase = now;
    return toggled;
  });
  expect_tick_times(toggles, 200, 400);
  e.selection_cancel();
  // Cancelling the selection is followed by a little more than one tick period, so that a tick is
  // sure to come and find nothing marked. Both the pulse option and its bit among the tick reasons
  // must then be gone.
  advance(kControlTickPeriodMs + 5);
  EXPECT_FALSE(e.edit_options2.has(EditOption2::SelectionPulse));
  EXPECT_EQ(e.tick_reasons_get() & 0x2, 0u);
}

}  // namespace
