// Mouse routing from the window to its controls: button events by hit test
// in list order with the window's hooks and the owners' hooks, the cursor,
// moves with hovering and the hot look, the pointer leaving the window, and
// wheel turns (the capture holder first, then the control under the
// pointer, then the focused one). Any handler may destroy its control or
// the window: every call out is followed by a liveness check.
// Tests: controls/tests/input_test.cpp
#include <cmath>
#include <vector>

#include "controls/input/tw_control_input.h"
#include "controls/window/tw_window.h"
#include "system/tw_gdi.h"
#include "window/tw_keys.h"

namespace {

// The point a control gets: canvas coordinates, or unscaled window
// coordinates for a control that uses them.
Point mouse_point_for(const Control* c, Point canvas, const Window* w) {
  // Only a control with WindowCoordinates in an anisotropic window gets a converted point. At a
  // scale of 1.5, canvas (10, 21) becomes (15, 32), as 31.5 rounds away from zero. A scale of zero
  // or less leaves the point as it is.
  if (!c->options_has(ControlOption::WindowCoordinates) || !w->anisotropic) return canvas;
  if (w->scale_x <= 0 || w->scale_y <= 0) return canvas;
  return Point(static_cast<int>(std::lround(canvas.x * w->scale_x)), static_cast<int>(std::lround(canvas.y * w->scale_y)));
}

// The event as the control gets it (its point as mouse_point_for says).
MouseEvent control_event_for(const Control* c, const MouseEvent& canvas_event, const Window* w) {
  return canvas_event.at(mouse_point_for(c, canvas_event.point, w));
}

// Handlers may destroy or move controls during a walk, which would break a walk along next(). The
// refs give null for a destroyed control, and callers compare window() again for one that has
// moved.
std::vector<ControlRef> mouse_list_snapshot(ControlHost* host) {
  std::vector<ControlRef> all;
  for (Control* c = host->first_control(); c; c = c->next()) all.emplace_back(c);
  return all;
}

// The deepest shown subcontrol under the point; null when none.
Control* mouse_deepest_at(Control* c, Point point) {
  Control* found = nullptr;
  for (Control* at = c->subcontrol_at(point); at; at = at->subcontrol_at(point)) found = at;
  return found;
}

}  // namespace

// ---- Buttons ----

bool Window::mouse_button_route(const MouseEvent& event) {
  // True means the event was taken or that a handler destroyed something, so the caller must not
  // assume the window still exists. Without a hosted control the walk goes in list order, and a
  // control that is hit but declines lets the next one under the point try.
  const Point point = event.point;
  Control* hosted = root_control_get();
  if (!hosted) {
    for (const ControlRef& ref : mouse_list_snapshot(this)) {
      Control* c = ref.get();
      // A hidden control (on a page not shown) takes no press meant for
      // the control shown in its place.
      if (!c || c->window() != this || !c->is_shown()) continue;
      // The hit test needs the control's own coordinates, but the dispatch gets the canvas event
      // because it converts the point itself; passing a converted one would scale it twice.
      if (!c->hit_test_flags(control_event_for(c, event, this), 1)) continue;
      if (control_button_dispatch(c, event)) return true;
      // A handler that destroyed its control or the window ends the walk.
      if (!WindowBase::is_alive(this) || !ref.alive()) return true;
    }
    return false;
  }
  // A helper window that carries one control (a drop-down list); its
  // client points are moved onto the control's canvas.
  ControlRef hosted_ref(hosted);
  const Point offset = root_offset_get();
  // The client point is shifted by the root offset: with an offset of (0, 40), point (5, 8)
  // becomes (5, 48).
  const MouseEvent on_root = event.at(Point(point.x + offset.x, point.y + offset.y));
  Rect client;
  client_area_canvas_get(&client);
  // The unshifted point is tested here, since the rectangle describes this window's client and not
  // the hosted control's canvas. A disabled or minimized window treats every button event as
  // outside.
  if (!client.contains_point(point) || is_disabled() || is_minimized()) {
    // The owner hears of the outside event when there is one; the hosted control itself is only
    // the fallback.
    Control* target = hosted->owner_get() ? hosted->owner_get() : hosted;
    const MouseEvent outside = control_event_for(target, on_root, this);
    if (event.flags.has(MouseFlag::Click)) {
      target->outside_click(outside);
    } else {
      target->outside_press(outside);
    }
    return true;
  }
  // The hosted control is tried first, then its direct subcontrols, all collected before any
  // handler runs.
  std::vector<ControlRef> candidates{hosted_ref};
  for (Control* part : hosted->subcontrols()) candidates.emplace_back(part);
  for (const ControlRef& ref : candidates) {
    Control* c = ref.get();
    if (!c || !c->is_displayed() || !c->hit_test_flags(control_event_for(c, on_root, this), 1)) continue;
    if (control_button_dispatch(c, on_root)) return true;
    if (!WindowBase::is_alive(this) || !hosted_ref.alive()) return true;
  }
  return false;
}

// Each step asks the window's hook before the control, and for left and middle clicks the owners
// in between. True also covers a destroyed window or control, after which neither may be touched.
// A control with MouseSkipsOwnHandlers declines at once, so the walk goes on to the next control.
bool Window::control_button_dispatch(Control* c, const MouseEvent& canvas_event) {
  if (!c || c->options_has(ControlOption::MouseSkipsOwnHandlers)) return false;
  const MouseEvent event = control_event_for(c, canvas_event, this);
  const Point point = event.point;
  ControlRef self(c);
  auto gone = [&] { return !WindowBase::is_alive(this) || !self.alive(); };
  const bool release = event.flags.has(MouseFlag::Release);
  const bool click = event.flags.has(MouseFlag::Click);
  // A control that doesn't ask for double clicks gets the second click as a plain click.
  const bool double_click = event.flags.has(MouseFlag::DoubleClick) && c->state_has(ControlState::WantsDoubleClicks);

  // Right is tested first, then middle; an event with neither button is handled as the left one.
  if (event.buttons.has(MouseButton::Right)) {
    if (!release) {
      if (right_press_hook(c, event) || gone()) return true;
      return c->right_press(event);
    }
    if (right_release_hook(c, event) || gone()) return true;
    // The result is kept in a local, so it can still be combined with the click's result after a
    // click handler has destroyed the control.
    bool released = c->right_release(event);
    if (gone()) return true;
    if (!click) return released;
    if (double_click) {
      if (right_double_click_hook(c, event) || gone()) return true;
      return c->right_double_click(event) || released;
    }
    if (right_click_hook(c, event) || gone()) return true;
    if (c->is_enabled() && c->right_click(event)) return true;
    if (gone()) return true;
    // With a modifier key held, an untaken right click stops here: the focus doesn't move and no
    // menu opens.
    if (event.modifiers != KeyModifier::None) return released;
    // Nobody took it: the deepest subcontrol under the pointer takes the
    // focus and, unless an owner or it takes the click, opens its menu.
    Control* deepest = mouse_deepest_at(c, point);
    Control* s = deepest ? deepest : c;
    // The subcontrol needs its own ref, because it can be destroyed while c and the window live
    // on, and gone() wouldn't notice.
    ControlRef s_ref(s);
    if (s->is_enabled() && !s->state_has(ControlState::ClickKeepsFocus)) {
      // A subcontrol that can't take the focus hands it to its direct owner, if it has one.
      Control* focus = s->state_has(ControlState::NotFocusable) && s->owner_get() ? s->owner_get() : s;
      focus->focus_request();
      if (gone() || !s_ref.alive()) return true;
    }
    // Only the direct owner is asked here, unlike middle and left clicks, which go up the whole
    // chain of owners.
    if (Control* owner = c->owner_get()) {
      if (owner->subcontrol_right_click(c, event) || gone() || !s_ref.alive()) return true;
    }
    // When no subcontrol lies under the point, s is c, whose own right click was settled above, so
    // it isn't asked a second time.
    if (s != c) {
      if (s->right_click(event) || gone() || !s_ref.alive()) return true;
    }
    s->context_menu().popup(point.x, point.y, kUnsetInt, kUnsetInt, {});
    return true;
  }

  if (event.buttons.has(MouseButton::Middle)) {
    if (!release) {
      if (middle_press_hook(c, event) || gone()) return true;
      return c->middle_press(event);
    }
    if (middle_release_hook(c, event) || gone()) return true;
    bool released = c->middle_release(event);
    if (gone()) return true;
    if (!click) return released;
    if (double_click) {
      if (middle_double_click_hook(c, event) || gone()) return true;
      return c->middle_double_click(event) || released;
    }
    if (middle_click_hook(c, event) || gone()) return true;
    // The chain is collected nearest owner first, before any call, because a handler may destroy
    // an owner and cut the links above it. Owners that died meanwhile are skipped.
    std::vector<ControlRef> owners;
    for (Control* o = c->owner_get(); o; o = o->owner_get()) owners.emplace_back(o);
    for (const ControlRef& o : owners) {
      Control* owner = o.get();
      if (!owner) continue;
      if (owner->subcontrol_middle_click(c, event)) return true;
      if (gone()) return true;
    }
    return c->middle_click(event) || released;
  }

  // The left button.
  if (!release) {
    if (left_press_hook(c, event) || gone()) return true;
    return c->left_press(event);
  }
  if (left_release_hook(c, event) || gone()) return true;
  bool released = c->left_release(event);
  if (gone()) return true;
  if (!click) return released;
  if (double_click) {
    if (left_double_click_hook(c, event) || gone()) return true;
    return c->left_double_click(event) || released;
  }
  if (left_click_hook(c, event) || gone()) return true;
  // The hook for a disabled control runs only when no enabled subcontrol lies under the point. If
  // the hook declines, the click still goes on to the owners and to left_click.
  if (!c->is_enabled()) {
    Control* deepest = mouse_deepest_at(c, point);
    if (!deepest || !deepest->is_enabled()) {
      if (disabled_control_clicked(c) || gone()) return true;
    }
  }
  std::vector<ControlRef> owners;
  for (Control* o = c->owner_get(); o; o = o->owner_get()) owners.emplace_back(o);
  for (const ControlRef& o : owners) {
    Control* owner = o.get();
    if (!owner) continue;
    if (owner->subcontrol_click(c, event)) return true;
    if (gone()) return true;
  }
  // The control's own click comes last, so the window's hook or any owner can keep it from
  // arriving.
  return c->left_click(event) || released;
}

// ---- Cursor ----

bool Window::control_cursor_route(Point point) {
  if (!hwnd() || is_disabled() || !IsWindowVisible(hwnd())) return false;
  // A closing window reports the cursor as handled, so neither its controls nor the base class are
  // asked.
  if (is_closing()) return true;
  for (const ControlRef& ref : mouse_list_snapshot(this)) {
    Control* c = ref.get();
    if (!c || c->window() != this || !c->is_shown()) continue;
    Point p = mouse_point_for(c, point, this);
    // A control that is hit but sets no cursor doesn't end the walk; the next one under the point
    // may set it.
    if (c->hit_test(p, 2) && c->cursor_for_point(p)) return true;
    if (!WindowBase::is_alive(this)) return true;
  }
  return false;
}

int Window::set_cursor(int x, int y) {
  Point p(x, y);
  if (hwnd()) {
    Rect client;
    client_area_canvas_get(&client);
    // The client rectangle is in canvas units, so the point is scaled before the test. The base
    // class still gets the original x and y.
    point_scale(p);
    if (client.contains_point(p)) {
      if (control_cursor_route(p)) return 0;
      if (!WindowBase::is_alive(this)) return 0;
    }
  }
  return WindowBase::set_cursor(x, y);
}

// ---- Moves and leaving ----

bool Window::mouse_move_route(const MouseEvent& event) {
  const Point point = event.point;
  std::vector<ControlRef> all = mouse_list_snapshot(this);
  // The hot look follows the pointer on every shown control.
  for (const ControlRef& ref : all) {
    Control* c = ref.get();
    if (c && c->window() == this && c->is_shown()) c->hot_look_update(mouse_point_for(c, point, this));
    if (!WindowBase::is_alive(this)) return true;
  }
  bool taken = false;
  if (Control* holder = capture_control()) {
    // While a control holds the capture, moves go to it and its
    // subcontrols only.
    ControlRef ref(holder);
    // There is no hit test here, so the holder keeps getting moves while the pointer is outside
    // it, as a drag needs.
    holder->hover_route(control_event_for(holder, event, this));
    if (!WindowBase::is_alive(this)) return true;
    taken = true;
  } else {
    for (const ControlRef& ref : all) {
      Control* c = ref.get();
      // Controls with an owner are left out, as hover_route on the owner reaches its subcontrols.
      if (!c || c->window() != this || !c->is_displayed() || c->owner_get()) continue;
      const MouseEvent at_control = control_event_for(c, event, this);
      if (c->is_shown() && c->hit_rect_contains(at_control.point)) {
        c->hover_route(at_control);
        taken = true;
      } else if (c->state_has(ControlState::Hovered)) {
        c->hover_leave();
      }
      if (!WindowBase::is_alive(this)) return true;
    }
  }
  return taken;
}

void Window::mouse_leave_route() {
  hover_clear_all();
  if (!WindowBase::is_alive(this)) return;
  controls_unhot();
  // No real pointer position has these coordinates, so the last position inside the client is
  // forgotten.
  input_state().last_client_mouse = Point{INT32_MIN, INT32_MIN};
  host_balloon_window_left();
}

void Window::nc_mouse_leave() {
  WindowBase::nc_mouse_leave();
  if (WindowBase::is_alive(this)) mouse_leave_route();
}

// ---- Wheels ----

bool Window::vwheel_route(const MouseEvent& event, double amount) {
  // The holder is asked wherever the pointer is. If it declines, the turn goes to the controls
  // under the pointer, where the holder may be asked again.
  if (Control* holder = capture_control()) {
    if (holder->vwheel_route(control_event_for(holder, event, this), amount)) return true;
    if (!WindowBase::is_alive(this)) return true;
  }
  for (const ControlRef& ref : mouse_list_snapshot(this)) {
    Control* c = ref.get();
    if (!c || c->window() != this || !c->is_displayed()) continue;
    const MouseEvent at_control = control_event_for(c, event, this);
    if (!c->hit_test(at_control.point, 3)) continue;
    if (c->vwheel_route(at_control, amount)) return true;
    if (!WindowBase::is_alive(this)) return true;
  }
  // The focused control is the last resort and needs no hit. Its false lets wheel_vertical pass
  // the turn to the base class.
  if (Control* focused = focused_control()) return focused->vwheel_route(control_event_for(focused, event, this), amount);
  return false;
}

bool Window::hwheel_route(const MouseEvent& event, double amount) {
  if (Control* holder = capture_control()) {
    if (holder->hwheel_route(control_event_for(holder, event, this), amount)) return true;
    if (!WindowBase::is_alive(this)) return true;
  }
  for (const ControlRef& ref : mouse_list_snapshot(this)) {
    Control* c = ref.get();
    if (!c || c->window() != this || !c->is_displayed()) continue;
    const MouseEvent at_control = control_event_for(c, event, this);
    // Same order as for the vertical wheel, but with hit test kind 4 where that one passes 3, so a
    // control can answer the two differently.
    if (!c->hit_test(at_control.point, 4)) continue;
    if (c->hwheel_route(at_control, amount)) return true;
    if (!WindowBase::is_alive(this)) return true;
  }
  if (Control* focused = focused_control()) return focused->hwheel_route(control_event_for(focused, event, this), amount);
  return false;
}

bool Window::wheel_vertical(int x, int y, double notches) {
  Point p(x, y);
  // The point arrives in screen coordinates and must be made relative to the client before it is
  // scaled. The base class gets the unconverted values.
  point_screen_to_client(p);
  point_scale(p);
  bool taken = vwheel_route(MouseEvent::from_word(p, key_flags_now()), notches);
  if (!WindowBase::is_alive(this)) return true;
  return taken || WindowBase::wheel_vertical(x, y, notches);
}

bool Window::wheel_horizontal(Point point, double notches, int32_t flags) {
  Point p = point;
  point_screen_to_client(p);
  point_scale(p);
  // The modifiers come from the caller's flags here, while the vertical wheel reads the key state
  // at the time of the call.
  bool taken = hwheel_route(MouseEvent::from_word(p, flags), notches);
  if (!WindowBase::is_alive(this)) return true;
  return taken || WindowBase::wheel_horizontal(point, notches, flags);
}

// ---- The pointer for the controls ----

bool Window::host_cursor_get(MouseEvent* pointer) const {
  Point point;
  // On failure the caller's event is left untouched, so it may be read only after a true result.
  if (!cursor_client_scaled_get(&point)) return false;
  *pointer = MouseEvent::from_word(point, key_flags_now());
  return true;
}

bool Window::host_cursor_screen_get(Point* screen_point) const {
  POINT p{0, 0};
  if (!GetCursorPos(&p)) return false;
  *screen_point = Point(p.x, p.y);
  return true;
}

int Window::host_dpi_x() const { return screen_dpi_x_get(); }
