// TableMenus: the table's services over its context menus: the table's
// tools and options, a column's menu and a heading's alignment and sort
// method, the sort types, the bookmark, the column measures the menus use,
// the focused cell copied, the menus' commands, the steps at which the
// table, its owners and the window add items, and the marked cells of a
// row-selecting column (table_menus.cpp). TableControl inherits them
// public, as Control inherits ControlAttributes; they work on the table
// they belong to. The menu's build is the table's answer to Control's
// context_menu_build.
#pragma once

#include <cstdint>

#include "controls/table/tw_table_view_flags.h"

class Control;
class Menu;
class TableControl;

class TableMenus {
 public:
  // The table's tools: bookmarks, jump, column widths, statistics, delete
  // all, import and export.
  void context_items_add(Menu& menu);
  // "Hide columns", "Alternating rows", "Row dividers", "Tab through
  // cells", "Dual column sorting".
  void options_menu_add(Menu& menu);
  // The menu of a column (also the heading's own).
  void column_menu_add(Menu& menu, int32_t column);
  // "Alignment" and "Sort method" of a heading's menu.
  void header_menu_add(Menu& menu, int32_t column, bool alignment, bool sorting);
  // The six sort types as value items (their command also their value).
  void sort_types_menu_add(Menu& menu, int32_t column);
  // The bookmark: the focus cell kept, and the way back to it.
  bool bookmark_return();
  bool bookmark_set();
  // The x of the last pixel of column n from the first column's left
  // (shown columns and their dividers); -1 past the last column.
  int32_t column_x_get(int32_t n) const;
  int32_t visible_columns_count() const;
  // The focused cell's text on the clipboard; false without one.
  bool focused_cell_copy();
  // The commands of the menus (sorting, bookmarks, the options, the
  // column's checks); false for an id they do not carry out.
  bool menu_command_run(int32_t id);
  // The table, its owners and the window add their items at a step of the
  // context menu; false when the table went away meanwhile.
  bool menu_step_run(TableMenuStep step, Menu& menu);
  // Whether the control the menu was raised on is one of this table's
  // menu buttons (the menu is then its drop-down).
  bool menu_from_button(const Control* origin) const;
  // The marked cells of a row-selecting column.
  int32_t column_marked_count(int32_t column) const;

 private:
  // The table these services belong to.
  TableControl& table();
  const TableControl& table() const;
};
