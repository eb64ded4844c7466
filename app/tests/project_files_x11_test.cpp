// A project saved and opened from the window as a person does it, with the
// real `pravix` on an X server of its own under openbox, driven by xdotool:
// a save (Ctrl+Shift+S) keeps the project's owner, group and mode, by root
// and by a plain user; a backups folder that cannot be used is told once;
// a project whose stored password another home's key wrote opens without
// counting as changed and says once that the password cannot be read, and
// only a real change asks "Save changes?"; Save As on a saved project
// proposes its own file, in the framework's file picker and to zenity. The
// steps are photographed into test/journey/ of the build tree.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "app/tests/journey_x11_support.h"

namespace {

constexpr int kNobody = 65534;

class ProjectFilesUnderX : public JourneyDesktopTest {
 protected:
  // The program started on the display with a project, as `user` (-1: as
  // the test); the main window once it names the project.
  XObserver::Id open_project(const std::string& project, int user = -1) {
    RunOptions options;
    options.program = "/usr/bin/timeout";
    options.environment = {"DISPLAY=" + server_.display};
    options.home = home_;
    options.user = user;
    std::vector<std::string> args = {"240", program_, project};
    runs_.emplace_back([this, args, options] { last_run_ = run(args, options); });
    return window_wait("Pravix - " + project);
  }

  // Ctrl+Shift+S, waited for until the file's bytes change (30 s).
  bool saved(const std::string& project) {
    const std::string before = file_bytes(project);
    keys("ctrl+shift+s");
    for (int i = 0; i < 120; ++i) {
      if (file_bytes(project) != before) return true;
      settle(250);
    }
    return false;
  }

  static std::string file_bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Closes the main window with Alt+F4; true when it closed without asking
  // to save (a question asked is answered No).
  bool closes_without_asking(XObserver::Id main) {
    keys("alt+F4");
    if (XObserver::Id question = window_within("Save changes\\?", 5000); question != 0) {
      shot("asked");
      keys("n");
      window_gone(main);
      runs_join();
      return false;
    }
    EXPECT_TRUE(window_gone(main));
    runs_join();
    return true;
  }
};

// Saving from the window keeps who owns the project and who may read it:
// root saving another user's project (uid 1234, group 100, 0644) leaves it
// theirs, in their group, 0644; a plain user saving a shared project that
// root owns (group 100, 0666) leaves it root's, in group 100, 0666, whether
// its folder is shared with the sticky bit (1777), closed to the user
// (root's 0755) or open (0777): the new content goes into the file itself.
// A new project stays private (0600).
TEST_F(ProjectFilesUnderX, ASaveKeepsTheProjectsOwnerGroupAndMode) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  if (geteuid() != 0) GTEST_SKIP() << "giving a project to another user needs root (CI runs as root)";
  ASSERT_TRUE(display_start(1600, 1000, 96)) << "Xvfb or openbox did not start";
  // A plain user reaches the program, its home and the shared folder.
  chmod(root_.c_str(), 0755);
  program_ = program_here();
  struct Case {
    const char* name;
    int saver;           // who runs the program (-1: root)
    mode_t folder_mode;  // the project's folder, root's
    uid_t owner;         // the project's owner and group, kept by the save
    gid_t group;
    mode_t mode;
  };
  const Case cases[] = {
      {"root-saves-a-users-project", -1, 0777, 1234, 100, 0644},
      {"a-user-saves-a-shared-project-in-a-sticky-folder", kNobody, 01777, 0, 100, 0666},
      {"a-user-saves-a-shared-project-in-a-closed-folder", kNobody, 0755, 0, 100, 0666},
      {"a-user-saves-a-shared-project-in-an-open-folder", kNobody, 0777, 0, 100, 0666},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shot_prefix_ = std::string("owner-") + c.name + "-";
    const std::string folder = path(c.name);
    std::filesystem::create_directories(folder);
    chmod(folder.c_str(), c.folder_mode);
    const std::string project = folder + "/shared.dulm";
    ASSERT_EQ(peer("write", project, dulm_settings())["saved"], "1");
    ASSERT_EQ(chown(project.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(chmod(project.c_str(), c.mode), 0);
    home_new(std::string("home-") + c.name);
    if (c.saver >= 0) {
      for (const auto& e : std::filesystem::recursive_directory_iterator(home_))
        lchown(e.path().c_str(), c.saver, c.saver);
      lchown(home_.c_str(), c.saver, c.saver);
    }
    XObserver::Id main = open_project(project, c.saver);
    ASSERT_NE(main, 0u) << "the project did not open: " << last_run_.err;
    field_type(main, 2, "ftp.example.org");
    ASSERT_TRUE(saved(project)) << "Ctrl+Shift+S did not save";
    settle();
    shot("saved");
    // No error box: the save went through.
    EXPECT_EQ(window_within("Error", 1000), 0u) << "the save reported an error";
    struct stat st {};
    ASSERT_EQ(stat(project.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.owner);
    EXPECT_EQ(st.st_gid, c.group);
    EXPECT_EQ(st.st_mode & 07777, c.mode) << std::oct << (st.st_mode & 07777);
    EXPECT_TRUE(closes_without_asking(main));
    // The file holds what was typed, and nothing was left beside it.
    EXPECT_EQ(peer("read", project)["Server"], "ftp.example.org");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1)
        << "a file was left in " << folder;
  }

  // A project saved for the first time (Save As through the desktop's
  // chooser) is the user's alone.
  home_new("home-new");
  shot_prefix_ = "owner-new-";
  const std::string first = path("first.dulm");
  XObserver::Id main = first_start();
  ASSERT_NE(main, 0u);
  field_type(main, 2, "ftp.example.org");
  save_as(main, first, true, "save-as");
  struct stat st {};
  ASSERT_EQ(stat(first.c_str(), &st), 0) << "the new project was not saved";
  EXPECT_EQ(st.st_mode & 07777, 0600u) << std::oct << (st.st_mode & 07777);
  EXPECT_TRUE(closes_without_asking(main));
}

// The project backups folder cannot be made (a file holds its place): the
// first save says so, naming the ".BAK" copy written beside the project
// instead; the next save says nothing more, and the copy is there.
TEST_F(ProjectFilesUnderX, AnUnusableBackupsFolderIsToldOnce) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  ASSERT_TRUE(display_start(1600, 1000, 96)) << "Xvfb or openbox did not start";
  program_ = program_here();
  shot_prefix_ = "backups-";
  const std::string project = path("kept.dulm");
  ASSERT_EQ(peer("write", project, dulm_settings())["saved"], "1");
  home_new("home-backups");
  std::filesystem::create_directories(home_ + "/.config/Vostrelin");
  std::ofstream(home_ + "/.config/Vostrelin/Project Backups") << "not a folder";
  XObserver::Id main = open_project(project);
  ASSERT_NE(main, 0u) << "the project did not open";
  field_type(main, 2, "ftp.example.org");
  keys("ctrl+shift+s");
  XObserver::Id notice = window_wait("Project Backup");
  ASSERT_NE(notice, 0u) << "the .BAK written in place of the backups folder was not told";
  settle();
  shot("told");
  expect_painted(notice, "the notice");
  keys("Return");
  EXPECT_TRUE(window_gone(notice));
  EXPECT_TRUE(std::filesystem::exists(path("kept.BAK"))) << "no .BAK beside the project";
  field_type(main, 2, "ftp2.example.org");
  ASSERT_TRUE(saved(project)) << "the second save did not save";
  EXPECT_EQ(window_within("Project Backup", 3000), 0u) << "the unusable backups folder was told again";
  shot("second-save");
  EXPECT_TRUE(closes_without_asking(main));
}

// A project whose password was stored with another home's key: opened, it
// says once that the stored password cannot be read here, shows the
// password field empty and counts as unchanged (closing asks nothing and
// the file stays as it was); a password typed into the field is a real
// change, and closing then asks.
TEST_F(ProjectFilesUnderX, APasswordFromAnotherHomeChangesNothingUntilOneIsTyped) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  ASSERT_TRUE(display_start(1600, 1000, 96)) << "Xvfb or openbox did not start";
  program_ = program_here();
  shot_prefix_ = "password-";
  const std::string project = path("elsewhere.dulm");
  std::vector<std::string> settings = dulm_settings();
  settings.push_back("Password=secret-of-ann");
  ASSERT_EQ(peer("write", project, settings)["saved"], "1");
  const std::string written = file_bytes(project);
  home_new("home-bob");

  for (bool typed : {false, true}) {
    SCOPED_TRACE(typed ? "a password typed" : "nothing touched");
    XObserver::Id main = open_project(project);
    ASSERT_NE(main, 0u) << "the project did not open";
    XObserver::Id notice = window_wait("Stored Password");
    EXPECT_NE(notice, 0u) << "nothing said that the stored password cannot be read here";
    settle();
    shot(typed ? "told-again" : "told");
    if (notice) {
      keys("Return");
      EXPECT_TRUE(window_gone(notice));
      EXPECT_EQ(window_within("Stored Password", 2000), 0u) << "told more than once";
    }
    if (typed) {
      field_type(main, 6, "secret-of-bob");
      EXPECT_FALSE(closes_without_asking(main)) << "a typed password did not count as a change";
    } else {
      EXPECT_TRUE(closes_without_asking(main)) << "closing a project nobody touched asked to save it";
    }
    EXPECT_EQ(file_bytes(project), written) << "the project file changed";
  }
}

// Save As on a project that has a file opens the chooser at that file,
// its name proposed: in the framework's file picker (no chooser on the
// desktop) the path field holds the project's whole path; zenity is asked
// with --filename naming the project's file. Either is cancelled, and the
// project stays as it was.
TEST_F(ProjectFilesUnderX, SaveAsProposesTheProjectsOwnFile) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  ASSERT_TRUE(display_start(1600, 1000, 96)) << "Xvfb or openbox did not start";
  program_ = program_here();
  std::filesystem::create_directories(path("kept here"));
  const std::string project = path("kept here/named.dulm");
  ASSERT_EQ(peer("write", project, dulm_settings())["saved"], "1");
  const std::string written = file_bytes(project);
  // A stand-in zenity that writes down its arguments, a line each, and
  // cancels.
  const std::string bin = path("chooser-bin"), asked = path("zenity-asked");
  std::filesystem::create_directories(bin);
  std::ofstream(bin + "/zenity") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << asked << "'\nexit 1\n";
  std::filesystem::permissions(bin + "/zenity", std::filesystem::perms::owner_all);
  struct Case {
    const char* name;
    std::string path;  // the program's PATH
  };
  const Case cases[] = {{"picker", "/nonexistent"}, {"zenity", bin + ":/usr/bin:/bin"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shot_prefix_ = std::string("save-as-") + c.name + "-";
    home_new(std::string("home-save-as-") + c.name);
    launch({project}, c.path);
    XObserver::Id main = window_wait("Pravix - " + project);
    ASSERT_NE(main, 0u) << "the project did not open: " << last_run_.err;
    ASSERT_TRUE(menu_open(main, "alt+f")) << "the File menu did not open";
    keys("a");
    if (std::string(c.name) == "picker") {
      XObserver::Id picker = window_wait("Save Project");
      ASSERT_NE(picker, 0u) << "the file picker did not show";
      settle();
      shot("opened");
      EXPECT_EQ(field_text(), project) << "the picker does not propose the project's file";
      keys("Escape");
      EXPECT_TRUE(window_gone(picker));
    } else {
      for (int i = 0; i < 80 && !std::filesystem::exists(asked); ++i) settle(250);
      std::ifstream in(asked);
      std::vector<std::string> arguments;
      for (std::string line; std::getline(in, line);) arguments.push_back(line);
      EXPECT_NE(std::find(arguments.begin(), arguments.end(), "--filename=" + project), arguments.end())
          << "zenity was not asked with the project's file";
    }
    settle();
    EXPECT_TRUE(closes_without_asking(main));
    EXPECT_EQ(file_bytes(project), written) << "the project file changed";
  }
}

}  // namespace
