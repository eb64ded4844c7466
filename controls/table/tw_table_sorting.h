// TableSorting: the table's services over the rows' sort: the sort
// column and direction set or cleared, sorting now, the header glyphs, a
// heading's click cycle, and the saved forms of the sort (table_sort.cpp).
// TableControl inherits them public, as Control inherits
// ControlAttributes; they work on the table they belong to. The sort
// itself is the table's hook (TableSortHooks::rows_sort).
#pragma once

#include <cstdint>

#include "controls/table/tw_table_view_flags.h"
#include "core/tw_flag_word.h"

class TableControl;

class TableSorting {
 public:
  // -- Sorting --
  // False for a missing or unsortable column; true at once when column and
  // direction are as they are; otherwise stored, the header glyphs set and,
  // when asked, the rows sorted and the window told.
  bool sort_set(int32_t column, bool ascending, bool sort_now);
  void sort_clear(FlagWord<SortClearFlag> flags);
  // Sorts now; false for a table without rows.
  bool sort();
  void sort_header_update();
  // A click on a column's heading: ascending, then descending, then (dual
  // sorting: the secondary takes its place) unsorted; another column
  // becomes the ascending primary, the old one its secondary.
  bool sort_header_click(int32_t column);
  // The saved forms: column + 1 ascending, -(column + 1) descending, 0
  // unsorted.
  int32_t sort_state_get() const;
  int32_t sort2_state_get() const;
  // Takes the saved forms back (a form naming no sortable column clears).
  void sort_state_set(int32_t state, int32_t state2);

 private:
  // The table these services belong to.
  TableControl& table();
  const TableControl& table() const;
};
