// The editor's "&File" commands through its command route: "Save skin as"
// into the global folder retitles the editor with the new skin, "Import
// settings" shows the imported values in the setting controls at once; and
// the category choice of "Export settings" as its window shows it: "Check
// All" and "Uncheck All" placed under the list and taking clicks, the
// "Overwrite file" balloon, the Help button and the help topic.
#include <fstream>
#include <string>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/list/tw_listbox.h"
#include "skin_editor/skins/tw_settings_files.h"
#include "skin_editor/tests/editor_test_support.h"
#include "storage/tw_config.h"
#include "storage/tw_path.h"
#include "storage/tw_settings_index.h"
#include "storage/tw_skin_file.h"
#include "tools/pickers/tw_file_picker.h"
#include "tools/waiting/tw_choice_dialog.h"

namespace {

// Sends the editor its file commands with the file picker answered by a hook, and clicks through
// the export choice dialog. The path the picker returns waits in one static string, so a test must
// fill it before it sends the command. The fixture sets the hook after the base set-up and removes
// it before the base tear-down. The command tests run as a step inside the open editor, while the
// export test builds its dialog directly.
String& picked() {
  static String path;
  return path;
}

class EditorFileCommandsTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // The lambda captures nothing, so it reaches the path through picked(); returning true stands
    // for a user who chose a file.
    file_pick_answer_hook_set([](WindowBase*, String& path, FlagWord<FilePickerFlag>) {
      path = picked();
      return true;
    });
  }
  void TearDown() override {
    file_pick_answer_hook_set(nullptr);
    EditorTest::TearDown();
  }
  static void pick(const std::string& linux_path) {
    // The string is static and may still hold the path of an earlier test.
    picked().free();
    path_to_wide(path_string(linux_path), &picked());
  }
  static std::string title_of(InterfaceEditorWindow& w) {
    // The wide title is preferred whenever it has characters; editor_narrow turns those outside
    // ASCII into '?'.
    return w.window_identity().title_wide.length_wide() > 0 ? editor_narrow(w.window_identity().title_wide)
                                                            : std::string(w.window_identity().title.c_str());
  }
};

TEST_F(EditorFileCommandsTest, SaveSkinAsIntoTheGlobalFolderRetitlesTheEditor) {
  // Set before the editor opens, so that its first title already carries the name, without the
  // ".skin" ending.
  skin_name_set("Ocean.skin");
  open_with([&](InterfaceEditorWindow& w) {
    EXPECT_EQ(title_of(w), "Tarnwick Configuration - Ocean");
    String target = global_folder_get();
    path_append(&target, "Harbour.skin");
    picked().free();
    path_to_wide(target, &picked());
    w.command_send(kEditorCommandSkinSaveAs, 0);
    EXPECT_STREQ(skin_name_get().c_str(), "Harbour.skin");
    EXPECT_EQ(title_of(w), "Tarnwick Configuration - Harbour");
  });
}

TEST_F(EditorFileCommandsTest, ImportSettingsShowsTheImportedValuesInTheControls) {
  const std::string path = root_ + "/in.tws";
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // the import reads it.
  std::ofstream(path) << "[Tarnwick]\r\nGapFactor=0.7\r\n";
  open_with([&](InterfaceEditorWindow& w) {
    // Fetched before the import and read after it: the control already on show has to take the new
    // value.
    Control* gap = w.setting_control_get(kSettingGapFactor);
    ASSERT_NE(gap, nullptr);
    pick(path);
    w.command_send(kEditorCommandSettingsImport, 0);
    Var shown;
    gap->value_get(shown);
    EXPECT_NEAR(shown.to_double(), 0.7, 1e-9);
  });
}

TEST_F(EditorFileCommandsTest, TheExportChoiceOffersCheckAllUncheckAllTheBalloonAndHelp) {
  ChoiceWindow model(true);
  settings_export_choice_prepare(model, &owner_, {String("Skin"), String("Networking SMTP"), String("Controls")});
  ChoiceDialog dialog(model);
  ASSERT_TRUE(dialog.create(WindowStyle::Caption | WindowStyle::SystemMenu));
  dialog.display();
  ASSERT_EQ(dialog.list->feature_buttons.size(), 2u);
  std::vector<std::string> captions;
  for (ButtonControl* b : dialog.list->feature_buttons) {
    String text;
    b->text_get(text);
    captions.push_back(text.c_str());
    EXPECT_FALSE(b->rect_get().is_empty()) << text.c_str();
    EXPECT_FALSE(b->is_hidden()) << text.c_str();
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"Check All", "Uncheck All"}));
  EXPECT_EQ(dialog.list->selected_count(), 3);
  // Index 1 is "Uncheck All", as the captions above confirm; the click goes to the middle of its
  // rectangle.
  const Rect r = dialog.list->feature_buttons[1]->rect_get();
  // A mouse message packs y into the high word and x into the low one: a middle at x 50, y 110
  // gives (110 << 16) | 50.
  const LPARAM at = static_cast<LPARAM>((static_cast<uint32_t>((r.top + r.bottom) / 2) << 16) |
                                        static_cast<uint32_t>((r.left + r.right) / 2));
  // Press and release at the same point, 10 apart in time, make one click; all three checked
  // entries must then be cleared.
  dialog.button_message(0, true, MK_LBUTTON, at, 700000);
  dialog.button_message(0, false, 0, at, 700010);
  EXPECT_EQ(dialog.list->selected_count(), 0);

  ASSERT_NE(dialog.checkbox, nullptr);
  EXPECT_FALSE(dialog.checkbox->balloon().text.is_empty());
  EXPECT_FALSE(dialog.checkbox->balloon().title.is_empty());
  EXPECT_STREQ(dialog.help_topic().c_str(), "export settings");
  bool help = false;
  // The button is found by its caption; for controls of other types the cast gives null and they
  // are passed over.
  for (Control* c : dialog.form.controls) {
    auto* b = dynamic_cast<ButtonControl*>(c);
    String text;
    if (b) b->text_get(text);
    help = help || (b && std::string(text.c_str()) == "Help");
  }
  EXPECT_TRUE(help);
  dialog.close(CloseFlag::Forced);
}

}  // namespace
