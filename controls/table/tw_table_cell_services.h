// TableCellServices: the table's services over its cells as places: a
// cell by row and column or by display line, whether it exists, its
// embedded control given, taken and found, the redraws of a cell, a row
// and a column, the row lock, and the headings' rectangle
// (table_cells.cpp). TableControl inherits them public, as Control
// inherits ControlAttributes; they work on the table they belong to.
#pragma once

#include <cstdint>
#include <memory>

#include "core/tw_geometry.h"

class Control;
class TableControl;
struct TableCell;

class TableCellServices {
 public:
  // ======== The cells (table/table_cells.cpp) ========
  // Null out of range.
  TableCell* cell_get(int32_t row, int32_t column) const;
  // The cell of the row shown at a display position.
  TableCell* cell_at_line_get(int32_t line, int32_t column) const;
  bool cell_valid(int32_t row, int32_t column) const;
  Control* cell_control_get(int32_t row, int32_t column) const;
  // Gives the cell its embedded control (owned by the cell, a subcontrol of
  // the table); null removes it.
  bool cell_control_set(int32_t row, int32_t column, std::unique_ptr<Control> control);
  // The cell an embedded control belongs to (by its number).
  bool cell_of_control(const Control* control, int32_t& row, int32_t& column) const;
  // Redraws one cell (the whole table while cells have no rectangle).
  void cell_redraw(int32_t row, int32_t column);
  void row_redraw(int32_t row);
  void column_redraw(int32_t column);
  // The row lock: the row's cell in the row-lock column is checked.
  bool row_locked(int32_t row) const;
  // The table's rectangle down to the heading's bottom.
  void heading_rect_get(Rect& out) const;

 private:
  // The table these services belong to.
  TableControl& table();
  const TableControl& table() const;
};
