// The window's side of balloon help: a hovered control asks for its
// balloon, entering another control or leaving the window lets it go, and a
// control that leaves the window takes its balloon with it.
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
  BalloonRequest request;
  request.text = balloon_host_text_of(control);
  if (request.text.is_empty()) return false;
  // A title that only stood in for a missing description is not shown twice.
  if (!control->balloon().title.equals(request.text)) request.title = control->balloon().title;
  request.hotkey = control->balloon().hotkey;
  request.icon = control->balloon().icon;
  request.window = this;
  request.control = control;
  Rect anchor = control->screen_rect_get();
  rect_screen_to_client(anchor);
  request.anchor = anchor;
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
