// The file list box headless, on a temporary folder: lines of files,
// patterns and folders expanded into a list, the "Preview list" report
// and its progress window (Abort stopping the walk or the look at the
// files), the busy window of "Copy files", chosen files added by browsing,
// drops relative to the base folder, and "Edit files" in a stub editor
// (each file, never a program; a missing file offered for creation).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/window/tw_window.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_format.h"
#include "system/tw_person_paths.h"
#include "tools/copy/tw_copy_files_dialog.h"
#include "tools/paths/tw_file_list_editbox.h"
#include "tools/tests/path_box_test_support.h"
#include "tools/waiting/tw_busy_window.h"
#include "tools/waiting/tw_button_message.h"
#include "tools/waiting/tw_progress_window.h"
#include "window/tests/window_test_support.h"
#include "window/tw_menu.h"
#include "window/tw_window_commands.h"

namespace {

// The lines a detached program wrote, once there are `lines` of them.
std::string fl_wait_for_lines(const std::string& path, size_t lines) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::string text;
  while (std::chrono::steady_clock::now() < deadline) {
    text = pb_read(path);
    if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return text;
}

// A text with its line breaks as "\n".
std::u16string fl_lines(const std::u16string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r') {
      out.push_back(u'\n');
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

int fl_answer = 0;
std::vector<std::u16string> fl_questions;

// A list box that notes what waits on the screen while its list is built
// (the busy window of Copy Files, the progress window of Preview List) and
// presses the progress window's Abort, through the window's command route,
// as its walk starts or once the list is built.
class WatchedListBox : public FileListEditbox {
 public:
  enum class AbortAt { Never, Walk, Examining };
  AbortAt abort_at = AbortAt::Never;
  std::vector<std::u16string> seen;  // what was up at the walk's start and after it
  size_t listed = 0;
  bool reported = false;

 protected:
  void list_flags_adjust(uint32_t& flags) override {
    FileListEditbox::list_flags_adjust(flags);
    note();
    if (abort_at == AbortAt::Walk) abort_press();
  }
  void files_listed(std::vector<String>& list, int32_t) override {
    listed = list.size();
    note();
    if (abort_at == AbortAt::Examining) abort_press();
  }
  void report_adjust(String&) override { reported = true; }

 private:
  void note() {
    if (BusyWindow* busy = busy_global()) {
      seen.push_back(u"busy " + pb_units(busy->text_get()) + (busy->busy_flags.has(BusyFlag::Delayed) ? u" later" : u""));
    } else if (ProgressWindow* p = progress_global()) {
      char16_t title[64] = {};
      GetWindowTextW(p->hwnd(), title, 64);
      String heading;
      p->heading.text_get_wide(heading);
      seen.push_back(u"progress " + std::u16string(title) + u": " + pb_units(heading) +
                     (p->flags().has(ProgressFlag::LargeHeading) ? u" (large)" : u""));
    } else {
      seen.push_back(u"nothing");
    }
  }
  void abort_press() {
    if (ProgressWindow* p = progress_global()) p->command_message(kCommandAbort, 0);
  }
};

class FileListTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    folder_ = root_ + "/work";
    std::filesystem::create_directories(folder_ + "/sub");
    std::ofstream(folder_ + "/a.txt") << "one\ntwo\n";
    std::ofstream(folder_ + "/b.txt") << std::string(1024, 'x');
    std::ofstream(folder_ + "/c.log") << std::string(3000, 'y') << "\n";
    std::ofstream(folder_ + "/sub/d.txt") << "d\n";
    box_.base_folder_set_wide(pb_drive(folder_).c_str());
    box_.window_set(&window_);
    fl_answer = 0;
    fl_questions.clear();
    button_message_hook_set([](const ButtonMessage& m) {
      fl_questions.push_back(pb_units(m.text));
      return fl_answer;
    });
    const char* editor = std::getenv("EDITOR");
    const char* visual = std::getenv("VISUAL");
    saved_editor_ = editor ? editor : "";
    saved_visual_ = visual ? visual : "";
    had_editor_ = editor != nullptr;
    had_visual_ = visual != nullptr;
    unsetenv("VISUAL");
  }
  void TearDown() override {
    if (had_editor_) {
      setenv("EDITOR", saved_editor_.c_str(), 1);
    } else {
      unsetenv("EDITOR");
    }
    if (had_visual_) setenv("VISUAL", saved_visual_.c_str(), 1);
    button_message_hook_set(nullptr);
    box_.window_set(nullptr);
    WindowTest::TearDown();
  }

  std::vector<std::u16string> built(String* problems = nullptr) {
    std::vector<String> list;
    String seen;
    box_.list_build(list, nullptr, problems ? problems : &seen, 0, 0);
    std::vector<std::u16string> out;
    for (const String& p : list) out.push_back(pb_units(p));
    return out;
  }

  std::u16string text_now() {
    String t;
    box_.text_get_wide(t);
    return pb_units(t);
  }

  std::string folder_;
  Window window_;
  FileListEditbox box_;
  std::string saved_editor_, saved_visual_;
  bool had_editor_ = false, had_visual_ = false;
};

TEST_F(FileListTest, LinesOfFilesPatternsAndFoldersBuildTheList) {
  const std::u16string base = pb_drive(folder_);
  box_.folder_pattern.assign_wide(u"*.txt");
  struct Case {
    std::string text;
    std::vector<std::u16string> files;
    bool problems;
  } cases[] = {
      {folder_ + "/*.txt", {base + u"\\a.txt", base + u"\\b.txt"}, false},
      // Relative lines are taken in the base folder; ";" separates too.
      {"c.log;a.txt\r\nsub/d.txt", {base + u"\\c.log", base + u"\\a.txt", base + u"\\sub\\d.txt"}, false},
      // A folder stands for the files its pattern matches.
      {folder_ + "/sub", {base + u"\\sub\\d.txt"}, false},
      {"*.txt /s", {base + u"\\a.txt", base + u"\\b.txt", base + u"\\sub\\d.txt"}, false},
      {"; a comment\r\na.txt", {base + u"\\a.txt"}, false},
      {"a.txt\r\nmissing.txt", {base + u"\\a.txt"}, true},
      {"*.none", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    box_.text_set(c.text.c_str());
    String problems;
    std::vector<std::u16string> files = built(&problems);
    std::sort(files.begin(), files.end());
    std::vector<std::u16string> expected = c.files;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);
    EXPECT_EQ(problems.length > 0, c.problems) << pb_units(problems).size();
  }
}

TEST_F(FileListTest, ThePreviewReportsSizesLinesAndTotals) {
  const std::string a = folder_ + "/a.txt", b = folder_ + "/b.txt", c = folder_ + "/c.log";
  std::vector<String> one{pb_wide(pb_drive(b))};
  // One file of exactly 1024 bytes: the count with its separator, no size
  // text, no largest, smallest or average.
  // Counts are grouped by the system's thousands separator.
  auto grouped = [](int64_t n) { return pb_units(int64_to_string_grouped_wide(n)); };
  EXPECT_EQ(pb_units(box_.list_report(one, String())),
            u"FILES:\r\n" + pb_u16(b) + u" (" + grouped(1024) + u" bytes)\r\n\r\nTotal files: 1\r\nTotal size: 1 KB");
  box_.count_lines = true;
  std::vector<String> three{pb_wide(pb_drive(a)), pb_wide(pb_drive(b)), pb_wide(pb_drive(c))};
  String problems;
  problems.assign_wide(u"The file \"gone.txt\" does not exist.");
  std::u16string report = pb_units(box_.list_report(three, problems));
  EXPECT_EQ(report, u"WARNINGS:\r\nThe file \"gone.txt\" does not exist.\r\nFILES:\r\n" + pb_u16(a) +
                        u" (8 bytes, 2 lines)\r\n" + pb_u16(b) + u" (" + grouped(1024) + u" bytes, 1 lines)\r\n" +
                        pb_u16(c) + u" (" + grouped(3001) +
                        u" bytes, 2.93 KB, 1 lines)\r\n\r\nTotal files: 3\r\nTotal size: 3.94 KB"
                        u"\r\nTotal lines: 4\r\nLargest size: 2.93 KB  [c.log]\r\nSmallest size: 8 bytes  [a.txt]"
                        u"\r\nAverage size: 1.31 KB\r\nAverage lines: 1");
  // "Preview list" on a blank box says so.
  boxes_seen().clear();
  box_.text_set("  ");
  EXPECT_FALSE(box_.list_preview());
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].caption, u"Preview List");
  EXPECT_EQ(boxes_seen()[0].text, kListNoFiles);
  // A list that finds nothing shows the problems.
  boxes_seen().clear();
  box_.text_set("nothing-here.txt");
  EXPECT_FALSE(box_.list_preview());
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_NE(boxes_seen()[0].text.find(u"nothing-here.txt"), std::u16string::npos);
}

TEST_F(FileListTest, ChosenFilesAreAddedAsLinesOrReplaceTheSelection) {
  const std::u16string base = pb_drive(folder_);
  const std::u16string chosen = u"C:\\x\\1.txt\r\nC:\\x\\2.txt\r\nC:\\x\\3.txt";
  struct Case {
    std::u16string text;
    bool select_middle;
    FileListBrowseFlag flags;
    bool relative;
    std::u16string chosen;
    std::u16string expected;
  } cases[] = {
      {u"a.txt \r\n ", false, FileListBrowseFlag::None, false, chosen,
       u"a.txt\r\n/x/1.txt\r\n/x/2.txt\r\n/x/3.txt\r\n"},
      {u"", false, FileListBrowseFlag::None, false, u"C:\\x\\1.txt", u"/x/1.txt\r\n"},
      {u"a.txt", false, FileListBrowseFlag::Replace, false, u"C:\\x\\1.txt", u"/x/1.txt\r\n"},
      {u"a[bc]d", true, FileListBrowseFlag::None, false, u"C:\\x\\1.txt", u"a/x/1.txtd"},
      {u"", false, FileListBrowseFlag::None, true, base + u"\\src\\x.c\r\nC:\\other\\y.c",
       u"src/x.c\r\n/other/y.c\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pb_wide(c.expected).length);
    box_.options = c.relative ? FileListOption::RelativeToBase : FileListOption::None;
    std::u16string text = c.text;
    int32_t from = -1, to = -1;
    if (c.select_middle) {
      from = static_cast<int32_t>(text.find(u'['));
      text.erase(from, 1);
      to = static_cast<int32_t>(text.find(u']'));
      text.erase(to, 1);
    }
    box_.text_set_wide(text.c_str());
    if (c.select_middle) box_.selection_set(from, to);
    EXPECT_TRUE(box_.browse_take(pb_wide(c.chosen), c.flags));
    EXPECT_EQ(text_now(), c.expected);
  }
  // Nobody answers the system's dialog here: browsing adds nothing.
  box_.text_set("keep");
  EXPECT_FALSE(box_.browse(FileListBrowseFlag::None));
  EXPECT_EQ(text_now(), u"keep");
}

TEST_F(FileListTest, DropsGoAtTheEndOneALineAndRelativeToTheBaseWhenAsked) {
  const std::u16string base = pb_drive(folder_);
  for (bool relative : {false, true}) {
    SCOPED_TRACE(relative);
    box_.options = relative ? FileListOption::RelativeToBase : FileListOption::None;
    box_.text_set_wide(u"first.txt");
    box_.caret_set(0, false);
    EXPECT_TRUE(box_.files_drop({pb_wide(base + u"\\a.txt"), pb_wide(base + u"\\sub\\d.txt")}, nullptr, nullptr,
                                nullptr, DropFlag::None));
    std::u16string shown_base = relative ? u"" : pb_u16(folder_) + u"/";
    EXPECT_EQ(fl_lines(text_now()), u"first.txt\n" + shown_base + u"a.txt\n" + shown_base + u"sub/d.txt\n");
  }
}

TEST_F(FileListTest, EditFilesStartsTheEditorOnEachFileAndOffersToCreateAMissingOne) {
  const std::string record = root_ + "/editor.log";
  std::string editor = root_ + "/bin/editor";
  std::filesystem::create_directories(root_ + "/bin");
  std::ofstream(editor) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << record << "'; done\n";
  chmod(editor.c_str(), 0755);
  setenv("EDITOR", editor.c_str(), 1);
  box_.options = FileListOption::EditOffered | FileListOption::CreateOffered;

  box_.text_set("a.txt\r\nsub/d.txt");
  EXPECT_TRUE(box_.command_run(kCommandListEdit, CommandRunFlag::None, 0));
  std::string lines = fl_wait_for_lines(record, 2);
  EXPECT_NE(lines.find(folder_ + "/a.txt\n"), std::string::npos);
  EXPECT_NE(lines.find(folder_ + "/sub/d.txt\n"), std::string::npos);

  // A program in the list is refused and reported; the others still open.
  std::filesystem::remove(record);
  std::string tool = folder_ + "/tool.sh";
  std::ofstream(tool) << "#!/bin/sh\n";
  chmod(tool.c_str(), 0755);
  box_.text_set("tool.sh\r\na.txt");
  boxes_seen().clear();
  EXPECT_FALSE(box_.files_edit());
  EXPECT_EQ(fl_wait_for_lines(record, 1), folder_ + "/a.txt\n");
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].caption, u"Edit Files");
  EXPECT_NE(boxes_seen()[0].text.find(pb_u16(tool) + u"\r\nThe file is a program."), std::u16string::npos);

  // One missing file: the offer to create it; Create makes it empty and
  // opens it.
  std::filesystem::remove(record);
  box_.text_set("new.txt");
  fl_answer = 1;
  EXPECT_TRUE(box_.files_edit());
  ASSERT_EQ(fl_questions.size(), 1u);
  EXPECT_EQ(fl_questions[0], u"The file \"" + pb_u16(folder_ + "/new.txt") + u"\" does not exist.");
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/new.txt"));
  EXPECT_EQ(fl_wait_for_lines(record, 1), folder_ + "/new.txt\n");
  // Two missing files: the problems, no offer.
  fl_questions.clear();
  boxes_seen().clear();
  box_.text_set("gone1.txt\r\ngone2.txt");
  EXPECT_FALSE(box_.files_edit());
  EXPECT_TRUE(fl_questions.empty());
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_NE(boxes_seen()[0].text.find(u"gone2.txt"), std::u16string::npos);
}

TEST_F(FileListTest, CopyFilesCopiesTheListIntoTheFolderThroughTheCopyFilesDialog) {
  const std::string target = root_ + "/copies";
  std::filesystem::create_directories(target);
  String destination = pb_wide(pb_drive(target));
  box_.text_set("*.txt\r\nsub/d.txt");
  // The dialog proposes the destination; OK copies flat, replacing.
  static std::u16string proposed;
  copy_files_dialog_hook_set([](CopyFilesDialog& d) {
    String text;
    d.destination->text_get_wide(text);
    proposed = pb_units(text);
    d.keep_structure->checked_set(false);
    d.mode->entry_choose(d.mode->list.index_of_data(2));
    d.command_message(kCommandOk, 0);
  });
  EXPECT_TRUE(box_.files_copy(&destination));
  copy_files_dialog_hook_set(nullptr);
  EXPECT_EQ(proposed, pb_drive(target));
  EXPECT_EQ(pb_read(target + "/a.txt"), "one\ntwo\n");
  EXPECT_TRUE(std::filesystem::exists(target + "/b.txt"));
  EXPECT_EQ(pb_read(target + "/d.txt"), "d\n");
  // Nothing found: the problems, nothing copied, no dialog.
  boxes_seen().clear();
  box_.text_set("*.none");
  EXPECT_FALSE(box_.files_copy(&destination));
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].caption, u"Copy Files");
  EXPECT_NE(boxes_seen()[0].text.find(u"*.none"), std::u16string::npos);
}

// Preview List builds and examines the list under "Examining files...";
// Abort in it stops the walk or the look at the files, and no report
// comes. The window is gone afterwards either way.
TEST_F(FileListTest, PreviewListWaitsUnderItsProgressWindowWhoseAbortStopsIt) {
  using At = WatchedListBox::AbortAt;
  const std::u16string waiting = u"progress Preview List: Examining files... (large)";
  struct Case {
    const char* what;
    At abort_at;
    size_t listed;
    bool reported;
  } cases[] = {
      {"left to run", At::Never, 4, true},
      {"aborted as the walk starts", At::Walk, 0, false},
      {"aborted before the files are examined", At::Examining, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WatchedListBox box;
    box.base_folder_set_wide(pb_drive(folder_).c_str());
    box.window_set(&window_);
    box.text_set("*.txt /s\r\nc.log");
    box.abort_at = c.abort_at;
    boxes_seen().clear();
    EXPECT_EQ(box.command_run(kCommandListPreview, CommandRunFlag::None, 0), true);
    EXPECT_EQ(box.seen, (std::vector<std::u16string>{waiting, waiting}));
    EXPECT_EQ(box.listed, c.listed);
    EXPECT_EQ(box.reported, c.reported);
    EXPECT_TRUE(boxes_seen().empty());
    EXPECT_EQ(progress_global(), nullptr);
    box.window_set(nullptr);
  }
}

// Copy Files builds its list under the busy window "Building file
// list..." (shown only if the walk takes a while), gone before the Copy
// Files dialog opens; cancelling the dialog copies nothing.
TEST_F(FileListTest, CopyFilesBuildsItsListUnderTheBusyWindow) {
  const std::string target = root_ + "/copies";
  std::filesystem::create_directories(target);
  String destination = pb_wide(pb_drive(target));
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    WatchedListBox box;
    box.base_folder_set_wide(pb_drive(folder_).c_str());
    box.window_set(&window_);
    box.text_set("*.txt /s");
    static bool ok_pressed;
    static bool busy_at_dialog;
    ok_pressed = ok;
    busy_at_dialog = true;
    copy_files_dialog_hook_set([](CopyFilesDialog& d) {
      busy_at_dialog = busy_global() != nullptr;
      d.keep_structure->checked_set(false);
      d.command_message(ok_pressed ? kCommandOk : kCommandCancel, 0);
    });
    EXPECT_EQ(box.files_copy(&destination), ok);
    copy_files_dialog_hook_set(nullptr);
    EXPECT_EQ(box.seen, (std::vector<std::u16string>{u"busy Building file list... later",
                                                     u"busy Building file list... later"}));
    EXPECT_FALSE(busy_at_dialog);
    EXPECT_EQ(busy_global(), nullptr);
    EXPECT_EQ(std::filesystem::exists(target + "/d.txt"), ok);
    box.window_set(nullptr);
  }
}

TEST_F(FileListTest, TheMenuOffersTheListActionsByOptions) {
  using O = FileListOption;
  struct Case {
    const char* text;
    FlagWord<FileListOption> options;
    std::vector<int32_t> commands;
  } cases[] = {
      {"a.txt", O::None, {kCommandListBrowse, kCommandListCopy}},
      {"", O::EditOffered | O::PreviewOffered, {kCommandListBrowse}},
      {"a.txt", O::EditOffered | O::PreviewOffered | O::NoCopy,
       {kCommandListBrowse, kCommandListEdit, kCommandListPreview}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    box_.options = c.options;
    box_.text_set(c.text);
    Menu menu;
    box_.context_menu().build_all(menu, 0, Point());
    std::vector<int32_t> seen;
    for (int i = 0; i < menu.count(); ++i) {
      int32_t id = menu.at(i)->command;
      for (int32_t wanted : {kCommandListBrowse, kCommandListCopy, kCommandListEdit, kCommandListPreview}) {
        if (id == wanted) seen.push_back(id);
      }
    }
    EXPECT_EQ(seen, c.commands);
  }
}

}  // namespace
