// The menu client of a window: the object the popup machinery, the menu
// windows and the menu bar ask while a menu of the window is shown. Every
// window owns a default client whose answers are the framework's (it fills
// the window menu, the skins menu and the interface settings menu as they
// open, and carries out a chosen option when the popup asks for it); a
// window that answers differently keeps a subclass as a member object and
// installs it with WindowBase::menu_client_set. The menu code reaches the
// hooks only through WindowBase::menu_client().
#pragma once

#include <cstdint>

#include "window/tw_menu_flags.h"

class Control;
class Menu;
class MenuOption;
class MenuWindow;
class String;
class WindowBase;

class MenuClient {
 public:
  // The client answers for the window (which outlives it).
  explicit MenuClient(WindowBase* window) : window_(window) {}
  virtual ~MenuClient();
  MenuClient(const MenuClient&) = delete;
  MenuClient& operator=(const MenuClient&) = delete;

  WindowBase* window() const { return window_; }

  // ---- Popups (the defaults do nothing unless said) ----
  // Before a popup opens: the menu window's flags may be changed.
  virtual void menu_popup_flags_adjust(Menu* menu, FlagWord<MenuWindowFlag>* menu_window_flags) {}
  // True refuses the popup of the menu (asked first).
  virtual bool menu_popup_veto(MenuWindow* window, Menu* menu) { return false; }
  // The menu is about to be measured for its popup: the window fills the
  // menus it builds as they open (the window menu of the bar, 11248; the
  // skins, 11220; the interface settings, 11181). True refuses the popup.
  virtual bool menu_popup_shown(MenuWindow* window, Menu* menu);
  // The popup is open: the skins menu highlights the skin in use.
  virtual void menu_popup_opened(MenuWindow* window, Menu* menu);
  // The popup closed with the option (or none). Default: the caret is
  // restored unless PopupFlag::KeepCaret; with an option and
  // PopupFlag::RunChoice the option is carried out. True: the client took
  // the choice (the caller gets null).
  virtual bool menu_choice(Menu* menu, MenuOption* option, FlagWord<PopupFlag> popup_flags, Control* control);
  // Offered a chosen option before the chain closes; true takes it.
  virtual bool menu_option_take(MenuWindow* window, MenuOption* option) { return false; }

  // ---- The menu bar ----
  virtual void menu_bar_keyboard_mode_entered() {}
  virtual void menu_bar_keyboard_mode_left() {}

  // ---- What the menu windows ask ----
  // The item menu of an option (true: the client built or showed it
  // itself), the selection of an option (null: none), a command option
  // being activated (true takes it), an option about to be deleted (true
  // refuses) and deleted (2 closes the menu).
  virtual bool menu_item_menu_fill(MenuWindow* window, MenuOption* option, Menu* item_menu) { return false; }
  virtual void menu_item_selected(MenuWindow* window, MenuOption* option) {}
  virtual bool menu_item_command(int command, int value) { return false; }
  virtual bool menu_item_deleting(Menu* menu, int index) { return false; }
  virtual int menu_item_deleted(Menu* menu, int index) { return 0; }
  // An in-place rename of a renamable option: about to start (true
  // refuses), the new text (true refuses; the text may be changed) and
  // done.
  virtual bool menu_option_rename_starting(MenuWindow* window, MenuOption* option) { return false; }
  virtual bool menu_option_renaming(MenuWindow* window, MenuOption* option, String& text) { return false; }
  virtual void menu_option_renamed(MenuWindow* window, MenuOption* option) {}

  // ---- Commands ----
  // The option of a command in the window's menus (the window menu first),
  // or null.
  virtual MenuOption* menu_option_find(int command);

 private:
  WindowBase* window_;
};
