// The popups of controls: a drop-down list shows in a top-level window of
// the window system of its own, above everything and holding the pointer
// while it is shown, so that it may reach beyond its window and is placed
// within the monitor's work area.
#include "controls/host/tw_unclipped_window.h"
#include "controls/host/tw_window.h"
#include "system/tw_sound.h"
#include "system/tw_user.h"

ControlHost* Window::host_popup_open(Control* control, const Rect& screen_rect) {
  if (!hwnd || !control || !unclipped_window_class_register()) return nullptr;
  auto* popup = new UnclippedControlWindow(control);
  popup->owner = this;
  popup->above_all = true;
  if (!popup->create(kStylePopup | kStyleNoDropTarget | kStyleKeepSize)) {
    delete popup;
    return nullptr;
  }
  popup->title_set("Drop-down list");
  window_popup_mode_set(popup->hwnd, true);
  popup->frame_rect_set(screen_rect, 1);
  // The control paints at its own canvas coordinates inside the popup.
  const Rect& r = control->rect_get();
  popup->origin_raw_set(Point(r.left, r.top));
  popup->show(true);
  return popup;
}

void Window::host_popup_close(Control* control, ControlHost* popup) {
  auto* window = static_cast<UnclippedControlWindow*>(popup);
  if (!WindowBase::is_alive(window)) return;
  window->root_forget();
  delete window;
}

bool Window::host_work_area_get(const Rect& screen_rect, Rect& out) {
  display_monitor_area_get(&out, screen_rect);
  return !out.is_empty();
}

bool Window::host_confirm(const char* title, const char* text) { return confirm(text, title); }

void Window::host_beep() { system_sound_hand_play(); }
