// The interface editor headless, through its routes: command 11126 opens
// it (once per process), its title follows the skin's name, a change and
// its undoing leave nothing pending, the question on leaving keeps, saves
// or discards the changes as answered, "Undo all changes" brings back the
// settings and the skin's surfaces as they were at launch, the selected
// branch is kept in "globals.ini", a missing user folder is reported, and a
// request from another process of the user brings this editor forward
// instead of opening a second one.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "draw/tw_picture_globals.h"
#include "skin_editor/tests/editor_test_support.h"
#include "storage/tw_ini.h"
#include "storage/tw_known_folder_paths.h"
#include "storage/tw_settings_index.h"
#include "storage/tw_skin_elements.h"
#include "storage/tw_skin_file.h"
#include "system/tw_single_instance.h"
#include "window/tests/window_test_access.h"
#include "window/tw_window_flags.h"

namespace {

// The answer the next boxes get, by the box's type.
int& answer_given() {
  static int answer = IDYES;
  return answer;
}

int box_answer_chosen(const std::u16string& caption, const std::u16string& text, UINT type) {
  boxes_seen().push_back({caption, text, type});
  return answer_given();
}

std::string narrow16(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

std::string title_of(WindowBase& w) {
  char text[256] = {};
  GetWindowTextA(w.hwnd(), text, sizeof text);
  return text;
}

class InterfaceEditorTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    answer_given() = IDYES;
  }
  void TearDown() override {
    user_test_message_box_answer_set(box_answer_record);
    EditorTest::TearDown();
  }
  static double font_size() { return setting_double_get(kSettingControlFontSize); }
};

TEST_F(InterfaceEditorTest, OpensOnceFromItsCommandAndClosesWithoutAskingWhenNothingChanged) {
  skin_name_set("");
  int nested = 0;
  open_with([&](InterfaceEditorWindow& w) {
    EXPECT_EQ(interface_editor_open_get(), &w);
    EXPECT_TRUE(owner_.is_disabled()) << "the owner waits while the editor is open";
    EXPECT_EQ(title_of(w), "Tarnwick Configuration");
    char class_name[128] = {};
    GetClassNameA(w.hwnd(), class_name, sizeof class_name);
    EXPECT_STREQ(class_name, "Tarnwick Configuration");
    // A second request in this process returns at once.
    editor_step() = [&](InterfaceEditorWindow&) { ++nested; };
    owner_.command_send(kCommandInterfaceEditor, 0);
    EXPECT_EQ(nested, 0);
    // The first branch shown is the skin's.
    EXPECT_EQ(narrow16(w.current_branch_path()), "Skin");
    EXPECT_TRUE(w.close(CloseFlag::None));
  });
  EXPECT_EQ(interface_editor_open_get(), nullptr);
  EXPECT_FALSE(owner_.is_disabled());
  EXPECT_TRUE(boxes_seen().empty()) << "no question without a change";
}

// The Defaults menu as the editor's menu bar holds it: its groups apart,
// and the two button schemes as submenus that say what they load.
TEST_F(InterfaceEditorTest, TheDefaultsMenuGroupsItsEntriesAndNamesTheSchemes) {
  open_with([&](InterfaceEditorWindow& w) {
    Menu* defaults = WindowTestAccess::menu_bar_menu_get(&w, 1);
    ASSERT_NE(defaults, nullptr);
    std::vector<std::string> items;
    for (int i = 0; i < defaults->count(); ++i) {
      MenuOption* o = defaults->at(i);
      items.push_back(o->is_separator() ? "-" : std::string(o->text_get()) + (o->submenu ? " >" : ""));
    }
    EXPECT_EQ(items, (std::vector<std::string>{"Load familiar Skin", "Load all default settings", "Load O.S. colors", "-",
                                               "Load high-quality defaults", "Load medium-quality defaults",
                                               "Load low-quality defaults", "-", "Load font face defaults",
                                               "Load caption button scheme >", "Load scrollbar button scheme >"}));
  });
}

TEST_F(InterfaceEditorTest, TheTitleNamesTheSkinFile) {
  struct Case {
    const char* skin;
    const char* title;
  };
  const Case cases[] = {{"", "Tarnwick Configuration"},
                        {"/home/u/skins/Ocean Blue.skin", "Tarnwick Configuration - Ocean Blue"},
                        {"Plain", "Tarnwick Configuration - Plain"}};
  for (const Case& c : cases) {
    skin_name_set(c.skin);
    open_with([&](InterfaceEditorWindow& w) { EXPECT_EQ(title_of(w), c.title) << c.skin; });
  }
}

// The framework's standard entries of the editor's menus carry their
// pictures: File's Exit and the Help menu.
TEST_F(InterfaceEditorTest, TheStandardMenuEntriesCarryTheirPictures) {
  open_with([&](InterfaceEditorWindow& w) {
    const auto seen = WindowTestAccess::menu_bar_pictures(&w, "&Help", {kCommandExit});
    const std::vector<std::pair<std::string, Picture*>> expected = {
        {"E&xit\tCtrl+F4", &g_picture_exit},
        {"&Help\tF1", &g_picture_help},
        {"&About", &g_picture_about},
        {"View revision history", &g_picture_revision_history},
        {"Tarnwick website", &g_picture_website},
        {"Contact us", &g_picture_contact},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(w.close(CloseFlag::None));
  });
}

TEST_F(InterfaceEditorTest, AChangeUndoneByHandLeavesNothingPending) {
  open_with([&](InterfaceEditorWindow& w) {
    const double before = font_size();
    w.key_route(kKeyF1 + 10, 0);  // F11: one point up
    EXPECT_DOUBLE_EQ(font_size(), before + 1);
    EXPECT_TRUE(w.changes_pending());
    w.key_route(kKeyF12, 0);
    EXPECT_DOUBLE_EQ(font_size(), before);
    EXPECT_FALSE(w.changes_pending());
    EXPECT_EQ(stores_of(kSettingControlFontSize), 2) << "each step told every window once";
    EXPECT_TRUE(w.close(CloseFlag::None));
  });
  EXPECT_TRUE(boxes_seen().empty());
}

TEST_F(InterfaceEditorTest, TheQuestionOnLeavingKeepsSavesOrDiscards) {
  struct Case {
    int answer;
    bool stays_open;
    bool kept;
  };
  const Case cases[] = {{IDCANCEL, true, true}, {IDNO, false, false}, {IDYES, false, true}};
  for (const Case& c : cases) {
    const double before = font_size();
    boxes_seen().clear();
    user_test_message_box_answer_set(box_answer_chosen);
    answer_given() = c.answer;
    open_with([&](InterfaceEditorWindow& w) {
      type_into(w, kSettingControlFontSize, "21");
      EXPECT_DOUBLE_EQ(font_size(), 21);
      EXPECT_EQ(w.close(CloseFlag::None), !c.stays_open);
      ASSERT_EQ(boxes_seen().size(), 1u);
      EXPECT_EQ(narrow16(boxes_seen()[0].caption), "Save changes?");
      EXPECT_EQ(narrow16(boxes_seen()[0].text), "Do you want to save changes to the interface settings?");
      if (c.stays_open) {
        EXPECT_DOUBLE_EQ(font_size(), 21) << "Cancel leaves the change in place";
        EXPECT_FALSE(w.is_closing());
        w.close(CloseFlag::Forced);
      }
    });
    EXPECT_DOUBLE_EQ(font_size(), c.kept ? 21 : before) << c.answer;
    // Put the size back for the next case without a question.
    Var v;
    v.set_double(before);
    setting_store(kSettingControlFontSize, v, 0);
  }
}

TEST_F(InterfaceEditorTest, UndoAllRestoresSettingsSkinNameAndSurfaces) {
  user_test_message_box_answer_set(box_answer_chosen);
  skin_name_set("Launch.skin");
  const SkinSurfaceStore* store = skin_surface_store_get();
  const int element = kSkinWindowFGHL;
  String surface_before;
  if (store) store->text_get(element, &surface_before);
  const bool hot_before = setting_bool_get(kSettingSeparateHot);
  const double size_before = font_size();
  open_with([&](InterfaceEditorWindow& w) {
    w.command_send(kEditorCommandUndoAll, 0);
    ASSERT_EQ(boxes_seen().size(), 1u);
    EXPECT_EQ(narrow16(boxes_seen()[0].text), "No changes have been made.");
    EXPECT_EQ(narrow16(boxes_seen()[0].caption), "Undo All");
    boxes_seen().clear();

    type_into(w, kSettingControlFontSize, "19");
    EXPECT_DOUBLE_EQ(font_size(), 19);
    click_on(w, kSettingSeparateHot);
    EXPECT_NE(setting_bool_get(kSettingSeparateHot), hot_before);
    skin_name_set("Other.skin");
    if (store) {
      store->color_apply(element, 0x123456);
      EXPECT_TRUE(w.skin_changed());
    }
    const int stores_before = static_cast<int>(editor_broadcasts().size());
    answer_given() = IDOK;
    w.command_send(kEditorCommandUndoAll, 0);
    ASSERT_EQ(boxes_seen().size(), 1u);
    EXPECT_EQ(narrow16(boxes_seen()[0].text),
              "This will restore all settings to the time when the Interface Editor was launched.");
    EXPECT_FALSE(w.changes_pending());
    EXPECT_EQ(setting_bool_get(kSettingSeparateHot), hot_before);
    EXPECT_DOUBLE_EQ(font_size(), size_before);
    EXPECT_EQ(std::string(skin_name_get().c_str()), "Launch.skin");
    // The two settings once each, then the skin once.
    int settings = 0, skins = 0;
    for (size_t i = static_cast<size_t>(stores_before); i < editor_broadcasts().size(); ++i) {
      settings += editor_broadcasts()[i].wparam == kBroadcastSettingChanged;
      skins += editor_broadcasts()[i].wparam == kBroadcastSkinChanged;
    }
    EXPECT_EQ(settings, 2);
    EXPECT_EQ(skins, 1);
    // The control shows the size of the launch again.
    Var shown;
    w.setting_control_get(kSettingControlFontSize)->value_get(shown);
    EXPECT_DOUBLE_EQ(shown.to_double(), font_size());
    pump();
    EXPECT_TRUE(w.close(CloseFlag::None));
  });
  if (store) {
    String surface_after;
    store->text_get(element, &surface_after);
    EXPECT_TRUE(surface_after.equals(surface_before));
  }
}

TEST_F(InterfaceEditorTest, TheSelectedBranchIsKeptInGlobals) {
  open_with([&](InterfaceEditorWindow& w) {
    ASSERT_TRUE(w.tree_pages()->path_select(u"Controls\\Font", TreePathFlag::OneStep, 0));
    EXPECT_TRUE(w.close(CloseFlag::None));
  });
  String stored;
  ASSERT_TRUE(ini_string_get(&stored, "ConfigEditor", "SelectedBranch", globals_ini_path_get()));
  EXPECT_EQ(std::string(stored.c_str()), "Controls\\Font");
  open_with([&](InterfaceEditorWindow& w) { EXPECT_EQ(narrow16(w.current_branch_path()), "Controls\\Font"); });

  // A branch that no longer exists selects nothing; the window opens.
  ini_string_set("ConfigEditor", "SelectedBranch", "Gone\\Away", globals_ini_path_get());
  open_with([&](InterfaceEditorWindow& w) { EXPECT_NE(narrow16(w.current_branch_path()), "Gone\\Away"); });
}

TEST_F(InterfaceEditorTest, AMissingUserFolderIsReported) {
  String user;
  user_folder_get_w(&user);
  // The program's form of the path ("C:\\..."): the Linux folder.
  std::string path = editor_narrow(user);
  if (path.rfind("C:", 0) == 0) path.erase(0, 2);
  for (char& ch : path) ch = ch == '\\' ? '/' : ch;
  ASSERT_EQ(std::system(("rm -rf '" + path + "'").c_str()), 0);
  bool opened = false;
  editor_step() = [&](InterfaceEditorWindow&) { opened = true; };
  owner_.command_send(kCommandInterfaceEditor, 0);
  EXPECT_FALSE(opened);
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(narrow16(boxes_seen()[0].text).rfind("Can't run the Interface Editor when the Tarnwick user directory "
                                                 "does not exist.\r\n\r\nThis directory is: ",
                                                 0),
            0u);
}

// Another process of the user asks for the editor: this one comes forward
// and answers, so that process opens none.
TEST_F(InterfaceEditorTest, ARequestFromAnotherProcessBringsThisEditorForward) {
  open_with([&](InterfaceEditorWindow& w) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int64_t answer = 0;
      const bool sent =
          single_instance_string_send(kInterfaceEditorClassW, kStringInterfaceEditorRaise, u"", &answer, 30000);
      _exit(sent && answer == 1 ? 0 : 1);
    }
    int status = -1;
    for (int i = 0; i < 6000; ++i) {
      pump();
      if (waitpid(child, &status, WNOHANG) == child) break;
      usleep(5000);
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(w.raise_requests(), 1);
  });
}

}  // namespace
