// A host's life, the controls it keeps (focus, capture, hover), its tick
// list and the defaults of its services.
#include <algorithm>
#include <unordered_set>

#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"
#include "system/tw_ticks.h"

namespace {

std::unordered_set<const ControlHost*>& live_hosts() {
  static std::unordered_set<const ControlHost*> hosts;
  return hosts;
}

}  // namespace

ControlHost::ControlHost() { live_hosts().insert(this); }

ControlHost::~ControlHost() {
  controls_detach();
  ticking_.clear();
  live_hosts().erase(this);
}

bool ControlHost::host_is_alive(const ControlHost* host) {
  return host && live_hosts().count(host) != 0;
}

void ControlHost::host_scales_get(double* x, double* y) const {
  *x = 1.0;
  *y = 1.0;
}

uint32_t ControlHost::host_clock_now() const { return tick_count_deadline(0); }

// ---- Focus and capture ----

bool ControlHost::focus_request(Control* control) {
  if (control == focused_) return true;
  if (control && (!Control::is_alive(control) || control->state.has(ControlState::FocusRequestRunning))) {
    return false;
  }
  if (control) control->state.add(ControlState::FocusRequestRunning);
  ControlRef target(control);
  Control* old = focused_;
  ControlRef old_ref(old);
  if (old) {
    control_focus_changing(old, false);
    if (!ControlHost::host_is_alive(this)) return false;
    if (old_ref.alive() && focused_ == old) {
      focused_ = nullptr;
      old->state.remove(ControlState::Focused);
      old->invalidate();
      old->focus_changed(false);
      if (!ControlHost::host_is_alive(this)) return false;
      if (old_ref.alive()) control_focus_changed(old, false);
      if (!ControlHost::host_is_alive(this)) return false;
    }
  }
  if (!control) return true;
  bool done = false;
  if (target.alive() && control->window() == this && control->is_usable() &&
      !control->state.has(ControlState::NotFocusable)) {
    control_focus_changing(control, true);
    if (ControlHost::host_is_alive(this) && target.alive()) {
      focused_ = control;
      control->state.add(ControlState::Focused);
      control->invalidate();
      control->focus_changed(true);
      if (ControlHost::host_is_alive(this) && target.alive()) control_focus_changed(control, true);
      done = ControlHost::host_is_alive(this) && target.alive() && focused_ == control;
    }
  }
  if (target.alive()) control->state.remove(ControlState::FocusRequestRunning);
  return done;
}

void ControlHost::focus_release(Control* control, bool notify) {
  if (!control) return;
  if (Control* owner = control->owner_get()) {
    if (owner->inner_focus_get() == control) owner->inner_focus_release(notify);
  }
  if (focused_ != control) return;
  ControlRef ref(control);
  if (notify) {
    control_focus_changing(control, false);
    if (!ControlHost::host_is_alive(this) || !ref.alive()) return;
  }
  if (focused_ != control) return;
  focused_ = nullptr;
  control->state.remove(ControlState::Focused);
  control->invalidate();
  if (!notify) return;
  control->focus_changed(false);
  if (ControlHost::host_is_alive(this) && ref.alive()) control_focus_changed(control, false);
}

void ControlHost::control_capture_set(Control* control, bool on) {
  if (!control) return;
  if (on) {
    if (capture_ && capture_ != control) capture_->options.remove(ControlOption::HasCapture);
    capture_ = control;
    control->options.add(ControlOption::HasCapture);
    host_capture_set(true);
    return;
  }
  control->options.remove(ControlOption::HasCapture);
  if (capture_ != control) return;
  capture_ = nullptr;
  host_capture_set(false);
}

// ---- The tick list ----

void ControlHost::tick_control_add(Control* control) {
  if (!control || std::find(ticking_.begin(), ticking_.end(), control) != ticking_.end()) return;
  ticking_.push_back(control);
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
  std::vector<ControlRef> members;
  members.reserve(ticking_.size());
  for (Control* c : ticking_) members.emplace_back(c);
  for (const ControlRef& member : members) {
    if (!ControlHost::host_is_alive(this)) return;
    Control* c = member.get();
    if (c && c->window() == this) c->tick(now);
  }
}
