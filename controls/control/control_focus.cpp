// A control's side of the keyboard focus: the requests it makes, the flag
// change with its notices, releasing the focus, the click-focus switch and
// the idle look that follows the focus.
#include <vector>

#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

bool Control::do_focus_request(bool with_notify) {
  // Being focused is not enough for the early success below: the window must also name this
  // control as its focused one, otherwise the request is made again.
  if (!Control::is_alive(this) || !window_) return false;
  if (has_focus() && window_->focused_control() == this) return true;
  return window_->focus_request(this, with_notify);
}

bool Control::can_take_focus() const {
  return is_usable() && !state_has(ControlState::NotFocusable) && type_ != ControlType::Scrollbar;
}

// Focus is inherited: a part also counts as focused when an owner up the chain is. The climb ends
// at a control that is not focusable or whose option keeps the focus look from it.
bool Control::focus_within() const {
  if (has_focus()) return true;
  if (options_has(ControlOption::FocusLookStaysHere) || state_has(ControlState::NotFocusable)) return false;
  return owner_ ? owner_->focus_within() : false;
}

bool Control::focus_look_separate() const {
  return focus_within() && !options_has(ControlOption::NoFocusLook) && setting_bool_get(kSettingSeparateFocus);
}

bool Control::keyboard_focus_set(bool gain, bool notify) {
  // Asking for the state it already has sends no notices and returns that state, so a second loss
  // gives false.
  if (has_focus() == gain) return gain;
  if (gain && !can_take_focus()) return false;
  ControlRef self(this);
  ControlHost* host = window_;
  if (notify && host) {
    host->host_notices().control_focus_changing(this, gain);
    // The changing notice may destroy the host or the control. Nothing has been altered yet, so
    // stopping here leaves no half-made change.
    if (!ControlHost::host_is_alive(host) || !self.alive()) return false;
  }
  state_set(ControlState::Focused, gain);
  // The inner focus goes; a control that passes its focus to a child keeps
  // its designated child across a round trip (the holder becomes it when
  // the focus leaves).
  Control* child = focus_child_;
  Control* holder = inner_focus_;
  inner_focus_release(notify);
  if (!self.alive()) return false;
  if (state_has(ControlState::FocusToChild)) {
    if (gain) {
      focus_child_ = child;
    } else if (holder && Control::is_alive(holder)) {
      focus_child_ = holder;
    }
  }
  if (owner_) {
    owner_->inner_focus_set(this, gain);
    if (!self.alive()) return false;
    // The whole owner chain is held in references before the first notice, because a handler may
    // destroy an owner and break the links being walked.
    std::vector<ControlRef> owners;
    for (Control* o = owner_; o; o = o->owner_) owners.emplace_back(o);
    for (const ControlRef& ref : owners) {
      if (Control* o = ref.get()) o->subcontrol_focus_notice(this, gain);
      if (!self.alive()) return false;
    }
  }
  if (gain && state_has(ControlState::FocusToChild) && focus_child_ && Control::is_alive(focus_child_)) {
    // The child takes the focus without notifying the window, which hears of the change through
    // this control alone.
    focus_child_->keyboard_focus_set(true, false);
    if (!self.alive()) return false;
  }
  if (notify && window_) {
    ControlHost* now = window_;
    now->host_notices().control_focus_changed(this, gain);
    if (!self.alive()) return false;
  }
  // Gaining the focus clears the idle look in any case; losing it sets the look unless the control
  // is independent of activation.
  if (gain || !options2_has(ControlOption2::ActivationIndependent)) idle_look_set(!gain);
  if (!self.alive()) return false;
  hot_set(false);
  invalidate();
  focus_changed(gain);
  return self.alive();
}

void Control::focus_release(bool notify) {
  if (!has_focus()) return;
  ControlRef self(this);
  // The window does the release when there is one, so its own record of the focused control can
  // follow; a control without a window changes its flag directly.
  if (window_) {
    window_->focus_release(this, notify);
  } else {
    keyboard_focus_set(false, notify);
  }
  // A child remembered while the focus was leaving is dropped here, so the next gain does not pass
  // on to it.
  if (self.alive()) focus_child_ = nullptr;
}

void Control::click_focus_set(bool allow, bool recursive) {
  // The flag has the opposite sense of the argument: allowing click focus clears it.
  state_set(ControlState::ClickKeepsFocus, !allow);
  if (!recursive) return;
  for (Control* part : subcontrols_) part->click_focus_set(allow, true);
}

void Control::idle_look_set(bool on) {
  if (state_has(ControlState::Marked) == on) return;
  // An owned control ignores the call unless it is an embedded button. The loop below meets this
  // test in each part too, so other parts end their branch here.
  if (owner_ && !options2_has(ControlOption2::EmbeddedButton)) return;
  // Only an active control without the focus can be marked; clearing the mark has no such
  // condition.
  if (on && (!state_has(ControlState::Active) || has_focus())) return;
  ControlRef self(this);
  state_set(ControlState::Marked, on);
  marked_changed();
  if (!self.alive()) return;
  invalidate();
  // A copy is walked because marked_changed in a part may alter the list or destroy other parts.
  std::vector<Control*> parts = subcontrols_;
  for (Control* part : parts) {
    if (Control::is_alive(part)) part->idle_look_set(on);
  }
}
