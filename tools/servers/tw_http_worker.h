// One HTTP request on a worker thread while the GUI thread waits: the
// worker runs the blocking HTTP client and posts its progress and results
// to its outbox; the GUI thread polls it every 100 ms, keeps the windows
// painted and drives a progress window with an Abort button.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/tw_string.h"
#include "dulm/tw_url.h"
#include "net/tw_socket.h"
#include "system/tw_thread.h"
#include "tools/servers/tw_server_windows.h"

// Options of the wrapper; the other bits go to the HTTP client
// (kHttpPost, kHttpHead, ...).
constexpr uint32_t kHttpWorkerWideAddress = 0x0080;     // the address is UTF-16 (the client's own bit)
constexpr uint32_t kHttpWorkerNoProgress = 0x0400;      // no progress window
constexpr uint32_t kHttpWorkerFireAndForget = 0x0800;   // no progress window, 200 at once without waiting
constexpr uint32_t kHttpWorkerShortTimeouts = 0x1000;   // 10 s to connect and between data
constexpr uint32_t kHttpWorkerLargeHeading = 0x2000;    // the progress window's large heading
constexpr uint32_t kHttpWorkerLogOnFailure = 0x4000;    // a failure status puts the log in place of the body
constexpr uint32_t kHttpWorkerOptions = kHttpWorkerNoProgress | kHttpWorkerFireAndForget | kHttpWorkerShortTimeouts |
                                        kHttpWorkerLargeHeading | kHttpWorkerLogOnFailure;

constexpr int32_t kHttpWorkerConnectTimeoutMs = 60000;
constexpr int32_t kHttpWorkerReceiveTimeoutMs = 30000;
constexpr int32_t kHttpWorkerShortTimeoutMs = 10000;
constexpr uint32_t kHttpWorkerPollMs = 100;

// What the worker posts to its outbox.
constexpr int32_t kHttpItemProgress = 1;  // a = done, c = total (of 10000), text = the client's status line
constexpr int32_t kHttpItemResult = 2;    // a = which result text (0, 1), text = its value
constexpr int32_t kHttpItemFinished = 3;

// One request: the address (8-bit, or UTF-16 with kHttpWorkerWideAddress),
// the options, the text the client appends to the request head (header
// lines, and for a POST the empty line and the body), a server address
// that skips the name lookup, the local address to bind, and the proxy to
// go through (copied; null: direct).
struct HttpRequest {
  String address;
  uint32_t options = 0;
  String posted;
  IP_Address server;
  IP_Address local_adapter;
  const ProxyRecord* connection = nullptr;
};

// What a request gave: the status (the server's, or a client code from
// 1001 on; 1006 when the user aborted), the body, the worker's log (the
// failure's description) and, after a success, the response's two result
// texts: its header lines and the address its last request went to (up to
// its last "/").
struct HttpResult {
  int32_t status = 0;
  String body;
  String log;
  String results[2];
};

class HttpWorker : public Thread {
 public:
  HttpRequest request;
  ProxyRecord proxy;  // the copy of request.connection
  bool has_proxy = false;
  int32_t connect_timeout_ms = kHttpWorkerConnectTimeoutMs;
  int32_t receive_timeout_ms = kHttpWorkerReceiveTimeoutMs;
  std::atomic<int32_t> status_code{200};  // 200 until the request ends

  explicit HttpWorker(const HttpRequest& what);

  void before_start() override;
  // The thread's TLS state is cleaned up before the thread's own end.
  void on_finish() override;
  void run() override;

  // The response body, once the finished item was posted.
  String body_take();

 private:
  String body_;  // under the thread's lock
};

// Runs the request on a worker and waits for it, dispatching messages
// every 100 ms (with the user's input while there is a progress window,
// without it otherwise) and taking what the worker posted: progress goes to
// the progress window (may be null), whose Abort ends the wait with 1006
// and "\r\nAborted by the user." at the end of the log; an aborted worker
// ends on its own. With kHttpWorkerFireAndForget the worker is let go and
// the answer is 200 at once.
HttpResult http_request_run(const HttpRequest& request, TransferProgress* progress);

// The same with a progress window of its own (title, the text as its
// heading, the icon), unless the options say no progress window.
HttpResult http_request_with_progress(WindowBase* owner, const HttpRequest& request, const String& title,
                                      const String& text, Picture* icon);
