// The table's commands: adding, duplicating, copying, pasting and
// shuffling rows, removing rows, "Jump to row", moving rows, selecting or
// deselecting every row, the column widths and the four rules that spread
// the table's width over them, the focus column's alignment and sort
// method, the table's search (anew, again, backwards), and leaving the
// focused cell and the row selection without storing the open editor.
#include "controls/host/tw_control_host.h"
#include "controls/table/tw_table.h"
#include "system/tw_sound.h"

bool TableControl::command_dispatch(int32_t id) {
  if (!command_is_live(id, CommandFamily::Table)) return Control::command_dispatch(id);
  // The menus' commands first: a column menu's item acts on its column.
  if (menu_command_run(id)) return true;
  // The file commands, the report and the column tools.
  if (exchange_command(id) || column_tools_.column_tool_command(id) || column_search_.column_search_command(id))
    return true;
  const int32_t column = focus_column();
  switch (static_cast<CommandId>(id)) {
    case CommandId::RowsDelete: current_rows_remove(RowRemoveFlag::None, kRowsRemovedByCommand); break;
    case CommandId::RowsDeleteAll: rows_delete_all(RowRemoveFlag::Ask); break;
    case CommandId::RowJump: jump_to_row_prompt(); break;
    case CommandId::RowMoveUp: navigate(NavDirection::Up, NavExtent::Step, NavigateFlag::MoveRows); break;
    case CommandId::RowMoveDown: navigate(NavDirection::Down, NavExtent::Step, NavigateFlag::MoveRows); break;
    case CommandId::Deselect:
    case CommandId::RowsDeselectAll: select_all(false, TableSelectFlag::None); break;
    case CommandId::SelectAll:
    case CommandId::RowsSelectAll: select_all(true, TableSelectFlag::None); break;
    case CommandId::RowsSelectToggle: select_all(true, TableSelectFlag::InvertWhenSame); break;
    case CommandId::ColumnWidthsDefault: column_widths_default(ColumnWidthFlag::None); break;
    case CommandId::ColumnWidthsMinimize: columns_minimize(ColumnWidthFlag::None); break;
    case CommandId::ColumnWidthsMaximize: columns_fit(ColumnWidthFlag::None); break;
    case CommandId::ColumnWidthMinimize: column_width_minimize(column, ColumnWidthFlag::None); break;
    case CommandId::ColumnWidthMaximize: column_fit(column, ColumnWidthFlag::None); break;
    case CommandId::AlignLeft: column_alignment_set(column, kColumnAlignLeft); break;
    case CommandId::AlignRight: column_alignment_set(column, kColumnAlignRight); break;
    case CommandId::AlignCenter: column_alignment_set(column, kColumnAlignCentre); break;
    case CommandId::SortMethodText:
    case CommandId::SortMethodNumeric:
    case CommandId::SortMethodDate:
    case CommandId::SortMethodNumericBlanksLow:
    case CommandId::SortMethodTextCase:
    case CommandId::SortMethodMemory:
      column_sort_method_change(column, id - command_value(CommandId::SortMethodText));
      break;
    case CommandId::RowAdd: row_add_and_edit(); break;
    case CommandId::RowDuplicate:
      if (selection_mode_get() == TableSelection::MultipleRows) {
        selected_rows_duplicate();
      } else {
        focus_row_duplicate();
      }
      break;
    case CommandId::RowsCopy: clipboard_rows_.rows_copy(); break;
    case CommandId::RowsPaste:
      if (!clipboard_rows_.rows_paste()) system_sound_hand_play();
      break;
    case CommandId::RowsPasteNew: {
      // The column menu's item carries its column.
      const int32_t argument = window() ? window()->host_command_argument_get() : 0;
      if (!clipboard_rows_.column_rows_paste(argument > 0 && column_get(argument - 1) ? argument - 1 : column))
        system_sound_hand_play();
      break;
    }
    case CommandId::RowsShuffle: rows_shuffle(); break;
    case CommandId::TableSearch: search(true, TableSearchFlag::None); break;
    case CommandId::TableSearchAgain: search(false, TableSearchFlag::None); break;
    case CommandId::TableSearchBack: search(false, TableSearchFlag::Reverse); break;
    case CommandId::WidthRule1:
    case CommandId::WidthRule2:
    case CommandId::WidthRule3:
    case CommandId::WidthRule4:
      column_widths_distribute(id - command_value(CommandId::WidthRule1) + 1, ColumnWidthFlag::None);
      break;
    case CommandId::EditorCloseDeselect: {
      // The editor goes without storing, the focus cell with it, then the
      // row selection.
      ControlRef self(this);
      cell_edit_close(true);
      if (!self.alive()) break;
      if (is_displayed()) {
        cell_editor_close(EditorCloseFlag::None);
        if (!self.alive()) break;
      } else {
        focus_cell_set(-1, -1);
      }
      select_all(false, TableSelectFlag::None);
      break;
    }
    default: break;
  }
  return true;
}

bool TableControl::exchange_command(int32_t id) {
  switch (static_cast<CommandId>(id)) {
    case CommandId::CsvExport: exports_.csv_export_choose(CsvExportFlag::OfferHeader); return true;
    case CommandId::HtmlExport:
      exports_.html_export_choose(HtmlExportFlag::RulesRows | HtmlExportFlag::RulesColumns);
      return true;
    case CommandId::CsvImport: imports_.csv_import_choose(CsvImportFlag::None); return true;
    case CommandId::TableStatistics: statistics(); return true;
    default: return false;
  }
}
