// The columns: a column's alignment and small options, creating columns of
// each type (every row gets its new cell), moving them (each step offered
// to the window, the table and its owners), finding them, their headers,
// hiding them, their sort method, the highlighted focus column, and the
// column indexes the table keeps, which follow every insert and move.
#include <algorithm>

#include "controls/host/tw_control_host.h"
#include "controls/table/tw_table.h"
#include "core/tw_codepage_convert.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

// ---- TableColumn ----

TableColumn::TableColumn() { header.button_flags.add(ButtonFlag::HeaderCell); }

TableColumn::TableColumn(const TableColumn& other)
    : type(other.type),
      flags(other.flags),
      layout_flags(other.layout_flags),
      control_type(other.control_type),
      width(other.width),
      width_provisional(other.width_provisional),
      marked_row(other.marked_row),
      header(other.header),
      template_control(other.template_control),
      sort_method(other.sort_method),
      default_text(other.default_text),
      width_factor(other.width_factor),
      hidden(other.hidden),
      code_page(other.code_page),
      reset_kind(other.reset_kind),
      id(other.id) {
  if (other.choices) {
    choices.reset(other.choices->clone());
    if (other.template_control == other.choices.get()) template_control = choices.get();
  }
}

char TableColumn::alignment_get() const {
  if (flags.has(ColumnFlag::RightAligned)) return kColumnAlignRight;
  if (flags.has(ColumnFlag::Centred)) return kColumnAlignCentre;
  return kColumnAlignLeft;
}

void TableColumn::alignment_set(char code) {
  centred_set(code == kColumnAlignCentre);
  right_aligned_set(code == kColumnAlignRight);
}

void TableColumn::centred_set(bool on) {
  flags.set(ColumnFlag::Centred, on);
  if (on) flags.remove(ColumnFlag::RightAligned);
}

void TableColumn::right_aligned_set(bool on) {
  flags.set(ColumnFlag::RightAligned, on);
  if (on) flags.remove(ColumnFlag::Centred);
}

void TableColumn::default_colour(Color& out) const {
  out = Color::none();
  out.parse(default_text);
}

void TableColumn::brightness_set(float value) {
  if (header.brightness == value) return;
  header.brightness = value;
  header.invalidate();
}

// ---- Kept column indexes ----

void TableControl::column_indexes_remap(const std::function<int32_t(int32_t)>& map, bool header_second) {
  auto follow = [&](int32_t& index) {
    if (index >= 0) index = map(index);
  };
  for (int32_t& c : sort_columns) follow(c);
  follow(row_switch_column);
  follow(row_number_column);
  follow(row_lock_column);
  follow(header_columns[0]);
  if (header_second) follow(header_columns[1]);
  follow(header_columns[2]);
  follow(focus_column_);
  follow(hot_column_);
  follow(drag_column);
}

void TableControl::headers_renumber() {
  const int32_t first = row_button_ ? 3 : 2;
  for (int32_t c = 0; c < column_count(); ++c) columns_[c]->header.order_set(first + c);
}

// ---- Creating ----

TableColumn* TableControl::column_get(int32_t column) const {
  if (column < 0 || column >= column_count()) return nullptr;
  return columns_[column].get();
}

Combobox* TableControl::column_choices_get(int32_t column) const {
  TableColumn* col = column_get(column);
  return col ? col->choices.get() : nullptr;
}

void TableControl::column_attach(TableColumn& column, const char* name) {
  ButtonControl& h = column.header;
  subcontrol_add(&h);
  if (window()) h.window_set(window());
  h.focusable_set(false);
  h.text_set(name ? name : "");
  h.button_flags.add(ButtonFlag::HeaderCell);
  h.options2_set(ControlOption2::PartOfOwner, true);
}

TableColumn* TableControl::column_insert(int32_t index, const char* name, FlagWord<ColumnFlag> flags,
                                         FlagWord<ColumnLayoutFlag> layout, double width_factor) {
  index = std::clamp(index, 0, column_count());
  auto made = std::make_unique<TableColumn>();
  TableColumn* column = made.get();
  column->flags = flags;
  column->layout_flags = layout;
  column->width_factor = width_factor;
  if (flags.has(ColumnFlag::SortNumeric)) column->sort_method = 1;
  if (flags.has(ColumnFlag::SortNumericBlanksLow)) column->sort_method = 3;
  columns_.insert(columns_.begin() + index, std::move(made));
  column_attach(*column, name);
  for (auto& row : rows_) row->cells.insert(row->cells.begin() + index, TableCell());
  column_indexes_remap([index](int32_t c) { return c >= index ? c + 1 : c; }, false);
  headers_renumber();
  cell_controls_number();
  column->width = std::max(kColumnWidthMinimum, column_default_width(index));
  column->width_provisional = !widths_measurable();
  if (flags.has(ColumnFlag::WideCells)) {
    for (auto& row : rows_) row->cells[index].flags.add(CellFlag::Wide);
  }
  return column;
}

namespace {

// Every existing row's cell of a new column takes the column's default.
void column_cells_default(TableControl& table, int32_t column) {
  const bool redraw = table.auto_redraw;
  table.auto_redraw = false;
  for (int32_t r = 0; r < table.row_count(); ++r) table.cell_default_set(r, column, true);
  table.auto_redraw = redraw;
}

int32_t column_index_of(const TableControl& table, const TableColumn* column) {
  for (int32_t c = 0; c < table.column_count(); ++c) {
    if (table.column_get(c) == column) return c;
  }
  return -1;
}

}  // namespace

TableColumn* TableControl::column_insert_with_choices(int32_t index, const char* name, FlagWord<ColumnFlag> flags,
                                                      FlagWord<ColumnLayoutFlag> layout, double width_factor,
                                                      std::unique_ptr<Combobox> choices) {
  const bool button = flags.has(ColumnFlag::ChoicesButton);
  const bool pick_only = flags.has_all(ColumnFlag::ChoicesButton | ColumnFlag::ChoicesPickOnly);
  TableColumn* column = column_insert(index, name, flags.without(ColumnFlag::ChoicesButton), layout, width_factor);
  column->type = TableColumnType::Text;
  if (choices) {
    Combobox* box = choices.get();
    column->choices = std::move(choices);
    column->template_control = box;
    box->combo_flags.set(ComboFlag::DropButtonAlways, button);
    if (layout.has(ColumnLayoutFlag::Password)) box->password_set();
    if (pick_only) box->editable_set(false);
  }
  column_cells_default(*this, column_index_of(*this, column));
  return column;
}

TableColumn* TableControl::column_insert_text(int32_t index, const char* name, FlagWord<ColumnFlag> flags,
                                              FlagWord<ColumnLayoutFlag> layout, double width_factor) {
  std::unique_ptr<Combobox> choices;
  if (!flags.has(ColumnFlag::ReadOnly | ColumnFlag::NoChoices)) choices = std::make_unique<Combobox>();
  return column_insert_with_choices(index, name, flags, layout, width_factor, std::move(choices));
}

TableColumn* TableControl::column_add(const char* name, FlagWord<ColumnFlag> flags, FlagWord<ColumnLayoutFlag> layout,
                                      double width_factor) {
  return column_insert_text(column_count(), name, flags, layout, width_factor);
}

TableColumn* TableControl::column_add_plain(const char* name, FlagWord<ColumnFlag> flags,
                                            FlagWord<ColumnLayoutFlag> layout, double width_factor) {
  return column_insert(column_count(), name, flags, layout, width_factor);
}

TableColumn* TableControl::column_add_check(const char* name, FlagWord<ColumnFlag> flags,
                                            FlagWord<ColumnLayoutFlag> layout, double width_factor) {
  TableColumn* column =
      column_add_plain(name, flags.with(ColumnFlag::SortNumeric | ColumnFlag::NotSearchable), layout, width_factor);
  column->type = TableColumnType::Check;
  column_cells_default(*this, column_count() - 1);
  return column;
}

TableColumn* TableControl::column_add_int(const char* name, FlagWord<ColumnFlag> flags,
                                          FlagWord<ColumnLayoutFlag> layout, double width_factor,
                                          int32_t default_value) {
  TableColumn* column = column_add(name, flags, layout, width_factor);
  column->type = TableColumnType::Integer;
  if (default_value != kUnsetInt) column->default_text.append_int(default_value);
  if (Combobox* box = column->choices.get()) box->numeric_set(-2147483647.0, 2147483646.0);
  column_cells_default(*this, column_count() - 1);
  return column;
}

TableColumn* TableControl::column_add_wide_name(const char16_t* name, FlagWord<ColumnFlag> flags,
                                                FlagWord<ColumnLayoutFlag> layout, double width_factor) {
  TableColumn* column = column_add("", flags, layout, width_factor);
  column->header.text_set_wide(name ? name : u"");
  column_width_default(column_count() - 1);
  return column;
}

// ---- Moving ----

bool TableControl::column_move(int32_t from, int32_t to, FlagWord<ColumnMoveFlag> flags) {
  if (from == to || !column_get(from) || !column_get(to)) return false;
  const int32_t step = from < to ? 1 : -1;
  ControlRef self(this);
  if (!flags.has(ColumnMoveFlag::Quiet)) {
    for (int32_t c = from; c != to; c += step) {
      if (column_move_veto(c, c + step)) return false;
    }
    if (!self.alive() || !column_get(from) || !column_get(to)) return false;
  }
  cell_edit_finish();
  if (!self.alive()) return false;
  auto rotate = [&](auto& items) {
    if (from < to) {
      std::rotate(items.begin() + from, items.begin() + from + 1, items.begin() + to + 1);
    } else {
      std::rotate(items.begin() + to, items.begin() + from, items.begin() + from + 1);
    }
  };
  rotate(columns_);
  for (auto& row : rows_) rotate(row->cells);
  column_indexes_remap(
      [from, to](int32_t c) {
        if (c == from) return to;
        if (from < to && c > from && c <= to) return c - 1;
        if (from > to && c >= to && c < from) return c + 1;
        return c;
      },
      true);
  headers_renumber();
  cell_controls_number();
  options_set(ControlOption::Modified, true);
  if (!flags.has(ColumnMoveFlag::NoRelayout) && is_displayed()) {
    // The headings go over their columns' new places.
    relayout();
    if (self.alive()) invalidate();
  }
  if (!self.alive()) return true;
  if (!flags.has(ColumnMoveFlag::Quiet)) {
    for (int32_t c = from; c != to && self.alive(); c += step) column_move_notice(c, c + step);
  }
  return true;
}

// ---- Finding ----

int32_t TableControl::column_find(const char* name, bool exact) const {
  String wanted(name);
  for (int32_t c = 0; c < column_count(); ++c) {
    String title = column_name_get(c);
    if (exact ? title.equals(wanted) : title.equals_nocase(wanted)) return c;
  }
  return -1;
}

int32_t TableControl::column_find_wide(const char16_t* name, bool exact) const {
  for (int32_t c = 0; c < column_count(); ++c) {
    if (columns_[c]->header.caption.compare_wide_case(name ? name : u"", exact) == 0) return c;
  }
  return -1;
}

int32_t TableControl::row_find(int32_t column, const String& wide_text, bool exact) const {
  if (!column_get(column)) return -1;
  for (int32_t r = 0; r < row_count(); ++r) {
    if (cell_display_text_get(r, column).compare_string_wide_case(wide_text, exact) == 0) return r;
  }
  return -1;
}

int32_t TableControl::first_editable_column(int32_t row) const {
  for (int32_t c = 0; c < column_count(); ++c) {
    if (!columns_[c]->is_read_only() && cell_editable(row, c)) return c;
  }
  return -1;
}

// ---- Headers ----

ButtonControl* TableControl::column_header_get(int32_t column) const {
  TableColumn* col = column_get(column);
  return col ? &col->header : nullptr;
}

bool TableControl::is_column_header(const Control* control) const {
  for (const auto& column : columns_) {
    if (&column->header == control) return true;
  }
  return false;
}

const String* TableControl::column_help_topic_get(int32_t column) const {
  TableColumn* col = column_get(column);
  return col ? &col->header.help().topic : nullptr;
}

bool TableControl::column_help_topic_set(int32_t column, const char* topic) {
  TableColumn* col = column_get(column);
  if (!col) return false;
  col->header.help_edit().topic = topic;
  return true;
}

String TableControl::column_name_get(int32_t column) const {
  TableColumn* col = column_get(column);
  String name;
  if (col) wide_string_to_multibyte(col->header.caption, &name, code_page_get(), "?", 0);
  return name;
}

bool TableControl::column_name_set(int32_t column, const char* name) {
  TableColumn* col = column_get(column);
  if (!col) return false;
  col->header.text_set(name ? name : "");
  return true;
}

bool TableControl::column_balloon_set(int32_t column, const char* text) {
  TableColumn* col = column_get(column);
  if (!col) return false;
  col->header.balloon_edit().text = text;
  return true;
}

bool TableControl::column_alignment_set(int32_t column, char code) {
  TableColumn* col = column_get(column);
  if (!col) return false;
  col->alignment_set(code);
  Rect body;
  if (column_body_rect_get(column, body)) invalidate_rect(body);
  return true;
}

bool TableControl::column_body_rect_get(int32_t column, Rect& out) const {
  TableColumn* col = column_get(column);
  if (!col) return false;
  out = col->header.rect_get();
  out.top = out.bottom + border_px() + 1;
  out.bottom = inner_rect_get().bottom;
  if (column == 0) out.left += border_px();
  return true;
}

// ---- Hiding ----

bool TableControl::column_hidden(int32_t column) const {
  TableColumn* col = column_get(column);
  return !col || col->hidden;
}

bool TableControl::column_hidden_set(int32_t column, bool hidden) {
  TableColumn* col = column_get(column);
  if (!col) return false;
  if (col->hidden == hidden) return true;
  col->hidden = hidden;
  ControlRef self(this);
  rows_sort();
  if (self.alive()) column_visibility_notice(column);
  return true;
}

bool TableControl::column_hidden_toggle(int32_t column) { return column_hidden_set(column, !column_hidden(column)); }

bool TableControl::column_shown(int32_t column) const {
  TableColumn* col = column_get(column);
  return col && col->is_shown();
}

int32_t TableControl::column_next_shown(int32_t index) const {
  index = std::max(index, 0);
  while (index < column_count() && !column_shown(index)) ++index;
  return index;
}

// ---- Sort methods ----

int32_t TableControl::column_sort_method_get(int32_t column) const {
  TableColumn* col = column_get(column);
  return col ? col->sort_method : -1;
}

bool TableControl::column_sort_method_set(int32_t column, int32_t method) {
  TableColumn* col = column_get(column);
  if (!col || col->sort_method == method) return false;
  col->sort_method = method;
  return true;
}

bool TableControl::column_sort_method_change(int32_t column, int32_t method) {
  if (!column_sort_method_set(column, method)) return false;
  if (sort_columns[0] >= 0) rows_sort();
  return true;
}

// ---- Queries ----

bool TableControl::column_is_check(int32_t column) const {
  TableColumn* col = column_get(column);
  return col && col->is_checkbox();
}

bool TableControl::column_is_text_like(int32_t column) const {
  TableColumn* col = column_get(column);
  return col && (col->type == TableColumnType::Text || col->type == TableColumnType::Integer) && !col->is_read_only();
}

bool TableControl::column_is_free_text(int32_t column) const {
  if (!column_is_text_like(column)) return false;
  return !column_get(column)->chooser_pick_only();
}

bool TableControl::column_is_read_only_text(int32_t column) const {
  TableColumn* col = column_get(column);
  return col && col->type == TableColumnType::Text && col->is_read_only();
}

bool TableControl::column_is_wide(int32_t column) const {
  TableColumn* col = column_get(column);
  return col && col->flags.has(ColumnFlag::WideCells);
}

bool TableControl::column_is_multiline(int32_t column) const {
  TableColumn* col = column_get(column);
  return col && col->multiline_cells();
}

bool TableControl::column_multi_mark(int32_t column) const {
  TableColumn* col = column_get(column);
  return col && col->flags.has(ColumnFlag::MultiMark);
}

bool TableControl::column_read_only_or_absent(int32_t column) const {
  TableColumn* col = column_get(column);
  return !col || col->is_read_only();
}

bool TableControl::column_not_read_only(int32_t column) const {
  TableColumn* col = column_get(column);
  return col && !col->is_read_only();
}

bool TableControl::column_has_wide_cell(int32_t column) const {
  if (!column_get(column)) return false;
  for (const auto& row : rows_) {
    if (row->cells[column].is_wide()) return true;
  }
  return false;
}

bool TableControl::column_is_password(int32_t column) const {
  TableColumn* col = column_get(column);
  return col && col->is_password();
}

bool TableControl::column_sortable(int32_t column) const {
  TableColumn* col = column_get(column);
  return col && !col->layout_flags.has(ColumnLayoutFlag::NotSortable | ColumnLayoutFlag::Password);
}

bool TableControl::column_updates_window(int32_t column) const {
  TableColumn* col = column_get(column);
  return col && col->flags.has(ColumnFlag::UpdatesWindow);
}

bool TableControl::column_leaves_table(int32_t column) const {
  TableColumn* col = column_get(column);
  return col && !col->is_password() && !col->flags.has(ColumnFlag::NotExported);
}

// ---- The highlighted focus column and the header's height ----

void TableControl::focus_column_highlight_set(bool on) {
  table_flags.set(TableFlag::NoFocusHighlight, !on);
  if (!on) {
    for (auto& column : columns_) column->brightness_set(1.0f);
  }
}

void TableControl::focus_column_highlight_update() {
  if (table_flags.has(TableFlag::NoFocusHighlight)) return;
  const float bright = static_cast<float>(setting_double_get(kSettingTableFocusColumnBright));
  for (int32_t c = 0; c < column_count(); ++c) {
    const bool focus = c == focus_column_ && is_enabled();
    columns_[c]->brightness_set(focus ? bright : 1.0f);
  }
}

void TableControl::header_height_update() {
  header_height = columns_.empty() ? line_height_ensure() : columns_.front()->header.natural_height_get(0);
}
