// The Skin Browser through its routes: command 11390 opens it over the
// window once installed; the list shows the skins (the built-in one among
// them) with the current one selected; a skin chosen with the arrow key
// applies at once; Cancel goes back to the skin, faces and size of the
// moment it opened; without skin files it opens on the built-in skin; the
// first-run prompt never shows headless.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/editbox/tw_combobox.h"
#include "controls/list/tw_listbox.h"
#include "skin_editor/skins/tw_skin_browser.h"
#include "skin_editor/tw_skin_editor.h"
#include "storage/tw_config_bootstrap.h"
#include "storage/tw_known_folder_paths.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_access.h"
#include "storage/tw_settings_index.h"
#include "storage/tw_skin_file.h"
#include "window/tests/window_test_support.h"
#include "window/tw_framework_commands.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"

namespace {

std::function<void(SkinBrowserWindow&)>& browser_act() {
  static std::function<void(SkinBrowserWindow&)> act;
  return act;
}

class SkinBrowserTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    global_folder_set(path_string(global_));
    browser_act() = nullptr;
    skin_browser_hook_set([](SkinBrowserWindow& w) {
      if (browser_act()) browser_act()(w);
    });
    skin_editor_install();
  }
  void TearDown() override {
    skin_editor_uninstall();
    skin_browser_hook_set(nullptr);
    browser_act() = nullptr;
    WindowTest::TearDown();
  }
  void skin_write(const std::string& name, const char* background, double size) {
    file_write(global_file(name), std::string("[Colors]\r\nWindowBackground=") + background +
                                      "\r\n[Tarnwick]\r\nControlFontSize=" + std::to_string(size) + "\r\n");
  }
  static std::string face() {
    String text;
    setting_string_get(kSettingControlFontFace, &text);
    return text.c_str();
  }
};

TEST_F(SkinBrowserTest, ChoicesApplyAtOnceAndCancelRestores) {
  skin_write("Air.skin", "10,20,30", 10);
  skin_write("Dusk.skin", "40,50,60", 12);
  ASSERT_TRUE(skin_file_apply("Air"));
  font_faces_set("DejaVu Sans");
  const double size = setting_double_get(kSettingControlFontSize);

  WindowBase owner;
  ASSERT_TRUE(owner.create(WindowStyle::Caption | WindowStyle::SystemMenu));
  bool opened = false;
  std::string selected, after_choice_skin, after_choice_face;
  int entries = 0;
  browser_act() = [&](SkinBrowserWindow& w) {
    opened = true;
    entries = static_cast<int>(w.skin_list->entries.size());
    selected = w.skin_list->text_get(w.skin_list->focus_get()).c_str();
    w.skin_list->focus_request();
    w.key_route(kKeyDown, 0);
    after_choice_skin = skin_name_get().c_str();
    // The face of the field outlives the skin change.
    after_choice_face = face();
    w.command_send(kCommandZoomIn, 0);
    w.command_send(kCommandCancel, 0);
  };
  owner.command_send(kCommandSkinBrowser, 0);
  EXPECT_TRUE(opened);
  EXPECT_EQ(entries, 3);  // Air, Default (built in), Dusk
  EXPECT_EQ(selected, "Air");
  EXPECT_EQ(after_choice_skin, "Default.skin");
  EXPECT_EQ(after_choice_face, "DejaVu Sans");
  // Cancel: the skin, the face and the size of the opening.
  EXPECT_EQ(std::string(skin_name_get().c_str()), "Air.skin");
  EXPECT_EQ(face(), "DejaVu Sans");
  EXPECT_EQ(setting_double_get(kSettingControlFontSize), size);
  owner.close(CloseFlag::Forced);
}

TEST_F(SkinBrowserTest, WithoutSkinFilesItOpensOnTheBuiltInSkinAndCancelPutsItBack) {
  // A fresh install: no skin files anywhere, no skin chosen yet.
  skin_name_set("");
  std::vector<std::string> listed;
  std::string selected, chosen;
  browser_act() = [&](SkinBrowserWindow& w) {
    for (size_t i = 0; i < w.skin_list->entries.size(); ++i)
      listed.push_back(w.skin_list->text_get(static_cast<int>(i)).c_str());
    selected = w.skin_list->text_get(w.skin_list->focus_get()).c_str();
    // Choosing the built-in skin applies it by its name.
    w.skin_choose(0);
    chosen = skin_name_get().c_str();
    w.command_send(kCommandCancel, 0);
  };
  skin_browser_open(nullptr);
  EXPECT_EQ(listed, (std::vector<std::string>{"Default"}));
  EXPECT_EQ(selected, "Default");
  EXPECT_EQ(chosen, "Default.skin");
  // Cancel: back to the built-in skin named by no SkinName.
  EXPECT_EQ(std::string(skin_name_get().c_str()), "");
  EXPECT_EQ(setting_int_get(kSettingMenuBorderType), 3);
  // Headless the first-run prompt never shows.
  skin_write("Air.skin", "10,20,30", 10);
  first_run_set(true);
  bool opened = false;
  browser_act() = [&](SkinBrowserWindow&) { opened = true; };
  EXPECT_FALSE(first_run_prompt(nullptr));
  EXPECT_FALSE(opened);
}

}  // namespace
