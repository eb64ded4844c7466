// TableClipboardRows: whole rows of the table through the clipboard as
// comma-separated UTF-16 text, headed by the titles of the shown columns
// that may leave the table, pasted back as new rows whose fields find their
// columns by those titles; and new rows of one column from the lines of a
// text. The table owns one (TableControl::clipboard_rows), which holds no
// state, and forwards the operations under their old names.
#pragma once

#include <cstdint>

#include "core/tw_string.h"

class TableControl;

class TableClipboardRows {
 public:
  explicit TableClipboardRows(TableControl& table) : table_(table) {}
  TableClipboardRows(const TableClipboardRows&) = delete;
  TableClipboardRows& operator=(const TableClipboardRows&) = delete;

  // The selected rows (the focused row) as comma-separated text, headed by
  // the titles of the columns that may leave the table.
  bool rows_copy_text(String& wide_out);
  bool rows_copy();
  // Rows from such a text, fields mapped to columns by the header's
  // titles; false (nothing changes) when the text cannot be read whole.
  bool rows_paste_text(const String& wide_text);
  bool rows_paste();
  // One new row per non-blank line of the clipboard, in one column.
  bool column_rows_paste(int32_t column);
  bool column_rows_paste_text(int32_t column, const String& wide_text);

 private:
  TableControl& table_;
};
