// The table's key map: moving the focus by cell, page or to the ends (by
// display position, whatever the sort), extending the row selection with
// Shift, moving rows with Alt, Tab through cells, Space for checks and row
// selection, type-to-search in a column, the Ctrl shortcuts (select all,
// duplicate, column search, the table's search with Ctrl+F and F3 or
// Shift+F3 to go on), Escape for an open editor; and the hook that
// closes the cell editor on Enter and Escape. A refused move beeps and the
// key still counts as handled; keys the table does not know go on to the
// window.
#include "controls/control/tw_command_ids.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/input/tw_control_input.h"
#include "controls/table/tw_table.h"
#include "window/tw_keys.h"

namespace {

constexpr int32_t kTableKeyF3 = kKeyF1 + 2;

bool table_key_is_letter(int32_t key) { return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z'); }

}  // namespace

bool TableControl::key_down(const KeyEvent& event) {
  const int32_t key = event.key;
  const bool shift = event.modifiers.has(KeyModifier::Shift), ctrl = event.modifiers.has(KeyModifier::Ctrl);
  const bool alt = event.modifiers.has(KeyModifier::Alt);
  const bool multiple = selection_mode_get() == TableSelection::MultipleRows;
  ControlRef self(this);

  // 1. The Ctrl shortcuts.
  if (ctrl && !alt && table_key_is_letter(key)) {
    const int32_t letter = key & ~0x20;
    if (shift && letter == 'A' && multiple) {
      select_all(true, TableSelectFlag::InvertWhenSame);
      return true;
    }
    if (shift && letter == 'I' && duplicate_rows) {
      command_run(command_value(CommandId::RowDuplicate), CommandRunFlag::None, 0);
      return true;
    }
    if (letter == 'N') {
      command_run(command_value(shift ? CommandId::ColumnSearch : CommandId::ColumnSearchContinue), CommandRunFlag::None,
                  0);
      return true;
    }
    if (letter == 'F' && !shift) {
      command_run(command_value(CommandId::TableSearch), CommandRunFlag::None, 0);
      return true;
    }
  }
  // F3 searches again, Shift+F3 backwards, as in an editbox.
  if (key == kTableKeyF3 && !ctrl && !alt) {
    command_run(command_value(shift ? CommandId::TableSearchBack : CommandId::TableSearchAgain), CommandRunFlag::None, 0);
    return true;
  }

  // 2. Type-to-search: the next row whose cell starts with the letter.
  if (event.modifiers == KeyModifier::None && table_key_is_letter(key) && column_get(type_search_column)) {
    const int32_t count = row_count();
    const int32_t start = focus_row_valid() ? row_position(focus_row()) : -1;
    const char16_t folded = static_cast<char16_t>(key | 0x20);
    for (int32_t step = 1; step <= count; ++step) {
      const int32_t line = (start + step + count) % count;
      const int32_t row = row_at_position(line);
      if (row_hidden(row)) continue;
      const String text = cell_display_text_get(row, type_search_column);
      if (text.length_wide() == 0) continue;
      const char16_t first = text.w_str()[0];
      if (first >= 0x80 || (first | 0x20) != folded) continue;
      cell_edit(row, column_get(focus_column()) ? focus_column() : type_search_column, CellEditFlag::FocusOnly);
      if (self.alive()) invalidate();
      return true;
    }
    return input_refused();
  }

  // 3. The extent and the flags the modifiers ask for.
  NavExtent extent = ctrl ? NavExtent::End : (shift ? NavExtent::Page : NavExtent::Step);
  FlagWord<NavigateFlag> flags;
  if (alt) {
    if (!cell_focus_valid()) return false;
    flags.add(NavigateFlag::MoveRows);
  }
  if (multiple && shift) {
    if (alt) return false;
    flags.add(NavigateFlag::Extend);
    extent = ctrl ? NavExtent::End : NavExtent::Step;
  }
  auto go = [&](NavDirection direction, NavExtent how, FlagWord<NavigateFlag> with) {
    if (!navigate(direction, how, with)) input_refused();
    if (self.alive()) invalidate();
    return true;
  };

  // 4. The keys.
  switch (key) {
    case kKeyTab:
      if (!tab_through_cells || !cell_focus_valid() || ctrl || alt) return false;
      return go(shift ? NavDirection::Left : NavDirection::Right, NavExtent::Step, NavigateFlag::None);
    case kKeyEsc:
      if (alt || !cell_editor_is_open()) return false;
      if (cell_editor && cell_editor->selection_exists()) {
        cell_editor->selection_cancel();
        return true;
      }
      cell_editor_key_close(false);
      return true;
    case ' ': {
      if (alt) return false;
      if (multiple && column_is_read_only_text(focus_column()) && focus_row_valid()) {
        row_select_toggle(focus_row());
        return true;
      }
      const TableColumn* col = column_get(focus_column());
      const TableCell* cell = cell_get(focus_row(), focus_column());
      if (!col || !cell) return false;
      Control* held = cell->control_get();
      const bool checkable = col->type == TableColumnType::Check ||
                             (held && (held->type() == ControlType::Checkbox || held->type() == ControlType::Radio));
      if (!checkable) return false;
      cell_check_toggle(focus_row(), focus_column());
      return true;
    }
    case kKeyPageUp:
    case kKeyPageDown:
      return go(key == kKeyPageUp ? NavDirection::Up : NavDirection::Down, ctrl ? NavExtent::End : NavExtent::Page,
                flags.without(NavigateFlag::Extend));
    case kKeyHome:
    case kKeyEnd:
      // The first or last row as shown.
      return go(key == kKeyHome ? NavDirection::Up : NavDirection::Down, NavExtent::End, flags);
    case kKeyUp:
    case kKeyDown: return go(key == kKeyUp ? NavDirection::Up : NavDirection::Down, extent, flags);
    case kKeyLeft:
    case kKeyRight:
      if (alt) return input_refused();
      if (key == kKeyLeft && ctrl) return go(NavDirection::Left, NavExtent::Step, NavigateFlag::CaretToEnd);
      return go(key == kKeyLeft ? NavDirection::Left : NavDirection::Right, NavExtent::Step, NavigateFlag::None);
    default: return false;
  }
}

bool TableControl::cell_editor_key_close(bool store) {
  if (!cell_editor_is_open()) return false;
  // Storing commits the editor's text (a refused commit keeps it open);
  // without storing the cell keeps its value.
  cell_edit_close(!store);
  return true;
}
