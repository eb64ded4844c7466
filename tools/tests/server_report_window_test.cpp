// The server test's report window: the log in a text window with the
// status line under it in its kind's colour, and the headless report on
// standard output.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/editbox/tw_editbox.h"
#include "controls/messages/tw_text_window.h"
#include "tools/servers/tw_server_windows.h"
#include "window/tests/window_test_support.h"

namespace {

std::string report_utf8_of(const String& wide) {
  std::string out;
  for (int i = 0; i < wide.length_wide(); ++i) out.push_back(static_cast<char>(wide.w_str()[i]));
  return out;
}

ServerTestReport report_made(const char* status, StatusKind kind) {
  ServerTestReport r;
  r.title = "Test Server";
  r.log.assign_wide(u"Test FTP Server\r\n\r\nServer: h\r\nPort: 21\r\nUser: u\r\nResult: OK");
  r.status = status;
  r.kind = kind;
  r.help_file = "pravix.kpx";
  r.help_topic = "ftp";
  return r;
}

// The control of the window that shows the text, other than the log.
TextControl* report_status_of(TextWindow* w, const char* text) {
  for (Control* c = w->first_control(); c; c = c->next()) {
    if (c == &w->text_control) continue;
    String s;
    c->text_get_wide(s);
    if (report_utf8_of(s) == text) return static_cast<TextControl*>(c);
  }
  return nullptr;
}

class ServerReportWindowTest : public WindowTest {};

TEST_F(ServerReportWindowTest, TheLogShowsWithTheStatusLineUnderItInItsKindsColour) {
  struct Case {
    const char* status;
    StatusKind kind;
  } cases[] = {{"Success", StatusKind::kSuccess}, {"Failed", StatusKind::kError},
               {"1 Succeeded, 1 Failed", StatusKind::kNeutral}};
  Color colours[3];
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].status);
    std::unique_ptr<TextWindow> w(server_report_window_open(report_made(cases[i].status, cases[i].kind)));
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->hwnd, nullptr);
    EXPECT_STREQ(w->title.c_str(), "Test Server");
    EXPECT_STREQ(w->help_topic().c_str(), "ftp");
    String log;
    w->text_control.text_get_wide(log);
    EXPECT_EQ(report_utf8_of(log), "Test FTP Server\r\n\r\nServer: h\r\nPort: 21\r\nUser: u\r\nResult: OK");
    TextControl* status = report_status_of(w.get(), cases[i].status);
    ASSERT_NE(status, nullptr);
    colours[i] = status->text_color_get();
    // Under the log, above the OK button, not overlapping either.
    w->relayout_now();
    Rect text = w->text_control.rect_get(), line = status->rect_get();
    ASSERT_FALSE(w->buttons.empty());
    Rect ok = w->buttons[0]->rect_get();
    EXPECT_GT(line.top, text.bottom);
    EXPECT_LT(line.bottom, ok.top);
    EXPECT_GT(line.height(), 0);
  }
  EXPECT_NE(colours[0], colours[1]);
  EXPECT_NE(colours[0], colours[2]);
  EXPECT_NE(colours[1], colours[2]);
}

TEST_F(ServerReportWindowTest, HeadlessTheReportGoesToStandardOutput) {
  server_windows_install(ServerWindowMakers());
  testing::internal::CaptureStdout();
  server_test_report_show(report_made("Success", StatusKind::kSuccess));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "Test Server\nSuccess\r\n\r\nTest FTP Server\r\n\r\nServer: h\r\nPort: 21\r\nUser: u\r\nResult: OK\n");
}

}  // namespace
