// What the window does for its controls when its own operations run:
// painting them over the background (and leaving the background out under
// the opaque ones), the tick timer, mouse buttons and moves, keys, focus
// changes, cancelled modes, the controls' states, and the window-level
// commands of the controls.
#include "controls/host/tw_window.h"

#include "draw/tw_canvas.h"
#include "draw/tw_surface_objects.h"
#include "window/tw_keys.h"

// ---- Painting ----

void Window::paint(Canvas* canvas, const Rect& rect) {
  WindowBase::paint(canvas, rect);
  if (!WindowBase::is_alive(this) || !canvas) return;
  if (!first_control() && window_kind != 2) return;
  Control* root = root_control_get();
  if (root) {
    controls_paint(*canvas);
    return;
  }
  Rect client;
  client_area_canvas_get(&client);
  bool clipped = canvas->clip_push_rect(client);
  controls_paint(*canvas);
  if (clipped && WindowBase::is_alive(this)) canvas->clip_pop();
}

void Window::erase_region_adjust(HRGN region) {
  WindowBase::erase_region_adjust(region);
  if (!region || !first_control()) return;
  Region covered;
  covered_region_build(covered);
  if (!covered.get()) return;
  // The erase region stays the caller's: subtract through a holder that
  // borrows its handle and gives it back.
  Region erase;
  erase.handle = region;
  erase.subtract(covered.get());
  erase.handle = nullptr;
}

// ---- Timer ----

void Window::timer(uint32_t id) {
  if (id == kTimerControlTicks) {
    if (tick_controls().empty()) {
      timer_kill(kTimerControlTicks);
      return;
    }
    tick_all();
    return;
  }
  WindowBase::timer(id);
}

void Window::after_create_complete() {
  WindowBase::after_create_complete();
  if (WindowBase::is_alive(this) && !tick_controls().empty()) host_tick_timer_set(true);
}

// ---- Mouse ----

Control* Window::control_at(Point point) {
  for (Control* c = last_control(); c; c = c->previous()) {
    if (c->is_usable() && c->hit_test(point, 0)) return c;
  }
  return nullptr;
}

bool Window::mouse_button_hook(int x, int y, int32_t flags) {
  MouseEvent event{Point(x, y), FlagWord<MouseFlag>()};
  event.flags.word_set(static_cast<uint32_t>(flags));
  Control* target = capture_control();
  if (!target) target = control_at(event.point);
  if (!target) return WindowBase::mouse_button_hook(x, y, flags);
  return target->mouse_event_route(event);
}

void Window::mouse_move(int x, int y, int32_t flags) {
  Point point(x, y);
  if (anisotropic && scale_x > 0 && scale_y > 0) point.divide_xy(scale_x, scale_y);
  if (controls_mouse_move(point, flags)) return;
  if (WindowBase::is_alive(this)) WindowBase::mouse_move(x, y, flags);
}

// ---- Keys and focus ----

bool Window::key_down_hook(int32_t key, int32_t flags) {
  if (WindowBase::key_down_hook(key, flags)) return true;
  if (!WindowBase::is_alive(this)) return true;
  if (Control* focused = focused_control()) {
    if (focused->is_usable()) {
      ControlRef ref(focused);
      if (focused->key_press(key, flags)) return true;
      if (!WindowBase::is_alive(this)) return true;
    }
  }
  if (focus_key(key, flags)) return true;
  if (!WindowBase::is_alive(this)) return true;
  return control_hotkey(key, flags);
}

void Window::focus_changed(bool gained) {
  WindowBase::focus_changed(gained);
  if (!WindowBase::is_alive(this)) return;
  // The focused control's look follows the window's focus.
  if (Control* focused = focused_control()) focused->invalidate();
}

void Window::modes_cancel() {
  WindowBase::modes_cancel();
  std::vector<ControlRef> all;
  for (Control* c = first_control(); c; c = c->next()) all.emplace_back(c);
  for (const ControlRef& ref : all) {
    if (!WindowBase::is_alive(this)) return;
    if (Control* c = ref.get()) c->modes_cancel();
  }
}

int Window::controls_exchange(VarStore& store) { return controls_state_exchange(store); }

// ---- Commands ----

void Window::command(int id) {
  // "Not handled" is the window's answer to this id, whatever the base
  // handler would do with it.
  if (id == command_value(CommandId::WindowNotHandled)) return;
  if (common_command(id)) return;
  if (!WindowBase::is_alive(this)) return;
  WindowBase::command(id);
}

bool Window::common_command(int32_t id) {
  if (!command_is_live(id, CommandFamily::Window)) return false;
  switch (static_cast<CommandId>(id)) {
    case CommandId::CloseRequest:
      close_request();
      return true;
    case CommandId::FocusNext:
      focus_step(true);
      return true;
    case CommandId::FocusPrevious:
      focus_step(false);
      return true;
    case CommandId::DropListClosed:
      // The control under the mouse takes its hover look again.
      host_balloon_hide();
      if (WindowBase::is_alive(this)) mouse_move_recheck(key_flags_now() | static_cast<int32_t>(MouseFlag::SyntheticMove));
      return true;
    default:
      return false;
  }
}
