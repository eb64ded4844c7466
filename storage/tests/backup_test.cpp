#include "storage/tw_backup.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

#include "platform/kernel.h"
#include "platform/threads.h"
#include "storage/tests/file_ops_fixture.h"
#include "storage/tw_file_query.h"

namespace {

class Backups : public FileOps {
 protected:
  void TearDown() override {
    tick_count_source_set(nullptr);
    FileOps::TearDown();
  }
  // The backups folder of the tests, as a Windows path.
  String backups() const { return wpath(u"backups"); }
  // The Linux name of a backup of the file at the Windows path, at a level.
  static std::string backup_name(const std::u16string& path, const std::string& extension) {
    String name;
    EXPECT_TRUE(backup_name_make(path.c_str(), &name)) << P(path);
    return narrow_of(name) + "." + extension;
  }
  std::string in_backups(const std::u16string& path, int level) {
    return "backups/" + backup_name(path, "bk" + std::to_string(level));
  }
  std::set<std::string> entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path(folder))) names.insert(e.path().filename());
    return names;
  }
  bool make(const std::u16string& source) { return backup_make(source.c_str(), backups().w_str()); }
};

// The path of n bytes: the test folder, a separator and a name filling up.
std::u16string path_of_length(const std::u16string& root, size_t n) {
  std::u16string p = root + u"\\";
  while (p.size() < n - 4) p.push_back(u'n');
  return p + u".prj";
}

TEST_F(Backups, BaseNamesKeepThePathExactly) {
  struct {
    std::u16string path;
    std::string name;
  } cases[] = {
      {u"C:\\a\\Site.prj", "433A5C615C536974652E70726A"},
      {u"C:\\a\\site.prj", "433A5C615C736974652E70726A"},  // case is kept: another set of backups
      {u"C:\\\u00e9", "433A5CE9"},                         // an ANSI character is its code-page byte
      {u"C:\\\u0436", "7C433A5CD0B6"},                     // otherwise "|" and UTF-8
      {u"C:\\\uf02a", "7C433A5CEF80AA"},                   // a Linux-only name character travels too
  };
  for (const auto& c : cases) {
    String name;
    ASSERT_TRUE(backup_name_make(c.path.c_str(), &name)) << P(c.path);
    EXPECT_EQ(narrow_of(name), c.name);
    ASSERT_TRUE(backup_name_decode(&name));
    EXPECT_EQ(wide_of(name), c.path);
  }

  // The longest name, "<base>.bk20", must fit 255 bytes: paths of up to 125
  // bytes have backups.
  String name;
  for (size_t bytes : {125u, 126u, 127u, 128u}) {
    std::u16string p = path_of_length(wroot_, bytes);
    ASSERT_EQ(p.size(), bytes);
    EXPECT_EQ(backup_name_make(p.c_str(), &name), bytes <= 125) << bytes;
    EXPECT_EQ(name.length_wide(), bytes <= 125 ? 2 * static_cast<int>(bytes) : 0);
  }
  EXPECT_FALSE(backup_name_make(u"", &name));
  EXPECT_FALSE(backup_name_make(nullptr, &name));
  // A surrogate without its partner has no path String form: no name,
  // rather than one that decodes to another path. A pair is one character.
  for (const char16_t* lone : {u"C:\\a\xD800.prj", u"C:\\a\xDC00.prj", u"C:\\a\xD800"}) {
    EXPECT_FALSE(backup_name_make(lone, &name)) << P(lone);
    EXPECT_EQ(name.length_wide(), 0);
  }
  ASSERT_TRUE(backup_name_make(u"C:\\a\xD83D\xDE00.prj", &name));
  ASSERT_TRUE(backup_name_decode(&name));
  EXPECT_EQ(wide_of(name), u"C:\\a\xD83D\xDE00.prj");

  // Anything that is no base name is left as it is.
  // ("7C7C": "||" would read as the path "|"; "612E747874": "a.txt" is no
  // full path.)
  for (std::u16string bad : {u"", u"4", u"4G", u"0041", u"41 2", u"7CFF", u"7C7C", u"612E747874"}) {
    String text = wide_string(bad);
    EXPECT_FALSE(backup_name_decode(&text)) << P(bad);
    EXPECT_EQ(wide_of(text), bad);
  }
}

// A file whose path holds a surrogate without its partner (a name the
// program made; Linux keeps it in the generalised UTF-8 form) gets no
// backup at all rather than one that lists as another file's.
TEST_F(Backups, APathWithALoneSurrogateIsRefused) {
  file("\xED\xA0\x80.prj", "data");
  std::u16string lone = wtext(u"\xD800.prj");
  ASSERT_TRUE(file_exists_w(lone.c_str()));
  EXPECT_FALSE(make(lone));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_PATHNAME));
  List<BackupEntry> listed;
  backup_list(backups().w_str(), nullptr, &listed);
  EXPECT_EQ(listed.count, 0);
}

TEST_F(Backups, TwentyOneLevelsPrivateToTheUser) {
  std::u16string source = wtext(u"site.prj");
  for (int i = 1; i <= 22; ++i) {
    file("site.prj", "version " + std::to_string(i));
    chmod(path("site.prj").c_str(), 0644);
    ASSERT_TRUE(make(source)) << i;
    if (i == 21) {
      EXPECT_EQ(read(in_backups(source, 0)), "version 21");
      EXPECT_EQ(read(in_backups(source, 20)), "version 1");
    }
  }
  // The 22nd backup dropped the first.
  for (int level = 0; level <= 20; ++level) {
    EXPECT_EQ(read(in_backups(source, level)), "version " + std::to_string(22 - level)) << level;
  }
  EXPECT_EQ(entries("backups").size(), 21u) << "no temporary or 21st-level file stays behind";
  EXPECT_EQ(entries("").size(), 2u);

  EXPECT_EQ(mode_of("backups"), 0700u);
  for (const auto& name : entries("backups")) EXPECT_EQ(mode_of("backups/" + name), 0600u) << name;

  // A backup carries the date of the content it holds.
  file("site.prj", "dated");
  set_mtime("site.prj", 1500000000);
  ASSERT_TRUE(make(source));
  struct stat st;
  ASSERT_EQ(stat(path(in_backups(source, 0)).c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1500000000);
}

DWORD backup_test_clock() {
  static DWORD now = 0;
  return now += 6000;
}

TEST_F(Backups, AFileAlreadyBackedUpIsNotCopiedAgain) {
  std::u16string source = wtext(u"site.prj");
  file("site.prj", "first");
  ASSERT_TRUE(make(source));
  ASSERT_TRUE(make(source));
  EXPECT_EQ(entries("backups").size(), 1u);

  file("site.prj", "other");  // same size, other bytes
  ASSERT_TRUE(make(source));
  file("site.prj", "first");  // the content of an older backup
  ASSERT_TRUE(make(source));
  EXPECT_EQ(entries("backups").size(), 2u);
  EXPECT_EQ(read(in_backups(source, 0)), "other");
  EXPECT_EQ(read(in_backups(source, 1)), "first");

  // Once the time allowed for comparing has passed, no more backups are
  // compared and a new one is made.
  tick_count_source_set(backup_test_clock);
  ASSERT_TRUE(make(source));
  EXPECT_EQ(read(in_backups(source, 0)), "first");
  EXPECT_EQ(entries("backups").size(), 3u);
}

TEST_F(Backups, PathsDifferingInCaseKeepTheirOwnBackups) {
  file("Site.prj", "upper");
  file("site.prj", "lower");
  String upper_path;
  path_from_wide(wpath(u"Site.prj"), &upper_path);
  String folder;
  path_from_wide(backups(), &folder);
  ASSERT_TRUE(backup_make(upper_path, folder));  // the 8-bit form
  ASSERT_TRUE(make(wtext(u"site.prj")));
  EXPECT_EQ(read(in_backups(wtext(u"Site.prj"), 0)), "upper");
  EXPECT_EQ(read(in_backups(wtext(u"site.prj"), 0)), "lower");

  List<BackupEntry> found;
  backup_list(backups().w_str(), nullptr, &found);
  std::set<std::u16string> sources;
  for (auto* n = found.head; n; n = n->next) sources.insert(wide_of(n->value.source));
  EXPECT_EQ(sources, (std::set<std::u16string>{wtext(u"Site.prj"), wtext(u"site.prj")}));
}

TEST_F(Backups, RefusedCallsChangeNothing) {
  std::u16string longest = path_of_length(wroot_, 125);
  std::u16string too_long = path_of_length(wroot_, 126);
  file(narrow_of(wide_string(longest.substr(wroot_.size() + 1))), "a");
  file(narrow_of(wide_string(too_long.substr(wroot_.size() + 1))), "b");
  file("site.prj", "c");

  struct {
    std::u16string source;
    String folder;
    DWORD error;
  } cases[] = {
      {wtext(u"missing.prj"), backups(), ERROR_FILE_NOT_FOUND},
      {too_long, backups(), ERROR_BAD_PATHNAME},
      {wtext(u"site.prj"), wide_ascii("backups"), ERROR_BAD_PATHNAME},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(backup_make(c.source.c_str(), c.folder.w_str())) << P(c.source);
    EXPECT_EQ(GetLastError(), c.error) << P(c.source);
  }
  EXPECT_FALSE(exists("backups"));

  ASSERT_TRUE(make(longest));
  EXPECT_EQ(read(in_backups(longest, 0)), "a");
}

// Runs the call in a child process and answers its result; as root the
// child first becomes an unprivileged user, since root writes anywhere.
int backup_test_unprivileged(const std::function<bool()>& call) {
  pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    _exit(call() ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Backups, AFailedBackupKeepsTheOldBackups) {
  std::u16string source = wtext(u"site.prj");
  for (const char* content : {"one", "two", "three"}) {
    file("site.prj", content);
    ASSERT_TRUE(make(source));
  }
  auto before = entries("backups");
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(path("site.prj").c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(path("backups").c_str(), 65534, 65534), 0);
    for (const auto& name : before) ASSERT_EQ(chown(path("backups/" + name).c_str(), 65534, 65534), 0);
  }
  file("site.prj", "four");

  // A backups folder that cannot be written.
  ASSERT_EQ(chmod(path("backups").c_str(), 0500), 0);
  EXPECT_EQ(backup_test_unprivileged([&] { return make(source); }), 0);
  ASSERT_EQ(chmod(path("backups").c_str(), 0700), 0);
  // A source that cannot be read: nothing moves either.
  ASSERT_EQ(chmod(path("site.prj").c_str(), 0), 0);
  EXPECT_EQ(backup_test_unprivileged([&] { return make(source); }), 0);

  EXPECT_EQ(entries("backups"), before);
  EXPECT_EQ(read(in_backups(source, 0)), "three");
  EXPECT_EQ(read(in_backups(source, 1)), "two");
  EXPECT_EQ(read(in_backups(source, 2)), "one");
}

TEST_F(Backups, ListingFiltersByExtensionAndPrunesTheOldest) {
  folder("backups");
  // 1004 backups, the first five the oldest, and a file that is no backup.
  auto put = [&](const std::u16string& source, int index) {
    std::string name = "backups/" + backup_name(source, "bk0");
    file(name, "x");
    set_mtime(name, 1400000000 + index * 60);
    return name;
  };
  std::vector<std::string> names;
  for (int i = 0; i < 1004; ++i) {
    std::u16string source = u"C:\\p\\f" + u16(std::to_string(i)) + (i % 2 ? u".txt" : u".prj");
    names.push_back(put(source, i < 5 ? i : 2000 - i));
  }
  file("backups/readme.bk", "not a backup");

  List<BackupEntry> found;
  EXPECT_EQ(backup_list(backups().w_str(), nullptr, &found), 5);
  EXPECT_EQ(found.count, 999);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(exists(names[i])) << i;
  EXPECT_TRUE(exists(names[5]));
  EXPECT_TRUE(exists("backups/readme.bk"));

  // At the limit nothing more goes; the filter ignores case and a dot.
  EXPECT_EQ(backup_list(backups().w_str(), u".PRJ", &found), 0);
  EXPECT_EQ(found.count, 499);
  const BackupEntry& first = found.head->value;
  EXPECT_TRUE(path_extension_is_w(first.source, u"prj"));
  EXPECT_EQ(first.file.size, 1);
  FileDate expected;
  ASSERT_TRUE(file_modified_get_w(wtext(u"backups\\" + wide_of(first.file.name)).c_str(), &expected, false));
  EXPECT_EQ(file_date_compare(first.file.modified, expected), 0) << "dates in local time";
  EXPECT_EQ(backup_list(wpath(u"missing").w_str(), nullptr, &found), 0);
  EXPECT_EQ(found.count, 0);
}

TEST_F(Backups, RestoreReplacesTheFileAndCanBeUndone) {
  std::u16string target = wtext(u"site.prj");
  file("site.prj", "v1");
  set_mtime("site.prj", 1400000000);
  ASSERT_TRUE(make(target));
  file("site.prj", "v2");
  ASSERT_TRUE(make(target));
  file("site.prj", "v3, not backed up");
  chmod(path("site.prj").c_str(), 0640);

  // Restoring bk1 backs the target up first, which moves bk1 itself.
  std::u16string older = wtext(u"backups\\" + u16(backup_name(target, "bk1")));
  ASSERT_TRUE(backup_restore(older.c_str(), target.c_str(), backups().w_str())) << GetLastError();
  EXPECT_EQ(read("site.prj"), "v1");
  EXPECT_EQ(mode_of("site.prj"), 0640u);
  struct stat st;
  ASSERT_EQ(stat(path("site.prj").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1400000000);
  EXPECT_EQ(read(in_backups(target, 0)), "v3, not backed up");
  EXPECT_EQ(read(in_backups(target, 2)), "v1");
  EXPECT_EQ(entries(""), (std::set<std::string>{"backups", "site.prj"}));

  // A target that no longer exists is simply written.
  std::u16string elsewhere = wtext(u"copy.prj");
  ASSERT_TRUE(backup_restore(older.c_str(), elsewhere.c_str(), backups().w_str()));
  EXPECT_EQ(read("copy.prj"), "v2");
  EXPECT_EQ(mode_of("copy.prj"), 0600u);

  std::u16string gone = wtext(u"backups\\gone.bk0");
  SetLastError(0);
  EXPECT_FALSE(backup_restore(gone.c_str(), target.c_str(), backups().w_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(read("site.prj"), "v1");
  EXPECT_EQ(entries("backups").size(), 3u);
  EXPECT_EQ(entries("").size(), 3u);
}

}  // namespace
