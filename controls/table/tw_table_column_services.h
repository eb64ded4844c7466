// TableColumnServices: the table's services over its columns: a column
// and its choices, creating columns of each kind, moving them (each step
// vetoed and told), finding columns and rows by text, the headers, the
// help topic, names, balloons and alignment, hiding and showing, the sort
// method, the queries by column, and the highlighted focus column
// (table_columns.cpp). TableControl inherits them public, as Control
// inherits ControlAttributes; they work on the table they belong to. The
// column count and the column records themselves are the table's.
#pragma once

#include <cstdint>
#include <memory>

#include "controls/table/tw_table_columns.h"
#include "controls/table/tw_table_flags.h"
#include "core/tw_flag_word.h"
#include "core/tw_geometry.h"
#include "core/tw_string.h"

class ButtonControl;
class Combobox;
class Control;
class TableControl;

class TableColumnServices {
 public:
  TableColumn* column_get(int32_t column) const;
  Combobox* column_choices_get(int32_t column) const;
  TableColumn* column_insert(int32_t index, const char* name, FlagWord<ColumnFlag> flags,
                             FlagWord<ColumnLayoutFlag> layout, double width_factor);
  TableColumn* column_insert_with_choices(int32_t index, const char* name, FlagWord<ColumnFlag> flags,
                                          FlagWord<ColumnLayoutFlag> layout, double width_factor,
                                          std::unique_ptr<Combobox> choices);
  TableColumn* column_insert_text(int32_t index, const char* name, FlagWord<ColumnFlag> flags,
                                  FlagWord<ColumnLayoutFlag> layout, double width_factor);
  TableColumn* column_add(const char* name, FlagWord<ColumnFlag> flags, FlagWord<ColumnLayoutFlag> layout,
                          double width_factor);
  TableColumn* column_add_plain(const char* name, FlagWord<ColumnFlag> flags, FlagWord<ColumnLayoutFlag> layout,
                                double width_factor);
  TableColumn* column_add_check(const char* name, FlagWord<ColumnFlag> flags, FlagWord<ColumnLayoutFlag> layout,
                                double width_factor);
  TableColumn* column_add_int(const char* name, FlagWord<ColumnFlag> flags, FlagWord<ColumnLayoutFlag> layout,
                              double width_factor, int32_t default_value);
  TableColumn* column_add_wide_name(const char16_t* name, FlagWord<ColumnFlag> flags, FlagWord<ColumnLayoutFlag> layout,
                                    double width_factor);
  bool column_move(int32_t from, int32_t to, FlagWord<ColumnMoveFlag> flags);
  int32_t column_find(const char* name, bool exact) const;
  int32_t column_find_wide(const char16_t* name, bool exact) const;
  int32_t row_find(int32_t column, const String& wide_text, bool exact) const;
  int32_t first_editable_column(int32_t row) const;
  ButtonControl* column_header_get(int32_t column) const;
  bool is_column_header(const Control* control) const;
  // The help topic of the column's header; null for a bad index.
  const String* column_help_topic_get(int32_t column) const;
  bool column_help_topic_set(int32_t column, const char* topic);
  String column_name_get(int32_t column) const;
  bool column_name_set(int32_t column, const char* name);
  bool column_balloon_set(int32_t column, const char* text);
  // 'a' centre, 'b' right, anything else left; the column is redrawn.
  bool column_alignment_set(int32_t column, char code);
  bool column_body_rect_get(int32_t column, Rect& out) const;
  bool column_hidden(int32_t column) const;
  bool column_hidden_set(int32_t column, bool hidden);
  bool column_hidden_toggle(int32_t column);
  bool column_shown(int32_t column) const;
  int32_t column_next_shown(int32_t index) const;
  int32_t column_sort_method_get(int32_t column) const;
  bool column_sort_method_set(int32_t column, int32_t method);
  bool column_sort_method_change(int32_t column, int32_t method);
  // Queries by column (false for a bad index unless said).
  bool column_is_check(int32_t column) const;
  bool column_is_text_like(int32_t column) const;
  bool column_is_free_text(int32_t column) const;
  bool column_is_read_only_text(int32_t column) const;
  bool column_is_wide(int32_t column) const;
  bool column_is_multiline(int32_t column) const;
  bool column_multi_mark(int32_t column) const;
  bool column_read_only_or_absent(int32_t column) const;  // true for a bad index
  bool column_not_read_only(int32_t column) const;
  bool column_has_wide_cell(int32_t column) const;
  bool column_is_password(int32_t column) const;
  bool column_sortable(int32_t column) const;
  bool column_updates_window(int32_t column) const;
  // Whether the column's cells may be written out of the table (never a
  // password column's, and never a column kept from export).
  bool column_leaves_table(int32_t column) const;
  void focus_column_highlight_set(bool on);
  void focus_column_highlight_update();
  void header_height_update();

 private:
  // The table these services belong to.
  TableControl& table();
  const TableControl& table() const;
};
