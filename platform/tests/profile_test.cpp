/*
 * Checks the Windows profile (.ini) calls against real files in a temporary folder. Tests write or
 * read a file's raw bytes beside the calls, so they see both the value returned and the exact text
 * left on disk: line ends, encoding, order of keys. Others look at what surrounds the text, such
 * as modes, symbolic links, FIFOs and read-only folders. Child processes are used where a write
 * must run without root's rights or at the same time as others.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/file_names.h"
#include "platform/kernel.h"
#include "platform/tests/temp_tree.h"

namespace {

// put and content go around the profile calls and work on bytes, while get goes through them;
// comparing the two tells a reading fault from a writing one.
class ProfileTest : public FileTempTree {
 protected:
  // An existing file is emptied and filled again, so it keeps its mode; the test of file modes
  // relies on that.
  void put(const std::string& name, const std::string& bytes) {
    std::ofstream f(path(name), std::ios::binary);
    f << bytes;
  }
  std::string content(const std::string& name) {
    std::ifstream f(path(name), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // The value read, or "<default>" when the default came back.
  std::u16string get(const char16_t* app, const char16_t* key, const std::u16string& file) {
    // The count returned leaves out the final zero, so it is the length of the value. Values over
    // 255 characters would be cut here.
    char16_t buffer[256];
    DWORD n = GetPrivateProfileStringW(app, key, u"<default>", buffer, 256, file.c_str());
    return std::u16string(buffer, n);
  }
};

TEST_F(ProfileTest, WritesCrLfLinesAndReadsBackIgnoringCase) {
  std::u16string file = wpath(u"a.ini");
  ASSERT_TRUE(WritePrivateProfileStringW(u"Window", u"Left", u"10", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(u"window", u"Top", u"20", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(u"Other", u"x", u"", file.c_str()));
  // Section and key are matched without regard to case, so this changes the "Left" line in place
  // and adds neither a second section nor a second key.
  ASSERT_TRUE(WritePrivateProfileStringW(u"WINDOW", u"LEFT", u"11", file.c_str()));
  // The key keeps its spelling; a new key goes at the end of its section.
  EXPECT_EQ(content("a.ini"), "[Window]\r\nLeft=11\r\nTop=20\r\n[Other]\r\nx=\r\n");
  EXPECT_EQ(get(u"wInDoW", u"left", file), u"11");
  // A successful read sets the last error to success, which lets a caller tell a value found from
  // the default, even when the two are equal.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  // A key set to empty is found; a missing one gives the default.
  EXPECT_EQ(get(u"Other", u"x", file), u"");
  EXPECT_EQ(get(u"Other", u"y", file), u"<default>");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(get(u"Missing", u"x", file), u"<default>");
  EXPECT_EQ(get(u"Other", u"x", wpath(u"none.ini")), u"<default>");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(ProfileTest, ReadsByTheWindowsRules) {
  // The text mixes the line ends \n, \r\n and a lone \r. Blanks around section names, keys and
  // values do not count. A section without its closing bracket still opens, under the name "open".
  put("r.ini",
      "top=before any section\n"
      "  [ Main ]  \r\n"
      "  spaced  =  padded value  \r\n"
      "dq=\"quoted \"\n"
      "sq=' single '\n"
      "mixed=\"not stripped'\n"
      "inner=a\"b\"\n"
      "; comment=hidden\n"
      "no equals sign\n"
      "dup=first\n"
      "dup=second\n"
      "[Main]\n"
      "later=second section of the same name\n"
      "[open\n"
      "k=in the unclosed section\r"
      "[Main]\r\n");
  std::u16string file = wpath(u"r.ini");
  struct Case {
    const char16_t* app;
    const char16_t* key;
    std::u16string expected;
  } cases[] = {
      {u"main", u"spaced", u"padded value"},
      {u"main", u" spaced ", u"padded value"},
      {u"main", u"dq", u"quoted "},
      {u"main", u"sq", u" single "},
      {u"main", u"mixed", u"\"not stripped'"},
      {u"main", u"inner", u"a\"b\""},
      {u"main", u"; comment", u"<default>"},
      {u"main", u"no equals sign", u"<default>"},
      {u"main", u"dup", u"first"},
      {u"main", u"later", u"<default>"},
      {u"main", u"top", u"<default>"},
      {u"open", u"k", u"in the unclosed section"},
  };
  // One pair of equal quotes around a value is removed and the blanks inside it stay; unequal or
  // inner quotes stay. The first of two equal keys wins, and the second [Main] is not searched, so
  // "later" gives the default.
  for (const Case& c : cases) {
    EXPECT_EQ(utf8(get(c.app, c.key, file)), utf8(c.expected)) << utf8(c.key);
  }
  // Trailing blanks of the default are dropped.
  char16_t buffer[32];
  // Of " d", two blanks' worth of tail is dropped but the leading blank stays, which leaves 2
  // characters.
  EXPECT_EQ(GetPrivateProfileStringW(u"main", u"none", u" d  \t", buffer, 32, file.c_str()), 2u);
  EXPECT_EQ(std::u16string(buffer), u" d");
}

TEST_F(ProfileTest, CutsValuesAndListsToTheBuffer) {
  std::u16string file = wpath(u"c.ini");
  // Longer than the 4096 buffer below, so the read has to cut it.
  std::u16string long_value(5000, u'v');
  ASSERT_TRUE(WritePrivateProfileStringW(u"s", u"long", long_value.c_str(), file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(u"s", u"abc", u"1", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(u"t", u"x", u"2", file.c_str()));
  std::u16string buffer(4096, u'#');
  // A cut value fills the buffer but for its final zero: 4095 characters, then the zero at index
  // 4095, with ERROR_MORE_DATA as the sign of the cut.
  EXPECT_EQ(GetPrivateProfileStringW(u"s", u"long", u"", buffer.data(), 4096, file.c_str()), 4095u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MORE_DATA));
  EXPECT_EQ(buffer.substr(0, 4095), long_value.substr(0, 4095));
  EXPECT_EQ(buffer[4095], 0);
  char16_t small[4] = {u'#', u'#', u'#', u'#'};
  // The default is cut by the same rule: 3 of the 8 characters of "defaults", and a zero.
  EXPECT_EQ(GetPrivateProfileStringW(u"none", u"k", u"defaults", small, 4, file.c_str()), 3u);
  EXPECT_EQ(std::u16string(small), u"def");

  // Lists: names with zeros and a final zero; cut lists end in two zeros.
  char16_t list[32];
  // A null key lists the section's keys. "long" and "abc" with a zero after each make 5 + 4 = 9;
  // the zero that ends the list is not counted, so 10 characters are compared.
  EXPECT_EQ(GetPrivateProfileStringW(u"S", nullptr, u"", list, 32, file.c_str()), 9u);
  EXPECT_EQ(std::u16string(list, 10), std::u16string(u"long\0abc\0\0", 10));
  // A null section lists the section names: "s" and "t" with their zeros make 4.
  EXPECT_EQ(GetPrivateProfileStringW(nullptr, nullptr, u"", list, 32, file.c_str()), 4u);
  EXPECT_EQ(std::u16string(list, 5), std::u16string(u"s\0t\0\0", 5));
  // "long" and its zero take 5 of the 6 places, and the last is needed for the zero that ends the
  // list, so nothing of "abc" fits. The count of a cut list is the size less two, here 4.
  EXPECT_EQ(GetPrivateProfileStringW(u"s", nullptr, u"", list, 6, file.c_str()), 4u);
  EXPECT_EQ(std::u16string(list, 6), std::u16string(u"long\0\0", 6));
}

TEST_F(ProfileTest, DeletesKeysAndSections) {
  put("d.ini", "[a]\r\nk=1\r\nK = 2\r\nj=3\r\n\r\n[b]\r\nk=4\r\n[A]\r\nz=5\r\n");
  std::u16string file = wpath(u"d.ini");
  // Both spellings, "k=1" and "K = 2", go, but only from the first [a]; the later [A] and the k of
  // [b] are untouched.
  ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"k", nullptr, file.c_str()));
  EXPECT_EQ(content("d.ini"), "[a]\r\nj=3\r\n\r\n[b]\r\nk=4\r\n[A]\r\nz=5\r\n");
  // A new key goes before the blank line that separates the sections.
  ASSERT_TRUE(WritePrivateProfileStringW(u"a", u"n", u"6", file.c_str()));
  EXPECT_EQ(content("d.ini"), "[a]\r\nj=3\r\nn=6\r\n\r\n[b]\r\nk=4\r\n[A]\r\nz=5\r\n");
  // Deleting a whole section differs from deleting a key: every section of that name goes, [a]
  // with its blank line and [A] as well.
  ASSERT_TRUE(WritePrivateProfileStringW(u"a", nullptr, nullptr, file.c_str()));
  EXPECT_EQ(content("d.ini"), "[b]\r\nk=4\r\n");

  // Deleting what is not there, and the flush, leave the file alone.
  put("d.ini", "[b]\nk=4");
  // The file has a bare \n and no final line end. A rewrite would turn these into \r\n, so the
  // unchanged bytes below show that nothing was written.
  EXPECT_TRUE(WritePrivateProfileStringW(u"b", u"none", nullptr, file.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringW(u"none", nullptr, nullptr, file.c_str()));
  EXPECT_FALSE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, file.c_str()));
  EXPECT_EQ(content("d.ini"), "[b]\nk=4");
  // Deleting from a file that does not exist succeeds and must not create it.
  EXPECT_TRUE(WritePrivateProfileStringW(u"b", u"k", nullptr, wpath(u"new.ini").c_str()));
  EXPECT_NE(access(path("new.ini").c_str(), F_OK), 0);
  // A key without a section names no place to write, which is an invalid parameter.
  EXPECT_FALSE(WritePrivateProfileStringW(nullptr, u"k", u"v", file.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(ProfileTest, KeepsTheFileEncoding) {
  // UTF-16LE with its mark stays UTF-16LE.
  std::string utf16("\xFF\xFE[\0s\0]\0\r\0\n\0k\0=\0\x3B\x04\r\0\n\0", 22);
  // The text is 22 bytes, the mark and ten units of two bytes. Its length is given by hand because
  // the first zero byte would otherwise end it.
  put("u16.ini", utf16);
  std::u16string file16 = wpath(u"u16.ini");
  EXPECT_EQ(get(u"S", u"K", file16), u"\u043B");
  ASSERT_TRUE(WritePrivateProfileStringW(u"s", u"n", u"\u20AC", file16.c_str()));
  // The old bytes stay as they were and 10 new ones follow; the euro sign U+20AC is stored low
  // byte first, as AC 20.
  EXPECT_EQ(content("u16.ini"), utf16 + std::string("n\0=\0\xAC\x20\r\0\n\0", 10));

  // New files are ANSI (1252); characters 1252 lacks become "?".
  std::u16string ansi = wpath(u"ansi.ini");
  ASSERT_TRUE(WritePrivateProfileStringW(u"s", u"k", u"caf\u00E9 \u20AC \u043B", ansi.c_str()));
  // In 1252, U+00E9 is the byte E9 and the euro sign is 80. U+043B has no byte there, so it is
  // lost for good and reads back as "?" below.
  EXPECT_EQ(content("ansi.ini"), "[s]\r\nk=caf\xE9 \x80 ?\r\n");
  EXPECT_EQ(get(u"s", u"k", ansi), u"caf\u00E9 \u20AC ?");

  // A UTF-8 mark is read and kept.
  put("u8.ini", "\xEF\xBB\xBF[s]\nk=\xC3\xA9\n");
  std::u16string file8 = wpath(u"u8.ini");
  EXPECT_EQ(get(u"s", u"k", file8), u"\u00E9");
  ASSERT_TRUE(WritePrivateProfileStringW(u"s", u"n", u"\u043B", file8.c_str()));
  // The new character goes in as the UTF-8 bytes D0 BB, not as "?". The write also turns the \n
  // line ends of the old text into \r\n.
  EXPECT_EQ(content("u8.ini"), "\xEF\xBB\xBF[s]\r\nk=\xC3\xA9\r\nn=\xD0\xBB\r\n");
}

TEST_F(ProfileTest, ReadsIntegers) {
  // Hexadecimal is read after 0x, digits count up to the first other character ("12abc" is 12),
  // and quotes are removed first. "abc" and an empty value give 0, not the default, because the
  // key exists.
  put("i.ini", "[n]\na=42\nb=-5\nc=0x1F\nd=12abc\ne=abc\nf=\"7\"\ng=\n");
  std::u16string file = wpath(u"i.ini");
  struct Case {
    const char16_t* key;
    UINT expected;
  } cases[] = {{u"a", 42},      {u"b", static_cast<UINT>(-5)}, {u"c", 31}, {u"d", 12}, {u"e", 0}, {u"f", 7}, {u"g", 0},
               {u"missing", 99}};
  for (const Case& c : cases) {
    EXPECT_EQ(GetPrivateProfileIntW(u"N", c.key, 99, file.c_str()), c.expected) << utf8(c.key);
  }
  // The result is unsigned, so a default of -1 comes back as the largest UINT.
  EXPECT_EQ(GetPrivateProfileIntW(u"n", u"a", -1, wpath(u"none.ini").c_str()), static_cast<UINT>(-1));
}

TEST_F(ProfileTest, NewFilesArePrivateAndExistingFilesKeepTheirMode) {
  std::u16string file = wpath(u"m.ini");
  // With the mask at 0 nothing hides bits, so the 0600 below must come from the write itself. The
  // mask belongs to the whole process and is put back at once.
  mode_t old_mask = umask(0);
  ASSERT_TRUE(WritePrivateProfileStringW(u"s", u"k", u"v", file.c_str()));
  umask(old_mask);
  struct stat st;
  ASSERT_EQ(stat(path("m.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  put("shared.ini", "[s]\nk=1\n");
  ASSERT_EQ(chmod(path("shared.ini").c_str(), 0644), 0);
  put("shared.ini", "");
  ASSERT_EQ(symlink(path("shared.ini").c_str(), path("link.ini").c_str()), 0);
  // The write goes through the link to an existing file of mode 0644. Replacing the link itself
  // would leave a plain file in its place and the shared one empty.
  ASSERT_TRUE(WritePrivateProfileStringW(u"s", u"k", u"2", wpath(u"link.ini").c_str()));
  ASSERT_EQ(stat(path("shared.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  ASSERT_EQ(lstat(path("link.ini").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(content("shared.ini"), "[s]\r\nk=2\r\n");
}

// Runs the write in a child process; as root the child first becomes an
// unprivileged user, since root writes in read-only folders.
int write_unprivileged(const std::u16string& file, const char16_t* value) {
  // The exit code tells the outcome: 0 when access was denied, 1 when the write succeeded, 2 for
  // another error, 3 when the rights could not be given up. A child ended by a signal gives -1.
  pid_t pid = fork();
  if (pid == 0) {
    // The group has to change first, since after setuid the process no longer has the right to
    // change it.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    BOOL ok = WritePrivateProfileStringW(u"s", u"k", value, file.c_str());
    // _exit leaves without running the exit handlers and buffers copied from the parent test
    // program.
    _exit(ok ? 1 : (GetLastError() == ERROR_ACCESS_DENIED ? 0 : 2));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ProfileTest, FailedWriteInReadOnlyFolderKeepsTheOldFile) {
  ASSERT_EQ(mkdir(path("ro").c_str(), 0755), 0);
  put("ro/s.ini", "[s]\nk=old\n");
  // The unprivileged child must be able to pass through the temporary folder to reach the file.
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  if (geteuid() == 0) {
    // Folder and file are given to the user the child becomes. That user could write the file
    // itself, so what stands in the way is the mode of the folder.
    ASSERT_EQ(chown(path("ro").c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(path("ro/s.ini").c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(chmod(path("ro/s.ini").c_str(), 0644), 0);
  // Comes last because the file has to be made while the folder can still be written.
  ASSERT_EQ(chmod(path("ro").c_str(), 0555), 0);
  // 0 means the write failed with ERROR_ACCESS_DENIED, not with some other error.
  EXPECT_EQ(write_unprivileged(wpath(u"ro\\s.ini"), u"new"), 0);
  EXPECT_EQ(content("ro/s.ini"), "[s]\nk=old\n");
  auto entries = std::distance(std::filesystem::directory_iterator(path("ro")), std::filesystem::directory_iterator());
  EXPECT_EQ(entries, 1) << "no temporary file is left in the read-only folder";
  // An unchanged value needs no write and succeeds.
  EXPECT_EQ(write_unprivileged(wpath(u"ro\\s.ini"), u"old"), 1);
}

TEST_F(ProfileTest, OnlyRegularFilesAreProfiles) {
  // The folder "no" does not exist; a write creates a missing file but not the folder it is named
  // in.
  EXPECT_FALSE(WritePrivateProfileStringW(u"s", u"k", u"v", wpath(u"no\\x.ini").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // A FIFO neither hangs the reader nor is replaced by a write.
  ASSERT_EQ(mkfifo(path("fifo.ini").c_str(), 0600), 0);
  // Opening a FIFO to read normally waits for a writer, and there is none here, so the call has to
  // refuse the file without waiting.
  EXPECT_EQ(get(u"s", u"k", wpath(u"fifo.ini")), u"<default>");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(WritePrivateProfileStringW(u"s", u"k", u"v", wpath(u"fifo.ini").c_str()));
  struct stat st;
  // lstat looks at the entry itself; a write that put a new file in its place would show a regular
  // file here.
  ASSERT_EQ(lstat(path("fifo.ini").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(ProfileTest, AWriteThroughALinkToAMissingFileCreatesThatFile) {
  // A link (relative, and a link to that link) naming a file that does not
  // exist yet: the write creates the file it names, and the links stay.
  ASSERT_EQ(symlink("real.ini", path("link.ini").c_str()), 0);
  // The chain is link2.ini to link.ini to real.ini. The last step is a relative name, which counts
  // from the folder of the link and not from the working folder.
  ASSERT_EQ(symlink(path("link.ini").c_str(), path("link2.ini").c_str()), 0);
  ASSERT_TRUE(WritePrivateProfileStringW(u"s", u"k", u"v", wpath(u"link2.ini").c_str()));
  EXPECT_EQ(get(u"s", u"k", wpath(u"real.ini")), u"v");
  for (const char* link : {"link.ini", "link2.ini"}) {
    struct stat st;
    ASSERT_EQ(lstat(path(link).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
  }
}

TEST_F(ProfileTest, WritersInSeveralProcessesLoseNothing) {
  // Three processes set keys of one section of one file at the same time,
  // through a symbolic link for one of them: every key must be there at the
  // end, each change made to the newest text.
  std::u16string file = wpath(u"shared.ini");
  // The target does not exist yet, so the writers also compete to create it.
  ASSERT_EQ(symlink(path("shared.ini").c_str(), path("link.ini").c_str()), 0);
  constexpr int kWriters = 3, kKeys = 40;
  pid_t children[kWriters];
  for (int w = 0; w < kWriters; ++w) {
    children[w] = fork();
    ASSERT_GE(children[w], 0);
    if (children[w] == 0) {
      // The third writer comes by the link's name. Its changes survive only if the writers are
      // kept apart by the file reached, not by the name given.
      std::u16string target = w == 2 ? wpath(u"link.ini") : file;
      bool ok = true;
      for (int k = 0; k < kKeys; ++k) {
        std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
        // The key is plain ASCII, so widening it character by character is enough.
        std::u16string wkey(key.begin(), key.end());
        // The write stands before "&& ok", so later keys are still written after one has failed.
        ok = WritePrivateProfileStringW(u"Shared", wkey.c_str(), u"1", target.c_str()) && ok;
      }
      // Ends the child here, so it does not go on with the loop and fork writers of its own.
      _exit(ok ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  int found = 0;
  for (int w = 0; w < kWriters; ++w) {
    for (int k = 0; k < kKeys; ++k) {
      std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
      std::u16string wkey(key.begin(), key.end());
      if (get(u"Shared", wkey.c_str(), file) == u"1") ++found;
    }
  }
  // 3 writers with 40 keys make 120; a write based on stale text would drop another writer's key
  // and lower the count.
  EXPECT_EQ(found, kWriters * kKeys);
  struct stat st;
  ASSERT_EQ(lstat(path("link.ini").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(ProfileTest, BareAndEmptyNamesLiveInTheConfigurationFolder) {
  const char* saved = getenv("XDG_CONFIG_HOME");
  // Copied before setenv, which may change what the pointer from getenv refers to.
  std::string saved_value = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
  EXPECT_EQ(profile_folder_path(), root_ + "/pravix");
  // An empty file name means WIN.INI, and so does the null name read further down.
  EXPECT_TRUE(WritePrivateProfileStringW(u"s", u"k", u"empty", u""));
  EXPECT_TRUE(WritePrivateProfileStringW(u"s", u"k", u"bare", u"other.ini"));
  EXPECT_EQ(content("pravix/WIN.INI"), "[s]\r\nk=empty\r\n");
  // File names in this folder are found without regard to case: "win.ini" reaches WIN.INI, and
  // "OTHER.INI" reaches other.ini.
  EXPECT_EQ(get(u"s", u"k", u"win.ini"), u"empty");
  char16_t buffer[16];
  EXPECT_EQ(GetPrivateProfileStringW(u"s", u"k", u"", buffer, 16, nullptr), 5u);
  EXPECT_EQ(get(u"s", u"k", u"OTHER.INI"), u"bare");
  struct stat st;
  ASSERT_EQ(stat(path("pravix").c_str(), &st), 0);
  // The first write had to create the folder, and it must be open to its owner alone.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  if (saved) {
    setenv("XDG_CONFIG_HOME", saved_value.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace
