// The marked look and the active state of a control, its dependency and
// small queries.
#include <vector>

#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_units.h"

// Carries the marked look down the subcontrol tree, ties it to the active state, and answers small
// queries about owners and canvas units. active_set goes through mark_request, which checks the
// conditions and then calls marked_set. From there the mark spreads to the parts without those
// checks. An owned control without ActivationIndependent refuses requests of its own and is marked
// through its owner.
void Control::marked_set(bool on) {
  state_set(ControlState::Marked, on);
  ControlRef self(this);
  marked_changed();
  if (!self.alive()) return;
  invalidate();
  std::vector<ControlRef> parts(subcontrols_.begin(), subcontrols_.end());
  for (const ControlRef& part : parts) {
    if (Control* c = part.get()) c->marked_set(on);
    if (!self.alive()) return;
  }
}

bool Control::mark_request(bool on) {
  bool marked = state_has(ControlState::Marked);
  if (marked == on) return marked;
  if (owner_ && !options2_has(ControlOption2::ActivationIndependent)) return marked;
  // Marking needs the active state and no keyboard focus; unmarking
  // always goes.
  if (on && (!state_has(ControlState::Active) || state_has(ControlState::Focused))) return marked;
  marked_set(on);
  return on;
}

void Control::active_set(bool on) {
  if (state_has(ControlState::Active) == on) return;
  if (owner_ && !options2_has(ControlOption2::ActivationIndependent)) return;
  if (type_ == ControlType::Text) return;
  if (on) {
    // The Active bit goes on first because mark_request refuses to mark an inactive control.
    state_set(ControlState::Active, true);
    mark_request(true);
  } else {
    mark_request(false);
    state_set(ControlState::Active, false);
  }
}

void Control::dependency_set(const char* name) {
  ControlDependency& record = dependency_edit();
  record.target = name ? name : "";
  // An empty or null name clears the dependency by setting its kind to 0.
  record.kind = record.target.is_empty() ? 0 : 35;
}

bool Control::in_table() const {
  for (const Control* c = owner_; c; c = c->owner_) {
    if (c->type_ == ControlType::Table) return true;
  }
  return false;
}

int Control::pixels_for_tenth_unit() const {
  return font_units_to_pixels(0.1, window_ ? window_->host_canvas() : nullptr);
}
