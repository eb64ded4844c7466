// The combobox through its window's routes (WindowBase::key_route,
// WindowBase::button_message, the wheel at the pointer): the keys that
// open its list, move through it, choose and cancel; the drop button and a
// click on an entry of the open list (in the list's own window); the wheel;
// autocompletion; the family's commands; a dialog's controls that follow
// the choice; the numeric step buttons and the glyph settings.
#include <string>
#include <utility>
#include <vector>

#include "controls/editbox/tw_combobox.h"
#include "controls/forms/tw_dialog.h"
#include "controls/tests/input_test_support.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

namespace {

using Strokes = std::vector<std::pair<int32_t, int32_t>>;

class ComboboxInputTest : public InputTest {
 protected:
  void TearDown() override {
    user_test_message_box_answer_set(nullptr);
    InputTest::TearDown();
  }
  // The main window's "Encryption": a pick-only combobox of four entries,
  // the first chosen, focused.
  void encryption_make(Combobox& box) {
    box.name_set("Encryption");
    box.editable_set(false);
    entries_add(box, {"Disabled", "Optional", "Required", "Certified"});
    place(&box, 20);
    box.focus_request();
  }
  static void entries_add(Combobox& box, std::initializer_list<const char*> texts) {
    for (const char* t : texts)
      box.entry_add(t, static_cast<int32_t>(box.list.entries.size()), nullptr, ListAddFlag::None);
  }
  void strokes(const Strokes& keys) {
    for (const auto& k : keys) w.key_route(k.first, k.second);
  }
  // A press and release of the primary button on the open list's entry, in
  // the list's own window.
  void entry_click(Combobox& box, int32_t index, uint32_t time) {
    ASSERT_TRUE(box.drop_is_open());
    ASSERT_NE(box.drop_window, nullptr);
    WindowBase* popup = box.drop_window->dialog_owner();
    ASSERT_NE(popup, nullptr);
    const Rect entry = box.list.entry_rect(index);
    const Rect& list = box.list.rect_get();
    Point p((entry.left + entry.right) / 2 - list.left, (entry.top + entry.bottom) / 2 - list.top);
    popup_button(popup, true, p, time);
    popup_button(popup, false, p, time + 50);
  }
  static void popup_button(WindowBase* popup, bool down, Point p, uint32_t time) {
    LPARAM lparam =
        static_cast<LPARAM>((static_cast<uint32_t>(p.y & 0xFFFF) << 16) | (static_cast<uint32_t>(p.x) & 0xFFFF));
    popup->button_message(0, down, down ? MK_LBUTTON : 0, lparam, time);
  }
};

TEST_F(ComboboxInputTest, KeysOpenTheListMoveThroughItChooseAndCancel) {
  struct Case {
    const char* name;
    Strokes keys;
    bool open;
    int32_t focused;
    const char* text;
  } cases[] = {
      {"Down opens", {{kKeyDown, 0}}, true, 0, "Disabled"},
      {"Down, Down, Enter chooses the next", {{kKeyDown, 0}, {kKeyDown, 0}, {kKeyEnter, 0}}, false, 1, "Optional"},
      {"F4, End, Enter chooses the last", {{kKeyF4, 0}, {kKeyEnd, 0}, {kKeyEnter, 0}}, false, 3, "Certified"},
      {"Alt+Down, Down, Escape cancels", {{kKeyDown, kKeyFlagAlt}, {kKeyDown, 0}, {kKeyEsc, 0}}, false, 0, "Disabled"},
      {"Up goes back in the list", {{kKeyDown, 0}, {kKeyEnd, 0}, {kKeyUp, 0}, {kKeyEnter, 0}}, false, 2, "Required"},
      {"a letter opens at its entry", {{'r', 0}}, true, 2, "Disabled"},
      {"a letter, then Enter", {{'c', 0}, {kKeyEnter, 0}}, false, 3, "Certified"},
      {"Escape on a closed list changes nothing", {{kKeyEsc, 0}}, false, 0, "Disabled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Combobox box;
    encryption_make(box);
    strokes(c.keys);
    EXPECT_EQ(box.drop_is_open(), c.open);
    EXPECT_EQ(box.entry_focused(), c.focused);
    EXPECT_EQ(text_of(box), c.text);
    EXPECT_TRUE(box.has_focus());
    // A pick-only field shows no caret.
    EXPECT_FALSE(box.state_has(ControlState::ShowsCaret));
    if (box.drop_is_open()) box.drop_cancel();
    box.window_set(nullptr);
    top = 2;
  }

  // Tab moves the focus on and closes the open list, cancelled.
  Combobox box;
  encryption_make(box);
  Editbox next;
  place(&next, 20);
  strokes({{kKeyDown, 0}, {kKeyDown, 0}});
  ASSERT_TRUE(box.drop_is_open());
  w.key_route(kKeyTab, 0);
  EXPECT_FALSE(box.drop_is_open());
  EXPECT_TRUE(next.has_focus());
  EXPECT_EQ(text_of(box), "Disabled");
  EXPECT_EQ(box.entry_focused(), 0);
  next.window_set(nullptr);
  box.window_set(nullptr);
}

TEST_F(ComboboxInputTest, TheDropButtonOpensTheListAndAClickOnAnEntryChoosesIt) {
  Combobox box;
  box.name_set("Server");
  place(&box, 20);
  // No entries: no drop button; the first entry brings it.
  ButtonControl* drop = box.feature_button_get(0);
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(drop->commands.main, command_value(CommandId::ListOpen));
  EXPECT_FALSE(drop->is_shown());
  entries_add(box, {"ftp.one.example", "ftp.two.example", "ftp.three.example"});
  w.relayout_now();
  controls_pump();
  ASSERT_TRUE(drop->is_shown());
  EXPECT_GT(drop->rect_get().width(), 0);
  EXPECT_LE(drop->rect_get().right, box.rect_get().right);

  click(centre_of(*drop), 10000);
  ASSERT_TRUE(box.drop_is_open());
  EXPECT_TRUE(box.has_focus());
  entry_click(box, 2, 11000);
  EXPECT_FALSE(box.drop_is_open());
  EXPECT_EQ(text_of(box), "ftp.three.example");
  EXPECT_EQ(box.entry_focused(), 2);
  EXPECT_TRUE(box.has_focus());

  // A click outside the open list closes it and keeps the choice.
  click(centre_of(*drop), 20000);
  ASSERT_TRUE(box.drop_is_open());
  w.key_route(kKeyUp, 0);
  EXPECT_EQ(box.entry_focused(), 1);
  popup_button(box.drop_window->dialog_owner(), true, Point(-50, -50), 21000);
  popup_button(box.drop_window->dialog_owner(), false, Point(-50, -50), 21050);
  EXPECT_FALSE(box.drop_is_open());
  EXPECT_EQ(box.entry_focused(), 2);
  EXPECT_EQ(text_of(box), "ftp.three.example");
  box.window_set(nullptr);
}

TEST_F(ComboboxInputTest, TheWheelStepsTheChoiceUnlessThePointerIsMovingAcross) {
  struct Case {
    const char* name;
    bool editable;
    const char* text;  // typed into an editable one first
    int notches;
    const char* chosen;
  } cases[] = {
      {"toward the user: the next entry", false, nullptr, 1, "Optional"},
      {"away at the first entry: stays", false, nullptr, -1, "Disabled"},
      {"an editable one steps from the entry of its text", true, "Required", 1, "Certified"},
      {"a text of no entry: the first entry", true, "elsewhere", 1, "Disabled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Combobox box;
    if (c.editable) {
      entries_add(box, {"Disabled", "Optional", "Required", "Certified"});
      place(&box, 20);
      box.text_set(c.text);
    } else {
      encryption_make(box);
    }
    pointer_to(centre_of(box));
    advance(1000);
    wheel(centre_of(box), c.notches);
    EXPECT_EQ(text_of(box), c.chosen);
    box.window_set(nullptr);
    top = 2;
  }

  // Moving across the combobox, a turn changes nothing; resting, it does.
  Combobox box;
  encryption_make(box);
  pointer_to(Point(20, box.rect_get().top + 5));
  advance(1000);
  pointer_to(Point(70, box.rect_get().top + 8));
  advance(50);
  pointer_to(Point(120, box.rect_get().top + 10));
  wheel(Point(120, box.rect_get().top + 10), 1);
  EXPECT_EQ(text_of(box), "Disabled");
  advance(1000);
  wheel(Point(120, box.rect_get().top + 10), 1);
  EXPECT_EQ(text_of(box), "Optional");
  box.window_set(nullptr);
}

TEST_F(ComboboxInputTest, TypingIsCompletedFromTheListWithTheCompletionSelected) {
  Combobox box;
  entries_add(box, {"abc", "abd", "xyz"});
  place(&box, 20);
  box.text_set("");
  box.focus_request();
  box.autocomplete = true;
  type("ab");
  EXPECT_EQ(text_of(box), "abc");
  int32_t anchor = -1, caret = -1;
  ASSERT_TRUE(box.selection_range(anchor, caret));
  EXPECT_EQ(anchor, 3);
  EXPECT_EQ(caret, 2);
  // The next character replaces the completion.
  type("d");
  EXPECT_EQ(text_of(box), "abd");
  EXPECT_FALSE(box.selection_exists());
  // Without the option the typed text stays as it is.
  box.autocomplete = false;
  box.text_set("");
  type("x");
  EXPECT_EQ(text_of(box), "x");
  box.window_set(nullptr);
}

TEST_F(ComboboxInputTest, TheFamilysCommandsOpenCloseClearAndAppend) {
  user_test_message_box_answer_set([](const std::u16string&, const std::u16string&, UINT) { return IDOK; });
  struct Case {
    const char* name;
    CommandId id;
    bool open_first;
    bool open;
    const char* text;
    size_t entries;
  } cases[] = {
      {"open", CommandId::ListOpen, false, true, "two", 3},
      {"the drop button's command closes an open list", CommandId::ListOpen, true, false, "two", 3},
      {"close", CommandId::ListClose, true, false, "two", 3},
      {"clear the choice", CommandId::SelectionClear, false, false, "", 3},
      {"clear the list, after asking", CommandId::ListClear, false, false, "two", 0},
      {"append opens the list", CommandId::ListAppend, false, true, "two", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Combobox box;
    entries_add(box, {"one", "two", "three"});
    place(&box, 20);
    box.entry_choose(1);
    box.focus_request();
    if (c.open_first) box.drop_open();
    EXPECT_TRUE(box.command_run(command_value(c.id), CommandRunFlag::None, 0));
    EXPECT_EQ(box.drop_is_open(), c.open);
    EXPECT_EQ(text_of(box), c.text);
    EXPECT_EQ(box.list.entries.size(), c.entries);
    if (c.id == CommandId::SelectionClear) {
      EXPECT_EQ(box.entry_focused(), -1);
    }
    EXPECT_TRUE(box.has_focus());
    if (box.drop_is_open()) box.drop_cancel();
    box.window_set(nullptr);
    top = 2;
  }

  // Append: the chosen entry goes in at the caret.
  Combobox box;
  entries_add(box, {"one", "two", "three"});
  place(&box, 20);
  box.text_set("x-");
  box.focus_request();
  box.caret_set(2);
  box.command_run(command_value(CommandId::ListAppend), CommandRunFlag::None, 0);
  strokes({{kKeyEnd, 0}, {kKeyEnter, 0}});
  EXPECT_EQ(text_of(box), "x-three");
  // The next choice replaces again.
  strokes({{kKeyDown, 0}, {kKeyHome, 0}, {kKeyEnter, 0}});
  EXPECT_EQ(text_of(box), "one");
  box.window_set(nullptr);
}

// The text that follows the combobox's third entry turns on when the
// entry is chosen by keys, and off again when another is.
TEST_F(ComboboxInputTest, ADialogsDependantFollowsAChoiceMadeWithKeys) {
  Dialog d;
  d.no_state_exchange = true;
  ASSERT_TRUE(d.layout_parse("combo { entries='Disabled,Optional,Required,Certified'; storage='index' };"
                             "edit { depend_combo=2 }",
                             nullptr, nullptr));
  ASSERT_TRUE(d.create(d.state_words().style.with(WindowStyle::KeepSize)));
  d.display();
  controls_pump();
  auto* box = dynamic_cast<Combobox*>(d.form.controls[0]);
  ASSERT_NE(box, nullptr);
  Control* dependant = d.form.controls[1];
  box->focus_request();
  EXPECT_EQ(box->entry_focused(), -1);
  EXPECT_FALSE(dependant->is_enabled());
  // Down opens the list, three more reach the third entry, Enter takes it.
  for (int32_t key : {kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyEnter}) d.key_route(key, 0);
  EXPECT_EQ(box->entry_focused(), 2);
  EXPECT_TRUE(dependant->is_enabled());
  for (int32_t key : {kKeyDown, kKeyDown, kKeyEnter}) d.key_route(key, 0);
  EXPECT_EQ(box->entry_focused(), 3);
  EXPECT_FALSE(dependant->is_enabled());
  // A wheel turn reports its change the same way.
  Point centre((box->rect_get().left + box->rect_get().right) / 2, (box->rect_get().top + box->rect_get().bottom) / 2);
  d.point_client_to_screen(centre);
  user_input_mouse_move(centre.x, centre.y);
  controls_pump();
  advance(1000);
  user_input_mouse_wheel(centre.x, centre.y, 120, false);
  controls_pump();
  EXPECT_EQ(box->entry_focused(), 2);
  EXPECT_TRUE(dependant->is_enabled());
  d.close(CloseFlag::None);
}

TEST_F(ComboboxInputTest, TheStepButtonsOfANumericFieldStepItAndFollowTheGlyphSettings) {
  Editbox e;
  e.numeric_with_buttons_set(1, 10);
  ASSERT_EQ(e.feature_buttons.size(), 2u);
  ButtonControl* up = e.feature_button_get(0);
  ButtonControl* down = e.feature_button_get(1);
  EXPECT_EQ(up->commands.main, command_value(CommandId::StepUp));
  EXPECT_EQ(down->commands.main, command_value(CommandId::StepDown));
  EXPECT_EQ(up->icon, setting_int_get(kSettingBA_Increment));
  e.text_set("5");
  place(&e, 20);
  w.relayout_now();
  controls_pump();
  ASSERT_TRUE(up->is_shown());
  click(centre_of(*up), 10000);
  EXPECT_EQ(text_of(e), "6");
  click(centre_of(*down), 11000);
  click(centre_of(*down), 12000);
  EXPECT_EQ(text_of(e), "4");

  // A new increment glyph reaches the button when the setting changes.
  const int before = setting_int_get(kSettingBA_Increment);
  Var glyph;
  glyph.set_int(before + 1);
  setting_store(kSettingBA_Increment, glyph, 0);
  w.controls_setting_changed(kBroadcastSettingChanged, kSettingBA_Increment);
  EXPECT_EQ(up->icon, before + 1);
  glyph.set_int(before);
  setting_store(kSettingBA_Increment, glyph, 0);
  e.window_set(nullptr);
}

}  // namespace
