// The host's nested mouse captures: a control that captures while another
// does stacks it, and gives the capture back to it when it ends.
#include <algorithm>

#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"

void ControlHost::capture_push(Control* control) {
  if (!control) return;
  if (capture_) capture_stack_.emplace_back(capture_);
  capture_ = control;
  host_capture_set(true);
}

void ControlHost::capture_pop(Control* control) {
  auto first = std::find_if(capture_stack_.begin(), capture_stack_.end(),
                            [control](const ControlRef& r) { return r.get() == control; });
  if (first != capture_stack_.end()) capture_stack_.erase(first);
  // Entries of controls that went away are dropped on the way.
  while (!capture_stack_.empty() && !capture_stack_.back().alive()) capture_stack_.pop_back();
  if (!capture_stack_.empty()) {
    capture_ = capture_stack_.back().get();
    capture_stack_.pop_back();
    return;
  }
  capture_ = nullptr;
  host_capture_set(false);
}

void ControlHost::capture_forget(Control* control) {
  if (!control) return;
  capture_stack_.erase(std::remove_if(capture_stack_.begin(), capture_stack_.end(),
                                      [control](const ControlRef& r) { return !r.alive() || r.get() == control; }),
                       capture_stack_.end());
  if (capture_ != control) return;
  if (!capture_stack_.empty()) {
    capture_ = capture_stack_.back().get();
    capture_stack_.pop_back();
    return;
  }
  capture_ = nullptr;
  host_capture_set(false);
}
