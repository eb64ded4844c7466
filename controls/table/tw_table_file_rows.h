// TableFileRows: files dropped on the table become rows. It keeps the
// column the paths go into (-1: the table takes no files as rows) and the
// options that say how; over the table it follows the pointer with the
// drop row, and on the drop it expands folders, asks the table's
// files_drop_veto hook, inserts one row a file at the drop row and fills
// each through the table's file_row_add hook. The table owns one
// (TableControl::file_rows).
#pragma once

#include <cstdint>
#include <vector>

#include "controls/table/tw_table_flags.h"
#include "core/tw_string.h"

class DropEvent;
class TableControl;

class TableFileRows {
 public:
  explicit TableFileRows(TableControl& table) : table_(table) {}
  TableFileRows(const TableFileRows&) = delete;
  TableFileRows& operator=(const TableFileRows&) = delete;

  // The column the dropped paths go into; -1 no file rows.
  int32_t column() const { return column_; }
  void column_set(int32_t column) { column_ = column; }
  FlagWord<FileRowOption> options() const { return options_; }
  void options_set(FlagWord<FileRowOption> options) { options_ = options; }
  // Files over the table: the drop row follows the pointer; false when
  // the table does not take them.
  bool drag_over(DropEvent& event);
  // The drop row shown follows the row under a canvas point (the rows
  // moved under a resting pointer).
  void drop_row_follow(Point point);
  // The dropped paths made rows from the drop row on (the end without
  // one); false when the table does not take files as rows.
  bool drop(DropEvent& event, const std::vector<String>& wide_paths);
  // The base filling of one row: "desktop.ini" and "thumbs.db" are
  // skipped, the path (or its name) goes into the file column and the
  // counter moves past the row. False: the filling goes on.
  bool row_fill(int32_t& row, const String& wide_path);

 private:
  TableControl& table_;
  int32_t column_ = -1;
  FlagWord<FileRowOption> options_;
};
