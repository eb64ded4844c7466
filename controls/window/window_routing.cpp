// What the window does for its controls when its own operations run:
// painting them over the background (and leaving the background out under
// the opaque ones), the tick timer, mouse buttons and moves, keys, focus
// changes, cancelled modes, the controls' states, and the window-level
// commands of the controls.
#include "controls/window/tw_window.h"

#include "draw/tw_canvas.h"
#include "draw/tw_surface_objects.h"
#include "window/tw_keys.h"

// ---- Painting ----

void Window::paint(Canvas* canvas, const Rect& rect) {
  if (!canvas) return;
  if (first_control() || window_identity().kind == 2) {
    if (root_control_get()) {
      controls_paint(*canvas);
    } else {
      Rect client;
      client_area_canvas_get(&client);
      bool clipped = canvas->clip_push_rect(client);
      controls_paint(*canvas);
      if (clipped && WindowBase::is_alive(this)) canvas->clip_pop();
    }
    if (!WindowBase::is_alive(this)) return;
  }
  // The window's animations (the busy dots of a long export) lie over the
  // controls.
  WindowBase::paint(canvas, rect);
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
  if (WindowBase::is_alive(this)) host_files_drop_want();
}

// ---- Mouse ----
// The routing itself lives in controls/window/window_mouse.cpp.

bool Window::mouse_button_hook(int x, int y, int32_t flags) {
  if (WindowBase::mouse_button_hook(x, y, flags)) return true;
  if (!WindowBase::is_alive(this)) return true;
  return mouse_button_route(MouseEvent::from_word(Point(x, y), flags));
}

void Window::mouse_move(int x, int y, int32_t flags) {
  if (mouse_move_route(MouseEvent::from_word(Point(x, y), flags))) return;
  if (WindowBase::is_alive(this)) WindowBase::mouse_move(x, y, flags);
}

// ---- Keys and focus ----
// A key reaches the controls in the window's key slot (Window::key, after
// the window's hotkeys and built-in keys): controls/window/window_keys.cpp.

bool Window::key_down_hook(int32_t key, int32_t flags) {
  if (WindowBase::key_down_hook(key, flags)) return true;
  if (!WindowBase::is_alive(this)) return true;
  // Keys with Alt alone that the window does not take itself never reach
  // its key operation (the system gets them), so the controls are asked
  // here: a list's Alt+arrows, the controls' Alt hotkeys. Alt with keypad
  // digits stays the system's (it types a character by its code).
  if ((flags & kKeyFlagModifiers) != kKeyFlagAlt) return false;
  if ((key >= kKeyPad0 && key <= kKeyPad9) || key == kKeyPadPlus) return false;
  return control_key_route(KeyEvent::from_word(key, flags, key_repeat_now()));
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
    case CommandId::DefaultButtonPress:
      // Nothing in a window without a default button.
      default_button_press();
      return true;
    case CommandId::DropListClosed:
      // The control under the mouse takes its hover look again.
      host_balloon_hide();
      if (WindowBase::is_alive(this)) mouse_move_recheck(key_flags_now() | static_cast<int32_t>(flag_bits(MouseFlag::SyntheticMove)));
      return true;
    default:
      return false;
  }
}
