// TablePaintServices: the table's services that its painter and its
// classes share: the column dividers painted, the top of the rows and of
// a display line, and whether alternating rows, row dividers and column
// dividers show (table_paint.cpp). TableControl inherits them public, as
// Control inherits ControlAttributes; they work on the table they belong
// to. Painting itself is the table's answer to Control's paint, and the
// cells' looks are its hooks (TablePaintHooks).
#pragma once

#include <cstdint>

class Canvas;
class TableControl;

class TablePaintServices {
 public:
  // The vertical dividers right of the columns (their rectangles kept in
  // the columns for hit tests).
  void column_dividers_paint(Canvas& canvas);
  // The top of the rows (under the header) and of a display line.
  int32_t rows_top_get() const;
  int32_t line_top_get(int32_t line) const;
  // The modes: 0 off, 1 as the setting says, 2 on.
  bool alternating_rows_get() const;
  bool row_dividers_get() const;
  bool column_dividers_get() const;

 private:
  // The table these services belong to.
  TableControl& table();
  const TableControl& table() const;
};
