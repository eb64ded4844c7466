// The table's menus: its context menu (the column menu when raised on a
// heading, the row items, "Table options" and "Table tools"), the heading's
// alignment and sort method, the keyboard's context menu at the focused
// cell, the bookmark, the column measures the menus use, and the commands
// of these menus. The assembly offers only the commands whose handlers are
// built (the register says), so an item whose concern is still to come is
// left out by it.
#include <algorithm>
#include <vector>

#include "controls/control/tw_command_ids.h"
#include "controls/host/tw_control_host.h"
#include "controls/table/tw_table.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

namespace {

// Builds the table's menus item by item and later runs the chosen commands. An item carries its
// command id and, where it needs one, an extra number, which is a column + 1 or a mode value;
// menu_command_run reads that number back through the window. The context menu first works out
// which heading or cell was hit, then adds its groups in order. Between the groups it lets the
// owners and the window add items of their own. One of these may destroy the table, so a
// ControlRef is checked before the table is used again.
constexpr int kTableGlyphSortAscending = 49;
constexpr int kTableGlyphSortDescending = 45;

int32_t table_menu_id(CommandId id) { return command_value(id); }

// The argument a chosen item carried: a mode value, or a column + 1 (0:
// the command came from elsewhere and means the focus column).
int32_t table_menu_argument(const TableControl& table) {
  // A table without a window gets 0 as well, so a command that accepts the fallback then works on
  // the focus column.
  return table.window() ? table.window()->host_command_argument_get() : 0;
}

// Returns null when the menu takes no item, so a caller that goes on to change the item tests the
// result first. An unchecked item gets no CheckItem flag here; a caller that wants an empty check
// box shown adds the flag itself.
MenuOption* table_menu_item(Menu& menu, const char* text, CommandId id, int32_t argument = 0, bool checked = false) {
  MenuOption* item = menu.option_add(text, command_value(id));
  if (!item) return nullptr;
  item->command_extra = argument;
  if (checked) {
    item->flags.add(MenuOptionFlag::CheckItem);
    item->checked_set(true);
  }
  return item;
}

}  // namespace

// ---- Measures ----

TableControl& TableMenus::table() { return static_cast<TableControl&>(*this); }

// The cast holds only while the object is the base part of a TableControl; a TableMenus on its own
// must not reach it.
const TableControl& TableMenus::table() const { return static_cast<const TableControl&>(*this); }

// Gives the last pixel of column n, counted from the left edge of the first column and without the
// scroll offset. With widths 100 and 50 and a divider of 1, column 0 gives 99 and column 1 gives
// 100 + 1 + 50 - 1 = 150. Hidden columns add nothing. An index out of range gives -1.
int32_t TableMenus::column_x_get(int32_t n) const {
  if (n < 0 || n >= table().column_count()) return -1;
  int32_t x = 0;
  for (int32_t c = 0; c <= n; ++c) {
    const TableColumn* col = table().column_get(c);
    if (!col->is_shown()) continue;
    x += col->width;
    // Only dividers left of column n count, so its own right divider stays outside the result.
    if (c < n) x += table().divider_width_get();
  }
  return x - 1;
}

int32_t TableMenus::visible_columns_count() const {
  int32_t count = 0;
  for (int32_t c = 0; c < table().column_count(); ++c) count += table().column_get(c)->is_shown() ? 1 : 0;
  return count;
}

// ---- Bookmark and clipboard ----

bool TableMenus::bookmark_set() {
  // Without a focused cell the earlier bookmark stays as it was. What is kept is the row number,
  // not the display position, which row_position would give.
  if (!table().cell_focus_valid()) return false;
  table().bookmark_row = table().focus_row();
  table().bookmark_column = table().focus_column();
  return true;
}

// The stored cell is tested again because rows or columns may have gone since it was set. True
// means the bookmark's cell was reached.
bool TableMenus::bookmark_return() {
  if (!table().cell_valid(table().bookmark_row, table().bookmark_column)) return false;
  // When the focus cell is already the bookmark, only the keyboard focus is asked for. That
  // request can run other code, so the table is checked for being alive before has_focus is read.
  if (table().focus_row() == table().bookmark_row && table().focus_column() == table().bookmark_column) {
    ControlRef self(&table());
    table().focus_request();
    return self.alive() && table().has_focus();
  }
  return table().cell_edit(table().bookmark_row, table().bookmark_column, CellEditFlag::None);
}

// Copies the text as displayed, not the stored value. The clipboard is reached through the window,
// so a table without one returns false.
bool TableMenus::focused_cell_copy() {
  if (!table().cell_focus_valid() || !table().window()) return false;
  return table().window()->host_clipboard_text_set(
      table().cell_display_text_get(table().focus_row(), table().focus_column()));
}

// ---- The menus ----

void TableMenus::context_items_add(Menu& menu) {
  // Fills either the "Table tools" submenu or the context menu itself, so it adds no separators
  // and leaves the sorting to the caller.
  const bool enabled = table().is_enabled();
  if (table().cell_valid(table().bookmark_row, table().bookmark_column))
    table_menu_item(menu, "Bookmark-return", CommandId::CellBookmarkReturn);
  if (table().cell_focus_valid()) table_menu_item(menu, "Bookmark-set", CommandId::CellBookmarkSet);
  // A jump needs somewhere to go, so the count is of visible rows: ten rows with nine hidden do
  // not bring the item.
  if (enabled && !table().table_options.has(TableOption::NoJumpToRow) && table().visible_row_count_get() > 1) {
    table_menu_item(menu, "Jump to row", CommandId::RowJump);
  }
  table_menu_item(menu, "Column widths: default", CommandId::ColumnWidthsDefault);
  table_menu_item(menu, "Column widths: maximize", CommandId::ColumnWidthsMaximize);
  table_menu_item(menu, "Column widths: minimize", CommandId::ColumnWidthsMinimize);
  if (table().row_count() > 0) table_menu_item(menu, "Statistics", CommandId::TableStatistics);
  // What follows changes or exports the data and is left out of a disabled table's menu; the
  // bookmark, width and statistics items above stay.
  if (!enabled) return;
  if (table().menu_options.has(TableMenuOption::DeleteAllRows) && table().row_count() > 1) {
    table_menu_item(menu, "Delete all rows", CommandId::RowsDeleteAll);
  }
  if (table().menu_options.has(TableMenuOption::CsvImport))
    table_menu_item(menu, "Import from CSV file", CommandId::CsvImport);
  if (table().row_count() > 0) {
    // The export flags switch items off, while the import flag switches its item on. With no flags
    // set, a table with rows offers both exports and no import.
    if (!table().menu_options.has(TableMenuOption::NoCsvExport))
      table_menu_item(menu, "Export to CSV file", CommandId::CsvExport);
    if (!table().menu_options.has(TableMenuOption::NoHtmlExport)) {
      table_menu_item(menu, "Export to HTML file", CommandId::HtmlExport);
    }
  }
}

void TableMenus::options_menu_add(Menu& menu) {
  if (table().menu_options.has(TableMenuOption::HideColumnsMenu)) {
    Menu* hide = menu.submenu_add("Hide columns", nullptr, 0);
    for (int32_t c = 0; c < table().column_count(); ++c) {
      const TableColumn* col = table().column_get(c);
      // A column that is never shown has nothing to toggle, so it is not listed.
      if (col->flags.has(ColumnFlag::NeverShown)) continue;
      // The argument is the column + 1 so that column 0 can be told from no argument at all.
      MenuOption* item = table_menu_item(*hide, table().column_name_get(c).c_str(), CommandId::ColumnHide, c + 1);
      if (!item) continue;
      // The flag is added for visible columns too, so that they show an empty check box; a tick
      // means the column is hidden.
      item->flags.add(MenuOptionFlag::CheckItem);
      item->checked_set(col->hidden);
    }
  }
  // Builds a submenu of three choices for a setting the table can override: 1 follows the setting,
  // 2 is on and 0 is off. The first label shows what the setting gives now, such as "Default
  // (Enabled)".
  auto modes = [&](const char* title, CommandId id, int32_t current, bool by_setting, const char* on,
                   const char* off) {
    Menu* sub = menu.submenu_add(title, nullptr, command_value(id));
    const std::string first = std::string("Default (") + (by_setting ? on : off) + ")";
    const struct {
      std::string label;
      int32_t value;
    } entries[] = {{first, 1}, {on, 2}, {off, 0}};
    for (const auto& e : entries) {
      MenuOption* item = table_menu_item(*sub, e.label.c_str(), id, e.value);
      if (!item) continue;
      item->flags.add(MenuOptionFlag::CheckItem);
      // A mode other than 0, 1 or 2 ticks the "on" entry, so a stored 3 shows as on and one entry
      // is ticked whatever the value.
      item->checked_set(current == e.value || (e.value == 2 && current != 0 && current != 1));
    }
  };
  modes("Alternating rows", CommandId::AlternatingRows, table().alternating_rows_mode,
        setting_bool_get(kSettingAlternatingRows), "Enabled", "Disabled");
  modes("Row dividers", CommandId::RowDividers, table().row_dividers_mode, setting_bool_get(kSettingRowDividers),
        "Visible", "Hidden");
  if (!table().menu_options.has(TableMenuOption::NoTabThroughItem)) {
    // This item is given the address of the table's own field, and menu_command_run has no case
    // for it. The field must stay valid for as long as the menu can use it.
    menu.option_add_with_data("Tab through cells", 11000, &table().tab_through_cells, MenuOptionFlag::CheckItem);
  }
  if (table().menu_options.has(TableMenuOption::DualSortingItem)) {
    table_menu_item(menu, "Dual column sorting", CommandId::DualSorting, 0, table().dual_sort);
  }
}

// Walks the list of sort types until it returns no label, so a type added to that list appears
// here without a change. Its command must also have a case in menu_command_run to take effect.
void TableMenus::sort_types_menu_add(Menu& menu, int32_t column) {
  const int32_t current = table().column_sort_method_get(column);
  for (int32_t i = 0;; ++i) {
    int32_t command = 0;
    SortType type = SortType::TextCaseless;
    const char* label = table_sort_type_get(i, &command, &type);
    if (!label) break;
    MenuOption* item = menu.value_item_add(label, command, 0, MenuOptionFlag::ValueIsCommand);
    item->command_extra = column + 1;
    // The tick compares the type with the column's current method, not with the command id.
    item->checked_set(static_cast<int32_t>(type) == current);
  }
}

// The two switches let a caller ask for the alignment part, the sort part or both. A column that
// does not exist adds nothing.
void TableMenus::header_menu_add(Menu& menu, int32_t column, bool alignment, bool sorting) {
  const TableColumn* col = table().column_get(column);
  if (!col) return;
  if (alignment) {
    Menu* align = menu.submenu_add("Alignment", nullptr, 0);
    const char current = col->alignment_get();
    table_menu_item(*align, "Left", CommandId::AlignLeft, column + 1, current == kColumnAlignLeft);
    table_menu_item(*align, "Center", CommandId::AlignCenter, column + 1, current == kColumnAlignCentre);
    table_menu_item(*align, "Right", CommandId::AlignRight, column + 1, current == kColumnAlignRight);
  }
  if (sorting) sort_types_menu_add(*menu.submenu_add("Sort method", nullptr, 0), column);
}

// Each item added here carries column + 1, because the menu may be raised on a column other than
// the focused one. Items that work on existing cells are offered only when there are rows.
void TableMenus::column_menu_add(Menu& menu, int32_t column) {
  const TableColumn* col = table().column_get(column);
  if (!col) return;
  const bool rows = table().row_count() > 0;
  const bool enabled = table().is_enabled();
  const bool text = col->type == TableColumnType::Text || col->type == TableColumnType::Plain;
  const bool number = col->type == TableColumnType::Integer;
  menu.separator_add();
  if (rows && table().column_sortable(column)) {
    menu.item_add("Sort ascending", table_menu_id(CommandId::SortAscending), kTableGlyphSortAscending)->command_extra =
        column + 1;
    menu.item_add("Sort descending", table_menu_id(CommandId::SortDescending), kTableGlyphSortDescending)
        ->command_extra = column + 1;
  }
  // Shown on either of the two sort columns. Its command clears the whole sort, not just this
  // column's part in it.
  if (rows && (column == table().sort_columns[0] || column == table().sort_columns[1])) {
    table_menu_item(menu, "Don't sort rows", CommandId::ColumnUnsorted, column + 1);
  }
  if (col->width_maximizable()) table_menu_item(menu, "Column width: maximize", CommandId::ColumnWidthMaximize, column + 1);
  table_menu_item(menu, "Column width: minimize", CommandId::ColumnWidthMinimize, column + 1);
  // The table's flag and the column's flag can each forbid the copy; a column of another type,
  // such as a check column, is not offered it.
  if (rows && !table().menu_options.has(TableMenuOption::NoColumnCopy) &&
      !col->layout_flags.has(ColumnLayoutFlag::NoColumnCopy) && (text || number)) {
    table_menu_item(menu, "Copy entire column to clipboard", CommandId::ColumnCopy, column + 1);
  }
  if (enabled) {
    if (col->is_checkbox() && rows) {
      table_menu_item(menu, "Check all", CommandId::ColumnCheckAll, column + 1);
      table_menu_item(menu, "Uncheck all", CommandId::ColumnUncheckAll, column + 1);
      table_menu_item(menu, "Toggle all", CommandId::ColumnToggle, column + 1);
    }
    // An integer column counts as editable without asking editable(); a text column has to pass
    // that test.
    const bool editable_text = (text && col->editable()) || number;
    // New rows from the clipboard's lines, only while it holds text.
    if (editable_text && table().menu_options.has(TableMenuOption::RowsAddable) && table().window() &&
        table().window()->host_clipboard_has_text()) {
      table_menu_item(menu, "Paste new rows", CommandId::RowsPasteNew, column + 1);
    }
    if (editable_text && table().row_count() > 1) {
      if (!table().menu_options.has(TableMenuOption::NoColumnFill)) {
        table_menu_item(menu, "Set entire column", CommandId::ColumnFill, column + 1);
      }
      if (text) table_menu_item(menu, "Trim column whitespace", CommandId::ColumnTrim, column + 1);
    }
    // A read-only text column can still be searched when several rows can be selected. Columns
    // with a choice list are left out.
    if (text && !col->choices && (col->editable() || table().selection_mode_get() == TableSelection::MultipleRows) &&
        table().row_count() > 1) {
      table_menu_item(menu, "Search column\tCtrl+Shift+N", CommandId::ColumnSearch, column + 1);
      // Going on with a search needs a text from an earlier one.
      if (table().column_search_.column_search_text_exists()) {
        table_menu_item(menu, "Search column/continue\tCtrl+N", CommandId::ColumnSearchContinue, column + 1);
      }
    }
    if (col->reset_kind != 0 && table().row_count() > 1)
      table_menu_item(menu, "Reset entire column", CommandId::ColumnReset, column + 1);
  }
  // Extra items are added ahead of the alignment and sort entries, so those stay last in the
  // column's part of the menu.
  table().column_menu_extra(menu, column);
  if (table().menu_options.has(TableMenuOption::FlatColumnOptions)) {
    header_menu_add(menu, column, true, true);
  } else {
    header_menu_add(*menu.submenu_add("Column options", nullptr, 0), column, true, true);
  }
}

// Returns false once the table is gone; the caller must then return at once without touching a
// member.
bool TableMenus::menu_step_run(TableMenuStep step, Menu& menu) {
  ControlRef self(&table());
  // The table and its owners, then the window; any of them may take the
  // table away.
  std::vector<ControlRef> askers;
  // The chain of owners is collected before the first call, since a handler may remove an owner
  // and break the walk. Each entry is a ControlRef, so an owner that has gone in the meantime is
  // skipped.
  for (Control* c = &table(); c; c = c->owner_get()) askers.emplace_back(c);
  for (const ControlRef& asker : askers) {
    if (Control* c = asker.get()) c->owner_notices().table_menu_step(&table(), step, menu);
    if (!self.alive()) return false;
  }
  if (ControlHost* w = table().window()) w->host_notices().table_menu_step(&table(), step, menu);
  return self.alive();
}

// True for the row button, or for a feature button whose main command opens the context menu. The
// table itself as origin does not count as a button.
bool TableMenus::menu_from_button(const Control* origin) const {
  if (!origin || origin == &table()) return false;
  if (origin == table().row_button_get()) return true;
  for (const ButtonControl* b : table().feature_buttons_) {
    if (b == origin && b->commands.main == command_value(CommandId::ContextMenuKeyboard)) return true;
  }
  return false;
}

// Hidden rows are counted as well, so the result compares directly with row_count().
int32_t TableMenus::column_marked_count(int32_t column) const {
  int32_t count = 0;
  for (int32_t r = 0; r < table().row_count(); ++r) count += table().cell_marked(r, column) ? 1 : 0;
  return count;
}

// Leaves the items in context_menu() and returns false on each path, so the result does not tell
// whether a menu was built.
bool TableControl::context_menu_build(Control* origin, int x, int y) {
  if (!is_displayed()) return false;
  Menu& menu = context_menu().items_edit();
  // Read before the separator and the table's own items go in, to learn whether the menu already
  // held something.
  const bool empty_before = menu.has_no_text();
  menu.separator_add();
  int32_t selected = selected_count(nullptr);
  const bool sorted = column_get(sort_columns[0]) != nullptr;
  const bool multiple = selection_mode_get() == TableSelection::MultipleRows;

  // What lies under the point: a cell, or a heading (none from the keyboard).
  int32_t cell_row = -1, cell_column = -1, heading = -1;
  // A heading button as origin decides the column by itself; the coordinates are used only when no
  // heading matched.
  for (int32_t c = 0; c < column_count(); ++c) {
    if (origin && origin == column_header_get(c)) heading = c;
  }
  if (heading < 0 && x != kUnsetInt && y != kUnsetInt) {
    const Rect& inner = inner_rect_get();
    int32_t left = inner.left - horizontal_scroll;
    int32_t column = -1;
    for (int32_t c = 0; c < column_count(); ++c) {
      const TableColumn* col = column_get(c);
      if (!col->is_shown()) continue;
      // The divider belongs to no column here. With a width of 100, a divider of 1 and left at 0,
      // x = 99 hits the first column, x = 100 none and x = 101 the next.
      if (x >= left && x < left + col->width) column = c;
      left += col->width + divider_width_get();
    }
    if (column >= 0 && y >= inner.top && y < rows_top_get()) {
      heading = column;
    } else if (column >= 0 && y >= rows_top_get() && row_height > 0) {
      // With top row 10, rows 20 high and a point 45 below the rows' top, the line is 10 + 45 / 20
      // = 12. That is a display position, which row_at_position turns into a row number.
      const int32_t line = top_row_get() + (y - rows_top_get()) / row_height;
      const int32_t row = row_at_position(line);
      if (row >= 0 && !row_hidden(row)) {
        cell_row = row;
        cell_column = column;
      }
    }
  }
  // A column whose marks select the rows stands in for the row selection
  // of a table that has none.
  const int32_t point_column = heading >= 0 ? heading : cell_column;
  const TableColumn* point_col = column_get(point_column);
  const bool selection_column = !multiple && point_col && point_col->selects_rows();
  if (selection_column) selected = column_marked_count(point_column);
  // Deleting and duplicating are offered for the selection or, when nothing is selected, for the
  // focus row.
  const bool target = selected > 0 || focus_row_valid();
  // The tools go flat into a menu button's drop-down, as the placement
  // says into a context menu.
  const bool flat = tools_placement == 2 || (tools_placement == 1 && empty_before && heading < 0) ||
                    menu_from_button(origin);

  if (!menu_step_run(TableMenuStep::BeforeColumnMenu, menu)) return false;
  if (heading >= 0 && column_get(heading)) {
    column_menu_add(menu, heading);
    menu.separator_add();
  }
  if (!menu_step_run(TableMenuStep::BeforeCellItems, menu)) return false;
  if (const TableColumn* col = column_get(cell_column);
      cell_row >= 0 && col && column_is_text_like(cell_column) &&
      (menu_options.has(TableMenuOption::CellCopy) || col->layout_flags.has(ColumnLayoutFlag::CellCopy))) {
    table_menu_item(menu, "Copy cell text", CommandId::CellCopyText, cell_column + 1);
  }
  if (is_enabled()) {
    if (menu_options.has(TableMenuOption::RowClipboard)) {
      // Copying needs a row to copy, while pasting is offered in an empty table too.
      if (row_count() > 0) table_menu_item(menu, multiple ? "Copy rows" : "Copy row", CommandId::RowsCopy);
      table_menu_item(menu, multiple ? "Paste rows" : "Paste row", CommandId::RowsPaste);
    }
    if (menu_options.has(TableMenuOption::RowsAddable)) table_menu_item(menu, "Add row", CommandId::RowAdd);
    if (menu_options.has(TableMenuOption::RowsDeletable) && target) {
      table_menu_item(menu, selected > 1 ? "Delete rows" : "Delete row", CommandId::RowsDelete);
    }
    // On a heading this is left to the column's own items, which offer it for the sort columns.
    if (heading < 0 && sorted) table_menu_item(menu, "Don't sort rows", CommandId::RowsUnsorted);
    if (!menu_options.has(TableMenuOption::NoDuplicate)) {
      if (!multiple && cell_focus_valid()) {
        table_menu_item(menu, "Duplicate row\tCtrl+Shift+I", CommandId::RowDuplicate);
      } else if (multiple && target) {
        // Three selected rows give "Duplicate selected rows", one gives "Duplicate selected row",
        // and none, with only a focus row, gives "Duplicate row".
        const std::string label = std::string("Duplicate ") + (selected > 0 ? "selected " : "") + "row" +
                                  (selected > 1 ? "s" : "") + "\tCtrl+Shift+I";
        table_menu_item(menu, label.c_str(), CommandId::RowDuplicate);
      }
    }
    // While a sort sets the display order, moving a row by hand has no meaning, so the items need
    // an unsorted table.
    if (table_options.has(TableOption::RowsMovable) && !sorted && cell_focus_valid()) {
      table_menu_item(menu, "Move row up\tAlt+Up", CommandId::RowMoveUp);
      table_menu_item(menu, "Move row down\tAlt+Down", CommandId::RowMoveDown);
    }
    if (row_count() > 1 && (multiple || selection_column)) {
      // From a row-selecting column the items carry it.
      const int32_t argument = selection_column ? point_column + 1 : 0;
      // With 3 of 10 rows selected both items appear; with none only "Select all rows", with all
      // 10 only "Deselect all rows".
      if (selected > 0 && !menu_options.has(TableMenuOption::NoDeselect)) {
        table_menu_item(menu, "Deselect all rows", CommandId::RowsDeselectAll, argument);
      }
      if (selected < row_count()) {
        table_menu_item(menu, "Select all rows\tCtrl+Shift+A", CommandId::RowsSelectAll, argument);
      }
    }
    if (flat) {
      context_items_add(menu);
      // Sorts only the items after the last separator, so the groups above keep their order. The
      // submenu below holds nothing but tools and is sorted whole.
      menu.sort_after_last_separator();
    }
  }
  if (!menu_step_run(TableMenuStep::BeforeOptions, menu)) return false;
  options_menu_add(*menu.submenu_add("Table options", nullptr, 0));
  if (!flat) {
    Menu* tools = menu.submenu_add("Table tools", nullptr, 0);
    context_items_add(*tools);
    tools->sort();
  }
  // The result can be ignored because nothing touches the table after this last step.
  menu_step_run(TableMenuStep::End, menu);
  return false;
}

// Opens the menu at the middle of the focused cell. With the columns starting at 10, no scroll, a
// column offset of 100 and a width of 60, x is 10 + 100 + 30 = 140. Without a focused cell, or
// with the editor open, the general control's behaviour applies.
void TableControl::context_menu_keyboard() {
  if (cell_focus_valid() && !cell_editor_is_open()) {
    const int32_t line = row_position(focus_row());
    const int32_t left = inner_rect_get().left - horizontal_scroll + column_offset(focus_column());
    const int32_t x = left + column_width_get(focus_column()) / 2;
    const int32_t y = line_top_get(line) + row_height / 2;
    context_menu().popup(x, y, kUnsetInt, kUnsetInt, {});
    return;
  }
  Control::context_menu_keyboard();
}

// ---- The menus' commands ----

bool TableMenus::menu_command_run(int32_t id) {
  const int32_t argument = table_menu_argument(table());
  // A mode value can look like a column here: "on" is 2 and would name column 1. That does no
  // harm, as the mode commands read the argument and not the column.
  const bool from_column = argument > 0 && table().column_get(argument - 1) != nullptr;
  const int32_t column = from_column ? argument - 1 : table().focus_column();
  ControlRef self(&table());
  switch (static_cast<CommandId>(id)) {
    case CommandId::CellBookmarkReturn: bookmark_return(); return true;
    case CommandId::CellBookmarkSet: bookmark_set(); return true;
    case CommandId::CellCopyText: focused_cell_copy(); return true;
    case CommandId::SortAscending:
    case CommandId::SortDescending:
      table().sort_set(column, id == table_menu_id(CommandId::SortAscending), true);
      return true;
    case CommandId::RowsSelectAll:
    case CommandId::RowsDeselectAll: {
      // From a row-selecting column: its marks; else the row selection.
      const TableColumn* col = table().column_get(column);
      // Without a row-selecting column from the menu this is the ordinary row selection, which is
      // not handled here.
      if (!from_column || table().selection_mode_get() == TableSelection::MultipleRows || !col ||
          !col->selects_rows()) {
        return false;
      }
      table().column_tools_.column_marks_set(column, id == table_menu_id(CommandId::RowsSelectAll));
      return true;
    }
    case CommandId::RowsUnsorted:
    case CommandId::ColumnUnsorted: table().sort_clear(SortClearFlag::None); return true;
    case CommandId::DualSorting:
      table().dual_sort = !table().dual_sort;
      // Turning dual sorting off drops the second sort column and keeps the first, so the rows
      // stay sorted by it.
      if (!table().dual_sort) table().sort_clear(SortClearFlag::KeepPrimary);
      if (self.alive()) table().sort_header_update();
      return true;
    case CommandId::ColumnHide:
      // There is no fallback to the focus column: a command without a column hides nothing, yet
      // counts as handled.
      if (from_column) table().column_hidden_toggle(column);
      return true;
    case CommandId::AlternatingRows:
      // Stores the menu's value as it is: 0 off, 1 as the setting says, 2 on.
      table().alternating_rows_mode = argument;
      table().invalidate();
      return true;
    case CommandId::RowDividers: table().dividers_set(argument); return true;
    case CommandId::ColumnCheckAll:
    case CommandId::ColumnUncheckAll:
    case CommandId::ColumnToggle: {
      if (!table().column_is_check(column)) return true;
      for (int32_t r = 0; r < table().row_count() && self.alive(); ++r) {
        // Rows the user cannot see keep their marks.
        if (table().row_hidden(r)) continue;
        // For "Uncheck all" both parts are false, so the mark is cleared. For the toggle each row
        // is judged by its own mark, so a mixed column stays mixed, the other way round.
        const bool on = id == table_menu_id(CommandId::ColumnCheckAll) ||
                        (id == table_menu_id(CommandId::ColumnToggle) && !table().cell_checked(r, column));
        table().cell_check_change(r, column, on);
      }
      if (self.alive()) table().invalidate();
      return true;
    }
    // A column menu's items act on their column rather than the focus column.
    case CommandId::ColumnWidthMaximize:
      // A width change without a column from the menu is refused rather than applied to the focus
      // column; alignment and sort method below do the same.
      if (!from_column) return false;
      table().column_fit(column, ColumnWidthFlag::None);
      return true;
    case CommandId::ColumnWidthMinimize:
      if (!from_column) return false;
      table().column_width_minimize(column, ColumnWidthFlag::None);
      return true;
    case CommandId::AlignLeft:
    case CommandId::AlignCenter:
    case CommandId::AlignRight:
      if (!from_column) return false;
      table().column_alignment_set(column, id == table_menu_id(CommandId::AlignLeft)     ? kColumnAlignLeft
                                           : id == table_menu_id(CommandId::AlignCenter) ? kColumnAlignCentre
                                                                                         : kColumnAlignRight);
      return true;
    case CommandId::SortMethodText:
    case CommandId::SortMethodNumeric:
    case CommandId::SortMethodDate:
    case CommandId::SortMethodNumericBlanksLow:
    case CommandId::SortMethodTextCase:
    case CommandId::SortMethodMemory:
      if (!from_column) return false;
      // The method is the id's distance from SortMethodText, which itself gives 0. Reordering
      // these ids, or putting another between them, would change the method that is set.
      table().column_sort_method_change(column, id - table_menu_id(CommandId::SortMethodText));
      return true;
    default: return false;
  }
}
