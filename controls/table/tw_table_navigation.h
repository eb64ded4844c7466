// TableNavigation: the table's services that move through it: the row a
// step in a direction reaches, moving the focus, the row selection or the
// rows by direction and extent, the page's size, and "Jump To Row"
// (table_navigation.cpp). TableControl inherits them public, as Control
// inherits ControlAttributes; they work on the table they belong to.
#pragma once

#include <cstdint>

#include "controls/table/tw_table_flags.h"
#include "core/tw_flag_word.h"

class TableControl;

class TableNavigation {
 public:
  // ======== Navigation (table/table_navigation.cpp) ========
  int32_t target_row_find(int32_t line, NavDirection direction, NavExtent extent, bool need_editable) const;
  bool navigate(NavDirection direction, NavExtent extent, FlagWord<NavigateFlag> flags);
  int32_t page_size_get() const;
  // "Jump To Row": asks for a row number through the number prompt.
  void jump_to_row_prompt();
  void row_jump(int32_t number);

 private:
  // The table these services belong to.
  TableControl& table();
  const TableControl& table() const;
};
