// WindowMouseHooks: the mouse over a window's client area (canvas
// coordinates and the framework's key flags), its wheel, and the mouse over
// its tray icons (the icon's id).
//
// WindowBase inherits it protected: a window class overrides the hooks
// among its own protected members, and the window procedure and the
// framework (friends of WindowBase) call them through a WindowBase*. Each
// does nothing and answers the neutral value until a class overrides it.
#pragma once

#include <cstdint>

#include "core/tw_geometry.h"

class WindowMouseHooks {
 public:
  virtual ~WindowMouseHooks() = default;

 protected:
  // Offered every button event first (canvas coordinates); true ends it.
  virtual bool mouse_button_hook(int x, int y, int32_t flags) { return false; }
  virtual void left_down(int x, int y, int32_t flags) {}
  virtual void left_up(int x, int y, int32_t flags) {}
  virtual void left_click(int x, int y, int32_t flags) {}
  virtual void left_double_click(int x, int y, int32_t flags) {}
  virtual void right_down(int x, int y, int32_t flags) {}
  virtual void right_up(int x, int y, int32_t flags) {}
  virtual void right_double_click(int x, int y, int32_t flags) {}
  virtual void middle_down(int x, int y, int32_t flags) {}
  virtual void middle_up(int x, int y, int32_t flags) {}
  virtual void middle_click(int x, int y, int32_t flags) {}
  virtual void middle_double_click(int x, int y, int32_t flags) {}
  virtual void mouse_move(int x, int y, int32_t flags) {}
  virtual void hover_started() {}
  // A wheel turn at a screen point; notches are positive toward the user
  // (vertical) or to the right (horizontal). True when taken.
  virtual bool wheel_vertical(int x, int y, double notches) { return false; }
  virtual bool wheel_horizontal(Point point, double notches, int32_t flags) { return false; }
  virtual void tray_left_down(int id) {}
  virtual void tray_mouse_move(int id) {}
  virtual void tray_right_down(int id) {}
};
