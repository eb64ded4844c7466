// Window: its life, adopted controls, the long operation and the services
// it gives its controls.
#include "controls/window/tw_window.h"

#include <algorithm>

#include "controls/balloon/tw_balloon_help.h"
#include "controls/menus/tw_popup_menu_window.h"
#include "controls/messages/tw_message_window.h"
#include "controls/services/tw_control_services.h"
#include "controls/window/tw_unclipped_window.h"
#include "controls/window/window_drop_target.h"
#include "system/tw_clipboard.h"
#include "system/tw_message_pump.h"
#include "system/tw_user.h"
#include "window/tw_framework.h"

// Every window of controls shows its popup menus in the controls' menu
// window, the window system's message boxes as message windows, and the
// controls' balloon help.
WindowMenuClient::WindowMenuClient(Window* window) : MenuClient(window) {}

Window::Window() {
  menu_client_set(&window_menu_client_);
  popup_menu_windows_install();
  message_boxes_install();
  balloon_help_install();
}

Window::~Window() {
  // The controls go before the native window and its device context.
  controls_take_down();
  close(CloseFlag::Forced);
  files_drop_revoke();
}

// Moving the list into a local leaves adopted_ empty before any control dies, so code reached from
// a destructor can't find a half-deleted list. Controls go in reverse order of adoption, and each
// is tested with is_alive first because deleting one may already have destroyed another.
void Window::controls_take_down() {
  std::vector<Control*> adopted = std::move(adopted_);
  adopted_.clear();
  status_text_ = nullptr;
  controls_detach();
  for (auto it = adopted.rbegin(); it != adopted.rend(); ++it) {
    if (Control::is_alive(*it)) delete *it;
  }
}

// Adoption hands ownership to the window, which deletes the control in controls_take_down.
// Adopting the same control twice keeps a single entry, though window_set runs each time; null is
// passed straight back.
Control* Window::control_adopt(Control* control) {
  if (!control) return nullptr;
  if (std::find(adopted_.begin(), adopted_.end(), control) == adopted_.end()) adopted_.push_back(control);
  control->window_set(this);
  return control;
}

// Operations don't nest: while one is current, a second begin returns false and leaves the first
// one's id and flags untouched.
bool Window::operation_begin(int32_t operation, int32_t flags) {
  if (current_operation_ != kCommandNone) return false;
  current_operation_ = operation;
  operation_flags_ = flags;
  return true;
}

// Returns the flags given to operation_begin, so 0 means either a mismatched id, which changes
// nothing, or an operation begun without flags.
int32_t Window::operation_end(int32_t operation) {
  if (operation != current_operation_) return 0;
  int32_t flags = operation_flags_;
  // Bit 2 keeps the input that arrived meanwhile: flags of 3 skip the discard, flags of 1 perform
  // it. The operation is still current while the discard runs.
  if (!(flags & 2)) user_input_discard();
  current_operation_ = kCommandNone;
  operation_flags_ = 0;
  return flags;
}

// ---- Services ----

void Window::host_invalidate(const Rect& rect, bool window_coordinates) {
  if (rect.is_empty()) return;
  if (window_coordinates) {
    invalidate_client_rect(rect);
  } else {
    invalidate_rect(rect);
  }
}

void Window::host_input_discard() { user_input_discard(); }

void Window::host_scales_get(double* x, double* y) const {
  *x = scale_x;
  *y = scale_y;
}

void Window::host_tick_timer_set(bool on) {
  if (!hwnd()) return;
  if (on) {
    timer_set(kControlTickPeriodMs, kTimerControlTicks);
  } else {
    timer_kill(kTimerControlTicks);
  }
}

void Window::host_capture_set(bool on) {
  if (on) {
    WindowBase::capture_set();
  } else {
    capture_release();
  }
}

// The answer is read back after the request, so the caller learns whether the focus really
// arrived.
bool Window::host_system_focus_take() {
  focus_take();
  return has_focus();
}

void Window::host_cursor_show(ControlCursor cursor) {
  StandardCursor shape = StandardCursor::kArrow;
  switch (cursor) {
    // None leaves the present cursor alone instead of falling back to the arrow.
    case ControlCursor::None: return;
    case ControlCursor::Arrow: shape = StandardCursor::kArrow; break;
    case ControlCursor::Hand: shape = StandardCursor::kHand; break;
    case ControlCursor::IBeam: shape = StandardCursor::kIBeam; break;
    case ControlCursor::NotAllowed: shape = StandardCursor::kNo; break;
    case ControlCursor::SizeWestEast: shape = StandardCursor::kSizeWe; break;
    case ControlCursor::SizeNorthSouth: shape = StandardCursor::kSizeNs; break;
  }
  cursor_set(standard_cursor_get(shape));
}

MenuOption* Window::host_menu_popup(Menu* menu, Point screen_point, FlagWord<PopupFlag> flags, Control* control) {
  return menu && hwnd() ? menu_popup_at(screen_point, menu, flags, control) : nullptr;
}

// Without an option, the RunChoice flag or a living control, the base class decides. Otherwise the
// choice is run here through the control's context menu and false is returned.
bool WindowMenuClient::menu_choice(Menu* menu, MenuOption* option, FlagWord<PopupFlag> popup_flags, Control* control) {
  if (!option || !popup_flags.has(PopupFlag::RunChoice) || !Control::is_alive(control)) {
    return MenuClient::menu_choice(menu, option, popup_flags, control);
  }
  if (!popup_flags.has(PopupFlag::KeepCaret)) window()->caret_restore();
  // Pumping messages can destroy the control, hence the second is_alive test before its menu is
  // used.
  message_queue_pump_without_input();
  if (Control::is_alive(control)) control->context_menu().item_run(option);
  return false;
}

bool Window::host_clipboard_text_set(const String& wide_text) { return clipboard_unicode_text_set(wide_text, 0); }

void Window::host_primary_text_set(const String& wide_text) { primary_text_set(wide_text); }

bool Window::host_primary_text_get(String* wide_text) { return primary_text_get(wide_text); }

// True means only that the window existed and the command was sent, not that anything handled it.
bool Window::host_command_send(int32_t id, int32_t argument) {
  if (!hwnd()) return false;
  command_send(id, argument);
  return true;
}

bool Window::host_help_show(const String& file, const String& topic, Control* control) {
  return control_services().help_show(this, file, topic) == ServiceResult::Done;
}

void Window::help_show() { host_help_show(help_file_, help_topic_, nullptr); }

// ---- Unclipped helper windows ----

ControlHost* Window::host_unclipped_open(Control* control) {
  if (!hwnd() || !unclipped_window_class_register()) return nullptr;
  auto* helper = new UnclippedControlWindow(control);
  // Owner and parent handle must be set before create, which makes a child window and needs its
  // parent by then.
  helper->owner_link_set(this);
  helper->window_links().parent_handle = hwnd();
  // On failure the helper is deleted here; on success it lives until host_unclipped_close deletes
  // it.
  if (!helper->create(WindowStyle::Child)) {
    delete helper;
    return nullptr;
  }
  return helper;
}

void Window::host_unclipped_place(Control* control, ControlHost* helper) {
  auto* window = static_cast<UnclippedControlWindow*>(helper);
  // The pointer may outlive its window, so is_alive has to pass before hwnd is called on it.
  if (!WindowBase::is_alive(window) || !window->hwnd()) return;
  Rect r = control->rect_unscaled_get();
  Point origin = origin_get();
  // Subtracting this window's origin turns the control's rectangle into a position inside the
  // parent: left 120 with an origin x of 50 gives 70.
  r.offset(-origin.x, -origin.y);
  window->frame_rect_set(r, 1);
  // The control paints at its own coordinates inside the helper.
  window->origin_raw_set(Point(r.left, r.top));
  window->show(true);
}

void Window::host_unclipped_close(Control* control, ControlHost* helper) {
  auto* window = static_cast<UnclippedControlWindow*>(helper);
  if (!WindowBase::is_alive(window)) return;
  // The link to the root control is dropped before the helper is destroyed.
  window->root_forget();
  delete window;
}

bool Window::host_render_screen_rect(Canvas* canvas, const Rect& screen_rect, FlagWord<RenderFlag> flags) {
  Rect frame;
  if (!hwnd() || !screen_rect_get(&frame)) return false;
  // The offset places the window relative to the requested area: a frame left of 300 and a
  // screen_rect left of 250 draw at x 50.
  return render(canvas, frame.left - screen_rect.left, frame.top - screen_rect.top, flags);
}
