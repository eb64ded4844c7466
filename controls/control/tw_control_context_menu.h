// ControlContextMenu: a control's context menu, an object every control
// owns and reaches through Control::context_menu(). It keeps the items the
// control adds to its menu and the record of where the menu opens, and it
// assembles, shows and carries out the popup (controls/menus/control_menu.cpp).
//
// A family contributes by overriding the control's protected hook
// context_menu_build: while it runs, the family adds its items with
// context_menu().item_add (command_item_add, key_item_add, separator_add,
// submenu_add; items_edit for what the adders do not cover). Each popup is
// a fresh menu assembled from the control, its owners and the window, and a
// chosen item runs as a command of the control (or as a keystroke). The
// items added for one popup are taken out again once it is assembled; items
// added outside the hook (at set-up) stay and are offered every time.
#pragma once

#include <cstdint>

#include "controls/control/tw_control_records.h"
#include "core/tw_flag_word.h"
#include "core/tw_geometry.h"
#include "window/tw_menu.h"
#include "window/tw_menu_flags.h"

class Control;
class Picture;

class ControlContextMenu {
 public:
  explicit ControlContextMenu(Control& control) : control_(control) {}
  // Bound to its control for life: a copy of a control builds its own and
  // takes the items and the placement with copy_from.
  ControlContextMenu(const ControlContextMenu&) = delete;
  ControlContextMenu& operator=(const ControlContextMenu&) = delete;
  void copy_from(const ControlContextMenu& other) {
    items_ = other.items_;
    placement_ = other.placement_;
  }

  // Builds the menu and shows it; kUnsetInt coordinates take the point on
  // the control's rectangle that placement names. The point (x, y) is in
  // canvas coordinates, the track point in the window's unscaled
  // coordinates. True when a chosen item was carried out.
  bool popup(int x, int y, int track_x, int track_y, FlagWord<PopupFlag> popup_flags);
  // Fills the menu: the window's hook, the control and each owner, the
  // window's additions, then the framework's items. True when an item has
  // text.
  bool build_all(Menu& menu, int32_t trigger, Point point);
  // Items of the control's own context menu; null for a command outside
  // 1 .. 18025 (a key item: for key 0 or modifiers -1).
  MenuOption* item_add(const char* text, int32_t command, Picture* icon, FlagWord<MenuOptionFlag> flags);
  MenuOption* command_item_add(const char* text, int32_t command, int32_t argument, FlagWord<MenuOptionFlag> flags);
  MenuOption* key_item_add(const char* text, int32_t key, int32_t modifiers, Picture* icon,
                           FlagWord<MenuOptionFlag> flags);
  MenuOption* separator_add() { return items_.separator_add(); }
  Menu* submenu_add(const char* text, Picture* icon, int32_t command);
  // The "Font size" submenu (11497) with the six size classes, the
  // control's current one selected.
  Menu* font_size_add(Menu& menu, Picture* icon);
  // Carries out a chosen item: a command item through the control's
  // command_run, a key item as a key press to the window's hook, the
  // control and its owners, then the window.
  bool item_run(MenuOption* item);

  // The items the control adds to its context menu.
  const Menu& items() const { return items_; }
  Menu& items_edit() { return items_; }
  // Where and how the menu opens.
  const MenuPlacement& placement() const { return placement_; }
  MenuPlacement& placement_edit() { return placement_; }

 private:
  Control& control_;
  Menu items_;
  MenuPlacement placement_;
};
