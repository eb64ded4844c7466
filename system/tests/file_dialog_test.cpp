// The system's file and folder dialogs over the desktop's choosers: the
// arguments zenity and kdialog are started with and what their answers
// become, the order in which the choosers are tried, the typed-path prompt
// where the desktop has none, the question before a file is replaced, and
// nothing shown where nobody could answer. The choosers are stand-in
// scripts first on PATH that write their arguments and answer as told.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/tests/test_support.h"
#include "platform/kernel.h"
#include "platform/presenter.h"
#include "platform/user.h"
#include "system/tw_shell.h"

namespace {

// A window system whose windows nobody sees: enough for the dialogs to
// believe a person can answer.
class DialogDesktop : public Presenter {
 public:
  const char* name() const override { return "dialog test"; }
  std::vector<PresenterMonitor> monitors() override {
    return {PresenterMonitor{RECT{0, 0, 1600, 1000}, RECT{0, 0, 1600, 1000}, true, "\\\\.\\DISPLAY1"}};
  }
  void window_created(HWND, const RECT&, DWORD, DWORD) override {}
  void window_destroyed(HWND) override {}
  void window_shown(HWND, bool, bool) override {}
  void window_moved(HWND, const RECT&) override {}
  void window_title_set(HWND, const std::u16string&) override {}
  void window_state_set(HWND, bool, bool) override {}
  void window_topmost_set(HWND, bool) override {}
  void window_painted(HWND, cairo_surface_t*, const RECT&) override {}
  void window_activated(HWND) override {}
  void cursor_shape_set(int) override {}
  int message_box(HWND, const std::u16string&, const std::u16string&, UINT) override { return IDNO; }
};

// What the typed-path prompt and the replace question were asked, and how
// they answer.
struct DoorLog {
  std::vector<PathPromptRequest> prompts;
  std::vector<std::u16string> prompt_starts;
  std::vector<std::u16string> questions;
  std::vector<std::u16string> typed;  // answers of the prompt, in turn; none left: Cancel
  std::vector<bool> replies;          // answers of the question, in turn; none left: No
};
DoorLog g_door_log;

bool door_prompt(const PathPromptRequest& request, String* path) {
  g_door_log.prompts.push_back(request);
  g_door_log.prompt_starts.push_back(path->length ? std::u16string(path->w_str()) : u"");
  if (g_door_log.typed.empty()) return false;
  path->assign_wide(g_door_log.typed.front().c_str());
  g_door_log.typed.erase(g_door_log.typed.begin());
  return true;
}

bool door_question(HWND, const std::u16string& path, const std::u16string& title) {
  g_door_log.questions.push_back(path);
  if (g_door_log.replies.empty()) return false;
  bool yes = g_door_log.replies.front();
  g_door_log.replies.erase(g_door_log.replies.begin());
  return yes;
}

constexpr char16_t kProjectFilter[] = u"Pravix Project (*.dulm)\0*.dulm\0All Files (*.*)\0*.*\0";

class FileDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tw file dialog XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    folder_ = tmpl;
    std::filesystem::create_directory(folder_ + "/bin");
    std::filesystem::create_directory(folder_ + "/site");
    for (const char* name : {"PATH", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"}) {
      const char* value = getenv(name);
      saved_.push_back({name, value ? value : "", value != nullptr});
    }
    // No session bus: the portal is not there.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    // Only the stand-ins: the machine's own zenity or kdialog is never run.
    setenv("PATH", (folder_ + "/bin").c_str(), 1);
    user_presenter_set(new DialogDesktop);
    g_door_log = DoorLog();
    FileDialogDoor door;
    door.path_prompt = door_prompt;
    door.replace_question = door_question;
    file_dialog_door_set(door);
  }
  void TearDown() override {
    file_dialog_door_set(FileDialogDoor());
    user_presenter_set(presenter_headless_create());
    for (const Saved& s : saved_) {
      if (s.set) {
        setenv(s.name.c_str(), s.value.c_str(), 1);
      } else {
        unsetenv(s.name.c_str());
      }
    }
    std::filesystem::remove_all(folder_);
  }

  // A stand-in chooser: writes its arguments, one a line, to
  // "<name>.args", prints the answer and ends with the code.
  void chooser(const std::string& name, const std::string& answer, int code) {
    std::string file = folder_ + "/bin/" + name;
    std::ofstream out(file);
    out << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" << folder_ << "/" << name
        << ".args'\nprintf '%s' '" << answer << "'\nexit " << code << "\n";
    out.close();
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  }
  std::vector<std::string> args_of(const std::string& name) {
    std::vector<std::string> lines;
    std::ifstream in(folder_ + "/" + name + ".args");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool ran(const std::string& name) { return std::filesystem::exists(folder_ + "/" + name + ".args"); }

  // The program's form of a path below the folder.
  std::u16string windows(const std::string& below) {
    std::u16string out = u"C:";
    for (char c : folder_ + "/" + below) out.push_back(c == '/' ? u'\\' : static_cast<char16_t>(c));
    return out;
  }
  static std::u16string text_of(const String& s) { return s.length ? std::u16string(s.w_str()) : u""; }

  struct Saved {
    std::string name, value;
    bool set;
  };
  std::vector<Saved> saved_;
  std::string folder_;
};

bool has(const std::vector<std::string>& args, const std::string& one) {
  for (const std::string& a : args)
    if (a == one) return true;
  return false;
}

TEST_F(FileDialog, ZenitySavesWithTheFiltersTheStartPathAndTheDefaultExtension) {
  chooser("zenity", folder_ + "/site/new", 0);
  String path = wide_string(windows("site/old.dulm"));
  ASSERT_TRUE(file_dialog(nullptr, FileDialogFlag::Save | FileDialogFlag::Create, &path, kProjectFilter, u".dulm",
                          u"Save Project"));
  // No extension typed: the default one; the file is made, empty and
  // private (a project saved into it keeps the permissions it finds).
  EXPECT_EQ(text_of(path), windows("site/new.dulm"));
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/site/new.dulm"));
  EXPECT_EQ(std::filesystem::file_size(folder_ + "/site/new.dulm"), 0u);
  EXPECT_EQ(std::filesystem::status(folder_ + "/site/new.dulm").permissions(), std::filesystem::perms::owner_read |
                                                                                   std::filesystem::perms::owner_write);
  std::vector<std::string> args = args_of("zenity");
  for (const char* expected : {"--file-selection", "--save", "--confirm-overwrite", "--title=Save Project"}) {
    EXPECT_TRUE(has(args, expected)) << expected;
  }
  EXPECT_TRUE(has(args, "--filename=" + folder_ + "/site/old.dulm"));
  EXPECT_TRUE(has(args, "--file-filter=Pravix Project (*.dulm) | *.dulm"));
  EXPECT_TRUE(has(args, "--file-filter=All Files (*.*) | *"));
  // Zenity asked about an existing name itself; nothing else was asked.
  EXPECT_TRUE(g_door_log.questions.empty());
  EXPECT_TRUE(g_door_log.prompts.empty());
  EXPECT_FALSE(ran("kdialog"));
}

TEST_F(FileDialog, ACancelledChooserEndsTheDialogAndLeavesThePath) {
  chooser("zenity", "", 1);
  chooser("kdialog", folder_ + "/site/x.dulm", 0);
  String path = wide_string(windows("site/old.dulm"));
  EXPECT_FALSE(file_dialog(nullptr, FileDialogFlag::MustExist, &path, kProjectFilter, u"dulm", u"Open Project"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANCELLED));
  EXPECT_EQ(text_of(path), windows("site/old.dulm"));
  EXPECT_FALSE(has(args_of("zenity"), "--save"));
  // Cancelled means cancelled: no other chooser, no prompt.
  EXPECT_FALSE(ran("kdialog"));
  EXPECT_TRUE(g_door_log.prompts.empty());
}

TEST_F(FileDialog, AChooserThatFailsGivesWayToTheNext) {
  // A zenity that knows no "--confirm-overwrite" (zenity 4) is asked again
  // without it.
  {
    std::ofstream out(folder_ + "/bin/zenity");
    out << "#!/bin/sh\nfor a in \"$@\"; do [ \"$a\" = --confirm-overwrite ] && exit 255; done\n"
        << "printf '%s' '" << folder_ << "/site/chosen.txt'\n";
  }
  std::filesystem::permissions(folder_ + "/bin/zenity", std::filesystem::perms::owner_all);
  String path;
  ASSERT_TRUE(file_dialog(nullptr, FileDialogFlag::Save, &path, nullptr, nullptr, nullptr));
  EXPECT_EQ(text_of(path), windows("site/chosen.txt"));

  // Without zenity: kdialog, with KDE's filter list.
  std::filesystem::remove(folder_ + "/bin/zenity");
  chooser("kdialog", folder_ + "/site/a.dulm\n" + folder_ + "/site/b.dulm\n", 0);
  path = wide_string(windows("site/"));
  ASSERT_TRUE(file_dialog(nullptr, FileDialogFlag::Multiple | FileDialogFlag::FullPaths | FileDialogFlag::Lines, &path,
                          kProjectFilter, u"dulm", nullptr));
  EXPECT_EQ(text_of(path), windows("site/a.dulm") + u"\r\n" + windows("site/b.dulm"));
  std::vector<std::string> args = args_of("kdialog");
  std::vector<std::string> expected = {"--title", "Open", "--getopenfilename", "--multiple", "--separate-output",
                                       folder_ + "/site/", "*.dulm|Pravix Project (*.dulm)", "*|All Files (*.*)"};
  EXPECT_EQ(args, expected);
}

TEST_F(FileDialog, WithoutAChooserThePersonTypesThePath) {
  // A file that is there is asked about: "No" goes back to the prompt.
  std::ofstream(folder_ + "/site/taken.dulm") << "old";
  g_door_log.typed = {windows("site/taken"), windows("site/fresh")};
  g_door_log.replies = {false};
  String path = wide_string(windows("site/old.dulm"));
  ASSERT_TRUE(file_dialog(nullptr, FileDialogFlag::Save, &path, kProjectFilter, u"dulm", u"Save Project"));
  EXPECT_EQ(text_of(path), windows("site/fresh.dulm"));
  ASSERT_EQ(g_door_log.prompts.size(), 2u);
  EXPECT_EQ(g_door_log.prompts[0].kind, kPathPromptSave);
  EXPECT_EQ(g_door_log.prompts[0].title, u"Save Project");
  EXPECT_EQ(g_door_log.prompts[0].filter, kProjectFilter);
  EXPECT_EQ(g_door_log.prompt_starts[0], windows("site/old.dulm"));
  // The second prompt starts at the name refused.
  EXPECT_EQ(g_door_log.prompt_starts[1], windows("site/taken.dulm"));
  EXPECT_EQ(g_door_log.questions, std::vector<std::u16string>{windows("site/taken.dulm")});
  EXPECT_EQ(std::ifstream(folder_ + "/site/taken.dulm").get(), 'o');

  // An open that must find its file says so to the prompt; its Cancel is a
  // cancelled dialog.
  g_door_log = DoorLog();
  path = wide_string(windows("site/old.dulm"));
  EXPECT_FALSE(file_dialog(nullptr, FileDialogFlag::MustExist, &path, kProjectFilter, u"dulm", nullptr));
  ASSERT_EQ(g_door_log.prompts.size(), 1u);
  EXPECT_EQ(g_door_log.prompts[0].kind, kPathPromptOpen | kPathPromptMustExist);
  EXPECT_EQ(g_door_log.prompts[0].title, u"Open");

  // The folder picker too.
  g_door_log = DoorLog();
  g_door_log.typed = {windows("site")};
  String folder = wide_string(windows("gone/deeper"));
  ASSERT_TRUE(folder_browse_simple(nullptr, &folder, u"Input Folder", 0));
  EXPECT_EQ(text_of(folder), windows("site"));
  ASSERT_EQ(g_door_log.prompts.size(), 1u);
  EXPECT_EQ(g_door_log.prompts[0].kind, kPathPromptFolder);
}

// A folder answered to a save (with its "\\" or without) is no file: the
// prompt is asked again in that folder with the name it was offered, and
// no nameless ".dulm" is made there.
TEST_F(FileDialog, AFolderAnsweredToASaveIsAskedAgainThere) {
  for (const std::u16string& answer : {windows("site/"), windows("site")}) {
    g_door_log = DoorLog();
    g_door_log.typed = {answer, windows("site/fresh")};
    String path = wide_string(windows("old.dulm"));
    ASSERT_TRUE(file_dialog(nullptr, FileDialogFlag::Save | FileDialogFlag::Create, &path, kProjectFilter, u"dulm",
                            u"Save Project"));
    EXPECT_EQ(text_of(path), windows("site/fresh.dulm"));
    ASSERT_EQ(g_door_log.prompts.size(), 2u);
    EXPECT_EQ(g_door_log.prompt_starts[1], windows("site/old.dulm"));
    EXPECT_TRUE(g_door_log.questions.empty());
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/site/.dulm"));
    std::filesystem::remove(folder_ + "/site/fresh.dulm");
  }
}

TEST_F(FileDialog, TheFolderPickerStartsAtTheNearestFolderThatExists) {
  chooser("zenity", folder_ + "/site\n", 0);
  String folder = wide_string(windows("site/gone/deeper"));
  ASSERT_TRUE(folder_browse_simple(nullptr, &folder, u"Output Folder", 0));
  EXPECT_EQ(text_of(folder), windows("site"));
  std::vector<std::string> args = args_of("zenity");
  EXPECT_TRUE(has(args, "--directory"));
  EXPECT_TRUE(has(args, "--title=Output Folder"));
  EXPECT_TRUE(has(args, "--filename=" + folder_ + "/site/"));
}

TEST_F(FileDialog, NobodyIsAskedWithoutAWindowSystem) {
  user_presenter_set(presenter_headless_create());
  chooser("zenity", folder_ + "/site/x.dulm", 0);
  String path = wide_string(windows("site/old.dulm"));
  EXPECT_FALSE(file_dialog(nullptr, FileDialogFlag::Save, &path, kProjectFilter, u"dulm", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANCELLED));
  String folder = wide_string(windows("site"));
  EXPECT_FALSE(folder_browse_simple(nullptr, &folder, nullptr, 0));
  EXPECT_FALSE(ran("zenity"));
  EXPECT_TRUE(g_door_log.prompts.empty());
}

}  // namespace
