// TableState: the table's own state that no caller reads directly: the
// columns and the rows with their display order, the selection mode and
// the value's kind, the focused and the hot cell, the view's first line,
// the feature buttons and the row button, the concerns that stand apart
// (each a class of its own that works on the table through its services),
// and what cell editing, the mouse and the painter keep between calls. A
// record of its own so that TableControl's declaration shows its services
// and hooks; TableControl inherits it private, and the classes it names
// as friends reach it through the table.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/control/tw_control_records.h"
#include "controls/table/tw_table_cells.h"
#include "controls/table/tw_table_clipboard_rows.h"
#include "controls/table/tw_table_column_search.h"
#include "controls/table/tw_table_column_tools.h"
#include "controls/table/tw_table_columns.h"
#include "controls/table/tw_table_csv.h"
#include "controls/table/tw_table_drag.h"
#include "controls/table/tw_table_export.h"
#include "controls/table/tw_table_file_rows.h"
#include "controls/table/tw_table_flags.h"
#include "controls/table/tw_table_import.h"
#include "controls/table/tw_table_rows.h"
#include "controls/table/tw_table_statistics.h"
#include "draw/tw_color.h"

class TableControl;

struct TableState {
  // The concerns are made for the table that holds this state.
  explicit TableState(TableControl& table)
      : clipboard_rows_(table),
        column_search_(table),
        csv_text_(table),
        file_rows_(table),
        row_drag_(table),
        exports_(table),
        imports_(table),
        column_tools_(table),
        stats_(table) {}
  TableState(const TableState&) = delete;
  TableState& operator=(const TableState&) = delete;

  // ---- The model ----
  std::vector<std::unique_ptr<TableColumn>> columns_;
  std::vector<std::unique_ptr<TableRow>> rows_;
  TableRowOrder order_;
  TableSelection selection_ = TableSelection::Cells;
  TableValueKind value_kind_ = TableValueKind::None;
  // ---- The view ----
  int32_t focus_row_ = -1;
  int32_t focus_column_ = -1;
  int32_t hot_row_ = -1;
  int32_t hot_column_ = -1;
  int32_t shown_rows_ = 0;
  int32_t first_line_ = 0;
  int32_t cell_controls_ = 0;  // embedded controls held by cells
  std::vector<ButtonControl*> feature_buttons_;
  std::vector<std::unique_ptr<ButtonControl>> feature_buttons_owned_;
  std::unique_ptr<ButtonControl> row_button_;
  // ---- The concerns that stand apart ----
  TableClipboardRows clipboard_rows_;
  TableColumnSearch column_search_;
  TableCsvText csv_text_;
  TableFileRows file_rows_;
  TableRowDrag row_drag_;
  TableExport exports_;
  TableImport imports_;
  TableColumnTools column_tools_;
  TableStatistics stats_;
  // ---- Cell editing and the mouse ----
  bool commit_refused_ = false;
  bool closing_editor_ = false;
  int32_t focus_mark_row_ = -1;
  int32_t focus_mark_column_ = -1;
  int32_t mark_anchor_row_ = -1;
  int32_t mark_anchor_column_ = -1;
  int32_t clicked_line_ = -1;    // the line of the last click, for the double click
  int32_t press_edit_row_ = -1;  // the cell a press tried to open
  int32_t press_edit_column_ = -1;
  // When a drag over the rows (a drag selection, a drop row shown, text
  // dragged) began or last scrolled them.
  uint32_t drag_step_time_ = 0;
  int32_t resize_column_ = -1;
  int32_t resize_x_ = 0;
  ControlCursor resize_cursor_ = ControlCursor::None;
  // ---- What the painter keeps while it paints ----
  struct PaintState {
    Color text;
    int background = 0;
    int32_t check_size = 0;
    bool show_selection = false;
    bool enabled = true;
  };
  PaintState paint_state_;
};
