// The one window procedure of the framework's windows, its message and timer
// tables, class registration and native creation.
#include <algorithm>
#include <unordered_map>

#include "core/tw_codepage_convert.h"
#include "core/tw_fatal.h"
#include "platform/kernel.h"
#include "platform/module.h"
#include "storage/tw_config.h"
#include "system/tw_error_text.h"
#include "system/tw_message_pump.h"
#include "system/tw_thread.h"
#include "system/tw_user.h"
#include "window/tw_balloon_door.h"
#include "window/tw_framework.h"
#include "window/tw_key_routing.h"
#include "window/tw_menu_window.h"
#include "window/tw_mouse_input.h"
#include "window/tw_paint.h"
#include "window/tw_tray_icon.h"
#include "window/tw_window_animation.h"
#include "window/tw_window.h"
#include "window/tw_window_geometry.h"
#include "window/tw_window_maximize.h"
#include "window/tw_window_private.h"

// Turns native window messages and timer ticks into calls on WindowBase objects, and builds the
// native windows behind those objects. A message enters through window_procedure, is matched to
// its WindowBase and goes to the handler stored under its number; without one it is offered to
// message_hook and then to default processing. WM_TIMER takes a second lookup, by timer id. A hook
// may end the window, so many handlers ask is_alive before they go on with it. message_table_fill
// has to run before these handlers take effect, and a window class has to be registered before
// create_native_window can use it.
const char kDefaultWindowClass[] = "Tarnwick Window/W";

namespace {

// The function-local static is built on first use, so a handler can be registered during static
// initialization, whatever order the source files are initialized in. The timer table works the
// same way.
std::unordered_map<uint32_t, MessageHandler>& message_table() {
  static std::unordered_map<uint32_t, MessageHandler> table;
  return table;
}

std::unordered_map<uint32_t, TimerHandler>& timer_table() {
  static std::unordered_map<uint32_t, TimerHandler> table;
  return table;
}

// Set while the system is asking whether the session may end and after it has said that it will; a
// refusal by this program or a cancelled shutdown clears it.
bool g_session_ending = false;
// Set only by a confirmed WM_ENDSESSION. During the query phase g_session_ending is already true
// while this one is not, which lets a caller tell a question from a decision.
bool g_session_end_decided = false;

// Windows hit-test codes.
constexpr LRESULT kHtNowhere = 0, kHtClient = 1, kHtCaption = 2, kHtMenu = 5, kHtMinButton = 8, kHtMaxButton = 9,
                  kHtLeft = 10, kHtRight = 11, kHtTop = 12, kHtTopLeft = 13, kHtTopRight = 14, kHtBottom = 15,
                  kHtBottomLeft = 16, kHtBottomRight = 17, kHtClose = 20, kHtTransparent = -1;

// Framework hit code (0..20) to the Windows code, native frame / custom frame.
LRESULT hit_code_map(int code, bool custom) {
  // Indexed directly by the framework code, so the order of the entries is the contract with
  // hit_test: 4 gives the close button, 12 the top edge, 20 transparent. A new code needs an entry
  // here and a wider range check below.
  static const LRESULT native[21] = {kHtNowhere,   kHtClient,  kHtCaption,    kHtCaption, kHtClose,      kHtMaxButton,
                                     kHtMinButton, kHtCaption, kHtCaption,    kHtMenu,    kHtMenu,       kHtMenu,
                                     kHtTop,       kHtTopLeft, kHtTopRight,   kHtBottom,  kHtBottomLeft, kHtBottomRight,
                                     kHtLeft,      kHtRight,   kHtTransparent};
  // Guards the array index: a code outside the table counts as no hit.
  if (code < 0 || code > 20) return kHtNowhere;
  // With a custom frame the three button codes are reported as caption, so the system does not run
  // its own button tracking there. Code 4 gives kHtClose (20) with a native frame but kHtCaption
  // (2) with a custom one.
  if (custom && code >= 4 && code <= 6) return kHtCaption;
  return native[code];
}

// Each half goes through int16_t to keep its sign, since a monitor left of or above the primary
// one has negative screen coordinates. A low word of 0xFFF6 becomes -10; without the cast it would
// be 65526.
Point lparam_point(LPARAM lparam) {
  return Point{static_cast<int16_t>(lparam & 0xFFFF), static_cast<int16_t>((lparam >> 16) & 0xFFFF)};
}

LRESULT handle_default(WindowBase* w, uint32_t message, WPARAM wparam, LPARAM lparam) {
  return WindowRoutes::default_process(w, message, wparam, lparam);
}

// The handlers keep the message number in a template argument so that one
// table entry is one function of three arguments.
template <uint32_t M>
LRESULT on_default(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  return handle_default(w, M, wparam, lparam);
}

LRESULT on_timer(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  // Once a fatal error is being handled, ticks are swallowed, so no timer handler runs while the
  // error is dealt with.
  if (!fatal_error_in_progress()) w->timer_dispatch(static_cast<uint32_t>(wparam));
  return 0;
}

LRESULT on_command(WindowBase* w, WPARAM wparam, LPARAM lparam) { return w->command_message(wparam, lparam); }

LRESULT on_size(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  // WM_SIZE also arrives while the native window is still being built. create_native_window sets
  // created as its last step, so sizes sent before that do not reach size_message.
  if (!w->window_identity().created) return 0;
  WindowRoutes::size_message(w, wparam, static_cast<int>(lparam & 0xFFFF), static_cast<int>((lparam >> 16) & 0xFFFF));
  return 0;
}

// Answers a message as handled without passing it to default processing.
LRESULT on_zero(WindowBase*, WPARAM, LPARAM) { return 0; }

// A nonzero answer tells the system that the background is already erased, so WM_PAINT is left to
// cover the whole area.
LRESULT on_erasebkgnd(WindowBase*, WPARAM, LPARAM) { return 1; }

LRESULT on_menuchar(WindowBase*, WPARAM, LPARAM) { return 0x10000; }  // MNC_CLOSE

LRESULT on_close(WindowBase* w, WPARAM, LPARAM) {
  w->close(CloseFlag::None);
  return 0;
}

// The move is done (WM_MOVE and WM_SIZE sent): the relayout its new client
// area asked for runs now, unless WM_SIZE ran it.
LRESULT on_windowposchanged(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  // Default processing comes first because it is what sends WM_MOVE and WM_SIZE. Those can run
  // hooks that end the window, hence the is_alive test before the guards are read.
  LRESULT result = handle_default(w, WM_WINDOWPOSCHANGED, wparam, lparam);
  if (!WindowBase::is_alive(w) || !WindowRoutes::window_guards(w).relayout_after_move) return result;
  // Cleared before the relayout, so a further position change caused by it does not find the same
  // request still standing.
  WindowRoutes::window_guards(w).relayout_after_move = false;
  if (w->hwnd()) WindowRoutes::relayout_if_pending(w);
  return result;
}

// Applies the window's locks to a proposed position change. The system reads the WINDOWPOS back
// after the message, so editing its flags is enough to cancel the move, the restacking, the
// showing or the activation separately. Each lock is a count and holds while it is above zero.
LRESULT on_windowposchanging(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  auto* pos = reinterpret_cast<WINDOWPOS*>(lparam);
  if (pos) {
    if (WindowRoutes::window_locks(w).move_size > 0) pos->flags |= SWP_NOMOVE | SWP_NOSIZE;
    if (WindowRoutes::window_locks(w).z_order > 0) pos->flags |= SWP_NOZORDER;
    // Showing is requested by a flag that is present, while the other three are suppressed by
    // adding one, so this lock removes a bit instead of setting it.
    if (WindowRoutes::window_locks(w).show > 0) pos->flags &= ~static_cast<UINT>(SWP_SHOWWINDOW);
    if (WindowRoutes::window_locks(w).activate > 0) pos->flags |= SWP_NOACTIVATE;
  }
  return handle_default(w, WM_WINDOWPOSCHANGING, wparam, lparam);
}

// Keyboard, mouse and painting
template <uint32_t M>
LRESULT on_key(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  return key_routing::key_message(w, M, wparam, lparam);
}

template <uint32_t M>
LRESULT on_char(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  return key_routing::char_message(w, M, wparam, lparam);
}

template <uint32_t M>
LRESULT on_button(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  return mouse_input::button(w, M, wparam, lparam);
}

// The fade step (window/tw_window_options.cpp).
void timer_fade(WindowBase* w) { WindowRoutes::fade_step(w); }

}  // namespace

// ---- Handlers that reach the window's hooks ----

LRESULT WindowRoutes::on_nchittest(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  // WM_NCHITTEST carries screen coordinates, but hit_test is given a point relative to the
  // window's top left corner. With the window's left edge at 100, a pointer at x 130 is tested as
  // 30.
  Point p = lparam_point(lparam);
  Rect r;
  if (window_rect_get(w->hwnd(), &r)) {
    p.x -= r.left;
    p.y -= r.top;
  }
  return hit_code_map(w->hit_test(p.x, p.y), w->frame_layout().custom);
}

LRESULT WindowRoutes::on_activate(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  // The low word holds the activation state, zero meaning deactivated. The high word holds the
  // minimized state and must be masked off, or deactivating a minimized window would read as an
  // activation.
  bool active = (wparam & 0xFFFF) != 0;
  // The lock suppresses activation only. A deactivation still goes through, so the window does not
  // keep believing that it is active.
  if (active && w->window_locks().activate > 0) return 0;
  w->activate(active);
  if (!WindowBase::is_alive(w)) return 0;
  return handle_default(w, WM_ACTIVATE, wparam, lparam);
}

LRESULT WindowRoutes::on_activateapp(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  // The menu bar leaves keyboard mode on both switching to and switching away from the program, so
  // this comes before the test of wparam.
  w->menu_bar_keyboard_mode_set(false);
  if (!WindowBase::is_alive(w)) return 0;
  if (!wparam) {
    // A window of kind 1 stops here when the program loses activation: the current popup stays
    // open and no modes are cancelled on its account.
    if (w->window_identity().kind == 1) return 0;
    menu_popup_close_current();
    // Closing the popup can run code that ends this window, so it is checked again before the menu
    // bar and the modes are touched.
    if (!WindowBase::is_alive(w)) return 0;
    w->menu_bar_deselect();
    w->modes_cancel();
    if (!WindowBase::is_alive(w)) return 0;
  }
  return handle_default(w, WM_ACTIVATEAPP, wparam, lparam);
}

LRESULT WindowRoutes::on_appcommand(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  // The high word mixes the command with the input device in its top four bits, which the mask
  // removes. An lparam of 0x80050008 gives command 5 and key state 8.
  int command = static_cast<int>((lparam >> 16) & 0x0FFF);
  int keys = static_cast<int>(lparam & 0xFFFF);
  if (w->app_command(command, keys)) return 1;
  return WindowBase::is_alive(w) ? handle_default(w, WM_APPCOMMAND, wparam, lparam) : 0;
}

LRESULT WindowRoutes::on_enable(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  w->enable_changed(wparam != 0);
  return WindowBase::is_alive(w) ? handle_default(w, WM_ENABLE, wparam, lparam) : 0;
}

LRESULT WindowRoutes::on_entersizemove(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  w->size_move_entered();
  return WindowBase::is_alive(w) ? handle_default(w, WM_ENTERSIZEMOVE, wparam, lparam) : 0;
}

LRESULT WindowRoutes::on_exitsizemove(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  w->size_move_left();
  return WindowBase::is_alive(w) ? handle_default(w, WM_EXITSIZEMOVE, wparam, lparam) : 0;
}

LRESULT WindowRoutes::on_move(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  w->moved();
  return WindowBase::is_alive(w) ? handle_default(w, WM_MOVE, wparam, lparam) : 0;
}

LRESULT WindowRoutes::on_devicechange(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  // The hook's answer is final and default processing is not asked. False becomes a denial, which
  // matters for device events that ask permission, such as a removal request.
  return w->device_change(wparam, lparam) ? TRUE : kBroadcastQueryDeny;
}

LRESULT WindowRoutes::on_syscommand(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  // The system uses the low four bits of the command internally, so they must be masked before
  // comparing. Dragging by the caption arrives as 0xF012 and matches SC_MOVE (0xF010) only after
  // the mask.
  switch (wparam & 0xFFF0) {
    case SC_CLOSE:
      // A true answer from the hook stops the close here. The message is consumed in either case,
      // so the system does not follow with a WM_CLOSE of its own.
      if (!w->may_close_from_system_menu() && WindowBase::is_alive(w)) w->close(CloseFlag::None);
      return 0;
    case SC_SCREENSAVE:
      // A true answer swallows the request and keeps the screen saver from starting; otherwise it
      // goes on to default processing.
      if (w->screen_saver_query()) return 0;
      break;
    case SC_MOVE:
      // The system moves a window only in its normal state: a window with
      // the native frame gives up its maximized state before the move.
      if (!w->custom_frame_get()) {
        w->maximize(false, kMaximizeByUser);
        if (!WindowBase::is_alive(w)) return 0;
      }
      break;
    case SC_MINIMIZE:
      // The desktop's minimize, the system menu's Minimize: the framework's
      // own, so that the owner chain, the tray and the flags follow.
      w->minimize(true, kMaximizeByUser);
      return 0;
    case SC_MAXIMIZE:
      // The framework keeps the restore rectangle and the maximize mode.
      w->maximize(true, kMaximizeByUser);
      return 0;
    case SC_MOUSEMENU:
      // A click on the system menu's place: the framework's window menu at
      // the point, unless Alt is held.
      if (GetKeyState(VK_MENU) < 0) break;
      w->window_menu_open(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam), false);
      return 0;
    case SC_KEYMENU:
      // Alt or F10 alone: the menu bar's keyboard mode.
      if (lparam != 0) break;
      // While the menu bar has its popup open the key is consumed without toggling the mode.
      if (!w->menu_bar_owns_popup()) w->menu_bar_keyboard_mode_toggle();
      return 0;
    case SC_RESTORE:
      // The framework restores (the desktop's restore, a second start of
      // the program): a minimized window with its modal chain, the owner
      // a modal box disables disabled again and the innermost box in front
      // with the keyboard; a maximized one un-maximized. Ignored while the
      // framework's own restore runs.
      if (w->window_placement().native_restore_count > 0) return 0;
      if (w->is_minimized()) {
        w->minimize(false, kMaximizeByUser);
      } else if (w->is_maximized()) {
        w->maximize(false, kMaximizeByUser);
      }
      return 0;
  }
  // Reached by the commands that break out of the switch and by those it does not list. The
  // commands that return above have been carried out by the framework and must not be repeated by
  // the system.
  return WindowBase::is_alive(w) ? handle_default(w, WM_SYSCOMMAND, wparam, lparam) : 0;
}

LRESULT WindowRoutes::on_setfocus(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  // A window with a live modal child does not take the focus for itself, nor does one whose
  // activation is locked: no focus is noted and no hook runs.
  if (WindowBase::is_alive(w->window_links().modal_child) || w->window_locks().activate > 0) return 0;
  focus_window_note(w, true);
  LRESULT result = handle_default(w, WM_SETFOCUS, wparam, lparam);
  if (w->focus_change_query(true, nullptr) && WindowBase::is_alive(w)) w->focus_changed(true);
  return result;
}

LRESULT WindowRoutes::on_killfocus(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  focus_window_note(w, false);
  // The query runs first and can suppress the notification by returning false. wparam is the
  // window gaining the focus and is null when there is none, so the hook has to accept a null
  // handle.
  if (w->focus_change_query(false, reinterpret_cast<HWND>(wparam)) && WindowBase::is_alive(w)) {
    w->focus_changed(false);
  }
  return WindowBase::is_alive(w) ? handle_default(w, WM_KILLFOCUS, wparam, lparam) : 0;
}

LRESULT WindowRoutes::on_syscolorchange(WindowBase* w, WPARAM, LPARAM) {
  w->system_colours_changed();
  return 0;
}

template <uint32_t M>
LRESULT WindowRoutes::on_settings_change(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  // Refreshed before the hook, so that settings_changed already sees the new display values.
  display_metrics_refresh();
  w->settings_changed();
  // Besides ending the object, the hook can leave it alive without a native window, and default
  // processing needs the handle.
  if (!WindowBase::is_alive(w) || !w->hwnd()) return 0;
  return handle_default(w, M, wparam, lparam);
}

LRESULT WindowRoutes::on_showwindow(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  // Stays 0 when lparam is none of the four codes, as when the change comes from a direct
  // ShowWindow call. The reasons are the framework's own numbers, not the system's:
  // SW_PARENTCLOSING is 1 in lparam but becomes 3 here.
  int reason = 0;
  switch (lparam) {
    case SW_OTHERUNZOOM: reason = 1; break;
    case SW_OTHERZOOM: reason = 2; break;
    case SW_PARENTCLOSING: reason = 3; break;
    case SW_PARENTOPENING: reason = 4; break;
  }
  if (w->show_changed(wparam != 0, reason)) return 0;
  return WindowBase::is_alive(w) ? handle_default(w, WM_SHOWWINDOW, wparam, lparam) : 0;
}

LRESULT WindowRoutes::on_powerbroadcast(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  // Only the suspend query can be refused, and a true answer from its hook refuses it. Every other
  // power event is handed to power_resume with its code, so that hook has to look at the code and
  // not take each call for a resume.
  if (wparam == kPbtApmQuerySuspend) {
    if (w->power_query_suspend()) return kBroadcastQueryDeny;
  } else {
    w->power_resume(wparam);
  }
  return WindowBase::is_alive(w) ? handle_default(w, WM_POWERBROADCAST, wparam, lparam) : 0;
}

LRESULT WindowRoutes::on_setcursor(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  POINT p{0, 0};
  // WM_SETCURSOR carries a hit code and no position, so the pointer is read now and converted to
  // client coordinates for the hook.
  GetCursorPos(&p);
  ScreenToClient(w->hwnd(), &p);
  int answer = w->set_cursor(p.x, p.y);
  // Answer 0 means the hook has dealt with the cursor: TRUE halts further processing. Answer 1
  // returns FALSE, which lets processing continue elsewhere, and any other value leaves the cursor
  // to default processing.
  if (answer == 0) return TRUE;
  if (answer == 1) return FALSE;
  return WindowBase::is_alive(w) ? handle_default(w, WM_SETCURSOR, wparam, lparam) : 0;
}

LRESULT WindowRoutes::on_queryendsession(WindowBase* w, WPARAM, LPARAM) {
  // Raised before the hook runs, so code called from it already sees the session as ending. A true
  // answer from the hook is a refusal: the flag is lowered again and 0 tells the system not to end
  // the session.
  g_session_ending = true;
  if (w->query_end_session()) {
    g_session_ending = false;
    return 0;
  }
  return 1;
}

LRESULT WindowRoutes::on_endsession(WindowBase* w, WPARAM wparam, LPARAM) {
  if (wparam) {
    g_session_ending = true;
    // Both flags are set before end_session, because the system may end the process once this
    // message has been answered.
    g_session_end_decided = true;
    w->end_session();
  } else {
    // The session goes on after all.
    g_session_ending = false;
    g_session_end_decided = false;
  }
  return 0;
}

LRESULT WindowRoutes::on_clipboardupdate(WindowBase* w, WPARAM, LPARAM) {
  w->clipboard_changed();
  return 0;
}

LRESULT WindowRoutes::on_tray(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  int id = static_cast<int>(wparam);
  // The tray icon reports through one private message: wparam names the icon and lparam carries
  // the mouse message that happened on it. Events without a case are ignored.
  switch (static_cast<uint32_t>(lparam)) {
    case WM_MOUSEMOVE: w->tray_mouse_move(id); break;
    case WM_LBUTTONDOWN: w->tray_left_down(id); break;
    case WM_LBUTTONUP: w->tray_left_up(id); break;
    case WM_RBUTTONDOWN: w->tray_right_down(id); break;
    case WM_RBUTTONUP: w->tray_right_up(id); break;
  }
  return 0;
}

LRESULT WindowRoutes::on_broadcast(WindowBase* w, WPARAM wparam, LPARAM lparam) {
  w->broadcast(static_cast<uint32_t>(wparam), static_cast<int32_t>(lparam));
  return 0;
}

LRESULT WindowRoutes::on_taskbar_created(WindowBase* w, WPARAM, LPARAM) {
  // Broadcast when the taskbar is created, also after the shell restarts; icons added earlier are
  // gone by then, so this hook is where they can be put back.
  w->taskbar_created();
  return 0;
}

LRESULT WindowRoutes::on_taskbar_button_created(WindowBase* w, WPARAM, LPARAM) {
  // The taskbar list is created only for the main window's button; other windows just get their
  // hook. It comes first, so the hook can already make use of the list.
  if (w->hwnd() == main_window_handle_get()) taskbar_list_create();
  w->taskbar_button_created();
  return 0;
}

// ---- Tables ----

void message_handler_set(uint32_t message, MessageHandler handler) { message_table()[message] = handler; }

// Uses find and not the index operator, which would add an empty entry for every unknown message
// that passes through.
MessageHandler message_handler_get(uint32_t message) {
  auto it = message_table().find(message);
  return it == message_table().end() ? nullptr : it->second;
}

void timer_handler_set(uint32_t id, TimerHandler handler) { timer_table()[id] = handler; }

// Afterwards messages still reach a window through message_hook and default processing, and ticks
// through the timer hook; only the table handlers are gone.
void message_tables_clear() {
  message_table().clear();
  timer_table().clear();
}

void message_table_fill() {
  message_handler_set(WM_NCHITTEST, WindowRoutes::on_nchittest);
  message_handler_set(WM_NCACTIVATE, on_default<WM_NCACTIVATE>);
  message_handler_set(WM_ACTIVATE, WindowRoutes::on_activate);
  message_handler_set(WM_ACTIVATEAPP, WindowRoutes::on_activateapp);
  message_handler_set(WM_TIMER, on_timer);
  message_handler_set(WM_COMMAND, on_command);
  message_handler_set(WM_APPCOMMAND, WindowRoutes::on_appcommand);
  message_handler_set(WM_ENABLE, WindowRoutes::on_enable);
  message_handler_set(WM_ENTERSIZEMOVE, WindowRoutes::on_entersizemove);
  message_handler_set(WM_EXITSIZEMOVE, WindowRoutes::on_exitsizemove);
  message_handler_set(WM_SIZE, on_size);
  message_handler_set(WM_MOVE, WindowRoutes::on_move);
  message_handler_set(WM_INITMENU, on_zero);
  message_handler_set(WM_ERASEBKGND, on_erasebkgnd);
  message_handler_set(WM_DEVICECHANGE, WindowRoutes::on_devicechange);
  message_handler_set(WM_MENUCHAR, on_menuchar);
  message_handler_set(WM_SYSCOMMAND, WindowRoutes::on_syscommand);
  message_handler_set(WM_SETFOCUS, WindowRoutes::on_setfocus);
  message_handler_set(WM_KILLFOCUS, WindowRoutes::on_killfocus);
  message_handler_set(WM_GETMINMAXINFO, on_default<WM_GETMINMAXINFO>);
  message_handler_set(WM_SYSCOLORCHANGE, WindowRoutes::on_syscolorchange);
  message_handler_set(WM_DISPLAYCHANGE, WindowRoutes::on_settings_change<WM_DISPLAYCHANGE>);
  message_handler_set(WM_WININICHANGE, WindowRoutes::on_settings_change<WM_WININICHANGE>);
  message_handler_set(WM_DEVMODECHANGE, WindowRoutes::on_settings_change<WM_DEVMODECHANGE>);
  message_handler_set(WM_SHOWWINDOW, WindowRoutes::on_showwindow);
  message_handler_set(WM_POWERBROADCAST, WindowRoutes::on_powerbroadcast);
  message_handler_set(WM_SETCURSOR, WindowRoutes::on_setcursor);
  message_handler_set(WM_QUERYENDSESSION, WindowRoutes::on_queryendsession);
  message_handler_set(WM_ENDSESSION, WindowRoutes::on_endsession);
  message_handler_set(WM_CLOSE, on_close);
  message_handler_set(WM_WINDOWPOSCHANGING, on_windowposchanging);
  message_handler_set(WM_WINDOWPOSCHANGED, on_windowposchanged);
  message_handler_set(WM_CLIPBOARDUPDATE, WindowRoutes::on_clipboardupdate);
  // The private message numbers must be known before the table is filled, since a number of zero
  // gets no entry. The same test guards the registered messages below, where zero means that
  // registration failed; an entry under 0 would catch WM_NULL.
  if (tray_message_get()) message_handler_set(tray_message_get(), WindowRoutes::on_tray);
  if (broadcast_message_get()) message_handler_set(broadcast_message_get(), WindowRoutes::on_broadcast);
  if (uint32_t m = RegisterWindowMessageA("TaskbarCreated")) message_handler_set(m, WindowRoutes::on_taskbar_created);
  if (uint32_t m = RegisterWindowMessageA("TaskbarButtonCreated")) {
    message_handler_set(m, WindowRoutes::on_taskbar_button_created);
  }
  timer_handler_set(kTimerFade, timer_fade);
  timer_handler_set(kTimerTrayAnimation, WindowRoutes::tray_animation_step);
  timer_handler_set(kTimerWindowAnimations, WindowRoutes::animations_tick);
  // Caption and frame
  message_handler_set(WM_NCPAINT, caption_on_ncpaint);
  message_handler_set(WM_NCACTIVATE, caption_on_ncactivate);
  message_handler_set(WM_NCLBUTTONDOWN, WindowRoutes::caption_on_nc_mouse<WM_NCLBUTTONDOWN>);
  message_handler_set(WM_NCLBUTTONUP, WindowRoutes::caption_on_nc_mouse<WM_NCLBUTTONUP>);
  message_handler_set(WM_NCLBUTTONDBLCLK, WindowRoutes::caption_on_nc_mouse<WM_NCLBUTTONDBLCLK>);
  message_handler_set(WM_NCMOUSEMOVE, WindowRoutes::caption_on_nc_mouse<WM_NCMOUSEMOVE>);
  message_handler_set(WM_NCRBUTTONDOWN, WindowRoutes::caption_on_nc_mouse<WM_NCRBUTTONDOWN>);
  message_handler_set(WM_NCRBUTTONUP, WindowRoutes::caption_on_nc_mouse<WM_NCRBUTTONUP>);
  timer_handler_set(kTimerHover, WindowRoutes::caption_hover_timer);
  timer_handler_set(kTimerIconPulse, caption_pulse_timer);
  timer_handler_set(kTimerMenuBarScroll, menu_bar_scroll_timer);
  // Keyboard, mouse and painting
  message_handler_set(WM_KEYDOWN, on_key<WM_KEYDOWN>);
  message_handler_set(WM_KEYUP, on_key<WM_KEYUP>);
  message_handler_set(WM_SYSKEYDOWN, on_key<WM_SYSKEYDOWN>);
  message_handler_set(WM_SYSKEYUP, on_key<WM_SYSKEYUP>);
  message_handler_set(WM_CHAR, on_char<WM_CHAR>);
  message_handler_set(WM_SYSCHAR, on_char<WM_SYSCHAR>);
  message_handler_set(WM_LBUTTONDOWN, on_button<WM_LBUTTONDOWN>);
  message_handler_set(WM_LBUTTONUP, on_button<WM_LBUTTONUP>);
  message_handler_set(WM_RBUTTONDOWN, on_button<WM_RBUTTONDOWN>);
  message_handler_set(WM_RBUTTONUP, on_button<WM_RBUTTONUP>);
  message_handler_set(WM_MBUTTONDOWN, on_button<WM_MBUTTONDOWN>);
  message_handler_set(WM_MBUTTONUP, on_button<WM_MBUTTONUP>);
  message_handler_set(WM_MOUSEMOVE, mouse_input::move);
  message_handler_set(WM_MOUSEWHEEL, WindowRoutes::wheel);
  if (uint32_t m = RegisterWindowMessageA("MSWHEEL_ROLLMSG")) message_handler_set(m, WindowRoutes::wheel);
  message_handler_set(WM_MOUSEHWHEEL, WindowRoutes::wheel_horizontal);
  message_handler_set(WM_PAINT, paint_pipeline::paint);
  timer_handler_set(kTimerBackBufferRelease, paint_pipeline::back_buffer_timer);
  // Geometry: proposals while moving and sizing, the custom frame's client area.
  message_handler_set(WM_SIZING, geometry_detail::on_sizing);
  message_handler_set(WM_MOVING, geometry_detail::on_moving);
  message_handler_set(WM_NCCALCSIZE, geometry_detail::on_nccalcsize);
}

// ---- Window procedure ----

LRESULT window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return WindowRoutes::procedure(hwnd, message, wparam, lparam);
}

LRESULT WindowRoutes::procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto native_default = [&] {
    // The default procedure has to match the window's character set, or text in messages such as
    // WM_SETTEXT would be read in the wrong encoding.
    return IsWindowUnicode(hwnd) ? DefWindowProcW(hwnd, message, wparam, lparam)
                                 : DefWindowProcA(hwnd, message, wparam, lparam);
  };
  // WM_CREATE arrives inside CreateWindowEx, before create_native_window has stored the handle in
  // the object, so it is answered without looking for one.
  if (message == WM_CREATE) return native_default();
  WindowBase* w = window_from_hwnd(hwnd);
  if (!w) return native_default();
  // A table entry takes precedence over everything below: message_hook is offered only messages
  // that have no handler and are not the settings broadcast.
  if (MessageHandler handler = message_handler_get(message)) return handler(w, wparam, lparam);
  if (w->command_state().settings_broadcast_message != 0 && message == w->command_state().settings_broadcast_message) {
    // wparam holds the sender's process id. The process that sent the broadcast skips the reload,
    // as does a window that is already closing.
    if (wparam != GetCurrentProcessId() && !w->is_closing()) w->settings_reload();
    return 0;
  }
  // True means that the hook has consumed the message. On false the window still has to be
  // checked, since the hook may have ended it without claiming the message.
  if (w->message_hook(message, wparam, lparam)) return 0;
  if (!WindowBase::is_alive(w)) return 0;
  return WindowRoutes::default_process(w, message, wparam, lparam);
}

LRESULT WindowBase::command_message(WPARAM wparam, LPARAM lparam) {
  int id = static_cast<int>(wparam & 0xFFFF);
  if (id == kCommandCaptionRefresh) return nc_paint_if_needed();
  // Recent entries occupy a block of ids starting at kCommandRecentFirst, so the third entry has
  // index 2. An id below the block gives a negative index and one past the list fails the size
  // test; both are treated as ordinary commands.
  int index = id - kCommandRecentFirst;
  if (index >= 0 && index < static_cast<int>(command_state().recent_entries.size())) {
    // Held in a local String, so the call does not depend on a reference into a list that the
    // command could change.
    String text = command_state().recent_entries[index];
    string_command(text);
    return 0;
  }
  // command() takes only the id; the argument and the answer travel through command_state. The
  // result is reset first, so a command that sets none answers 0 and not the value left by the
  // previous one.
  command_state().argument = static_cast<int32_t>(lparam);
  command_state().result = 0;
  command(id);
  return is_alive(this) ? command_state().result : 0;
}

void WindowBase::timer_dispatch(uint32_t id) {
  // A handler that pumps messages can receive its own tick again. insert reports false when the id
  // is already in the set, and the nested tick is dropped. Other timer ids still run.
  if (!window_guards().timers_running.insert(id).second) return;  // its handler runs further up the stack
  auto it = timer_table().find(id);
  if (it != timer_table().end()) {
    it->second(this);
  } else {
    timer(id);
  }
  // The set belongs to the window, so it is touched only if the handler left the window alive.
  // Without the erase this timer would never be dispatched again.
  if (is_alive(this)) window_guards().timers_running.erase(id);
}

// ---- Session end ----

bool session_ending_get() { return g_session_ending; }

bool session_end_decided() { return g_session_end_decided; }

// Also asks the system directly, which covers a shutdown under way before this program has
// received any session message.
bool session_is_ending() { return g_session_ending || GetSystemMetrics(SM_SHUTTINGDOWN) != 0; }

bool framework_is_stopping() { return framework_is_shutting_down() || session_is_ending(); }

// ---- Class registration ----

namespace {

// Applied when a caller passes -1 as the class style. CS_OWNDC matters later: create_native_window
// reads it back from the class and acquires the window's own device context.
constexpr int32_t kClassStyleDefault = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;

[[noreturn]] void class_registration_fatal(const char* name, uint32_t code) {
  String text = error_code_text(code);
  fatal_error_raise_formatted("Failed to register window class '%s', code %d: %s", name, static_cast<int>(code),
                              text.c_str());
}

}  // namespace

namespace {

// Registers through the A or W record; the registration of a class that
// exists already succeeds at once.
template <class WC, class Name>
bool class_register(WNDPROC procedure, const Name* class_name, HICON icon, int32_t class_style,
                    BOOL (*info)(HINSTANCE, const Name*, WC*), ATOM (*reg)(const WC*)) {
  WC wc{};
  wc.cbSize = sizeof(wc);
  // An existing class is left as it is: the procedure, icon and style passed now are not applied
  // to it. Repeated registration is therefore harmless but cannot change a class.
  if (info(nullptr, class_name, &wc)) return true;
  // Only -1 selects the default. A style of 0 is taken literally and registers a class with no
  // style bits.
  uint32_t style = class_style == -1 ? kClassStyleDefault : static_cast<uint32_t>(class_style);
  // The lookup may have written into the record, so it is cleared before being filled for
  // registration.
  wc = WC{};
  wc.cbSize = sizeof(wc);
  wc.style = style;
  wc.lpfnWndProc = procedure;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hIcon = icon ? icon : LoadIconW(nullptr, IDI_APPLICATION);
  wc.lpszClassName = class_name;
  // Reset after the icon has been loaded, so the code the callers read with GetLastError comes
  // from the registration and not from an earlier call.
  SetLastError(0);
  if (reg(&wc)) return true;
  // A second attempt drops the shadow, so a class refused with that style can still be registered
  // without it. The error seen by the caller is then that of the second attempt.
  if (style & CS_DROPSHADOW) {
    wc.style = style & ~static_cast<uint32_t>(CS_DROPSHADOW);
    if (reg(&wc)) return true;
  }
  return false;
}

}  // namespace

bool register_window_class(WNDPROC procedure, const char* class_name, HICON icon, int32_t class_style) {
  if (class_register<WNDCLASSEXA, char>(procedure, class_name, icon, class_style, GetClassInfoExA, RegisterClassExA)) {
    return true;
  }
  uint32_t code = GetLastError();
  // On the main thread a failure raises the fatal error and does not return. Other threads get
  // false and must handle it themselves.
  if (thread_is_main()) class_registration_fatal(class_name, code);
  return false;
}

bool register_window_class_wide(WNDPROC procedure, const char16_t* class_name, HICON icon, int32_t class_style) {
  if (class_register<WNDCLASSEXW, char16_t>(procedure, class_name, icon, class_style, GetClassInfoExW,
                                            RegisterClassExW)) {
    return true;
  }
  uint32_t code = GetLastError();
  if (thread_is_main()) {
    String name;
    // The fatal message is formatted from narrow text, so the wide name is converted back to code
    // page 1252 for it.
    wide_to_multibyte(class_name, INT_MAX, &name, 1252, nullptr, 0);
    class_registration_fatal(name.c_str(), code);
  }
  return false;
}

bool register_window_class_cp1252(WNDPROC procedure, const char* class_name, HICON icon, int32_t class_style) {
  String wide;
  // If the name cannot be converted, the class is registered through the narrow functions under
  // its original bytes. create_native_window converts with the same code page, so its wide lookup
  // finds the name registered here.
  if (!string_to_wide(String(class_name), &wide, 1252)) {
    return register_window_class(procedure, class_name, icon, class_style);
  }
  return register_window_class_wide(procedure, wide.w_str(), icon, class_style);
}

bool framework_window_class_register(const char* class_name, HICON icon, int32_t class_style) {
  return register_window_class(window_procedure, class_name, icon, class_style);
}

// Takes narrow text in spite of its name; what is wide is the class it registers. Use it for
// windows that are to receive Unicode messages.
bool framework_window_class_register_wide(const char* class_name, HICON icon, int32_t class_style) {
  return register_window_class_cp1252(window_procedure, class_name, icon, class_style);
}

// ---- Native creation ----

bool WindowBase::create(FlagWord<WindowStyle> style) {
  state_words().style = style;
  return create_native();
}

bool WindowBase::create_native() {
  // Creating again replaces the native window: the old one is closed by force before a new one is
  // built.
  if (hwnd()) close(CloseFlag::Forced);
  if (owner() && !is_alive(owner())) owner_window_ = nullptr;
  // Has to follow the owner test above. The Modal branches below use owner() without checking it,
  // and this line is what guarantees that a modal window starts out with one.
  if (!owner()) state_words().style.remove(WindowStyle::Modal);

  // Translates the framework's style into native bits. Child is tested first and rules out
  // WS_POPUP, and the system menu and the two size boxes are considered only under a caption,
  // where the system would show them.
  uint32_t style = 0;
  if (state_words().style.has(WindowStyle::Child)) {
    style |= WS_CHILD;
  } else if (state_words().style.has(WindowStyle::Modal) ||
             (state_words().style.has(WindowStyle::Popup) && !state_words().style.has(WindowStyle::PopupMask))) {
    style |= WS_POPUP;
  }
  if (state_words().style.has(WindowStyle::Caption)) {
    style |= WS_CAPTION;
    if (state_words().style.has(WindowStyle::SystemMenu)) style |= WS_SYSMENU;
    if (state_words().style.has(WindowStyle::MaximizeBox)) style |= WS_MAXIMIZEBOX;
    if (state_words().style.has(WindowStyle::MinimizeBox)) style |= WS_MINIMIZEBOX;
  }
  if (state_words().style.has(WindowStyle::Sizable)) style |= WS_THICKFRAME;
  if (state_words().style.has(WindowStyle::Sizable | WindowStyle::ThinBorder)) style |= WS_BORDER;
  if (state_words().style.has(WindowStyle::Disabled)) style |= WS_DISABLED;
  uint32_t ex_style = 0;
  if (window_switches().above_all) ex_style |= WS_EX_TOPMOST;
  if (state_words().style.has(WindowStyle::ToolWindow)) ex_style |= WS_EX_TOOLWINDOW;

  if (state_words().style.has(WindowStyle::Modal)) {
    state_words().flags |= kStateModalToOwner;
    owner()->modes_cancel();
    // The owner's balloon does not stay over the modal window.
    balloon_door_hide_for(owner());
    // Minimized, the modal window goes where its owner would: the owner's
    // tray option and icons stand for it.
    window_switches().minimize_to_tray = owner()->window_switches().minimize_to_tray;
    tray_state().animation = owner()->tray_state().animation;
    tray_state().icon = owner()->tray_state().icon;
  }
  // A parent handle set beforehand is kept. A child window is left out on purpose: it must bring
  // its own parent, or create_native_window fails.
  if (owner() && !state_words().style.has(WindowStyle::Child) && !window_links().parent_handle)
    window_links().parent_handle = owner()->hwnd();

  // A failure returns here, before the window is entered in any list and before a modal owner is
  // disabled.
  if (!create_native_window(style, ex_style)) return false;
  if (owner()) {
    // A window that is created again may still be in its owner's list, so it is added only if
    // absent. A window without an owner goes to the top-level list instead.
    if (std::find(owner()->window_links().owned_windows.begin(), owner()->window_links().owned_windows.end(), this) ==
        owner()->window_links().owned_windows.end()) {
      owner()->window_links().owned_windows.push_back(this);
    }
  } else {
    window_detail::top_level_add(this);
  }

  if (state_words().style.has(WindowStyle::CloseDisabled)) {
    close_disabled_set(true);
    state_words().flags |= kStateCloseRefused;
    state_words().flags2 |= kState2CloseDisabled;
  }
  if (state_words().style.has(WindowStyle::FixedSize))
    state_words().flags |= kStateNoMaximize | kStateNoEnlarge | kStateNoShrink;
  if (state_words().style.has(WindowStyle::Show | WindowStyle::ShowFront)) show(true);
  // Showing runs hooks that can end the window; nothing of the object may be used after that.
  if (!is_alive(this)) return false;
  // The owner is disabled only once the modal window exists and has survived being shown.
  // Disabling it earlier would leave it locked if one of the returns above were taken. The owner
  // is checked again because the hooks may have ended it.
  if (state_words().style.has(WindowStyle::Modal) && is_alive(owner())) {
    owner()->disable(true);
    owner()->window_links().modal_child = this;
  }
  if (state_words().style.has(WindowStyle::ShowFront)) raise_if_no_modal_child();
  if (!is_alive(this)) return false;
  after_create_complete();
  return true;
}

bool WindowBase::create_native_window(uint32_t style, uint32_t ex_style) {
  if (hwnd()) close(CloseFlag::Forced);
  const char* cls =
      window_identity().class_name.length > 0 ? window_identity().class_name.c_str() : kDefaultWindowClass;
  state_words().flags &= ~kStateClosing;
  state_words().flags2 |= kState2Created;
  // Stays false until the last step below, which makes on_size ignore the sizes sent during
  // creation.
  window_identity().created = false;
  tray_state().icon_state = 0;
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared. A window
  // with only WS_BORDER would pass a plain nonzero test and have its maximize and minimize flags
  // rewritten.
  if ((style & WS_CAPTION) == WS_CAPTION) {
    if (style & WS_MAXIMIZEBOX) {
      state_words().flags &= ~kStateNoMaximize;
    } else {
      state_words().flags |= kStateNoMaximize;
    }
    if (style & WS_MINIMIZEBOX) {
      state_words().flags &= ~kStateNoMinimize;
    } else {
      state_words().flags |= kStateNoMinimize;
    }
  }
  String wide_class;
  uint32_t class_style = 0;
  // A window without a class name of its own uses the default class and tries the wide functions
  // first, as does one with the Unicode style.
  bool unicode_class = state_words().style.has(WindowStyle::Unicode) || window_identity().class_name.length == 0;
  if (unicode_class) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // If the name does not convert or no such wide class is found, the narrow lookup below gets
    // its turn. Only when that fails too is creation given up, so the class must be registered
    // beforehand.
    if (!string_to_wide(String(cls), &wide_class, 1252) || !GetClassInfoExW(nullptr, wide_class.w_str(), &wc)) {
      unicode_class = false;
    } else {
      class_style = wc.style;
    }
  }
  if (!unicode_class) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    if (!GetClassInfoExA(nullptr, cls, &wc)) return false;
    class_style = wc.style;
  }
  if ((style & WS_CHILD) && !window_links().parent_handle) return false;

  before_create();
  // The hook runs before any native window exists, yet it can already end the object.
  if (!is_alive(this)) return false;
  frame_layout().custom = true;  // the native window is undecorated: the framework always draws the frame
  styles_adjust(&style, &ex_style);
  // Visibility is remembered and taken out of the style, so the window is not seen at its initial
  // size of 0 by 0. It is shown near the end, after its controls exist and its size has been
  // applied.
  bool visible = (style & WS_VISIBLE) != 0;
  style &= ~static_cast<uint32_t>(WS_VISIBLE);
  // For a child window the system reads the menu parameter as the child's id, hence the cast from
  // a number to a handle.
  HMENU menu =
      (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<intptr_t>(window_identity().child_id)) : nullptr;
  HWND handle;
  if (unicode_class) {
    // The wide title has priority; a narrow one is converted from the system code page only when
    // no wide one is set.
    String wide_title = window_identity().title_wide;
    if (wide_title.length == 0 && window_identity().title.length > 0)
      string_to_wide(window_identity().title, &wide_title, CP_ACP);
    handle = CreateWindowExW(ex_style, wide_class.w_str(), wide_title.length ? wide_title.w_str() : u"", style, 0, 0, 0,
                             0, window_links().parent_handle, menu, GetModuleHandleA(nullptr), nullptr);
  } else {
    handle = CreateWindowExA(ex_style, cls, window_identity().title.c_str(), style, 0, 0, 0, 0,
                             window_links().parent_handle, menu, GetModuleHandleA(nullptr), nullptr);
    // A narrow window that has only a wide title is created with an empty one and gets its text
    // here.
    if (handle && window_identity().title.length == 0 && window_identity().title_wide.length > 0)
      SetWindowTextW(handle, window_identity().title_wide.w_str());
  }
  if (!handle) return false;

  hwnd_ = handle;
  window_identity().creation_tick = GetTickCount();
  // A window fades in when it is first shown after each creation (when it
  // has a fade-in duration); showing it again after hiding it does not.
  fade_state().in_pending = true;
  window_identity().unicode = IsWindowUnicode(handle) != 0;
  // The first window to be created becomes the main window, whatever its class or style, so the
  // order in which a program creates its windows matters.
  if (!main_window_handle_get()) {
    main_window_handle_set(handle);
    window_detail::main_window_set(this);
  }
  SetWindowLongPtrA(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  if (!(style & WS_CHILD)) {
    HWND current = exception_dialog_owner_get();
    if (!current || current == window_links().parent_handle)
      window_detail::exception_dialog_owner_set(window_links().parent_handle);
  }
  if (class_style & CS_OWNDC) {
    state_words().flags |= kStateOwnDc;
    window_detail::own_dc_acquire(this);
  }
  // Taken back from the final extended style, since styles_adjust may have added or removed
  // WS_EX_TOPMOST after the switch was first read.
  window_switches().above_all = (ex_style & WS_EX_TOPMOST) != 0;
  if (ex_style & WS_EX_COMPOSITED) state_words().flags2 |= kState2Composited;
  after_create();
  // Comparing handles also catches a hook that closed this window and created another for the same
  // object. The handle would then belong to the inner creation, and continuing here would set that
  // window up twice.
  if (!is_alive(this) || hwnd() != handle) return false;
  // The desktop knows the window by its icon (or the program's) from the
  // start.
  icon_send();
  after_create_hook();
  create_controls();
  if (!is_alive(this) || hwnd() != handle) return false;
  if (!state_words().style.has(WindowStyle::KeepSize) && !window_placement().size_applied) {
    // Marked before the call and never cleared here, so the requested size is applied at most
    // once; a window created again with the mark still set skips this step.
    window_placement().size_applied = true;
    WindowRoutes::size_request_apply(this);
  }
  window_unread().first_created = true;
  if (visible) show(true);
  // From here on WM_SIZE reaches size_message. Sizes sent by the steps above, the first show
  // included, were answered without it.
  window_identity().created = true;
  return true;
}
