// The main of every test program (linked in place of GoogleTest's own; see
// pravix_library in the top CMakeLists.txt). It runs the tests as
// GoogleTest's main does, then:
//   - with PRAVIX_TEST_REPORT naming a file, appends the program's counts
//     (tests run, passed, failed, skipped) and every skipped test with its
//     reason to it, one record per process, so that a run of many processes
//     (one per suite under CTest) can add them up (scripts/test does);
//   - with PRAVIX_TESTS_STRICT=1 (scripts/test sets it: CI), fails when a
//     test skipped, and lists each skipped test with its reason. There every
//     tool and server scripts/install-deps installs is present and the X
//     server starts, so a skip means a broken machine or a broken test, not
//     a missing optional tool. The tests of kTestsNeverOnLinux are the only
//     skips allowed (docs/developers.md shows the list).
// A developer's own run (no PRAVIX_TESTS_STRICT) may skip as before.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Tests that skip on every Linux machine, by full name (Suite.Test), with
// the reason: the only skips CI allows. Keep docs/developers.md in step.
struct TestNeverOnLinux {
  const char* name;
  const char* reason;
};
constexpr std::array<TestNeverOnLinux, 0> kTestsNeverOnLinux{};

const char* test_main_never_on_linux(const std::string& name) {
  for (const TestNeverOnLinux& t : kTestsNeverOnLinux) {
    if (name == t.name) return t.reason;
  }
  return nullptr;
}

struct TestMainSkip {
  std::string name;     // Suite.Test
  std::string where;    // file:line of the skip
  std::string reason;   // its message, on one line
  bool allowed = false;  // on the list of tests that never run on Linux
};

// The first skip of a result, as "file:line" and its message on one line.
bool test_main_skip_of(const testing::TestResult& result, std::string* where, std::string* reason) {
  for (int i = 0; i < result.total_part_count(); ++i) {
    const testing::TestPartResult& part = result.GetTestPartResult(i);
    if (part.type() != testing::TestPartResult::kSkip) continue;
    *where = part.file_name() ? std::string(part.file_name()) + ":" + std::to_string(part.line_number()) : "?";
    *reason = part.message();
    for (char& c : *reason) {
      if (c == '\n' || c == '\r') c = ' ';
    }
    while (!reason->empty() && reason->back() == ' ') reason->pop_back();
    if (reason->empty()) *reason = "(no reason given)";
    return true;
  }
  return false;
}

// Every skipped test of the run, with the skip's place and reason (a skip
// in a suite's or the program's set-up counts for the tests it kept from
// running).
std::vector<TestMainSkip> test_main_skips() {
  std::vector<TestMainSkip> skips;
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  std::string program_where, program_reason;
  bool program_skipped = test_main_skip_of(unit.ad_hoc_test_result(), &program_where, &program_reason);
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *unit.GetTestSuite(s);
    std::string suite_where, suite_reason;
    bool suite_skipped = test_main_skip_of(suite.ad_hoc_test_result(), &suite_where, &suite_reason);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const testing::TestInfo& info = *suite.GetTestInfo(t);
      if (!info.should_run()) continue;
      TestMainSkip skip;
      skip.name = std::string(suite.name()) + "." + info.name();
      if (info.result()->Skipped()) {
        if (!test_main_skip_of(*info.result(), &skip.where, &skip.reason)) {
          skip.where = suite_skipped ? suite_where : program_where;
          skip.reason = suite_skipped ? suite_reason : program_skipped ? program_reason : "(no reason given)";
        }
      } else if (program_skipped) {
        // The program's set-up skipped: the test never started.
        skip.where = program_where;
        skip.reason = program_reason;
      } else {
        continue;
      }
      skip.allowed = test_main_never_on_linux(skip.name) != nullptr;
      skips.push_back(skip);
    }
  }
  return skips;
}

// Appends the record of this process to the file PRAVIX_TEST_REPORT names,
// in one write (records of processes running at once do not mix):
//   counts <program> <run> <passed> <failed> <skipped>
//   skip <Suite.Test> <allowed|strict> <file:line> <reason>
void test_main_report(const char* program, const std::vector<TestMainSkip>& skips) {
  const char* path = std::getenv("PRAVIX_TEST_REPORT");
  if (!path || !*path) return;
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  int skipped = static_cast<int>(skips.size());
  int failed = unit.failed_test_count();
  int run = unit.test_to_run_count();
  std::string record = "counts " + std::string(program) + " " + std::to_string(run) + " " +
                       std::to_string(run - failed - skipped) + " " + std::to_string(failed) + " " +
                       std::to_string(skipped) + "\n";
  for (const TestMainSkip& s : skips) {
    record += "skip " + s.name + " " + (s.allowed ? "allowed " : "strict ") + s.where + " " + s.reason + "\n";
  }
  int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::fprintf(stderr, "test main: cannot write the report %s: %s\n", path, std::strerror(errno));
    return;
  }
  if (write(fd, record.data(), record.size()) != static_cast<ssize_t>(record.size())) {
    std::fprintf(stderr, "test main: cannot write the report %s\n", path);
  }
  close(fd);
}

bool test_main_strict() {
  const char* strict = std::getenv("PRAVIX_TESTS_STRICT");
  return strict && std::strcmp(strict, "1") == 0;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  int status = RUN_ALL_TESTS();
  // Listing the tests runs none; a death test's child process ends inside
  // its test and never comes here, but one that returned must not report.
  if (GTEST_FLAG_GET(list_tests) || !GTEST_FLAG_GET(internal_run_death_test).empty()) return status;

  const char* slash = std::strrchr(argv[0], '/');
  const char* program = slash ? slash + 1 : argv[0];
  std::vector<TestMainSkip> skips = test_main_skips();
  test_main_report(program, skips);
  if (!test_main_strict()) return status;

  std::vector<const TestMainSkip*> refused;
  for (const TestMainSkip& s : skips) {
    if (!s.allowed) refused.push_back(&s);
  }
  if (refused.empty()) return status;
  std::fprintf(stderr,
               "\n%s: %zu test%s skipped, and with PRAVIX_TESTS_STRICT=1 every test must run (every tool and server "
               "scripts/install-deps installs is there, the X server must start):\n",
               program, refused.size(), refused.size() == 1 ? "" : "s");
  for (const TestMainSkip* s : refused) {
    std::fprintf(stderr, "  SKIPPED %s (%s): %s\n", s->name.c_str(), s->where.c_str(), s->reason.c_str());
  }
  std::fflush(stderr);
  return 1;
}
