/*
 * Makes forked children fault and checks the signal that ends them, the report file and stderr
 * text they leave, and the mail they would send. The fixture prepares the child, installs the
 * filter and calls the fault, while the parent waits and then reads the files from a temporary
 * folder. A derived fixture scripts the dialog's answer and writes the mail to a file, because the
 * child's memory is gone once it ends. The remaining tests call the report, redaction, module and
 * sending functions in the test process, so they must reset the global settings they change.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/tests/test_support.h"
#include "core/tw_memory.h"
#include "system/tw_crash.h"
#include "platform/threads.h"
#include "system/tw_thread.h"

namespace {

// Gives an empty string for a file that does not exist, which the tests rely on when they expect
// no report.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Ways for a child to fault. The accesses are the processor's: the
// sanitizer's checks of C++ accesses would see them first.
__attribute__((noinline)) void write_null() { asm volatile("xorl %%eax, %%eax\n\tmovl $1, (%%rax)" ::: "rax", "memory"); }
// Reads from address 16, so the report must tell a read from a write and show an address other
// than zero.
__attribute__((noinline)) void read_low() { asm volatile("movl $16, %%eax\n\tmovl (%%rax), %%eax" ::: "rax", "memory"); }
// Volatile, so the optimiser must assume that the limit can be reached at some point and cannot
// treat the recursion as endless. At 256 bytes or more a frame, 1 << 30 levels need at least 256
// GiB, far more than an ordinary stack.
volatile int g_depth_limit = 1 << 30;
__attribute__((noinline)) int recurse(int depth) {
  // The padding makes each frame large, and reading it after the inner call keeps that call from
  // being a tail call, which could be turned into a loop that uses no more stack.
  volatile char pad[256];
  pad[0] = static_cast<char>(depth);
  if (depth >= g_depth_limit) return 0;
  return recurse(depth + 1) + pad[0];
}
void overflow_stack() { recurse(0); }
// The faults on a worker thread, which has its own signal stack.
template <void (*fault)()>
void in_worker() {
  // The fault is a template argument, not a parameter, so the lambda captures nothing and can
  // convert to the plain function pointer a thread start needs. It also gives in_worker the same
  // signature as the other faults.
  HANDLE t = reinterpret_cast<HANDLE>(_beginthreadex(
      nullptr, 0,
      [](void*) -> unsigned {
        fault();
        return 0;
      },
      nullptr, 0, nullptr));
  // Keeps the main thread from returning and ending the child normally before the worker has
  // faulted.
  WaitForSingleObject(t, INFINITE);
}
// An integer division by zero traps in the processor, which Linux delivers as SIGFPE.
void divide_by_zero() { asm volatile("xorl %%ecx, %%ecx\n\tdivl %%ecx" ::: "eax", "ecx", "edx", "cc"); }
void float_divide_by_zero() {
  // Floating-point division by zero quietly gives infinity unless its exception is enabled first.
  // The volatile operands keep the division from being worked out at compile time.
  float_exception_enable(EXCEPTION_FLT_DIVIDE_BY_ZERO, true);
  volatile double zero = 0.0;
  volatile double x = 1.0 / zero;
  (void)x;
}
void breakpoint() { asm volatile("int3"); }
// Raises the exception in software. The arguments follow the Windows layout for an access
// violation: 1 for a write, then the address, so the report must say "write" and 0000000000000020.
// No processor fault lies behind it, and the child ends with SIGABRT.
void raised() {
  uintptr_t arguments[2] = {1, 0x20};
  exception_raise(EXCEPTION_ACCESS_VIOLATION, false, 2, arguments);
}
// The quiet mark has to be set on the same thread, before the fault. The process must still die of
// SIGSEGV, but without a report.
void quiet_fault() {
  thread_quiet_set(true);
  write_null();
}

// The status is the raw value from waitpid, to be read with WIFSIGNALED and WTERMSIG.
struct Outcome {
  int status;
  std::string stderr_text;
  std::string report;
};

class CrashReport : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X characters in place. The blank in the name
    // puts paths with spaces to the test as well.
    char tmpl[] = "/tmp/tw crash XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    folder_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Runs the fault in a child with the framework's filter installed (after
  // the setup, when given).
  Outcome crash(void (*fault)(), bool running = true, bool name_file = true, void (*setup)() = nullptr) {
    std::string report_path = folder_ + "/report.txt", err_path = folder_ + "/stderr.txt";
    // A test may call this several times in one folder, and a report left from an earlier child
    // would pass for the new one.
    std::filesystem::remove(report_path);
    // The child gets a copy of the parent's memory, so globals set before the call reach it, while
    // what it changes stays out of the test process.
    pid_t pid = fork();
    if (pid == 0) {
      FILE* err = freopen(err_path.c_str(), "w", stderr);
      // An exit code, not a signal, so the WIFSIGNALED checks in the tests fail when stderr cannot
      // be redirected.
      if (!err) _exit(90);
      program_running_set(running);
      main_thread_id_note();
      if (name_file) {
        exception_report_file_set(report_path.c_str());
      } else {
        // Without a named file the report goes to a default place, and these variables move that
        // place into the test's folder.
        setenv("XDG_CONFIG_HOME", (folder_ + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder_ + "/data").c_str(), 1);
      }
      if (setup) setup();
      exception_filter_install(exception_dialog_filter);
      fault();
      // Reached when the fault did not end the process. _exit leaves out the exit handlers and
      // static destructors copied from the test program.
      _exit(0);
    }
    Outcome o;
    // The files are read after the child has ended, so they are complete.
    waitpid(pid, &o.status, 0);
    o.stderr_text = read_file(err_path);
    o.report = read_file(report_path);
    return o;
  }
  std::string folder_;
};

TEST_F(CrashReport, FaultsAreReportedAndEndTheProcessWithTheirSignal) {
  // Each entry holds a fragment to be found somewhere in the report, not the whole text, as
  // registers and addresses differ from run to run.
  struct {
    const char* what;
    void (*fault)();
    int signal;
    const char* lines;
  } cases[] = {
      {"null write", write_null, SIGSEGV,
       "Exception: Illegal memory access.\r\n\r\nProduct: Pravix 2.0 \r\nException code: C0000005\r\n"},
      {"low read", read_low, SIGSEGV, "Read/write: read\r\nMemory address: 0000000000000010\r\n"},
      {"stack overflow", overflow_stack, SIGSEGV, "Exception: Stack overflow.\r\n"},
      {"stack overflow in a worker", in_worker<overflow_stack>, SIGSEGV, "Exception: Stack overflow.\r\n"},
      {"null write in a worker", in_worker<write_null>, SIGSEGV, "Memory address: 0000000000000000\r\n"},
      {"integer division", divide_by_zero, SIGFPE, "Exception: Integer divide by zero.\r\n"},
      {"float division", float_divide_by_zero, SIGFPE, "Exception: Floating-point division by zero.\r\n"},
      {"raised", raised, SIGABRT, "Read/write: write\r\nMemory address: 0000000000000020\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome o = crash(c.fault);
    ASSERT_TRUE(WIFSIGNALED(o.status)) << o.status;
    EXPECT_EQ(WTERMSIG(o.status), c.signal);
    EXPECT_NE(o.report.find(c.lines), std::string::npos) << o.report;
    // Compares all of stderr, so any further output from the child would fail the test too.
    EXPECT_EQ(o.stderr_text, "Illegal Operation\n" + o.report + "\n");
    // The registers, the modules with this program among them, and the call
    // stack from the fault on, in this program.
    for (const char* part : {"\r\nCPU Registers:\r\nFlags: ", "\r\n  RIP: ", "\r\n  RSP: ", "\r\n\r\nModules:\r\n",
                             "/tw_system_tests\r\n", "\r\nCall Stack:\r\n", "Thread ID: "})
      EXPECT_NE(o.report.find(part), std::string::npos) << part << "\n" << o.report;
    size_t rip = o.report.find("\r\n  RIP: ");
    size_t stack = o.report.find("\r\nCall Stack:\r\n");
    ASSERT_NE(rip, std::string::npos);
    ASSERT_NE(stack, std::string::npos);
    // The label "\r\n  RIP: " is 9 characters long, and the address after it has 16 hexadecimal
    // digits.
    std::string pc = o.report.substr(rip + 9, 16);
    // A processor fault's stack begins at the faulting instruction.
    if (c.signal != SIGABRT) {
      // Skips the 15 characters of the "Call Stack:" heading with its line breaks, then takes 16
      // digits, a space and the 15 letters of TW_SYSTEM_TESTS.
      EXPECT_EQ(o.report.substr(stack + 15, 16 + 1 + 15), pc + " TW_SYSTEM_TESTS") << o.report.substr(stack);
    }
    // The address line must agree with RIP in each case, the raised exception included.
    EXPECT_NE(o.report.find("Address: " + pc + "\r\nModule: tw_system_tests\r\n"), std::string::npos);
  }
  // The table's null write entry checks the head of the report; this second run checks the kind of
  // access and the address.
  Outcome o = crash(write_null);
  EXPECT_NE(o.report.find("Read/write: write\r\nMemory address: 0000000000000000\r\n"), std::string::npos) << o.report;
}

TEST_F(CrashReport, WithoutANamedFileTheReportGoesToTheProductsDataFolder) {
  Outcome o = crash(write_null, true, false);
  ASSERT_TRUE(WIFSIGNALED(o.status)) << o.status;
  // Searched for by file name, so the test does not depend on the folders between the XDG
  // directories and the report.
  std::string found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_))
    if (entry.path().filename() == "exception-report.txt") found = entry.path().string();
  ASSERT_FALSE(found.empty());
  // rfind with position 0 can match at the start alone, which makes it a test for a prefix.
  EXPECT_EQ(found.rfind(folder_ + "/", 0), 0u) << found;
  // Mode 0600 exactly: the owner may read and write, and group and others get nothing.
  EXPECT_EQ(std::filesystem::status(found).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(o.stderr_text, "Illegal Operation\n" + read_file(found) + "\n");
}

// In these cases the child must still end with the fault's own signal, so the filter may not
// swallow it, yet neither the report file nor the dialog's caption on stderr may appear.
TEST_F(CrashReport, FaultsThatAreHandedOnOrKeptQuiet) {
  struct {
    const char* what;
    void (*fault)();
    bool running;
    int signal;
  } cases[] = {
      {"breakpoint", breakpoint, true, SIGTRAP},
      {"quiet thread", quiet_fault, true, SIGSEGV},
      {"program not running", write_null, false, SIGSEGV},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome o = crash(c.fault, c.running);
    ASSERT_TRUE(WIFSIGNALED(o.status)) << o.status;
    EXPECT_EQ(WTERMSIG(o.status), c.signal);
    EXPECT_EQ(o.report, "");
    EXPECT_EQ(o.stderr_text.find("Illegal Operation"), std::string::npos) << o.stderr_text;
  }
}

// The dialog's answers in a crashing child: what it was shown and what was
// sent go to files of the test's folder.
std::string g_child_folder;
// Set in the parent before the fork, so the child's copy tells answer_dialog which button to
// press.
int g_child_button = 0;

void file_put(const std::string& name, const std::string& text) {
  std::ofstream(g_child_folder + "/" + name, std::ios::binary) << text;
}

// Stands in for the user inside the child. It records the view as caption, apology, button state
// and report, each on a new line, and fills in both fields whichever button it returns, so the
// Exit case shows that typed text alone sends nothing.
int answer_dialog(const ExceptionDialogView& view, String* email, String* comments) {
  file_put("view.txt", std::string(view.caption) + "\n" + bytes_of(view.apology) + "\n" +
                           (view.inform_enabled ? "enabled" : "disabled") + "\n" + view.report);
  *email = "ann@example.org";
  *comments = "It broke.\r\nTwice.";
  return g_child_button;
}

bool send_to_file(const ExceptionReportMail& mail) {
  file_put("sent.txt", bytes_of(mail.to) + "\n" + bytes_of(mail.headers) + bytes_of(mail.body));
  return true;
}

class CrashDialog : public CrashReport {
 protected:
  Outcome crash_answered(int button, bool endpoints, bool answered) {
    g_child_folder = folder_;
    g_child_button = button;
    // The setup is passed as a plain function pointer, so its lambda cannot capture the
    // parameters. Statics can be used without a capture and reach the child through the fork. They
    // are assigned separately because a static's initialiser runs just once, while each call
    // brings new values.
    static bool s_endpoints, s_answered;
    s_endpoints = endpoints;
    s_answered = answered;
    return crash(write_null, true, true, [] {
      exception_report_endpoints_set(s_endpoints ? "crash@pravix.test" : "", "");
      exception_report_sender_set(send_to_file);
      // A null answer stands for a run where nobody is there to press a button.
      exception_dialog_test_answer_set(s_answered ? answer_dialog : nullptr);
    });
  }
  std::string file(const char* name) { return read_file(folder_ + "/" + name); }
};

TEST_F(CrashDialog, InformUsSendsTheReportWithTheUsersAddressAndComments) {
  Outcome o = crash_answered(kExceptionDlgInformUs, true, true);
  ASSERT_TRUE(WIFSIGNALED(o.status)) << o.status;
  EXPECT_EQ(WTERMSIG(o.status), SIGSEGV);
  ASSERT_NE(o.report, "");
  EXPECT_EQ(file("view.txt"),
            "Illegal Operation\nWe apologize for the inconvenience, but the program has performed an illegal operation "
            "and must close.  Please report this problem to Vostrelin by clicking the \"Inform Us\" button below.\n"
            "enabled\n" +
                o.report);
  // The first line is the receiver, written by send_to_file. After it come the headers, the same
  // report that was kept on disk, and then the user's address and comments.
  EXPECT_EQ(file("sent.txt"),
            "crash@pravix.test\nX-Vostrelin-Internal: 2\r\nX-Exception-Email: ann@example.org\r\nReply-To: "
            "ann@example.org\r\n" +
                o.report + "\r\nEmail: ann@example.org\r\n\r\nComments:\r\nIt broke.\r\nTwice.");
}

TEST_F(CrashDialog, NothingIsSentWithoutTheUsersWordOrAnEndpoint) {
  struct {
    const char* what;
    int button;
    bool endpoints;
    bool answered;
    // The button state expected in view.txt, or null when the dialog's answer function must not
    // run at all, so that no view.txt exists.
    const char* state;
  } cases[] = {
      {"Exit", kExceptionDlgExit, true, true, "enabled"},
      {"Inform Us disabled without an endpoint", kExceptionDlgInformUs, false, true, "disabled"},
      {"headless: nobody answers", kExceptionDlgInformUs, true, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // crash clears just the report, so the view of the case before has to be removed here.
    // sent.txt needs no such step, as no case may create it.
    std::filesystem::remove(folder_ + "/view.txt");
    Outcome o = crash_answered(c.button, c.endpoints, c.answered);
    ASSERT_TRUE(WIFSIGNALED(o.status)) << o.status;
    EXPECT_EQ(WTERMSIG(o.status), SIGSEGV);
    EXPECT_NE(o.report, "");
    EXPECT_EQ(o.stderr_text, "Illegal Operation\n" + o.report + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/sent.txt"));
    if (c.state) {
      // The line breaks on both sides make the state match as a line of its own, not as part of
      // the apology or the report.
      EXPECT_NE(file("view.txt").find(std::string("\n") + c.state + "\n"), std::string::npos) << file("view.txt");
    } else {
      EXPECT_FALSE(std::filesystem::exists(folder_ + "/view.txt"));
    }
  }
}

TEST(CrashReportText, FatalErrorRecordsCarryTheirMessageOnly) {
  // A global flag of this process, on for both kinds of record. The record with a message must
  // leave out the note on earlier memory trouble, while the fault record further down must carry
  // it. It is switched off again for later tests.
  low_memory_pass_set(true);
  CrashRecord oom;
  oom.message = "Out Of Memory\r\nMake sure the hard drive is not full.";
  String report;
  exception_report_write(oom, &report);
  std::string text = bytes_of(report);
  EXPECT_EQ(text.rfind("Fatal error: Out Of Memory\r\nMake sure the hard drive is not full.\r\n\r\nProduct: ", 0), 0u);
  for (const char* absent : {"Exception code", "Address: ", "CPU Registers", "A previous out-of-memory"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
  EXPECT_NE(text.find("\r\nLocale: 0x0409  Codepage: 1252\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nProcess/kernel/user time: "), std::string::npos) << text;
  // A blank followed by a minus would betray a number printed as negative.
  EXPECT_EQ(text.find(" -"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nCall Stack:\r\n"), std::string::npos);

  CrashRecord fault;
  fault.code = EXCEPTION_ILLEGAL_INSTRUCTION;
  exception_report_write(fault, &report);
  EXPECT_NE(bytes_of(report).find("A previous out-of-memory condition occurred.\r\n"), std::string::npos);
  EXPECT_NE(bytes_of(report).find("Exception: Invalid instruction executed.\r\n"), std::string::npos);
  // A code without a name still gets its "Exception:" line, with nothing after the colon. As that
  // line stands at the very start, each write replaces the earlier text in the string.
  fault.code = 0x12345678;
  exception_report_write(fault, &report);
  EXPECT_EQ(bytes_of(report).rfind("Exception: \r\n", 0), 0u);
  low_memory_pass_set(false);

  EXPECT_STREQ(exception_code_name(0xC00000FD), "Stack overflow.");
  EXPECT_STREQ(exception_code_name(0x8007000E), "Out of memory.");
  // Unknown codes and zero give null, so a caller has to check before using the name.
  EXPECT_EQ(exception_code_name(0xFFFFFFFF), nullptr);
  EXPECT_EQ(exception_code_name(0), nullptr);
}

// The switch letter matches in either case and after a slash or a dash, and the value becomes
// three stars whatever its length. Inside quotes the value runs on over blanks to the closing
// quote. A bare /p has no value and stays as it is, and /ms is a different switch.
TEST(CrashReportText, SecretSwitchValuesAreLeftOutOfTheCommandLine) {
  struct {
    const char* line;
    const char* shown;
  } cases[] = {
      {"/test ftp.example.org /uann /psecret", "/test ftp.example.org /uann /p***"},
      {"-Psecret \"/pmy secret\" /p", "-P*** \"/p***\" /p"},
      {"/ms C:\\site C:\\out", "/ms C:\\site C:\\out"},
      // /port is read before /p: a port, not a password; a password that
      // begins with "port" is still one.
      {"/rs /port2121 -PORT21 /pport21 /psecret", "/rs /port2121 -PORT21 /p*** /p***"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(bytes_of(command_line_redacted(String(c.line))), c.shown) << c.line;
}

TEST(CrashReportText, ModulesAndWorkingSet) {
  // Process 0 means the calling process, which is why this program and the C library must both be
  // in the list.
  std::vector<ModuleEntry> modules;
  ASSERT_TRUE(module_list_get(&modules, 0));
  bool self = false, libc = false;
  for (size_t i = 0; i < modules.size(); ++i) {
    self = self || bytes_of(modules[i].name) == "tw_system_tests";
    libc = libc || bytes_of(modules[i].name).rfind("libc.so", 0) == 0;
    EXPECT_GT(modules[i].size, 0u);
    if (i) {
      // Strictly rising base addresses show that the list is sorted and holds no module twice.
      EXPECT_GT(modules[i].base, modules[i - 1].base);
    }
  }
  EXPECT_TRUE(self);
  EXPECT_TRUE(libc);
  // This number lies above the highest process id Linux can give out, so no such process exists
  // and the call must fail.
  EXPECT_FALSE(module_list_get(&modules, 0x7FFFFFF0));

  WorkingSet set;
  ASSERT_TRUE(process_working_set_get(0, &set));
  EXPECT_GT(set.working_set, 0u);
  EXPECT_GE(set.peak_working_set, set.working_set);
  // Two codes are refused: the denormal operand, and an access violation, which is no
  // floating-point exception. The last call switches a trap off, so the test process is left with
  // no new one.
  EXPECT_FALSE(float_exception_enable(EXCEPTION_FLT_DENORMAL_OPERAND, true));
  EXPECT_FALSE(float_exception_enable(EXCEPTION_ACCESS_VIOLATION, true));
  EXPECT_TRUE(float_exception_enable(EXCEPTION_FLT_OVERFLOW, false));
}

// Copies of the last mail's fields, kept so that the test can look at them after the sender has
// returned.
ExceptionReportMail g_sent;
int g_sends = 0;
// What capture answers, which lets the test play a failed delivery.
bool g_deliver = true;
bool capture(const ExceptionReportMail& mail) {
  g_sent.to = mail.to;
  g_sent.form_url = mail.form_url;
  g_sent.subject = mail.subject;
  g_sent.headers = mail.headers;
  g_sent.body = mail.body;
  ++g_sends;
  return g_deliver;
}

TEST(CrashReportSending, TheMailCarriesOnlyAValidAddress) {
  exception_report_endpoints_set("crash@pravix.test", "https://pravix.test/report");
  // Endpoints are set but no sender is, and that must count as a failure.
  EXPECT_FALSE(exception_report_send(String("report"), String(), String()));
  exception_report_sender_set(capture);
  ASSERT_TRUE(exception_report_send(String("report"), String("ann@example.org"), String("It broke.")));
  EXPECT_EQ(bytes_of(g_sent.to), "crash@pravix.test");
  EXPECT_EQ(bytes_of(g_sent.form_url), "https://pravix.test/report");
  EXPECT_EQ(bytes_of(g_sent.subject).rfind("Exception - Pravix 2.0", 0), 0u) << bytes_of(g_sent.subject);
  EXPECT_EQ(bytes_of(g_sent.headers),
            "X-Vostrelin-Internal: 2\r\nX-Exception-Email: ann@example.org\r\nReply-To: ann@example.org\r\n");
  EXPECT_EQ(bytes_of(g_sent.body), "report\r\nEmail: ann@example.org\r\n\r\nComments:\r\nIt broke.");

  // A line break in the address would start a header line of its own, such as the Bcc here. The
  // others lack a part, have a second @, or hold blanks, a tab or angle brackets.
  const char* refused[] = {"ann@example.org\r\nBcc: all@example.org", "ann@example.org\n", "a b@example.org",
                           "annexample.org", "@example.org", "ann@", "a@b@c", "<ann@example.org>", "ann@exa\tmple.org"};
  for (const char* address : refused) {
    int before = g_sends;
    // The result is false although capture reports a delivery, so false can mean that the address
    // was dropped, not that the report was lost.
    EXPECT_FALSE(exception_report_send(String("report"), String(address), String())) << address;
    EXPECT_EQ(g_sends, before + 1) << "the report still goes, without the address";
    EXPECT_EQ(bytes_of(g_sent.headers), "X-Vostrelin-Internal: 2\r\n") << address;
    EXPECT_EQ(bytes_of(g_sent.body), "report") << address;
  }

  // A failed delivery is reported; without any endpoint nothing is sent.
  g_deliver = false;
  EXPECT_FALSE(exception_report_send(String("report"), String(), String()));
  g_deliver = true;
  int before = g_sends;
  exception_report_endpoints_set("", "");
  EXPECT_FALSE(exception_report_can_send());
  EXPECT_FALSE(exception_report_send(String("report"), String(), String()));
  // The unchanged count shows that the sender was not even called, which the false result alone
  // would not prove.
  EXPECT_EQ(g_sends, before);
  // One endpoint is enough to send, and the form address then stays empty.
  exception_report_endpoints_set("crash@pravix.test", "");
  EXPECT_TRUE(exception_report_can_send());
  EXPECT_TRUE(exception_report_send(String("report"), String(), String()));
  EXPECT_EQ(bytes_of(g_sent.form_url), "");
  // The endpoints and the sender are global to the process, so they are cleared for whatever test
  // runs next.
  exception_report_endpoints_set("", "");
  exception_report_sender_set(nullptr);
}

}  // namespace
