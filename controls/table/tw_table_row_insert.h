// TableRowInsert: the table's services that add and arrange rows: rows
// inserted with the owners' and the window's veto, a row added and
// edited, rows duplicated by the duplicate placement, a permutation of
// the rows, the unbiased shuffle, and type-ahead over a column
// (table_row_insert.cpp). TableControl inherits them public, as Control
// inherits ControlAttributes; they work on the table they belong to.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/table/tw_table_flags.h"
#include "core/tw_flag_word.h"

class TableControl;

class TableRowInsert {
 public:
  // ---- Row insertion, duplication, shuffle (table/table_row_insert.cpp) ----
  // n rows at an index (clamped; beyond the end appends), the owners and
  // the window asked first; the first new row, -1 when refused.
  int32_t rows_insert(int32_t index, int32_t n, FlagWord<RowInsertFlag> flags, int32_t reason);
  int32_t row_add_and_edit();
  int32_t row_duplicate(int32_t source, int32_t target, FlagWord<RowDuplicateFlag> flags);
  int32_t focus_row_duplicate();
  int32_t selected_rows_duplicate();
  // A random order drawn without bias; the rows take it.
  bool rows_shuffle();
  // Applies a permutation of the rows (order_gives_places: old row i goes
  // to place order[i]; otherwise place i takes old row order[i]); false
  // for anything that is no permutation.
  bool rows_reorder(const std::vector<int32_t>& order, bool order_gives_places);
  // The next row (after the focused one, wrapping once) whose cell in the
  // column starts with the letter, compared without case: focused in a
  // single-row table, else its cell edited. False when none.
  bool row_type_ahead(char letter, int32_t column);

 private:
  // The table these services belong to.
  TableControl& table();
  const TableControl& table() const;
};
