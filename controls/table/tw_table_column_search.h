// TableColumnSearch: a column of the table searched for the program's
// column search text (shared by every table), asked for first unless
// continuing; it keeps the column it walked and the line and offset to go
// on from. The table owns one (TableControl::column_searcher) and forwards
// column_search and column_search_column to it.
#pragma once

#include <cstdint>

class TableControl;

class TableColumnSearch {
 public:
  explicit TableColumnSearch(TableControl& table) : table_(table) {}
  TableColumnSearch(const TableColumnSearch&) = delete;
  TableColumnSearch& operator=(const TableColumnSearch&) = delete;

  // Searches a column from the focused row (the next one in a read-only
  // column) downwards, wrapping to the top after a question; a match opens
  // its cell with the match selected (1). 0 when nothing was found (said),
  // -1 for a column that cannot be searched, -2 when the question for the
  // text was cancelled.
  int32_t column_search(int32_t column, bool again);
  bool column_search_text_exists() const;
  // The column the last column search walked (-1 before any).
  int32_t column_search_column() const { return column_; }
  // The search commands: the column menu's column, else the focus column
  // (the searched column when continuing); false for other ids.
  bool column_search_command(int32_t id);

 private:
  // Whether a search down the column is to run; a replace run the window
  // made itself gives its count in `replaced`.
  bool column_search_ask(int32_t column, int32_t* replaced);

  TableControl& table_;
  int32_t column_ = -1;
  int32_t line_ = -1;
  int32_t offset_ = 0;
};
