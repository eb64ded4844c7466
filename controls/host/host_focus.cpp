// The host's side of the keyboard focus: the focused, remembered and
// default controls, focus requests and releases with their notices,
// saving and restoring the focus around deactivation, Tab stepping and the
// page step of folder controls.
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"

namespace {

// The window's default button is redrawn when the focus moves to or from a
// button: its look follows whether another button holds the focus.
void focus_default_button_redraw(ControlHost* host) {
  for (Control* c = host->first_control(); c; c = c->next()) {
    if (c->type() != ControlType::Button) continue;
    auto* button = dynamic_cast<ButtonControl*>(c);
    if (button && button->is_default()) button->invalidate();
  }
}

}  // namespace

// The FocusRequestRunning flag refuses a nested request for the same control, which a notice could
// make while the first one runs; a nested request for another control still goes through. Liveness
// is tested before state_has, so a dead control's state is not asked for.
bool ControlHost::focus_request(Control* control, bool with_notify) {
  if (!control || !Control::is_alive(control) || control->state_has(ControlState::FocusRequestRunning)) {
    return false;
  }
  ControlRef ref(control);
  control->state_set(ControlState::FocusRequestRunning, true);
  bool done = focus_control_set(control, with_notify);
  // The request's notices may have destroyed the control, so its flag is touched only through a
  // live reference.
  if (ref.alive()) control->state_set(ControlState::FocusRequestRunning, false);
  return done;
}

bool ControlHost::focus_control(Control* control) {
  return Control::is_alive(control) && control->focus_request(true);
}

bool ControlHost::focus_control_set(Control* control, bool with_notify) {
  // Both tests are needed: focused_ is set before the control's own flag, so the pointer alone
  // does not prove that the control has the focus.
  if (control == focused_ && control->has_focus()) return true;
  if (control->window() != this || !control->can_take_focus()) return false;
  if (host_modal_open()) {
    focus_remember(control);
    return false;
  }
  if (!host_focus_possible()) return false;
  ControlRef ref(control);
  if (!host_has_system_focus() && !control->system_focus_unneeded()) {
    // With remembered_ empty, an activation_focus(true) that runs during the take finds no control
    // there to give the focus back to, and does not compete with this request.
    remembered_ = ControlRef();
    if (!system_focus_take()) return false;
    if (!ControlHost::host_is_alive(this) || !ref.alive()) return false;
  }
  host_menu_bar_mode_leave();
  if (!ControlHost::host_is_alive(this) || !ref.alive()) return false;
  // Asked again because the calls above can run other code, which may already have given this
  // control the focus.
  if (control == focused_ && control->has_focus()) return true;
  // Done while focused_ still names the control that loses the focus; further down that is
  // overwritten and a button losing it could no longer be recognised.
  if (control->type() == ControlType::Button || (focused_ && focused_->type() == ControlType::Button)) {
    focus_default_button_redraw(this);
  }
  Control* owner = control->owner_get();
  if (owner && !control->options_has(ControlOption::IndependentlyFocusable)) {
    // A dependent subcontrol: its owner holds the host's focus and the
    // subcontrol an inner focus in it.
    if (owner != focused_) {
      ControlRef owner_ref(owner);
      bool taken = owner->focus_request(true);
      if (!ControlHost::host_is_alive(this) || !ref.alive() || !owner_ref.alive()) return false;
      // The owner may accept and a notice may still move the focus elsewhere, so focused_ is
      // checked as well as the answer.
      if (!taken || focused_ != owner) return false;
    }
    control->keyboard_focus_set(true, with_notify);
    return true;
  }
  // The old control is cleared completely before the new one is announced, so with notices the
  // order is changing and changed for the loser, then changing and changed for the winner.
  if (focused_) {
    focus_clear(with_notify);
    if (!ControlHost::host_is_alive(this) || !ref.alive()) return false;
  }
  if (with_notify) {
    control_focus_changing(control, true);
    if (!ControlHost::host_is_alive(this) || !ref.alive()) return false;
  }
  // Both fields are set before keyboard_focus_set, so code that it calls already finds the new
  // holder in the host.
  focused_ = control;
  remembered_ = ref;
  control->keyboard_focus_set(true, false);
  if (!ControlHost::host_is_alive(this) || !ref.alive()) return false;
  if (with_notify) {
    control_focus_changed(control, true);
    if (!ControlHost::host_is_alive(this) || !ref.alive()) return false;
  }
  return true;
}

void ControlHost::focus_clear(bool with_notify) {
  Control* control = focused_;
  if (!control) return;
  // Clearing also forgets the control as the remembered one. Callers that want it back, such as
  // focus_save, keep their own reference and store it again afterwards.
  if (remembered_.get() == control) remembered_ = ControlRef();
  ControlRef ref(control);
  if (with_notify) {
    control_focus_changing(control, false);
    if (!ControlHost::host_is_alive(this)) return;
  }
  controls_focus_hook();
  if (!ControlHost::host_is_alive(this)) return;
  if (!ref.alive()) {
    // The control is gone here, so its pointer is compared but not followed.
    if (focused_ == control) focused_ = nullptr;
    return;
  }
  // A notice or hook has already moved the focus; the new holder must not be cleared in its place.
  if (focused_ != control) return;
  focused_ = nullptr;
  if (control->dying_) {
    // A control being destroyed only loses its flag: its class is gone.
    control->state_set(ControlState::Focused, false);
    return;
  }
  control->keyboard_focus_set(false, false);
  if (!ControlHost::host_is_alive(this) || !ref.alive()) return;
  if (with_notify) control_focus_changed(control, false);
}

void ControlHost::focus_release(Control* control, bool notify) {
  if (!control) return;
  if (control == focused_) {
    focus_clear(notify);
    return;
  }
  // Reached when the control holds an inner focus in its owner: focused_ names the owner and stays
  // as it is.
  if (control->has_focus() && !control->dying_) control->keyboard_focus_set(false, notify);
}

void ControlHost::focus_remember(Control* control) {
  if (control) remembered_ = ControlRef(control);
}

void ControlHost::focus_save() {
  Control* focused = focused_;
  focus_remember(focused);
  ControlRef saved(focused);
  focus_clear(true);
  if (!ControlHost::host_is_alive(this)) return;
  // focus_clear has just emptied remembered_, so the reference taken before it is put back.
  if (saved.alive()) remembered_ = saved;
}

void ControlHost::focus_restore() {
  if (Control* remembered = remembered_.get()) {
    focus_control(remembered);
    if (!ControlHost::host_is_alive(this)) return;
  }
  Control* fallback = default_focus_.get();
  // Testing focused_ rather than the remembered control lets the default one step in also when the
  // remembered one refused the focus.
  if (!focused_ && fallback && host_has_system_focus()) focus_control(fallback);
}

bool ControlHost::activation_focus(bool active) {
  if (focus_suppression_ != 0) return false;
  if (!active) {
    controls_unhot();
    Control* focused = focused_;
    ControlRef saved(focused);
    focus_remember(focused);
    // Raised around the clearing so that notices and hooks can tell a window change from a move
    // between controls.
    focus_leaving_window_ = true;
    focus_clear(true);
    if (!ControlHost::host_is_alive(this)) return false;
    focus_leaving_window_ = false;
    focused_ = nullptr;
    if (saved.alive()) remembered_ = saved;
    // The control may be dead by now; its old pointer is only compared with null.
    return focused != nullptr;
  }
  if (host_modal_open()) return false;
  // A control still focused on activation is cleared quietly first; otherwise focus_control_set
  // would return at its first test without setting the focus anew.
  if (Control* focused = focused_) {
    ControlRef saved(focused);
    focus_clear(false);
    if (!ControlHost::host_is_alive(this)) return false;
    if (saved.alive()) remembered_ = saved;
  }
  Control* remembered = remembered_.get();
  if (!remembered || !remembered->is_shown()) return false;
  return focus_request(remembered, false);
}

bool ControlHost::system_focus_take() {
  if (host_modal_open()) return false;
  if (host_has_system_focus()) return true;
  focus_clear(true);
  if (!ControlHost::host_is_alive(this)) return false;
  return host_system_focus_take();
}

void ControlHost::controls_focus_hook() {
  // The hooks may destroy or detach controls, so the list is copied into references first instead
  // of following next_ links across the calls. Dead entries read as null and are passed over.
  std::vector<ControlRef> all;
  for (Control* c = first_; c; c = c->next_) all.emplace_back(c);
  for (const ControlRef& ref : all) {
    if (!ControlHost::host_is_alive(this)) return;
    if (Control* c = ref.get()) c->focus_hook();
  }
}

bool ControlHost::focus_step(bool forward) {
  std::vector<ControlRef> candidates;
  for (Control* c = first_; c; c = c->next_) {
    if (!c->can_take_focus() || c->options_has(ControlOption::SkippedByFocusStep)) continue;
    if (c->owner_get() && !c->options_has(ControlOption::IndependentlyFocusable)) continue;
    candidates.emplace_back(c);
  }
  if (candidates.empty()) return false;
  controls_focus_hook();
  if (!ControlHost::host_is_alive(this)) return true;
  const int count = static_cast<int>(candidates.size());
  // Stays -1 when nothing is focused or the focused control is no candidate; stepping then starts
  // at the first or last one.
  int current = -1;
  for (int i = 0; i < count; ++i) {
    if (focused_ && candidates[i].get() == focused_) current = i;
  }
  int next = 0;
  if (count == 1) {
    next = 0;
  } else if (current < 0) {
    next = forward ? 0 : count - 1;
  } else {
    // Adding count keeps the backward index from going negative: with 4 candidates, back from 0
    // gives (0 + 4 - 1) % 4 = 3, and forward from 3 gives (3 + 1) % 4 = 0.
    next = forward ? (current + 1) % count : (current + count - 1) % count;
  }
  // Skip over candidates that a hook destroyed or disabled meanwhile.
  for (int tries = 0; tries < count; ++tries) {
    Control* target = candidates[next].get();
    if (target && target->can_take_focus()) {
      ControlRef ref(target);
      if (target->focus_request(true) && ref.alive() && count > 1) target->focus_given_by_checkbox();
      // True even when the request was refused: the answer says that there were candidates, not
      // that the focus moved.
      return true;
    }
    next = forward ? (next + 1) % count : (next + count - 1) % count;
  }
  return true;
}

bool ControlHost::page_step(bool backward) {
  int step = backward ? -1 : 1;
  auto is_folder = [](const Control* c) {
    return c->type() == ControlType::Drawer || c->type() == ControlType::FolderTabs;
  };
  // Starts at the focused control itself and climbs its owners, so the innermost shown folder is
  // stepped when folders are nested.
  for (Control* c = focused_; c; c = c->owner_get()) {
    if (is_folder(c) && c->is_shown()) {
      c->page_select_step(step);
      return true;
    }
  }
  for (Control* c = first_; c; c = c->next_) {
    if (is_folder(c) && c->is_shown()) {
      c->page_select_step(step);
      return true;
    }
  }
  return false;
}
