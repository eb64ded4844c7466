// The in-place rename of a menu option: the editbox laid over the option
// and the host it is attached to (PopupMenuWindow::option_rename_begin and
// option_rename_finish, in menu_rename.cpp, run it).
#pragma once

#include <cstdint>

#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "controls/menus/tw_popup_menu_window.h"

// The editbox of a menu rename: Enter ends the rename committed, Escape
// ends it cancelled; every other key edits the text.
class MenuRenameEditbox : public Editbox {
 public:
  explicit MenuRenameEditbox(PopupMenuWindow* menu_window) : menu_window_(menu_window) {}
  bool key_down(const KeyEvent& event) override;

 private:
  PopupMenuWindow* menu_window_;
};

// What the rename editor is attached to: it answers for the menu window.
class MenuRenameHost : public ControlHost {
 public:
  explicit MenuRenameHost(PopupMenuWindow* menu_window) : menu_window_(menu_window) {}
  WindowBase* host_window() override { return menu_window_; }
  void host_invalidate(const Rect& rect, bool window_coordinates) override;

 private:
  PopupMenuWindow* menu_window_;
};
