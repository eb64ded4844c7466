// The Interface menu headless: the preference texts in sentence case, the
// Preferences submenu sorted and checked from the settings, and the door
// the program's windows fill their menu through.
#include <gtest/gtest.h>

#include <string>

#include "skin_editor/menu/tw_interface_menu.h"
#include "skin_editor/tw_skin_editor.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "window/tests/window_test_support.h"
#include "window/tw_framework_commands.h"
#include "window/tw_menu.h"
#include "window/tw_tool_window_door.h"

namespace {

TEST(InterfaceMenuText, SentenceCase) {
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"Show Balloon Help", "Show balloon help"},
      {"Auto-Indent", "Auto-indent"},
      {"Editboxes: Multiline Search", "Editboxes: multiline search"},
      {"Mute MW Sounds", "Mute MW sounds"},  // a word in capitals stays
      {"show Balloon", "show balloon"},
      {"", ""},
      {nullptr, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(menu_text_sentence_case(c.name).c_str()), c.text) << c.text;
}

class InterfaceMenuTest : public WindowTest {};

TEST_F(InterfaceMenuTest, DoorFillsTheMenuOnlyOnceInstalled) {
  Menu before;
  EXPECT_FALSE(interface_menu_door_fill(nullptr, &before));
  EXPECT_EQ(before.count(), 0);
  skin_editor_install();
  Menu menu;
  EXPECT_TRUE(interface_menu_door_fill(nullptr, &menu));
  EXPECT_EQ(menu.count(), 18);
  interface_menu_fill(nullptr, nullptr);  // a null menu is left alone
  skin_editor_uninstall();
  Menu after;
  EXPECT_FALSE(interface_menu_door_fill(nullptr, &after));
}

// The preference check items follow the settings: built checked as they
// are, re-checked by preferences_menu_update after a change.
TEST_F(InterfaceMenuTest, PreferencesFollowTheSettings) {
  WindowBase window;
  auto* bar = new MenuBar();
  Menu* menu = interface_menu_build(bar);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(std::string(menu->title.c_str()), "&Interface");
  window.menu_strip().bar.reset(bar);
  ASSERT_TRUE(window.create(WindowStyle::Caption | WindowStyle::SystemMenu));
  MenuOption* preferences = menu->submenu_find(kMenuInterfaceSettings);
  ASSERT_TRUE(preferences && preferences->submenu);
  Menu* sub = preferences->submenu;
  for (int i = 0; i < sub->count(); ++i) {
    MenuOption* o = sub->at(i);
    int index = o->command - kCommandSettingToggleFirst;
    EXPECT_TRUE(setting_flags_get(index) & kSettingMenuCheck) << o->text_get();
    EXPECT_TRUE(o->is_check_item());
    EXPECT_EQ(o->checked_get(), setting_bool_get(index)) << o->text_get();
  }
  MenuOption* slide = sub->find(kCommandSettingToggleFirst + kSettingMenuSlide);
  ASSERT_NE(slide, nullptr);
  EXPECT_EQ(std::string(slide->text_get()), "Menu slide");
  for (bool value : {false, true}) {
    Var v;
    v.set_bool(value);
    setting_store(kSettingMenuSlide, v, 0);
    preferences_menu_update(&window);
    EXPECT_EQ(slide->checked_get(), value);
  }
  window.close(CloseFlag::Forced);
}

}  // namespace
