// The window actions the built-in window keys run, in one place: the
// keystroke routing stays apart from the window features it triggers.
#include "draw/tw_bitmap.h"
#include "draw/tw_surface.h"
#include "system/tw_clipboard.h"
#include "window/tw_key_routing.h"
#include "window/tw_tool_window_door.h"
#include "window/tw_window.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_private.h"

// Answers the command number of the window's hotkey; key_route takes 0 as no hotkey and goes on to
// the global ones.
int key_routing_hotkey_find(WindowBase* window, int32_t key, int32_t flags) {
  return WindowRoutes::hotkey_lookup(window, static_cast<uint32_t>(key), static_cast<uint32_t>(flags));
}

// True ends the routing of the keystroke.
bool key_routing_global_send(WindowBase* window, int32_t key, int32_t flags) {
  return key_binding_send(window, static_cast<uint32_t>(key), static_cast<uint32_t>(flags));
}

void WindowRoutes::key_routing_window_refresh(WindowBase* window) { window->window_refresh(); }

void key_routing_window_menu_open(WindowBase* window) { WindowRoutes::window_menu_open_under_icon(window); }

void key_routing_minimize(WindowBase* window) { window->minimize(true, kMaximizeByUser); }

// A partial mode is applied on every press, while any other mode toggles, so the same key also
// restores the window.
void key_routing_maximize(WindowBase* window, uint32_t mode) {
  int m = static_cast<int>(mode);
  if (m & kMaximizePartial) {
    window->maximize(true, m);
  } else {
    WindowRoutes::maximize_toggle(window, m);
  }
}

void key_routing_scale(WindowBase* window, double fraction) { WindowRoutes::scale_by(window, fraction); }

// Without the installed tool, the window is rendered into a bitmap of its own instead of being
// copied from the screen. Each step that fails returns quietly, and the clipboard is set only at
// the end, so a failure leaves its contents alone.
void key_routing_capture_to_clipboard(WindowBase* window) {
  // The tools' window capture when installed (the client area, as the
  // capture dialog copies it).
  if (tool_window_installed(kCommandCapture)) {
    tool_window_command_run(window, kCommandCapture);
    return;
  }
  // This is the whole window with its frame, unlike the client area above.
  RECT r;
  if (!window->hwnd() || !GetWindowRect(window->hwnd(), &r)) return;
  Size size(r.right - r.left, r.bottom - r.top);
  if (size.width <= 0 || size.height <= 0) return;
  BitmapCanvas canvas;
  // The bitmap is 24 bits deep, and the image below is read from it at the same depth.
  if (!canvas.bitmap_create_dib(size, 24, nullptr)) return;
  if (!window->render(&canvas, 0, 0, RenderFlag::None)) return;
  Bitmap image;
  if (!image.from_hbitmap(canvas.bitmap, canvas.hdc_get(), 24)) return;
  clipboard_dib_set(image.dib);
}

void WindowRoutes::key_routing_interface_refresh(WindowBase* window) { window->interface_refresh(); }
