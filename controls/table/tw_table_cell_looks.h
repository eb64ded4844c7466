// TableCellLooks: the table's services over a cell's own look: its text
// colour and bold face, a colour read from text, and the colour picker of
// a colour cell (table_cell_looks.cpp). TableControl inherits them public,
// as Control inherits ControlAttributes; they work on the table they
// belong to.
#pragma once

#include <cstdint>

#include "core/tw_string.h"
#include "draw/tw_color.h"

class TableControl;

class TableCellLooks {
 public:
  // ======== Cell looks (table/table_cell_looks.cpp) ========
  // A cell's own text colour (Color::none(): the table's) and bold face;
  // false without the cell. The cell is redrawn.
  bool cell_color_set(int32_t row, int32_t column, Color color);
  Color cell_color_get(int32_t row, int32_t column) const;
  bool cell_bold_set(int32_t row, int32_t column, bool bold);
  bool cell_bold(int32_t row, int32_t column) const;
  // A colour read from text ("r,g,b", or hexadecimal digits with an
  // optional "#"; blanks ignored); Color::none() when the text holds none.
  Color cell_color_from_text(const String& text) const;
  Color cell_color_from_text_wide(const String& wide_text) const;
  // A click on a colour cell of an editable column: the colour picker at
  // the cell, on its colour; a colour accepted is stored and reported
  // (cell_value_notice). False for a cell that takes no colour.
  bool color_cell_pick(int32_t row, int32_t column);

 private:
  // The table these services belong to.
  TableControl& table();
  const TableControl& table() const;
};
