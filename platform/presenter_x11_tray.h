// The desktop's notification area under X11: our icons docked into the
// system tray (the owner of the _NET_SYSTEM_TRAY_S<screen> selection) by
// the XEmbed tray protocol. Internal to platform/: the X11 presenter makes
// one X11Tray when it starts; it keeps a display connection and a thread of
// its own, so that a tray that is slow to answer never holds the presenter.
#pragma once

#include <cairo.h>

#include <string>

#include "platform/windows_types.h"

class X11Tray {
 public:
  // Null when the display does not open.
  static X11Tray* start(const char* display_name);
  ~X11Tray();
  X11Tray(const X11Tray&) = delete;
  X11Tray& operator=(const X11Tray&) = delete;

  // Docks an icon of the window under the id into the tray: the user's
  // pointer on it is posted to the window as the message (wParam the id,
  // lParam WM_MOUSEMOVE, WM_LBUTTONDOWN ...). False when no tray runs or
  // the id is in the tray already. icon may be null (an empty icon); the
  // picture is copied.
  bool add(HWND window, unsigned id, unsigned message, cairo_surface_t* icon, const std::u16string& tip);
  // Changes the icon (when icon is given) and the tip (when tip is given)
  // of an icon in the tray; false for an id that is not there.
  bool change(HWND window, unsigned id, cairo_surface_t* icon, const std::u16string* tip);
  bool remove(HWND window, unsigned id);

  struct Impl;

 private:
  explicit X11Tray(Impl* impl) : impl_(impl) {}
  Impl* impl_;
};
