// The server test's report window: the log in a text window with the
// status line under it in its kind's colour, and the headless report on
// standard output.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/messages/tw_text_window.h"
#include "tools/feedback/tw_feedback.h"
#include "tools/servers/tw_server_windows.h"
#include "window/tests/window_test_support.h"
#include "window/tw_framework_commands.h"
#include "window/tw_window_commands.h"

namespace {

// Each UTF-16 unit is cast to one char, so the result is right for ASCII alone. The titles, logs
// and messages compared here keep to that.
std::string report_utf8_of(const String& wide) {
  std::string out;
  for (int i = 0; i < wide.length_wide(); ++i) out.push_back(static_cast<char>(wide.w_str()[i]));
  return out;
}

// Only the status and its kind vary between tests. The log, title and help topic are fixed because
// the tests compare them word for word, and the help fields are left for a test that wants the
// button to fill in.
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
  // Walks the window's control list from its first control until the text matches, and gives null
  // when none does. The cast is unchecked, so ask only for a text that no button or other kind of
  // control in the window carries.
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
  // The colours outlive the loop because they are compared with each other afterwards, while each
  // window is destroyed at the end of its own turn.
  Color colours[3];
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].status);
    std::unique_ptr<TextWindow> w(server_report_window_open(report_made(cases[i].status, cases[i].kind)));
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->hwnd(), nullptr);
    EXPECT_STREQ(w->window_identity().title.c_str(), "Test Server");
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
    // A line of no height could still lie between the log and the button, so the order checks
    // alone would not show that it is visible.
    EXPECT_GT(line.height(), 0);
  }
  EXPECT_NE(colours[0], colours[1]);
  EXPECT_NE(colours[0], colours[2]);
  EXPECT_NE(colours[1], colours[2]);
}

TEST_F(ServerReportWindowTest, HeadlessTheReportGoesToStandardOutput) {
  // With empty makers no report maker is there to take the report, so it is printed instead.
  server_windows_install(ServerWindowMakers());
  testing::internal::CaptureStdout();
  server_test_report_show(report_made("Success", StatusKind::kSuccess));
  std::string out = testing::internal::GetCapturedStdout();
  // The title ends with a bare line feed, the status with a blank line in CR LF, and the log
  // follows unchanged with one closing line feed.
  EXPECT_EQ(out, "Test Server\nSuccess\r\n\r\nTest FTP Server\r\n\r\nServer: h\r\nPort: 21\r\nUser: u\r\nResult: OK\n");
}

TEST_F(ServerReportWindowTest, HelpAsksForAssistanceWithTheLogInTheMessage) {
  struct Seen {
    int runs = 0;
    std::string body;
  };
  // The hook's lambda captures nothing, so what it sees has to live in a static. It is reset
  // because a static keeps its counts if the test runs again in the same process.
  static Seen seen;
  seen = Seen();
  // The feedback window: the first showing tries to send without an
  // address (which the Help road requires), the second cancels.
  feedback_window_hook_set([](FeedbackWindow& f) {
    // Two runs are expected: the refused send must bring the window back. The second has to
    // cancel, since another send would still lack the address.
    if (++seen.runs == 1) {
      seen.body = report_utf8_of(f.body_get());
      f.button_press(f.send);
      return;
    }
    f.command_message(kCommandCancel, 0);
  });
  ServerTestReport report = report_made("Failed", StatusKind::kError);
  report.help_button = true;
  report.help_caption = "Request assistance from Vostrelin.";
  report.help_message.assign_wide(u"Hi Vostrelin!  I'm getting this error when testing my server:\r\n\r\nlog");
  std::unique_ptr<TextWindow> w(server_report_window_open(report));
  ASSERT_NE(w, nullptr);
  w->relayout_now();
  ButtonControl* help = nullptr;
  for (ButtonControl* b : w->buttons) {
    String caption;
    b->text_get(caption);
    if (std::string(caption.c_str()) == "Help") help = b;
  }
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->commands.main, kCommandFeedback);
  EXPECT_STREQ(help->balloon().text.c_str(), "Request assistance from Vostrelin.");
  // Emptied just before the press, so the single box counted below can only come from it.
  boxes_seen().clear();
  // Pressed through the window, as the mouse presses it.
  const Rect r = help->rect_get();
  // A mouse message packs y into the high 16 bits and x into the low 16. A button from 10 to 90
  // across and 200 to 224 down gives x 50 and y 212, packed as 212 * 65536 + 50 = 13893682.
  const LPARAM at = static_cast<LPARAM>((static_cast<uint32_t>((r.top + r.bottom) / 2) << 16) |
                                        static_cast<uint32_t>((r.left + r.right) / 2));
  // Down and up are sent at the same point, so the press both begins and ends on the button.
  // MK_LBUTTON is set only while the button is held.
  w->button_message(0, true, MK_LBUTTON, at, 5000);
  w->button_message(0, false, 0, at, 5050);
  // The hook is removed before the checks, because a failing ASSERT leaves the test at once and
  // would keep it installed for later tests.
  feedback_window_hook_set(nullptr);
  EXPECT_EQ(seen.runs, 2);
  EXPECT_EQ(seen.body, "Hi Vostrelin!  I'm getting this error when testing my server:\r\n\r\nlog");
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].text, u"Please enter your email address so that we can help you.");
  // The report stays open for the user.
  EXPECT_NE(w->hwnd(), nullptr);

  // Without failures (no Help asked for) there is no such button.
  std::unique_ptr<TextWindow> plain(server_report_window_open(report_made("Success", StatusKind::kSuccess)));
  ASSERT_NE(plain, nullptr);
  // Looked for by command rather than by caption, so a renamed button would be found too.
  for (ButtonControl* b : plain->buttons) EXPECT_NE(b->commands.main, kCommandFeedback);
}

}  // namespace
