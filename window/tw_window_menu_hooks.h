// WindowMenuHooks: the window menu of a window class: items it adds, and
// building or showing the menu itself (screen point).
//
// WindowBase inherits it protected: a window class overrides the hooks
// among its own protected members, and the window procedure and the
// framework (friends of WindowBase) call them through a WindowBase*. Each
// does nothing and answers the neutral value until a class overrides it.
#pragma once

class Menu;

class WindowMenuHooks {
 public:
  virtual ~WindowMenuHooks() = default;

 protected:
  virtual void window_menu_extend(Menu* menu) {}
  // True: the window built the menu itself.
  virtual bool window_menu_before(Menu* menu, int x, int y) { return false; }
  // True: the window showed the menu itself.
  virtual bool window_menu_popup(Menu* menu, int x, int y) { return false; }
};
