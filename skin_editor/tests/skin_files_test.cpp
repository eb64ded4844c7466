// Skin and settings files headless: exports leave passwords out, a settings
// export by category (only "Skin": only [Colors]; without overwrite the
// file's other keys stay), the whole interface state written and loaded
// back equal, a skin saved, changed and loaded back equal, "Save skin"
// asking before it overwrites, and imports: what they change listed and
// confirmed first, a clear-text password refused, an unreadable file
// failing with nothing changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "skin_editor/skins/tw_settings_files.h"
#include "storage/tw_config.h"
#include "storage/tw_known_folder_paths.h"
#include "storage/tw_path.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "storage/tw_skin_elements.h"
#include "storage/tw_skin_file.h"
#include "tools/pickers/tw_file_picker.h"
#include "tools/tw_tools.h"
#include "window/tests/window_test_support.h"

namespace {

std::string files_ascii(const std::u16string& s) { return std::string(s.begin(), s.end()); }

class SkinFilesTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    global_folder_set(path_string(global_));
    owner_.create(WindowStyle::Caption | WindowStyle::SystemMenu);
  }
  void TearDown() override {
    owner_.close(CloseFlag::Forced);
    WindowTest::TearDown();
  }
  static void text_set(int index, const char* text) {
    Var v;
    v.set_string(String(text));
    setting_store(index, v, 0);
  }
  static void number_set(int index, double value) {
    Var v;
    v.set_double(value);
    setting_store(index, v, 0);
  }
  static void int_set(int index, int value) {
    Var v;
    v.set_int(value);
    setting_store(index, v, 0);
  }
  static std::string surface(int element) {
    String text;
    skin_surface_store_get()->text_get(element, &text);
    return text.c_str();
  }
  static void colour_set(int element, uint32_t colour) { skin_surface_store_get()->color_apply(element, colour); }
  std::string file(const std::string& name) const { return root_ + "/" + name; }

  WindowBase owner_;
};

TEST_F(SkinFilesTest, ExportsLeaveThePasswordOut) {
  text_set(kSettingSMTP_Password, "hunter2-secret");
  text_set(kSettingSMTP_Server, "mail.example.org");
  interface_state_write(path_string(file("state.ini")));
  settings_export_write(path_string(file("all.tws")), settings_categories_list(), true);
  for (const char* name : {"state.ini", "all.tws"}) {
    SCOPED_TRACE(name);
    std::string text = file_text(file(name));
    EXPECT_EQ(text.find("SMTP_Password"), std::string::npos);
    EXPECT_EQ(text.find("hunter2"), std::string::npos);
    EXPECT_EQ(line_of(file(name), "SMTP_Server"), "SMTP_Server=mail.example.org");
    EXPECT_NE(line_of(file(name), "WindowBackground"), "");
  }
}

TEST_F(SkinFilesTest, SettingsExportByCategory) {
  std::vector<String> categories = settings_categories_list();
  ASSERT_FALSE(categories.empty());
  bool has_skin = false;
  for (size_t i = 0; i < categories.size(); ++i) {
    has_skin = has_skin || categories[i].equals(String("Skin"));
    if (i > 0) {
      EXPECT_LE(categories[i - 1].compare_nocase(categories[i]), 0);
    }
  }
  EXPECT_TRUE(has_skin);
  EXPECT_STREQ(settings_category_display(String("Controls\\Font")).c_str(), "Controls Font");

  // Only "Skin": only [Colors].
  std::string path = file("skin-only.tws");
  ASSERT_TRUE(settings_export_write(path_string(path), {String("Skin")}, true));
  std::string text = file_text(path);
  EXPECT_NE(text.find("[Colors]"), std::string::npos);
  EXPECT_EQ(text.find("[Tarnwick]"), std::string::npos);

  // Without overwrite the file's other keys stay; with it they go.
  file_write(path, "[Tarnwick]\r\nSomeOtherKey=kept\r\n");
  ASSERT_TRUE(settings_export_write(path_string(path), {String("Networking\\SMTP")}, false));
  EXPECT_EQ(line_of(path, "SomeOtherKey"), "SomeOtherKey=kept");
  EXPECT_NE(line_of(path, "SMTP_Server"), "");
  ASSERT_TRUE(settings_export_write(path_string(path), {String("Networking\\SMTP")}, true));
  EXPECT_EQ(line_of(path, "SomeOtherKey"), "");
}

TEST_F(SkinFilesTest, SkinSavedChangedAndLoadedBackEqual) {
  std::string path = file("Mine.skin");
  int_set(kSettingMenuBorderType, 2);
  colour_set(kSkinWindowBackground, 0x00336699);
  std::string background = surface(kSkinWindowBackground);
  skin_file_version_set(path_string(path), 3);
  skin_file_save(path_string(path));
  EXPECT_EQ(skin_file_version_get(path_string(path)), 4);

  int_set(kSettingMenuBorderType, 1);
  colour_set(kSkinWindowBackground, 0x00000000);
  ASSERT_TRUE(skin_file_load(path_string(path), kSettingsLoadStoreBack));
  EXPECT_EQ(setting_int_get(kSettingMenuBorderType), 2);
  EXPECT_EQ(surface(kSkinWindowBackground), background);

  // The whole state, too.
  std::string state = file("state.ini");
  number_set(kSettingControlFontSize, 9.5);
  interface_state_write(path_string(state));
  number_set(kSettingControlFontSize, 20);
  ASSERT_TRUE(skin_file_load(path_string(state), kSettingsLoadStoreBack));
  EXPECT_EQ(setting_double_get(kSettingControlFontSize), 9.5);
}

// "Save skin" writes the user's own copy of the current skin, never the
// installation's file in the global folder; over the user's copy it asks
// first (the recorded answer is Yes); without a current skin it is "Save
// skin as", whose save prompt nobody answers headless: nothing is written.
TEST_F(SkinFilesTest, SaveSkinWritesTheUsersCopyAndAsksBeforeOverwritingIt) {
  const std::string installed = "[Colors]\r\nWindowBackground=1,2,3\r\n";
  file_write(global_file("Ocean.skin"), installed);
  skin_name_set("Ocean.skin");
  int_set(kSettingMenuBorderType, 2);
  EXPECT_TRUE(skin_save(&owner_));
  EXPECT_TRUE(boxes_seen().empty());
  EXPECT_EQ(file_text(global_file("Ocean.skin")), installed);
  EXPECT_EQ(line_of(user_file("Skins/Ocean.skin"), "MenuBorderType"), "MenuBorderType=2");

  int_set(kSettingMenuBorderType, 4);
  EXPECT_TRUE(skin_save(&owner_));
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(files_ascii(boxes_seen()[0].text), "Overwrite the \"Ocean\" skin with the current settings?");
  EXPECT_EQ(line_of(user_file("Skins/Ocean.skin"), "MenuBorderType"), "MenuBorderType=4");
  // The user's copy is the skin of that name from now on.
  int_set(kSettingMenuBorderType, 1);
  ASSERT_TRUE(skin_file_apply("Ocean"));
  EXPECT_EQ(setting_int_get(kSettingMenuBorderType), 4);

  boxes_seen().clear();
  skin_name_set("");
  EXPECT_FALSE(skin_save(&owner_));
  EXPECT_TRUE(boxes_seen().empty());
  EXPECT_EQ(file_text(global_file("Ocean.skin")), installed);
}

String& skin_files_picked() {
  static String path;
  return path;
}

// "Save skin as" and "Export skin" through the file picker (answered by its
// hook): into another folder the file is written and the current skin
// stays; into the global folder or the user's skins folder it becomes the
// current skin; the picker starts in the user's skins folder; an export
// remembers its path.
TEST_F(SkinFilesTest, SaveAsAndExportThroughThePicker) {
  tools_install();
  static String offered;
  file_pick_answer_hook_set([](WindowBase*, String& path, FlagWord<FilePickerFlag>) {
    offered = path;
    path = skin_files_picked();
    return true;
  });
  auto pick = [](const std::string& linux_path) {
    skin_files_picked().free();
    path_to_wide(path_string(linux_path), &skin_files_picked());
  };
  std::filesystem::create_directories(root_ + "/other");
  skin_name_set("Ocean.skin");
  pick(root_ + "/other/Mine.skin");
  EXPECT_TRUE(skin_export(&owner_, true));
  EXPECT_NE(line_of(root_ + "/other/Mine.skin", "WindowBackground"), "");
  EXPECT_STREQ(skin_name_get().c_str(), "Ocean.skin");

  pick(global_file("New.skin"));
  EXPECT_TRUE(skin_export(&owner_, true));
  EXPECT_STREQ(skin_name_get().c_str(), "New.skin");

  pick(user_file("Skins/Own.skin"));
  EXPECT_TRUE(skin_export(&owner_, true));
  EXPECT_STREQ(skin_name_get().c_str(), "Own.skin");
  // Without a remembered path the picker started in the user's skins
  // folder, with the current skin's name.
  String start;
  path_to_wide(path_string(user_file("Skins/New.skin")), &start);
  EXPECT_EQ(files_ascii(std::u16string(offered.w_str(), offered.length_wide())),
            files_ascii(std::u16string(start.w_str(), start.length_wide())));

  pick(root_ + "/other/Exported.skin");
  EXPECT_TRUE(skin_export(&owner_, false));
  EXPECT_STREQ(skin_name_get().c_str(), "Own.skin");
  EXPECT_STREQ(export_skin_path_get().c_str(), path_string(root_ + "/other/Exported.skin").c_str());
  file_pick_answer_hook_set(nullptr);
  tools_uninstall();
}

TEST_F(SkinFilesTest, ImportListsTheChangesAndAppliesOnlyWhenConfirmed) {
  number_set(kSettingControlFontSize, 10);
  std::string path = file("in.tws");
  file_write(path, "[Tarnwick]\r\nControlFontSize=13\r\nUnknownKey=1\r\n[Colors]\r\nWindowBackground=10,20,30\r\n");
  ImportPreview preview = import_preview(path_string(path));
  ASSERT_TRUE(preview.readable);
  EXPECT_TRUE(preview.refusal.is_empty());
  std::vector<std::string> lines;
  for (const String& line : preview.changes) lines.push_back(line.c_str());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("Control Font Size: \"10", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("-> \"13\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("-> \"10,20,30\""), std::string::npos) << lines[1];
  // Nothing applied by looking.
  EXPECT_EQ(setting_double_get(kSettingControlFontSize), 10);

  // The recorded answer confirms: the values are applied, after the box
  // that listed them.
  EXPECT_TRUE(import_confirmed(&owner_, path_string(path), "Import Tarnwick Settings"));
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_NE(files_ascii(boxes_seen()[0].text).find("Importing the file changes 2 values:"), std::string::npos);
  EXPECT_EQ(setting_double_get(kSettingControlFontSize), 13);
}

TEST_F(SkinFilesTest, ImportRefusesAClearPasswordAndAnUnreadableFile) {
  text_set(kSettingSMTP_Password, "old");
  number_set(kSettingControlFontSize, 10);
  struct Case {
    const char* name;
    const char* content;  // null: no file
    const char* box;
  } cases[] = {
      {"clear.tws", "[Tarnwick]\r\nControlFontSize=15\r\nSMTP_Password=plain-text\r\n",
       "The file holds the setting \"SMTP Password\" as a password in clear text: it is not imported."},
      {"foreign.tws", "[Tarnwick]\r\nControlFontSize=15\r\nSMTP_Password=\xff" "0ABCDEF0123\r\n",
       "The file holds the setting \"SMTP Password\" as a password this user's key cannot read: it is not "
       "imported."},
      {"missing.tws", nullptr, "Import failed."},
      {"empty.tws", "", "Import failed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_seen().clear();
    if (c.content) file_write(file(c.name), c.content);
    EXPECT_FALSE(import_confirmed(&owner_, path_string(file(c.name)), "Import Tarnwick Settings"));
    ASSERT_EQ(boxes_seen().size(), 1u);
    EXPECT_EQ(files_ascii(boxes_seen()[0].text), c.box);
    EXPECT_EQ(setting_double_get(kSettingControlFontSize), 10);
    String password;
    setting_string_get(kSettingSMTP_Password, &password);
    EXPECT_STREQ(password.c_str(), "old");
  }
  // The stored form under this user's key is taken (listed without its value).
  String stored("new");
  ASSERT_TRUE(password_encrypt(&stored, 0));
  file_write(file("own.tws"), std::string("[Tarnwick]\r\nSMTP_Password=") + stored.c_str() + "\r\n");
  boxes_seen().clear();
  EXPECT_TRUE(import_confirmed(&owner_, path_string(file("own.tws")), "Import Tarnwick Settings"));
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_NE(files_ascii(boxes_seen()[0].text).find("SMTP Password: (password)"), std::string::npos);
  String password;
  setting_string_get(kSettingSMTP_Password, &password);
  EXPECT_STREQ(password.c_str(), "new");
}

}  // namespace
