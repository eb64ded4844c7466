// A host's life, the controls it keeps (focus, capture, hover), its tick
// list, the defaults of its services and the formatted error notice.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <unordered_set>

#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"
#include "system/tw_ticks.h"

namespace {

// Being a function-local static, the set is built on first use, so a host constructed during
// static initialisation already finds it ready.
std::unordered_set<const ControlHost*>& live_hosts() {
  static std::unordered_set<const ControlHost*> hosts;
  return hosts;
}

}  // namespace

ControlHost::ControlHost() { live_hosts().insert(this); }

ControlHost::~ControlHost() {
  // Detaching comes before the erase because code it runs, such as control_unlink, asks
  // host_is_alive and would stop early for a host no longer in the set.
  controls_detach();
  ticking_.clear();
  live_hosts().erase(this);
}

bool ControlHost::host_is_alive(const ControlHost* host) {
  // Only the pointer's value is looked up and nothing is read through it, so a loop may ask this
  // after a call that destroyed the host.
  return host && live_hosts().count(host) != 0;
}

void ControlHost::host_scales_get(double* x, double* y) const {
  *x = 1.0;
  *y = 1.0;
}

uint32_t ControlHost::host_clock_now() const { return tick_count_deadline(0); }

// ---- Capture ----

void ControlHost::control_capture_set(Control* control, bool on) {
  if (!control) return;
  if (on) {
    // The earlier holder only loses its flag here; unlike capture_push, nothing is stacked for a
    // later return.
    if (capture_ && capture_ != control) capture_->options_set(ControlOption::HasCapture, false);
    capture_ = control;
    control->options_set(ControlOption::HasCapture, true);
    host_capture_set(true);
    return;
  }
  control->options_set(ControlOption::HasCapture, false);
  // A control that is not the holder gives up its own flag and leaves the holder's capture alone.
  if (capture_ != control) return;
  capture_ = nullptr;
  host_capture_set(false);
}

// ---- The tick list ----

void ControlHost::tick_control_add(Control* control) {
  if (!control || std::find(ticking_.begin(), ticking_.end(), control) != ticking_.end()) return;
  ticking_.push_back(control);
  // The timer starts when the list goes from empty to one member and stops when the last leaves.
  if (ticking_.size() == 1) host_tick_timer_set(true);
}

bool ControlHost::tick_control_remove(Control* control) {
  auto it = std::find(ticking_.begin(), ticking_.end(), control);
  if (it == ticking_.end()) return false;
  ticking_.erase(it);
  if (ticking_.empty()) host_tick_timer_set(false);
  return true;
}

void ControlHost::tick_all() {
  uint32_t now = host_clock_now();
  // A tick may add, remove or destroy controls, which would upset a walk over ticking_ itself, so
  // the round runs over references taken beforehand.
  std::vector<ControlRef> members;
  members.reserve(ticking_.size());
  for (Control* c : ticking_) members.emplace_back(c);
  for (const ControlRef& member : members) {
    if (!ControlHost::host_is_alive(this)) return;
    Control* c = member.get();
    if (c && c->window() == this) c->tick(now);
  }
}

// ---- The formatted error notice ----

void HostNotices::control_error_format(const char* setting, Control* control, const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  // Longer text is cut to 2047 characters plus the terminator.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  control_error_show(setting, control, text);
}
