// TableSortHooks: the hooks of the rows' order and selection that a table
// class may answer: the sort that puts the rows in display order by the
// sort columns (table_sort.cpp), run whenever rows change, and the
// follow-up of a changed selection (table_selection.cpp). TableControl
// inherits them protected; a class built on the table overrides them
// among its protected hooks and reaches the table's sort as
// TableControl::rows_sort(). The sort's default lives in
// table/table_sort.cpp and works on the table it belongs to.
#pragma once

class TableControl;

class TableSortHooks {
 public:
  virtual ~TableSortHooks() = default;

 protected:
  // The display order by the sort columns again, and a redraw.
  virtual void rows_sort();
  // The selection changed: the class's own follow-up (none in the table
  // itself).
  virtual void selection_changed() {}

 private:
  // The table these hooks belong to.
  TableControl& table();
};
