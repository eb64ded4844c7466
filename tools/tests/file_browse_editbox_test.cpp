// The file path box headless, on temporary folders: the path resolved
// against the base folder with the default extension, where browsing
// starts and what a chosen file becomes, validation, drops of one and of
// several files, its menu by options, and the file actions (edit and open
// in a stub editor, never running a program; delete to the trash after the
// question; copy; explore); the read-only path box; layout texts that build
// the file box and the file list box.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "controls/forms/tw_form_builder.h"
#include "controls/window/tw_window.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_list.h"
#include "core/tw_varstore.h"
#include "draw/tw_picture_globals.h"
#include "system/tw_clipboard.h"
#include "system/tw_person_paths.h"
#include "tools/paths/tw_file_browse_editbox.h"
#include "tools/paths/tw_file_list_editbox.h"
#include "tools/paths/tw_folder_browse_editbox.h"
#include "tools/paths/tw_path_box_text.h"
#include "tools/tests/path_box_test_support.h"
#include "tools/tw_tools.h"
#include "tools/waiting/tw_button_message.h"
#include "window/tests/window_test_support.h"
#include "window/tw_menu.h"

namespace {

// What a detached program wrote, once it has written it (generous limit:
// the machine may be loaded).
std::string fb_wait_for(const std::string& path) {
  // The steady clock keeps the limit at thirty seconds of real waiting even if the system's time
  // is changed meanwhile.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    std::string text = pb_read(path);
    // Text that does not yet end in a line break counts as still being written and is read again.
    if (!text.empty() && text.back() == '\n') return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // At the limit whatever the file holds is returned, so the caller's comparison fails showing the
  // real content instead of hanging.
  return pb_read(path);
}

// Saved options in memory.
class FileBoxStore : public VarStore {
 public:
  // Pairs in the order first written; a name is held once, since a later write replaces the value
  // in place.
  std::vector<std::pair<std::string, Var>> values;
  // One call serves both directions, chosen by the store's writing flag. A known name is
  // overwritten or copied out. An unknown name is added when writing; when reading it gives false
  // and leaves the caller's value untouched.
  bool exchange(const char* name, Var& value) override {
    for (auto& [key, held] : values) {
      if (key != name) continue;
      if (writing) {
        held = value;
      } else {
        value = held;
      }
      return true;
    }
    if (!writing) return false;
    values.emplace_back(name, value);
    return true;
  }
};

// Stands in the place of the box's window and records what the box reports to it: validation
// errors as texts, and commands as numbers. Tests compare the two lists, so they clear them before
// an action whose reports they count.
class FileBoxErrorWindow : public Window {
 public:
  std::vector<std::string> errors;
  std::vector<int32_t> commands;
  void control_error_show(const char* setting, Control* control, const char* message) override {
    // A null message is recorded as an empty text, because a std::string cannot be built from a
    // null pointer.
    errors.push_back(message ? message : "");
  }
  void command(int id) override { commands.push_back(id); }
};

// The messages with buttons of their own, answered by the test.
struct FileBoxMessages {
  std::vector<std::u16string> texts;
  // The index of the button taken as pressed, returned for each message until a test changes it.
  // In the delete question 0 is OK and 1 is Cancel.
  int answer = 0;
};
// The object is static because the hook set in SetUp captures nothing and must still reach it.
// SetUp assigns a fresh one, so no answer or text passes from one test to the next.
FileBoxMessages& fb_messages() {
  static FileBoxMessages m;
  return m;
}

// Gives each test a path box whose base folder holds a.txt and sub/b.txt, attached to a recording
// window and with button messages answered from fb_messages(). TearDown puts back the environment
// and removes the hook, both of which are shared by the whole process.
class FileBoxTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    folder_ = root_ + "/work";
    std::filesystem::create_directories(folder_ + "/sub");
    std::ofstream(folder_ + "/a.txt") << "alpha\n";
    std::ofstream(folder_ + "/sub/b.txt") << "beta\n";
    box_.base_folder_set_wide(pb_drive(folder_).c_str());
    box_.window_set(&window_);
    fb_messages() = FileBoxMessages();
    button_message_hook_set([](const ButtonMessage& m) {
      fb_messages().texts.push_back(pb_units(m.text));
      return fb_messages().answer;
    });
    // The values must be taken before the unsetenv calls below, or the originals would be lost.
    // PATH is saved as well because a test replaces it. The third member tells a variable that was
    // unset from one that was set but empty.
    for (const char* name : {"VISUAL", "EDITOR", "PATH"}) {
      const char* value = std::getenv(name);
      saved_env_.push_back({name, value ? value : "", value != nullptr});
    }
    // With neither variable set, an editor runs only where a test names one, whatever the
    // machine's user has configured.
    unsetenv("VISUAL");
    unsetenv("EDITOR");
  }
  void TearDown() override {
    for (const auto& [name, value, set] : saved_env_) {
      if (set) {
        setenv(name.c_str(), value.c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    button_message_hook_set(nullptr);
    box_.window_set(nullptr);
    WindowTest::TearDown();
  }

  // A stub program that appends its arguments, one a line, to a record.
  std::string stub(const std::string& name, const std::string& record) {
    std::string path = root_ + "/bin/" + name;
    std::filesystem::create_directories(root_ + "/bin");
    // The stream is a temporary that closes at the end of the statement, so the script is complete
    // and no longer open for writing when it is started. Appending makes an unexpected second
    // start visible as extra lines.
    std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << record << "'; done\n";
    // A file made by a stream has no execute permission, and without it the stub could not be
    // started.
    chmod(path.c_str(), 0755);
    return path;
  }

  std::u16string text_now() {
    String t;
    box_.text_get_wide(t);
    return pb_units(t);
  }

  // The boxes shown, as UTF-8 for a failure's message.
  std::string boxes_text() {
    std::u16string all;
    for (const BoxSeen& b : boxes_seen()) all += b.caption + u"|" + b.text + u"\n";
    String narrow;
    wide_string_to_multibyte(pb_wide(all), &narrow, 65001, "?", 0);
    return narrow.c_str();
  }

  std::string folder_;
  // Declared before box_, so it is destroyed after the box that points to it.
  FileBoxErrorWindow window_;
  FileBrowseEditbox box_;
  std::vector<std::tuple<std::string, std::string, bool>> saved_env_;
};

TEST_F(FileBoxTest, PathsResolveAgainstTheBaseFolderWithTheDefaultExtension) {
  // Feeds the case with percent signs: %PRAVIX_FILEBOX_TEST%\x becomes sub\x, then sub\x.jpg below
  // the base.
  setenv("PRAVIX_FILEBOX_TEST", "sub", 1);
  box_.default_extension_set("jpg");
  const std::u16string base = pb_drive(folder_);
  struct Case {
    const char* text;
    std::u16string expected;
  } cases[] = {
      {"photo", base + u"\\photo.jpg"},
      {"photo.png", base + u"\\photo.png"},
      {"  sub\\photo \r\n", base + u"\\sub\\photo.jpg"},
      {"sub.d/photo", base + u"\\sub.d\\photo.jpg"},  // a dot in a folder is no extension
      {"%PRAVIX_FILEBOX_TEST%\\x", base + u"\\sub\\x.jpg"},
      {"../up.txt", pb_drive(root_) + u"\\up.txt"},
      {"/srv/site/photo", u"C:\\srv\\site\\photo.jpg"},
      {"C:\\srv\\", u"C:\\srv\\"},  // a folder takes no extension
      {"   ", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    box_.text_set(c.text);
    String resolved;
    // Traced for "  sub\photo " with a line break: the blanks and the break go, the base is put in
    // front, and .jpg is added since the name has no extension. "/srv/site/photo" is already
    // complete, so the base is not used and it lands on drive C. Blank text gives an empty path,
    // not the base folder.
    EXPECT_EQ(pb_units(*box_.path_get_wide(&resolved)), c.expected);
    String narrow;
    box_.path_get(&narrow);
    String back;
    path_to_wide(narrow, &back);
    // The narrow path, converted back, must equal the wide one, so both getters follow the same
    // rules and the narrow form loses nothing.
    EXPECT_EQ(pb_units(back), c.expected);
  }
  // A leading dot of the setting is not doubled; a UTF-16 box resolves the same.
  box_.default_extension_set(".png");
  box_.text_width_set(TextWidth::Wide);
  box_.text_set_wide(u"shot");
  String resolved;
  EXPECT_EQ(pb_units(*box_.path_get_wide(&resolved)), base + u"\\shot.png");
}

TEST_F(FileBoxTest, BrowsingStartsInTheBoxsFolderElseTheLastElseTheBase) {
  const std::u16string base = pb_drive(folder_);
  struct Case {
    const char* text;
    const char* last_folder;
    std::u16string expected;
  } cases[] = {
      {"photo.jpg", "", base + u"\\"},
      {"photo.jpg", "C:\\pictures", u"C:\\pictures\\"},
      {"/var/log/*.txt", "", u"C:\\var\\log\\"},
      {"C:\\logs\\app?.log", "", u"C:\\logs\\"},
      {"*.txt", "", base + u"\\"},
      {"/srv/site/index.html", "C:\\pictures", u"C:\\srv\\site\\index.html"},
      {"file:///srv/my%20site/a+b%C3%A9.txt", "", u"C:\\srv\\my site\\a+bé.txt"},
      {"", "", base + u"\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    box_.folder_set(c.last_folder);
    box_.text_set(c.text);
    EXPECT_EQ(pb_units(box_.browse_start()), c.expected);
  }
  // Nobody can answer the system's dialog here: browsing changes nothing.
  box_.text_set("keep");
  EXPECT_FALSE(box_.browse(FileBrowseFlag::None));
  EXPECT_EQ(text_now(), u"keep");
  // A read-only box and a disabled one do not browse.
  box_.enable(false);
  EXPECT_FALSE(box_.browse(FileBrowseFlag::None));
  box_.enable(true);
}

TEST_F(FileBoxTest, AChosenFileIsEnteredRelativeOrWithoutItsExtensionAsSet) {
  const std::u16string base = pb_drive(folder_);
  ASSERT_TRUE(window_.create(WindowStyle::Caption | WindowStyle::SystemMenu));
  box_.default_extension_set("jpg");
  // This number must reach the window exactly once for each file taken, which the commands list
  // shows.
  box_.command_after_browse = 11500;
  struct Case {
    bool relative;
    bool strip;
    std::u16string chosen;
    std::u16string shown;
    std::u16string last_folder;
  } cases[] = {
      {true, false, base + u"\\data\\x.txt", u"data/x.txt", base + u"\\data"},
      {true, false, u"C:\\elsewhere\\x.txt", u"/elsewhere/x.txt", u"C:\\elsewhere"},
      {false, true, u"C:\\p\\photo.JPG", u"/p/photo", u"C:\\p"},
      {false, true, u"C:\\p\\photo.png", u"/p/photo.png", u"C:\\p"},
      {false, false, u"C:\\p\\photo.jpg", u"/p/photo.jpg", u"C:\\p"},
  };
  for (const Case& c : cases) {
    // The length serves only as a label for the failing case.
    SCOPED_TRACE(pb_wide(c.chosen).length);
    box_.make_relative = c.relative;
    box_.strip_extension = c.strip;
    box_.text_set("before");
    window_.commands.clear();
    // Hands over a path as if the dialog had returned it, which lets the steps after the choice be
    // tested without a dialog. With make_relative, base\data\x.txt becomes data/x.txt, but a file
    // outside the base keeps its full path. With strip_extension only the default extension goes,
    // whatever its case: photo.JPG becomes photo and photo.png stays.
    box_.browse_take(pb_wide(c.chosen));
    EXPECT_EQ(text_now(), c.shown);
    // The chosen file's folder is where the next browse starts.
    EXPECT_EQ(pb_units(box_.last_folder_wide), c.last_folder);
    EXPECT_EQ(window_.commands, std::vector<int32_t>{11500});
    // One undo step gives the text before.
    box_.undo();
    EXPECT_EQ(text_now(), u"before");
  }
  window_.close(CloseFlag::Forced);
}

TEST_F(FileBoxTest, ValidationReportsTheFirstRuleThatFails) {
  // The name has a dot, so the default extension is not added and the text really names the
  // folder. The plain name "sub" becomes sub.txt instead and is reported as missing, not as a
  // folder.
  std::filesystem::create_directories(folder_ + "/dir.d");
  box_.default_extension_set("txt");
  using F = FileCheck;
  struct Case {
    std::string text;
    FlagWord<FileCheck> flags;
    const char* error;  // null: passes
  } cases[] = {
      {"a.txt", F::MustExist, nullptr},
      {"a", F::MustExist, nullptr},  // the default extension makes it a.txt
      {"", F::None, kFileErrorBlank},
      {" ", F::BlankAllowed | F::MustExist, nullptr},
      {"a<b.txt", F::None, kFileErrorSyntax},
      {"*.txt", F::None, kFileErrorSyntax},
      {"*.txt", F::StarAllowed | F::MustExist, nullptr},
      {"sub\\*.log", F::StarAllowed | F::MustExist, kFileErrorMissing},
      {"a.txt", F::Complete, kFileErrorIncomplete},
      {folder_ + "/a.txt", F::Complete | F::MustExist, nullptr},
      {"dir.d", F::MustExist, kFileErrorFolder},
      {"dir.d", F::FolderAccepted | F::MustExist, nullptr},
      {"sub", F::MustExist, kFileErrorMissing},  // a name without an extension takes the default one
      {"missing.txt", F::MustExist, kFileErrorMissing},
      {"missing.txt", F::None, nullptr},
      {"a.txt;sub\\b.txt", F::SeveralPaths | F::MustExist, nullptr},
      {"a.txt;sub\\gone.txt", F::SeveralPaths | F::MustExist, kFileErrorMissing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    box_.text_set(c.text.c_str());
    window_.errors.clear();
    // With wildcards allowed, MustExist asks for a match: *.txt finds a.txt, while sub\*.log finds
    // nothing because sub holds only b.txt. With SeveralPaths the text is split at the semicolons
    // and one missing piece fails the whole.
    EXPECT_EQ(box_.path_validate(c.flags, nullptr), c.error == nullptr);
    if (c.error) {
      // A single report is expected, since checking ends at the rule that failed.
      ASSERT_EQ(window_.errors.size(), 1u);
      EXPECT_EQ(window_.errors[0], c.error);
    } else {
      EXPECT_TRUE(window_.errors.empty());
    }
  }
  // The extension rule names the extension.
  box_.text_set("a.log");
  window_.errors.clear();
  // The file a.log does not exist either, but without MustExist only its extension counts.
  EXPECT_FALSE(box_.path_validate(F::ExtensionRequired, nullptr));
  EXPECT_EQ(window_.errors, std::vector<std::string>{"The filepath must specify the \"txt\" extension."});
  // A box that is no window's fails without a word.
  FileBrowseEditbox loose;
  loose.text_set("a.txt");
  EXPECT_FALSE(loose.path_validate(F::None, nullptr));
}

TEST_F(FileBoxTest, DropsJoinSeveralFilesByTheCaretOrTakeOne) {
  std::filesystem::create_directories(folder_ + "/dir");
  struct Case {
    bool several;
    std::u16string text;
    int caret;  // -1: the end
    std::vector<std::u16string> dropped;
    std::u16string expected;
    const char16_t* message;
  } cases[] = {
      {true, u"a.txt", -1, {u"b.txt", u"c.txt"}, u"a.txt;b.txt;c.txt", nullptr},
      {true, u"a.txt", 0, {u"b.txt", u"c.txt"}, u"b.txt;c.txt;a.txt", nullptr},
      {true, u"a.txt", 2, {u"b.txt", u"c.txt"}, u"b.txt;c.txt", nullptr},
      {true, u"a.txt  ", -1, {u"b.txt"}, u"a.txt;b.txt", nullptr},
      {true, u"", 0, {u"b.txt"}, u"b.txt", nullptr},
      {true, u"a.txt", -1, {u"C:\\srv\\x.txt"}, u"a.txt;/srv/x.txt", nullptr},
      {false, u"a.txt", -1, {u"b.txt", u"c.txt"}, u"a.txt", kFileOnlyOne},
      {false, u"a.txt", -1, {u"C:\\srv\\x.txt"}, u"/srv/x.txt", nullptr},
      {false, u"a.txt", -1, {pb_drive(folder_ + "/dir")}, u"a.txt", kFileNotFolder},
      {false, u"a.txt", -1, {}, u"a.txt", nullptr},
  };
  // With several files allowed the caret decides. At the end the dropped names are appended, at 0
  // they go in front, and inside the text, such as 2 in a.txt, they replace all of it. Blanks at
  // the end go before joining, so "a.txt  " and b.txt give a.txt;b.txt. A box for one file
  // replaces its text, or refuses with a message and keeps it.
  for (const Case& c : cases) {
    SCOPED_TRACE(pb_wide(c.expected).length);
    box_.options = c.several ? FileBoxOption::SeveralFiles : FileBoxOption::None;
    box_.text_set_wide(c.text.c_str());
    // The end can be worked out only after the case's text is in the box.
    box_.caret_set(c.caret < 0 ? box_.text_units() : c.caret, false);
    boxes_seen().clear();
    std::vector<String> paths;
    for (const std::u16string& p : c.dropped) paths.push_back(pb_wide(p));
    // The result is true even for a refused or an empty drop: the box has dealt with it, and the
    // outcome shows in the text and the message.
    EXPECT_TRUE(box_.files_dropped_hook(paths, DropFlag::None));
    EXPECT_EQ(text_now(), c.expected);
    if (c.message) {
      ASSERT_EQ(boxes_seen().size(), 1u);
      EXPECT_EQ(boxes_seen()[0].text, c.message);
      EXPECT_EQ(boxes_seen()[0].caption, u"Drop Files");
    } else {
      EXPECT_TRUE(boxes_seen().empty()) << boxes_text();
    }
  }
  // With folders allowed a folder is taken as the path.
  box_.options = FileBoxOption::FolderAllowed;
  // Options are replaced as a whole here, so the box takes one path only and the folder becomes
  // its entire text.
  box_.files_dropped_hook({pb_wide(pb_drive(folder_ + "/dir"))}, DropFlag::Pasted);
  EXPECT_EQ(text_now(), pb_u16(folder_ + "/dir"));
}

TEST_F(FileBoxTest, TheMenuOffersTheActionsItsOptionsName) {
  using O = FileBoxOption;
  struct Case {
    const char* text;
    FlagWord<FileBoxOption> options;
    bool base;
    std::vector<int32_t> commands;
  } cases[] = {
      {"a.txt", O::None, true, {kCommandFileBrowse, kCommandFileCopy, kCommandFileExplore}},
      {"", O::None, true, {kCommandFileBrowse, kCommandFileExplore}},
      {"", O::None, false, {kCommandFileBrowse}},
      {"a.txt", O::EditOffered | O::OpenOffered | O::PreviewOffered | O::DeleteOffered | O::NoCopy, true,
       {kCommandFileBrowse, kCommandFileEdit, kCommandFileOpen, kCommandFilePreview, kCommandFileDelete,
        kCommandFileExplore}},
  };
  // Copy needs a text and goes away with NoCopy. Explore needs a text or a base folder, so an
  // empty box without a base offers browsing alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    box_.options = c.options;
    box_.base_folder_set_wide(c.base ? pb_drive(folder_).c_str() : u"");
    box_.text_set(c.text);
    Menu menu;
    box_.context_menu().build_all(menu, 0, Point());
    std::vector<int32_t> seen;
    // Only the file commands are picked out, in menu order, so the comparison checks their
    // sequence too and ignores the menu's other entries.
    for (int i = 0; i < menu.count(); ++i) {
      int32_t id = menu.at(i)->command;
      for (int32_t wanted : {kCommandFileBrowse, kCommandFileEdit, kCommandFileOpen, kCommandFilePreview,
                             kCommandFileCopy, kCommandFileDelete, kCommandFileExplore}) {
        if (id == wanted) seen.push_back(id);
      }
    }
    EXPECT_EQ(seen, c.commands);
  }
}

TEST_F(FileBoxTest, EditAndOpenStartTheEditorWithThePathAndNeverRunAProgram) {
  const std::string record = root_ + "/editor.log";
  // The variable holds a command line, not just a program: "--wait" must be split off and passed
  // ahead of the file.
  setenv("EDITOR", (stub("editor", record) + " --wait").c_str(), 1);
  box_.options = FileBoxOption::EditOffered | FileBoxOption::OpenOffered;
  // Edit: the editor gets its own words, then the file as a Linux path.
  box_.text_set("a.txt");
  EXPECT_TRUE(box_.command_run(kCommandFileEdit, CommandRunFlag::None, 0));
  EXPECT_EQ(fb_wait_for(record), "--wait\n" + folder_ + "/a.txt\n");
  std::filesystem::remove(record);
  // $VISUAL wins over $EDITOR; Open goes the same way.
  const std::string visual_record = root_ + "/visual.log";
  // EDITOR is still set, so a line in this second record shows that VISUAL was preferred.
  setenv("VISUAL", stub("visual", visual_record).c_str(), 1);
  box_.text_set("sub/b.txt");
  EXPECT_TRUE(box_.file_open(u"Open File", nullptr));
  EXPECT_EQ(fb_wait_for(visual_record), folder_ + "/sub/b.txt\n");

  // A program is refused and reported, for Edit and for Open: it never
  // reaches the editor (nor the desktop's opener, which would run it).
  const std::string tool_ran = root_ + "/tool.ran";
  std::string tool = folder_ + "/tool.sh";
  // If it were ever run, the script would leave the file tool_ran behind, which is checked below.
  std::ofstream(tool) << "#!/bin/sh\ntouch '" << tool_ran << "'\n";
  chmod(tool.c_str(), 0755);
  // The record from the step before must go, so that its absence later shows the editor was not
  // started.
  std::filesystem::remove(visual_record);
  box_.text_set(tool.c_str());
  for (int32_t command : {kCommandFileEdit, kCommandFileOpen}) {
    SCOPED_TRACE(command);
    boxes_seen().clear();
    box_.command_run(command, CommandRunFlag::None, 0);
    ASSERT_EQ(boxes_seen().size(), 1u);
    EXPECT_EQ(boxes_seen()[0].caption, command == kCommandFileEdit ? u"Edit File" : u"Open File");
    EXPECT_NE(boxes_seen()[0].text.find(u"The file is a program."), std::u16string::npos);
    EXPECT_NE(boxes_seen()[0].text.find(pb_u16(tool)), std::u16string::npos);
  }
  // Programs are started detached, so a wrong start would show only after a moment; checking at
  // once could miss it.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(std::filesystem::exists(tool_ran));
  EXPECT_FALSE(std::filesystem::exists(visual_record));

  // An editor that cannot be started is reported with the file.
  setenv("VISUAL", (root_ + "/bin/no-such-editor").c_str(), 1);
  box_.text_set("a.txt");
  boxes_seen().clear();
  EXPECT_FALSE(box_.file_edit());
  ASSERT_EQ(boxes_seen().size(), 1u);
  // Only the beginning is compared, leaving open the words that follow the file's path.
  EXPECT_EQ(boxes_seen()[0].text.rfind(u"Unable to edit file:\r\n" + pb_u16(folder_ + "/a.txt"), 0), 0u);
}

TEST_F(FileBoxTest, WithoutAnEditorOnlyTextFilesGoToTheDesktopsOpener) {
  const std::string record = root_ + "/opener.log";
  stub("xdg-open", record);
  // The stub's folder comes first, so its xdg-open is found ahead of one installed on the system.
  // TearDown restores the old value.
  setenv("PATH", (root_ + "/bin:/usr/bin:/bin").c_str(), 1);
  // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
  // the escape. The file has no execute permission, so it is its content that gets it refused.
  std::ofstream(folder_ + "/page.bin") << "\x7f" "ELF";
  struct Case {
    const char* file;
    bool opened;
  } cases[] = {{"page.bin", false}, {"a.txt", true}};
  // The refused file comes first. As the stub appends, a record holding just the line for a.txt
  // also shows that page.bin never reached the opener.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    box_.text_set(c.file);
    boxes_seen().clear();
    EXPECT_EQ(box_.file_edit(), c.opened);
    if (c.opened) {
      EXPECT_EQ(fb_wait_for(record), folder_ + "/" + c.file + "\n");
      EXPECT_TRUE(boxes_seen().empty()) << boxes_text();
    } else {
      ASSERT_EQ(boxes_seen().size(), 1u);
      EXPECT_NE(boxes_seen()[0].text.find(u"is not a text file"), std::u16string::npos);
    }
  }
}

TEST_F(FileBoxTest, EditReportsAMissingFileOrCreatesItWhenAsked) {
  const std::string record = root_ + "/editor.log";
  setenv("EDITOR", stub("editor", record).c_str(), 1);
  box_.text_set("new.txt");
  EXPECT_FALSE(box_.file_edit());
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].caption, u"Edit File");
  EXPECT_EQ(boxes_seen()[0].text, u"The file does not exist.");
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/new.txt"));
  // With this option the missing file is created empty before the editor gets its path, so the
  // editor opens an existing file.
  box_.options = FileBoxOption::EditCreates;
  EXPECT_TRUE(box_.file_edit());
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/new.txt"));
  EXPECT_EQ(std::filesystem::file_size(folder_ + "/new.txt"), 0u);
  EXPECT_EQ(fb_wait_for(record), folder_ + "/new.txt\n");
  boxes_seen().clear();
  box_.text_set("  ");
  box_.default_extension_set("");
  box_.base_folder_set_wide(u"");
  // EditCreates is still set, but a blank text gives no path, so there is nothing to create and
  // the user is asked for a name.
  EXPECT_FALSE(box_.file_edit());
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].text, u"Please specify a filename.");
}

TEST_F(FileBoxTest, DeleteSendsTheFileToTheTrashOnlyAfterTheQuestion) {
  box_.rect_set(Rect(0, 0, 200, 24));
  box_.display_set(true);
  box_.options = FileBoxOption::DeleteOffered;
  box_.text_set("a.txt");
  // Cancel keeps the file.
  fb_messages().answer = 1;
  EXPECT_FALSE(box_.file_delete());
  ASSERT_EQ(fb_messages().texts.size(), 1u);
  // The question shows the name as typed in the box, not the resolved path; the text after it is
  // left open.
  EXPECT_EQ(fb_messages().texts[0].rfind(u"Do you want to delete this file?\r\n\r\nFilename: a.txt", 0), 0u);
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/a.txt"));
  // OK sends it to the trash.
  fb_messages().answer = 0;
  // The second attempt goes through the command, which shows that the menu's entry reaches the
  // same deletion as the direct call.
  EXPECT_TRUE(box_.command_run(kCommandFileDelete, CommandRunFlag::None, 0));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/a.txt"));
  // Finding the file here tells a move to the trash from a plain removal, which the check above
  // could not.
  EXPECT_TRUE(std::filesystem::exists(home_ + "/.local/share/Trash/files/a.txt"));
  // A blank box is not asked about.
  fb_messages().texts.clear();
  box_.text_set(" ");
  EXPECT_FALSE(box_.file_delete());
  EXPECT_TRUE(fb_messages().texts.empty());
}

TEST_F(FileBoxTest, CopyPutsTheExistingFileOnTheClipboard) {
  box_.text_set("sub/b.txt");
  EXPECT_TRUE(box_.file_copy());
  List<String> files;
  ASSERT_TRUE(clipboard_files_get(&files, kDropFilesWide));
  ASSERT_EQ(files.count, 1);
  String first;
  files.copy_to(&first);
  // The clipboard gets the resolved path with its drive, not the relative text of the box.
  EXPECT_EQ(pb_units(first), pb_drive(folder_ + "/sub/b.txt"));
  // A missing file is reported by the window and leaves the clipboard alone.
  box_.text_set("gone.txt");
  window_.errors.clear();
  EXPECT_FALSE(box_.file_copy());
  EXPECT_EQ(window_.errors, std::vector<std::string>{kFileErrorMissing});
}

TEST_F(FileBoxTest, TheLastFolderIsSavedUnderTheBoxsNameAndCopiesKeepTheSettings) {
  box_.name_set("Image");
  box_.options = FileBoxOption::FolderRemembered;
  box_.folder_set("C:\\pictures");
  FileBoxStore store;
  store.writing = true;
  EXPECT_TRUE(box_.options_exchange(store));
  bool saved = false;
  // The key is the box's name with "Dir" added, here ImageDir, so boxes that remember their
  // folders need different names.
  for (const auto& [key, value] : store.values) saved = saved || key == "ImageDir";
  EXPECT_TRUE(saved);
  FileBrowseEditbox other;
  // The second box needs the same name, or it would look for another key and find nothing.
  other.name_set("Image");
  other.options = FileBoxOption::FolderRemembered;
  store.writing = false;
  other.options_exchange(store);
  EXPECT_EQ(pb_units(other.last_folder_wide), u"C:\\pictures");
  // Without the option nothing is exchanged for the folder.
  FileBrowseEditbox plain;
  plain.name_set("Image");
  // The store does hold ImageDir, so the folder stays empty only because FolderRemembered is not
  // set.
  plain.options_exchange(store);
  EXPECT_TRUE(plain.last_folder_wide.is_empty());

  box_.default_extension_set("png");
  box_.make_relative = true;
  // The copy is handed over as a Combobox that the caller owns; the cast below shows that it is
  // still a file box and was not cut down to the base type.
  std::unique_ptr<Combobox> copy(box_.clone());
  auto* file = dynamic_cast<FileBrowseEditbox*>(copy.get());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(pb_units(file->extension_wide), u"png");
  EXPECT_TRUE(file->make_relative);
  EXPECT_EQ(pb_units(file->base_folder_wide), pb_drive(folder_));
  // The copy must answer with the button inside itself; one still belonging to box_ would act on
  // the wrong box and dangle once that box is gone.
  EXPECT_EQ(browse_button_get(*file), &file->browse_button);
  EXPECT_EQ(file->length_limit, 32767);
  EXPECT_EQ(file->entry_limit, 40);
}

TEST(FileBoxFilter, TheDialogsFilterListComesFromTheBoxsSettings) {
  auto units = [](const String& list) { return pb_units(list); };
  String bars = pb_wide(u"Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
  // Labels and patterns alternate, each ended by a null. The null that the compiler adds to the
  // literal is the second one in a row, which ends the list.
  const char16_t wide[] = u"Pages\0*.htm;*.html\0";
  const char narrow[] = "Logs\0*.log\0";
  using namespace std::string_literals;
  struct Case {
    const char16_t* wide;
    const char* narrow;
    String bar_list;
    std::u16string expected;
  } cases[] = {
      {wide, narrow, bars, u"Pages\0*.htm;*.html\0\0"s},
      {nullptr, narrow, bars, u"Logs\0*.log\0\0"s},
      {nullptr, nullptr, bars, u"Text Files (*.txt)\0*.txt\0All Files (*.*)\0*.*\0\0"s},
      {nullptr, nullptr, pb_wide(u"Text Files (*.txt)"), u"All Files (*.*)\0*.*\0\0"s},
  };
  for (const Case& c : cases) {
    // The wide list wins over the narrow one, and that over the list with bars. A bar list with a
    // label but no pattern is not usable, so the entry for all files takes its place. The expected
    // texts carry the s suffix because a plain literal would be cut at its first null.
    EXPECT_EQ(units(path_box_filter_list(c.wide, c.narrow, c.bar_list, 1252)), c.expected);
  }
}

// Installs the tools around each test, because the form builder makes file boxes from a layout's
// filespec only while they are installed.
class FileLayoutTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    tools_install();
  }
  void TearDown() override {
    tools_uninstall();
    WindowTest::TearDown();
  }
};

TEST_F(FileLayoutTest, LayoutTextsBuildTheFileBoxAndTheFileListBox) {
  FormBuilder form;
  // The same filespec setting gives two kinds of control: a box for one path, and, once multiline
  // is added, the list box with a separate Browse button.
  ASSERT_TRUE(form.layout_parse("edit { filespec=1; text='C:\\notes.txt' };edit { filespec; multiline=4 }", nullptr,
                                nullptr));
  auto* file = dynamic_cast<FileBrowseEditbox*>(form.controls[0]);
  ASSERT_NE(file, nullptr);
  String path;
  EXPECT_STREQ(file->path_get(&path)->c_str(), "C:\\notes.txt");
  auto* list = dynamic_cast<FileListEditbox*>(form.controls[1]);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->is_multi_line());
  ASSERT_NE(list->browse_button, nullptr);
  String caption;
  list->browse_button->text_get(caption);
  EXPECT_STREQ(caption.c_str(), "Browse");
  // The same layouts still parse without the tools, but neither control is a file box any more, so
  // a layout does not fail when the tools are absent.
  tools_uninstall();
  FormBuilder plain;
  ASSERT_TRUE(plain.layout_parse("edit { filespec=1 };edit { filespec; multiline=4 }", nullptr, nullptr));
  EXPECT_EQ(dynamic_cast<FileBrowseEditbox*>(plain.controls[0]), nullptr);
  EXPECT_EQ(dynamic_cast<FileListEditbox*>(plain.controls[1]), nullptr);
  // Installed again so that the uninstall in TearDown has its counterpart.
  tools_install();
}

TEST_F(FileBoxTest, TheReadOnlyPathBoxOffersCopyAndExplore) {
  FilepathEditbox shown;
  shown.window_set(&window_);
  EXPECT_TRUE(shown.is_read_only());
  ASSERT_EQ(shown.feature_buttons.size(), 2u);
  EXPECT_EQ(shown.feature_buttons[0]->commands.main, kCommandPathCopy);
  EXPECT_EQ(shown.feature_buttons[1]->commands.main, kCommandFileExplore);
  for (const char* text : {"", "/srv/a.txt"}) {
    SCOPED_TRACE(text);
    shown.text_set(text);
    Menu menu;
    shown.context_menu().build_all(menu, 0, Point());
    bool explore = false;
    for (int i = 0; i < menu.count(); ++i) explore = explore || menu.at(i)->command == kCommandFileExplore;
    // Explore depends on the text alone here, since this box was given no base folder to fall back
    // on.
    EXPECT_EQ(explore, *text != 0);
  }
  // The box is detached from the window before it goes out of scope, as TearDown does for box_.
  shown.window_set(nullptr);
}

}  // namespace
