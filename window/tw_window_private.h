// What the window system's sources share among themselves.
#pragma once

#include <cstdint>

#include "window/tw_window.h"

// Answers and event codes of the system messages.
constexpr LRESULT kBroadcastQueryDeny = 0x424D5144;  // BROADCAST_QUERY_DENY
constexpr WPARAM kPbtApmQuerySuspend = 0;            // PBT_APMQUERYSUSPEND
constexpr uint32_t kTimerFade = 11086;

// The window system's handlers that reach a window's hooks: the window
// procedure and its message handlers, and the framework's other routes into
// a window. Only they call the hooks, which WindowBase keeps protected.
class WindowRoutes {
 public:
  // The window procedure's work (window_procedure forwards to it).
  static LRESULT procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

  // Message handlers (window/tw_window_proc.cpp).
  static LRESULT on_nchittest(WindowBase* w, WPARAM wparam, LPARAM lparam);
  static LRESULT on_activate(WindowBase* w, WPARAM wparam, LPARAM lparam);
  static LRESULT on_activateapp(WindowBase* w, WPARAM wparam, LPARAM lparam);
  static LRESULT on_appcommand(WindowBase* w, WPARAM wparam, LPARAM lparam);
  static LRESULT on_enable(WindowBase* w, WPARAM wparam, LPARAM lparam);
  static LRESULT on_entersizemove(WindowBase* w, WPARAM wparam, LPARAM lparam);
  static LRESULT on_exitsizemove(WindowBase* w, WPARAM wparam, LPARAM lparam);
  static LRESULT on_move(WindowBase* w, WPARAM wparam, LPARAM lparam);
  static LRESULT on_devicechange(WindowBase* w, WPARAM wparam, LPARAM lparam);
  static LRESULT on_syscommand(WindowBase* w, WPARAM wparam, LPARAM lparam);
  static LRESULT on_setfocus(WindowBase* w, WPARAM wparam, LPARAM lparam);
  static LRESULT on_killfocus(WindowBase* w, WPARAM wparam, LPARAM lparam);
  static LRESULT on_syscolorchange(WindowBase* w, WPARAM wparam, LPARAM lparam);
  template <uint32_t M>
  static LRESULT on_settings_change(WindowBase* w, WPARAM wparam, LPARAM lparam);
  static LRESULT on_showwindow(WindowBase* w, WPARAM wparam, LPARAM lparam);
  static LRESULT on_powerbroadcast(WindowBase* w, WPARAM wparam, LPARAM lparam);
  static LRESULT on_setcursor(WindowBase* w, WPARAM wparam, LPARAM lparam);
  static LRESULT on_queryendsession(WindowBase* w, WPARAM wparam, LPARAM lparam);
  static LRESULT on_endsession(WindowBase* w, WPARAM wparam, LPARAM lparam);
  static LRESULT on_clipboardupdate(WindowBase* w, WPARAM wparam, LPARAM lparam);
  static LRESULT on_tray(WindowBase* w, WPARAM wparam, LPARAM lparam);
  static LRESULT on_broadcast(WindowBase* w, WPARAM wparam, LPARAM lparam);
  static LRESULT on_taskbar_created(WindowBase* w, WPARAM wparam, LPARAM lparam);
  static LRESULT on_taskbar_button_created(WindowBase* w, WPARAM wparam, LPARAM lparam);
  // The string messages (window/tw_string_message.cpp).
  static LRESULT on_string_message(WindowBase* window, WPARAM wparam, LPARAM lparam);
  static LRESULT on_string_message_wide(WindowBase* window, WPARAM wparam, LPARAM lparam);

  // Caption and frame (window/tw_caption.cpp, window/tw_caption_mouse.cpp):
  // the non-client mouse messages to the window's nc_ operations (screen
  // points), what they leave going to the default processing; the hover
  // check of timer 11320 while the mouse hovers over the window.
  template <uint32_t M>
  static LRESULT caption_on_nc_mouse(WindowBase* window, WPARAM wparam, LPARAM lparam);
  static void caption_hover_timer(WindowBase* window);

  // Keyboard and mouse (window/tw_key_actions.cpp, window/tw_keyboard_hook.cpp,
  // window/tw_mouse_input.cpp).
  static void key_routing_window_refresh(WindowBase* window);
  static void key_routing_interface_refresh(WindowBase* window);
  // A function key or Delete while a native window holds the focus: posted
  // to the first framework window up its parents whose focused control
  // claims it; true when posted.
  static bool keyboard_hook_function_key(WPARAM virtual_key, LPARAM key_flags);
  // WM_MOUSEWHEEL (and "MSWHEEL_ROLLMSG"; answers 1) and WM_MOUSEHWHEEL
  // (answers 0).
  static LRESULT wheel(WindowBase* window, WPARAM wparam, LPARAM lparam);
  static LRESULT wheel_horizontal(WindowBase* window, WPARAM wparam, LPARAM lparam);

  // Painting (window/tw_paint.cpp): the client area into a canvas, and a
  // window with its owned windows rendered into one.
  static void paint_into(WindowBase* w, Canvas* canvas, const Rect& rect);
  static void render_tree(WindowBase* w, Canvas* canvas, int x, int y, FlagWord<RenderFlag> flags);

  // The default command table of WindowBase::command
  // (window/tw_window_commands.cpp).
  static void window_command_run(WindowBase* w, int id);

  // Sizes and states (window/tw_framework.cpp, window/tw_window_maximize.cpp).
  // Gives a window that has no size yet its first size: half the primary
  // work area, centred on it.
  static void size_request_apply(WindowBase* window);
  // Sets or clears the minimized flag down the modal chain from a window,
  // telling each window whose flag changes.
  static void minimized_chain_set(WindowBase* root, bool on, int flags);
  // The hooks the window system's records and loops reach (the size
  // request's placement, the drag loop).
  static void arrange_before_sizing(WindowBase* window) { window->arrange_before_sizing(); }
  static void drop_target_refresh(WindowBase* window) { window->drop_target_refresh(); }
  // Hooks whose window-system defaults are driven as units (focus, the
  // interface refresh, the client right click, the options, the fades).
  static void focus_take(WindowBase* window) { window->focus_take(); }
  static void interface_refresh(WindowBase* window) { window->interface_refresh(); }
  static void right_click(WindowBase* window, int x, int y, int32_t flags) { window->right_click(x, y, flags); }
  static bool options_exchange(WindowBase* window, VarStore& store) { return window->options_exchange(store); }
  static bool fade_in_start(WindowBase* window) { return window->fade_in_start(); }
  static bool fade_out_start(WindowBase* window) { return window->fade_out_start(); }
  static int hit_test(WindowBase* window, int x, int y) { return window->hit_test(x, y); }
  static bool nc_left_down(WindowBase* window, int x, int y) { return window->nc_left_down(x, y); }
  static bool nc_left_up(WindowBase* window, int x, int y) { return window->nc_left_up(x, y); }
  static bool nc_left_double(WindowBase* window, int x, int y) { return window->nc_left_double(x, y); }

  // The window's own steps that the message handlers, timers and the
  // geometry links drive (WindowBase keeps them private).
  static LRESULT default_process(WindowBase* window, uint32_t message, WPARAM wparam, LPARAM lparam) {
    return window->default_process(message, wparam, lparam);
  }
  static void size_message(WindowBase* window, WPARAM kind, int width, int height) {
    window->size_message(kind, width, height);
  }
  static void paint_message(WindowBase* window) { window->paint_message(); }
  static void client_rect_compute(WindowBase* window, RECT* proposed) { window->client_rect_compute(proposed); }
  static bool relayout_if_pending(WindowBase* window) { return window->relayout_if_pending(); }
  static void tray_animation_step(WindowBase* window) { window->tray_animation_step(); }
  static void animations_tick(WindowBase* window) { window->animations_tick(); }
  static bool accepts_input(const WindowBase* window) { return window->accepts_input(); }
  static void menu_bar_keyboard_mode_set(WindowBase* window, bool on) { window->menu_bar_keyboard_mode_set(on); }
  static bool custom_frame_get(const WindowBase* window) { return window->custom_frame_get(); }
  static bool window_menu_open_under_icon(WindowBase* window) { return window->window_menu_open_under_icon(); }
  static bool is_maximized_partial(const WindowBase* window) { return window->is_maximized_partial(); }
  static void maximized_rect_apply(WindowBase* window, int mode) { window->maximized_rect_apply(mode); }
  static bool is_shown_active(const WindowBase* window) { return window->is_shown_active(); }
  static bool caption_refresh_if_custom(WindowBase* window) { return window->caption_refresh_if_custom(); }

  // The window's steps that only the window system's own sources take
  // (the key and menu routing, the painting, the geometry links, the
  // command table, the position proposals).
  static decltype(auto) window_locks(WindowBase* window) { return window->window_locks(); }
  static decltype(auto) window_locks(const WindowBase* window) { return window->window_locks(); }
  template <typename... Args>
  static void error_format(WindowBase* window, const char* format, Args... args) {
    window->error_format(format, args...);
  }
  static decltype(auto) is_framework_maximized(const WindowBase* window) { return window->is_framework_maximized(); }
  static decltype(auto) is_fully_maximized(const WindowBase* window) { return window->is_fully_maximized(); }
  static decltype(auto) maximize_toggle(WindowBase* window, int mode) { return window->maximize_toggle(mode); }
  static decltype(auto) maximized_rect_get(WindowBase* window, int mode) { return window->maximized_rect_get(mode); }
  static decltype(auto) scale_by(WindowBase* window, double fraction) { return window->scale_by(fraction); }
  static decltype(auto) key_up_message(WindowBase* window, WPARAM virtual_key) {
    return window->key_up_message(virtual_key);
  }
  static decltype(auto) sys_key_up_message(WindowBase* window, WPARAM virtual_key) {
    return window->sys_key_up_message(virtual_key);
  }
  static decltype(auto) caret_forget(WindowBase* window) { return window->caret_forget(); }
  static decltype(auto) is_sizable(const WindowBase* window) { return window->is_sizable(); }
  static decltype(auto) fade_step(WindowBase* window) { return window->fade_step(); }
  static decltype(auto) region_kind_get(const WindowBase* window) { return window->region_kind_get(); }
  static decltype(auto) sizing_adjust(WindowBase* window, Rect* rect) { return window->sizing_adjust(rect); }
  static decltype(auto) moving_adjust(WindowBase* window, Rect* rect) { return window->moving_adjust(rect); }
  static decltype(auto) move_to_monitor(WindowBase* window, int index) { return window->move_to_monitor(index); }
  static decltype(auto) menu_bar_keyboard_mode_get(const WindowBase* window) {
    return window->menu_bar_keyboard_mode_get();
  }
  static decltype(auto) menu_bar_scroll(WindowBase* window, int delta) { return window->menu_bar_scroll(delta); }
  static decltype(auto) window_guards(WindowBase* window) { return window->window_guards(); }
  static decltype(auto) window_guards(const WindowBase* window) { return window->window_guards(); }
  static decltype(auto) is_fixed(const WindowBase* window) { return window->is_fixed(); }
  static decltype(auto) center_current(WindowBase* window) { return window->center_current(); }
  static decltype(auto) current_rect_get(const WindowBase* window) { return window->current_rect_get(); }
  static decltype(auto) position_text_get(WindowBase* window) { return window->position_text_get(); }
  static decltype(auto) caption_height_get(const WindowBase* window) { return window->caption_height_get(); }
  static decltype(auto) caption_refresh(WindowBase* window) { return window->caption_refresh(); }
  static decltype(auto) nc_paint(WindowBase* window) { return window->nc_paint(); }
  static decltype(auto) key_down_message(WindowBase* window, WPARAM virtual_key) {
    return window->key_down_message(virtual_key);
  }
  static decltype(auto) mouse_move_message(WindowBase* window, WPARAM mk_flags, LPARAM lparam, uint32_t time) {
    return window->mouse_move_message(mk_flags, lparam, time);
  }
  static decltype(auto) hotkey_lookup(const WindowBase* window, uint32_t key, uint32_t key_flags) {
    return window->hotkey_lookup(key, key_flags);
  }
};

namespace window_detail {

void main_window_set(WindowBase* window);
void top_level_add(WindowBase* window);
void top_level_remove(WindowBase* window);
void exception_dialog_owner_set(HWND owner);
// The window's position text into its saved position text.
void position_text_take(WindowBase* window);
bool own_dc_acquire(WindowBase* window);
void own_dc_release(WindowBase* window);
// "Tarnwick Broadcast Message 3".
uint32_t broadcast_message();
bool framework_command_hooks_run(WindowBase* window, int command);
// The idle sleep of the default idle operation (tests replace the sleep of
// the pumps, which this shares).
void idle_sleep(uint32_t ms);

}  // namespace window_detail
