// A control's links: the host it is attached to, the owner that holds it in
// its subcontrol list, its subcontrols and related controls, and the chain
// of inner focus holders kept along the tree.
#include <algorithm>

#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"

// ---- Window attachment ----

int Control::window_set(ControlHost* host) {
  // A result of 0 means nothing changed or the attachment was cut short, and 1 that the control
  // was only detached. A full attachment returns the answer of window_attach_after.
  if (host == window_) return 0;
  window_detach();
  if (!host) return 1;
  ControlRef self(this);
  window_ = host;
  host->control_append(this);
  // This must follow the assignment of window_, since the border width is read from the host.
  border_update();
  window_attach_before(host);
  if (!self.alive()) return 0;
  host->host_notices().control_added(this);
  // The notice may destroy the control or move it to another host. In both cases the rest of this
  // attachment no longer applies.
  if (!self.alive() || window_ != host) return 0;
  // The font is refreshed at the first attachment only. root_copy carries the flag along with the
  // font, so a copy of a control that was attached before skips this step.
  if (!font_applied_) {
    font_applied_ = true;
    font_refresh();
    if (!self.alive()) return 0;
  }
  return window_attach_after(host);
}

void Control::window_detach() {
  if (!window_) return;
  // During destruction the derived parts are already gone, so the hook is left out.
  if (!dying_) window_detach_before();
  // The hook may itself have detached the control, so the window is tested again.
  if (!window_) return;
  // The helper window belongs to the window being left.
  if (unclipped_window_) unclipped_set(false);
  window_->control_unlink(this);
  window_ = nullptr;
  focus_child_ = nullptr;
  inner_focus_ = nullptr;
}

bool Control::window_command_send(int32_t id, int32_t argument) {
  if (!window_) return false;
  return window_->host_command_send(id, argument);
}

// ---- The owner chain ----

bool Control::is_inside(const Control* other) const {
  // A control does not count as inside itself. subtree_contains is the test that includes the
  // control.
  if (!other) return false;
  for (const Control* o = owner_; o; o = o->owner_) {
    if (o == other) return true;
  }
  return false;
}

Control* Control::focus_root() {
  // The climb ends at a control that is independently focusable, that has no owner, or whose owner
  // cannot take the focus.
  Control* c = this;
  while (!c->options_has(ControlOption::IndependentlyFocusable) && c->owner_ &&
         !c->owner_->state_has(ControlState::NotFocusable)) {
    c = c->owner_;
  }
  return c;
}

ControlHost* Control::top_window() const {
  // The nearest helper window on the way up wins. The attached window is the answer only when
  // neither this control nor an owner gives one.
  if (unclipped_window_) return unclipped_window_;
  if (owner_) {
    if (ControlHost* top = owner_->top_window()) return top;
  }
  return window_;
}

void Control::owner_unlink() {
  Control* owner = owner_;
  if (!owner) return;
  // All owners above may list this control as related, so each drops it, not just the direct
  // owner.
  for (Control* o = owner; o; o = o->owner_) o->related_remove(this);
  owner->subcontrol_forget(this);
  owner_ = nullptr;
}

void Control::subcontrol_forget(Control* control) {
  std::erase(subcontrols_, control);
  if (inner_focus_ == control) inner_focus_ = nullptr;
  if (focus_child_ == control) focus_child_ = nullptr;
}

bool Control::subcontrol_add(Control* control) {
  // Refusing a control that already contains this one keeps the tree free of cycles. The owner
  // walks here end only at a null owner and would loop forever in a cycle.
  if (!control || control == this || control->subtree_contains(this)) return false;
  if (control->owner_ == this) return true;
  // Leaving the old owner first keeps a control in one subcontrol list at a time.
  control->owner_unlink();
  subcontrols_.push_back(control);
  control->owner_ = this;
  return true;
}

bool Control::subcontrol_contains(const Control* control) const {
  if (!control) return false;
  for (const Control* o = control->owner_; o; o = o->owner_) {
    if (o == this) return true;
  }
  return false;
}

bool Control::subtree_contains(const Control* control) const {
  return control == this || subcontrol_contains(control);
}

void Control::subcontrols_display_set(bool on) {
  std::vector<Control*> parts = subcontrols_;
  for (Control* part : parts) {
    if (!Control::is_alive(part)) continue;
    // Parts of a hidden owner are hidden before they are displayed, so they do not show on their
    // own.
    if (on && is_hidden()) part->hidden_set(true);
    part->display_set(on);
  }
}

void Control::subcontrols_hidden_set(bool hidden) {
  std::vector<Control*> parts = subcontrols_;
  for (Control* part : parts) {
    if (Control::is_alive(part)) part->hidden_set(hidden);
  }
}

void Control::subcontrols_release() {
  // The parts are detached, not destroyed. Moving the list out first means calls made from here
  // find it empty.
  std::vector<Control*> parts = std::move(subcontrols_);
  subcontrols_.clear();
  for (Control* part : parts) {
    if (!Control::is_alive(part) || part->owner_ != this) continue;
    for (Control* o = this; o; o = o->owner_) o->related_remove(part);
    part->owner_ = nullptr;
  }
  inner_focus_ = nullptr;
  focus_child_ = nullptr;
}

void Control::subcontrols_register_all() {
  // The control's own registration runs before the copy is taken, so parts it adds are visited
  // too.
  subcontrols_register();
  std::vector<Control*> parts = subcontrols_;
  for (Control* part : parts) {
    if (Control::is_alive(part)) part->subcontrols_register_all();
  }
}

void Control::arrangement_flag_set(bool on) {
  options_set(ControlOption::LayoutPending, on);
  for (Control* part : subcontrols_) part->arrangement_flag_set(on);
}

void Control::related_add(Control* control) {
  if (control && std::find(related_.begin(), related_.end(), control) == related_.end()) related_.push_back(control);
}

bool Control::related_remove(Control* control) {
  // The result speaks for this control's own list only. The subtree is purged as well, but its
  // answers are dropped.
  bool held = std::erase(related_, control) != 0;
  for (Control* part : subcontrols_) part->related_remove(control);
  return held;
}

// ---- The inner focus chain ----

void Control::inner_focus_set(Control* control, bool on) {
  if (on) {
    Control* holder = inner_focus_;
    // The old holder must lose the focus before the new one is recorded. In the other order its
    // loss would clear the link just set.
    if (holder && holder != control && Control::is_alive(holder) && holder->has_focus()) {
      // The holder's loss comes back here and clears the links first.
      holder->keyboard_focus_set(false, false);
    }
    inner_focus_ = control;
  } else {
    inner_focus_ = nullptr;
    focus_child_ = nullptr;
  }
}

void Control::inner_focus_release(bool notify) {
  // The links are cleared before the holder is told, so code run by its focus loss already finds
  // no inner holder here.
  Control* holder = inner_focus_;
  inner_focus_ = nullptr;
  focus_child_ = nullptr;
  if (!Control::is_alive(holder) || !holder->has_focus()) return;
  holder->keyboard_focus_set(false, notify);
}

Control* Control::inner_focus_deepest() {
  // Follows the links down to the last live holder. A control without one returns itself.
  Control* c = this;
  while (c->inner_focus_ && Control::is_alive(c->inner_focus_)) c = c->inner_focus_;
  return c;
}

Control* Control::inner_focus_find() {
  if (inner_focus_) return inner_focus_;
  for (Control* part : subcontrols_) {
    if (Control* found = part->inner_focus_find()) return found;
  }
  return nullptr;
}

bool Control::focus_into(Control* control) {
  if (!control || !is_shown()) return false;
  for (Control* o = control->owner_; o; o = o->owner_) {
    // The owner nearest to the target that routes focus decides, and its answer is final. This
    // control is tested too, as the stop comes after the test.
    if (o->focus_routes()) return o->focus_pass(control);
    if (o == this) break;
  }
  return control->focus_request();
}

