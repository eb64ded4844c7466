// The "Illegal Operation" dialog as a window under X11 (Xvfb), in a child
// that faults on its GUI thread: a second thread of the child plays the
// user, typing into the fields and pressing the buttons. Skipped only when
// Xvfb cannot start here.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/tests/test_support.h"
#include "platform/presenter.h"
#include "platform/tests/peer_process.h"
#include "platform/tests/xvfb_server.h"
#include "platform/user.h"
#include "system/tw_crash.h"
#include "system/tw_thread.h"


namespace {

std::string crash_dialog_read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

__attribute__((noinline)) void crash_dialog_write_null() {
  asm volatile("xorl %%eax, %%eax\n\tmovl $1, (%%rax)" ::: "rax", "memory");
}

std::string g_folder;
bool g_endpoint = true;

bool crash_dialog_send_to_file(const ExceptionReportMail& mail) {
  std::ofstream(g_folder + "/sent.txt", std::ios::binary) << bytes_of(mail.headers) << bytes_of(mail.body);
  return true;
}

std::u16string text_of(HWND window) {
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
  int n = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return text;
}

void type(HWND window, const char* text) {
  for (const char* c = text; *c; ++c) PostMessageW(window, WM_CHAR, static_cast<WPARAM>(*c), 0);
}

// The user: waits for the dialog, notes what it shows, fills it in and
// presses a button (Exit when Inform Us is disabled).
void user_plays() {
  // The dialog is shown once all its parts are made.
  HWND dialog = nullptr;
  for (int i = 0; i < 4500 && !(dialog && IsWindowVisible(dialog)); ++i) {
    dialog = FindWindowW(nullptr, u"Illegal Operation");
    if (!(dialog && IsWindowVisible(dialog))) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!dialog || !GetDlgItem(dialog, kExceptionDlgExit)) _exit(91);
  HWND inform = GetDlgItem(dialog, kExceptionDlgInformUs);
  std::u16string report = text_of(GetDlgItem(dialog, kExceptionDlgReport));
  std::ofstream(g_folder + "/shown.txt")
      << (IsWindowEnabled(inform) ? "enabled" : "disabled") << "\n"
      << std::string(report.begin(), report.end());
  type(GetDlgItem(dialog, kExceptionDlgEmail), "ann@example.orgx\b");
  type(GetDlgItem(dialog, kExceptionDlgComments), "It broke.\rTwice.");
  HWND button = IsWindowEnabled(inform) ? inform : GetDlgItem(dialog, kExceptionDlgExit);
  PostMessageW(inform, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));  // nothing when disabled
  PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

LRESULT plain_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

void faulting_timer(HWND, UINT, UINT_PTR, DWORD) { crash_dialog_write_null(); }

// A window of the program is open and active when its timer faults on the
// window's thread.
void window_open_and_fault() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = plain_proc;
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  wc.lpszClassName = u"Crash Main";
  RegisterClassExW(&wc);
  HWND main = CreateWindowExW(0, u"Crash Main", u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150, nullptr,
                              nullptr, nullptr, nullptr);
  if (!main) _exit(93);
  SetActiveWindow(main);
  SetTimer(main, 1, 50, faulting_timer);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
}

// The child: a fresh process of the test program (whatever earlier tests
// of this program set up, the window system included, is not there), with
// DISPLAY set from its start. Its text: "endpoint" or "none", "window" or
// "plain", and the folder, separated by "|".
int crash_dialog_child(const std::string& text) {
  size_t a = text.find('|'), b = text.find('|', a + 1);
  g_endpoint = text.substr(0, a) == "endpoint";
  bool window_open = text.substr(a + 1, b - a - 1) == "window";
  g_folder = text.substr(b + 1);
  if (!freopen((g_folder + "/stderr.txt").c_str(), "w", stderr)) return 90;
  program_running_set(true);
  main_thread_id_note();
  exception_report_file_set((g_folder + "/report.txt").c_str());
  exception_report_endpoints_set(g_endpoint ? "crash@pravix.test" : "", "");
  exception_report_sender_set(crash_dialog_send_to_file);
  exception_filter_install(exception_dialog_filter);
  if (std::string(user_presenter()->name()) != "x11") return 92;
  std::thread(user_plays).detach();
  if (window_open) window_open_and_fault();
  crash_dialog_write_null();
  return 0;
}

// The child plays its part once the program's globals are all made.
class CrashDialogChild : public ::testing::Environment {
 public:
  void SetUp() override { peer_play_if_asked("PRAVIX_CRASH_DIALOG_CHILD", crash_dialog_child); }
};

[[maybe_unused]] ::testing::Environment* const g_crash_dialog_child =
    ::testing::AddGlobalTestEnvironment(new CrashDialogChild);

class CrashDialogX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tw crash x11 XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    folder_ = tmpl;
    started_ = xvfb_.start();
    display_ = xvfb_.display;
  }
  void TearDown() override {
    xvfb_.stop();
    std::filesystem::remove_all(folder_);
  }

  // The child's end (a status), or -1 when it had to be stopped. With
  // window_open the child faults in a timer of a window it shows, inside its
  // message loop.
  int crash_with_dialog(bool endpoint, bool window_open = false) {
    return peer_run_to_end({std::string("PRAVIX_CRASH_DIALOG_CHILD=") + (endpoint ? "endpoint" : "none") + "|" +
                                (window_open ? "window" : "plain") + "|" + folder_,
                            "DISPLAY=" + display_});
  }

  std::string folder_, display_;
  XvfbServer xvfb_;
  bool started_ = false;
};

TEST_F(CrashDialogX11, TheUserFillsInTheDialogAndInformsUs) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  int status = crash_with_dialog(true);
  ASSERT_TRUE(WIFSIGNALED(status)) << status << "\n" << crash_dialog_read_file(folder_ + "/stderr.txt");
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  std::string report = crash_dialog_read_file(folder_ + "/report.txt");
  ASSERT_NE(report, "");
  // The report shown is the report kept; Backspace took the typo back and
  // Enter broke the comments' line.
  EXPECT_EQ(crash_dialog_read_file(folder_ + "/shown.txt"), "enabled\n" + report)
      << crash_dialog_read_file(folder_ + "/stderr.txt");
  EXPECT_EQ(crash_dialog_read_file(folder_ + "/sent.txt"),
            "X-Vostrelin-Internal: 2\r\nX-Exception-Email: ann@example.org\r\nReply-To: ann@example.org\r\n" + report +
                "\r\nEmail: ann@example.org\r\n\r\nComments:\r\nIt broke.\r\nTwice.");
}

// The dialog's own activation must not wait for the program's window, whose
// thread is the one that faulted.
TEST_F(CrashDialogX11, AFaultInAWindowsTimerStillShowsTheDialogAndEnds) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  int status = crash_with_dialog(false, true);
  ASSERT_TRUE(WIFSIGNALED(status)) << status << "\n" << crash_dialog_read_file(folder_ + "/stderr.txt");
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  EXPECT_EQ(crash_dialog_read_file(folder_ + "/shown.txt").rfind("disabled\n", 0), 0u);
}

TEST_F(CrashDialogX11, WithoutAnEndpointInformUsCannotBePressed) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  int status = crash_with_dialog(false);
  ASSERT_TRUE(WIFSIGNALED(status)) << status << "\n" << crash_dialog_read_file(folder_ + "/stderr.txt");
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  EXPECT_EQ(crash_dialog_read_file(folder_ + "/shown.txt").rfind("disabled\n", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/sent.txt"));
}

}  // namespace
