// The main window's Interface menu once the interface editor is installed:
// its entries, commands and enabled states in the menu bar, and a
// preference chosen through the window's command route.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window/main_window.h"
#include "skin_editor/menu/tw_interface_menu.h"
#include "skin_editor/tw_skin_editor.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "window/tests/window_test_access.h"
#include "window/tests/window_test_support.h"
#include "window/tw_framework_commands.h"
#include "window/tw_menu.h"

namespace {

class MainWindowInterfaceMenuTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    skin_editor_install();
  }
  void TearDown() override {
    skin_editor_uninstall();
    WindowTest::TearDown();
  }
};

TEST_F(MainWindowInterfaceMenuTest, EntriesAndEnabledStates) {
  MainWindow w;
  ASSERT_TRUE(w.window_show(true));
  ASSERT_TRUE(w.project_new());
  Menu* menu = WindowTestAccess::menu_bar_menu_get(&w, 3);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(std::string(menu->title.c_str()), "&Interface");
  struct Row {
    std::string text;
    int command;
    int submenu;
  };
  std::vector<Row> got;
  for (int i = 0; i < menu->count(); ++i) {
    MenuOption* o = menu->at(i);
    got.push_back({o->text_get(), o->command, o->submenu ? o->submenu->id : 0});
    // Every entry is there to be chosen; each (but the separators) has its icon.
    if (!menu->is_separator(i)) {
      EXPECT_FALSE(menu->is_unselectable(i)) << o->text_get();
      EXPECT_NE(o->picture, nullptr) << o->text_get();
    }
  }
  const std::vector<Row> expected = {{"Interface editor", 11126, 0},
                                     {"Skin browser", 11390, 0},
                                     {"", 0, 0},
                                     {"Enlarge interface\tF11", 11121, 0},
                                     {"Shrink interface\tF12", 11122, 0},
                                     {"Skins", 0, 11220},
                                     {"Preferences", 0, 11181},
                                     {"", 0, 0},
                                     {"Calculator", 11155, 0},
                                     {"Calendar", 11156, 0},
                                     {"Character map (ASCII)", 11162, 0},
                                     {"Character map (Unicode)", 11163, 0},
                                     {"Clipboard inspector", 11537, 0},
                                     {"Color picker", 11302, 0},
                                     {"Regex Tester", 11551, 0},
                                     {"System tools", 11460, 0},
                                     {"", 0, 0},
                                     {"&Help - Interface menu", 11191, 0}};
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(got[i].text, expected[i].text) << i;
    if (!expected[i].text.empty() && !expected[i].submenu) {
      EXPECT_EQ(got[i].command, expected[i].command) << i;
    }
    EXPECT_EQ(got[i].submenu, expected[i].submenu) << i;
  }

  // Preferences: one check item per menu-flagged setting, in sentence case,
  // sorted; choosing "Show balloon help" through the window's command route
  // turns the setting off, and the entry shows unchecked when the submenu
  // is next brought up to date.
  Menu* preferences = menu->at(6)->submenu;
  ASSERT_NE(preferences, nullptr);
  int menu_settings = 0;
  for (int i = 0; i < settings_count(); ++i) menu_settings += (setting_flags_get(i) & kSettingMenuCheck) ? 1 : 0;
  ASSERT_EQ(preferences->count(), menu_settings);
  for (int i = 1; i < preferences->count(); ++i) {
    EXPECT_LE(String(preferences->at(i - 1)->text_get()).compare_nocase(String(preferences->at(i)->text_get())), 0);
  }
  int balloon = kCommandSettingToggleFirst + kSettingBalloonHelpEnabled;
  MenuOption* entry = preferences->find(balloon);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(std::string(entry->text_get()), "Show balloon help");
  ASSERT_TRUE(setting_bool_get(kSettingBalloonHelpEnabled));
  EXPECT_TRUE(entry->checked_get());
  w.command_send(balloon, 0);
  EXPECT_FALSE(setting_bool_get(kSettingBalloonHelpEnabled));
  preferences_menu_update(&w);
  EXPECT_FALSE(entry->checked_get());
  w.command_send(balloon, 0);
  EXPECT_TRUE(setting_bool_get(kSettingBalloonHelpEnabled));

  // Zoom through the menu's commands: half a point each way.
  double size = setting_double_get(kSettingControlFontSize);
  w.command_send(kCommandZoomIn, 0);
  EXPECT_DOUBLE_EQ(setting_double_get(kSettingControlFontSize), size + 0.5);
  w.command_send(kCommandZoomOut, 0);
  EXPECT_DOUBLE_EQ(setting_double_get(kSettingControlFontSize), size);
  w.project_close(ProjectCloseFlag::NoHistory);
}

}  // namespace
