// The say a window and an owner control have in the file boxes, in windows
// on Xvfb (where the system's file dialog asks through the typed-path
// prompt, which the test answers): the path a file box resolves, a browse started by Ctrl+B through the window's key
// route taken over before or after the dialog, the file list box's dialog
// set up and its list prepared; and the file box's Paste offered for files
// on the clipboard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "controls/control/tw_command_ids.h"
#include "controls/plain/tw_plain.h"
#include "controls/window/tw_window.h"
#include "core/tw_list.h"
#include "system/tw_clipboard.h"
#include "system/tw_shell.h"
#include "tools/paths/tw_file_browse_editbox.h"
#include "tools/paths/tw_file_list_editbox.h"
#include "tools/paths/tw_path_box_hooks.h"
#include "tools/tests/path_box_test_support.h"
#include "window/tests/x11_window_test_support.h"
#include "window/tw_keys.h"
#include "window/tw_menu.h"

namespace {

// The typed-path prompt stands in for the desktop's chooser: it records
// where the dialog started and answers the prepared choice.
struct PromptRecord {
  std::vector<std::u16string> starts;
  std::u16string answer;
};
PromptRecord& prompt_record() {
  static PromptRecord r;
  return r;
}
bool prompt_answer(const PathPromptRequest&, String* path) {
  prompt_record().starts.push_back(pb_units(*path));
  *path = pb_wide(prompt_record().answer);
  return true;
}

class HookWindow : public Window, public PathBoxWindowHooks {
 public:
  std::vector<std::string> calls;
  bool take_before = false;
  bool take_after = false;
  bool take_dialog = false;
  std::u16string start_given;     // replaces the start path before the dialog
  std::u16string typed_seen;      // the text the path hook saw
  std::u16string dialog_start;    // replaces the file list's start folder
  std::u16string list_base;       // the base folder the list is prepared with

  void control_path_adjust(Control*, String& path) override {
    calls.push_back("window adjust");
    typed_seen = pb_units(path);
    path.append_wide(u"2");
  }
  bool control_browse_before(Control*, String& path) override {
    calls.push_back("window before");
    if (!start_given.empty()) path = pb_wide(start_given);
    return take_before;
  }
  bool control_browse_after(Control*, String&) override {
    calls.push_back("window after");
    return take_after;
  }
  bool control_file_dialog_before(Control*, String& path, String& filter, String& extension) override {
    calls.push_back("window dialog");
    if (!dialog_start.empty()) path = pb_wide(dialog_start);
    return take_dialog;
  }
  void file_list_before(Control* box) override {
    calls.push_back("window list");
    if (auto* list = dynamic_cast<FileListEditbox*>(box); list && !list_base.empty()) {
      list->base_folder_set_wide(pb_wide(list_base).w_str());
    }
  }
};

class HookPanel : public PlainControl, public PathBoxOwnerHooks {
 public:
  std::vector<std::string>* calls = nullptr;
  bool take_before = false;
  bool take_after = false;
  std::u16string chosen_given;  // replaces the chosen path after the dialog
  std::u16string adjusted_seen;

  void path_adjust(Control*, String& path) override {
    calls->push_back("owner adjust");
    adjusted_seen = pb_units(path);
  }
  bool browse_before(Control*, String&) override {
    calls->push_back("owner before");
    return take_before;
  }
  bool browse_after(Control*, String& path) override {
    calls->push_back("owner after");
    if (!chosen_given.empty()) path = pb_wide(chosen_given);
    return take_after;
  }
};

class PathBoxHooksTest : public X11WindowTest {
 protected:
  void SetUp() override {
    X11WindowTest::SetUp();
    if (!started_) GTEST_SKIP() << "no X server";
    folder_ = root_ + "/work";
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ + "/a.txt") << "alpha\n";
    ASSERT_TRUE(window_.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
    panel_.calls = &window_.calls;
    panel_.window_set(&window_);
    panel_.rect_set(Rect(0, 0, 400, 200));
    panel_.display_set(true);
    box_.base_folder_set_wide(pb_drive(folder_).c_str());
    list_box_.base_folder_set_wide(u"");
    // A box of its own inside the panel: it takes the focus itself.
    panel_.subcontrol_add(&box_);
    box_.options_set(ControlOption::IndependentlyFocusable, true);
    box_.window_set(&window_);
    box_.rect_set(Rect(10, 10, 300, 35));
    box_.display_set(true);
    box_.layout_apply();
    list_box_.window_set(&window_);
    list_box_.rect_set(Rect(10, 50, 300, 150));
    list_box_.display_set(true);
    list_box_.layout_apply();
    // No desktop chooser on the PATH and no session bus: the system's file
    // dialog asks through the prompt.
    for (const char* name : {"PATH", "DBUS_SESSION_BUS_ADDRESS"}) {
      const char* value = std::getenv(name);
      saved_env_.push_back({name, value ? value : "", value != nullptr});
    }
    const std::string no_programs = root_ + "/no-programs";
    std::filesystem::create_directories(no_programs);
    setenv("PATH", no_programs.c_str(), 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    prompt_record() = PromptRecord();
    FileDialogDoor door;
    door.path_prompt = prompt_answer;
    file_dialog_door_set(door);
  }
  void TearDown() override {
    for (const auto& [name, value, set] : saved_env_) {
      if (set) {
        setenv(name.c_str(), value.c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    file_dialog_door_set(FileDialogDoor());
    list_box_.window_set(nullptr);
    box_.window_set(nullptr);
    panel_.window_set(nullptr);
    if (window_.hwnd()) window_.close(CloseFlag::Forced);
    X11WindowTest::TearDown();
  }

  std::u16string text_of(Editbox& box) {
    String t;
    box.text_get_wide(t);
    return pb_units(t);
  }

  std::string folder_;
  std::vector<std::tuple<std::string, std::string, bool>> saved_env_;
  HookWindow window_;
  HookPanel panel_;
  FileBrowseEditbox box_;
  FileListEditbox list_box_;
};

TEST_F(PathBoxHooksTest, TheWindowSeesTheTypedPathAndTheOwnersTheExpandedOne) {
  setenv("PRAVIX_HOOK_DIR", "/srv/site", 1);
  box_.default_extension_set("txt");
  box_.text_set("  %PRAVIX_HOOK_DIR%/name ");
  String resolved;
  box_.path_get_wide(&resolved);
  EXPECT_EQ(window_.calls, (std::vector<std::string>{"window adjust", "owner adjust"}));
  // The window's hook sees the text as typed; what it appends is expanded
  // with the rest and gets the default extension.
  EXPECT_EQ(window_.typed_seen, u"%PRAVIX_HOOK_DIR%/name");
  EXPECT_EQ(panel_.adjusted_seen, u"C:\\srv\\site\\name2.txt");
  EXPECT_EQ(pb_units(resolved), u"C:\\srv\\site\\name2.txt");
  unsetenv("PRAVIX_HOOK_DIR");
}

TEST_F(PathBoxHooksTest, CtrlBAsksTheWindowThenTheOwnersBeforeAndAfterTheDialog) {
  const std::u16string chosen = pb_drive(folder_ + "/a.txt");
  struct Case {
    const char* name;
    bool window_before, owner_before, window_after, owner_after;
    std::vector<std::string> calls;
    bool dialog_shown;
    std::u16string text;
  } cases[] = {
      {"nobody takes it", false, false, false, false,
       {"window before", "owner before", "window after", "owner after"}, true, u"/picked/by/owner.txt"},
      {"the window before", true, false, false, false, {"window before"}, false, u"kept"},
      {"an owner before", false, true, false, false, {"window before", "owner before"}, false, u"kept"},
      {"the window after", false, false, true, false, {"window before", "owner before", "window after"}, true,
       u"kept"},
      {"an owner after", false, false, false, true,
       {"window before", "owner before", "window after", "owner after"}, true, u"kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_.take_before = c.window_before;
    panel_.take_before = c.owner_before;
    window_.take_after = c.window_after;
    panel_.take_after = c.owner_after;
    // The window moves the start; the owner replaces the choice.
    window_.start_given = u"C:\\from\\here\\";
    panel_.chosen_given = u"C:\\picked\\by\\owner.txt";
    prompt_record() = PromptRecord();
    prompt_record().answer = chosen;
    box_.text_set("kept");
    ASSERT_TRUE(box_.focus_request());
    window_.calls.clear();
    EXPECT_TRUE(window_.key_route('B', kKeyFlagCtrl));
    EXPECT_EQ(window_.calls, c.calls);
    EXPECT_EQ(prompt_record().starts.size(), c.dialog_shown ? 1u : 0u);
    if (c.dialog_shown) {
      EXPECT_EQ(prompt_record().starts[0], u"C:\\from\\here\\");
    }
    EXPECT_EQ(text_of(box_), c.text);
  }
}

TEST_F(PathBoxHooksTest, TheFileListIsPreparedByTheWindowAndItsDialogSetUpOrStopped) {
  window_.list_base = pb_drive(folder_);
  // Building the list prepares it: the window gives the base folder.
  list_box_.text_set("a.txt");
  std::vector<String> files;
  String problems;
  list_box_.list_build(files, nullptr, &problems, 0, 0);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(pb_units(files[0]), pb_drive(folder_ + "/a.txt"));
  EXPECT_EQ(window_.calls.front(), "window list");

  struct Case {
    const char* name;
    bool take;
    std::u16string start;
    bool dialog_shown;
  } cases[] = {
      {"the window stops it", true, u"", false},
      {"the window moves the start", false, u"C:\\lists\\", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_.take_dialog = c.take;
    window_.dialog_start = c.start;
    prompt_record() = PromptRecord();
    prompt_record().answer = pb_drive(folder_ + "/a.txt");
    list_box_.text_set("");
    ASSERT_TRUE(list_box_.focus_request());
    window_.calls.clear();
    window_.key_route('B', kKeyFlagCtrl);
    EXPECT_EQ(window_.calls, (std::vector<std::string>{"window list", "window dialog"}));
    ASSERT_EQ(prompt_record().starts.size(), c.dialog_shown ? 1u : 0u);
    if (c.dialog_shown) {
      EXPECT_EQ(prompt_record().starts[0], c.start);
      EXPECT_NE(text_of(list_box_).find(u"a.txt"), std::u16string::npos);
    } else {
      EXPECT_EQ(text_of(list_box_), u"");
    }
  }
}

TEST_F(PathBoxHooksTest, FilesOnTheClipboardOfferPasteInTheFileBox) {
  List<String> files;
  String one = pb_wide(pb_drive(folder_ + "/a.txt"));
  files.add(one);
  ASSERT_TRUE(clipboard_files_set(files));
  EXPECT_TRUE(box_.paste_available());
  Menu menu;
  box_.text_set("");
  box_.context_menu().build_all(menu, 0, Point());
  bool paste = false;
  for (int i = 0; i < menu.count(); ++i) paste = paste || menu.at(i)->command == command_value(CommandId::Paste);
  EXPECT_TRUE(paste);
  // A plain editbox pastes only text.
  EXPECT_EQ(list_box_.Editbox::paste_available(), clipboard_has_text());
}

}  // namespace
