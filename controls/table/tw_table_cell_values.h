// TableCellValues: the table's services over a cell's typed value:
// integers, numbers, dates, items, pictures, glyphs and choices, and a
// cell taken to and from a Var or UTF-16 text by its column's type (the
// exchange the value, the saved state and the table's tools go through;
// table_cell_values.cpp). TableControl inherits them public, as Control
// inherits ControlAttributes; they work on the table they belong to.
#pragma once

#include <cstdint>

#include "core/tw_datetime.h"
#include "core/tw_string.h"
#include "core/tw_var.h"

class Picture;
class TableControl;

class TableCellValues {
 public:
  // ======== Typed values and Var exchange (table/table_cell_values.cpp) ========
  int32_t cell_int_get(int32_t row, int32_t column) const;
  bool cell_int_set(int32_t row, int32_t column, int64_t value);
  double cell_double_get(int32_t row, int32_t column, double fallback) const;
  DateTime cell_date_get(int32_t row, int32_t column) const;
  bool cell_date_set(int32_t row, int32_t column, const DateTime& when);
  int32_t cell_item_get(int32_t row, int32_t column) const;
  bool cell_item_set(int32_t row, int32_t column, int32_t value);
  bool cell_picture_set(int32_t row, int32_t column, Picture* picture);
  bool cell_glyph_set(int32_t row, int32_t column, int32_t glyph);
  int32_t cell_choice_get(int32_t row, int32_t column) const;
  bool cell_choice_set(int32_t row, int32_t column, int32_t data);
  // By the column's type (check "X", integers empty for none, colours as
  // hexadecimal, choices by the combobox kind).
  void cell_to_var(int32_t row, int32_t column, Var& out) const;
  void cell_to_text(int32_t row, int32_t column, String& wide_out) const;
  bool cell_from_var(int32_t row, int32_t column, const Var& value);
  bool cell_from_text(int32_t row, int32_t column, const String& wide_text);

 private:
  // The table these services belong to.
  TableControl& table();
  const TableControl& table() const;
};
