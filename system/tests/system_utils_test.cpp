/*
 * Checks the system helpers: tick arithmetic, duration and error texts, report headers with their
 * completion notes, starting processes, global memory blocks and process times. FakeTicks replaces
 * the tick count with g_tick, so elapsed times come out exact. ProcessRun gives each test a folder
 * of its own for small shell scripts and deletes it afterwards. Headers and completion notes share
 * state: appending a header notes the current tick, and the later note measures from it, so their
 * order in a test matters.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/tw_random.h"
#include "core/tw_stream.h"
#include "platform/environment.h"
#include "platform/file_names.h"
#include "platform/file.h"
#include "platform/kernel.h"
#include "platform/process.h"
#include "platform/threads.h"
#include "system/tw_system_utils.h"

namespace {

// Built from pointer and length, so a zero inside the text does not cut the comparison short.
std::u16string wide_of(const String& s) { return std::u16string(s.w_str(), static_cast<size_t>(s.length_wide())); }

String wide_string(const std::u16string& text) {
  String s;
  s.assign_wide(text.data(), static_cast<int>(text.size()));
  return s;
}

// Not reset between tests, so a test sets it before it relies on a tick.
DWORD g_tick = 0;
DWORD fake_tick() { return g_tick; }

// Runs the test with the tick count under its control.
class FakeTicks : public ::testing::Test {
 protected:
  void SetUp() override { tick_count_source_set(fake_tick); }
  // Without this, later tests in the same process would still run on the frozen count.
  void TearDown() override { tick_count_source_set(nullptr); }
};

TEST_F(FakeTicks, DifferencesAndDeadlinesAcrossTheWrap) {
  // The difference is the shorter way round the 32-bit circle, whichever tick comes first: from
  // 0xFFFFFFF0 to 0x10 is 16 up to the wrap and 16 after it, 32 in all.
  struct Case {
    uint32_t a, b, difference;
  } cases[] = {
      {0xFFFFFFF0u, 0x10u, 32},  {0x10u, 0xFFFFFFF0u, 32}, {100, 250, 150},
      {250, 100, 150},           {0, 0x7FFFFFFFu, 0x7FFFFFFFu},
  };
  for (const Case& c : cases) EXPECT_EQ(tick_count_difference(c.a, c.b), c.difference) << c.a << " " << c.b;

  g_tick = 0xFFFFFFF0u;
  uint32_t deadline = tick_count_deadline(0x30);  // lies past the wrap
  EXPECT_EQ(deadline, 0x20u);
  // A plain comparison would call this deadline passed, since 0xFFFFFFF0 is greater than 0x20.
  EXPECT_FALSE(tick_count_deadline_passed(deadline));
  g_tick = 0x1F;
  EXPECT_FALSE(tick_count_deadline_passed(deadline));
  // The deadline's own tick already counts as passed.
  g_tick = 0x20;
  EXPECT_TRUE(tick_count_deadline_passed(deadline));
  g_tick = 0x25;
  EXPECT_TRUE(tick_count_deadline_passed(deadline));
  // Elapsed time also crosses the wrap: 6 ticks up to it and 0x25 after it make 0x2B.
  EXPECT_EQ(tick_count_elapsed(0xFFFFFFFAu), 0x2Bu);

  // The generator's state grows by the tick count.
  uint64_t saved = random_state_get();
  random_seed(1000);
  g_tick = 234;
  random_seed_from_clock();
  // The seed 1000 plus the tick count 234.
  EXPECT_EQ(random_state_get(), 1234u);
  random_seed(saved);
}

TEST(SystemUtils, DurationTexts) {
  // Below one second the text gives milliseconds, below 100 seconds one decimal, and from there
  // the two largest units. What is smaller is dropped, not rounded up: 3599999 ms stays at 59
  // minutes, 59 seconds. The second unit keeps its plural even for one, as in "2 hours, 1
  // minutes".
  struct Case {
    int64_t ms;
    const char* text;
  } cases[] = {
      {-5, "-5 milliseconds"},
      {0, "0 milliseconds"},
      {1, "1 millisecond"},
      {999, "999 milliseconds"},
      {1000, "1.0 seconds"},
      {1500, "1.5 seconds"},
      {99949, "99.9 seconds"},
      {100000, "1 minute, 40 seconds"},
      {125000, "2 minutes, 5 seconds"},
      {3599999, "59 minutes, 59 seconds"},
      {3600000, "1 hour, 0 minutes"},
      {7260000, "2 hours, 1 minutes"},
      {90000000, "1 day, 1 hours"},
      {3 * 86400000LL + 5 * 3600000LL, "3 days, 5 hours"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(duration_text(c.ms).c_str(), c.text) << c.ms;
  }
  EXPECT_EQ(wide_of(duration_text_w(1500)), u"1.5 seconds");
}

// Whether text is prefix, a date and time in the locale's pattern
// "m/d/yy h:ii:ss AP", then suffix.
bool matches(const std::string& text, const std::string& prefix, const std::string& suffix) {
  // The length is checked first so that prefix and suffix cannot overlap and the subtraction below
  // cannot wrap.
  if (text.size() < prefix.size() + suffix.size() || text.compare(0, prefix.size(), prefix) != 0 ||
      text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return false;
  }
  std::string middle = text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
  int m, d, y, h, i, s, used = 0;
  char ap;
  // %n is not counted among the 7 conversions. It stores how far the scan got, and used stays 0 if
  // the closing ".m." is missing.
  if (std::sscanf(middle.c_str(), "%d/%d/%d %d:%d:%d %c.m.%n", &m, &d, &y, &h, &i, &s, &ap, &used) != 7) return false;
  // Comparing used with the length refuses trailing text. The last test wants two-digit minutes,
  // which %d alone would not: "3:04:05" passes, "3:4:05" does not.
  return used == static_cast<int>(middle.size()) && m >= 1 && m <= 12 && d >= 1 && d <= 31 && y >= 2000 &&
         h >= 1 && h <= 12 && (ap == 'a' || ap == 'p') && middle.find(':') != std::string::npos &&
         middle[middle.find(':') + 3] == ':';
}

TEST(SystemUtils, ReportHeaderLines) {
  // The flags leave out the product name, the version or the line break. "performed" is
  // capitalised where it starts a line: without a verb, or after a verb that brings its own line
  // break.
  struct Case {
    const char* verb;
    unsigned flags;
    const char* prefix;
  } cases[] = {
      {"Replication", 0, "Pravix 2.0 \r\nReplication performed on "},
      {nullptr, kHeaderNoProductName | kHeaderNoVersion, "\r\nPerformed on "},
      {"Dulm\r\n", kHeaderNoLineBreak, "Pravix 2.0 Dulm\r\nPerformed on "},
  };
  for (const Case& c : cases) {
    String out;
    performed_on_header_append(out, c.verb, c.flags);
    EXPECT_TRUE(matches(out.c_str(), c.prefix, "\r\n")) << out.c_str();
  }
  String wide;
  performed_on_header_append_w(wide, "Dulm", kHeaderNoVersion);
  std::u16string w = wide_of(wide);
  EXPECT_EQ(w.substr(0, 27), u"Pravix \r\nDulm performed on ");
}

TEST_F(FakeTicks, CompletionNoteTrimsAndMeasuresFromTheHeader) {
  // The header notes tick 1000 and the completion note reads 2500, hence 1.5 seconds.
  g_tick = 1000;
  String log;
  performed_on_header_append(log, "Dulm", 0);
  // The blanks and line breaks at the end are trimmed, so exactly one empty line separates the
  // work from the note.
  log.append("work line\r\n \t\r\n");
  g_tick = 2500;
  completion_note_since_header(log, 0);
  std::string text = log.c_str();
  // The search starts at the work line because the header before it holds a date of its own.
  size_t at = text.find("work line");
  ASSERT_NE(at, std::string::npos);
  EXPECT_TRUE(matches(text.substr(at), "work line\r\n\r\nOperation completed: ", "\r\nElapsed time: 1.5 seconds"))
      << text;

  // A header with flag 4 leaves the noted tick alone.
  String other;
  g_tick = 9000;
  performed_on_header_append(other, "X", kHeaderNoTickNote);
  // 9000 - 1000: the tick of the first header still counts.
  EXPECT_EQ(header_elapsed_ms(), 8000u);

  // The direct form neither trims nor breaks the line, so both blanks stay.
  String direct("keep  ");
  completion_note_append(direct, kCompletionDirect, 1);
  EXPECT_EQ(std::string(direct.c_str()).rfind("keep  Operation completed: ", 0), 0u);
  EXPECT_EQ(std::string(direct.c_str()).substr(direct.length - 29), "\r\nElapsed time: 1 millisecond");

  // Streams cannot look back: the note follows "\r\n\r\n" whatever came before.
  Streng stream;
  stream.write("done ", 5);
  performed_on_header_write(stream, "Upload", kHeaderNoProductName | kHeaderNoVersion | kHeaderNoLineBreak);
  completion_note_write(stream, 0, 1500);
  std::string streamed(stream.buffer.c_str(), static_cast<size_t>(stream.buffer.length));
  EXPECT_EQ(streamed.rfind("done Upload performed on ", 0), 0u) << streamed;
  // The first line break ends the header, the other two belong to the note.
  EXPECT_NE(streamed.find("\r\n\r\n\r\nOperation completed: "), std::string::npos) << streamed;
  EXPECT_EQ(streamed.substr(streamed.size() - 27), "\r\nElapsed time: 1.5 seconds");
  Streng wide_stream;
  completion_note_write_w(wide_stream, kCompletionDirect, 1);
  std::u16string ws(wide_stream.buffer.w_str(), static_cast<size_t>(wide_stream.buffer.length_wide()));
  EXPECT_EQ(ws.substr(0, 21), u"Operation completed: ");

  // Trimming takes the blank before the line break as well.
  String wide = wide_string(u"line \r\n");
  completion_note_append_w(wide, 0, 100000);
  std::u16string w = wide_of(wide);
  EXPECT_EQ(w.substr(0, 29), u"line\r\n\r\nOperation completed: ");
  EXPECT_EQ(w.substr(w.size() - 20), u"1 minute, 40 seconds");
}

TEST(SystemUtils, ErrorTexts) {
  // Code 0 has no text, a "%1" in a message stays unfilled, and a code without a message is shown
  // as eight hexadecimal digits.
  struct Case {
    uint32_t code;
    uint32_t language;
    std::u16string text;
  } cases[] = {
      {0, 0, u""},
      {86, 0, u"Incorrect password."},
      {2, 0, u"The system cannot find the file specified."},
      {5, 0x0407, u"Access is denied."},  // no German table: the neutral text
      {193, 0, u"%1 is not a valid Win32 application."},
      {0x12345, 0, u"Error 0x00012345"},
      {0xE0000001u, 0, u"Error 0xE0000001"},
  };
  for (const Case& c : cases) EXPECT_EQ(wide_of(system_error_text(c.code, c.language)), c.text) << c.code;
  EXPECT_STREQ(error_code_text(5).c_str(), "Access is denied.");
  // Both text getters must leave the last error alone, since last_error_or_set still finds 3 after
  // them.
  SetLastError(3);
  EXPECT_STREQ(last_error_text().c_str(), "The system cannot find the path specified.");
  EXPECT_EQ(wide_of(last_error_text_w()), u"The system cannot find the path specified.");
  EXPECT_EQ(last_error_or_set(7), 3u);
  last_error_clear();
  // Returns the value it found, here 0, and only then is 7 in place.
  EXPECT_EQ(last_error_or_set(7), 0u);
  EXPECT_EQ(GetLastError(), 7u);
  EXPECT_EQ(last_error_set(9), 0);
  EXPECT_EQ(GetLastError(), 9u);
  last_error_set_invalid_parameter();
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(SystemUtils, SmallServices) {
  const char* names[] = {"Idle", "Lowest", "Low", "Normal", "High", "Highest", "Critical"};
  // The names run from 0 to 6; a level on either side of that gives "Unknown".
  for (int i = 0; i < 7; ++i) EXPECT_STREQ(priority_level_name(i), names[i]);
  EXPECT_STREQ(priority_level_name(7), "Unknown");
  EXPECT_STREQ(priority_level_name(-1), "Unknown");

  int local = 1;
  EXPECT_TRUE(memory_is_readable(&local, 4));
  EXPECT_TRUE(memory_is_writable(&local, 4));
  // An empty range is refused even at a valid address.
  EXPECT_FALSE(memory_is_readable(&local, 0));
  EXPECT_FALSE(memory_is_readable(nullptr, 4));
  // A string literal lies in read-only memory; the cast only satisfies the parameter type.
  EXPECT_FALSE(memory_is_writable(const_cast<char*>("literal"), 4));

  // Entry points this system lacks report so and change nothing.
  EXPECT_FALSE(keep_awake(1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
  void* state = nullptr;
  EXPECT_FALSE(wow64_redirection_disable(&state));
  EXPECT_FALSE(wow64_redirection_revert(state));
  EXPECT_EQ(thread_sleep(1), 0);
}

class ProcessRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The blanks in the name put blanks into every script path, so the command lines below are
    // tested against them. mkdtemp fills in the X's in place and needs a writable array.
    char tmpl[] = "/tmp/tw run XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    folder_ = tmpl;
  }
  void TearDown() override {
    // With an error code the removal reports a failure to the test instead of throwing.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    ASSERT_FALSE(ec) << folder_ << ": " << ec.message();
  }
  std::u16string script(const std::string& name, const std::string& body) {
    std::string path = folder_ + "/" + name;
    // The temporary stream closes at the end of this statement. Linux refuses to execute a file
    // that is still open for writing.
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0700);
    return linux_path_to_windows(path);
  }
  std::string read(const std::string& name) {
    // A file that was never written reads as an empty string, which fails the caller's comparison.
    std::ifstream in(folder_ + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string folder_;
};

TEST_F(ProcessRun, ExitCodesAndMarkers) {
  // A value that no failed start may leave behind, so the zero below proves that the call wrote
  // it.
  uint32_t id = 99;
  SetLastError(0);
  EXPECT_EQ(process_run(String(), kProcessRunWait, nullptr, &id), kProcessRunNotStarted);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // Quoted, because the folder's name contains blanks.
  std::u16string exit7 = u"\"" + script("exit7", "exit 7\n") + u"\"";
  EXPECT_EQ(process_run(wide_string(exit7), kProcessRunWait, nullptr, &id), 7u);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(process_run(wide_string(exit7), kProcessRunWait | kProcessRunPumpWhileWaiting, nullptr, nullptr), 7u);
  // Without the wait flag there is no exit code to report, but the process id is still given.
  EXPECT_EQ(process_run(wide_string(exit7), 0, nullptr, &id), kProcessRunNoExitCode);
  EXPECT_NE(id, 0u);

  String missing = wide_string(u"\"" + linux_path_to_windows(folder_ + "/missing") + u"\"");
  EXPECT_EQ(process_run(missing, kProcessRunWait, nullptr, &id), kProcessRunNotStarted);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The failure box is written to stderr here, where the test can read it.
  testing::internal::CaptureStderr();
  EXPECT_EQ(process_run(missing, kProcessRunWait | kProcessRunReportFailure, nullptr, &id), kProcessRunNotStarted);
  std::string box = testing::internal::GetCapturedStderr();
  EXPECT_NE(box.find("Error\nUnable to create process:\r\n"), std::string::npos) << box;
  EXPECT_NE(box.find("The system cannot find the file specified."), std::string::npos) << box;
}

TEST_F(ProcessRun, WorkingFolderGivenOrTheProgramsOwn) {
  // The script writes its working folder to the file named by its first argument, replacing what
  // an earlier run left there.
  std::u16string where = script("where", "pwd > \"$1\"\n");
  std::u16string out = linux_path_to_windows(folder_ + "/pwd.txt");
  // Unquoted program path with blanks, flag 0x800: the program's folder.
  String line = wide_string(where + u" \"" + out + u"\"");
  EXPECT_EQ(process_run(line, kProcessRunWait | kProcessRunInProgramFolder, nullptr, nullptr), 0u);
  EXPECT_EQ(read("pwd.txt"), folder_ + "\n");
  String tmp = wide_string(u"C:\\tmp");
  // A folder given by the caller wins over the program's own.
  EXPECT_EQ(process_run(line, kProcessRunWait | kProcessRunInProgramFolder, &tmp, nullptr), 0u);
  EXPECT_EQ(read("pwd.txt"), "/tmp\n");
}

}  // namespace

namespace {

TEST(SystemUtils, GlobalBlocksCarryStringBytes) {
  // The length is passed because of the zero inside: 4 + 1 + 5 = 10 bytes. The block must report
  // the same size, with no terminator added.
  String text("clip\0board", 10);
  HANDLE block = global_from_string(text);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(global_size(block), 10u);
  String back;
  ASSERT_TRUE(global_to_string(block, &back));
  EXPECT_EQ(back.length, 10);
  EXPECT_EQ(std::memcmp(back.data, "clip\0board", 10), 0);
  // Locks nest; the last unlock reports false with no error.
  ASSERT_NE(global_lock(block), nullptr);
  ASSERT_NE(global_lock(block), nullptr);
  EXPECT_TRUE(global_unlock(block));
  // Sets an error beforehand, so the 0 read afterwards shows that the last unlock cleared it. That
  // tells a final unlock from a failed one, since both return false.
  SetLastError(5);
  EXPECT_FALSE(global_unlock(block));
  EXPECT_EQ(GetLastError(), 0u);
  global_free(block);
  // A freed block is refused, never read.
  String stale("stale");
  EXPECT_FALSE(global_to_string(block, &stale));
  EXPECT_TRUE(stale.is_empty());
  EXPECT_EQ(global_lock(block), nullptr);
  EXPECT_EQ(global_from_string(String()), nullptr);
  global_free(nullptr);

  void* p = std::malloc(100);
  // The allocator may round a block up, so only the lower bound is certain.
  EXPECT_GE(heap_block_size(p, nullptr), 100u);
  std::free(p);
  heaps_compact_all();
  EXPECT_STREQ(windows_folder_get().c_str(), "C:\\Windows");
  // The private temporary folder of the file layer, kept once found.
  String temp = temp_folder_get_w();
  ASSERT_GT(temp.length_wide(), 3);
  EXPECT_NE(temp.wdata()[temp.length_wide() - 1], u'\\');
  EXPECT_NE(GetFileAttributesW(temp.w_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(wide_of(temp_folder_get_w()), wide_of(temp));
  EXPECT_EQ(temp_folder_get().length, temp.length_wide());
  EXPECT_EQ(wide_of(windows_folder_get_w()), u"C:\\Windows");
}

}  // namespace

namespace {

// Turns a date into a count of 100 ns units, 10000000 to the second, so that times can be compared
// by subtraction. EXPECT is used because ASSERT works only in functions returning void.
int64_t ticks_of(const SYSTEMTIME& st) {
  FILETIME ft;
  EXPECT_TRUE(SystemTimeToFileTime(&st, &ft));
  return filetime_to_int64(ft);
}

TEST_F(ProcessRun, ProcessTimesOfThisProcessAndOfAnEndedChild) {
  SYSTEMTIME now_st;
  // Creation times are compared with local time, so the reference must be local too.
  GetLocalTime(&now_st);
  int64_t now = ticks_of(now_st);
  ProcessTimes self;
  ASSERT_TRUE(process_times_get(nullptr, &self));
  int64_t created = ticks_of(self.creation);
  // Allows one second of slack upwards and accepts a start within the last hour.
  EXPECT_LE(created, now + 10000000LL);
  EXPECT_GT(created, now - 3600LL * 10000000LL);
  EXPECT_EQ(self.exit.wYear, 0);  // still running

  // The loop runs inside the shell to use up measurable processor time; a child that merely slept
  // might report 0 ms.
  std::u16string busy = u"\"" + script("busy", "i=0; while [ $i -lt 20000 ]; do i=$((i+1)); done\n") + u"\"";
  STARTUPINFOW startup = {};
  PROCESS_INFORMATION info = {};
  ASSERT_TRUE(CreateProcessW(nullptr, busy.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
  ASSERT_EQ(WaitForSingleObject(info.hProcess, 20000), WAIT_OBJECT_0);
  ProcessTimes child;
  // The ended child's times remain readable for as long as its handle is open.
  ASSERT_TRUE(process_times_get(info.hProcess, &child));
  EXPECT_GE(ticks_of(child.exit), ticks_of(child.creation));
  EXPECT_GT(child.user_ms + child.kernel_ms, 0u);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  EXPECT_FALSE(process_times_get(info.hProcess, &child));  // a closed handle
}

}  // namespace
