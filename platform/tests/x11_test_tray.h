// A small system tray for the tests that run under Xvfb: a second X client
// that owns _NET_SYSTEM_TRAY_S0, announces itself (MANAGER), shows a strip
// at the top right of the screen and embeds the icons that ask to dock, one
// beside the other, as a desktop panel's tray does. Stopping it closes its
// connection, as a tray that ends; starting it again is the tray's restart.
// The interface holds no Xlib type (see x11_desktop.h).
#pragma once

#include <string>

class XTestTray {
 public:
  // Icons are this many pixels square; the strip starts at strip_x, 0.
  static constexpr int kSide = 24;
  static constexpr int kStripX = 600;

  explicit XTestTray(const std::string& display_name) : display_name_(display_name) {}
  ~XTestTray();
  XTestTray(const XTestTray&) = delete;
  XTestTray& operator=(const XTestTray&) = delete;

  // Takes the selection and serves dock requests on a thread of its own;
  // false when the display does not open.
  bool start();
  void stop();

  // The icons docked now (those destroyed since are gone).
  int docked();
  // The docked icon's centre on the screen and its name (_NET_WM_NAME, the
  // tip); false when there is no such icon.
  bool icon_centre(int index, int* x, int* y);
  std::string icon_name(int index);

  struct Impl;

 private:
  std::string display_name_;
  Impl* impl_ = nullptr;
};
