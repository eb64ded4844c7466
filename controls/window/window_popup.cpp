// The popups of controls: a drop-down list shows in a top-level window of
// the window system of its own, above everything and holding the pointer
// while it is shown, so that it may reach beyond its window and is placed
// within the monitor's work area. The questions and message boxes of the
// controls show here too.
#include "controls/window/tw_unclipped_window.h"
#include "controls/window/tw_window.h"
#include "draw/tw_canvas.h"
#include "system/tw_user.h"

namespace {

// The popup paints its control at the control's own coordinates: the
// canvas it is handed (the shared back buffer) is moved so that the
// control's corner is the popup's.
class ControlPopupWindow : public UnclippedControlWindow {
 public:
  using UnclippedControlWindow::UnclippedControlWindow;

 protected:
  // The pointer's points are the popup's client points: moved the same
  // way, they are the control's.
  Point root_offset_get() const override {
    Control* root = root_control_get();
    return root ? Point(root->rect_get().left, root->rect_get().top) : Point();
  }
  void paint(Canvas* canvas, const Rect& rect) override {
    Control* root = root_control_get();
    if (!canvas || !root) {
      Window::paint(canvas, rect);
      return;
    }
    const Rect& r = root->rect_get();
    canvas->origin_set(Point(canvas->origin_current_get().x + r.left, canvas->origin_current_get().y + r.top));
    Window::paint(canvas, rect);
    if (WindowBase::is_alive(this)) canvas->origin_restore();
  }
};

}  // namespace

ControlHost* Window::host_popup_open(Control* control, const Rect& screen_rect) {
  if (!hwnd() || !control || !unclipped_window_class_register()) return nullptr;
  auto* popup = new ControlPopupWindow(control);
  popup->owner_link_set(this);
  popup->window_switches().above_all = true;
  if (!popup->create(WindowStyle::Popup | WindowStyle::NoDropTarget | WindowStyle::KeepSize)) {
    delete popup;
    return nullptr;
  }
  popup->title_set("Drop-down list");
  window_popup_mode_set(popup->hwnd(), true);
  popup->frame_rect_set(screen_rect, 1);
  popup->show(true);
  popup->invalidate();
  popup->update();
  return popup;
}

void Window::host_popup_close(Control* control, ControlHost* popup) {
  auto* window = static_cast<UnclippedControlWindow*>(popup);
  if (!WindowBase::is_alive(window)) return;
  window->root_forget();
  // The popup lets go of the pointer before it goes.
  if (window->hwnd()) window_popup_mode_set(window->hwnd(), false);
  delete window;
}

bool Window::host_work_area_get(const Rect& screen_rect, Rect& out) {
  display_monitor_area_get(&out, screen_rect);
  return !out.is_empty();
}

bool Window::host_confirm(const char* title, const char* text) { return confirm(text, title); }

bool Window::host_confirm_wide(const String& title_wide, const String& text_wide) {
  return confirm(text_wide.w_str(), title_wide.w_str());
}

void Window::host_message_show(const String& title_wide, const String& text_wide, FlagWord<MessageFlag> flags) {
  message_box_wide(text_wide.w_str(), title_wide.w_str(), flags);
}
