// Memory that cannot be had in a program whose framework has started: a
// child of this test program starts the framework, limits its address space
// (RLIMIT_AS a little above what it holds) and asks for 1.5 GB. The
// framework's handler reports it through the exception report: headless
// the report goes to standard error and the report file; under Xvfb the
// "Illegal Operation" dialog shows it, is photographed
// (out_of_memory_under_x.png in the build tree) and dismissed with Exit by
// a second thread of the child. Either way the child ends with exit code
// -1 and never through the plain fatal-error box.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/tw_string.h"
#include "platform/presenter.h"
#include "platform/tests/peer_process.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/x11_desktop.h"
#include "platform/tests/xvfb_server.h"
#include "platform/user.h"
#include "system/tw_crash.h"
#include "window/tw_framework.h"

namespace {

constexpr int kOomRequest = 0x60000000;  // 1.5 GB
constexpr uint64_t kOomHeadroom = 512ull << 20;

std::string oom_read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string g_oom_folder;
std::string g_oom_display;

std::u16string oom_text_of(HWND window) {
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
  int n = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return text;
}

// The user under X: waits for the dialog and for its report drawn on the
// screen, photographs it, notes the report it shows and presses Exit.
void oom_user_plays() {
  HWND dialog = nullptr;
  for (int i = 0; i < 4500 && !(dialog && IsWindowVisible(dialog)); ++i) {
    dialog = FindWindowW(nullptr, u"Illegal Operation");
    if (!(dialog && IsWindowVisible(dialog))) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!dialog || !GetDlgItem(dialog, kExceptionDlgExit)) _exit(81);
  HWND report = GetDlgItem(dialog, kExceptionDlgReport);
  XObserver desktop(g_oom_display);
  RECT frame{}, box{};
  GetWindowRect(dialog, &frame);
  GetWindowRect(report, &box);
  const bool drawn = x11_wait_until(
      [&] { return desktop.text_drawn(box.left, box.top, box.right - box.left, box.bottom - box.top); }, kX11WaitMs);
  const bool photographed =
      drawn && desktop.png_write(std::string(PRAVIX_WINDOW_BINARY_DIR) + "/out_of_memory_under_x.png", frame.left,
                                 frame.top, frame.right - frame.left, frame.bottom - frame.top);
  const std::u16string shown = oom_text_of(report);
  std::ofstream(g_oom_folder + "/shown.txt", std::ios::binary)
      << (photographed ? "photographed\n" : "not photographed\n") << std::string(shown.begin(), shown.end());
  PostMessageW(GetDlgItem(dialog, kExceptionDlgExit), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

// The address space this process holds now, in bytes (0 when unknown).
uint64_t oom_address_space() {
  const std::string status = oom_read("/proc/self/status");
  const size_t at = status.find("VmSize:");
  if (at == std::string::npos) return 0;
  return std::strtoull(status.c_str() + at + 7, nullptr, 10) * 1024;
}

// The child: "x" or "headless", then "|" and its folder.
int oom_child(const std::string& text) {
  const size_t bar = text.find('|');
  const bool under_x = text.substr(0, bar) == "x";
  g_oom_folder = text.substr(bar + 1);
  if (!freopen((g_oom_folder + "/stderr.txt").c_str(), "w", stderr)) return 70;
  if (!framework_startup(0)) return 71;
  exception_report_file_set((g_oom_folder + "/report.txt").c_str());
  exception_report_endpoints_set("", "");
  if (std::string(user_presenter()->name()) != (under_x ? "x11" : "headless")) return 72;
  if (under_x) {
    g_oom_display = std::getenv("DISPLAY");
    std::thread(oom_user_plays).detach();
  }
  const uint64_t held = oom_address_space();
  if (held == 0) return 73;
  const rlimit limit{held + kOomHeadroom, held + kOomHeadroom};
  if (setrlimit(RLIMIT_AS, &limit) != 0) return 74;
  String big;
  big.reserve(kOomRequest);
  return 75;  // the memory was had after all
}

class OutOfMemoryChild : public ::testing::Environment {
 public:
  void SetUp() override { peer_play_if_asked("PRAVIX_OUT_OF_MEMORY_CHILD", oom_child); }
};

[[maybe_unused]] ::testing::Environment* const g_out_of_memory_child =
    ::testing::AddGlobalTestEnvironment(new OutOfMemoryChild);

class OutOfMemoryReport : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tw oom XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    folder_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // The child's end (a wait status), or -1 when it had to be stopped. Its
  // allocator answers a failed allocation with null (under the address
  // checker too), and it has a home of its own.
  int child_run(const std::string& display) {
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    return peer_run_to_end(
        {"PRAVIX_OUT_OF_MEMORY_CHILD=" + std::string(display.empty() ? "headless" : "x") + "|" + folder_,
         display.empty() ? std::string("DISPLAY") : "DISPLAY=" + display, "HOME=" + folder_,
         "XDG_CONFIG_HOME=" + folder_ + "/config", "XDG_DATA_HOME=" + folder_ + "/data", "XDG_RUNTIME_DIR=" + folder_,
         "ASAN_OPTIONS=" + std::string(sanitizer ? sanitizer : "") + ":allocator_may_return_null=1:detect_leaks=0"});
  }

  // What every report of this failure begins with.
  static std::string report_head() {
    return "Fatal error: Out Of Memory.\r\nAdvice: Make sure the hard drive is not full.\r\nRequested size = " +
           std::to_string(kOomRequest) + " (0x60000000)\r\nWorking set = ";
  }

  std::string folder_;
};

TEST_F(OutOfMemoryReport, HeadlessTheReportIsKeptAndTheProgramEnds) {
  const int status = child_run("");
  const std::string err = oom_read(folder_ + "/stderr.txt");
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << err;
  EXPECT_EQ(WEXITSTATUS(status), 255) << err;
  const std::string report = oom_read(folder_ + "/report.txt");
  EXPECT_EQ(report.rfind(report_head(), 0), 0u) << report << "\n" << err;
  EXPECT_NE(report.find("\r\n\r\nProduct: Pravix 2.0"), std::string::npos) << report;
  EXPECT_NE(report.find("\r\nCall Stack:\r\n"), std::string::npos) << report;
  // A fatal-error report: no exception code, and the failure is not called
  // a previous one.
  EXPECT_EQ(report.find("Exception code:"), std::string::npos) << report;
  EXPECT_EQ(report.find("A previous out-of-memory condition occurred."), std::string::npos) << report;
  EXPECT_EQ(err.rfind("Illegal Operation\n" + report, 0), 0u) << err;
  EXPECT_EQ(err.find("FATAL ERROR"), std::string::npos) << err;
}

TEST_F(OutOfMemoryReport, UnderXTheExceptionDialogShowsTheReport) {
  if (!program_on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  XvfbServer xvfb;
  if (!xvfb.start()) GTEST_SKIP() << "Xvfb could not start on a free display here";
  const int status = child_run(xvfb.display);
  xvfb.stop();
  const std::string err = oom_read(folder_ + "/stderr.txt");
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << err;
  EXPECT_EQ(WEXITSTATUS(status), 255) << err;
  const std::string report = oom_read(folder_ + "/report.txt");
  EXPECT_EQ(report.rfind(report_head(), 0), 0u) << report << "\n" << err;
  // The dialog showed that report, drawn on the screen.
  EXPECT_EQ(oom_read(folder_ + "/shown.txt"), "photographed\n" + report) << err;
  EXPECT_EQ(err.find("FATAL ERROR"), std::string::npos) << err;
}

}  // namespace
