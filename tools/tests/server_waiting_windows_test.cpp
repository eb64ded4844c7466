// The server activities' windows once the framework's makers are
// installed: a transfer's progress goes through a ProgressWindow (headless:
// to the program's console display, whose cancel is Abort).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dulm/tw_dulm_run.h"
#include "tools/servers/tw_server_waiting_windows.h"
#include "tools/servers/tw_server_windows.h"
#include "tools/waiting/tw_progress_window.h"
#include "window/tests/window_test_support.h"

namespace {

// Records what it is told and answers both ways of asking about cancelling from the one flag, so a
// test switches the abort on by setting that flag.
class ServerWaitingConsole : public DulmProgress {
 public:
  std::vector<std::string> lines;
  std::vector<double> fractions;
  bool cancel = false;
  void text_set(const String& text) override {
    std::u16string w(text.w_str(), static_cast<size_t>(text.length_wide()));
    lines.push_back(std::string(w.begin(), w.end()));
  }
  bool fraction_set(double fraction) override {
    fractions.push_back(fraction);
    return cancel;
  }
  bool cancelled() const override { return cancel; }
};

class ServerWaitingWindows : public WindowTest {
 protected:
  // The console is installed by address and belongs to the fixture, so TearDown must take it out
  // again before the fixture is destroyed.
  ServerWaitingConsole console_;
  void SetUp() override {
    WindowTest::SetUp();
    progress_console_set(&console_);
    server_waiting_windows_install();
  }
  void TearDown() override {
    // Empty makers replace the installed ones, so later tests do not open progress windows through
    // them.
    server_windows_install(ServerWindowMakers());
    progress_console_set(nullptr);
    WindowTest::TearDown();
  }
};

TEST_F(ServerWaitingWindows, TransfersReportToAProgressWindowWhoseAbortStopsThem) {
  ProgressWindowRequest request;
  request.title.assign_wide(u"Download");
  request.heading.assign_wide(u"Downloading...");
  std::unique_ptr<TransferProgress> face(server_progress_window_open(request));
  ASSERT_NE(face, nullptr);
  // The heading and the text given here are joined with a colon and a space, which makes the line
  // expected below.
  EXPECT_FALSE(face->progress_report(1, 1, "page.html"));
  ASSERT_FALSE(console_.lines.empty());
  EXPECT_EQ(console_.lines.back(), "Downloading...: page.html");
  EXPECT_FALSE(console_.fractions.empty());
  // The console's cancel is the window's Abort.
  console_.cancel = true;
  // The text may be null. The true answer comes from the console's flag, although only 1 of 2 is
  // done.
  EXPECT_TRUE(face->progress_report(1, 2, nullptr));
}

}  // namespace
