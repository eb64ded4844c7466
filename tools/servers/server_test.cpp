/*
 * Waits on the GUI thread for a server test thread, then turns its counts and status text into a
 * log and, if wanted, a report. While waiting, server_test_run polls the thread's outbox and
 * finished flag and opens a busy window only for a slow test. A file-level flag turns away a
 * second run started by a dispatched message. The caller gives up its reference to the thread with
 * the call, whatever the result.
 */
#include "tools/servers/tw_server_test.h"

#include <memory>

#include "core/tw_codepage_convert.h"
#include "core/tw_product.h"
#include "system/tw_message_pump.h"

namespace {

// A server test is waiting on the GUI thread (the pump may run a command
// that would start another one).
bool g_server_test_busy = false;

// Clears the flag on every way out of the scope. Copying is barred because a copy's destructor
// would clear the flag while the test still waits.
class ServerTestBusyMark {
 public:
  ServerTestBusyMark() { g_server_test_busy = true; }
  ~ServerTestBusyMark() { g_server_test_busy = false; }
  ServerTestBusyMark(const ServerTestBusyMark&) = delete;
  ServerTestBusyMark& operator=(const ServerTestBusyMark&) = delete;
};

String server_test_wide(const String& ansi) {
  String wide;
  if (ansi.length > 0) multibyte_to_wide(ansi.data, ansi.length, &wide, 1252);
  return wide;
}

}  // namespace

// The counts outrank the abort, which matters only when both are 0. With 3 and 1 the text is "3
// Succeeded, 1 Failed"; with 2 and 0 it is "Success" even after an abort.
String server_test_status_text(int32_t succeeded, int32_t failed, bool aborted, StatusKind* kind) {
  String text;
  if (failed > 0 && succeeded == 0) {
    *kind = StatusKind::kError;
    text.assign_cstr("Failed");
  } else if (failed > 0) {
    *kind = StatusKind::kNeutral;
    text.format("%d Succeeded, %d Failed", succeeded, failed);
  } else if (succeeded > 0) {
    *kind = StatusKind::kSuccess;
    text.assign_cstr("Success");
  } else {
    *kind = StatusKind::kNeutral;
    text.assign_cstr(aborted ? "Aborted" : "No Test Performed");
  }
  return text;
}

bool server_test_run(const ServerTestRequest& request, ServerTestThread* thread, String* log) {
  if (g_server_test_busy) {
    if (log) log->assign_cstr("The window is busy with another activity.");
    // A refused call releases the thread too, so the caller must not touch it afterwards.
    if (thread) thread->release();
    return false;
  }
  if (!thread) return false;
  ServerTestBusyMark busy_mark;
  WaitCursor wait;
  String busy_text("           Testing Servers...           ");
  bool running;
  {
    CriticalSectionHolder hold(&thread->lock);
    running = thread->handle != nullptr && !thread->finished;
  }
  // When the start fails the loop is skipped, and the run goes on to be reported as a failure.
  bool started = running || thread->start(kPriorityBelowNormal);
  std::unique_ptr<BusyFace> busy;
  bool aborted = false;
  while (started && !thread->finished && !aborted) {
    if (busy)
      message_queue_pump_for(kServerTestPollMs);
    else
      message_queue_pump_for_without_input(kServerTestPollMs);
    ThreadItem item;
    if (thread->outbox_pop(&item) && item.type == kServerTestItemText && !item.text.is_empty()) {
      // Kept even while no window is open, so that a window opened later starts with the latest
      // text.
      busy_text = item.text;
      if (busy) busy->text_set(server_test_wide(busy_text));
    }
    if (!busy && !thread->silent && !thread->finished && thread->elapsed_ms() > kServerTestBusyAfterMs) {
      BusyWindowRequest window;
      window.owner = request.owner;
      window.title = server_test_wide(request.title);
      window.text = server_test_wide(busy_text);
      window.flags = BusyRequestFlag::Abort | BusyRequestFlag::NoConfirm;
      busy.reset(server_busy_window_open(window));
      wait.end();
    }
    if (busy && busy->aborted()) aborted = true;
  }
  // The thread is only asked to stop and may still be running during the lines below.
  if (aborted) thread->cancel = true;
  bool success = !aborted && started && thread->finished && thread->success;
  if (aborted) thread->status_append_text("\r\n\r\nAborted by the user.");
  thread->status_completion_note(0);
  String text;
  thread->status_get(&text);
  text.trim_right_whitespace();
  busy.reset();

  bool failed_any = !success;
  if (request.report_mode == kServerTestReportAlways ||
      (request.report_mode == kServerTestReportOnFailure && failed_any)) {
    ServerTestReport report;
    report.owner = request.owner;
    report.title = request.title;
    report.icon = request.icon;
    report.help_file = request.help_file;
    report.help_topic = request.help_topic;
    report.log = server_test_wide(text);
    // Read once, so that the status line and the Help button agree even if an aborted thread is
    // still counting.
    int32_t failed = thread->failed;
    report.status = server_test_status_text(thread->succeeded, failed, aborted, &report.kind);
    if (!request.support_address.is_empty() && failed > 0) {
      report.help_button = true;
      report.help_caption = String::init_concat("Request assistance from ", kProductMakerShortName, ".");
      report.help_message.assign_wide(u"Hi ");
      report.help_message.append_wide(kProductMakerShortNameW);
      report.help_message.append_wide(u"!  I'm getting this error when testing my server:\r\n\r\n");
      report.help_message.append_string(report.log);
    }
    server_test_report_show(report);
  }
  if (log) *log = text;
  thread->release();
  wait.end();
  return success;
}
