#include <new>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/messages/tw_text_window.h"
#include "core/tw_codepage_convert.h"
#include "tools/feedback/tw_feedback.h"
#include "tools/servers/tw_server_windows.h"
#include "window/tw_error_box.h"
#include "window/tw_framework.h"
#include "window/tw_framework_commands.h"

namespace {

ServerWindowMakers& server_window_makers() {
  static ServerWindowMakers makers;
  return makers;
}

String server_windows_wide(const String& ansi) {
  String wide;
  if (ansi.length > 0) multibyte_to_wide(ansi.data, ansi.length, &wide, 1252);
  return wide;
}

// The status line under the log, coloured by its kind.
class ServerReportStatus : public TextControl {
 public:
  StatusKind kind = StatusKind::kNeutral;

 protected:
  Color do_text_color_get() const override {
    switch (kind) {
      case StatusKind::kError: return Color::from_word(0x0000C0);    // red
      case StatusKind::kSuccess: return Color::from_word(0x008000);  // green
      default: return TextControl::do_text_color_get();
    }
  }
};

// The report: the log in a text window with the status line under it; with
// failures and a support address, "Help" asks the maker for assistance
// through the feedback window, with the log in the message.
class ServerReportWindow : public TextWindow {
 public:
  ServerReportStatus status;
  String help_message;  // UTF-16

  ServerReportWindow() {
    status.heavy_font_set();
    status.window_set(this);
    status.display_set(true);
  }

 protected:
  bool button_pressed(ButtonControl* button) override {
    if (button && button->commands.main == kCommandFeedback) {
      feedback_dialog_run(this, help_message, FeedbackFlag::AddressRequired);
      return true;
    }
    return TextWindow::button_pressed(button);
  }
  void arrange_before_sizing() override {
    TextWindow::arrange_before_sizing();
    // The status line goes between the text and the buttons: the text
    // gives up the line's height.
    Rect text = text_control.rect_get();
    int line = status.natural_height_get(text.width());
    int w = text.width();
    status.rect_set(Rect(text.left, text.bottom - line + 1, text.left + w - 1, text.bottom));
    text_control.rect_set(Rect(text.left, text.top, text.right, text.bottom - line - gap_get() / 2));
  }
};

}  // namespace

TextWindow* server_report_window_open(const ServerTestReport& report) {
  auto* window = new (std::nothrow) ServerReportWindow();
  if (!window) return nullptr;
  if (report.icon) window->icon_set(report.icon);
  window->help_file_set(report.help_file);
  window->help_topic_set(report.help_topic);
  window->status.kind = report.kind;
  window->status.text_set(report.status.c_str());
  if (report.help_button) {
    window->help_message = report.help_message;
    window->button_add("Help", kCommandFeedback)->balloon_help_set("", report.help_caption.c_str(), nullptr);
  }
  const char* log = report.log.is_empty() ? nullptr : reinterpret_cast<const char*>(report.log.w_str());
  window->prepare(report.owner, report.title.c_str(), log,
                  TextWindowFlag::ReturnOpen | TextWindowFlag::Wide | TextWindowFlag::NoCaret);
  return window;
}

namespace {

// The report: a text window with the status line under the log, run until
// it is closed. Headless nobody can read it: the title, the status line
// and the log go to standard output.
void server_report_plain(const ServerTestReport& report) {
  if (window_system_is_headless()) {
    report_box_show(report.owner, report.log, server_windows_wide(report.title), report.status.c_str());
    return;
  }
  TextWindow* window = server_report_window_open(report);
  if (!window) return;
  window->run_loop();
  if (WindowBase::is_alive(window)) delete window;
}

}  // namespace

bool TransferProgress::progress_report(int64_t done, int64_t total, const char* text) {
  if (text && *text) detail_set(String(text));
  bool abort = total > 0 && fraction_set(static_cast<double>(done) / static_cast<double>(total));
  return elapsed_update() || abort;
}

void server_windows_install(const ServerWindowMakers& makers) { server_window_makers() = makers; }

TransferProgress* server_progress_window_open(const ProgressWindowRequest& request) {
  TransferProgress* face = nullptr;
  if (server_window_makers().progress) face = server_window_makers().progress(request);
  return face ? face : new (std::nothrow) TransferProgress();
}

BusyFace* server_busy_window_open(const BusyWindowRequest& request) {
  BusyFace* face = nullptr;
  if (server_window_makers().busy) face = server_window_makers().busy(request);
  return face ? face : new (std::nothrow) BusyFace();
}

void server_test_report_show(const ServerTestReport& report) {
  if (server_window_makers().report)
    server_window_makers().report(report);
  else
    server_report_plain(report);
}
