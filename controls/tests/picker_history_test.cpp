// The remembered list of a picker combobox: "Don't remember" and "Sort list"
// chosen from its context menu and carried out by the window, what each does
// to the list, and both saved and read back with the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/editbox/tw_combobox.h"
#include "controls/menus/tw_popup_menu_window.h"
#include "controls/window/tw_window.h"
#include "core/tw_var.h"
#include "core/tw_varstore.h"
#include "window/tests/window_test_support.h"
#include "window/tw_menu.h"

namespace {

// Whether the store holds a value under the key.
bool picker_saved(const NameValueList& store, const char* key) {
  String text;
  return store.get_string(key, &text);
}

std::vector<std::string> picker_texts(const Combobox& box) {
  std::vector<std::string> out;
  for (const ListboxEntry& e : box.list.entries) out.emplace_back(e.text.c_str() ? e.text.c_str() : "");
  return out;
}

void picker_enter(Combobox& box, std::initializer_list<const char*> texts) {
  for (const char* t : texts) {
    box.text_set(t);
    box.history_add();
  }
}

// The command of the option the next popup carries out, as a click on it
// would.
int g_picker_popup_command = 0;

void picker_popup_answer(MenuWindow* window) {
  auto* popup = static_cast<PopupMenuWindow*>(window);
  // The menu takes no choice while it slides in.
  popup->slide_end(false);
  for (int i = 0; i < window->menu->count(); ++i) {
    if (window->menu->at(i)->command == g_picker_popup_command && popup->item_activate(i, {})) return;
  }
  ADD_FAILURE() << "the popup did not carry out command " << g_picker_popup_command;
  menu_popup_close_current();
}

class PickerHistoryTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    menu_popup_test_hook_set(picker_popup_answer);
    ASSERT_TRUE(window_.create(WindowStyle::Caption | WindowStyle::SystemMenu));
    box_.name_set("Server");
    box_.window_set(&window_);
  }
  void TearDown() override {
    box_.window_set(nullptr);
    window_.close(CloseFlag::Forced);
    menu_popup_test_hook_set(nullptr);
    WindowTest::TearDown();
  }

  // The item for the command of the box's context menu built into the
  // fresh menu (null: not offered).
  MenuOption* item_of(Menu& menu, CommandId id) {
    box_.context_menu().build_all(menu, 0, Point());
    for (int i = 0; i < menu.count(); ++i) {
      if (menu.at(i)->command == command_value(id)) return menu.at(i);
    }
    return nullptr;
  }

  // Chooses the item from the box's menu in a popup of the window that runs
  // its choice: the popup flips the check item, then the window carries the
  // choice out through the box.
  void choose(CommandId id) {
    Menu menu;
    MenuOption* item = item_of(menu, id);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->is_check_item());
    g_picker_popup_command = command_value(id);
    window_.menu_popup_at(Point(10, 10), &menu, PopupFlag::RunChoice, &box_);
  }

  Window window_;
  PickerCombobox box_;
};

TEST_F(PickerHistoryTest, DontRememberClearsTheListAndStopsRememberingUntilTurnedOff) {
  picker_enter(box_, {"beta", "alpha"});
  Menu menu;
  MenuOption* item = item_of(menu, CommandId::DontRemember);
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->checked_get());

  choose(CommandId::DontRemember);
  EXPECT_TRUE(box_.no_history);
  EXPECT_TRUE(box_.list.entries.empty());
  picker_enter(box_, {"gamma"});
  EXPECT_TRUE(box_.list.entries.empty());
  Menu after;
  item = item_of(after, CommandId::DontRemember);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->checked_get());

  // Turned off again: nothing comes back, new texts are remembered.
  choose(CommandId::DontRemember);
  EXPECT_FALSE(box_.no_history);
  picker_enter(box_, {"delta"});
  EXPECT_EQ(picker_texts(box_), std::vector<std::string>{"delta"});
}

TEST_F(PickerHistoryTest, SortListSwitchesBetweenAlphabeticalAndTheOrderOfUse) {
  struct Step {
    const char* texts[2];
    bool sorted_after;
    std::vector<std::string> entries;
  } steps[] = {
      // Sorted by default.
      {{"beta", "alpha"}, true, {"alpha", "beta"}},
      // Off: the newest goes on top.
      {{"gamma", "delta"}, false, {"delta", "gamma", "alpha", "beta"}},
      // On again: the list is sorted at once.
      {{nullptr, nullptr}, true, {"alpha", "beta", "delta", "gamma"}},
  };
  bool sorted = true;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.entries.front());
    if (s.sorted_after != sorted) choose(CommandId::SortList);
    sorted = s.sorted_after;
    EXPECT_EQ(box_.history_sorted, sorted);
    for (const char* t : s.texts) {
      if (t) picker_enter(box_, {t});
    }
    EXPECT_EQ(picker_texts(box_), s.entries);
  }
}

TEST_F(PickerHistoryTest, BothChoicesAreSavedWithTheListAndReadBack) {
  struct Case {
    bool forget;
    bool sorted;
    std::vector<std::string> loaded;
  } cases[] = {
      {false, true, {"alpha", "beta"}},
      {false, false, {"alpha", "beta"}},  // read back in the order saved
      {true, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.forget) + std::to_string(c.sorted));
    PickerCombobox box;
    box.name_set("Server");
    picker_enter(box, {"beta", "alpha"});
    box.history_sorted = c.sorted;
    box.no_history = c.forget;
    if (c.forget) box.list.clear();
    box.text_set("");
    NameValueList store;
    store.writing = true;
    EXPECT_TRUE(box.options_exchange(store));
    EXPECT_TRUE(picker_saved(store, "ServerDisabled"));
    EXPECT_TRUE(picker_saved(store, "ServerSorted"));
    EXPECT_EQ(picker_saved(store, "ServerList"), !c.forget);

    PickerCombobox loaded;
    loaded.name_set("Server");
    store.writing = false;
    loaded.options_exchange(store);
    EXPECT_EQ(loaded.no_history, c.forget);
    EXPECT_EQ(loaded.history_sorted, c.sorted);
    EXPECT_EQ(loaded.list.list_flags.has(ListFlag::Sorted), c.sorted);
    EXPECT_EQ(picker_texts(loaded), c.loaded);
  }
}

TEST_F(PickerHistoryTest, AFixedOrderOffersNoSortingAndSavesNone) {
  combobox_limits_set(box_, 256, 25);
  Menu menu;
  EXPECT_EQ(item_of(menu, CommandId::SortList), nullptr);
  Menu again;
  EXPECT_NE(item_of(again, CommandId::DontRemember), nullptr);
  NameValueList store;
  store.writing = true;
  box_.options_exchange(store);
  EXPECT_FALSE(picker_saved(store, "ServerSorted"));
  EXPECT_TRUE(picker_saved(store, "ServerDisabled"));
}

}  // namespace
