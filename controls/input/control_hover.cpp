// The control's side of the pointer: hovering (entering, moving inside,
// leaving, through nested subcontrols), the window's list of hovered
// controls, the wheel routing of the root and the hot look.
// Tests: controls/tests/input_test.cpp
#include <algorithm>

#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "core/tw_stream.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

namespace {

// A control that ignores the mouse (its handlers are skipped).
bool hover_ignores_mouse(const Control* c) { return c->options_has(ControlOption::MouseSkipsOwnHandlers); }

}  // namespace

// ---- The window's hover list ----

void ControlHost::hover_list_add(Control* control) {
  // Null and a control already listed are ignored, so a control has at most one entry however
  // often it is entered.
  if (!control || hover_list_contains(control)) return;
  hovered_.emplace_back(control);
}

void ControlHost::hover_list_remove(Control* control) {
  // Entries whose control has died are swept out in the same pass, so dead references do not pile
  // up while other controls come and go.
  hovered_.erase(std::remove_if(hovered_.begin(), hovered_.end(),
                                [control](const ControlRef& r) { return !r.alive() || r.get() == control; }),
                 hovered_.end());
}

bool ControlHost::hover_list_contains(const Control* control) const {
  for (const ControlRef& r : hovered_) {
    if (r.get() == control) return true;
  }
  return false;
}

void ControlHost::hover_clear_all() {
  std::vector<ControlRef> listed;
  // Taking the list out first matters: hover_leave comes back through hover_list_remove to
  // hovered_, which would otherwise be erased from while this loop walks it.
  listed.swap(hovered_);
  for (const ControlRef& r : listed) {
    // A leave handler may destroy the host, so its life is checked before each entry. A control
    // that now belongs to another host is left alone.
    if (!ControlHost::host_is_alive(this)) return;
    Control* c = r.get();
    if (c && c->window() == this) c->hover_leave();
  }
}

// ---- Hover ----

void Control::hover_flag_set(bool on) {
  // Keeps the Hovered bit and the host's list in step. Without a window only the bit changes.
  state_set(ControlState::Hovered, on);
  if (!window_) return;
  if (on) {
    window_->hover_list_add(this);
  } else {
    window_->hover_list_remove(this);
  }
}

// Enters this control if it is not hovered yet, offers it the move, and passes the move down to
// its subcontrols if mouse_moved declines. True means handled, or that this control or the host
// died on the way, so callers must check both before touching them again. A synthetic move that
// destroys nothing answers false.
bool Control::hover_route(const MouseEvent& event) {
  ControlHost* host = window_;
  if (!host) return false;
  ControlRef self(this);
  const Point point = event.point;
  const bool user_move = !event.flags.has(MouseFlag::SyntheticMove);
  bool entered = false;
  // The bit is set before any handler runs, so a move routed from inside mouse_enter does not
  // enter a second time. A control that skips its own handlers is not entered, but its subcontrols
  // below still see the move.
  if (!state_has(ControlState::Hovered) && !hover_ignores_mouse(this)) {
    entered = true;
    hover_flag_set(true);
    // Balloon help becomes pending (the BalloonShown bit marks it).
    if (user_move || options_has(ControlOption::BalloonWithoutHover)) state_set(ControlState::BalloonShown, true);
    host->host_balloon_entered(this);
    if (!self.alive() || !ControlHost::host_is_alive(host)) return true;
    // idle_look_set may change the Marked bit. Comparing it before and after limits the repaint to
    // a look that did change, or to controls that redraw on every hover.
    bool marked = state_has(ControlState::Marked);
    idle_look_set(false);
    if (!self.alive()) return true;
    if (marked != state_has(ControlState::Marked) || state_has(ControlState::RedrawOnHover)) invalidate();
    mouse_enter(event);
    if (!self.alive() || !ControlHost::host_is_alive(host)) return true;
  }
  bool sub_took = false;
  bool sub_handled = false;
  if (!mouse_moved(event)) {
    if (!self.alive() || !ControlHost::host_is_alive(host)) return true;
    // Handlers may add or destroy subcontrols, so the loop runs over a copy of references that can
    // tell when their control is gone.
    std::vector<ControlRef> parts;
    for (Control* part : subcontrols_) parts.emplace_back(part);
    for (const ControlRef& ref : parts) {
      Control* part = ref.get();
      if (!part || !part->is_shown()) continue;
      if (part->hit_rect_contains(point)) {
        // sub_took only says that the pointer is over a shown part, which is enough to leave the
        // cursor to that part; sub_handled says that the part's own routing answered true. The
        // loop does not stop at the first hit, so overlapping parts each get the move.
        sub_took = true;
        if (part->hover_route(event)) sub_handled = true;
      } else {
        bool was_hovered = part->state_has(ControlState::Hovered);
        part->hover_leave();
        // The pointer came back from an independent subcontrol: this
        // control's balloon help is pending again.
        if (self.alive() && was_hovered && user_move && part->options_has(ControlOption::IndependentlyFocusable)) {
          state_set(ControlState::BalloonShown, true);
        }
      }
      if (!self.alive() || !ControlHost::host_is_alive(host)) return true;
    }
  } else {
    sub_took = true;
  }
  if (!self.alive() || !ControlHost::host_is_alive(host)) return true;
  if (!sub_took) {
    // Controls drawn in a helper window set their cursor themselves.
    Control* holder = host->capture_control();
    // When the capture is held inside this control's subtree, the holder picks the cursor even
    // though the pointer is not over it, as during a drag.
    if (!holder || !subtree_contains(holder)) holder = this;
    if (!holder->is_hidden() && holder->in_unclipped() && !hover_ignores_mouse(holder)) holder->cursor_at_point(point);
    if (!self.alive() || !ControlHost::host_is_alive(host)) return true;
  }
  if (!user_move) return false;
  if (sub_handled) return true;
  // The first user move onto a control has entered set and the balloon bit on, so it asks the host
  // for a pending balloon; the next move has entered false and ends in false, unless the control
  // has BalloonWithoutHover.
  if ((entered || options_has(ControlOption::BalloonWithoutHover)) && state_has(ControlState::BalloonShown)) {
    return host->host_balloon_pending(this, point);
  }
  return false;
}

// The Hovered bit is cleared first, so a handler that calls back here returns at once. Subcontrols
// leave before this control's own mouse_leave, the reverse of entering. The answer tells whether
// the control was hovered, and stays true if it died on the way.
bool Control::hover_leave() {
  if (!state_has(ControlState::Hovered)) return false;
  ControlRef self(this);
  hover_flag_set(false);
  state_set(ControlState::BalloonShown, false);
  std::vector<ControlRef> parts;
  for (Control* part : subcontrols_) parts.emplace_back(part);
  for (const ControlRef& ref : parts) {
    if (Control* part = ref.get()) part->hover_leave();
    if (!self.alive()) return true;
  }
  mouse_leave();
  if (!self.alive()) return true;
  bool marked = state_has(ControlState::Marked);
  if (state_has(ControlState::Active)) idle_look_set(true);
  if (!self.alive()) return true;
  if (marked != state_has(ControlState::Marked) || state_has(ControlState::RedrawOnHover)) invalidate();
  return true;
}

// Routes the host's current cursor position as if it were a move, which brings the hover up to
// date without a mouse message.
bool Control::hover_from_cursor() {
  MouseEvent pointer;
  if (!window_ || !window_->host_cursor_get(&pointer)) return false;
  return hover_route(pointer);
}

bool Control::cursor_inside() {
  MouseEvent pointer;
  if (!is_shown() || !window_ || !window_->host_cursor_get(&pointer)) return false;
  return rect_get().contains_point(pointer.point);
}

// Compares in screen coordinates, where cursor_inside uses the host's cursor position and the
// control's own rectangle.
bool Control::cursor_inside_screen() {
  Point point;
  if (!is_shown() || !window_ || !window_->host_cursor_screen_get(&point)) return false;
  return rect_screen_get().contains_point(point);
}

// ---- Wheels ----

bool Control::hwheel_route(const MouseEvent& event, double amount) {
  // Mouse events that skip the control's own handler skip its horizontal
  // turns too.
  if (!state_has(ControlState::MouseToSubcontrols) && !hover_ignores_mouse(this)) {
    // hwheel may destroy the control; the turn then counts as handled, and the scrollbar search
    // below must not run.
    ControlRef self(this);
    if (hwheel(event, amount)) return true;
    if (!self.alive()) return true;
  }
  return hwheel_to_scrollbar(event, amount);
}

bool Control::hwheel_to_scrollbar(const MouseEvent& event, double amount) {
  for (Control* part : subcontrols_) {
    if (part->type() != ControlType::Scrollbar || !part->is_usable()) continue;
    if (!static_cast<Scrollbar*>(part)->is_horizontal()) continue;
    // The first usable horizontal scrollbar decides: its answer is final, and later ones are not
    // tried.
    return part->hwheel(event, amount);
  }
  return false;
}

bool Control::vwheel_offer(const MouseEvent& event, double amount) { return vwheel(event, amount); }

bool Control::vwheel_route(const MouseEvent& event, double amount) {
  // The turn is reported as handled without being offered to this control or anything inside it.
  if (options_has(ControlOption::SwallowsWheel) || hover_ignores_mouse(this)) return true;
  ControlRef self(this);
  if (vwheel(event, amount)) return true;
  if (!self.alive()) return true;
  // The subcontrol under the pointer (an inner scrollbar) takes it next.
  Control* part = subcontrol_at(event.point);
  // The part != this test keeps the call from recursing on this control without end, should
  // subcontrol_at answer with it.
  return part && part != this && part->vwheel_route(event, amount);
}

// ---- Hot look ----

bool Control::hot_tracking_on() const {
  switch (hot_mode_get()) {
    case 1: return setting_bool_get(kSettingSeparateHot);
    case 2: return true;
    default: return false;
  }
}

// A capture inside this control's subtree keeps it hot wherever the pointer is. A capture held by
// one of its owners, or by nobody, leaves the choice to the hit test, and one held by an unrelated
// control rules the hot look out.
bool Control::hot_look_allowed(Point point) {
  if (!is_enabled() || !hot_tracking_on() || focus_look_separate()) return false;
  ControlHost* host = window_;
  Control* holder = host ? host->capture_control() : nullptr;
  if (holder && subtree_contains(holder)) return true;
  if (holder) {
    bool owner_holds = false;
    for (Control* o = owner_; o; o = o->owner_) {
      if (o == holder) owner_holds = true;
    }
    if (!owner_holds) return false;
  }
  return hit_test(point, 1);
}

void Control::hot_look_update(Point point) { hot_set(hot_look_allowed(point)); }

// ---- Small handlers ----

bool Control::balloon_text_default(String& text) {
  // The answer is false even when the title was filled in, so a caller has to look at the text and
  // not at the result.
  if (text.is_empty()) text = balloon().title;
  return false;
}
