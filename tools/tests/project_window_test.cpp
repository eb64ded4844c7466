// The project document headless: new, save, open and close round trips with
// a password that never reaches a file in the clear, private files, the
// change test, a failed write that keeps the old file, a project that may
// not be upgraded, the globals file and the recent-project history.
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/table/tw_table.h"
#include "controls/tests/controls_test_support.h"
#include "platform/tests/file_size_limit.h"
#include "system/tw_person_paths.h"
#include "tools/paths/tw_file_browse_editbox.h"
#include "tools/pickers/tw_file_picker.h"
#include "tools/project/tw_backup_restore_window.h"
#include "tools/tw_tools.h"
#include "tools/project/tw_stored_project_window.h"
#include "tools/waiting/tw_button_message.h"
#include "tools/waiting/tw_choice_window.h"
#include "window/tw_keys.h"
#include "window/tw_menu.h"
#include "window/tw_menu_window.h"
#include "window/tw_window_commands.h"

namespace {

// Test files are made and read by their Linux paths, while the window under test takes
// Windows-form paths. Each path handed to it goes through here first. The explicit length means
// the text is not cut by a search for its end.
String project_test_wide(const std::string& linux_path) {
  std::u16string w = linux_path_to_windows(linux_path);
  String out;
  out.assign_wide(w.data(), static_cast<int>(w.size()));
  return out;
}

// Each UTF-16 unit is narrowed to one char and nothing is encoded, so the result is right only for
// ASCII text. Anything above 0x7F would not come out as UTF-8.
std::string project_test_utf8(const String& wide) {
  std::u16string w(wide.w_str(), static_cast<size_t>(wide.length_wide()));
  return std::string(w.begin(), w.end());
}

// Reads a control's text with the same one-unit-to-one-char narrowing, so compare it with ASCII
// only. For the password control it gives the plain value, which is how the tests check that
// decryption worked.
std::string project_test_text(Control& c) {
  String wide;
  c.text_get_wide(wide);
  std::u16string w(wide.w_str(), static_cast<size_t>(wide.length_wide()));
  return std::string(w.begin(), w.end());
}

// A project window of two bound controls, the FTP host and its password;
// its file prompt answers with the path the test gives.
class TestProjectWindow : public StoredProjectWindow {
 public:
  Editbox host;
  Editbox password;
  String prompt_answer;   // UTF-16; empty: the prompt is cancelled
  String prompt_offered;  // what the last prompt was offered
  // Counts the calls of project_path_prompt, so a test can tell a save that never asked for a path
  // from one whose prompt was cancelled.
  int prompts = 0;

  // The names given to key_bind tie each control to its value in the project, so a save reads the
  // control and an open fills it. Only the password is marked as encrypted; the host stays
  // readable in the file, and the tests rely on that difference.
  TestProjectWindow() {
    key_bind(&host, "FTP_Host");
    password.value_encrypted_set(true);
    key_bind(&password, "FTP_Password");
  }
  // The two controls are members of this class, so they are destroyed before the base class
  // destructor runs. Detaching them here happens while both the window and the controls still
  // exist.
  ~TestProjectWindow() override {
    host.window_detach();
    password.window_detach();
  }

  bool project_path_prompt(bool save, const char16_t* title, String* path) override {
    ++prompts;
    // The offered path has to be kept before the answer overwrites it, as both use the same
    // string. It is recorded for a cancelled prompt too.
    prompt_offered = *path;
    *path = prompt_answer;
    // An empty answer returns false, which the callers take as a cancel. That is the default, so a
    // test that sets no prompt_answer cancels each prompt.
    return !path->is_empty();
  }
};

class ProjectDocument : public WindowTest {
 protected:
  std::string folder_;
  // SetUp creates only the projects folder. This one is left for the first backup to create, so
  // its permissions can be tested as well.
  std::string backups_;

  void SetUp() override {
    WindowTest::SetUp();
    folder_ = root_ + "/projects";
    backups_ = root_ + "/backups";
    std::filesystem::create_directories(folder_);
  }

  // Points the window's backups into the test's own tree, where backup_files() looks for them.
  // Windows made in one test share this folder.
  std::unique_ptr<TestProjectWindow> make_window() {
    auto w = std::make_unique<TestProjectWindow>();
    w->backups_folder = project_test_wide(backups_);
    return w;
  }

  // A new project saved as site.dulm with a host and a password.
  std::unique_ptr<TestProjectWindow> saved_project(const char* password = "s3cret-pass") {
    auto w = make_window();
    // The checks here are EXPECT and not ASSERT because a fatal assertion returns without a value,
    // which does not compile in a function that returns one.
    EXPECT_TRUE(w->project_new());
    w->host.text_set_wide(u"ftp.example.com");
    // Widens the password char by char, so pass ASCII only.
    w->password.text_set_wide(std::u16string(password, password + std::strlen(password)).c_str());
    // The answer has no extension on purpose: saving must add it, so "site" becomes site.dulm, the
    // name the tests use from here on.
    w->prompt_answer = project_test_wide(folder_ + "/site");
    EXPECT_TRUE(w->project_save_as());
    return w;
  }

  std::string path(const char* name) const { return folder_ + "/" + name; }

  // Gives an empty list when no backup was ever made. Iterating over a folder that does not exist
  // would throw instead.
  std::vector<std::string> backup_files() const {
    std::vector<std::string> out;
    if (!std::filesystem::exists(backups_)) return out;
    for (const auto& e : std::filesystem::directory_iterator(backups_)) out.push_back(e.path().string());
    return out;
  }

  // Sorted because directory iteration has no defined order. Temporary files are listed too, so
  // comparing the whole list shows any leftover.
  std::vector<std::string> folder_names() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

// The first window lives in its own block, so it is closed and destroyed before the files are
// examined and a second window reads the project back. What the second one shows can then come
// only from the disk.
TEST_F(ProjectDocument, SaveAndReopenKeepTheValuesAndNoFileHoldsThePasswordInClear) {
  {
    auto w = saved_project();
    EXPECT_TRUE(w->loaded);
    EXPECT_EQ(folder_names(), std::vector<std::string>{"site.dulm"});
    // The caption shows the path as a person reads it.
    EXPECT_EQ(w->window_identity().title_wide.w_str(),
              std::u16string(u"Pravix - ") + path_for_person(linux_path_to_windows(path("site.dulm"))));
    // An edit, saved again, gives a backup of the older file.
    w->host.text_set_wide(u"ftp2.example.com");
    // The first save had no older file to back up. This second one replaces a file that holds
    // ftp.example.com, and so makes the backup checked below.
    EXPECT_TRUE(w->project_save(ProjectFlag::None));
    EXPECT_EQ(w->project_close(ProjectCloseFlag::None), 1);
    EXPECT_FALSE(w->loaded);
    // Closing must also empty the bound controls, or the password would stay in the window after
    // its project is gone.
    EXPECT_EQ(project_test_text(w->password), "");
  }
  const std::string project = path("site.dulm");
  EXPECT_EQ(file_mode(project), 0600);
  EXPECT_EQ(file_text(project).find("s3cret-pass"), std::string::npos);
  // This check gives the one above its meaning: the host can be found as plain text, so the
  // password is missing because it was encrypted, not because the whole file is unreadable to a
  // search.
  EXPECT_NE(file_text(project).find("ftp2.example.com"), std::string::npos);
  EXPECT_EQ(file_mode(backups_), 0700);
  std::vector<std::string> backups = backup_files();
  ASSERT_FALSE(backups.empty());
  for (const std::string& b : backups) {
    SCOPED_TRACE(b);
    EXPECT_EQ(file_mode(b), 0600);
    EXPECT_EQ(file_text(b).find("s3cret-pass"), std::string::npos);
  }
  // Nothing else was left in the project's folder: no temporary copies.
  EXPECT_EQ(folder_names(), std::vector<std::string>{"site.dulm"});

  auto again = make_window();
  ASSERT_EQ(again->project_open_path(project_test_wide(project), ProjectFlag::None), kProjectOpened);
  EXPECT_EQ(project_test_text(again->host), "ftp2.example.com");
  EXPECT_EQ(project_test_text(again->password), "s3cret-pass");
  EXPECT_EQ(std::u16string(again->project_version.w_str()), u"2.0");
  EXPECT_EQ(std::u16string(again->project_version_original.w_str()), u"2.0");
  EXPECT_FALSE(again->project_creation_date.date_is_invalid());
  // Filling the controls while loading must not count as an edit, or each project would ask to be
  // saved right after it is opened.
  EXPECT_FALSE(again->project_changed());
  // The history holds the project, newest first.
  ASSERT_FALSE(again->command_state().recent_entries.empty());
  EXPECT_EQ(std::u16string(again->command_state().recent_entries[0].w_str()), linux_path_to_windows(project));
}

// One window runs through the whole table, so the order of the rows matters. The first row opens
// site.dulm, and the failures after it must leave nothing loaded: a failed open does not keep the
// earlier project.
TEST_F(ProjectDocument, OpeningAddsTheExtensionAndReportsWhatIsNoProject) {
  auto w = saved_project();
  w->project_close(ProjectCloseFlag::None);
  struct Case {
    const char* name;
    const char* content;  // null: the file is not written
    int result;
    const char16_t* box;  // the start of the error box's text, null for none
  };
  const Case cases[] = {
      {"site", nullptr, kProjectOpened, nullptr},
      {"missing.dulm", nullptr, kProjectOpenFailed, u"Unable to open project file:"},
      {"text.dulm", "just some text", kProjectOpenFailed, u"The file \""},
      {"", nullptr, kProjectOpenEmptyPath, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.content) file_write(path(c.name), c.content);
    boxes_seen().clear();
    // The empty name becomes an empty String. Passed through path() it would name the projects
    // folder itself, and the empty-path result would not be tested.
    String target = *c.name ? project_test_wide(path(c.name)) : String();
    EXPECT_EQ(w->project_open_path(target, ProjectFlag::None), c.result);
    if (c.box) {
      ASSERT_EQ(boxes_seen().size(), 1u);
      // rfind with position 0 can match only at the start, so a result of 0 means the text begins
      // with the expected words. The rest of the message, such as the path, is left open.
      EXPECT_EQ(boxes_seen()[0].text.rfind(c.box, 0), 0u);
      EXPECT_FALSE(w->loaded);
    } else {
      EXPECT_TRUE(boxes_seen().empty());
    }
    // Quiet: the same failures show nothing.
    if (c.result == kProjectOpenFailed) {
      boxes_seen().clear();
      // Quiet changes only what is shown. The result code is the same, so a caller can still tell
      // that the open failed.
      EXPECT_EQ(w->project_open_path(target, ProjectFlag::Quiet), kProjectOpenFailed);
      EXPECT_TRUE(boxes_seen().empty());
    }
  }
}

TEST_F(ProjectDocument, AnUnchangedProjectIsNotRewrittenAndAnEditIs) {
  auto w = saved_project();
  const std::string project = path("site.dulm");
  // An old modification time shows any rewrite.
  struct utimbuf old_times = {1000000000, 1000000000};
  ASSERT_EQ(utime(project.c_str(), &old_times), 0);
  std::string before = file_text(project);

  EXPECT_FALSE(w->project_changed());
  // True here means there was nothing left to save, not that a write took place. The time and
  // content checks below prove that the file was not touched.
  EXPECT_TRUE(w->project_save(ProjectFlag::IfChanged));
  EXPECT_TRUE(w->project_save_ask());
  struct stat st;
  ASSERT_EQ(stat(project.c_str(), &st), 0);
  // The time is compared as well as the content, because a rewrite with the same bytes would pass
  // the content check alone.
  EXPECT_EQ(st.st_mtime, 1000000000);
  EXPECT_EQ(file_text(project), before);
  // The change test leaves nothing behind.
  EXPECT_EQ(folder_names(), std::vector<std::string>{"site.dulm"});

  // The second value puts the original host back, and the project must then count as unchanged.
  // The test is therefore on the values against what was saved, not on a flag that any edit sets:
  // other.example.com gives true, ftp.example.com gives false.
  for (const char16_t* value : {u"other.example.com", u"ftp.example.com"}) {
    w->host.text_set_wide(value);
    bool differs = std::u16string(value) != u"ftp.example.com";
    EXPECT_EQ(w->project_changed(), differs);
  }
  // An encrypted value takes part in the change test like a plain one.
  w->password.text_set_wide(u"new-password");
  EXPECT_TRUE(w->project_changed());
  EXPECT_TRUE(w->project_save(ProjectFlag::IfChanged));
  EXPECT_NE(file_text(project), before);
  EXPECT_FALSE(w->project_changed());
  EXPECT_EQ(file_mode(project), 0600);
}

// Both files come from one document with nothing edited in between, so any byte that varied from
// save to save, in the stored password too, would show here.
TEST_F(ProjectDocument, SerialisingTheSameProjectTwiceGivesTheSameBytes) {
  auto w = saved_project();
  std::string first = file_text(path("site.dulm"));
  w->prompt_answer = project_test_wide(path("copy"));
  ASSERT_TRUE(w->project_save_as());
  EXPECT_EQ(file_text(path("copy.dulm")), first);
}

TEST_F(ProjectDocument, AFailedWriteLeavesTheOldFileWholeAndNothingBehind) {
  auto w = saved_project();
  const std::string project = path("site.dulm");
  std::string before = file_text(project);
  // 4000 characters make the new content far larger than the 1024-byte limit set below, so the
  // write is sure to run into it.
  w->host.text_set_wide(std::u16string(4000, u'x').c_str());
  // A file-size limit makes every write past it fail (as a full disk
  // does), for root too.
  FileSizeLimit limit(1024);
  ASSERT_TRUE(limit.set());
  boxes_seen().clear();
  bool saved_ok = w->project_save(ProjectFlag::None);
  // The result is kept and the limit lifted before anything is checked, so that the limit touches
  // only the one save and the retry at the end has room.
  limit.lift();
  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(file_text(project), before);
  // A partly written temporary file would appear in this list.
  EXPECT_EQ(folder_names(), std::vector<std::string>{"site.dulm"});
  ASSERT_FALSE(boxes_seen().empty());
  // The file as a person reads it, and the system's own reason.
  const std::string told = project_test_utf8(wide_string(boxes_seen()[0].text));
  // Only the start is compared, up to the folder and its slash. The file name that follows is not
  // fixed by the test.
  EXPECT_EQ(told.rfind("Failed to create project file:\r\n" + folder_ + "/", 0), 0u) << told;
  const std::string reason = "\r\n\r\nNo space left on device.";
  // Compares the end of the message. The size test keeps the subtraction from wrapping below zero
  // when the text is shorter than the reason; the whole text is then compared, and the failure
  // shows it.
  EXPECT_EQ(told.size() > reason.size() ? told.substr(told.size() - reason.size()) : told, reason) << told;
  // The document is still there to be saved when the disk has room.
  EXPECT_TRUE(w->project_changed());
  EXPECT_TRUE(w->project_save(ProjectFlag::None));
  EXPECT_NE(file_text(project), before);
}

TEST_F(ProjectDocument, AProjectAnOlderVersionMayNotUpgradeIsNotSaved) {
  {
    // A window posing as version 1.5 writes the project with project_no_upgrade set. It is
    // destroyed before the window with the current version opens the file, so both the version and
    // the mark are read from disk.
    auto old_product = make_window();
    old_product->product_version = "1.5";
    ASSERT_TRUE(old_product->project_new());
    old_product->project_no_upgrade = true;
    old_product->prompt_answer = project_test_wide(path("old"));
    ASSERT_TRUE(old_product->project_save_as());
  }
  std::string before = file_text(path("old.dulm"));
  auto w = make_window();
  ASSERT_EQ(w->project_open_path(project_test_wide(path("old.dulm")), ProjectFlag::None), kProjectOpened);
  EXPECT_TRUE(w->project_upgrade_refused());
  w->host.text_set_wide(u"changed.example.com");
  // Neither counts as changed (nothing can be saved) nor saves.
  EXPECT_FALSE(w->project_changed());
  boxes_seen().clear();
  // NoVerify does not get round the refusal.
  EXPECT_FALSE(w->project_save(ProjectFlag::NoVerify));
  w->prompt_answer = project_test_wide(path("elsewhere"));
  EXPECT_FALSE(w->project_save_as());
  EXPECT_FALSE(std::filesystem::exists(path("elsewhere.dulm")));
  EXPECT_EQ(file_text(path("old.dulm")), before);
  // The list was cleared after project_changed, so these two boxes are one from project_save and
  // one from project_save_as. Each refusal is told, and told once.
  ASSERT_EQ(boxes_seen().size(), 2u);
  for (const BoxSeen& b : boxes_seen()) EXPECT_EQ(b.text, u"The project cannot be upgraded.");
}

TEST_F(ProjectDocument, ANewProjectAsksToSaveOnlyOnceSomethingWasEntered) {
  auto w = make_window();
  ASSERT_TRUE(w->project_new());
  boxes_seen().clear();
  // True means the caller may go on. A new project with nothing entered has nothing to lose, so no
  // question is asked.
  EXPECT_TRUE(w->project_save_ask());
  EXPECT_TRUE(boxes_seen().empty());
  w->host.text_set_wide(u"ftp.example.com");
  EXPECT_TRUE(w->project_changed());
  // Answered No: nothing is saved and the close goes on.
  user_test_message_box_answer_set([](const std::u16string& caption, const std::u16string& text, UINT type) {
    boxes_seen().push_back({caption, text, type});
    return IDNO;
  });
  EXPECT_TRUE(w->project_save_ask());
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].caption, u"Save changes?");
  EXPECT_EQ(boxes_seen()[0].text, u"Save the changes to the project?");
  // Answering No must not lead to the Save As prompt.
  EXPECT_EQ(w->prompts, 0);
  // Cancel stops a new project from replacing this one.
  user_test_message_box_answer_set([](const std::u16string&, const std::u16string&, UINT) { return IDCANCEL; });
  EXPECT_FALSE(w->project_new());
  EXPECT_EQ(project_test_text(w->host), "ftp.example.com");
  // Yes with a cancelled Save As keeps the project open too.
  user_test_message_box_answer_set([](const std::u16string&, const std::u16string&, UINT) { return IDYES; });
  EXPECT_FALSE(w->project_new());
  // Yes on a project without a file goes to Save As, and prompt_answer is still empty, so that
  // prompt is cancelled. The count of one shows the prompt was reached and that its cancel, not
  // the question, stopped project_new.
  EXPECT_EQ(w->prompts, 1);
  EXPECT_EQ(project_test_text(w->host), "ftp.example.com");
}

// Save As offers a new project a file in the projects' folder named after
// its title (what no file name holds left out), "Untitled" without one; a
// saved project is offered its own file.
TEST_F(ProjectDocument, SaveAsOffersANewProjectANameFromItsTitle) {
  const struct {
    const char16_t* title;
    const char* offered;
  } cases[] = {
      {u"", "Untitled.dulm"},
      {u"My Site", "My Site.dulm"},
      {u" news/2024: *draft*? ", "news 2024 draft.dulm"},
      {u"..hidden.", "hidden.dulm"},
      {u"/:?", "Untitled.dulm"},
  };
  // In the third row the slash and the ": *" each end up as a single space and the outer spaces
  // go, giving "news 2024 draft". The fourth loses its outer dots. The last has nothing left and
  // falls back to "Untitled", as an empty title does.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offered);
    auto w = make_window();
    w->file_extension.assign_wide(u"dulm");
    w->project_dir = project_test_wide(folder_ + "/");
    ASSERT_TRUE(w->project_new());
    w->project_title.assign_wide(c.title);
    // No answer is set, so the prompt is cancelled and nothing is saved. The offered path was
    // recorded before that, and it is all this test needs.
    EXPECT_FALSE(w->project_save_as());
    // Both sides go through path_for_person, so the comparison does not depend on which form the
    // window used for its offer.
    EXPECT_EQ(path_for_person(std::u16string(w->prompt_offered.w_str())),
              path_for_person(linux_path_to_windows(folder_ + "/" + c.offered)));
  }
  auto saved = saved_project();
  // saved_project() left its own answer in place. Emptying it turns the next prompt into a cancel,
  // so the saved file is not written again.
  saved->prompt_answer.free();
  EXPECT_FALSE(saved->project_save_as());
  EXPECT_EQ(path_for_person(std::u16string(saved->prompt_offered.w_str())),
            path_for_person(linux_path_to_windows(path("site.dulm"))));
}

TEST_F(ProjectDocument, TheGlobalsFileKeepsTheWindowsSettingsPrivately) {
  const std::string globals = root_ + "/data/globals52904.dat";
  {
    auto w = saved_project();
    w->globals_path = project_test_wide(globals);
    w->auto_backup = false;
    EXPECT_FALSE(w->has_run);
    // Ending the window closes the project and writes the globals file. The settings read back
    // below come from this call.
    ASSERT_TRUE(w->window_end());
    EXPECT_FALSE(w->loaded);
  }
  EXPECT_EQ(file_mode(globals), 0600);
  EXPECT_EQ(file_text(globals).find("s3cret"), std::string::npos);

  auto w = make_window();
  w->globals_path = project_test_wide(globals);
  // Called with true, the transfer reads the file into the window. Its result tells whether there
  // was a file to read, as the last part of this test shows.
  ASSERT_TRUE(w->globals_transfer(true, 0));
  EXPECT_TRUE(w->has_run);
  EXPECT_FALSE(w->auto_backup);
  EXPECT_EQ(std::string(w->globals_version.c_str()), "2.0");
  EXPECT_EQ(std::u16string(w->last_open_project.w_str()), linux_path_to_windows(path("site.dulm")));
  // The folder of the last saved project is kept in Windows form with a closing backslash, so a
  // file name can be added to it directly.
  EXPECT_EQ(std::u16string(w->project_dir.w_str()), linux_path_to_windows(folder_) + u"\\");
  ASSERT_EQ(w->command_state().recent_entries.size(), 1u);
  // The first idle moment reopens the last project.
  w->command_message(kCommandProjectFirstIdle, 0);
  EXPECT_TRUE(w->loaded);
  EXPECT_EQ(project_test_text(w->password), "s3cret-pass");

  // Without the globals file the next start is a first start.
  std::filesystem::remove(globals);
  auto fresh = make_window();
  fresh->globals_path = project_test_wide(globals);
  EXPECT_FALSE(fresh->globals_transfer(true, 0));
  EXPECT_FALSE(fresh->has_run);
  // Even on a first start the projects folder gets a value, so Save As has a place to offer.
  EXPECT_FALSE(fresh->project_dir.is_empty());
}

TEST_F(ProjectDocument, ALockedProjectStaysOpenAndKeepsOthersOut) {
  auto w = saved_project();
  // The lock is switched on only after the first save, so it is the next save that has to leave
  // the file open and locked.
  w->lock_project = true;
  w->host.text_set_wide(u"locked.example.com");
  ASSERT_TRUE(w->project_save(ProjectFlag::None));
  EXPECT_TRUE(w->project_store.is_open());
  EXPECT_FALSE(w->project_changed());
  // Checked again because the change test must work with the store held open and must not close
  // it: closing would drop the lock while the project is still loaded.
  EXPECT_TRUE(w->project_store.is_open());
  EXPECT_GT(w->project_file_size(), 0);
  // The lock keeps a second window out, with its reason, whether it asks
  // for the lock itself or for a shared open.
  for (bool lock : {true, false}) {
    // The first window stays alive and keeps its lock through both rounds. Only the second window
    // is made anew for each.
    auto other = make_window();
    other->lock_project = lock;
    boxes_seen().clear();
    EXPECT_EQ(other->project_open_path(project_test_wide(path("site.dulm")), ProjectFlag::None), kProjectOpenFailed);
    ASSERT_EQ(boxes_seen().size(), 1u);
    EXPECT_EQ(boxes_seen()[0].text.rfind(u"Unable to open project file:", 0), 0u);
  }
  // Closing releases the lock. Without that the open below would fail just as the two above did.
  w->project_close(ProjectCloseFlag::None);
  EXPECT_FALSE(w->project_store.is_open());
  // Unlocked, it opens again.
  auto after = make_window();
  ASSERT_EQ(after->project_open_path(project_test_wide(path("site.dulm")), ProjectFlag::None), kProjectOpened);
  EXPECT_EQ(project_test_text(after->host), "locked.example.com");
}

TEST_F(ProjectDocument, APathTooLongForABackupNameIsBackedUpBesideItself) {
  // Backup names hold the path twice over in hex and must fit 255 bytes:
  // paths of up to 125 bytes get numbered backups, longer ones a ".BAK".
  for (size_t length : {125u, 126u}) {
    SCOPED_TRACE(length);
    // Each length starts without backups, so those of the 125-byte round cannot be taken for
    // results of the 126-byte one.
    std::filesystem::remove_all(backups_);
    // The length is measured on the Windows form of the path, and the added one is the separator
    // between folder and file name.
    const size_t folder_length = linux_path_to_windows(folder_).size() + 1;
    // Guards the unsigned subtraction below, which would wrap to a huge count if the test's folder
    // were already too long. With a folder_length of 40 and a length of 125, the name gets 80
    // letters, and 40 + 80 + 5 for ".dulm" is 125 again.
    ASSERT_LT(folder_length + 6, length);
    std::string name(length - folder_length - 5, 'n');
    const std::string project = path((name + ".dulm").c_str());
    ASSERT_EQ(linux_path_to_windows(project).size(), length);
    auto w = make_window();
    ASSERT_TRUE(w->project_new());
    w->host.text_set_wide(u"one");
    w->prompt_answer = project_test_wide(project);
    ASSERT_TRUE(w->project_save_as());
    w->host.text_set_wide(u"two");
    // The second save is the one that backs up: the file being replaced holds "one", which is what
    // the .BAK must contain.
    ASSERT_TRUE(w->project_save(ProjectFlag::None));
    const std::string bak = path((name + ".BAK").c_str());
    if (length == 125) {
      EXPECT_FALSE(backup_files().empty());
      EXPECT_FALSE(std::filesystem::exists(bak));
    } else {
      EXPECT_TRUE(backup_files().empty());
      ASSERT_TRUE(std::filesystem::exists(bak));
      EXPECT_EQ(file_mode(bak), 0600);
      EXPECT_NE(file_text(bak).find("one"), std::string::npos);
    }
    w->project_close(ProjectCloseFlag::None);
    // Removes both files so that the next round begins with a project that has never been saved. A
    // missing .BAK is no error here.
    std::filesystem::remove(project);
    std::filesystem::remove(bak);
  }
}

TEST_F(ProjectDocument, TheHistoryMovesAPathToTheFrontAndKeepsThirty) {
  auto w = make_window();
  // Adding p0 to p34 to a list of thirty leaves p34 down to p5, as the five oldest drop off.
  // Adding p20 again must move it, not insert a second one: the count stays thirty and p5 stays
  // last. A plain insert would push p5 out and leave p6 at the end.
  for (int i = 0; i < 35; ++i) w->history_add(project_test_wide(path(("p" + std::to_string(i) + ".dulm").c_str())));
  w->history_add(project_test_wide(path("p20.dulm")));
  // An empty path must be ignored, or it would stand at the front in place of p20.
  w->history_add(String());
  ASSERT_EQ(w->command_state().recent_entries.size(), static_cast<size_t>(kProjectHistoryMax));
  EXPECT_EQ(std::u16string(w->command_state().recent_entries[0].w_str()), linux_path_to_windows(path("p20.dulm")));
  EXPECT_EQ(std::u16string(w->command_state().recent_entries[1].w_str()), linux_path_to_windows(path("p34.dulm")));
  EXPECT_EQ(std::u16string(w->command_state().recent_entries.back().w_str()), linux_path_to_windows(path("p5.dulm")));
}

}  // namespace

namespace {

class RestoreBackup : public ProjectDocument {
 protected:
  // The hooks outlive the test that sets them, so each is cleared before the next test runs. The
  // file picker and menu hooks are not in this list; the tests that use them clear them on their
  // own.
  void TearDown() override {
    choice_answer_hook_set(nullptr);
    backup_restore_hook_set(nullptr);
    backup_target_hook_set(nullptr);
    prompt_answer_hook_set(nullptr);
    button_message_hook_set(nullptr);
    ProjectDocument::TearDown();
  }
};

TEST_F(RestoreBackup, TheChosenBackupReplacesTheProjectAndTheRestoreCanBeUndone) {
  const std::string project = path("site.dulm");
  // Three versions, each backed up.
  for (const char* text : {"first version", "second version", "third version"}) {
    file_write(project, text);
    ASSERT_TRUE(backup_make(project_test_wide(project).w_str(), project_test_wide(backups_).w_str()));
  }
  file_write(path("other.txt"), "other");
  ASSERT_TRUE(backup_make(project_test_wide(path("other.txt")).w_str(), project_test_wide(backups_).w_str()));
  // This content is never backed up by the test itself, so finding it in a backup later proves
  // that the restore put it there.
  file_write(project, "current");
  // Differs from the 0600 that saves and backups use, so the mode check at the end shows whether
  // the file's own permissions were kept.
  chmod(project.c_str(), 0644);

  // The hook lambdas capture nothing, so what they share with the test has to be static. Statics
  // keep their content between runs, hence the clear before use; the later tests do the same.
  static std::vector<std::u16string> rows;
  rows.clear();
  backup_restore_hook_set([](BackupRestoreDialog& d) {
    for (int32_t r = 0; r < d.table->row_count(); ++r) {
      const String name = d.table->cell_display_text_get(r, BackupRestoreDialog::kColumnFilename);
      rows.emplace_back(name.w_str(), static_cast<size_t>(name.length_wide()));
    }
    // The second row, restored.
    d.table->row_select(1, true, TableSelectFlag::None);
    d.command_message(kCommandBackupRestore, 0);
    // If the restore did not go through, the window is cancelled so that the call below returns
    // and the checks can report the failure.
    if (d.restored.is_empty()) d.command_message(kCommandCancel, 0);
  });
  backup_target_hook_set([](BackupTargetDialog& d) { d.command_message(kCommandOk, 0); });  // the target as offered
  button_message_hook_set([](const ButtonMessage&) { return 0; });
  // Only the project's extension: the other file's backup is not offered.
  String restored;
  String extension;
  extension.assign_wide(u"dulm");
  ASSERT_TRUE(backup_restore_window(nullptr, project_test_wide(backups_), extension, &restored, nullptr));
  EXPECT_EQ(rows.size(), 3u);
  for (const std::u16string& r : rows) EXPECT_EQ(r, u"site.dulm");
  EXPECT_EQ(std::u16string(restored.w_str()), linux_path_to_windows(project));
  std::string now = file_text(project);
  EXPECT_NE(now, "current");
  // Any of the three versions will do. The order of the rows is not fixed by this test.
  EXPECT_NE(now.find("version"), std::string::npos);
  // The replaced file was backed up first: a restore can be undone.
  bool current_kept = false;
  for (const std::string& b : backup_files()) current_kept = current_kept || file_text(b) == "current";
  EXPECT_TRUE(current_kept);
  // The restored file keeps the permissions the file had.
  EXPECT_EQ(file_mode(project), 0644);
}

TEST_F(RestoreBackup, TheWindowShowsOnlyTheOneFileDeletesAndRestoresToAnotherTarget) {
  const std::string project = path("site.dulm");
  for (const char* text : {"first version", "second version"}) {
    file_write(project, text);
    ASSERT_TRUE(backup_make(project_test_wide(project).w_str(), project_test_wide(backups_).w_str()));
  }
  file_write(path("other.txt"), "other");
  ASSERT_TRUE(backup_make(project_test_wide(path("other.txt")).w_str(), project_test_wide(backups_).w_str()));
  file_write(project, "current");

  struct Seen {
    std::vector<size_t> row_counts;  // shown rows after each step
    std::vector<std::u16string> messages;
    std::u16string prompt_value;
  };
  static Seen seen;
  seen = Seen();
  static std::u16string other_target;
  other_target = linux_path_to_windows(path("copy.dulm"));
  button_message_hook_set([](const ButtonMessage& m) {
    seen.messages.emplace_back(m.text.w_str(), static_cast<size_t>(m.text.length_wide()));
    return 0;
  });
  backup_target_hook_set([](BackupTargetDialog& d) {
    String offered;
    d.target_field->text_get_wide(offered);
    seen.prompt_value.assign(offered.w_str(), static_cast<size_t>(offered.length_wide()));
    // The offered target is recorded first, then replaced, so the restore goes to a file that does
    // not exist yet.
    d.target_field->text_set_wide(other_target.c_str());
    d.command_message(kCommandOk, 0);
  });
  backup_restore_hook_set([](BackupRestoreDialog& d) {
    auto count = [&] { seen.row_counts.push_back(static_cast<size_t>(d.table->row_count())); };
    // "Show only" the project: its two backups; unchecked: all three.
    count();
    ASSERT_NE(d.show_only_box, nullptr);
    d.show_only_box->checked_set(false);
    // Setting the check mark from code is followed by the notice to the window that a person's
    // click would cause. The table is refilled in answer to it.
    d.host_notices().checkbox_changed(d.show_only_box, false);
    count();
    d.show_only_box->checked_set(true);
    d.host_notices().checkbox_changed(d.show_only_box, true);
    count();
    // Delete takes the focused backup away.
    d.table->row_select(1, true, TableSelectFlag::None);
    d.command_message(kCommandBackupDelete, 0);
    count();
    // Restore to another file through the target prompt.
    d.table->row_select(0, true, TableSelectFlag::None);
    d.command_message(kCommandBackupRestore, 0);
    if (d.restored.is_empty()) d.command_message(kCommandCancel, 0);
  });
  String restored;
  String source = project_test_wide(project);
  // The last argument names the project whose backups are wanted, and with it the window starts
  // with "Show only" in force. The tests that pass null get no such limit.
  ASSERT_TRUE(backup_restore_window(nullptr, project_test_wide(backups_), String(), &restored, &source));
  // In order: the project's two backups, all three with the box cleared, two again, and one after
  // the delete.
  EXPECT_EQ(seen.row_counts, (std::vector<size_t>{2, 3, 2, 1}));
  // The person reads the file's Linux path.
  EXPECT_EQ(seen.prompt_value, std::u16string(project.begin(), project.end()));
  EXPECT_EQ(std::u16string(restored.w_str()), other_target);
  // Restoring to another target must leave the project itself alone.
  EXPECT_EQ(file_text(project), "current");
  EXPECT_NE(file_text(path("copy.dulm")).find("version"), std::string::npos);
  ASSERT_FALSE(seen.messages.empty());
  EXPECT_EQ(seen.messages.back(), u"The backup file was successfully restored.");
  EXPECT_EQ(backup_files().size(), 2u);  // one of three deleted
}

TEST_F(RestoreBackup, TheDeleteAndEnterKeysDeleteAndRestoreThroughTheWindowsKeyRoute) {
  const std::string project = path("site.dulm");
  for (const char* text : {"first version", "second version"}) {
    file_write(project, text);
    ASSERT_TRUE(backup_make(project_test_wide(project).w_str(), project_test_wide(backups_).w_str()));
  }
  file_write(project, "current");
  static std::vector<size_t> counts;
  static std::vector<std::u16string> messages;
  counts.clear();
  messages.clear();
  button_message_hook_set([](const ButtonMessage& m) {
    messages.emplace_back(m.text.w_str(), static_cast<size_t>(m.text.length_wide()));
    return 0;
  });
  backup_target_hook_set([](BackupTargetDialog& d) { d.command_message(kCommandOk, 0); });
  backup_restore_hook_set([](BackupRestoreDialog& d) {
    // Keys go to the focused control, so the table has to have the focus, and the pump has to let
    // it take effect, before any key is sent.
    d.table->focus_request();
    controls_pump();
    counts.push_back(static_cast<size_t>(d.table->row_count()));
    d.table->row_select(1, true, TableSelectFlag::None);
    d.key_route(VK_DELETE, 0);
    controls_pump();
    counts.push_back(static_cast<size_t>(d.table->row_count()));
    // Enter acts on the one row left after the delete, without a new selection.
    d.key_route(VK_RETURN, 0);
    controls_pump();
    // A successful restore may already have destroyed the window, so is_alive has to be asked
    // before any member of d is read.
    if (WindowBase::is_alive(&d) && d.restored.is_empty()) d.command_message(kCommandCancel, 0);
  });
  String restored;
  ASSERT_TRUE(backup_restore_window(nullptr, project_test_wide(backups_), String(), &restored, nullptr));
  EXPECT_EQ(counts, (std::vector<size_t>{2, 1}));
  EXPECT_NE(file_text(project).find("version"), std::string::npos);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), u"The backup file was successfully restored.");
  // One backup deleted, the replaced file backed up.
  EXPECT_EQ(backup_files().size(), 2u);
}

TEST_F(RestoreBackup, BrowseInTheTargetPromptExtractsTheBackupToAnotherFile) {
  const std::string project = path("site.dulm");
  file_write(project, "saved version");
  ASSERT_TRUE(backup_make(project_test_wide(project).w_str(), project_test_wide(backups_).w_str()));
  file_write(project, "current");
  static std::u16string picked;
  static std::u16string field_after;
  static bool browse_shown = false;
  picked = linux_path_to_windows(path("extracted.dulm"));
  browse_shown = false;
  // The form's path fields come with the tools.
  tools_install();
  button_message_hook_set([](const ButtonMessage&) { return 0; });
  // Stands in for the file picker: it hands over the path and returns true, as if a person had
  // chosen it.
  file_pick_answer_hook_set([](WindowBase*, String& chosen, FlagWord<FilePickerFlag>) {
    chosen.assign_wide(picked.c_str());
    return true;
  });
  backup_target_hook_set([](BackupTargetDialog& d) {
    // The field's Browse button, clicked through the window.
    auto* field = dynamic_cast<FileBrowseEditbox*>(d.target_field);
    if (!field) {
      // The prompt is cancelled before FAIL, because FAIL returns from the lambda at once and
      // would leave the prompt waiting.
      d.command_message(kCommandCancel, 0);
      FAIL() << "the target field has no Browse";
    }
    // The button's rectangle is read only after pending work has run, so that the layout is in
    // place.
    controls_pump();
    const Rect r = field->browse_button.rect_get();
    browse_shown = !field->browse_button.is_hidden() && !r.is_empty();
    // Packs the middle of the button as a mouse message does, y in the high word and x in the low
    // one. A button from 300 to 320 across and 40 to 60 down gives x 310 and y 50, so (50 << 16) |
    // 310.
    const LPARAM at = static_cast<LPARAM>(((static_cast<uint32_t>((r.top + r.bottom) / 2)) << 16) |
                                          static_cast<uint32_t>((r.left + r.right) / 2));
    d.button_message(0, true, MK_LBUTTON, at, 1000);
    d.button_message(0, false, 0, at, 1050);
    controls_pump();
    String text;
    d.target_field->text_get_wide(text);
    field_after.assign(text.w_str(), static_cast<size_t>(text.length_wide()));
    d.command_message(kCommandOk, 0);
  });
  backup_restore_hook_set([](BackupRestoreDialog& d) {
    // No row is selected here first, so the restore depends on the window opening with its only
    // backup already selected.
    d.command_message(kCommandBackupRestore, 0);
    if (WindowBase::is_alive(&d) && d.restored.is_empty()) d.command_message(kCommandCancel, 0);
  });
  String restored;
  const bool done = backup_restore_window(nullptr, project_test_wide(backups_), String(), &restored, nullptr);
  // Cleared before the assertions, as a failed one leaves the test early and TearDown does not
  // clear this hook.
  file_pick_answer_hook_set(nullptr);
  // The path Browse picked stood in the field when OK took it.
  EXPECT_TRUE(browse_shown);
  // The field shows the path in the person's form, while the restored path below comes back in
  // Windows form.
  EXPECT_EQ(field_after, path_for_person(picked));
  ASSERT_TRUE(done);
  EXPECT_EQ(std::u16string(restored.w_str()), picked);
  EXPECT_EQ(file_text(path("extracted.dulm")), "saved version");
  EXPECT_EQ(file_text(project), "current");
}

TEST_F(RestoreBackup, TheTablesMenuExploresTheBackupsFolder) {
  const std::string project = path("site.dulm");
  file_write(project, "old");
  ASSERT_TRUE(backup_make(project_test_wide(project).w_str(), project_test_wide(backups_).w_str()));
  static std::vector<std::u16string> messages;
  static std::vector<std::string> items;
  messages.clear();
  items.clear();
  button_message_hook_set([](const ButtonMessage& m) {
    messages.emplace_back(m.text.w_str(), static_cast<size_t>(m.text.length_wide()));
    return 0;
  });
  // Called with the popup once it is shown. It notes the text of each entry that is not a
  // separator, then chooses the wanted one, or closes the menu so that a missing entry fails the
  // check below and does not leave the popup open.
  menu_popup_test_hook_set([](MenuWindow* menu) {
    MenuOption* explore = nullptr;
    for (int i = 0; i < menu->menu->count(); ++i) {
      MenuOption* o = menu->menu->at(i);
      if (o->is_separator()) continue;
      items.emplace_back(o->text_get());
      if (items.back() == "Explore backups folder") explore = o;
    }
    if (explore) {
      menu->choose(explore);
    } else {
      menu_popup_close_current();
    }
  });
  static std::string gone;
  gone = backups_;
  backup_restore_hook_set([](BackupRestoreDialog& d) {
    // The folder taken away under the window: exploring it says so and
    // opens nothing.
    std::filesystem::rename(gone, gone + ".away");
    d.table->focus_request();
    controls_pump();
    // The Apps key opens the table's menu as it would for a person, so the key route is tested
    // along with the menu.
    d.key_route(kKeyApps, 0);
    controls_pump();
    // The folder is put back before the window closes, so the rest of the test finds it where it
    // was.
    std::filesystem::rename(gone + ".away", gone);
    d.command_message(kCommandCancel, 0);
  });
  String out;
  const bool done = backup_restore_window(nullptr, project_test_wide(backups_), String(), &out, nullptr);
  menu_popup_test_hook_set(nullptr);
  EXPECT_FALSE(done);
  EXPECT_NE(std::find(items.begin(), items.end(), "Explore backups folder"), items.end());
  // The folder's absence said in a message box.
  for (const BoxSeen& b : boxes_seen()) messages.push_back(b.text);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(u"does not exist."), std::u16string::npos);
}

TEST_F(RestoreBackup, ClosingTheWindowOrRestoringWithoutARowRestoresNothing) {
  const std::string project = path("site.dulm");
  file_write(project, "old");
  ASSERT_TRUE(backup_make(project_test_wide(project).w_str(), project_test_wide(backups_).w_str()));
  file_write(project, "new");
  static std::vector<std::u16string> messages;
  messages.clear();
  button_message_hook_set([](const ButtonMessage& m) {
    messages.emplace_back(m.text.w_str(), static_cast<size_t>(m.text.length_wide()));
    return 0;
  });
  backup_restore_hook_set([](BackupRestoreDialog& d) {
    // Only the table's rows go; the backup file stays. The restore command then finds no selected
    // row, which is the case under test.
    d.table->rows_delete_all(RowRemoveFlag::None);
    d.command_message(kCommandBackupRestore, 0);
    d.command_message(kCommandCancel, 0);
  });
  String out;
  EXPECT_FALSE(backup_restore_window(nullptr, project_test_wide(backups_), String(), &out, nullptr));
  EXPECT_EQ(file_text(project), "new");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], u"Please select a backup first.");
}

TEST_F(RestoreBackup, NoBackupsNoWindowAndHeadlessNothingIsRestored) {
  static std::vector<std::u16string> messages;
  messages.clear();
  button_message_hook_set([](const ButtonMessage& m) {
    messages.emplace_back(m.text.w_str(), static_cast<size_t>(m.text.length_wide()));
    return 0;
  });
  String out;
  // The backups folder does not exist yet. That counts as having no backups: a message and a false
  // result, with no error.
  EXPECT_FALSE(backup_restore_window(nullptr, project_test_wide(backups_), String(), &out, nullptr));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], u"No backups were found.");

  const std::string project = path("site.dulm");
  file_write(project, "old");
  ASSERT_TRUE(backup_make(project_test_wide(project).w_str(), project_test_wide(backups_).w_str()));
  file_write(project, "new");
  // A backup exists now, but no restore hook is set to act in the window. The call must return by
  // itself with false and leave the project as it was.
  EXPECT_FALSE(backup_restore_window(nullptr, project_test_wide(backups_), String(), &out, nullptr));
  EXPECT_EQ(file_text(project), "new");

  // Deleting: the row goes with its file.
  BackupRestoreWindow window;
  window.folder = project_test_wide(backups_);
  ASSERT_TRUE(window.fill());
  ASSERT_EQ(window.rows.size(), 1u);
  // The project's folder as a person reads it.
  EXPECT_EQ(project_test_utf8(window.rows[0].folder), folder_ + "/");
  // Filling selects nothing, so this first delete must refuse with a message and leave the file.
  // The second, with row 0 selected, removes both the row and its file.
  EXPECT_FALSE(window.delete_selected());
  EXPECT_EQ(messages.back(), u"Please select a backup first.");
  window.selected = 0;
  EXPECT_TRUE(window.delete_selected());
  EXPECT_TRUE(window.rows.empty());
  EXPECT_TRUE(backup_files().empty());
}

}  // namespace
