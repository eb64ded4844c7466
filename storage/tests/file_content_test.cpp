// File: lines, memory mode, comparisons, copies and times.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "core/tw_datetime.h"
#include "platform/file.h"
#include "platform/threads.h"
#include "storage/tests/file_test_support.h"
#include "storage/tw_file.h"

namespace {

using FileContentTest = FileFixture;

std::string utf16le(const std::string& ascii, bool mark) {
  std::string out = mark ? std::string("\xFF\xFE", 2) : std::string();
  for (char c : ascii) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

std::string utf16be(const std::string& ascii) {
  std::string out("\xFE\xFF", 2);
  for (char c : ascii) {
    out.push_back('\0');
    out.push_back(c);
  }
  return out;
}

TEST_F(FileContentTest, ReadLineKeepsBreaksAndJoinsPairsAcrossSteps) {
  std::string x255(255, 'x'), x600(600, 'x');
  struct Case {
    std::string content;
    int max;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb", INT_MAX, {"a\r\n", "b"}},
      {"a\n\rb\r", INT_MAX, {"a\n\r", "b\r"}},
      {"\r\n\r\n", INT_MAX, {"\r\n", "\r\n"}},
      {"", INT_MAX, {}},
      // A lone CR closing a full step takes its LF from the next step...
      {x255 + "\r\nz", INT_MAX, {x255 + "\r\n", "z"}},
      // ... and gives any other byte back.
      {x255 + "\ry", INT_MAX, {x255 + "\r", "y"}},
      {x255 + "\n\r", INT_MAX, {x255 + "\n\r"}},
      {x600 + "\n", INT_MAX, {x600 + "\n"}},
      // max bounds one call; the rest comes with the next.
      {"abcdef\n", 3, {"abc", "def", "\n"}},
  };
  for (bool memory : {false, true}) {
    for (const Case& c : cases) {
      File f;
      open_with(f, "lines.txt", c.content, memory ? static_cast<uint32_t>(kFileMemory) : 0u);
      ASSERT_EQ(f.in_memory_mode(), memory);
      std::vector<std::string> got;
      String line;
      while (f.read_line(&line, c.max)) {
        got.push_back(bytes_of(line));
        line.set_length(0);
        ASSERT_LT(got.size(), 10u);
      }
      EXPECT_EQ(got, c.lines) << "memory " << memory << " content " << c.content.size();
    }
  }
}

TEST_F(FileContentTest, LineCountOfEightBitAndUtf16Text) {
  std::string big(70000, 'x');
  struct Case {
    std::string content;
    int lines;
  } cases[] = {
      {"", 0},
      {"abc", 1},
      {"abc\r\n", 1},
      {"a\r\n\r\nb", 3},
      {"a\n\r\n\rb", 3},
      {"\r\r", 2},
      {"\n", 1},
      {big + "\r\n" + big, 2},
      {utf16le("a\r\n\r\nb", true), 3},
      {utf16le("abc\r\n", true), 1},
      {utf16be("a\r\n\r\nb"), 3},
      {std::string("\xFF\xFE", 2), 0},
      // Without its mark UTF-16 reads as bytes: the zero bytes are text.
      {utf16le("a\r\n", false), 3},
  };
  for (const Case& c : cases) {
    File f;
    open_with(f, "count.txt", c.content);
    ASSERT_TRUE(f.seek(c.content.size() / 2));
    EXPECT_EQ(f.line_count(), c.lines) << c.content.size();
    EXPECT_EQ(f.position(), static_cast<int>(c.content.size() / 2));
    f.close();
    EXPECT_EQ(file_line_count_w(wpath(u"count.txt").w_str()), c.lines);
  }
  File closed;
  EXPECT_EQ(closed.line_count(), -1);
  EXPECT_EQ(file_line_count_w(wpath(u"missing.txt").w_str()), -1);
}

TEST_F(FileContentTest, MemoryModeWritesBackAtClose) {
  File f;
  open_with(f, "m.txt", "0123456789", kFileMemory);
  ASSERT_TRUE(f.in_memory_mode());
  ASSERT_TRUE(f.seek(4));
  EXPECT_TRUE(f.write("ab", 2));
  EXPECT_TRUE(f.seek_from_end(0));
  EXPECT_TRUE(f.write("XYZ", 3));
  EXPECT_EQ(f.size64(), 13);
  EXPECT_EQ(disk("m.txt"), "0123456789");  // only the buffer changed
  ASSERT_TRUE(f.seek(2));
  EXPECT_TRUE(f.truncate_here());
  EXPECT_EQ(f.size_get(), 2);
  EXPECT_TRUE(f.write("!", 1));
  // Asking for memory mode again keeps what was written in memory.
  ASSERT_NE(f.load_to_memory(), nullptr);
  EXPECT_EQ(f.size_get(), 3);
  EXPECT_TRUE(f.close());
  EXPECT_EQ(disk("m.txt"), "01!");

  // Entered later, memory mode keeps the position; unchanged, nothing is
  // written back.
  open_with(f, "n.txt", "abcdef");
  ASSERT_TRUE(f.seek(3));
  String* buffer = f.load_to_memory();
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(bytes_of(*buffer), "abcdef");
  EXPECT_EQ(f.position(), 3);
  EXPECT_EQ(f.load_to_memory(), buffer);
  EXPECT_EQ(f.read_byte(), 'd');
  EXPECT_TRUE(f.contents_equal(&f));
  file("n.txt", "changed on disk");
  EXPECT_TRUE(f.close());
  EXPECT_EQ(disk("n.txt"), "changed on disk");
}

// The buffer of memory mode cannot go back to a device that is full: close
// reports it instead of losing the data silently.
TEST_F(FileContentTest, MemoryModeReportsAFailedWriteBack) {
  if (access("/dev/full", R_OK | W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  File f;
  ASSERT_EQ(f.open_w(u"C:\\dev\\full", kFileOpenExisting), kFileSuccess);
  ASSERT_NE(f.load_to_memory(), nullptr);
  EXPECT_TRUE(f.write("data", 4));
  SetLastError(0);
  EXPECT_FALSE(f.close());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_FALSE(f.error_text().is_empty());
  EXPECT_FALSE(f.is_open());
  EXPECT_TRUE(f.close());  // nothing left to report

  // memory_mode_end alone reports the same and leaves the file open.
  ASSERT_EQ(f.open_w(u"C:\\dev\\full", kFileOpenExisting | kFileMemory), kFileSuccess);
  EXPECT_TRUE(f.write("data", 4));
  EXPECT_FALSE(f.memory_mode_end());
  EXPECT_TRUE(f.is_open());
  EXPECT_FALSE(f.in_memory_mode());
  EXPECT_TRUE(f.close());
}

TEST_F(FileContentTest, FinalNewlinesInEachEncoding) {
  struct Case {
    std::string content;
    int form;  // 0 8-bit, 1 UTF-16LE, 2 UTF-16BE
    std::string after;
  } cases[] = {
      {"", 0, ""},
      {"a", 0, "a\r\n"},
      {"a\n", 0, "a\n"},
      {"a\r", 0, "a\r"},
      {"", 1, ""},
      {std::string("\xFF\xFE", 2), 1, std::string("\xFF\xFE", 2)},
      {utf16le("a", true), 1, utf16le("a\r\n", true)},
      {utf16le("a\n", true), 1, utf16le("a\n", true)},
      {std::string("\xFE\xFF", 2), 2, std::string("\xFE\xFF", 2)},
      {utf16be("a"), 2, utf16be("a\r\n")},
      {utf16be("a\r"), 2, utf16be("a\r")},
  };
  for (const Case& c : cases) {
    File f;
    open_with(f, "nl.txt", c.content);
    bool ok = c.form == 0   ? f.ensure_final_newline()
              : c.form == 1 ? f.ensure_final_newline_utf16le()
                            : f.ensure_final_newline_utf16be();
    EXPECT_TRUE(ok);
    f.close();
    EXPECT_EQ(disk("nl.txt"), c.after) << c.form << " " << c.content.size();
  }
}

TEST_F(FileContentTest, ContentComparisonsAndCopies) {
  std::string big(200000, 'q');
  big[150000] = 'r';
  File f;
  open_with(f, "big.bin", big);
  ASSERT_TRUE(f.seek(7));
  EXPECT_TRUE(f.content_equals(big.data(), static_cast<int>(big.size())));
  EXPECT_EQ(f.position(), 7);
  std::string other = big;
  other[150000] = 'q';
  EXPECT_FALSE(f.content_equals(other.data(), static_cast<int>(other.size())));
  EXPECT_FALSE(f.content_equals(big.data(), 10));

  // Copies: a range, a count cut to the size, nothing left.
  File dest;
  ASSERT_EQ(dest.open_w(wpath(u"copy.bin"), kFileModeWrite), kFileSuccess);
  EXPECT_TRUE(f.copy_to(&dest, 149990, 20));
  String buffer;
  EXPECT_TRUE(f.copy_to(&dest, 199990, 1000, &buffer));
  EXPECT_EQ(buffer.length, 16384);
  EXPECT_TRUE(f.copy_to(&dest, 300000, 10));
  EXPECT_FALSE(f.copy_to(&dest, -1, 10));
  dest.close();
  EXPECT_EQ(disk("copy.bin"), big.substr(149990, 20) + big.substr(199990));
  File reader;
  ASSERT_EQ(reader.open_w(wpath(u"copy.bin"), kFileModeRead), kFileSuccess);
  EXPECT_FALSE(f.copy_to(&reader, 0, 10));  // no write access
  f.close();

  // Whole files.
  file("same.bin", big);
  file("other.bin", other);
  file("empty1", "");
  file("empty2", "");
  EXPECT_TRUE(file_compare_w(wpath(u"big.bin").w_str(), wpath(u"same.bin").w_str()));
  EXPECT_FALSE(file_compare_w(wpath(u"big.bin").w_str(), wpath(u"other.bin").w_str()));
  EXPECT_FALSE(file_compare_w(wpath(u"big.bin").w_str(), wpath(u"copy.bin").w_str()));
  EXPECT_TRUE(file_compare_w(wpath(u"empty1").w_str(), wpath(u"empty2").w_str()));
  EXPECT_FALSE(file_compare_w(wpath(u"big.bin").w_str(), wpath(u"missing").w_str()));
  EXPECT_FALSE(file_compare_w(u"", wpath(u"big.bin").w_str()));
  String big_string(big.data(), static_cast<int>(big.size()));
  EXPECT_TRUE(file_content_equals_string_w(wpath(u"big.bin").w_str(), big_string));
  EXPECT_TRUE(file_content_equals_w(wpath(u"empty1").w_str(), "", 0));
  EXPECT_FALSE(file_content_equals_w(wpath(u"missing").w_str(), "", 0));
  EXPECT_FALSE(file_content_equals_w(u"", "", 0));
}

std::vector<int64_t> g_reports;
DWORD g_tick = 0;
DWORD fast_clock() { return g_tick += 300; }

TEST_F(FileContentTest, ComparisonReportsProgressAndCanBeStopped) {
  std::string big(200000, 'q');
  file("a.bin", big);
  file("b.bin", big);
  tick_count_source_set(fast_clock);
  g_reports.clear();
  auto record = [](int64_t done, int64_t total, const void* text, void* user) {
    EXPECT_EQ(total, 200000);
    EXPECT_EQ(text, nullptr);
    g_reports.push_back(done);
    return user != nullptr && done >= 131072;
  };
  EXPECT_TRUE(file_compare_w(wpath(u"a.bin").w_str(), wpath(u"b.bin").w_str(), record, nullptr));
  EXPECT_EQ(g_reports, (std::vector<int64_t>{65536, 131072, 196608, 200000}));
  g_reports.clear();
  int stop = 1;
  EXPECT_FALSE(file_compare_w(wpath(u"a.bin").w_str(), wpath(u"b.bin").w_str(), record, &stop));
  EXPECT_EQ(g_reports, (std::vector<int64_t>{65536, 131072}));
  tick_count_source_set(nullptr);
}

TEST_F(FileContentTest, TimesThroughTheHandle) {
  File f;
  open_with(f, "t.txt", "x");
  FileDate date;
  date.year = 2021;
  date.month = 3;
  date.day = 14;
  date.hour = 15;
  date.minute = 9;
  date.second = 26;
  EXPECT_TRUE(f.modified_set_utc(date));
  FILETIME utc;
  ASSERT_TRUE(f.modified_get_utc(&utc));
  FileDate back;
  ASSERT_TRUE(file_date_from_filetime(&back, utc));
  EXPECT_EQ(file_date_compare(back, date), 0);
  struct stat st;
  ASSERT_EQ(stat((root_ + "/t.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1615734566);  // 2021-03-14 15:09:26 UTC

  // Local forms round-trip, whatever the zone.
  EXPECT_TRUE(f.modified_set(date));
  FILETIME local;
  ASSERT_TRUE(f.modified_get(&local));
  ASSERT_TRUE(file_date_from_filetime(&back, local));
  EXPECT_EQ(file_date_compare(back, date), 0);
  DateTime when = DateTime::none();
  ASSERT_TRUE(f.modified_get_datetime(&when));
  EXPECT_EQ(when.year, 2021);
  EXPECT_EQ(when.month, 3);
  EXPECT_EQ(when.day, 14);
  EXPECT_EQ(when.hour, 15);
  EXPECT_EQ(when.second, 26);

  EXPECT_TRUE(f.accessed_set_utc(date));
  ASSERT_EQ(stat((root_ + "/t.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_atime, 1615734566);

  // A creation time cannot be set here.
  EXPECT_FALSE(f.created_set_utc(date));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  f.close();
  EXPECT_FALSE(f.modified_set_utc(date));
  EXPECT_FALSE(f.accessed_set(utc));
  EXPECT_FALSE(f.modified_get_utc(&utc));
}

TEST_F(FileContentTest, StoredPathWhenTheSystemOffersNoFinalPath) {
  File f;
  open_with(f, "p.txt", "x");
  EXPECT_EQ(wide_of(f.path_get_w(0)), wtext(u"p.txt"));
  EXPECT_EQ(wide_of(f.path_get_w(File::kPathFinal)), wtext(u"p.txt"));
  EXPECT_EQ(wide_of(f.error_text_w()), u"");
}

}  // namespace
