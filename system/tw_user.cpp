/*
 * Wraps the Win32 calls for windows, dialogs, menus, carets, input and monitors, with many
 * functions answering a null handle by doing nothing or failing. Rectangles are converted at the
 * boundary, because Rect includes its last column and row while RECT ends one past them. One
 * MonitorState is shared: display_monitors_refresh fills its list and primary work area, and the
 * monitor queries read them, so the refresh has to come first. Minimised windows are read and
 * placed through their normal rectangle, which is shifted by a work area offset from that same
 * list.
 */
#include "system/tw_user.h"

#include <algorithm>

#include "core/tw_codepage_convert.h"
#include "platform/kernel.h"
#include "platform/shell_tray.h"
#include "platform/module.h"
#include "system/tw_gdi.h"
#include "system/tw_thread.h"

namespace {

// A RECT of 0, 0, 1920, 1080 becomes 0, 0, 1919, 1079. Results from the API pass through here
// before they reach a caller as a Rect.
Rect rect_inclusive(const RECT& r) { return Rect(r.left, r.top, r.right - 1, r.bottom - 1); }

// The inverse of rect_inclusive, for rectangles handed back to the API; without the added 1 the
// last column and row would be lost.
RECT rect_exclusive(const Rect& r) { return RECT{r.left, r.top, r.right + 1, r.bottom + 1}; }

// INT_MIN in all four edges marks a rectangle that could not be read. work_area_offset_get tests
// for the same value in a work area's left edge.
void rect_unset(Rect* out) { *out = Rect(INT_MIN, INT_MIN, INT_MIN, INT_MIN); }

// What the monitor functions share. The list and the work area are a snapshot that changes only in
// display_monitors_refresh.
struct MonitorState {
  std::vector<DisplayMonitor> list;
  Rect primary_work_area;
  String class_name;
  // When set, it replaces the system's own enumeration in display_monitors_refresh; null means the
  // monitors come from EnumDisplayMonitors.
  bool (*source)(std::vector<DisplayMonitorSource>*) = nullptr;
};

// A function-local static is built at its first use, so code that runs during static
// initialisation in another file can already call this.
MonitorState& state() {
  static MonitorState s;
  return s;
}

// Called by EnumDisplayMonitors once per monitor, with the list to fill passed through the data
// argument. If the monitor's details cannot be read, it is still listed with its handle and
// rectangle, and the other fields keep their defaults.
BOOL monitor_enum(HMONITOR monitor, HDC, RECT* rect, LPARAM data) {
  auto* list = reinterpret_cast<std::vector<DisplayMonitor>*>(data);
  DisplayMonitor m;
  m.handle = monitor;
  m.rect = rect_inclusive(*rect);
  MONITORINFOEXA info{};
  // GetMonitorInfoA tells from the size that it was given the extended structure and may fill in
  // the device name.
  info.cbSize = sizeof(info);
  if (GetMonitorInfoA(monitor, reinterpret_cast<MONITORINFO*>(&info))) {
    m.work_area = rect_inclusive(info.rcWork);
    m.flags = (info.dwFlags & MONITORINFOF_PRIMARY) ? 1 : 0;
    info.szDevice[sizeof(info.szDevice) - 1] = 0;
    m.device_name = info.szDevice;
  }
  list->push_back(m);
  // TRUE keeps the enumeration going; FALSE would end it after this monitor.
  return TRUE;
}

// The shift rounds down for negative sums too: edges -1920 and -1 give -961, where a division by 2
// would give -960.
Point rect_centre(const Rect& r) { return Point{(r.left + r.right) >> 1, (r.top + r.bottom) >> 1}; }

}  // namespace

// ---- Windows ----

void window_text_get(String* out, HWND window) {
  out->free();
  if (!window) return;
  int n = GetWindowTextLengthA(window);
  if (n <= 0) return;
  // One more than the text length, because GetWindowTextA counts the terminator in the buffer size
  // and would otherwise cut the last character.
  char* buffer = out->set_length(n + 1);
  int got = GetWindowTextA(window, buffer, n + 1);
  // The title may have changed since its length was asked for, so the length is set from what was
  // really copied, kept between 0 and n.
  out->set_length(std::max(0, std::min(got, n)));
}

// Converts from the given code page and sets the text as wide characters; if the conversion or the
// call fails, the raw bytes go to the ANSI call instead. Null text sets an empty title.
bool window_text_set(HWND window, const char* text, uint32_t code_page) {
  if (!window) return false;
  String wide;
  if (multibyte_to_wide(text ? text : "", INT_MAX, &wide, static_cast<int>(code_page)) &&
      SetWindowTextW(window, wide.length ? wide.w_str() : u"")) {
    return true;
  }
  return SetWindowTextA(window, text ? text : "") != 0;
}

bool window_text_set_a(HWND window, const char* text) { return window && SetWindowTextA(window, text) != 0; }

bool window_text_set_w(HWND window, const char16_t* text) { return window && SetWindowTextW(window, text) != 0; }

// Screen coordinates, inclusive. A minimised window is reported by its normal rectangle instead,
// since GetWindowRect would give the place where the system parks minimised windows.
bool window_rect_get(HWND window, Rect* out) {
  if (window && IsIconic(window)) return window_normal_rect_get(window, out);
  RECT r;
  if (!window || !GetWindowRect(window, &r)) {
    rect_unset(out);
    return false;
  }
  *out = rect_inclusive(r);
  return true;
}

// For a child window the result is relative to the client origin of its parent: a left edge at
// screen 150 with the origin at 100 gives 50. A window without WS_CHILD keeps its screen
// coordinates.
bool window_rect_in_parent_get(HWND window, Rect* out) {
  if (!window_rect_get(window, out)) return false;
  if (window_is_child(window)) {
    Point origin;
    if (client_origin_to_screen(GetParent(window), &origin)) out->offset(-origin.x, -origin.y);
  }
  return true;
}

// The rectangle the window has when neither minimised nor maximised. On failure the output is
// cleared, unlike in window_rect_get, which marks it with INT_MIN when GetWindowRect fails.
bool window_normal_rect_get(HWND window, Rect* out) {
  WINDOWPLACEMENT placement{};
  // 44 is the size of WINDOWPLACEMENT in bytes; the call needs it filled in beforehand.
  placement.length = 44;
  if (!window || !GetWindowPlacement(window, &placement)) {
    out->clear();
    return false;
  }
  *out = rect_inclusive(placement.rcNormalPosition);
  // The system keeps the normal position in workspace coordinates, which start at the corner of
  // the work area, so it has to be shifted to screen coordinates.
  rect_from_workspace(out);
  return true;
}

// The placement is read first and written back with only the rectangle replaced, so the show state
// and the minimised and maximised positions stay as they were. The steps mirror
// window_normal_rect_get in reverse.
bool window_normal_rect_set(HWND window, const Rect& rect) {
  WINDOWPLACEMENT placement{};
  placement.length = 44;
  if (!window || !GetWindowPlacement(window, &placement)) return false;
  Rect r = rect;
  rect_to_workspace(&r);
  placement.rcNormalPosition = rect_exclusive(r);
  return SetWindowPlacement(window, &placement) != 0;
}

// Moving a minimised window would not change where it opens, so its normal rectangle is set
// instead and it stays minimised. For other child windows MoveWindow takes coordinates relative to
// the parent's client area.
bool window_rect_set(HWND window, const Rect& rect) {
  if (!window) return false;
  if (IsIconic(window)) return window_normal_rect_set(window, rect);
  return MoveWindow(window, rect.left, rect.top, rect.width(), rect.height(), TRUE) != 0;
}

// Uses the size of the primary screen and shrinks a window that is larger than it. An 800 pixel
// wide window on a 1920 pixel screen lands at x = (1920 - 800) / 2 = 560.
void window_center_on_screen(HWND window) {
  Rect r;
  if (!window_rect_get(window, &r)) return;
  int sw = screen_width_get(), sh = screen_height_get();
  int w = std::min(r.width(), sw), h = std::min(r.height(), sh);
  int x = std::max(0, (sw - w) / 2), y = std::max(0, (sh - h) / 2);
  MoveWindow(window, x, y, w, h, TRUE);
}

// Client coordinates, so the left and top are 0. On failure the output is left untouched.
bool client_rect_get(HWND window, Rect* out) {
  RECT r;
  if (!window || !GetClientRect(window, &r)) return false;
  *out = rect_inclusive(r);
  return true;
}

bool client_origin_to_screen(HWND window, Point* out) {
  POINT p{0, 0};
  if (!window || !ClientToScreen(window, &p)) return false;
  *out = Point{p.x, p.y};
  return true;
}

// A null rectangle invalidates the whole client area, while an empty one invalidates nothing; the
// two must not be confused.
void window_invalidate(HWND window, const Rect* rect, bool erase) {
  if (!window) return;
  if (!rect) {
    InvalidateRect(window, nullptr, erase);
    return;
  }
  if (rect->is_empty()) return;
  RECT r = rect_exclusive(*rect);
  InvalidateRect(window, &r, erase);
}

void window_show_command(HWND window, int command) {
  if (window) ShowWindow(window, command);
}

// SW_SHOWMAXIMIZED is used for a maximised window so that showing it keeps that state.
void window_show(HWND window) {
  if (window) ShowWindow(window, IsZoomed(window) ? SW_SHOWMAXIMIZED : SW_SHOW);
}

void window_restore(HWND window) {
  if (window) ShowWindow(window, SW_RESTORE);
}

// Undoing acts only on a window that is minimised; SW_RESTORE would otherwise bring a maximised
// window down to its normal size.
void window_minimize(HWND window, bool minimize) {
  if (!window) return;
  if (minimize) {
    ShowWindow(window, SW_MINIMIZE);
  } else if (IsIconic(window)) {
    ShowWindow(window, SW_RESTORE);
  }
}

// Answers true at once when the window is already in the wanted state. After a restore the state
// is read again, because a window minimised from the maximised state can come back maximised.
bool window_maximize(HWND window, bool maximize) {
  if (!window) return false;
  if ((IsZoomed(window) != 0) == maximize) return true;
  if (maximize) {
    ShowWindow(window, SW_SHOWMAXIMIZED);
    return true;
  }
  ShowWindow(window, SW_RESTORE);
  return !IsZoomed(window);
}

// A minimised window is restored first. Bit 0 of the flags skips the showing and the WM_SHOWWINDOW
// message, leaving only the restore and the move to the foreground.
void window_bring_to_front(HWND window, uint32_t flags) {
  if (!window) return;
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  if (!(flags & 1)) {
    window_show(window);
    SendMessageA(window, WM_SHOWWINDOW, TRUE, 0);
  }
  SetForegroundWindow(window);
}

// FindWindowA takes a null class name or title as a match for any, so a caller can search by one
// of the two alone.
HWND window_find(const char* class_name, const char* title) { return FindWindowA(class_name, title); }

HWND window_find_and_activate(const char* class_name, const char* title, uint32_t flags) {
  HWND window = FindWindowA(class_name, title);
  if (window) window_bring_to_front(window, flags);
  return window;
}

bool window_is_minimized(HWND window) { return window && IsIconic(window); }
bool window_is_maximized(HWND window) { return window && IsZoomed(window); }
bool window_is_visible(HWND window) { return window && IsWindowVisible(window); }
bool window_is_unicode(HWND window) { return window && IsWindowUnicode(window); }
bool window_is_foreground(HWND window) { return window && GetForegroundWindow() == window; }
bool window_is_active(HWND window) { return window && GetActiveWindow() == window; }
bool window_is_child(HWND window) { return window_style_has(window, WS_CHILD); }
bool window_is_disabled(HWND window) { return window_style_has(window, WS_DISABLED); }
// WS_CAPTION is made of two bits, one of which is WS_BORDER, so both must be set. window_style_has
// would already say yes to a window with a plain border.
bool window_has_caption(HWND window) { return (window_style_get(window) & WS_CAPTION) == WS_CAPTION; }

// The result tells that the window was enabled before the call, whichever way it is being
// switched. It is not a sign of success, and dialog_item_enable passes it on unchanged.
bool window_disable(HWND window, bool disable) {
  if (!window) return false;
  // EnableWindow answers whether the window was disabled before.
  return !EnableWindow(window, disable ? FALSE : TRUE);
}

bool window_destroy(HWND window) { return window && DestroyWindow(window); }
bool window_update(HWND window) { return window && UpdateWindow(window); }
HWND window_activate(HWND window) { return window ? SetActiveWindow(window) : nullptr; }
bool window_foreground_set(HWND window) { return window && SetForegroundWindow(window); }
HWND focus_set(HWND window) { return SetFocus(window); }
HWND capture_set(HWND window) { return window ? SetCapture(window) : nullptr; }
bool capture_release() { return ReleaseCapture() != 0; }
HWND window_parent_get(HWND window) { return window ? GetParent(window) : nullptr; }

// GetLastActivePopup returns the window itself when it has no active popup; that case is turned
// into null so that a result is always another window.
HWND window_last_active_popup_get(HWND window) {
  if (!window) return nullptr;
  HWND popup = GetLastActivePopup(window);
  return popup == window ? nullptr : popup;
}

uint32_t window_style_get(HWND window) { return window ? static_cast<uint32_t>(GetWindowLongA(window, GWL_STYLE)) : 0; }

// Returns the previous style. 0 can mean a null window, a failed call or a style that was 0.
uint32_t window_style_set(HWND window, uint32_t style) {
  return window ? static_cast<uint32_t>(SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(style))) : 0;
}

uint32_t window_ex_style_get(HWND window) {
  return window ? static_cast<uint32_t>(GetWindowLongA(window, GWL_EXSTYLE)) : 0;
}

uint32_t window_ex_style_set(HWND window, uint32_t style) {
  return window ? static_cast<uint32_t>(SetWindowLongA(window, GWL_EXSTYLE, static_cast<LONG>(style))) : 0;
}

// Replaces the bits under the mask and keeps the rest: style 0xA5 with value 0x03 and mask 0x0F
// becomes 0xA3. The value must lie within the mask, or the comparison never matches and the extra
// bits are set too. Nothing is written when the bits already agree.
void window_style_bits_set(HWND window, uint32_t value, uint32_t mask) {
  uint32_t style = window_style_get(window);
  if ((style & mask) != value) window_style_set(window, value | (style & ~mask));
}

void window_ex_style_bits_set(HWND window, uint32_t value, uint32_t mask) {
  uint32_t style = window_ex_style_get(window);
  if ((style & mask) != value) window_ex_style_set(window, value | (style & ~mask));
}

bool window_style_has(HWND window, uint32_t bits) { return (window_style_get(window) & bits) != 0; }

int window_id_get(HWND window) { return window ? GetWindowLongA(window, GWL_ID) : 0; }

LONG_PTR window_user_data_get(HWND window) { return window ? GetWindowLongPtrA(window, GWLP_USERDATA) : 0; }

LONG_PTR window_user_data_set(HWND window, LONG_PTR value) {
  return window ? SetWindowLongPtrA(window, GWLP_USERDATA, value) : 0;
}

// Returns the procedure that was installed before. The new one has to keep it and pass on the
// messages it does not handle, through CallWindowProc.
WNDPROC window_procedure_set(HWND window, WNDPROC procedure) {
  if (!window) return nullptr;
  return reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

uint32_t window_class_style_get(HWND window) { return window ? GetClassLongA(window, GCL_STYLE) : 0; }

// The default procedure must match the kind of window, because messages that carry text, such as
// WM_SETTEXT, are read as wide or ANSI characters accordingly.
LRESULT window_default_proc(HWND window, uint32_t message, WPARAM wparam, LPARAM lparam) {
  if (!window) return 0;
  return IsWindowUnicode(window) ? DefWindowProcW(window, message, wparam, lparam)
                                 : DefWindowProcA(window, message, wparam, lparam);
}

bool window_message_post(HWND window, uint32_t message, WPARAM wparam, LPARAM lparam) {
  return window && PostMessageA(window, message, wparam, lparam);
}

LRESULT window_message_send(HWND window, uint32_t message, WPARAM wparam, LPARAM lparam) {
  return window ? SendMessageA(window, message, wparam, lparam) : 0;
}

bool window_command_post(HWND window, WPARAM wparam, LPARAM lparam) {
  return window_message_post(window, WM_COMMAND, wparam, lparam);
}

LRESULT window_command_send(HWND window, WPARAM wparam, LPARAM lparam) {
  return window_message_send(window, WM_COMMAND, wparam, lparam);
}

bool message_broadcast_post(uint32_t message, WPARAM wparam, LPARAM lparam) {
  return PostMessageA(HWND_BROADCAST, message, wparam, lparam) != 0;
}

uint32_t window_message_register(const char* name) { return RegisterWindowMessageA(name); }

HDC window_dc_get(HWND window) { return window ? GetDC(window) : nullptr; }

// Covers the whole window with its frame, not just the client area. With a region, drawing is
// clipped to it, and the system then owns the region, so the caller must not delete it.
HDC window_frame_dc_get(HWND window, HRGN region) {
  if (!window) return nullptr;
  return region ? GetDCEx(window, region, DCX_INTERSECTRGN | DCX_WINDOW) : GetWindowDC(window);
}

int window_dc_release(HWND window, HDC dc) {
  if (!dc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return ReleaseDC(window, dc);
}

// How many logical units one device unit stands for: a window extent of 200 over a viewport extent
// of 100 gives 2.0. Both factors stay 1.0 when the window is null or the extents cannot be read.
void window_scale_get(HWND window, double* x, double* y) {
  *x = 1.0;
  *y = 1.0;
  if (!window) return;
  HDC dc = GetDC(window);
  if (!dc) return;
  SIZE window_extent{1, 1}, viewport_extent{1, 1};
  // The viewport extents are divisors below, so zero is ruled out here.
  if (GetWindowExtEx(dc, &window_extent) && GetViewportExtEx(dc, &viewport_extent) && viewport_extent.cx != 0 &&
      viewport_extent.cy != 0) {
    *x = static_cast<double>(window_extent.cx) / viewport_extent.cx;
    *y = static_cast<double>(window_extent.cy) / viewport_extent.cy;
  }
  // A class's own DC stays with the window.
  if (!(GetClassLongA(window, GCL_STYLE) & CS_OWNDC)) ReleaseDC(window, dc);
}

// Hands the caller a copy of the window's region, which the caller must delete. A window without a
// region gives null and RGN_ERROR, the same as a failure.
HRGN window_region_get(HWND window, int* type) {
  *type = RGN_ERROR;
  if (!window) return nullptr;
  // GetWindowRgn copies into a region that already exists, so an empty one is made for it to fill.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  if (!region) return nullptr;
  *type = GetWindowRgn(window, region);
  if (*type == RGN_ERROR) {
    DeleteObject(region);
    return nullptr;
  }
  return region;
}

// After a success the system owns the region, and the caller must neither use nor delete it; after
// a 0 it still belongs to the caller.
int window_region_set(HWND window, HRGN region, bool redraw) {
  return window ? SetWindowRgn(window, region, redraw) : 0;
}

// Gives the window a plain rectangular region of 8192 by 4096 pixels from its upper left corner,
// so a window within that size is not clipped.
bool window_region_open(HWND window, bool redraw) {
  if (!window) return false;
  HRGN region = CreateRectRgn(0, 0, 8192, 4096);
  if (!region) return false;
  if (SetWindowRgn(window, region, redraw)) return true;  // the window owns it now
  // The window did not take the region, so it is still ours to delete.
  DeleteObject(region);
  return false;
}

void window_small_icon_set(HWND window, HICON icon) {
  if (window) SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

bool window_topmost_set(HWND window, bool topmost) {
  if (!window) return false;
  uint32_t ex_style = window_ex_style_get(window);
  if (((ex_style & WS_EX_TOPMOST) != 0) == topmost) return true;
  window_ex_style_set(window, topmost ? (ex_style | WS_EX_TOPMOST) : (ex_style & ~WS_EX_TOPMOST));
  // Setting the style bit does not move the window in the stacking order; this call does. The two
  // flags make it ignore the zero position and size.
  return SetWindowPos(window, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE) != 0;
}

// FALSE asks for the window's own copy of the menu, which may be changed; TRUE would reset it to
// the standard one.
HMENU window_system_menu_get(HWND window) { return window ? GetSystemMenu(window, FALSE) : nullptr; }

// EnableMenuItem answers -1 when the menu has no such item, so the result is false for a window
// without a close command.
bool window_close_enable(HWND window, bool enable) {
  HMENU menu = window_system_menu_get(window);
  return menu &&
         EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED)) != static_cast<UINT>(-1);
}

bool window_nc_rendering_set(HWND window, bool) {
  if (!window) return false;
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return false;
}

// INT_MIN leaves a margin as it is: left 4 and right INT_MIN send only EC_LEFTMARGIN, with 4 in
// the low word.
void edit_margins_set(HWND edit, int left, int right) {
  if (!edit) return;
  WPARAM which = (left != INT_MIN ? EC_LEFTMARGIN : 0) | (right != INT_MIN ? EC_RIGHTMARGIN : 0);
  SendMessageA(edit, EM_SETMARGINS, which, MAKELPARAM(left != INT_MIN ? left : 0, right != INT_MIN ? right : 0));
}

// The window and the id together name the icon in later calls. Each optional part is announced by
// its flag, and an empty tip counts as none.
bool tray_icon_add(HWND window, uint32_t id, uint32_t message, HICON icon, const char16_t* tip) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = id;
  data.uFlags = NIF_MESSAGE;
  data.uCallbackMessage = message;
  if (icon) {
    data.uFlags |= NIF_ICON;
    data.hIcon = icon;
  }
  if (tip && tip[0]) {
    data.uFlags |= NIF_TIP;
    // Stops at 127 characters so that the last element of the 128 stays zero; the zeroed structure
    // supplies the terminator.
    for (int i = 0; i < 127 && tip[i]; ++i) data.szTip[i] = tip[i];
  }
  return Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
}

bool tray_icon_delete(HWND window, uint32_t id) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = id;
  return Shell_NotifyIconW(NIM_DELETE, &data) != FALSE;
}

// Changes only the icon picture, as no other flag is set. With a null icon no flag is set at all,
// so the picture shown stays.
bool tray_icon_icon_set(HWND window, uint32_t id, HICON icon) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = id;
  data.uFlags = icon ? NIF_ICON : 0;
  data.hIcon = icon;
  return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

// ---- Menus and icons ----

HMENU menu_create(bool popup) { return popup ? CreatePopupMenu() : CreateMenu(); }

bool menu_append(HMENU menu, const char* text, UINT_PTR id, uint32_t flags) {
  return menu && AppendMenuA(menu, flags, id, text);
}

bool menu_item_enable(HMENU menu, uint32_t id, bool enable) {
  return menu && EnableMenuItem(menu, id, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED)) != static_cast<UINT>(-1);
}

// TPM_RETURNCMD makes the call wait for the user and return the id of the chosen item. 0 stands
// for no choice or a failure, so an item with id 0 cannot be told apart.
int menu_track(HMENU menu, HWND owner, int x, int y, uint32_t flags) {
  if (!menu) return 0;
  return TrackPopupMenu(menu, flags | TPM_RETURNCMD, x, y, 0, owner, nullptr);
}

bool menu_destroy(HMENU menu) { return menu && DestroyMenu(menu); }

HICON icon_create(Size size, int bits_per_pixel, const uint8_t* and_bits, const uint8_t* xor_bits) {
  return CreateIcon(GetModuleHandleA(nullptr), size.width, size.height, 1, static_cast<BYTE>(bits_per_pixel), and_bits,
                    xor_bits);
}

// A null module means the icon is looked up in the program's own executable.
HICON icon_load(int resource, HINSTANCE module) {
  return LoadIconA(module ? module : GetModuleHandleA(nullptr), MAKEINTATOMA(resource));
}

HICON system_icon_load(int id) { return LoadIconA(nullptr, MAKEINTATOMA(id)); }

void icon_destroy(HICON icon) {
  if (icon) DestroyIcon(icon);
}

// The old icon is released first. One made by CreateIcon belongs to the holder, so owned is set
// and reset will destroy it.
bool IconHolder::create(Size size, int bits_per_pixel, const uint8_t* and_bits, const uint8_t* xor_bits) {
  reset();
  icon = icon_create(size, bits_per_pixel, and_bits, xor_bits);
  owned = icon != nullptr;
  return icon != nullptr;
}

// LoadIconA gives out shared icons that must not be destroyed, so owned stays false as reset left
// it.
bool IconHolder::load(int resource, HINSTANCE module) {
  reset();
  icon = icon_load(resource, module);
  return icon != nullptr;
}

// Destroys the icon only if the holder made it. Both fields are cleared, so a second call does
// nothing.
void IconHolder::reset() {
  if (owned) icon_destroy(icon);
  icon = nullptr;
  owned = false;
}

// ---- Dialogs ----

namespace {

// The fixed-pitch font of dialog items, deleted at exit.
struct FixedFont {
  HFONT font = nullptr;
  ~FixedFont() {
    if (font) DeleteObject(font);
  }
};

}  // namespace

// MapDialogRect turns 4 horizontal units into one base width and 8 vertical units into one base
// height. Mapping 8192 units at once keeps rounding small: a base width of 8 maps to 16384 pixels,
// and 16384 * 4 / 8192 gives 8 again. The products are 64-bit so they cannot overflow.
bool dialog_base_units_get(HWND dialog, Size* out) {
  RECT r{0, 0, 8192, 8192};
  if (!dialog || !MapDialogRect(dialog, &r)) return false;
  out->width = static_cast<int>(static_cast<int64_t>(r.right - r.left) * 4 / 8192);
  out->height = static_cast<int>(static_cast<int64_t>(r.bottom - r.top) * 8 / 8192);
  return true;
}

HWND dialog_item_get(HWND dialog, int id) { return dialog ? GetDlgItem(dialog, id) : nullptr; }

bool dialog_item_enable(HWND dialog, int id, bool enable) {
  return window_disable(dialog_item_get(dialog, id), !enable);
}

LRESULT dialog_item_message_send(HWND dialog, int id, uint32_t message, WPARAM wparam, LPARAM lparam) {
  return dialog ? SendDlgItemMessageA(dialog, id, message, wparam, lparam) : 0;
}

// TRUE in the last argument makes the control redraw itself at once. The control does not take
// over the font, which must outlive its use there.
void dialog_item_font_set(HWND dialog, int id, HFONT font) {
  dialog_item_message_send(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

// One font is made at the first call that succeeds and shared by later ones, so that call's size
// holds for them all. It must not be deleted by callers, since controls go on using it.
void dialog_item_fixed_font_set(HWND dialog, int id, int points) {
  if (!dialog) return;
  static FixedFont fixed;
  if (!fixed.font) {
    int height = 0;
    if (points > 0) {
      // A point is 1/72 inch, so 9 points are 0.125 inch.
      height = inches_to_pixels_y(points / 72.0);
    } else {
      Size units;
      // With no point size the height of the dialog's own font is used; if that is unknown too,
      // the height stays 0 and CreateFontW picks a default.
      if (dialog_base_units_get(dialog, &units)) height = units.height;
    }
    fixed.font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                             CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, FIXED_PITCH, u"Courier New");
  }
  if (fixed.font) dialog_item_font_set(dialog, id, fixed.font);
}

void dialog_item_text_get(String* out, HWND dialog, int id) { window_text_get(out, dialog_item_get(dialog, id)); }

// For a Unicode dialog the text is converted from the code page first. An ANSI dialog, or a failed
// conversion or call, takes the bytes as they are.
bool dialog_item_text_set(HWND dialog, int id, const char* text, uint32_t code_page) {
  if (!dialog) return false;
  if (IsWindowUnicode(dialog)) {
    String wide;
    if (multibyte_to_wide(text ? text : "", INT_MAX, &wide, static_cast<int>(code_page)) &&
        SetDlgItemTextW(dialog, id, wide.length ? wide.w_str() : u"")) {
      return true;
    }
  }
  return SetDlgItemTextA(dialog, id, text ? text : "") != 0;
}

bool dialog_item_text_set_a(HWND dialog, int id, const char* text) {
  return dialog && SetDlgItemTextA(dialog, id, text);
}

bool dialog_item_text_set_w(HWND dialog, int id, const char16_t* text) {
  return dialog && SetDlgItemTextW(dialog, id, text);
}

bool dialog_rect_map(HWND dialog, RECT* rect) { return dialog && MapDialogRect(dialog, rect); }

bool dialog_item_check_set(HWND dialog, int id, uint32_t state) { return dialog && CheckDlgButton(dialog, id, state); }

// The answer is BST_UNCHECKED (0), BST_CHECKED (1) or BST_INDETERMINATE (2); a null dialog counts
// as unchecked.
uint32_t dialog_item_check_get(HWND dialog, int id) { return dialog ? IsDlgButtonChecked(dialog, id) : 0; }

// ---- Carets ----

bool caret_create(HWND window, int width, int height) { return window && CreateCaret(window, nullptr, width, height); }
bool caret_destroy() { return DestroyCaret() != 0; }
// Hiding is cumulative: the caret appears again only after as many caret_show calls as there were
// caret_hide calls.
bool caret_hide(HWND window) { return HideCaret(window) != 0; }
bool caret_show(HWND window) { return ShowCaret(window) != 0; }

bool caret_position_get(int* x, int* y) {
  POINT p{0, 0};
  bool ok = GetCaretPos(&p) != 0;
  *x = p.x;
  *y = p.y;
  return ok;
}

bool caret_position_set(int x, int y) { return SetCaretPos(x, y) != 0; }

// ---- Mouse and keyboard ----

POINT* mouse_position_get(POINT* out) {
  GetCursorPos(out);
  return out;
}

// The pointer's place is in screen coordinates, so the rectangle must be too.
bool mouse_in_rect(const Rect& rect) {
  POINT p{0, 0};
  GetCursorPos(&p);
  return rect.contains_point(Point{p.x, p.y});
}

// Falls back to 3, the usual Windows setting, when the system gives no answer. The setting for
// scrolling a page at a time is the largest UINT and comes back as -1, so callers must handle it.
int wheel_scroll_lines_get() {
  UINT lines = 0;
  if (!SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) return 3;
  return static_cast<int>(lines);
}

// Bit 15 of the key state means down now, while bit 0 only hints at an earlier press. The low byte
// is dropped and bit 0 set from bit 15, so a key held down gives 0x8001 and a released one 0;
// callers may test either bit.
int key_down_async(int virtual_key) {
  SHORT state = GetAsyncKeyState(virtual_key);
  int high = static_cast<uint16_t>(state) & 0xFF00;
  return high | ((state & 0x8000) ? 1 : 0);
}

// 0 is the primary button, 1 the secondary, anything else the middle one. GetAsyncKeyState reports
// physical buttons, so when the user has swapped them the primary is looked up as the right one.
int mouse_button_state_get(int which) {
  bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
  int key = VK_MBUTTON;
  if (which == 0) key = swapped ? VK_RBUTTON : VK_LBUTTON;
  if (which == 1) key = swapped ? VK_LBUTTON : VK_RBUTTON;
  return key_down_async(key);
}

int mouse_primary_button_state_get() { return mouse_button_state_get(0); }
int mouse_secondary_button_state_get() { return mouse_button_state_get(1); }
int alt_down_async() { return key_down_async(VK_MENU); }
int ctrl_down_async() { return key_down_async(VK_CONTROL); }
int shift_key_state_get() { return key_down_async(VK_SHIFT); }

bool modifier_down_async() { return (shift_key_state_get() & 1) || (ctrl_down_async() & 1) || (alt_down_async() & 1); }

// A negative value has the top bit set, which means down. Unlike key_down_async, this gives the
// state as of the messages the thread has taken from its queue, which suits code that handles a
// key or mouse message.
bool key_down(int virtual_key) { return GetKeyState(virtual_key) < 0; }
bool alt_down() { return key_down(VK_MENU); }
bool ctrl_down() { return key_down(VK_CONTROL); }
bool shift_down() { return key_down(VK_SHIFT); }
// For a toggle key the lowest bit tells whether it is on, not whether it is pressed.
bool num_lock_on() { return (GetKeyState(VK_NUMLOCK) & 1) != 0; }
uint32_t system_colour_get(int index) { return GetSysColor(index); }

bool system_colours_set(int count, const int* indices, const uint32_t* colours) {
  return count > 0 && indices && colours && SetSysColors(count, indices, colours);
}

// ---- Screen and system ----

int screen_width_get() { return GetSystemMetrics(SM_CXSCREEN); }
int screen_height_get() { return GetSystemMetrics(SM_CYSCREEN); }

void screen_size_get(Size* out) { *out = Size{screen_width_get(), screen_height_get()}; }

// Inclusive edges: a width of 1920 gives a right edge of 1919.
void screen_rect_get(Rect* out) { *out = Rect(0, 0, screen_width_get() - 1, screen_height_get() - 1); }

// The primary monitor's area without the taskbar. On failure the whole screen is given and the
// result is false, so the output can be used either way.
bool work_area_get(Rect* out) {
  RECT r;
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0)) {
    screen_rect_get(out);
    return false;
  }
  *out = rect_inclusive(r);
  return true;
}

// Taken from the last display_monitors_refresh, where work_area_get asks the system anew each
// time.
void primary_work_area_get(Rect* out) { *out = state().primary_work_area; }

int primary_work_area_height_get() { return state().primary_work_area.height(); }

// Needs both a successful query and a set flag; a system that does not know the setting counts as
// having no shadows.
bool drop_shadow_enabled() {
  BOOL on = FALSE;
  return SystemParametersInfoA(SPI_GETDROPSHADOW, 0, &on, 0) && on;
}

int frame_width_get() { return GetSystemMetrics(SM_CXFRAME); }
int frame_height_get() { return GetSystemMetrics(SM_CYFRAME); }
int dialog_frame_width_get() { return GetSystemMetrics(SM_CXDLGFRAME); }
int dialog_frame_height_get() { return GetSystemMetrics(SM_CYDLGFRAME); }
int caption_height_get() { return GetSystemMetrics(SM_CYCAPTION); }
int vertical_scrollbar_width_get() { return GetSystemMetrics(SM_CXVSCROLL); }
int horizontal_scrollbar_height_get() { return GetSystemMetrics(SM_CYHSCROLL); }
Size small_icon_size_get() { return Size{GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)}; }

bool dwm_composition_enabled() {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return false;
}

bool dwm_composition_usable() { return false; }

bool dwm_flush() {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return false;
}

bool block_input_set(bool block) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return false;
}

bool monitor_power_set(int state) {
  // The desktop window, else the active window: the system command is the
  // desktop's, whichever window carries it.
  HWND window = GetDesktopWindow();
  if (!window) window = GetActiveWindow();
  // The last error is the only sign of failure used here, so an old value must be cleared before
  // the call.
  SetLastError(0);
  DefWindowProcA(window, WM_SYSCOMMAND, SC_MONITORPOWER, state);
  return GetLastError() == 0;
}

uint32_t process_session_id_get(uint32_t) { return 0; }

void user_name_get(String* out) {
  out->free();
  char16_t buffer[256];
  // Counted in characters and one below the buffer's size. If the name cannot be read, the string
  // stays empty.
  DWORD size = 255;
  if (GetUserNameW(buffer, &size)) out->assign_wide(buffer);
}

namespace {

// Picks visible windows that are not minimised and have no owner. Owned windows are left out,
// because the system hides and shows them along with their owner.
BOOL minimize_candidate(HWND window, LPARAM data) {
  if (IsWindowVisible(window) && !IsIconic(window) && !GetWindow(window, GW_OWNER))
    reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
  return TRUE;
}

// The windows that shell_minimize_all has minimised and not yet restored.
std::vector<HWND>& minimized_by_us() {
  static std::vector<HWND> windows;
  return windows;
}

}  // namespace

// Windows are gathered first and minimised afterwards, so their state does not change during the
// enumeration. A second minimise adds only windows that are open by then, since minimised ones are
// not candidates.
void shell_minimize_all(bool minimize) {
  std::vector<HWND>& ours = minimized_by_us();
  if (minimize) {
    std::vector<HWND> windows;
    EnumWindows(minimize_candidate, reinterpret_cast<LPARAM>(&windows));
    for (HWND w : windows) {
      ShowWindow(w, SW_MINIMIZE);
      ours.push_back(w);
    }
    return;
  }
  std::vector<HWND> windows;
  // The swap empties the shared list before anything is restored, so each entry is used for one
  // restore only.
  windows.swap(ours);
  for (HWND w : windows)
    if (IsWindow(w) && IsIconic(w)) ShowWindow(w, SW_RESTORE);
}

bool windows_allowed() { return thread_is_main(); }

const String& window_class_name_get() { return state().class_name; }

void window_class_name_set(const char* name) { state().class_name = name ? name : ""; }

// ---- Display monitors ----

void display_monitors_source_set(bool (*source)(std::vector<DisplayMonitorSource>* out)) { state().source = source; }

// Rebuilds the monitor snapshot from the installed source or the system. It replaces the list, so
// pointers from display_monitor_at and display_monitor_for_rect are invalid afterwards.
void display_monitors_refresh() {
  MonitorState& s = state();
  screen_metrics_read();
  work_area_get(&s.primary_work_area);
  s.list.clear();
  if (s.source) {
    std::vector<DisplayMonitorSource> found;
    if (s.source(&found)) {
      for (const auto& f : found) {
        DisplayMonitor m;
        // Source monitors have no system handle, so they are numbered from 1; 0 would look like a
        // null handle. These numbers must not be passed to the API.
        m.handle = reinterpret_cast<HMONITOR>(s.list.size() + 1);
        m.rect = f.rect;
        m.work_area = f.work;
        m.flags = f.primary ? 1 : 0;
        s.list.push_back(m);
      }
    }
  } else {
    EnumDisplayMonitors(nullptr, nullptr, monitor_enum, reinterpret_cast<LPARAM>(&s.list));
  }
  Size dpi = screen_dpi_get();
  for (DisplayMonitor& m : s.list) {
    // The screen's DPI for every kind: the window manager reports no
    // per-monitor values.
    m.effective_dpi = dpi;
    m.angular_dpi = m.effective_dpi;
    m.raw_dpi = m.angular_dpi;
  }
  // Reached when the source fails or reports nothing, or the system lists nothing. One primary
  // monitor the size of the screen is put in, so the list is never empty after a refresh.
  if (s.list.empty()) {
    DisplayMonitor m;
    screen_rect_get(&m.rect);
    m.work_area = s.primary_work_area;
    m.flags = 1;
    m.effective_dpi = m.angular_dpi = m.raw_dpi = dpi;
    s.list.push_back(m);
  }
}

int display_monitor_count() { return static_cast<int>(state().list.size()); }

// Null for an index out of range. The pointer leads into the shared list and is good only until
// the next refresh.
DisplayMonitor* display_monitor_at(int index) {
  auto& list = state().list;
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return &list[index];
}

// Picks the monitor that shares the largest area with the rectangle. Across two 1920 pixel wide
// monitors side by side, columns 1800 to 2099 put 120 on the first and 180 on the second, so the
// answer is 1. Equal areas go to the lower index, and an empty rectangle gives 0.
int display_monitor_index_for_rect(const Rect& rect) {
  if (rect.is_empty()) return 0;
  const auto& list = state().list;
  int best = -1, best_area = 0;
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    int area = list[i].rect.overlap_area(rect);
    if (area > best_area) {
      best_area = area;
      best = i;
    }
  }
  if (best >= 0) return best;
  // The rectangle touches no monitor, so the one with the nearest centre is taken. Squared
  // distances are enough for comparing, and 64 bits keep the squares from overflowing.
  Point c = rect_centre(rect);
  int64_t best_distance = INT64_MAX;
  best = 0;
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    Point m = rect_centre(list[i].rect);
    int64_t dx = int64_t{m.x} - c.x, dy = int64_t{m.y} - c.y;
    int64_t d = dx * dx + dy * dy;
    if (d < best_distance) {
      best_distance = d;
      best = i;
    }
  }
  return best;
}

DisplayMonitor* display_monitor_for_rect(const Rect& rect) {
  return display_monitor_at(display_monitor_index_for_rect(rect));
}

// The screen's rectangle is used only when there is no monitor to point to, as before the first
// refresh.
void display_monitor_rect_for_rect(Rect* out, const Rect& rect) {
  DisplayMonitor* m = display_monitor_for_rect(rect);
  if (m) {
    *out = m->rect;
  } else {
    screen_rect_get(out);
  }
}

void display_monitor_area_get(Rect* out, const Rect& rect) {
  DisplayMonitor* m = display_monitor_for_rect(rect);
  if (m) {
    *out = m->work_area;
  } else {
    screen_rect_get(out);
  }
}

// How far the work area's corner lies from its monitor's corner: a 40 pixel bar along the top
// gives 0, 40, while one at the bottom gives 0, 0. An unset work area also gives no offset.
void work_area_offset_get(Size* out, const Rect& rect) {
  DisplayMonitor* m = display_monitor_for_rect(rect);
  if (m && m->work_area.left != INT_MIN) {
    *out = Size{m->work_area.left - m->rect.left, m->work_area.top - m->rect.top};
  } else {
    *out = Size{0, 0};
  }
}

// Adds the offset of the monitor that the rectangle falls on. With a 40 pixel bar at the top, a
// workspace top of 0 becomes screen top 40.
void rect_from_workspace(Rect* rect) {
  Size offset;
  work_area_offset_get(&offset, *rect);
  rect->offset(offset.width, offset.height);
}

// Undoes rect_from_workspace as long as both pick the same monitor; the choice is made from the
// rectangle as it stands before the shift.
void rect_to_workspace(Rect* rect) {
  Size offset;
  work_area_offset_get(&offset, *rect);
  rect->offset(-offset.width, -offset.height);
}

// Bit 0 of the flags marks the primary monitor. Without a marked one, or with an empty list, the
// answer is 0, so display_monitor_at may still return null for it.
int display_monitor_primary_index() {
  const auto& list = state().list;
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    if (list[i].flags & 1) return i;
  }
  return 0;
}

void display_monitor_primary_rect(Rect* out) {
  const auto& list = state().list;
  for (const auto& m : list) {
    if (m.flags & 1) {
      *out = m.rect;
      return;
    }
  }
  screen_rect_get(out);
}

int display_monitor_primary_width() {
  Rect r;
  display_monitor_primary_rect(&r);
  return r.width();
}

// An index out of range falls back to the primary monitor, and from there to the screen, so the
// output is filled in every case.
void display_monitor_rect(Rect* out, int index) {
  DisplayMonitor* m = display_monitor_at(index);
  if (m) {
    *out = m->rect;
  } else {
    display_monitor_primary_rect(out);
  }
}
