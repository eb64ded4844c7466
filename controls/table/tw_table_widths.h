// TableWidths: the table's services over its columns' widths: a
// column's width, its default, minimum and content widths, fitting,
// minimizing, distributing and reading widths from text, the sums and
// offsets of widths, the dividers and the cell indent (table_widths.cpp).
// TableControl inherits them public, as Control inherits
// ControlAttributes; they work on the table they belong to. A column's
// minimum width is the table's hook (column_min_width), which classes
// refine.
#pragma once

#include <cstdint>

#include "controls/table/tw_table_flags.h"
#include "core/tw_flag_word.h"

class TableControl;

class TableWidths {
 public:
  int32_t column_width_get(int32_t column) const;
  bool column_width_set(int32_t column, int32_t width);
  // Whether the table's window can measure widths (it exists and has a
  // client area); the default widths made before it could are worked out
  // again at the next layout that can.
  bool widths_measurable() const;
  void provisional_widths_measure();
  int32_t column_default_width(int32_t column);
  int32_t column_width_default(int32_t column);
  int32_t column_content_width(int32_t column);
  bool column_fit(int32_t column, FlagWord<ColumnWidthFlag> flags);
  bool column_width_minimize(int32_t column, FlagWord<ColumnWidthFlag> flags);
  void columns_fit(FlagWord<ColumnWidthFlag> flags);
  void columns_minimize(FlagWord<ColumnWidthFlag> flags);
  void column_widths_default(FlagWord<ColumnWidthFlag> flags);
  // Kinds: 1 default widths, 2 and 4 minimum widths, 3 current widths, 5
  // content widths.
  bool column_widths_distribute(int32_t kind, FlagWord<ColumnWidthFlag> flags);
  bool column_widths_from_text(const char* text);
  int32_t columns_width_total() const;
  int32_t columns_width_sum() const;
  int32_t columns_span_width() const;
  int32_t column_offset(int32_t n) const;
  int32_t lines_shown() const;
  int32_t lines_first_count_shown() const;
  int32_t divider_width_get() const;
  double cell_indent_get(int32_t column) const;
  int32_t cell_indent_pixels(int32_t column) const;
  int32_t inner_width_get() const;

 private:
  // The table these services belong to.
  TableControl& table();
  const TableControl& table() const;
};
