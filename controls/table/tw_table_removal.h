// TableRemoval: the table's services that take rows away and drive the
// drags' marks: removing a run of rows, the focused row, a set, the
// selection or every row with the window's and the owners' vetoes and
// notices; the drop target, pressed and hover rows; the row-move drag's
// target and drop and the end of a drag that offered text
// (table_removal.cpp); and where a column dragged by its heading lands
// (table_column_drag.cpp). TableControl inherits them public, as Control
// inherits ControlAttributes; they work on the table they belong to.
#pragma once

#include <cstdint>
#include <set>

#include "controls/table/tw_table_flags.h"
#include "core/tw_flag_word.h"
#include "core/tw_geometry.h"

class TableControl;

class TableRemoval {
 public:
  bool rows_remove(int32_t first, int32_t last, FlagWord<RowRemoveFlag> flags, int32_t reason);
  bool focus_row_remove(FlagWord<RowRemoveFlag> flags, int32_t reason);
  // The rows of the set, highest first, one run of consecutive rows at a
  // time.
  void rows_remove_set(const std::set<int32_t>& rows, FlagWord<RowRemoveFlag> flags, int32_t reason);
  bool current_rows_remove(FlagWord<RowRemoveFlag> flags, int32_t reason);
  void rows_delete_all(FlagWord<RowRemoveFlag> flags);
  int32_t drop_row_set(int32_t index);
  void drop_row_clear();
  void pressed_row_clear();
  void hover_row_set(int32_t index);
  bool drag_is_row_move() const;
  // The row under the pointer during a row-move drag: the drop target it
  // gives, and whether the drop is accepted there.
  bool row_drag_over(int32_t row_under);
  // A row-move drop with the effect the drag chose (move or copy); true
  // when rows changed.
  bool row_drop(bool move_effect);
  // The end of a drag that offered text or files: a move takes the rows
  // away.
  void row_drag_end(bool move_effect);
  void cell_editor_focus();
  // ---- Dragging a column by its heading (table/table_column_drag.cpp) ----
  // The column of this table that the program's running column drag
  // carries; -1 when none.
  int32_t column_dragged() const;
  // The place a dragged column lands for a point: the column under it, or
  // the next one right of its middle; the column count right of the last
  // column; -1 for a table without shown columns.
  int32_t column_drop_at(Point point) const;

 private:
  // The table these services belong to.
  TableControl& table();
  const TableControl& table() const;
};
