/*
 * Tests an FTP account by connecting on a worker thread, and keeps a process-wide list of the
 * tests in progress. The command fills a new thread's own client from the account, writes the
 * heading and hands the thread to the server test, which runs it. The run enters itself in the
 * list, opens a session, reports the outcome and leaves the list as it returns. The stop function
 * sets each listed test's cancel flag and sleeps until the list is empty, so list and wake-up
 * share one lock.
 */
#include "app/replicate/ftp_test_thread.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "dulm/tw_url.h"
#include "net/tw_dns_cache.h"
#include "net/tw_socket.h"
#include "net/tw_ssl.h"

namespace {

// The tests whose run has begun and not yet ended.
struct FtpTestRunning {
  std::mutex lock;
  std::condition_variable ended;
  std::vector<FtpTestThread*> threads;
};

FtpTestRunning& ftp_test_running() {
  // Allocated once and never deleted, so a test that ends while the program's static objects are
  // being destroyed still finds the lock and the list.
  static FtpTestRunning* running = new FtpTestRunning;
  return *running;
}

// Registers the run for its lifetime.
class FtpTestRunMark {
 public:
  explicit FtpTestRunMark(FtpTestThread* thread) : thread_(thread) {
    FtpTestRunning& r = ftp_test_running();
    std::lock_guard<std::mutex> hold(r.lock);
    r.threads.push_back(thread);
  }
  ~FtpTestRunMark() {
    FtpTestRunning& r = ftp_test_running();
    std::lock_guard<std::mutex> hold(r.lock);
    // The pointer goes under the same lock that ftp_test_threads_stop holds while it sets cancel,
    // so that loop never writes to a thread whose run is over.
    r.threads.erase(std::remove(r.threads.begin(), r.threads.end(), thread_), r.threads.end());
    r.ended.notify_all();
  }
  FtpTestRunMark(const FtpTestRunMark&) = delete;
  FtpTestRunMark& operator=(const FtpTestRunMark&) = delete;

 private:
  FtpTestThread* thread_;
};

}  // namespace

void FtpTestThread::heading_write() { status_append_text("Test FTP Server\r\n\r\n"); }

void FtpTestThread::run() {
  // Declared first, so every return below takes the run off the list, and only after the other
  // locals are gone.
  FtpTestRunMark mark(this);
  const String& host = ftp.host;
  if (host.is_empty()) {
    status_append_text("No FTP server is specified.");
    result = 0;
    success = false;
    return;
  }
  if (!ftp_host_syntax_valid(host)) {
    status_append_format("The FTP server \"%s\" is not legal syntax.", host.c_str());
    result = 0;
    success = false;
    return;
  }
  outbox_push_format(1, "Testing %s", host.c_str());
  status_append_texts("Server: ", host.c_str(), "\r\n", nullptr);
  status_append_format("Port: %d\r\n", ftp.control.remote_port);
  status_append_texts("User: ", ftp.user.c_str(), "\r\n", nullptr);
  // The test looks the host up afresh: neither a cached address nor a
  // lookup that failed a moment ago stands in for the answer.
  dns_address_cache_remove(host);
  host_failure_forget(host.c_str());
  String log;
  // A test asked to stop before it got here connects no further.
  int32_t code = cancel ? kFtpAborted : ftp.session_open(&log);
  if (code != kFtpSuccess) {
    ++failed;
    result = 0;
    success = false;
    String report;
    report.format("Result: FAILED, code %d: %s\r\n", code, ftp_error_text(code));
    if (!log.is_empty() && !log.ends_with_any_of("\r\n") && log.data[log.length - 1] != 0) log.append("\r\n");
    report.append_string(log);
    report.append("\r\n");
    status_append(report);
  } else {
    ++succeeded;
    String report;
    // A host given as an address is already on the Server line; a name gets the address it was
    // resolved to.
    if (!ip_text_is_address(host.c_str(), true)) {
      String address;
      ftp.server_address.to_text(&address);
      report.append_format("IP: %s\r\n", address.c_str());
    }
    if (ftp.control_tls.connection) ftp.tls_describe(&report, "SSL ");
    report.append("Result: OK\r\n\r\n");
    status_append(report);
  }
  // Runs after success and failure alike, and after tls_describe, which reads the connection while
  // it is still open.
  ftp.disconnect();
  ssl_thread_cleanup();
}

bool ftp_server_test_run(WindowBase* owner, FtpTestThread* thread, int report_mode, const char* title,
                         Picture* icon) {
  if (!thread) return false;
  thread->heading_write();
  ServerTestRequest request;
  request.owner = owner;
  request.title = title;
  request.icon = icon;
  request.report_mode = report_mode;
  return server_test_run(request, thread, nullptr);
}

bool ftp_server_test_command(WindowBase* owner, const FtpAccount& account, Picture* icon) {
  auto* thread = new FtpTestThread;
  ftp_account_apply(account, &thread->ftp);
  return ftp_server_test_run(owner, thread, kServerTestReportAlways, "Test Server", icon);
}

bool ftp_test_threads_stop(uint32_t ms) {
  FtpTestRunning& r = ftp_test_running();
  std::unique_lock<std::mutex> hold(r.lock);
  for (FtpTestThread* thread : r.threads) thread->cancel = true;
  auto none = [&r] { return r.threads.empty(); };
  if (ms == 0) {
    // Waiting releases the lock, which the ending runs need to remove themselves. A test that
    // starts after the loop above has not been asked to stop and still holds up the wait, so start
    // none meanwhile.
    r.ended.wait(hold, none);
    return true;
  }
  return r.ended.wait_for(hold, std::chrono::milliseconds(ms), none);
}

int ftp_test_threads_running() {
  FtpTestRunning& r = ftp_test_running();
  std::lock_guard<std::mutex> hold(r.lock);
  return static_cast<int>(r.threads.size());
}
