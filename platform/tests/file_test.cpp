/*
 * Checks that Win32 file calls keep their Windows behaviour on top of a Linux file system, from
 * the mapping of names and paths to opens, listings, copies, moves, times, share modes and
 * temporary names. Tests of pure text run over tables of cases, while those that need files use a
 * fixture with a folder tree. There the files are usually laid out with Linux calls, handled
 * through the Win32 calls and looked at again from the Linux side, so that a mapping error cannot
 * cancel itself out. The last error is shared state and is read right after the call it belongs
 * to. Handles must be closed before the same file is opened again, because many opens here share
 * nothing, and the tests that change the current directory put it back at the end.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <set>
#include <string>

#include "platform/file_names.h"
#include "platform/tests/temp_tree.h"
#include "platform/tests/unprivileged.h"

namespace {

// Goes straight to Linux, past the calls under test, so a test can lay out names exactly as bytes.
// An existing file is replaced. A failed open is not reported: in a folder that does not exist,
// nothing is written.
void write_file(const std::string& path, const std::string& content) {
  std::ofstream f(path, std::ios::binary);
  f << content;
}

// Adds two helpers that go through the Win32 calls to the temporary tree. In the tests path()
// feeds Linux calls and wpath() feeds Win32 calls for the same place below the root.
class FileTree : public FileTempTree {
 protected:
  // Reads the file with a single ReadFile of at most 256 bytes, so test contents must stay shorter
  // than that. A failed open comes back as text with the error code, which then shows up in the
  // failed comparison. The open shares reading only, so a handle still open for writing makes it
  // fail.
  std::string read_all(const std::u16string& name) {
    HANDLE h = CreateFileW(wpath(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<open failed " + std::to_string(GetLastError()) + ">";
    char buffer[256];
    DWORD n = 0;
    EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));
    EXPECT_TRUE(CloseHandle(h));
    return std::string(buffer, n);
  }

  // Collects the names a pattern finds. Being a set, it folds duplicates together, so a name
  // listed twice or two files mapped to one name show up as a wrong count. When nothing is found
  // the set is empty and the last error is left for the caller to check.
  std::set<std::u16string> list(const std::u16string& pattern) {
    std::set<std::u16string> names;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(wpath(pattern).c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
      names.insert(data.cFileName);
    } while (FindNextFileW(h, &data));
    // The loop ends on any failure of FindNextFileW; only this code tells the regular end of the
    // listing from an error halfway.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(h));
    return names;
  }
};

TEST(FilePathMapping, WindowsPathsNameLinuxPaths) {
  // A byte that Windows forbids in a name travels as U+F000 plus the byte: U+F03A is 0x3A, a
  // colon, and U+F0FF is the byte FF. U+F041 would be the letter A, which needs no escape, so it
  // stays an ordinary character and becomes its three UTF-8 bytes. The literal with FF is split in
  // two because the hex escape would otherwise swallow the b that follows.
  struct Case {
    const char16_t* windows;
    const char* linux_path;
  } cases[] = {
      {u"C:\\", "/"},
      {u"C:\\usr\\lib", "/usr/lib"},
      {u"c:/usr/lib/", "/usr/lib"},
      {u"\\usr\\.\\bin\\..\\lib", "/usr/lib"},
      {u"C:\\..\\..\\usr", "/usr"},
      {u"\\\\?\\C:\\usr\\lib", "/usr/lib"},
      {u"C:\\x\\a\uF03Ab", "/x/a:b"},
      {u"C:\\x\\back\uF05Cslash", "/x/back\\slash"},
      {u"C:\\x\\bad\uF0FFbyte",
       "/x/bad\xFF"
       "byte"},
      {u"C:\\x\\tab\uF009", "/x/tab\t"},
      {u"C:\\x\\caf\u00E9", "/x/caf\xC3\xA9"},
      {u"C:\\x\\smile\U0001F600", "/x/smile\xF0\x9F\x98\x80"},
      // A lone surrogate, which no Linux name holds, keeps its generalised
      // UTF-8 form.
      {u"C:\\x\\a\xD800z", "/x/a\xED\xA0\x80z"},
      {u"C:\\x\\\xDFFF", "/x/\xED\xBF\xBF"},
      {u"C:\\x\\\uF041", "/x/\xEF\x81\x81"},  // U+F041 stands for no forbidden byte
      // A trailing blank or dot is escaped; elsewhere U+F020 and U+F02E are
      // characters of their own.
      {u"C:\\x\\dot\uF02E", "/x/dot."},
      {u"C:\\x\\blank\uF020\\y", "/x/blank /y"},
      {u"C:\\x\\a\uF020b", "/x/a\xEF\x80\xA0" "b"},
      // An escape never makes a path step.
      {u"C:\\x\\.\uF02E\\y", "/x/.\xEF\x80\xAE/y"},
      {u"C:\\x\\\uF02E", "/x/\xEF\x80\xAE"},
  };
  for (const Case& c : cases) {
    std::string out;
    // ASSERT rather than EXPECT, since the output means nothing after a failed conversion.
    ASSERT_TRUE(windows_path_to_linux(c.windows, &out, false)) << utf8(c.windows);
    EXPECT_EQ(out, c.linux_path) << utf8(c.windows);
  }
}

TEST(FilePathMapping, RejectsWhatWindowsRejects) {
  // The kind of fault picks the code: a server path is a bad network path, another drive or an
  // empty path is not found, and a forbidden character, including a colon past the drive, is an
  // invalid name.
  struct Case {
    const char16_t* windows;
    DWORD error;
  } cases[] = {
      {u"\\\\server\\share\\x", ERROR_BAD_NETPATH},
      {u"//server/share", ERROR_BAD_NETPATH},
      {u"D:\\data", ERROR_PATH_NOT_FOUND},
      {u"C:\\a:b", ERROR_INVALID_NAME},
      {u"C:\\a*b", ERROR_INVALID_NAME},
      {u"C:\\a\"b", ERROR_INVALID_NAME},
      {u"C:\\a|b", ERROR_INVALID_NAME},
      {u"", ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    std::string out;
    // Cleared so that the code seen below must come from this call and not from the row before.
    SetLastError(0);
    EXPECT_FALSE(windows_path_to_linux(c.windows, &out)) << utf8(c.windows);
    EXPECT_EQ(GetLastError(), c.error) << utf8(c.windows);
  }
}

TEST(FilePathMapping, LinuxNamesRoundTripThroughTheirWindowsForm) {
  const std::string names[] = {"plain.txt",  "a:b?c",      "x\\y",    "tab\tname",
                               "bad\xC3(utf8", "lone\x80", "emoji\xF0\x9F\x98\x80", "quote\"<>|*",
                               "trail ",     "dot.",       "...",    "..",
                               "a. . "};
  for (const std::string& name : names) {
    // One UTF-16 unit per byte is always room enough: an escaped byte takes one unit, and the four
    // UTF-8 bytes of the emoji become a pair of two. The resize then cuts the string to the length
    // that was really written.
    std::u16string w(name.size(), u'\0');
    w.resize(linux_name_to_windows(name.data(), name.size(), w.data()));
    for (char16_t c : w) {
      // Nothing Windows forbids reaches the program.
      EXPECT_TRUE(c >= 32 && std::u16string_view(u"\\/:*?\"<>|").find(c) == std::u16string::npos) << name;
    }
    // Nor a name that Windows would cut short.
    if (name != "..") {
      // Only the last character counts here, as Windows drops blanks and dots at the end of a
      // name. The name \"..\" is left out because it is the step to the parent folder and has to
      // stay as it is.
      EXPECT_TRUE(w.back() != u' ' && w.back() != u'.') << name;
    }
    std::string back;
    ASSERT_TRUE(windows_name_to_linux(w.data(), w.size(), &back)) << name;
    EXPECT_EQ(back, name);
  }
  // The root keeps its backslash, since \"C:\" alone would mean the current directory of the
  // drive.
  EXPECT_EQ(linux_path_to_windows("/"), u"C:\\");
  EXPECT_EQ(linux_path_to_windows("/home/a:b"), u"C:\\home\\a\uF03Ab");
}

TEST(FilePathMapping, WildcardsMatchAsOnWindows) {
  // The rows hold the less obvious rules: \"*.*\" also matches a name without a dot, \"*.\"
  // matches only such names, and case is ignored beyond ASCII too. For \"x*y*z\" the name must end
  // in z with a y somewhere before it, so \"xaazbby\", which ends in y, does not match.
  struct Case {
    const char16_t* pattern;
    const char16_t* name;
    bool match;
  } cases[] = {
      {u"*.*", u"noext", true},
      {u"*", u".hidden", true},
      {u"*.TXT", u"a.txt", true},
      {u"*.txt", u"a.txt.bak", false},
      {u"a?c", u"abc", true},
      {u"a?c", u"ac", false},
      {u"*.", u"noext", true},
      {u"*.", u"a.b", false},
      {u"data*.*", u"data", true},
      {u"*b*", u"ABC", true},
      {u"\u00C9t\u00E9", u"\u00E9T\u00C9", true},
      {u"x*y*z", u"xaaybbz", true},
      {u"x*y*z", u"xaazbby", false},
  };
  for (const Case& c : cases) {
    // The matcher takes pointers with lengths, so the literals are wrapped to get their sizes.
    std::u16string p(c.pattern), n(c.name);
    EXPECT_EQ(file_name_matches(p.data(), p.size(), n.data(), n.size()), c.match) << utf8(p) << " / " << utf8(n);
  }
}

TEST(FileFullPath, IsTextOnlyAgainstTheCurrentDirectory) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // Relative paths are completed from the current directory, so it is fixed to make the expected
  // results constant. It belongs to the whole process and is therefore saved above and restored in
  // the last line.
  ASSERT_EQ(chdir("/tmp"), 0);
  struct Case {
    const char16_t* path;
    const char16_t* full;
    const char16_t* file_part;
  } cases[] = {
      {u"a\\b.txt", u"C:\\tmp\\a\\b.txt", u"b.txt"},
      {u"C:x.txt", u"C:\\tmp\\x.txt", u"x.txt"},
      {u"\\x\\.\\y\\..\\z", u"C:\\x\\z", u"z"},
      {u"c:/p/q/", u"C:\\p\\q\\", nullptr},
      {u"C:\\..\\..", u"C:\\", nullptr},
      {u"D:x", u"D:\\x", u"x"},
      {u"\\\\srv\\share\\a\\..\\b", u"\\\\srv\\share\\b", u"b"},
  };
  for (const Case& c : cases) {
    char16_t buffer[300];
    // Receives a pointer into the buffer, to the last component of the result. It stays null when
    // the path ends in a separator, as \"c:/p/q/\" does, because then there is no file name.
    LPWSTR part = nullptr;
    DWORD n = GetFullPathNameW(c.path, 300, buffer, &part);
    // On success the count leaves out the terminator, so the string built from it is the whole
    // result.
    EXPECT_EQ(std::u16string(buffer, n), c.full) << utf8(c.path);
    if (c.file_part) {
      ASSERT_NE(part, nullptr);
      EXPECT_EQ(std::u16string(part), c.file_part);
    } else {
      EXPECT_EQ(part, nullptr);
    }
  }
  char16_t small[4];
  // \"C:\\tmp\\a\\b.txt\" has 14 characters; with the terminator that makes 15.
  EXPECT_EQ(GetFullPathNameW(u"a\\b.txt", 4, small, nullptr), 15u);  // size needed, terminator included
  char16_t here[300];
  // This buffer is large enough, so the count is the six characters of \"C:\\tmp\" without the
  // terminator.
  EXPECT_EQ(GetCurrentDirectoryW(300, here), 6u);
  EXPECT_EQ(std::u16string(here), u"C:\\tmp");
  ASSERT_EQ(chdir(cwd), 0);
}

TEST(FileFullPath, CanonicalizeRemovesDotsOnly) {
  // The function works on text alone: neither drive A: nor the server has to exist. Steps up past
  // the start are dropped, so \"a\\..\\..\\b\" ends as \"b\", a closing backslash is kept, and an
  // empty path becomes a single backslash.
  struct Case {
    const char16_t* path;
    const char16_t* out;
  } cases[] = {
      {u"A:\\name_1\\.\\name_2\\..\\name_3", u"A:\\name_1\\name_3"},
      {u"A:\\name_1\\..\\name_2\\.\\name_3", u"A:\\name_2\\name_3"},
      {u"C:\\..", u"C:\\"},
      {u"C:\\a\\", u"C:\\a\\"},
      {u"a\\..\\..\\b", u"b"},
      {u"\\\\srv\\a\\..", u"\\\\srv\\"},
      {u"", u"\\"},
  };
  for (const Case& c : cases) {
    char16_t out[300];
    ASSERT_TRUE(PathCanonicalizeW(out, c.path));
    EXPECT_EQ(std::u16string(out), c.out) << utf8(c.path);
  }
}

TEST_F(FileTree, OpenCreateAndTheirErrors) {
  write_file(path("exists.txt"), "hello");
  // The rows build on each other and must stay in this order. OPEN_ALWAYS first creates new.txt
  // and reports ERROR_SUCCESS, so CREATE_ALWAYS in the next row finds it there and reports
  // ERROR_ALREADY_EXISTS although it succeeds.
  struct Case {
    const char16_t* name;
    DWORD disposition;
    bool ok;
    DWORD error;
  } cases[] = {
      {u"exists.txt", OPEN_EXISTING, true, ERROR_SUCCESS},
      {u"EXISTS.TXT", OPEN_EXISTING, true, ERROR_SUCCESS},
      {u"missing.txt", OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND},
      {u"nodir\\x.txt", OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND},
      {u"nodir\\x.txt", CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND},
      {u"exists.txt", CREATE_NEW, false, ERROR_FILE_EXISTS},
      {u"exists.txt", OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS},
      {u"new.txt", OPEN_ALWAYS, true, ERROR_SUCCESS},
      {u"new.txt", CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS},
      {u"new2.txt", CREATE_NEW, true, ERROR_SUCCESS},
  };
  for (const Case& c : cases) {
    // An arbitrary value that no row expects. It proves that a successful open sets the last error
    // itself, to zero when nothing existed before, instead of leaving the old one.
    SetLastError(12345);
    HANDLE h = CreateFileW(wpath(c.name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition, 0, nullptr);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.ok) << utf8(c.name) << " " << c.disposition;
    EXPECT_EQ(GetLastError(), c.error) << utf8(c.name) << " " << c.disposition;
    if (h != INVALID_HANDLE_VALUE) {
      // The open above shares nothing, so a handle left open would turn the next row on the same
      // file into a sharing violation.
      EXPECT_TRUE(CloseHandle(h));
    }
  }
  // A folder opens only with backup semantics.
  EXPECT_EQ(CreateFileW(wroot_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  HANDLE dir =
      CreateFileW(wroot_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(dir, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(dir));
  // Closed, null and foreign handles are refused without being followed.
  int not_a_handle = 0;
  // The first of these was valid until the line before, the last points at memory that never was a
  // handle.
  for (HANDLE bad : {dir, static_cast<HANDLE>(nullptr), static_cast<HANDLE>(&not_a_handle)}) {
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(bad));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
  DWORD n = 0;
  char byte;
  EXPECT_FALSE(ReadFile(dir, &byte, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(FileTree, ReadWriteSeekSizeAndTruncate) {
  HANDLE h =
      CreateFileW(wpath(u"data.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
  EXPECT_EQ(n, 10u);
  LARGE_INTEGER size;
  ASSERT_TRUE(GetFileSizeEx(h, &size));
  EXPECT_EQ(size.QuadPart, 10);
  LARGE_INTEGER to, pos;
  // Four back from the end of ten bytes is position 6, which leaves \"6789\" to read.
  to.QuadPart = -4;
  ASSERT_TRUE(SetFilePointerEx(h, to, &pos, FILE_END));
  EXPECT_EQ(pos.QuadPart, 6);
  char buffer[16];
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));
  EXPECT_EQ(std::string(buffer, n), "6789");  // a short read at the end is no error
  // Eleven back from the end of ten bytes would be position -1, which has to be refused.
  to.QuadPart = -11;
  EXPECT_FALSE(SetFilePointerEx(h, to, &pos, FILE_END));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  EXPECT_EQ(SetFilePointer(h, 3, nullptr, FILE_BEGIN), 3u);
  // Cuts the file at the current position, so the seek to 3 just before is what sets the new size.
  ASSERT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 3u);
  EXPECT_TRUE(FlushFileBuffers(h));
  EXPECT_TRUE(CloseHandle(h));

  // Writing through a read-only handle fails as denied access.
  h = CreateFileW(wpath(u"data.bin").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(CloseHandle(h));
}

TEST_F(FileTree, OddLinuxNamesAreListedReadAndCopied) {
  // Each name holds something Windows does not allow: a colon, a backslash, a question mark, a
  // byte that is not valid UTF-8 and a control character.
  const std::string odd[] = {"a:b.txt", "back\\slash.txt", "q?.txt", "bad\xFF.txt", "ctl\x01.txt"};
  for (const std::string& name : odd) write_file(path(name), "content of " + name);
  mkdir(path("sub").c_str(), 0755);
  write_file(path("sub/x.txt"), "x");

  std::set<std::u16string> names = list(u"*.*");
  EXPECT_EQ(names.size(), 8u);  // five files, sub, "." and ".."
  EXPECT_TRUE(names.count(u"."));
  EXPECT_TRUE(names.count(u"sub"));
  for (const std::string& name : odd) {
    std::u16string w(name.size(), u'\0');
    w.resize(linux_name_to_windows(name.data(), name.size(), w.data()));
    // ASSERT, because reading and copying under a name that was not listed would only add failures
    // that follow from this one.
    ASSERT_TRUE(names.count(w)) << name;
    EXPECT_EQ(read_all(w), "content of " + name);
    // The escaped name holds no real backslash, so the one after \"sub\" is the only step in this
    // relative path.
    std::u16string copy = u"sub\\" + w;
    ASSERT_TRUE(CopyFileW(wpath(w).c_str(), wpath(copy).c_str(), TRUE)) << name;
    // The copy is read under its Linux name. Reading it back through the same mapping would also
    // succeed if the copy had landed under a wrong name.
    std::ifstream in(path("sub/" + name), std::ios::binary);
    std::string copied((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(copied, "content of " + name);
  }
  // The odd names all end in .txt and are matched whatever the case; sub does not match, and x.txt
  // lies a folder deeper.
  EXPECT_EQ(list(u"*.TXT").size(), 5u);
  EXPECT_EQ(list(u"sub\\*").size(), 8u);  // x.txt, five copies, "." and ".."
  EXPECT_TRUE(list(u"*.none").empty());
  // Left by the search inside list(): the folder exists but nothing in it matches. The missing
  // folder below gives the path error instead.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  WIN32_FIND_DATAW data;
  EXPECT_EQ(FindFirstFileW(wpath(u"nodir\\*").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(FileTree, EveryListedNameOpens) {
  // Names that hold the private-use characters of the escape themselves (as
  // Samba and macOS shares write them), names ending in a blank or a dot,
  // a mix of both, and such names in folders of their own. Each is listed,
  // opens, and copies under the name it is listed by, which is its own name
  // on disk.
  struct Case {
    const char* name;
    const char* copy;  // the Linux name of the copy
  } cases[] = {
      {"star\xEF\x80\xAA.txt", "star\xEF\x80\xAA.txt"},
      {"ff\xEF\x83\xBF", "ff\xEF\x83\xBF"},
      {"trail ", "trail "},
      {"dot.", "dot."},
      {"mixed\xEF\x80\xBA. ", "mixed\xEF\x80\xBA. "},
      {"dir \xEF\x80\xAE/inner\xEF\x80\xA0.txt", "inner\xEF\x80\xA0.txt"},
      {"d.d./x.", "x."},
  };
  mkdir(path("dir \xEF\x80\xAE").c_str(), 0755);
  mkdir(path("d.d.").c_str(), 0755);
  mkdir(path("copies").c_str(), 0755);
  for (const Case& c : cases) write_file(path(c.name), std::string("content of ") + c.name);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Converts the whole path and then cuts off the root with its backslash, so that folder names
    // are escaped by the same rules as file names.
    std::u16string w = linux_path_to_windows(path(c.name)).substr(wroot_.size() + 1);
    // A backslash within a Linux name would be escaped by now, so the last real one separates
    // folder and file. The folder part keeps it, so that folder and leaf can be joined again as
    // they are; for a file in the root it is empty.
    size_t slash = w.rfind(u'\\');
    std::u16string folder = slash == std::u16string::npos ? u"" : w.substr(0, slash + 1);
    std::u16string leaf = w.substr(folder.size());
    EXPECT_EQ(list(folder + u"*").count(leaf), 1u);
    EXPECT_EQ(read_all(w), std::string("content of ") + c.name);
    ASSERT_TRUE(CopyFileW(wpath(w).c_str(), wpath(u"copies\\" + leaf).c_str(), TRUE));
    struct stat st;
    // Looks for the exact Linux name, since a read through the Windows name alone cannot show what
    // the copy is called on disk.
    EXPECT_EQ(stat(path(std::string("copies/") + c.copy).c_str(), &st), 0);
    EXPECT_EQ(read_all(u"copies\\" + leaf), std::string("content of ") + c.name);
  }
  // When both the forbidden character and the private-use character exist,
  // each has its own Windows name.
  write_file(path("both*"), "escaped");
  // U+F02A is the bytes EF 80 AA in UTF-8. Since U+F02A already stands for the star, 0x2A, the
  // literal character is escaped byte by byte and becomes U+F0EF U+F080 U+F0AA.
  write_file(path("both\xEF\x80\xAA"), "literal");
  EXPECT_EQ(read_all(u"both\uF02A"), "escaped");
  EXPECT_EQ(read_all(u"both\uF0EF\uF080\uF0AA"), "literal");
}

// Every name Linux allows maps to one Windows name and back to itself, with
// both members of each pair that the escape could confuse present at once:
// each lists once, reads its own content and copies to its own name.
TEST_F(FileTree, NameMappingIsExactBothWays) {
  // The literals are split after some hex escapes, as in \"\\xBA\" \"f.txt\", because a following
  // hex digit would be read as part of the escape.
  const std::string names[] = {
      "e:f.txt",     "e\xEF\x80\xBA" "f.txt",  // ":" and U+F03A
      "a\\b",        "a\xEF\x81\x9C" "b",      // "\\" and U+F05C
      "x\xFFy",      "x\xEF\x83\xBFy",        // the byte FF and U+F0FF
      "q?",          "q\xEF\x80\xBF",         // "?" and U+F03F
      "t ",          "t\xEF\x80\xA0",         // a trailing blank and U+F020
      "d.",          "d\xEF\x80\xAE",         // a trailing dot and U+F02E
      "nl\nname",    "nl\xEF\x80\x8Aname",     // a line break and U+F00A
      "bad\xC3(",    "ok\xC3\xA9",              // invalid and valid UTF-8
      "A\xEF\x81\x81", "\xEF\x80\x80zero",     // U+F041 and U+F000
  };
  mkdir(path("names").c_str(), 0755);
  mkdir(path("copies").c_str(), 0755);
  for (const std::string& n : names) write_file(path("names/" + n), "content of " + n);
  std::set<std::u16string> listed = list(u"names\\*");
  listed.erase(u".");
  listed.erase(u"..");
  // Two Linux names that shared one Windows name would fall together in the set and make it
  // smaller than the array.
  ASSERT_EQ(listed.size(), std::size(names));
  for (const std::u16string& w : listed) {
    std::string back;
    // The listing has an order of its own, so the Linux name recovered here is what tells which
    // content to expect.
    ASSERT_TRUE(windows_name_to_linux(w.data(), w.size(), &back));
    SCOPED_TRACE(back);
    EXPECT_EQ(read_all(u"names\\" + w), "content of " + back);
    ASSERT_TRUE(CopyFileW(wpath(u"names\\" + w).c_str(), wpath(u"copies\\" + w).c_str(), TRUE));
    EXPECT_EQ(read_all(u"copies\\" + w), "content of " + back);
    struct stat st;
    EXPECT_EQ(lstat(path("copies/" + back).c_str(), &st), 0);
  }
  size_t copies = 0;
  // Counts on the Linux side. Together with the lstat of each name this shows that every copy has
  // a file of its own and that no stray ones were made.
  for (const auto& entry : std::filesystem::directory_iterator(path("copies"))) copies += entry.is_regular_file();
  EXPECT_EQ(copies, std::size(names));
}

TEST_F(FileTree, NamesDifferingInCaseStayTwoFiles) {
  // Creating, copying to, moving to and writing a name whose exact form does
  // not exist makes that name; the entry that differs only in case keeps its
  // content.
  write_file(path("source.htm"), "upper");
  // The functions take the target first and the source second, the other way round from CopyFileW.
  // The lambdas capture nothing, which lets them convert to plain function pointers.
  struct Case {
    const char* name;
    bool (*make)(const std::u16string& target, const std::u16string& source);
  } cases[] = {
      {"CopyFileW", [](const std::u16string& t, const std::u16string& s) { return CopyFileW(s.c_str(), t.c_str(), TRUE) != 0; }},
      {"CopyFileW over", [](const std::u16string& t, const std::u16string& s) { return CopyFileW(s.c_str(), t.c_str(), FALSE) != 0; }},
      {"MoveFileExW",
       [](const std::u16string& t, const std::u16string& s) {
         // A move takes its source away, so a copy is moved instead and source.htm stays for the
         // other rows.
         std::u16string moved = s + u".moving";
         return CopyFileW(s.c_str(), moved.c_str(), FALSE) && MoveFileExW(moved.c_str(), t.c_str(), MOVEFILE_REPLACE_EXISTING);
       }},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each row, so that every operation starts with casea.htm alone and not with
    // a CaseA.htm left by the row before.
    std::string folder = "copy" + std::to_string(round++);
    mkdir(path(folder).c_str(), 0755);
    write_file(path(folder + "/casea.htm"), "lower");
    // The folder name is plain ASCII, so widening it character by character is enough.
    std::u16string target = wpath(std::u16string(folder.begin(), folder.end()) + u"\\CaseA.htm");
    ASSERT_TRUE(c.make(target, wpath(u"source.htm")));
    // Opened with their exact Linux names, so no search that ignores case can answer one with the
    // other.
    std::ifstream lower(path(folder + "/casea.htm")), upper(path(folder + "/CaseA.htm"));
    std::string a((std::istreambuf_iterator<char>(lower)), std::istreambuf_iterator<char>());
    std::string b((std::istreambuf_iterator<char>(upper)), std::istreambuf_iterator<char>());
    EXPECT_EQ(a, "lower");
    EXPECT_EQ(b, "upper");
  }
  // Every disposition that may create makes the exact name; opening what
  // exists still finds it whatever the case.
  for (DWORD disposition : {CREATE_NEW, CREATE_ALWAYS, OPEN_ALWAYS}) {
    SCOPED_TRACE(disposition);
    std::string folder = "create" + std::to_string(disposition);
    mkdir(path(folder).c_str(), 0755);
    write_file(path(folder + "/casea.htm"), "lower");
    std::u16string wfolder(folder.begin(), folder.end());
    HANDLE h = CreateFileW(wpath(wfolder + u"\\CaseA.htm").c_str(), GENERIC_WRITE, 0, nullptr, disposition, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));  // nothing existed under that name
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(h, "upper", 5, &n, nullptr));
    // Has to come before the reads, as this handle shares nothing and read_all would be refused.
    CloseHandle(h);
    // With both forms in the folder, the exact name must win over one that differs only in case.
    EXPECT_EQ(read_all(wfolder + u"\\casea.htm"), "lower");
    EXPECT_EQ(read_all(wfolder + u"\\CaseA.htm"), "upper");
  }
  write_file(path("only.htm"), "only");
  EXPECT_EQ(read_all(u"ONLY.HTM"), "only");
  // TRUNCATE_EXISTING never creates, so it may find only.htm under another case; the empty content
  // afterwards shows that this very file was cut.
  HANDLE h = CreateFileW(wpath(u"ONLY.HTM").c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_EQ(read_all(u"only.htm"), "");
  // A folder of a name that differs in case is a folder of its own.
  mkdir(path("images").c_str(), 0755);
  EXPECT_TRUE(CreateDirectoryW(wpath(u"Images").c_str(), nullptr));
  struct stat st;
  EXPECT_EQ(stat(path("Images").c_str(), &st), 0);
  EXPECT_EQ(stat(path("images").c_str(), &st), 0);
}

TEST_F(FileTree, NamesAreFoundWithoutRegardToCase) {
  mkdir(path("Folder").c_str(), 0755);
  mkdir(path("Folder/Inner").c_str(), 0755);
  write_file(path("Folder/Inner/File.TXT"), "found");
  // Every step of the path is written in another case than on disk, the folders as well as the
  // file.
  EXPECT_EQ(read_all(u"folder\\INNER\\file.txt"), "found");
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(wpath(u"FOLDER\\inner\\file.txt").c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::u16string(data.cFileName), u"File.TXT");  // the name on disk
  FindClose(h);
  // A new file in an existing folder written in another case lands there.
  h = CreateFileW(wpath(u"FOLDER\\new.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  struct stat st;
  EXPECT_EQ(stat(path("Folder/new.txt").c_str(), &st), 0);
  // A rename that changes only the case renames.
  ASSERT_TRUE(MoveFileExW(wpath(u"folder\\new.txt").c_str(), wpath(u"folder\\NEW.txt").c_str(), 0));
  EXPECT_EQ(stat(path("Folder/NEW.txt").c_str(), &st), 0);
  // Linux tells the two names apart, so both checks are needed: the new one exists and the old one
  // is gone, which rules out a copy or a move that did nothing.
  EXPECT_NE(stat(path("Folder/new.txt").c_str(), &st), 0);
}

TEST_F(FileTree, AttributesAndTimes) {
  if (test_rerun_unprivileged()) return;  // root may delete a read-only file
  write_file(path("plain.txt"), "abc");
  write_file(path(".hidden"), "");
  write_file(path("ro.txt"), "");
  // Without any write permission the file shows as read-only.
  chmod(path("ro.txt").c_str(), 0444);
  mkdir(path("dir").c_str(), 0755);
  // The target is relative to the folder of the link. A link to a folder carries the directory
  // attribute as well as the reparse point, while one that leads nowhere counts as a file.
  ASSERT_EQ(symlink("dir", path("link").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", path("dangling").c_str()), 0);
  struct Case {
    const char16_t* name;
    DWORD attributes;
  } cases[] = {
      {u"plain.txt", FILE_ATTRIBUTE_ARCHIVE},
      {u".hidden", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN},
      {u"dir", FILE_ATTRIBUTE_DIRECTORY},
      {u"link", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT},
      {u"dangling", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetFileAttributesW(wpath(c.name).c_str()), c.attributes) << utf8(c.name);
  }
  EXPECT_EQ(GetFileAttributesW(wpath(u"ro.txt").c_str()), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
  // Linux itself would allow this, since unlink asks for write permission on the folder and not on
  // the file. The refusal is the Windows rule, and the file has to survive it for the steps below.
  EXPECT_FALSE(DeleteFileW(wpath(u"ro.txt").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // FILE_ATTRIBUTE_NORMAL carries no read-only flag, so setting it makes the file writable, and
  // the delete further down can succeed.
  ASSERT_TRUE(SetFileAttributesW(wpath(u"ro.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesW(wpath(u"ro.txt").c_str()), FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_TRUE(DeleteFileW(wpath(u"ro.txt").c_str()));
  EXPECT_EQ(GetFileAttributesW(wpath(u"ro.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesW(wpath(u"nodir\\x").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesW(u"C:\\"), FILE_ATTRIBUTE_DIRECTORY);

  WIN32_FILE_ATTRIBUTE_DATA info;
  ASSERT_TRUE(GetFileAttributesExW(wpath(u"plain.txt").c_str(), GetFileExInfoStandard, &info));
  EXPECT_EQ(info.nFileSizeLow, 3u);

  // Access and modification times are set; a creation time is refused
  // after the others were applied.
  HANDLE h =
      CreateFileW(wpath(u"plain.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 3, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  FILETIME when = filetime_from_unix(1000000000, 0);  // 2001-09-09
  // Differs from the write time, so a mix-up of the two would be seen.
  FILETIME access_time = filetime_from_unix(1100000000, 500000000);
  ASSERT_TRUE(SetFileTime(h, nullptr, &access_time, &when));
  FILETIME created, accessed, written;
  ASSERT_TRUE(GetFileTime(h, &created, &accessed, &written));
  EXPECT_EQ(filetime_to_int64(written), filetime_to_int64(when));
  EXPECT_EQ(filetime_to_int64(accessed), filetime_to_int64(access_time));
  FILETIME later = filetime_from_unix(1200000000, 0);
  // The call fails because of the creation time, yet the write time passed along with it has taken
  // effect, which the next read proves. A caller cannot take this failure to mean that nothing
  // changed.
  EXPECT_FALSE(SetFileTime(h, &later, nullptr, &later));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &written));
  EXPECT_EQ(filetime_to_int64(written), filetime_to_int64(later));
  BY_HANDLE_FILE_INFORMATION by_handle;
  ASSERT_TRUE(GetFileInformationByHandle(h, &by_handle));
  struct stat st;
  stat(path("plain.txt").c_str(), &st);
  // The file index is the inode number; its low half holds the lower 32 bits.
  EXPECT_EQ(by_handle.nFileIndexLow, static_cast<DWORD>(st.st_ino & 0xFFFFFFFFu));
  EXPECT_EQ(by_handle.nFileSizeLow, 3u);
  CloseHandle(h);
}

TEST_F(FileTree, FoldersMovesAndPrivateCreation) {
  EXPECT_TRUE(CreateDirectoryW(wpath(u"d").c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryW(wpath(u"d").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(CreateDirectoryW(wpath(u"x\\y").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  SECURITY_ATTRIBUTES private_sa = {sizeof(SECURITY_ATTRIBUTES), platform_private_security_descriptor(), FALSE};
  ASSERT_TRUE(CreateDirectoryW(wpath(u"p").c_str(), &private_sa));
  HANDLE h = CreateFileW(wpath(u"p\\f").c_str(), GENERIC_WRITE, 0, &private_sa, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  struct stat st;
  stat(path("p").c_str(), &st);
  // The mask drops the file type bits from the mode. The folder is open to its owner only, and so
  // is the file below, which has no execute permission.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  stat(path("p/f").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  write_file(path("d/a.txt"), "a");
  write_file(path("b.txt"), "b");
  // Without the replace flag an existing target stops the move. b.txt stays where it was, so the
  // same move can be repeated with the flag.
  EXPECT_FALSE(MoveFileExW(wpath(u"b.txt").c_str(), wpath(u"d\\a.txt").c_str(), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(MoveFileExW(wpath(u"b.txt").c_str(), wpath(u"d\\a.txt").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(read_all(u"d\\a.txt"), "b");
  EXPECT_FALSE(RemoveDirectoryW(wpath(u"d").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  // Source and target are the same file, which exists, so the copy is refused and the content is
  // not touched.
  EXPECT_FALSE(CopyFileW(wpath(u"d\\a.txt").c_str(), wpath(u"d\\a.txt").c_str(), TRUE));
  EXPECT_TRUE(DeleteFileW(wpath(u"d\\a.txt").c_str()));
  EXPECT_TRUE(RemoveDirectoryW(wpath(u"d").c_str()));
  // DeleteFileW is for files; a folder gives access denied, whereas RemoveDirectoryW on a folder
  // with content gives its own error, as above.
  EXPECT_FALSE(DeleteFileW(wpath(u"p").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(FileTree, SpecialFilesNeverBlockAReader) {
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
  EXPECT_EQ(GetFileAttributesW(wpath(u"pipe").c_str()), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_SYSTEM);
  // No process has the pipe open for writing. A plain blocking open for reading would wait for one
  // forever; here the read has to succeed at once with zero bytes.
  EXPECT_EQ(read_all(u"pipe"), "");
}

TEST_F(FileTree, CurrentDirectoryFollowsWindowsPaths) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  mkdir(path("Here").c_str(), 0755);
  ASSERT_TRUE(SetCurrentDirectoryW(wpath(u"here").c_str()));
  char16_t buffer[600];
  DWORD n = GetCurrentDirectoryW(600, buffer);
  // The folder was asked for as \"here\" but is reported with its name on disk.
  EXPECT_EQ(std::u16string(buffer, n), wpath(u"Here"));
  write_file(path("Here/rel.txt"), "relative");
  // The relative name is found only if the current directory of the process really moved.
  EXPECT_EQ(GetFileAttributesW(u"rel.txt"), FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_FALSE(SetCurrentDirectoryW(wpath(u"nothing").c_str()));
  ASSERT_EQ(chdir(cwd), 0);
}

}  // namespace

namespace {

// An open with the share mode spelled out; the default disposition neither creates nor truncates
// the file.
HANDLE open_shared(const std::u16string& path, DWORD access, DWORD share, DWORD disposition = OPEN_EXISTING) {
  return CreateFileW(path.c_str(), access, share, nullptr, disposition, 0, nullptr);
}

TEST_F(FileTree, ShareModesHoldAmongOpens) {
  write_file(path("f.txt"), "content");
  const std::u16string f = wpath(u"f.txt");
  const DWORD R = GENERIC_READ, W = GENERIC_WRITE, RW = R | W;
  const DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE, SRW = SR | SW;
  // Two opens go together only if each one's access is allowed by the share mode of the other, so
  // both directions are tried. In the second row the second open wants to write while the first
  // shares reading only, which is refused although the second one shares everything.
  struct Case {
    DWORD access1, share1, access2, share2;
    bool second_opens;
  } cases[] = {
      {R, SR, R, SR, true},                              // two readers that let each other read
      {R, SR, W, SRW, false},                            // the first denies writing
      {R, SRW, W, SRW, true},   {W, SRW, R, SR, false},  // the second denies writing, the first writes
      {R, 0, R, SRW, false},                             // the first denies reading
      {RW, SRW, RW, SRW, true}, {0, 0, R, 0, true},      // an open without data access takes no part
  };
  for (const Case& c : cases) {
    HANDLE first = open_shared(f, c.access1, c.share1);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    SetLastError(0);
    HANDLE second = open_shared(f, c.access2, c.share2);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.second_opens)
        << c.access1 << "/" << c.share1 << " then " << c.access2 << "/" << c.share2;
    if (second != INVALID_HANDLE_VALUE) {
      CloseHandle(second);
    } else {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    }
    // Frees the file for the next row, which expects nobody else to have it open.
    CloseHandle(first);
  }
  // Closing releases; a refused truncating open leaves the content alone.
  HANDLE reader = open_shared(f, R, SR);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  // CREATE_ALWAYS would empty the file, so the share check must come before the truncation. The
  // read that follows shows the content is still there; it gets in because both readers share
  // reading.
  EXPECT_EQ(open_shared(f, W, SRW, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(read_all(u"f.txt"), "content");
  CloseHandle(reader);
  // The same disposition succeeds once the reader is closed, even with nothing shared, and now
  // does empty the file.
  HANDLE writer = open_shared(f, W, 0, CREATE_ALWAYS);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  CloseHandle(writer);
  EXPECT_EQ(read_all(u"f.txt"), "");

  // Another process sees the same locks.
  HANDLE exclusive = open_shared(f, RW, 0);
  ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
  pid_t child = fork();
  if (child == 0) {
    HANDLE h = open_shared(f, R, SRW);
    // Hands the result over as the exit status. _exit ends the child without running the exit
    // handlers or the rest of the tests a second time.
    _exit(h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child ended by a signal has no exit status, so WIFEXITED is checked first.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  CloseHandle(exclusive);
}

TEST_F(FileTree, TemporaryFolderAndNames) {
  char16_t temp[600];
  DWORD n = GetTempPathW(600, temp);
  // More than the three characters of a bare \"C:\\\".
  ASSERT_GT(n, 3u);
  EXPECT_EQ(temp[n - 1], u'\\');
  std::string linux_temp;
  ASSERT_TRUE(windows_path_to_linux(temp, &linux_temp));
  struct stat st;
  // lstat does not follow links, so a symbolic link to a folder would not pass the check below.
  ASSERT_EQ(lstat(linux_temp.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, geteuid());
  // A buffer that is too small yields the size needed, terminator included, while success yields
  // the length without it; hence one more than before.
  EXPECT_EQ(GetTempPathW(2, temp), n + 1);

  char16_t name[MAX_PATH];
  // Only the first three characters of the prefix are used, so \"TWTX\" gives a name that starts
  // with TWT. The number 0 asks for a free one to be chosen and the file to be created, as the
  // attributes below confirm.
  UINT first = GetTempFileNameW(wroot_.c_str(), u"TWTX", 0, name);
  ASSERT_NE(first, 0u);
  std::u16string made(name);
  // rfind with position 0 can match only at the start, so this is a test for the prefix.
  EXPECT_EQ(made.rfind(wroot_ + u"\\TWT", 0), 0u);
  EXPECT_EQ(made.substr(made.size() - 4), u".TMP");
  EXPECT_EQ(GetFileAttributesW(name), FILE_ATTRIBUTE_ARCHIVE);
  UINT second = GetTempFileNameW(wroot_.c_str(), u"TWT", 0, name);
  // The first file still exists, so its number is taken.
  EXPECT_NE(second, first);
  // A number other than 0 is used as it is, written in hexadecimal, and returned without looking
  // for a free name.
  EXPECT_EQ(GetTempFileNameW(wroot_.c_str(), u"TWT", 0x1A2B, name), 0x1A2Bu);
  EXPECT_EQ(std::u16string(name), wroot_ + u"\\TWT1A2B.TMP");
  EXPECT_EQ(GetFileAttributesW(name), INVALID_FILE_ATTRIBUTES);  // only named
  EXPECT_EQ(GetTempFileNameW((wroot_ + u"\\none").c_str(), u"TWT", 0, name), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
}

TEST(FileDrives, OneFixedDriveAndItsRoots) {
  EXPECT_EQ(GetDriveTypeW(u"C:\\"), DRIVE_FIXED);
  EXPECT_EQ(GetDriveTypeA("c:"), DRIVE_FIXED);
  EXPECT_EQ(GetDriveTypeA("Q:\\"), DRIVE_NO_ROOT_DIR);
  EXPECT_EQ(GetDriveTypeW(u"\\\\srv\\share\\"), DRIVE_NO_ROOT_DIR);
  // One bit per drive letter from A upwards: A is 1, B is 2 and C is 4, so 4 means drive C alone.
  EXPECT_EQ(GetLogicalDrives(), 4u);
  // A drive is a root only with its backslash, as \"C:\" alone is a relative path. A server, or a
  // server with its share, is a root with no more behind it than a closing backslash.
  struct Case {
    const char16_t* path;
    BOOL root;
  } cases[] = {{u"C:\\", TRUE},
               {u"\\", TRUE},
               {u"\\\\srv", TRUE},
               {u"\\\\srv\\share", TRUE},
               {u"\\\\srv\\share\\", TRUE},
               {u"C:", FALSE},
               {u"C:\\a", FALSE},
               {u"\\\\srv\\share\\x", FALSE},
               {u"", FALSE}};
  for (const Case& c : cases) EXPECT_EQ(PathIsRootW(c.path), c.root) << utf8(c.path);
}

}  // namespace
