// Toolbar: the strip window and what it passes to its core and its owner.
#include "controls/control/tw_control.h"
#include "tools/toolbar/tw_toolbar.h"
#include "window/tw_keys.h"
#include "window/tw_menu.h"
#include "window/tw_window_commands.h"

// ---- The core's window side ----

void Toolbar::Core::timer_start_op(uint32_t period_ms) {
  if (toolbar_.hwnd()) toolbar_.timer_set(period_ms, kToolbarTimer);
}

void Toolbar::Core::timer_stop_op() {
  if (toolbar_.hwnd()) toolbar_.timer_kill(kToolbarTimer);
}

// Goes through command(), so the core is offered it before dispatch() refits the strip and tells
// the owner.
void Toolbar::Core::toolbar_changed() { toolbar_.command(kToolbarCommandChanged); }

// Goes straight to dispatch(): through command() the core would be offered its own command again.
void Toolbar::Core::command_to_window(int32_t command) { toolbar_.dispatch(command); }

bool Toolbar::Core::popup_active() const {
  WindowBase* owner = toolbar_.owner();
  return toolbar_.popup_running() || (WindowBase::is_alive(owner) && owner->popup_running());
}

// ---- Toolbar ----

// Registering again (after the framework restarted) is harmless: a class
// that exists stays as it is.
void toolbar_class_register() { framework_window_class_register(Toolbar::kClassName, nullptr, 0); }

Toolbar::Toolbar() : core_(*this) {
  window_identity().class_name = kClassName;
  frame_layout().frameless = true;
  core_.window_bind(this);
  // The core holds a pointer to this flag, so both sides read and change the same value.
  core_.tips_disabled = &balloon_disabled;
}

Toolbar::~Toolbar() { detach(); }

bool Toolbar::create(WindowBase* owner_window, int top) {
  // Must come before the new link is set, while owner() still names the previous owner, whose
  // reserved strip is to be released. It also clears shown, so the new strip reserves no room
  // until show() is called.
  detach();
  if (!WindowBase::is_alive(owner_window)) return false;
  owner_link_set(owner_window);
  window_links().parent_handle = owner_window->hwnd();
  core_.top_offset = top;
  core_.layout_pending_set();
  toolbar_class_register();
  return WindowBase::create(WindowStyle::Child);
}

void Toolbar::detach() {
  if (WindowBase::is_alive(owner())) owner()->client_area_release(this);
  core_.shown = false;
}

bool Toolbar::show() {
  if (core_.shown) return false;
  // Set before the window is shown, because the core paints nothing into the window while this is
  // false.
  core_.shown = true;
  WindowBase::show(true);
  for (int i = 0; i < core_.item_count(); ++i) {
    Control* control = core_.item_at(i)->control;
    if (control && Control::is_alive(control)) control->display_set(true);
  }
  return true;
}

int Toolbar::fit_to_owner(int width) {
  if (!core_.shown || !WindowBase::is_alive(owner()) || owner()->is_minimized()) return 0;
  // The top of what the owner leaves without this strip.
  owner()->client_area_release(this);
  Rect area;
  // With the old strip still reserved, area.top would lie below it and each fit would push the
  // strip further down.
  owner()->client_area_get(&area);
  core_.top_offset = area.top;
  core_.metrics_update();
  const int height = core_.toolbar_height();
  // The same strip in two coordinate systems: width 800, top offset 30 and height 40 give (0, 30,
  // 799, 69) in the owner and (0, 0, 799, 39) for the core.
  Rect strip(0, core_.top_offset, width - 1, core_.top_offset + height - 1);
  core_.rect_set(Rect(0, 0, width - 1, height - 1));
  frame_rect_set(strip, 1);
  owner()->client_area_reserve(this, strip);
  last_width_ = width;
  return height;
}

void Toolbar::refit() {
  if (!WindowBase::is_alive(owner())) return;
  fit_to_owner(owner()->client_width_get());
  // The fit sets only the outer size; the items get their new places at the next paint at the
  // latest, through layout_if_pending().
  core_.layout_pending_set();
  invalidate();
}

void Toolbar::command(int id) {
  if (core_.command(id)) return;
  dispatch(id);
}

void Toolbar::dispatch(int id) {
  switch (id) {
    case kToolbarCommandRearrange:
      // The owner makes room for the strip and lays itself out below it.
      refit();
      if (WindowBase::is_alive(owner())) owner()->command_relay(kCommandClientSizeHook);
      return;
    case kToolbarCommandChanged:
      refit();
      if (WindowBase::is_alive(owner())) owner()->command_relay(id);
      return;
    case kToolbarCommandCustomize:
    case kToolbarCommandShow:
      if (WindowBase::is_alive(owner())) owner()->command_relay(id);
      return;
    default: break;
  }
  if (common_command(id)) return;
  // An item's command goes to the owner, whose window it serves.
  if (WindowBase::is_alive(owner()) && id != kToolbarCommandNone) {
    owner()->command_relay(id);
    return;
  }
  // Reached without a live owner, or for kToolbarCommandNone, which is not relayed.
  Window::command(id);
}

void Toolbar::paint(Canvas* canvas, const Rect& rect) {
  Rect client;
  client_rect_get(&client);
  // The core paints its background over this rectangle, so it must match the window's present size
  // first.
  core_.rect_set(client);
  core_.paint(*canvas);
  Window::paint(canvas, rect);
}

bool Toolbar::key(int32_t key, int32_t flags) {
  if ((flags & kKeyFlagAlt) && WindowBase::is_alive(owner())) return owner()->key_relay(key, flags);
  return Window::key(key, flags);
}

void Toolbar::left_down(int x, int y, int32_t flags) { core_.press(x, y); }

void Toolbar::left_up(int x, int y, int32_t flags) { core_.release(x, y); }

void Toolbar::right_click(int x, int y, int32_t flags) {
  Menu menu;
  core_.context_menu_build(&menu);
  Point screen(x, y);
  point_client_to_screen(screen);
  MenuOption* chosen = menu_popup_at(screen, &menu, {});
  // The strip may have been destroyed while the menu was open, so no member is touched before this
  // test.
  if (!WindowBase::is_alive(this)) return;
  core_.hot_clear();
  if (chosen && chosen->command > 0 && chosen->command != kToolbarCommandNone) command(chosen->command);
}

void Toolbar::mouse_move(int x, int y, int32_t flags) {
  Window::mouse_move(x, y, flags);
  if (!WindowBase::is_alive(this)) return;
  core_.hover(x, y);
}

void Toolbar::nc_mouse_leave() {
  core_.hot_clear();
  Window::nc_mouse_leave();
}

bool Toolbar::wheel_vertical(int x, int y, double notches) {
  const int32_t keys = key_flags_now();
  // Only the direction of the turn is passed on: 0.5 and 3 notches give the core the same call.
  if (core_.wheel((keys & kKeyFlagCtrl) != 0, (keys & kKeyFlagShift) != 0, (keys & kKeyFlagAlt) != 0, notches > 0)) {
    return true;
  }
  return Window::wheel_vertical(x, y, notches);
}

int Toolbar::set_cursor(int x, int y) {
  int cursor = 0;
  if (!core_.cursor_for(x, y, &cursor)) return Window::set_cursor(x, y);
  host_cursor_show(static_cast<ControlCursor>(cursor));
  return 1;
}

void Toolbar::timer(uint32_t id) {
  if (id != kToolbarTimer) {
    Window::timer(id);
    return;
  }
  // A false answer from the core ends the handling here, and the window is tested again because it
  // may be gone after the tick.
  if (!core_.tick() || !WindowBase::is_alive(this)) return;
  // The hot item goes once the pointer has left the strip (a repeat still
  // running keeps the timer).
  Point screen;
  // The pointer counts as over only with a window, a shown strip and a readable position; if one
  // is lacking, the hot item is cleared unless an item is armed.
  const bool over = hwnd() && core_.shown && host_cursor_screen_get(&screen) && client_screen_contains(screen);
  if (!over && !core_.armed_item_get()) core_.hot_clear();
}

void Toolbar::after_close() {
  // Takes back what show() did for the hosted controls; one that was destroyed earlier is skipped,
  // as its item may still point to it.
  for (int i = 0; i < core_.item_count(); ++i) {
    Control* control = core_.item_at(i)->control;
    if (control && Control::is_alive(control)) control->display_set(false);
  }
  core_.hot_clear();
  core_.pressed_clear();
  Window::after_close();
}
