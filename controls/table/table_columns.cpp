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

// Copies the settings and the header but makes its own choices list, since each column owns the
// one it holds.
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
  // A template that points to the other column's list is turned to the clone. Left alone, it would
  // dangle once the other column is destroyed. A template from elsewhere stays shared by both
  // columns.
  if (other.choices) {
    choices.reset(other.choices->clone());
    if (other.template_control == other.choices.get()) template_control = choices.get();
  }
}

// No flag means left. The setters below never leave both flags on, but if they were set together
// from outside, right would win.
char TableColumn::alignment_get() const {
  if (flags.has(ColumnFlag::RightAligned)) return kColumnAlignRight;
  if (flags.has(ColumnFlag::Centred)) return kColumnAlignCentre;
  return kColumnAlignLeft;
}

// Any code other than centre or right ends as left. The calls do not disturb each other, because
// switching one flag off leaves the other alone: for centre, the second call only clears
// RightAligned.
void TableColumn::alignment_set(char code) {
  centred_set(code == kColumnAlignCentre);
  right_aligned_set(code == kColumnAlignRight);
}

// Switching one alignment on removes the other, which keeps the two flags exclusive.
void TableColumn::centred_set(bool on) {
  flags.set(ColumnFlag::Centred, on);
  if (on) flags.remove(ColumnFlag::RightAligned);
}

void TableColumn::right_aligned_set(bool on) {
  flags.set(ColumnFlag::RightAligned, on);
  if (on) flags.remove(ColumnFlag::Centred);
}

// Starts from no colour, so that what the caller had in out does not show through if the text sets
// nothing.
void TableColumn::default_colour(Color& out) const {
  out = Color::none();
  out.parse(default_text);
}

// The early return matters because the focus highlight calls this for every column on each update,
// and only headers whose brightness changed should be redrawn.
void TableColumn::brightness_set(float value) {
  if (header.brightness == value) return;
  header.brightness = value;
  header.invalidate();
}

// ---- Kept column indexes ----

void TableControl::column_indexes_remap(const std::function<int32_t(int32_t)>& map, bool header_second) {
  // A negative index means that no column is set, so it is never mapped and the map functions need
  // not handle it.
  auto follow = [&](int32_t& index) {
    if (index >= 0) index = map(index);
  };
  for (int32_t& c : sort_columns) follow(c);
  follow(row_switch_column);
  follow(row_number_column);
  follow(row_lock_column);
  follow(header_columns[0]);
  // This index follows only on request: column_move asks for it and column_insert does not.
  if (header_second) follow(header_columns[1]);
  follow(header_columns[2]);
  follow(focus_column_);
  follow(hot_column_);
  follow(drag_column);
}

// Gives the headers consecutive order numbers from left to right, starting at 3 when there is a
// row button and at 2 otherwise, so three columns get 3, 4, 5 or 2, 3, 4. It has to run after each
// change to the order of columns_.
void TableControl::headers_renumber() {
  const int32_t first = row_button_ ? 3 : 2;
  for (int32_t c = 0; c < column_count(); ++c) columns_[c]->header.order_set(first + c);
}

// ---- Creating ----

TableControl& TableColumnServices::table() { return static_cast<TableControl&>(*this); }

// The cast holds only because this class is a base of TableControl; an object of any other kind
// would make it undefined behaviour.
const TableControl& TableColumnServices::table() const { return static_cast<const TableControl&>(*this); }

// Answers null for any index outside the table, -1 included, so the other methods use it as their
// range check. The table keeps ownership of the column.
TableColumn* TableColumnServices::column_get(int32_t column) const {
  if (column < 0 || column >= table().column_count()) return nullptr;
  return table().columns_[column].get();
}

Combobox* TableColumnServices::column_choices_get(int32_t column) const {
  TableColumn* col = column_get(column);
  return col ? col->choices.get() : nullptr;
}

// The table's subcontrol is the header inside the column object, so that object must not change
// address. It does not, since columns_ holds pointers and inserting or rotating moves only those.
void TableControl::column_attach(TableColumn& column, const char* name) {
  ButtonControl& h = column.header;
  subcontrol_add(&h);
  if (window()) h.window_set(window());
  h.focusable_set(false);
  h.text_set(name ? name : "");
  h.button_flags.add(ButtonFlag::HeaderCell);
  h.options2_set(ControlOption2::PartOfOwner, true);
}

TableColumn* TableColumnServices::column_insert(int32_t index, const char* name, FlagWord<ColumnFlag> flags,
                                                FlagWord<ColumnLayoutFlag> layout, double width_factor) {
  // An index out of range is not refused: -5 inserts at the front, and one beyond the end appends.
  index = std::clamp(index, 0, table().column_count());
  auto made = std::make_unique<TableColumn>();
  TableColumn* column = made.get();
  column->flags = flags;
  column->layout_flags = layout;
  column->width_factor = width_factor;
  // If both sort flags are given, the second test wins and the method is 3.
  if (flags.has(ColumnFlag::SortNumeric)) column->sort_method = 1;
  if (flags.has(ColumnFlag::SortNumericBlanksLow)) column->sort_method = 3;
  table().columns_.insert(table().columns_.begin() + index, std::move(made));
  table().column_attach(*column, name);
  // Each row gets a cell at the same index, because cells and columns are matched by position
  // alone.
  for (auto& row : table().rows_) row->cells.insert(row->cells.begin() + index, TableCell());
  // Columns at or after the new one have moved right: after an insert at 2, a focus column of 2
  // becomes 3 and one of 1 stays.
  table().column_indexes_remap([index](int32_t c) { return c >= index ? c + 1 : c; }, false);
  table().headers_renumber();
  table().cell_controls_number();
  // Worked out only now that the column stands in the table with its caption. When widths cannot
  // be measured yet, the result is flagged as provisional.
  column->width = std::max(kColumnWidthMinimum, table().column_default_width(index));
  column->width_provisional = !table().widths_measurable();
  // This covers only the rows that exist now.
  if (flags.has(ColumnFlag::WideCells)) {
    for (auto& row : table().rows_) row->cells[index].flags.add(CellFlag::Wide);
  }
  return column;
}

namespace {

// Every existing row's cell of a new column takes the column's default.
void column_cells_default(TableControl& table, int32_t column) {
  // Redrawing is held back while the rows are filled, and then the former setting is restored
  // instead of plain true, so a caller that had switched it off keeps it off.
  const bool redraw = table.auto_redraw;
  table.auto_redraw = false;
  for (int32_t r = 0; r < table.row_count(); ++r) table.cell_default_set(r, column, true);
  table.auto_redraw = redraw;
}

// Needed because column_insert may clamp the requested index, so the caller's number need not be
// where the column ended up.
int32_t column_index_of(const TableControl& table, const TableColumn* column) {
  for (int32_t c = 0; c < table.column_count(); ++c) {
    if (table.column_get(c) == column) return c;
  }
  return -1;
}

}  // namespace

// Adds a text column that takes ownership of the given list, which may be null. ChoicesButton is
// not kept on the column but becomes the list's DropButtonAlways flag, and typing is barred only
// when ChoicesButton and ChoicesPickOnly are both given.
TableColumn* TableColumnServices::column_insert_with_choices(int32_t index, const char* name,
                                                             FlagWord<ColumnFlag> flags,
                                                             FlagWord<ColumnLayoutFlag> layout, double width_factor,
                                                             std::unique_ptr<Combobox> choices) {
  const bool button = flags.has(ColumnFlag::ChoicesButton);
  const bool pick_only = flags.has_all(ColumnFlag::ChoicesButton | ColumnFlag::ChoicesPickOnly);
  TableColumn* column = column_insert(index, name, flags.without(ColumnFlag::ChoicesButton), layout, width_factor);
  column->type = TableColumnType::Text;
  if (choices) {
    // The plain pointer is taken before the move, since choices is null afterwards.
    Combobox* box = choices.get();
    column->choices = std::move(choices);
    column->template_control = box;
    box->combo_flags.set(ComboFlag::DropButtonAlways, button);
    if (layout.has(ColumnLayoutFlag::Password)) box->password_set();
    if (pick_only) box->editable_set(false);
  }
  column_cells_default(table(), column_index_of(table(), column));
  return column;
}

// A read-only column, or one flagged NoChoices, gets no list, so column_choices_get returns null
// for it.
TableColumn* TableColumnServices::column_insert_text(int32_t index, const char* name, FlagWord<ColumnFlag> flags,
                                                     FlagWord<ColumnLayoutFlag> layout, double width_factor) {
  std::unique_ptr<Combobox> choices;
  if (!flags.has(ColumnFlag::ReadOnly | ColumnFlag::NoChoices)) choices = std::make_unique<Combobox>();
  return column_insert_with_choices(index, name, flags, layout, width_factor, std::move(choices));
}

TableColumn* TableColumnServices::column_add(const char* name, FlagWord<ColumnFlag> flags,
                                             FlagWord<ColumnLayoutFlag> layout, double width_factor) {
  return column_insert_text(table().column_count(), name, flags, layout, width_factor);
}

// Neither sets a type nor fills the cells with defaults. The caller has to do both, as
// column_add_check does.
TableColumn* TableColumnServices::column_add_plain(const char* name, FlagWord<ColumnFlag> flags,
                                                   FlagWord<ColumnLayoutFlag> layout, double width_factor) {
  return column_insert(table().column_count(), name, flags, layout, width_factor);
}

// The added SortNumeric flag makes column_insert choose sort method 1. The type is set before the
// cells take their defaults, and the new column is the last one, hence count - 1.
TableColumn* TableColumnServices::column_add_check(const char* name, FlagWord<ColumnFlag> flags,
                                                   FlagWord<ColumnLayoutFlag> layout, double width_factor) {
  TableColumn* column =
      column_add_plain(name, flags.with(ColumnFlag::SortNumeric | ColumnFlag::NotSearchable), layout, width_factor);
  column->type = TableColumnType::Check;
  column_cells_default(table(), table().column_count() - 1);
  return column;
}

// column_add has already filled the cells while the column was plain text without a default, so
// they are filled again once the type and default text are set. kUnsetInt leaves the default text
// empty.
TableColumn* TableColumnServices::column_add_int(const char* name, FlagWord<ColumnFlag> flags,
                                                 FlagWord<ColumnLayoutFlag> layout, double width_factor,
                                                 int32_t default_value) {
  TableColumn* column = column_add(name, flags, layout, width_factor);
  column->type = TableColumnType::Integer;
  if (default_value != kUnsetInt) column->default_text.append_int(default_value);
  // There is no list to limit when the flags ruled one out. The limits lie one inside the 32-bit
  // range at either end.
  if (Combobox* box = column->choices.get()) box->numeric_set(-2147483647.0, 2147483646.0);
  column_cells_default(table(), table().column_count() - 1);
  return column;
}

// The column is created with an empty caption, so the width that column_insert chose did not know
// the real one. It is therefore set again after the wide caption is in place.
TableColumn* TableColumnServices::column_add_wide_name(const char16_t* name, FlagWord<ColumnFlag> flags,
                                                       FlagWord<ColumnLayoutFlag> layout, double width_factor) {
  TableColumn* column = column_add("", flags, layout, width_factor);
  column->header.text_set_wide(name ? name : u"");
  table().column_width_default(table().column_count() - 1);
  return column;
}

// ---- Moving ----

bool TableColumnServices::column_move(int32_t from, int32_t to, FlagWord<ColumnMoveFlag> flags) {
  if (from == to || !column_get(from) || !column_get(to)) return false;
  // The move is treated as a series of swaps with a neighbour, to the right or to the left.
  const int32_t step = from < to ? 1 : -1;
  ControlRef self(&table());
  if (!flags.has(ColumnMoveFlag::Quiet)) {
    // Each step is offered before anything changes. A move from 1 to 4 asks about 1 to 2, 2 to 3
    // and 3 to 4, and a single veto cancels the whole move.
    for (int32_t c = from; c != to; c += step) {
      if (table().column_move_veto(c, c + step)) return false;
    }
    // The veto handlers may have destroyed the table or removed columns, so both ends are looked
    // up again.
    if (!self.alive() || !column_get(from) || !column_get(to)) return false;
  }
  // Editing is finished while the cell is still at its old index.
  table().cell_edit_finish();
  if (!self.alive()) return false;
  // Shifts the items in between by one place. With A B C D E, moving 1 to 3 gives A C D B E, and
  // moving 3 to 1 gives A D B C E. The same rotation is used for columns and cells, which keeps
  // them matched.
  auto rotate = [&](auto& items) {
    if (from < to) {
      std::rotate(items.begin() + from, items.begin() + from + 1, items.begin() + to + 1);
    } else {
      std::rotate(items.begin() + to, items.begin() + from, items.begin() + from + 1);
    }
  };
  rotate(table().columns_);
  for (auto& row : table().rows_) rotate(row->cells);
  // Mirrors the rotation for the kept indexes: for a move from 1 to 3, index 1 becomes 3, 2
  // becomes 1, 3 becomes 2, and the rest stay.
  table().column_indexes_remap(
      [from, to](int32_t c) {
        if (c == from) return to;
        if (from < to && c > from && c <= to) return c - 1;
        if (from > to && c >= to && c < from) return c + 1;
        return c;
      },
      true);
  table().headers_renumber();
  table().cell_controls_number();
  table().options_set(ControlOption::Modified, true);
  if (!flags.has(ColumnMoveFlag::NoRelayout) && table().is_displayed()) {
    // The headings go over their columns' new places.
    table().relayout();
    if (self.alive()) table().invalidate();
  }
  // The move itself is complete at this point, so the answer is true even if the relayout
  // destroyed the table.
  if (!self.alive()) return true;
  if (!flags.has(ColumnMoveFlag::Quiet)) {
    // The notices repeat the steps that were offered before, and stop as soon as a handler
    // destroys the table.
    for (int32_t c = from; c != to && self.alive(); c += step) table().column_move_notice(c, c + step);
  }
  return true;
}

// ---- Finding ----

int32_t TableColumnServices::column_find(const char* name, bool exact) const {
  // Titles are compared in the table's code page, where a character that does not fit turns into a
  // question mark. column_find_wide compares the captions without that loss. The first match wins
  // in both.
  String wanted(name);
  for (int32_t c = 0; c < table().column_count(); ++c) {
    String title = column_name_get(c);
    if (exact ? title.equals(wanted) : title.equals_nocase(wanted)) return c;
  }
  return -1;
}

// A null name is taken as empty and so finds the first column without a caption.
int32_t TableColumnServices::column_find_wide(const char16_t* name, bool exact) const {
  for (int32_t c = 0; c < table().column_count(); ++c) {
    if (table().columns_[c]->header.caption.compare_wide_case(name ? name : u"", exact) == 0) return c;
  }
  return -1;
}

// Compares the text as displayed and returns a row index, not a position on screen. Hidden rows
// are searched too.
int32_t TableColumnServices::row_find(int32_t column, const String& wide_text, bool exact) const {
  if (!column_get(column)) return -1;
  for (int32_t r = 0; r < table().row_count(); ++r) {
    if (table().cell_display_text_get(r, column).compare_string_wide_case(wide_text, exact) == 0) return r;
  }
  return -1;
}

int32_t TableColumnServices::first_editable_column(int32_t row) const {
  for (int32_t c = 0; c < table().column_count(); ++c) {
    if (!table().columns_[c]->is_read_only() && table().cell_editable(row, c)) return c;
  }
  return -1;
}

// ---- Headers ----

ButtonControl* TableColumnServices::column_header_get(int32_t column) const {
  TableColumn* col = column_get(column);
  return col ? &col->header : nullptr;
}

// Compares addresses, so only this table's own header objects match, and null never does.
bool TableColumnServices::is_column_header(const Control* control) const {
  for (const auto& column : table().columns_) {
    if (&column->header == control) return true;
  }
  return false;
}

const String* TableColumnServices::column_help_topic_get(int32_t column) const {
  TableColumn* col = column_get(column);
  return col ? &col->header.help().topic : nullptr;
}

bool TableColumnServices::column_help_topic_set(int32_t column, const char* topic) {
  TableColumn* col = column_get(column);
  if (!col) return false;
  col->header.help_edit().topic = topic;
  return true;
}

// A missing column gives an empty string, which cannot be told from an empty caption.
String TableColumnServices::column_name_get(int32_t column) const {
  TableColumn* col = column_get(column);
  String name;
  if (col) wide_string_to_multibyte(col->header.caption, &name, table().code_page_get(), "?", 0);
  return name;
}

bool TableColumnServices::column_name_set(int32_t column, const char* name) {
  TableColumn* col = column_get(column);
  if (!col) return false;
  col->header.text_set(name ? name : "");
  return true;
}

bool TableColumnServices::column_balloon_set(int32_t column, const char* text) {
  TableColumn* col = column_get(column);
  if (!col) return false;
  col->header.balloon_edit().text = text;
  return true;
}

bool TableColumnServices::column_alignment_set(int32_t column, char code) {
  TableColumn* col = column_get(column);
  if (!col) return false;
  col->alignment_set(code);
  Rect body;
  // Only the area below the header is redrawn, since the change concerns the cells.
  if (column_body_rect_get(column, body)) table().invalidate_rect(body);
  return true;
}

// Takes left and right from the header and runs from just under it to the bottom of the inner
// area. With a header bottom of 20 and a border of 1, the top is 22. When the column is missing,
// out is left untouched.
bool TableColumnServices::column_body_rect_get(int32_t column, Rect& out) const {
  TableColumn* col = column_get(column);
  if (!col) return false;
  out = col->header.rect_get();
  out.top = out.bottom + table().border_px() + 1;
  out.bottom = table().inner_rect_get().bottom;
  if (column == 0) out.left += table().border_px();
  return true;
}

// ---- Hiding ----

bool TableColumnServices::column_hidden(int32_t column) const {
  TableColumn* col = column_get(column);
  // A missing column counts as hidden here, in line with column_shown, which answers false for it.
  return !col || col->hidden;
}

// False means only that the column does not exist. Setting the state it already has gives true
// without a new sort or notice.
bool TableColumnServices::column_hidden_set(int32_t column, bool hidden) {
  TableColumn* col = column_get(column);
  if (!col) return false;
  if (col->hidden == hidden) return true;
  col->hidden = hidden;
  ControlRef self(&table());
  // Sorting runs with the new state already stored, and it can destroy the table, hence the test
  // before the notice.
  table().rows_sort();
  if (self.alive()) table().column_visibility_notice(column);
  return true;
}

bool TableColumnServices::column_hidden_toggle(int32_t column) {
  return column_hidden_set(column, !column_hidden(column));
}

bool TableColumnServices::column_shown(int32_t column) const {
  TableColumn* col = column_get(column);
  return col && col->is_shown();
}

// Includes index itself in the search and takes a negative one as 0. When nothing more is shown
// the result is the column count, which is no valid column, so callers have to check it.
int32_t TableColumnServices::column_next_shown(int32_t index) const {
  index = std::max(index, 0);
  while (index < table().column_count() && !column_shown(index)) ++index;
  return index;
}

// ---- Sort methods ----

int32_t TableColumnServices::column_sort_method_get(int32_t column) const {
  TableColumn* col = column_get(column);
  return col ? col->sort_method : -1;
}

// False covers both a missing column and a method that is already set, so true means that
// something changed.
bool TableColumnServices::column_sort_method_set(int32_t column, int32_t method) {
  TableColumn* col = column_get(column);
  if (!col || col->sort_method == method) return false;
  col->sort_method = method;
  return true;
}

bool TableColumnServices::column_sort_method_change(int32_t column, int32_t method) {
  if (!column_sort_method_set(column, method)) return false;
  // Rows are sorted again only while a sort is in force, which a first sort column of 0 or more
  // shows.
  if (table().sort_columns[0] >= 0) table().rows_sort();
  return true;
}

// ---- Queries ----

bool TableColumnServices::column_is_check(int32_t column) const {
  TableColumn* col = column_get(column);
  return col && col->is_checkbox();
}

bool TableColumnServices::column_is_text_like(int32_t column) const {
  TableColumn* col = column_get(column);
  return col && (col->type == TableColumnType::Text || col->type == TableColumnType::Integer) && !col->is_read_only();
}

// Narrower than column_is_text_like, because it also refuses columns whose values can only be
// picked from a list. The fill and trim dialogs offer just the columns that pass this test.
bool TableColumnServices::column_is_free_text(int32_t column) const {
  if (!column_is_text_like(column)) return false;
  return !column_get(column)->chooser_pick_only();
}

bool TableColumnServices::column_is_read_only_text(int32_t column) const {
  TableColumn* col = column_get(column);
  return col && col->type == TableColumnType::Text && col->is_read_only();
}

bool TableColumnServices::column_is_wide(int32_t column) const {
  TableColumn* col = column_get(column);
  return col && col->flags.has(ColumnFlag::WideCells);
}

bool TableColumnServices::column_is_multiline(int32_t column) const {
  TableColumn* col = column_get(column);
  return col && col->multiline_cells();
}

bool TableColumnServices::column_multi_mark(int32_t column) const {
  TableColumn* col = column_get(column);
  return col && col->flags.has(ColumnFlag::MultiMark);
}

// The exact opposite of column_not_read_only for every index: a missing column counts as read-only
// in both.
bool TableColumnServices::column_read_only_or_absent(int32_t column) const {
  TableColumn* col = column_get(column);
  return !col || col->is_read_only();
}

bool TableColumnServices::column_not_read_only(int32_t column) const {
  TableColumn* col = column_get(column);
  return col && !col->is_read_only();
}

// Looks at the cells themselves and not at the column's WideCells flag, because a cell carries its
// own wide flag. It stops at the first one found.
bool TableColumnServices::column_has_wide_cell(int32_t column) const {
  if (!column_get(column)) return false;
  for (const auto& row : table().rows_) {
    if (row->cells[column].is_wide()) return true;
  }
  return false;
}

bool TableColumnServices::column_is_password(int32_t column) const {
  TableColumn* col = column_get(column);
  return col && col->is_password();
}

bool TableColumnServices::column_sortable(int32_t column) const {
  TableColumn* col = column_get(column);
  return col && !col->layout_flags.has(ColumnLayoutFlag::NotSortable | ColumnLayoutFlag::Password);
}

bool TableColumnServices::column_updates_window(int32_t column) const {
  TableColumn* col = column_get(column);
  return col && col->flags.has(ColumnFlag::UpdatesWindow);
}

// A password column is held back even when it lacks the NotExported flag.
bool TableColumnServices::column_leaves_table(int32_t column) const {
  TableColumn* col = column_get(column);
  return col && !col->is_password() && !col->flags.has(ColumnFlag::NotExported);
}

// ---- The highlighted focus column and the header's height ----

void TableColumnServices::focus_column_highlight_set(bool on) {
  // The flag is stored in the negative, so on clears it. Switching off puts every header back to
  // normal brightness at once, while switching on shows nothing until the next
  // focus_column_highlight_update.
  table().table_flags.set(TableFlag::NoFocusHighlight, !on);
  if (!on) {
    for (auto& column : table().columns_) column->brightness_set(1.0f);
  }
}

void TableColumnServices::focus_column_highlight_update() {
  if (table().table_flags.has(TableFlag::NoFocusHighlight)) return;
  const float bright = static_cast<float>(setting_double_get(kSettingTableFocusColumnBright));
  for (int32_t c = 0; c < table().column_count(); ++c) {
    // A disabled table highlights no column, so its focus header returns to 1.0 on the next
    // update.
    const bool focus = c == table().focus_column_ && table().is_enabled();
    table().columns_[c]->brightness_set(focus ? bright : 1.0f);
  }
}

void TableColumnServices::header_height_update() {
  // The first column's header sets the height for the whole row, hidden or not; a table without
  // columns uses the line height instead.
  table().header_height =
      table().columns_.empty() ? table().line_height_ensure() : table().columns_.front()->header.natural_height_get(0);
}
