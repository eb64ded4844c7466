// The in-place rename of a menu option: the editbox laid over the option
// and the host it is attached to (PopupMenuWindow::option_rename_begin and
// option_rename_finish, in menu_rename.cpp, run it).
#pragma once

#include <cstdint>

#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "controls/menus/tw_popup_menu_window.h"

// The commands the rename box sends its menu window: accept the new name,
// cancel it, and accept it and move the highlight up or down.
constexpr int kCommandMenuRenameCancel = 11315;
constexpr int kCommandMenuRenameAccept = 11317;
constexpr int kCommandMenuRenameAcceptUp = 11319;
constexpr int kCommandMenuRenameAcceptDown = 11321;

// The editbox of a menu rename: Enter, Escape, Up and Down (without
// modifiers) go to the menu window as its rename commands; every other key
// edits the text.
class MenuRenameEditbox : public Editbox {
 public:
  explicit MenuRenameEditbox(PopupMenuWindow* menu_window) : menu_window_(menu_window) {}
  // The menu window's left button and moves over the box (its client
  // points): they place the caret and select, as in any editbox. True when
  // the box took them.
  bool pointer_button(const MouseEvent& event);
  bool pointer_move(const MouseEvent& event);

 private:
  PopupMenuWindow* menu_window_;

 protected:
  // Control's hooks this class answers.
  bool key_down(const KeyEvent& event) override;
};

// What the rename editor is attached to: it answers for the menu window.
class MenuRenameHost : public ControlHost {
 public:
  explicit MenuRenameHost(PopupMenuWindow* menu_window) : menu_window_(menu_window) {}
  WindowBase* dialog_owner() override { return menu_window_; }
  // The box measures its text on the menu window's canvas (where the caret
  // goes and what a click hits).
  Canvas* host_canvas() override { return menu_window_; }
  void host_invalidate(const Rect& rect, bool window_coordinates) override;

 private:
  PopupMenuWindow* menu_window_;
};
