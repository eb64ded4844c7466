#include <new>

#include "core/tw_codepage_convert.h"
#include "tools/servers/tw_server_windows.h"
#include "window/tw_error_box.h"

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

// The report's stand-in: a report box with the status line over the log
// (headless: on standard output).
void server_report_plain(const ServerTestReport& report) {
  report_box_show(report.owner, report.log, server_windows_wide(report.title), report.status.c_str());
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
