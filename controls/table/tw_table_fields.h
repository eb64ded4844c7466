// TableFields: the table's plain settings and the values its layout, its
// drags and its painter keep, which callers and classes built on the table
// read and set directly (table.row_height, table.table_flags). A record of
// its own so that TableControl's declaration shows its services and hooks;
// TableControl inherits it public, as Control inherits ControlAttributes.
// A copy of a table takes some of them from its source (model_copy,
// table.cpp); the others start at these values.
#pragma once

#include <cstdint>
#include <memory>

#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/table/tw_table_flags.h"
#include "controls/table/tw_table_view_flags.h"
#include "core/tw_flag_word.h"
#include "core/tw_string.h"

struct TableFields {
  // ---- The table's own switches ----
  bool auto_redraw = true;
  double cell_indent = 0.1;  // interface units
  int32_t column_divider_mode = 1;
  FlagWord<TableFlag> table_flags;
  FlagWord<TableOption> table_options;
  bool row_navigation = false;  // up and down move the row selection instead of a cell

  // ---- Kept column indexes (they follow the columns' inserts and moves) ----
  int32_t sort_columns[3] = {-1, -1, -1};
  bool sort_ascending = true;
  int32_t row_switch_column = -1;
  int32_t row_number_column = -1;
  int32_t row_lock_column = -1;
  int32_t header_columns[3] = {-1, 0, -1};

  // ---- Layout values written by the table's layout (none yet) ----
  int32_t header_height = 0;
  int32_t row_gap = 0;
  int32_t row_height = 1;
  int32_t lines_visible = 0;  // the rows that fit in the view
  int32_t lines_first_count = 0;
  int32_t horizontal_scroll = 0;

  // ---- Rows (table_rows.cpp, table_row_insert.cpp) ----
  // The number a new row keeps for the program (row_stored_number).
  int32_t row_number_default = 0;
  int32_t duplicate_placement = 1;  // 0 the top, 1 the end, 2 after the source

  // ---- The row drag (TableRowDrag, table_drag.cpp) ----
  int32_t drag_format = kTableNoDrag;
  bool drag_text_wide = false;
  int32_t drag_column = -1;  // the column a row drag must start in; -1 any
  int32_t dragged_row = -1;
  int32_t drop_row = -1;
  uint32_t drop_time = 0;
  int32_t pressed_row = -1;
  int32_t hover_row = -1;
  int32_t drag_in_progress = -1;
  // ---- Dragging a column by its heading (table_column_drag.cpp) ----
  // With TableDragOption::ColumnsMovable a heading dragged moves its
  // column to where it is dropped in the same table.
  FlagWord<TableDragOption> drag_options;
  // While a column is dragged over the table: where it would land (-1 none).
  int32_t column_drop_target = -1;

  // ---- Value and saved state (table_values.cpp, table_settings.cpp) ----
  // 0 8-bit, 1 UTF-8 with its mark, 2 UTF-16 with its mark.
  int32_t text_encoding = 0;
  bool hidden_columns_saved = false;  // "Hide" is exchanged
  bool widths_restored = false;       // the widths came from the settings

  // ---- Mouse (table_mouse.cpp) ----
  bool alt_marks = false;  // Alt+click marks cells
  int32_t double_click_command = 0;
  int32_t right_click_mode = 1;  // 1 focus the cell, 2 select the row, 3 both

  // ---- Painting (table_paint.cpp, table_cell_looks.cpp) ----
  // The modes: 0 off, 1 as the setting says, 2 on.
  int32_t alternating_rows_mode = 1;
  int32_t row_dividers_mode = 1;
  int32_t lines_per_row = 1;
  FlagWord<TablePaintOption> paint_options{TablePaintOption::HeaderFiller | TablePaintOption::FocusRect};
  String hint;  // UTF-16; shown in an empty table
  // What the painter passes to cell_colors_get.
  FlagWord<CellColorFlag> cell_color_flags;

  // ---- Sorting and keys (table_sort.cpp, table_keys.cpp) ----
  // Direction of the secondary column relative to the primary: it runs
  // ascending when this differs from sort_ascending.
  bool sort_secondary_flag = false;
  bool dual_sort = false;
  int32_t last_row = -1;  // shown after the other rows, before the trailing ones
  // The column whose first letters a typed letter searches (-1 none).
  int32_t type_search_column = -1;
  bool tab_through_cells = false;  // Tab and Shift+Tab step through the cells
  bool duplicate_rows = false;     // Ctrl+Shift+I duplicates the focused row

  // ---- Menus and search (table_menus.cpp, table_search.cpp) ----
  FlagWord<TableMenuOption> menu_options;
  int32_t tools_placement = 0;  // 0 a "Table tools" submenu, 1 flat in an otherwise empty menu, 2 always flat
  int32_t bookmark_row = -1;
  int32_t bookmark_column = -1;
  FlagWord<TableSearchOption> search_options;

  // ---- The in-place editors of the focused cell (table_editing.cpp makes them) ----
  std::unique_ptr<Editbox> cell_editor;
  std::unique_ptr<Combobox> cell_chooser;
};
