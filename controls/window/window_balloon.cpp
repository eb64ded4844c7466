// The window's side of balloon help: a hovered control asks for its
// balloon (which the control and its owners may change, as a list does for
// a clipped entry), entering another control or leaving the window lets it
// go, and a control that leaves the window takes its balloon with it.
#include <vector>

#include "controls/balloon/tw_balloon_help.h"
#include "controls/control/tw_control.h"
#include "controls/window/tw_window.h"

namespace {

// The description of a control: its balloon text (trailing blanks
// trimmed), or its title when it has no text.
String balloon_host_text_of(Control* control) {
  String text;
  control->balloon_text_get(text);
  int n = text.length;
  while (n > 0 && (text.data[n - 1] == ' ' || text.data[n - 1] == '\t')) --n;
  if (n != text.length) text = String(text.data, n);
  control->balloon_text_default(text);
  return text;
}

// The balloon belongs to this window (it asked for it).
bool balloon_host_owns(const Window* window) { return balloon_requester_get() == window; }

}  // namespace

void Window::host_balloon_hide() { balloon_help_hide(); }

void Window::host_balloon_entered(Control* control) {
  if (!balloon_is_shown() || !balloon_host_owns(this)) return;
  if (balloon_control_get() == control) return;
  if (balloon_flags_get().has(BalloonFlag::OutsideAnchor)) return;
  balloon_help_hide();
}

bool Window::host_balloon_pending(Control* control, Point point) {
  if (!control || is_closing() || !hwnd() || window_switches().balloon_help_disabled) return false;
  if (balloon_control_get() == control && balloon_requester_get() == this &&
      (balloon_is_shown() || balloon_timer_running())) {
    return true;
  }
  return balloon_request_make(control, point, false);
}

bool Window::host_balloon_refresh(Control* control, Point point) {
  if (!control || is_closing() || !hwnd() || window_switches().balloon_help_disabled) return false;
  return balloon_request_make(control, point, true);
}

bool Window::balloon_request_make(Control* control, Point point, bool refresh) {
  BalloonRequest request;
  request.text = balloon_host_text_of(control);
  // A title that only stood in for a missing description is not shown twice.
  if (!control->balloon().title.equals(request.text)) request.title = control->balloon().title;
  request.hotkey = control->balloon().hotkey;
  request.icon = control->balloon().icon;
  request.window = this;
  request.control = control;
  Rect anchor = control->screen_rect_get();
  rect_screen_to_client(anchor);
  request.anchor = anchor;
  // The control, then each owner, may change the request or take it over
  // (a hook may take the control or the window away).
  ControlRef described(control);
  std::vector<ControlRef> askers;
  for (Control* c = control; c; c = c->owner_get()) askers.emplace_back(c);
  for (const ControlRef& ref : askers) {
    Control* c = ref.get();
    if (!c) continue;
    if (c->balloon_request_fill(request, point)) return false;
    if (!WindowBase::is_alive(this) || !described.alive()) return false;
  }
  if (request.text.is_empty()) {
    // The item left had a balloon; the one reached has none.
    if (refresh && balloon_control_get() == control && balloon_host_owns(this)) balloon_help_hide();
    return false;
  }
  return balloon_help_show(request);
}

void Window::host_balloon_window_left() {
  if (!balloon_host_owns(this)) return;
  if (balloon_flags_get().has(BalloonFlag::OutsideAnchor)) return;
  if (balloon_is_shown() && balloon_mouse_over()) return;
  balloon_help_hide();
}

void Window::host_balloon_control_gone(Control* control) {
  if (control && balloon_control_get() == control) balloon_help_hide();
}
