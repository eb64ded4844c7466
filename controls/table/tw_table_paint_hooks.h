// TablePaintHooks: the hooks of painting a table's cells that a table
// class may answer: owner-drawn cells and check cells, a cell's look and
// the text's padding in a column (table_paint.cpp). TableControl inherits
// them protected; the painter calls them for each cell, and a class built
// on the table overrides them among its protected hooks and reaches the
// table's answer as TableControl::cell_style(...). The defaults live in
// table/table_paint.cpp and work on the table they belong to.
#pragma once

#include <cstdint>

#include "controls/table/tw_table_cells.h"
#include "controls/table/tw_table_columns.h"
#include "core/tw_geometry.h"
#include "draw/tw_color.h"

class Canvas;
class TableControl;

class TablePaintHooks {
 public:
  virtual ~TablePaintHooks() = default;

 protected:
  // An owner-drawn column's cell: true when the hook drew it.
  virtual bool cell_owner_draw(Canvas& canvas, const Rect& rect, int32_t row, int32_t column) { return false; }
  virtual bool check_cell_owner_draw(Canvas& canvas, const Rect& rect, int32_t row, int32_t column, Color mark,
                                     Color fill) {
    return false;
  }
  // The look of a cell: its text colour, a background element (-1 none)
  // and its alignment code. The table's own: the selection's highlight.
  virtual void cell_style(Color& text, int& background, int32_t row, int32_t column, const TableCell& cell,
                          TableColumnType type, char& alignment);
  // The text's padding in a column (INT_MAX: at the right edge).
  virtual int32_t cell_padding(int32_t column);

 private:
  // The table these hooks belong to.
  TableControl& table();
};
