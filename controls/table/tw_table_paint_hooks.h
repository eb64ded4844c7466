// TablePaintHooks: the hooks of painting a table's cells that a table
// class may answer: owner-drawn cells and check cells, a cell's look, the
// text's padding in a column (table_paint.cpp) and a cell's colours by its
// state (table_cell_looks.cpp). TableControl inherits
// them protected; the painter calls them for each cell, and a class built
// on the table overrides them among its protected hooks and reaches the
// table's answer as TableControl::cell_style(...). The defaults live in
// table/table_paint.cpp and table/table_cell_looks.cpp and work on the
// table they belong to.
#pragma once

#include <cstdint>

#include "controls/table/tw_table_cells.h"
#include "controls/table/tw_table_columns.h"
#include "controls/table/tw_table_view_flags.h"
#include "core/tw_flag_word.h"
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
  // The text colour and background element of a cell by its state: the
  // hot row, a selected row, a disabled table or locked row, the focused
  // cell (with FocusCellColours), a highlighted column, the hot cell; a
  // cell that matches none keeps what was passed in (table_cell_looks.cpp).
  virtual void cell_colors_get(Color& text, int& brush, int32_t row, int32_t column, CellDrawState state,
                               FlagWord<CellColorFlag> flags);

 private:
  // The table these hooks belong to.
  TableControl& table();
};
