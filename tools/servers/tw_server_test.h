// Server tests on a worker thread with the "Testing Servers..." busy window
// and the report of their log with a coloured status line.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/tw_string.h"
#include "window/tw_framework_commands.h"
#include "system/tw_thread.h"
#include "tools/servers/tw_server_windows.h"

// A server test: it writes its log into the thread's status text, counts
// the servers that passed and failed, and may post texts to its outbox
// (item type 1: the text becomes the busy window's).
class ServerTestThread : public Thread {
 public:
  std::atomic<int32_t> failed{0};
  std::atomic<int32_t> succeeded{0};
  bool silent = false;  // no busy window however long it runs
};

constexpr int32_t kServerTestItemText = 1;

// When the report is shown.
constexpr int kServerTestReportNever = 0;
constexpr int kServerTestReportOnFailure = 1;
constexpr int kServerTestReportAlways = 2;

constexpr uint32_t kServerTestPollMs = 100;
constexpr uint32_t kServerTestBusyAfterMs = 2000;

struct ServerTestRequest {
  WindowBase* owner = nullptr;
  String title;  // 8-bit: the busy window's and the report's
  Picture* icon = nullptr;
  int report_mode = kServerTestReportAlways;
  String help_file, help_topic;
  // The maker's support address (the product's identity); empty: the
  // report has no Help button.
  String support_address;
};

// The report's status line for the counts: "Failed" (none succeeded),
// "%d Succeeded, %d Failed", "Success", "Aborted" (aborted with no result)
// or "No Test Performed".
String server_test_status_text(int32_t succeeded, int32_t failed, bool aborted, StatusKind* kind);

// Runs the test thread (started at priority below normal unless it runs
// already) while the GUI thread waits with the wait cursor, taking one item
// of the thread's outbox every 100 ms; a test that runs longer than 2 s
// (and does not ask for silence) gets a busy window titled as the request
// with an Abort button, whose Abort asks the thread to stop. Then the log
// gets the completion note (and "Aborted by the user." after an abort),
// the report is shown as the request's mode says, and log (may be null)
// receives the log. True when the test succeeded. Nothing runs while
// another server test of the program is waiting: log then says "The window
// is busy with another activity." and the answer is false. The thread is
// released.
bool server_test_run(const ServerTestRequest& request, ServerTestThread* thread, String* log);
