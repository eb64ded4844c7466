// Thin wrappers over the window manager (platform/user.h) for the window
// system and the controls: window rectangles as inclusive Rects (minimised
// windows measured by their restored placement), text setters that prefer
// UTF-16, styles, messages, carets, key and mouse-button states that honour
// swapped buttons, screen metrics and the list of display monitors with the
// choice of the monitor for a rectangle.
//
// A null window does nothing and answers false, 0 or null. GUI thread only.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "core/tw_geometry.h"
#include "core/tw_string.h"
#include "platform/user.h"

// ---- Windows ----
void window_text_get(String* out, HWND window);
// The 8-bit text converted with the code page; SetWindowTextA when that
// fails.
bool window_text_set(HWND window, const char* text, uint32_t code_page);
bool window_text_set_a(HWND window, const char* text);
bool window_text_set_w(HWND window, const char16_t* text);
// Inclusive; a minimised window gives its restored rectangle; on failure
// every field INT_MIN and false.
bool window_rect_get(HWND window, Rect* out);
// For a child window, relative to its parent's client origin.
bool window_rect_in_parent_get(HWND window, Rect* out);
bool window_normal_rect_get(HWND window, Rect* out);
bool window_normal_rect_set(HWND window, const Rect& rect);
bool window_rect_set(HWND window, const Rect& rect);
// Cut to the primary screen and centred on it, never above or left of 0.
void window_center_on_screen(HWND window);
bool client_rect_get(HWND window, Rect* out);
bool client_origin_to_screen(HWND window, Point* out);
// Null rectangle: all of it; an inverted rectangle invalidates nothing.
void window_invalidate(HWND window, const Rect* rect, bool erase);
void window_show_command(HWND window, int command);
void window_show(HWND window);
void window_restore(HWND window);
void window_minimize(HWND window, bool minimize);
bool window_maximize(HWND window, bool maximize);
// Restores a minimised window; unless flag 1, shows it and sends
// WM_SHOWWINDOW; then makes it the foreground window.
void window_bring_to_front(HWND window, uint32_t flags);
HWND window_find(const char* class_name, const char* title);
HWND window_find_and_activate(const char* class_name, const char* title, uint32_t flags);
bool window_is_minimized(HWND window);
bool window_is_maximized(HWND window);
bool window_is_visible(HWND window);
bool window_is_unicode(HWND window);
bool window_is_foreground(HWND window);
bool window_is_active(HWND window);
bool window_is_child(HWND window);
bool window_is_disabled(HWND window);
bool window_has_caption(HWND window);
// True when the window was enabled before.
bool window_disable(HWND window, bool disable);
bool window_destroy(HWND window);
bool window_update(HWND window);
HWND window_activate(HWND window);
bool window_foreground_set(HWND window);
HWND focus_set(HWND window);
HWND capture_set(HWND window);
bool capture_release();
HWND window_parent_get(HWND window);
// Null when the last active popup is the window itself.
HWND window_last_active_popup_get(HWND window);
// Shows a top-level window as a popup (above everything, no desktop frame,
// holding the pointer and the keyboard while shown) or as a plain window.
void window_popup_mode_set(HWND window, bool popup);
uint32_t window_style_get(HWND window);
uint32_t window_style_set(HWND window, uint32_t style);
uint32_t window_ex_style_get(HWND window);
uint32_t window_ex_style_set(HWND window, uint32_t style);
// When (style & mask) differs from value: style = value | (style & ~mask).
void window_style_bits_set(HWND window, uint32_t value, uint32_t mask);
void window_ex_style_bits_set(HWND window, uint32_t value, uint32_t mask);
bool window_style_has(HWND window, uint32_t bits);
int window_id_get(HWND window);
LONG_PTR window_user_data_get(HWND window);
LONG_PTR window_user_data_set(HWND window, LONG_PTR value);
// The previous procedure; null for a null window.
WNDPROC window_procedure_set(HWND window, WNDPROC procedure);
uint32_t window_class_style_get(HWND window);
LRESULT window_default_proc(HWND window, uint32_t message, WPARAM wparam, LPARAM lparam);
bool window_message_post(HWND window, uint32_t message, WPARAM wparam, LPARAM lparam);
LRESULT window_message_send(HWND window, uint32_t message, WPARAM wparam, LPARAM lparam);
bool window_command_post(HWND window, WPARAM wparam, LPARAM lparam);
LRESULT window_command_send(HWND window, WPARAM wparam, LPARAM lparam);
// Posted to every top-level window of the program.
bool message_broadcast_post(uint32_t message, WPARAM wparam, LPARAM lparam);
uint32_t window_message_register(const char* name);
HDC window_dc_get(HWND window);
HDC window_frame_dc_get(HWND window, HRGN region);
int window_dc_release(HWND window, HDC dc);

// From the window's DC: window extent / viewport extent on each axis; 1
// and 1 for a null window.
void window_scale_get(HWND window, double* x, double* y);
// A new region holding the window's region (the caller owns it), null when
// it has none; *type receives GetWindowRgn's answer.
HRGN window_region_get(HWND window, int* type);
int window_region_set(HWND window, HRGN region, bool redraw);
// A rectangular region (0, 0)-(8192, 4096).
bool window_region_open(HWND window, bool redraw);
void window_small_icon_set(HWND window, HICON icon);
// Sets or clears WS_EX_TOPMOST and moves the window into or out of the
// topmost band when it differs; the window object keeps the wish itself.
bool window_topmost_set(HWND window, bool topmost);
HMENU window_system_menu_get(HWND window);
// Enables or greys Close in the window's system menu; greyed, the close
// button and Alt+F4 do nothing.
bool window_close_enable(HWND window, bool enable);
// No desktop compositor here: false with ERROR_CALL_NOT_IMPLEMENTED.
bool window_nc_rendering_set(HWND window, bool enabled);
// EM_SETMARGINS; INT_MIN keeps that margin.
void edit_margins_set(HWND edit, int left, int right);
// Icons in the desktop's notification area (Shell_NotifyIconW): add puts
// the window's icon under the id there (icon null: an empty one; the tip
// cut to 127 characters; clicks come back as the message); false where no
// tray runs. delete takes it out; icon_set changes its icon.
bool tray_icon_add(HWND window, uint32_t id, uint32_t message, HICON icon, const char16_t* tip);
bool tray_icon_delete(HWND window, uint32_t id);
bool tray_icon_icon_set(HWND window, uint32_t id, HICON icon);

// ---- Menus and icons ----
HMENU menu_create(bool popup);
bool menu_append(HMENU menu, const char* text, UINT_PTR id, uint32_t flags);
bool menu_item_enable(HMENU menu, uint32_t id, bool enable);
// The command chosen, 0 when none (the menu was dismissed).
int menu_track(HMENU menu, HWND owner, int x, int y, uint32_t flags);
bool menu_destroy(HMENU menu);
// AND bits 1 bit a pixel; XOR bits of bits_per_pixel; one plane.
HICON icon_create(Size size, int bits_per_pixel, const uint8_t* and_bits, const uint8_t* xor_bits);
// Null module: the program's own.
HICON icon_load(int resource, HINSTANCE module);
HICON system_icon_load(int id);
void icon_destroy(HICON icon);

// An icon with its ownership: an icon it created is destroyed when it is
// reset or destroyed; one loaded from resources is not.
class IconHolder {
 public:
  HICON icon = nullptr;
  bool owned = false;

  IconHolder() = default;
  ~IconHolder() { reset(); }
  IconHolder(const IconHolder&) = delete;
  IconHolder& operator=(const IconHolder&) = delete;

  bool create(Size size, int bits_per_pixel, const uint8_t* and_bits, const uint8_t* xor_bits);
  bool load(int resource, HINSTANCE module);
  void reset();
};

// ---- Dialogs ----
// Dialog units through MapDialogRect on 8192 x 8192 units: horizontal base
// unit = mapped width * 4 / 8192, vertical = mapped height * 8 / 8192.
bool dialog_base_units_get(HWND dialog, Size* out);
HWND dialog_item_get(HWND dialog, int id);
// True when the item was enabled before.
bool dialog_item_enable(HWND dialog, int id, bool enable);
LRESULT dialog_item_message_send(HWND dialog, int id, uint32_t message, WPARAM wparam, LPARAM lparam);
void dialog_item_font_set(HWND dialog, int id, HFONT font);
// The process-wide fixed-pitch font ("Courier New"), made on first use:
// points > 0 gives its height in points, else the dialog's vertical base
// unit; later calls reuse it.
void dialog_item_fixed_font_set(HWND dialog, int id, int points);
void dialog_item_text_get(String* out, HWND dialog, int id);
// UTF-16 on a Unicode dialog; the 8-bit text as is otherwise or when that
// fails.
bool dialog_item_text_set(HWND dialog, int id, const char* text, uint32_t code_page);
bool dialog_item_text_set_a(HWND dialog, int id, const char* text);
bool dialog_item_text_set_w(HWND dialog, int id, const char16_t* text);
bool dialog_rect_map(HWND dialog, RECT* rect);
// BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE through BM_SETCHECK and
// BM_GETCHECK.
bool dialog_item_check_set(HWND dialog, int id, uint32_t state);
uint32_t dialog_item_check_get(HWND dialog, int id);

// ---- Carets ----
bool caret_create(HWND window, int width, int height);
bool caret_destroy();
bool caret_hide(HWND window);
bool caret_show(HWND window);
bool caret_position_get(int* x, int* y);
bool caret_position_set(int x, int y);

// ---- Mouse and keyboard ----
POINT* mouse_position_get(POINT* out);
bool mouse_in_rect(const Rect& rect);
int wheel_scroll_lines_get();
// 0 primary, 1 secondary, 2 middle; swapped buttons honoured. The
// asynchronous state as key_down_async gives it.
int mouse_button_state_get(int which);
int mouse_primary_button_state_get();
int mouse_secondary_button_state_get();
// Low byte 1 while the key is down; high byte as GetAsyncKeyState gave it.
int key_down_async(int virtual_key);
int alt_down_async();
int ctrl_down_async();
int shift_key_state_get();
bool modifier_down_async();
bool key_down(int virtual_key);
bool alt_down();
bool ctrl_down();
bool shift_down();
bool num_lock_on();
uint32_t system_colour_get(int index);
bool system_colours_set(int count, const int* indices, const uint32_t* colours);

// ---- Screen and system ----
int screen_width_get();
int screen_height_get();
void screen_size_get(Size* out);
void screen_rect_get(Rect* out);
// The screen rectangle and false when the query fails.
bool work_area_get(Rect* out);
void primary_work_area_get(Rect* out);
int primary_work_area_height_get();
bool drop_shadow_enabled();
// The frame and icon metrics.
int frame_width_get();
int frame_height_get();
int dialog_frame_width_get();
int dialog_frame_height_get();
int caption_height_get();
int vertical_scrollbar_width_get();
int horizontal_scrollbar_height_get();
Size small_icon_size_get();
// No desktop compositor interface here: false with
// ERROR_CALL_NOT_IMPLEMENTED.
bool dwm_composition_enabled();
bool dwm_composition_usable();
// No compositor to wait for: false with ERROR_CALL_NOT_IMPLEMENTED.
bool dwm_flush();
bool block_input_set(bool block);
// There is no standard call to switch the monitors off here: false.
bool monitor_power_set(int state);
// Every process runs in the one console session: 0.
uint32_t process_session_id_get(uint32_t process_id);
// The account's login name; empty when it cannot be read.
void user_name_get(String* out);
// Minimises this program's visible top-level windows (minimize true) or
// restores the ones the last call minimised (false).
void shell_minimize_all(bool minimize);
// Windows may be created: the caller is the main thread.
bool windows_allowed();
const String& window_class_name_get();
void window_class_name_set(const char* name);

// ---- Display monitors ----
struct DisplayMonitor {
  HMONITOR handle = nullptr;  // null for the substitute entry
  Rect rect;
  Rect work_area{INT_MIN, INT_MIN, INT_MIN, INT_MIN};
  uint32_t flags = 0;  // 0x1 primary
  String device_name;
  Size effective_dpi;
  Size angular_dpi;
  Size raw_dpi;
};

void display_monitors_refresh();
int display_monitor_count();
DisplayMonitor* display_monitor_at(int index);
// The monitor overlapping the rectangle most (first on ties), else the
// one whose centre is nearest; 0 for an inverted rectangle or no monitors.
int display_monitor_index_for_rect(const Rect& rect);
DisplayMonitor* display_monitor_for_rect(const Rect& rect);
void display_monitor_rect_for_rect(Rect* out, const Rect& rect);
void display_monitor_area_get(Rect* out, const Rect& rect);
void work_area_offset_get(Size* out, const Rect& rect);
void rect_from_workspace(Rect* rect);
void rect_to_workspace(Rect* rect);
int display_monitor_primary_index();
void display_monitor_primary_rect(Rect* out);
int display_monitor_primary_width();
void display_monitor_rect(Rect* out, int index);
// Tests: replaces the monitor enumeration (null: the window manager's).
// The function fills the list of (rect, work area, primary) records.
struct DisplayMonitorSource {
  Rect rect;
  Rect work;
  bool primary;
};
void display_monitors_source_set(bool (*source)(std::vector<DisplayMonitorSource>* out));
