/*
 * Runs a blocking HTTP request on a thread of its own while the GUI thread waits and dispatches
 * messages. The two sides share the worker object: run() posts progress, result texts and a last
 * finished item to the outbox, and the waiting side answers through the cancel flag. The body and
 * the status code travel outside the outbox and are read only after the finished item. The waiting
 * side drops its reference when it is done, which may be before the thread ends.
 */
#include "tools/servers/tw_http_worker.h"

#include <memory>

#include "net/tw_http.h"
#include "net/tw_ssl.h"
#include "system/tw_message_pump.h"

namespace {

// The client's progress: posted to the GUI thread; the answer is the
// cancel flag, so an abort ends the transfer at its next report.
bool http_worker_progress(int64_t position, int64_t scale, const char* text, void* data) {
  HttpWorker* worker = static_cast<HttpWorker*>(data);
  ThreadItem item;
  item.type = kHttpItemProgress;
  item.a = static_cast<int32_t>(position);
  item.c = static_cast<int32_t>(scale);
  if (text) item.text.assign_cstr(text);
  worker->outbox.push_take(item);
  return worker->cancel;
}

void http_worker_result_post(HttpWorker* worker, int index, const String& text) {
  ThreadItem item;
  item.type = kHttpItemResult;
  item.a = index;
  item.text = text;
  worker->outbox.push_take(item);
}

}  // namespace

// The worker can outlive its caller's data after an abort or a fire-and-forget start, so it copies
// the proxy and drops the caller's pointer.
HttpWorker::HttpWorker(const HttpRequest& what) : request(what) {
  if (what.connection) {
    proxy = *what.connection;
    has_proxy = true;
  }
  request.connection = nullptr;
  if (what.options & kHttpWorkerShortTimeouts) connect_timeout_ms = receive_timeout_ms = kHttpWorkerShortTimeoutMs;
}

void HttpWorker::before_start() {
  Thread::before_start();
  status_code = 200;
}

void HttpWorker::on_finish() {
  ssl_thread_cleanup();
  Thread::on_finish();
}

void HttpWorker::run() {
  HTTP_ClientTLS client;
  client.progress_callback = http_worker_progress;
  client.progress_data = this;
  client.timeout_set(connect_timeout_ms);
  client.idle_timeout_ms = receive_timeout_ms;
  if (has_proxy) client.proxy_set(&proxy);
  client.local_adapter = request.local_adapter;
  String body;
  // The wrapper's own bits are removed before the client sees the options, while the wide-address
  // bit passes: 0x0480 becomes 0x0080.
  uint32_t flags = request.options & ~kHttpWorkerOptions;
  int32_t code = http_request(&client, request.address, &body, flags, request.posted,
                              request.server.is_zero() ? nullptr : &request.server);
  // Only a code of exactly 200 brings the two result texts; every other code is logged as an HTTP
  // error and clears success.
  if (code == 200) {
    http_worker_result_post(this, 0, client.raw_headers);
    http_worker_result_post(this, 1, client.base_url);
  } else {
    status_append_format("HTTP error #%d: %s", code, http_status_text(code));
    if (client.socket_error != 0) {
      // The socket's own account of the failure when it has one, else the
      // system's text of the error number.
      String message(client.message_get());
      if (!message.is_empty()) {
        status_append_text("\r\n");
        status_append(message);
      } else {
        String text;
        socket_error_text(&text, client.socket_error);
        status_append_format("\r\nSocket error #%d: %s", client.socket_error, text.c_str());
      }
    }
    success = false;
  }
  {
    CriticalSectionHolder hold(&lock);
    body_.take(body);
  }
  // The status must be stored, like the body above, before the finished item goes out, since
  // http_request_run reads both once it has popped that item.
  status_code = code;
  ThreadItem done;
  done.type = kHttpItemFinished;
  outbox.push_take(done);
}

String HttpWorker::body_take() {
  CriticalSectionHolder hold(&lock);
  String out;
  out.take(body_);
  return out;
}

HttpResult http_request_run(const HttpRequest& request, TransferProgress* progress) {
  HttpResult result;
  HttpWorker* worker = new HttpWorker(request);
  if (!worker->start(kPriorityNormal)) {
    // It could not start: the object finished with only this reference.
    result.status = kHttpConnectFailed;
    worker->status_append_text("The request could not start a thread of its own.");
    worker->status_get(&result.log);
    worker->release();
    return result;
  }
  if (request.options & kHttpWorkerFireAndForget) {
    worker->release();
    result.status = 200;
    return result;
  }
  bool aborted = false;
  bool finished = false;
  while (!finished && !aborted) {
    // The user's input is dispatched only when there is a progress object, whose window needs it
    // for the Abort button.
    if (progress)
      message_queue_pump_for(kHttpWorkerPollMs);
    else
      message_queue_pump_for_without_input(kHttpWorkerPollMs);
    // Everything the worker posted meanwhile: a finished transfer is not
    // kept waiting behind its progress reports.
    ThreadItem item;
    while (!finished && !aborted && worker->outbox_pop(&item)) {
      switch (item.type) {
        case kHttpItemProgress:
          if (!progress) break;
          if (!item.text.is_empty()) progress->detail_set(item.text);
          // A total of 0 is skipped, as it cannot be divided by; 2500 of 10000 gives 0.25. An
          // answer of true is the user's Abort.
          if (item.c > 0 && progress->fraction_set(static_cast<double>(item.a) / item.c)) aborted = true;
          break;
        case kHttpItemResult:
          if (item.a == 0 || item.a == 1) result.results[item.a].take(item.text);
          break;
        case kHttpItemFinished: finished = true; break;
        default: break;
      }
    }
    // Asked on each pass as well, so that Abort is noticed while the worker posts nothing, for
    // instance during a slow connect.
    if (!finished && !aborted && progress && progress->elapsed_update()) aborted = true;
  }
  // This only asks: the worker sees the flag at its next progress report, and nobody waits for
  // that here. Its body and status code are therefore not read after an abort.
  if (aborted) worker->cancel = true;
  worker->status_get(&result.log);
  result.log.trim_right_whitespace();
  if (aborted) {
    result.log.append("\r\nAborted by the user.");
    result.status = kHttpAborted;
  } else {
    result.status = worker->status_code;
    result.body = worker->body_take();
  }
  // This needs the completed log, so it follows the abort note: with this option an aborted
  // request returns the log, note included, as its body.
  if ((request.options & kHttpWorkerLogOnFailure) && !http_status_is_success(result.status)) result.body = result.log;
  // An aborted worker keeps its own reference and ends by itself.
  worker->release();
  return result;
}

HttpResult http_request_with_progress(WindowBase* owner, const HttpRequest& request, const String& title,
                                      const String& text, Picture* icon) {
  if (request.options & (kHttpWorkerNoProgress | kHttpWorkerFireAndForget)) return http_request_run(request, nullptr);
  ProgressWindowRequest window;
  window.owner = owner;
  window.title = title;
  window.heading = text;
  window.icon = icon;
  window.flags = ProgressRequestFlag::Private;
  if (request.options & kHttpWorkerLargeHeading) window.flags.add(ProgressRequestFlag::LargeHeading);
  std::unique_ptr<TransferProgress> progress(server_progress_window_open(window));
  if (progress) progress->detail_set(String(" "));
  message_queue_pump_without_input();
  HttpResult result = http_request_run(request, progress.get());
  // The window closes before the last pump, so that the windows it covered can repaint before the
  // caller goes on.
  progress.reset();
  message_queue_pump_without_input();
  return result;
}
