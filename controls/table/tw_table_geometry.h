// TableGeometry: the table's services over its layout's geometry: the
// row pitch and the row divider, the top of the rows, a row's screen
// line, a cell's and a row's rectangles, and the hit tests of cells, rows,
// columns, headings and the heading dividers (table_layout.cpp).
// TableControl inherits them public, as Control inherits
// ControlAttributes; they work on the table they belong to. The layout
// itself is the table's answer to Control's do_relayout.
#pragma once

#include <cstdint>

#include "controls/table/tw_table_flags.h"
#include "core/tw_flag_word.h"
#include "core/tw_geometry.h"

class TableControl;

class TableGeometry {
 public:
  // The row pitch from the font, the padding setting and the row dividers
  // (1 without a font height).
  int32_t row_height_update();
  int32_t row_divider_height() const;
  // The top of the first visible row: rect top + border + header height.
  int32_t rows_top() const;
  // The screen line of a row counted from the top row among the shown rows;
  // -1 for a hidden row or one above the top row.
  int32_t row_screen_line(int32_t row) const;
  // The cell's rectangle; rect_nowhere() when the cell is not on screen.
  Rect cell_rect_get(int32_t row, int32_t column) const;
  // The whole row across the rows area (less the row divider); false when
  // the row is not on screen.
  bool row_rect_get(int32_t row, Rect& out) const;
  // Hit tests (canvas points): the cell, the row (see RowAtPointFlag), the
  // column at an x, the heading under a point, the boundary a dragged
  // column lands on, and the heading divider that resizes a column
  // (-1 each for none).
  bool cell_at_point(Point point, int32_t& row, int32_t& column) const;
  int32_t row_at_point(Point point, FlagWord<RowAtPointFlag> flags) const;
  int32_t column_at_x(int32_t x) const;
  int32_t heading_at_point(Point point) const;
  int32_t heading_boundary_at_point(Point point) const;
  int32_t heading_divider_at_point(Point point) const;

 private:
  // The table these services belong to.
  TableControl& table();
  const TableControl& table() const;
};
