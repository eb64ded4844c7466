// Feature buttons of listboxes and editboxes: enabled by their options
// (also as the user types, moves the focus and selects in a window), their
// balloon titles, and their command reaching their control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "controls/tests/controls_test_support.h"
#include "window/tw_keys.h"

namespace {

// A listbox that notes the commands its buttons send it.
class CommandList : public Listbox {
 public:
  std::vector<int32_t> heard;
 protected:
  bool command_dispatch(int32_t id) override {
    heard.push_back(id);
    return true;
  }
};

}  // namespace

TEST(FeatureButtons, ListButtonsFollowTheSelectionAndTheContent) {
  RecordingHost host;
  CommandList list;
  list.window_set(&host);
  ButtonControl* del = list.delete_button_add(1);
  ButtonControl* add = list.add_button_add(2);
  ButtonControl* move_up = nullptr;
  list.move_buttons_add(0);
  move_up = list.feature_buttons[2];
  ButtonControl* content = list.feature_button_add("Clear", 11097, "Clear", FeatureOption::NeedsContent, nullptr);
  EXPECT_TRUE(list.list_flags.has(ListFlag::UserMoves));
  EXPECT_EQ(add->icon, 2);
  EXPECT_EQ(del->window(), &host);
  EXPECT_EQ(del->owner_get(), &list);

  struct Step {
    const char* name;
    int focus;
    bool entries;
    bool del_on, move_on, content_on;
  };
  for (const Step& s : std::vector<Step>{{"empty", -1, false, false, false, false},
                                         {"entries, none focused", -1, true, false, false, true},
                                         {"one focused", 1, true, true, true, true}}) {
    SCOPED_TRACE(s.name);
    list.entries.clear();
    list.focus_index = -1;
    if (s.entries) {
      for (const char* t : {"a", "b"}) list.entry_add(t, 0, nullptr, ListAddFlag::None);
    }
    if (s.focus >= 0) list.focus_set(s.focus, 0, ListFocusFlag::None);
    list.feature_buttons_enable();
    EXPECT_EQ(del->is_enabled(), s.del_on);
    EXPECT_EQ(move_up->is_enabled(), s.move_on);
    EXPECT_EQ(content->is_enabled(), s.content_on);
    EXPECT_TRUE(add->is_enabled());  // no tested option: left alone
  }
  // A disabled list leaves its buttons' states as they are.
  list.enable(false);
  const bool del_before = del->is_enabled();
  list.entries.clear();
  list.focus_index = -1;
  list.feature_buttons_enable();
  EXPECT_EQ(del->is_enabled(), del_before);
  list.enable(true);
  list.feature_buttons_enable();
  EXPECT_FALSE(del->is_enabled());
  list.entry_add("x", 0, nullptr, ListAddFlag::None);
  list.focus_set(0, 0, ListFocusFlag::None);
  list.feature_buttons_enable();
  ASSERT_TRUE(del->is_enabled());
  // The button's command reaches its list.
  del->fire(0);
  EXPECT_EQ(list.heard, std::vector<int32_t>{11327});
  list.window_set(nullptr);
}

TEST(FeatureButtons, EditboxButtonsTitlesAndTheResetButtonFollowingTheText) {
  RecordingHost host;
  Editbox box;
  box.window_set(&host);
  ButtonControl* reset = box.reset_button_add(2);
  ButtonControl* marked =
      box.feature_button_add("`Browse", 11500, "Choose a folder.", FeatureOption::None, nullptr, "Ctrl+B");
  EXPECT_STREQ(marked->balloon().title.c_str(), "Browse");
  EXPECT_STREQ(marked->balloon().text.c_str(), "Choose a folder.");
  EXPECT_EQ(marked->hotkey_char, 'B');
  EXPECT_EQ(reset->icon, 1);
  EXPECT_EQ(box.feature_button_get(1), marked);
  EXPECT_EQ(box.feature_button_get(2), nullptr);
  box.feature_buttons_enable();
  EXPECT_FALSE(reset->is_enabled());
  box.text_set("typed");
  box.feature_buttons_enable();
  EXPECT_TRUE(reset->is_enabled());

  // A group break: the next button starts its own row.
  box.edit_options.add(EditOption::NextButtonGroup);
  ButtonControl* grouped = box.help_button_add(0);
  EXPECT_TRUE(grouped->feature_options.has(FeatureOption::OwnRow));
  EXPECT_FALSE(box.edit_options.has(EditOption::NextButtonGroup));
  // Step buttons come once, repeating.
  box.step_buttons_add(1);
  box.step_buttons_add(1);
  int steps = 0;
  for (ButtonControl* b : box.feature_buttons) {
    if (b->commands.main == 11364 || b->commands.main == 11363) {
      ++steps;
      EXPECT_EQ(b->repeat_interval, 180);
    }
  }
  EXPECT_EQ(steps, 2);
  // Alone, a corner menu button sits in the scrollbars' corner.
  Editbox corner;
  ButtonControl* menu = corner.corner_menu_button_add();
  EXPECT_TRUE(corner.corner_button);
  EXPECT_EQ(menu->commands.main, 11214);
  EXPECT_EQ(menu->icon, 77);
  box.window_set(nullptr);
}

class FeatureButtonsWindowTest : public WindowTest {};

// Nobody asks the buttons to follow: typing, the keyboard focus, a
// selection made with the keys and the control's own enabling move them.
TEST_F(FeatureButtonsWindowTest, ButtonsFollowTypingTheFocusAndTheSelectionInAWindow) {
  PaintLogWindow w;
  ASSERT_TRUE(w.create(kControlsTestStyle));
  Editbox box;
  box.window_set(&w);
  ButtonControl* reset = box.reset_button_add(2);
  ButtonControl* focused_only =
      box.feature_button_add("Now", 11501, "Only with the focus.", FeatureOption::NeedsFocus, nullptr, nullptr);
  box.rect_set(Rect(4, 4, 203, 33));
  box.display_set(true);
  Listbox list;
  list.window_set(&w);
  ButtonControl* del = list.delete_button_add(1);
  for (const char* t : {"one", "two"}) list.entry_add(t, 0, nullptr, ListAddFlag::None);
  list.rect_set(Rect(4, 40, 203, 159));
  list.display_set(true);
  controls_pump();

  // Shown empty and without the focus.
  EXPECT_FALSE(reset->is_enabled());
  EXPECT_FALSE(focused_only->is_enabled());
  EXPECT_FALSE(del->is_enabled());

  // Typing into the focused editbox enables Reset; taking the text away
  // disables it again.
  ASSERT_TRUE(box.focus_request());
  EXPECT_TRUE(focused_only->is_enabled());
  w.key_route('a', 0);
  EXPECT_TRUE(reset->is_enabled());
  w.key_route(8, 0);  // Backspace
  EXPECT_FALSE(reset->is_enabled());
  w.key_route('b', 0);
  EXPECT_TRUE(reset->is_enabled());

  // The focus moves to the list: the focus-only button follows; Down
  // focuses (and selects) an entry, which enables Delete.
  ASSERT_TRUE(list.focus_request());
  EXPECT_FALSE(focused_only->is_enabled());
  EXPECT_FALSE(del->is_enabled());
  w.key_route(kKeyDown, 0);
  EXPECT_EQ(list.focus_index, 0);
  EXPECT_TRUE(del->is_enabled());

  // Disabled, every button is off; enabled again, each follows its options.
  box.enable(false);
  EXPECT_FALSE(reset->is_enabled());
  box.enable(true);
  EXPECT_TRUE(reset->is_enabled());
  EXPECT_FALSE(focused_only->is_enabled());

  // Deleting the entries leaves Delete nothing to delete.
  list.entries_remove_all();
  EXPECT_FALSE(del->is_enabled());
  box.window_set(nullptr);
  list.window_set(nullptr);
}
