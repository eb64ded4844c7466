#include "tools/servers/tw_server_waiting_windows.h"

#include <new>

#include "tools/servers/tw_server_windows.h"
#include "tools/waiting/tw_busy_window.h"
#include "tools/waiting/tw_progress_window.h"

namespace {

// Owns the window and deletes it through the progress window's own function. Copying is barred
// because two faces would delete the same window.
class ServerProgressWindowFace : public TransferProgress {
 public:
  explicit ServerProgressWindowFace(ProgressWindow* window) : window_(window) {}
  ~ServerProgressWindowFace() override { progress_window_delete(window_); }
  ServerProgressWindowFace(const ServerProgressWindowFace&) = delete;
  ServerProgressWindowFace& operator=(const ServerProgressWindowFace&) = delete;

  void detail_set(const String& text) override { window_->text_set(text.c_str()); }
  bool fraction_set(double fraction) override { return window_->fraction_set(fraction); }
  // The times are refreshed first; cancelled() is asked only when that call did not already report
  // an abort.
  bool elapsed_update() override { return window_->elapsed_update() || window_->cancelled(); }

 private:
  ProgressWindow* window_;
};

class ServerBusyWindowFace : public BusyFace {
 public:
  explicit ServerBusyWindowFace(BusyWindow* window) : window_(window) {}
  ~ServerBusyWindowFace() override { delete window_; }
  ServerBusyWindowFace(const ServerBusyWindowFace&) = delete;
  ServerBusyWindowFace& operator=(const ServerBusyWindowFace&) = delete;

  void text_set(const String& text) override { window_->text_set_wide(text.w_str()); }
  bool aborted() override { return window_->aborted(); }

 private:
  BusyWindow* window_;
};

TransferProgress* server_progress_window_make(const ProgressWindowRequest& request) {
  FlagWord<ProgressFlag> flags;
  if (request.flags.has(ProgressRequestFlag::LargeHeading)) flags.add(ProgressFlag::LargeHeading);
  if (request.flags.has(ProgressRequestFlag::Private)) flags.add(ProgressFlag::NoEstimate);
  ProgressWindow* window = progress_window_create_wide(request.owner, request.title.w_str(), request.heading.w_str(),
                                                       request.icon, flags);
  if (!window) return nullptr;
  return new (std::nothrow) ServerProgressWindowFace(window);
}

BusyFace* server_busy_window_make(const BusyWindowRequest& request) {
  FlagWord<BusyFlag> flags;
  if (request.flags.has(BusyRequestFlag::Abort)) flags.add(BusyFlag::AbortButton);
  if (request.flags.has(BusyRequestFlag::NoConfirm)) flags.add(BusyFlag::AbortAtOnce);
  auto* window = new (std::nothrow) BusyWindow();
  if (!window) return nullptr;
  window->show_wide(request.owner, request.title.w_str(), request.text.w_str(), flags);
  return new (std::nothrow) ServerBusyWindowFace(window);
}

}  // namespace

// The report member stays null, which selects the plain report. The whole set is replaced, so a
// report maker installed earlier would be dropped by this call.
void server_waiting_windows_install() {
  ServerWindowMakers makers;
  makers.progress = server_progress_window_make;
  makers.busy = server_busy_window_make;
  server_windows_install(makers);
}
