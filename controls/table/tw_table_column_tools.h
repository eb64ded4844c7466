// TableColumnTools: the tools that act on one whole column of the table:
// "Set Entire Column" (text, prefix, suffix, sequential numbers, GUIDs,
// arithmetic), the trim, reset, marks, checks, the column's lines and its
// copy, the column list the tools' dialogs choose from, their commands and
// menu items. Each skips hidden rows. The table owns one
// (TableControl::column_tools), holds no state in it, and forwards the
// tools its callers name; the table's column_tool_before and
// column_tool_after hooks frame the tools that change cells.
#pragma once

#include <cstdint>

#include "controls/table/tw_table_exchange.h"
#include "controls/table/tw_table_flags.h"
#include "core/tw_string.h"

class Combobox;
class TableControl;

class TableColumnTools {
 public:
  explicit TableColumnTools(TableControl& table) : table_(table) {}
  TableColumnTools(const TableColumnTools&) = delete;
  TableColumnTools& operator=(const TableColumnTools&) = delete;

  // The count of cells changed.
  int32_t column_fill(int32_t column, ColumnFillKind kind, const String& wide_input, double number,
                      ColumnMath math, ColumnFillScope scope);
  void column_fill_dialog(int32_t column);
  int32_t column_trim(int32_t column, int64_t& characters, FlagWord<CellTrimFlag> flags);
  void column_trim_dialog(int32_t column);
  void column_reset(int32_t column);
  bool column_marks_set(int32_t column, bool marked);
  // 0 unchecks, 1 toggles, 2 checks.
  bool column_checks_set(int32_t column, int32_t mode);
  bool column_text_lines(int32_t column, String& wide_out, FlagWord<ColumnLinesFlag> flags);
  void column_copy_to_clipboard(int32_t column);
  // One entry per column (data: its index); free_text_only leaves out the
  // columns that are not free text.
  void column_list_fill(Combobox& list, int32_t selected, bool clear_first, bool free_text_only);
  // Runs a column tool's command on the focus column; false for an id
  // that is not one of them.
  bool column_tool_command(int32_t id);

 private:
  TableControl& table_;
};
