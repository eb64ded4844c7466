// The FTP server test: connects and logs in to the project's FTP account on
// a worker thread and writes a report. The framework's server test
// (server_test_run) runs the thread, polls it and shows the report; the
// worker never touches a window: it writes only its own report (the
// thread's status text, under the thread's lock), its counters and its
// client.
#pragma once

#include <atomic>
#include <cstdint>

#include "app/replicate/replicate.h"
#include "net/tw_ftp.h"
#include "tools/servers/tw_server_test.h"

// failed and succeeded (the server test's counters) count the test's end.
class FtpTestThread : public ServerTestThread {
 public:
  std::atomic<uint8_t> result{1};     // cleared when the test fails or the host is invalid
  int32_t spare_value = 0;
  // The connection under test: filled from the account before the thread
  // starts (ftp_account_apply), so the worker never reads the window.
  FTP_Client ftp;

  FtpTestThread() = default;
  ~FtpTestThread() override = default;

  // The heading the server-test window's report starts with.
  void heading_write();
  // The test, on the worker thread.
  void run() override;
};

// The Test FTP Server command's run: the heading written, then the
// server test with the owner, the title, the icon and the report mode;
// true when the test succeeded. The thread is released.
bool ftp_server_test_run(WindowBase* owner, FtpTestThread* thread, int report_mode, const char* title,
                         Picture* icon);
// The whole command for an account: a test thread with the account's
// settings (copied before it starts), the report always shown, titled
// "Test Server".
bool ftp_server_test_command(WindowBase* owner, const FtpAccount& account, Picture* icon = nullptr);

// Asks every running FTP test to stop and waits until each has ended
// (ms 0: however long that takes; a test ends within its client's
// time-outs, and one asked to stop connects no further). True when none is
// left running. The program's end runs it, so no test thread outlives the
// program's tear-down.
bool ftp_test_threads_stop(uint32_t ms);
// How many tests are running now.
int ftp_test_threads_running();
