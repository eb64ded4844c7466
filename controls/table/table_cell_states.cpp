// Cell states: checks (with the row switch that enables a row), marks (one
// or several per column), enabling, the modified flag, whether a cell may
// be edited, a new cell's default and the committed change of a cell with
// the window's veto and notice.
#include "controls/button/tw_checkbox.h"
#include "controls/host/tw_control_host.h"
#include "controls/table/tw_table.h"
#include "core/tw_codepage_convert.h"

namespace {

// One mark change at a time, program-wide: a notice that marks again is
// refused.
bool g_mark_running = false;

// Null covers three cases: no cell, no embedded control, and a control of another type. The type
// test must come before the static_cast, which does no checking of its own.
CheckboxControl* cell_checkbox(const TableCell* cell) {
  Control* c = cell ? cell->control_get() : nullptr;
  if (!c || (c->type() != ControlType::Checkbox && c->type() != ControlType::Radio)) return nullptr;
  return static_cast<CheckboxControl*>(c);
}

}  // namespace

// ---- Checks ----

TableControl& TableCellStates::table() { return static_cast<TableControl&>(*this); }

// The cast down compiles because TableControl derives from this class, and it holds only while the
// object really is the base part of a table.
const TableControl& TableCellStates::table() const { return static_cast<const TableControl&>(*this); }

// An embedded check box or radio button keeps the state itself, so the cell's Checked flag is read
// only when there is none. A missing cell counts as unchecked.
bool TableCellStates::cell_checked(int32_t row, int32_t column) const {
  const TableCell* cell = table().cell_get(row, column);
  if (!cell) return false;
  if (const CheckboxControl* box = cell_checkbox(cell)) return box->checked_get();
  return cell->flags.has(CellFlag::Checked);
}

// True means the state has changed. False covers a missing cell, a cell that cannot be checked, a
// state that was already as asked, and a table that ended on the way.
bool TableCellStates::cell_check_set(int32_t row, int32_t column, bool checked) {
  TableCell* cell = table().cell_get(row, column);
  const TableColumn* col = table().column_get(column);
  if (!cell || !col) return false;
  CheckboxControl* box = cell_checkbox(cell);
  // A cell holding some other control has no check state, even in a check column.
  if (cell->control_get() && !box) return false;
  if (!box && col->type != TableColumnType::Check) return false;
  // Stopping here on an equal state also keeps cell_check_change from sending a notice when
  // nothing changed.
  if (cell_checked(row, column) == checked) return false;
  // Setting the box or enabling other cells can run code that ends the table, so self is asked
  // before members are used again.
  ControlRef self(&table());
  if (box) {
    box->check_set(checked, CheckSetFlag::None);
    if (!self.alive()) return false;
  } else {
    cell->flags.set(CellFlag::Checked, checked);
  }
  if (column == table().row_switch_column) {
    // With SwitchEnablesWhenChecked, ticking the switch gives enables = true and the row's other
    // cells open; without the option the same tick gives false and they are disabled.
    const bool enables = table().table_options.has(TableOption::SwitchEnablesWhenChecked) ? checked : !checked;
    // cell_enable redraws plain cells one by one while auto_redraw is on. It is held off during
    // the loop and the row is redrawn once afterwards, if redrawing was on before.
    const bool redraw = table().auto_redraw;
    table().auto_redraw = false;
    for (int32_t c = 0; c < table().column_count() && self.alive(); ++c) {
      // The switch's own cell is left out, or turning the row off would disable the switch needed
      // to turn it on again.
      if (c != column) cell_enable(row, c, enables);
    }
    if (!self.alive()) return false;
    table().auto_redraw = redraw;
    if (redraw) table().row_redraw(row);
  } else if (table().auto_redraw) {
    table().cell_redraw(row, column);
  }
  return true;
}

// Adds to cell_check_set what a change by the user needs: the table's Modified option and the
// window's notice. The result is false if nothing changed or if the table did not outlive the
// notice.
bool TableCellStates::cell_check_change(int32_t row, int32_t column, bool checked) {
  // Read before the set, which overwrites the state; for a checkbox column this is "0" or "1" in
  // UTF-16.
  String old_text = table().cell_display_text_get(row, column);
  if (!cell_check_set(row, column, checked)) return false;
  table().options_set(ControlOption::Modified, true);
  ControlRef self(&table());
  if (ControlHost* w = table().window()) w->host_notices().table_cell_changed(&table(), row, column, old_text, 0);
  return self.alive();
}

// Goes through cell_check_change, so a toggle marks the table modified and is reported to the
// window.
bool TableCellStates::cell_check_toggle(int32_t row, int32_t column) {
  return cell_check_change(row, column, !cell_checked(row, column));
}

// ---- Marks ----

bool TableCellStates::cell_marked(int32_t row, int32_t column) const {
  // A missing cell counts as unmarked.
  const TableCell* cell = table().cell_get(row, column);
  return cell && cell->flags.has(CellFlag::Marked);
}

// True means the cell ends in the wanted state, so unlike cell_check_set an unchanged state is a
// success. False means refused (a change already running, no such cell, a hidden row) or that the
// table ended during the change.
bool TableCellStates::cell_mark_set(int32_t row, int32_t column, bool marked, FlagWord<CellMarkFlag> flags) {
  if (g_mark_running) return false;
  TableCell* cell = table().cell_get(row, column);
  TableColumn* col = table().column_get(column);
  if (!cell || !col) return false;
  // Tested ahead of the hidden row, so a hidden cell already in the wanted state still reports
  // success.
  if (cell->flags.has(CellFlag::Marked) == marked) return true;
  if (table().row_hidden(row)) return false;
  g_mark_running = true;
  // The destructor clears the guard on whichever return is taken. Without it one early return
  // would block marking for the rest of the program.
  struct Release {
    ~Release() { g_mark_running = false; }
  } release;
  ControlRef self(&table());
  if (!col->flags.has(ColumnFlag::MultiMark) && table().selection_ != TableSelection::MultipleRows) {
    if (marked) {
      // In a single-mark column the old mark goes first. With marked_row 2 and row 5 being marked,
      // row 2 loses its flag and is reported as unmarked, then marked_row becomes 5 and row 5 is
      // reported as marked.
      const int32_t previous = col->marked_row;
      if (TableCell* other = table().cell_get(previous, column);
          other && previous != row && other->flags.has(CellFlag::Marked)) {
        other->flags.remove(CellFlag::Marked);
        table().cell_redraw(previous, column);
        table().cell_mark_notice(previous, column, false);
        if (!self.alive()) return false;
      }
      // The notice may have changed the table.
      col = table().column_get(column);
      cell = table().cell_get(row, column);
      if (!col || !cell) return false;
    }
    // marked_row is -1 while the column has no mark. Columns with several marks, and tables
    // selecting multiple rows, leave this field alone and rely on the cell flags.
    col->marked_row = marked ? row : -1;
  }
  // Set before the buttons are refreshed and the notice goes out, so both find the new state in
  // the cell.
  cell->flags.set(CellFlag::Marked, marked);
  if (!flags.has(CellMarkFlag::NoButtonsRefresh)) table().feature_buttons_enable();
  if (!self.alive()) return false;
  // NoRedraw covers this cell only; a mark taken from the previous row above is redrawn
  // regardless.
  if (!flags.has(CellMarkFlag::NoRedraw)) table().cell_redraw(row, column);
  table().options_set(ControlOption::Modified, true);
  table().cell_mark_notice(row, column, marked);
  return self.alive();
}

// Passes NoRedraw, so cell_mark_set does not repaint the toggled cell itself.
bool TableCellStates::cell_mark_toggle(int32_t row, int32_t column) {
  return cell_mark_set(row, column, !cell_marked(row, column), CellMarkFlag::NoRedraw);
}

// ---- Enabling, modified, editable ----

bool TableCellStates::cell_enable(int32_t row, int32_t column, bool enabled) {
  TableCell* cell = table().cell_get(row, column);
  if (!cell) return false;
  ControlRef self(&table());
  // An editor open on this very cell is closed before the cell is disabled. Closing can run other
  // code, so both the table and the cell are looked up again afterwards.
  if (!enabled && row == table().focus_row_ && column == table().focus_column_ && table().cell_editor_is_open()) {
    table().cell_editor_close(EditorCloseFlag::None);
    if (!self.alive()) return false;
    cell = table().cell_get(row, column);
    if (!cell) return false;
  }
  // An embedded control keeps its own enabled state and the cell's Disabled flag stays untouched;
  // cell_editable reads the state back in the same way.
  if (Control* c = cell->control_get()) return c->enable(enabled);
  // The flag is the reverse of the argument, and the redraw is skipped when change reports no
  // difference.
  if (cell->flags.change(CellFlag::Disabled, !enabled) && table().auto_redraw) table().cell_redraw(row, column);
  return true;
}

// Touches the cell's flag alone: the table's Modified option is not set and nothing is redrawn.
bool TableCellStates::cell_modified_set(int32_t row, int32_t column, bool on) {
  TableCell* cell = table().cell_get(row, column);
  if (!cell) return false;
  cell->flags.set(CellFlag::Modified, on);
  return true;
}

// A locked row or a column without inline editing overrules the cell's own state.
bool TableCellStates::cell_editable(int32_t row, int32_t column) const {
  const TableCell* cell = table().cell_get(row, column);
  const TableColumn* col = table().column_get(column);
  if (!cell || !col || table().row_locked(row) || col->inline_edit_off()) return false;
  if (const Control* c = cell->control_get()) return c->is_enabled();
  return !cell->flags.has(CellFlag::Disabled);
}

// A line is a position in the table's current order, not a row index, so order_ translates it
// first.
bool TableCellStates::cell_editable_at_line(int32_t line, int32_t column) const {
  return cell_editable(table().order_.row_at(line), column);
}

// Stricter than cell_editable: the column must also be shown and not read-only. It takes a line,
// not a row.
bool TableCellStates::cell_open_allowed(int32_t line, int32_t column) const {
  const TableColumn* col = table().column_get(column);
  return col && !col->is_read_only() && col->is_shown() && cell_editable_at_line(line, column);
}

// ---- Defaults ----

bool TableCellStates::cell_default_set(int32_t row, int32_t column, bool initial) {
  TableCell* cell = table().cell_get(row, column);
  TableColumn* col = table().column_get(column);
  if (!cell || !col) return false;
  if (col->type != TableColumnType::Control) {
    // The cell is made wide before text goes in, so the entry's text below is stored in the form
    // the cell will keep.
    if (col->flags.has(ColumnFlag::WideCells) && !cell->is_wide()) table().cell_wide_set(row, column, true);
    if (const Combobox* choices = col->choices.get()) {
      const ListboxEntry* entry = choices->list.entry_at(choices->entry_focused());
      if (entry) {
        if (cell->is_wide()) {
          table().cell_text_set_wide(row, column, choices->list.display_text_get(choices->entry_focused()));
        } else {
          table().cell_text_set(row, column, entry->text.c_str());
        }
      }
    }
  }
  switch (col->type) {
    case TableColumnType::Check: {
      const bool on = col->flags.has(ColumnFlag::StartsChecked);
      // A new cell gets its flag directly. cell_check_set would also run the row switch and
      // redraw, which is wanted only when an existing cell is reset.
      if (initial) {
        cell->flags.set(CellFlag::Checked, on);
      } else {
        cell_check_set(row, column, on);
      }
      return true;
    }
    case TableColumnType::Integer:
      // An empty default text leaves the cell without a value, not with 0.
      table_integer_store(*cell, col->default_text.c_str());
      return true;
    case TableColumnType::Colour: {
      Color colour = Color::none();
      col->default_colour(colour);
      cell->slot = static_cast<int32_t>(colour.word());
      return true;
    }
    default:
      break;
  }
  // For a new cell an empty default changes nothing, so the text of the focused entry stored above
  // stays.
  if (col->default_text.is_empty()) {
    if (!initial) table().cell_text_set(row, column, "");
    return true;
  }
  if (col->chooser_pick_only()) {
    const Combobox* choices = col->choices.get();
    // The default names an entry by its data number or data text, but the cell stores the entry's
    // own text. If no entry is found, the default text itself is stored below.
    int index = -1;
    if (choices->kind == ComboKind::Data) {
      index = choices->list.index_of_data(col->default_text.to_int());
    } else if (choices->kind == ComboKind::EntryText) {
      index = choices->list.index_of_data_text(col->default_text.c_str());
    }
    if (const ListboxEntry* entry = choices->list.entry_at(index))
      return table().cell_text_set(row, column, entry->text.c_str());
  }
  return table().cell_text_set(row, column, col->default_text.c_str());
}

// ---- Commits ----

bool TableCellStates::cell_commit(int32_t row, int32_t column, const String& wide_text) {
  TableCell* cell = table().cell_get(row, column);
  const TableColumn* col = table().column_get(column);
  if (!cell || !col) return false;
  if (col->type == TableColumnType::Integer) {
    // The text is read into a scratch cell so that the result can be compared before the real cell
    // is touched. With 7 in the cell, typing "007" gives 7 again and the commit reports no change.
    TableCell probe;
    String text8;
    wide_string_to_multibyte(wide_text, &text8, 1252, "?", 0);
    table_integer_store(probe, text8.c_str());
    // Two empty cells are equal whatever their slots hold; the numbers count only when both have
    // one.
    const bool same = probe.flags.has(CellFlag::Empty) == cell->flags.has(CellFlag::Empty) &&
                      (probe.flags.has(CellFlag::Empty) || probe.slot == cell->slot);
    if (same) return false;
    cell->slot = probe.slot;
    cell->flags.set(CellFlag::Empty, probe.flags.has(CellFlag::Empty));
    cell->flags.add(CellFlag::Modified);
    table().cell_redraw(row, column);
    // Integer cells end here, so the veto and the notices below concern the other column types.
    return true;
  }
  const bool wide = cell->is_wide();
  // Taken in the cell's own form, because the new text is brought to that form too and equals must
  // compare like with like.
  const String old_text = wide ? table().cell_display_text_get(row, column) : table().cell_text_get(row, column);
  String text = wide_text;
  text.normalize_crlf_wide();
  if (!wide) {
    String text8;
    // Narrowed before the comparison, so the old text is set against what would really be stored,
    // including a "?" for a character the code page lacks.
    wide_string_to_multibyte(text, &text8, table().code_page_get(), "?", 0);
    text = std::move(text8);
  }
  FlagWord<CellChangeFlag> flags;
  if (wide) flags.add(CellChangeFlag::Wide);
  // Unchanged text is still put to the veto, with a flag saying so; the commit then stops without
  // storing or reporting anything.
  const bool unchanged = text.equals(old_text);
  if (unchanged) flags.add(CellChangeFlag::Unchanged);
  TableRow* r = table().row_record(row);
  // The edit spreads only when the edited row is itself marked. The veto learns this from the flag
  // before any row is written.
  if (table().table_options.has(TableOption::EditAppliesToMarkedRows) &&
      table().selection_ == TableSelection::MultipleRows && r && r->marked) {
    flags.add(CellChangeFlag::MarkedRows);
  }
  ControlRef self(&table());
  if (ControlHost* w = table().window();
      w && w->host_notices().table_cell_change_veto(&table(), row, column, text, flags.word())) {
    // The refusal is recorded in the table, which must first have outlived the veto.
    if (self.alive()) table().commit_refused_ = true;
    return false;
  }
  if (!self.alive() || unchanged) return false;
  // The veto may have changed the table, so the earlier cell pointer is not used again.
  cell = table().cell_get(row, column);
  if (!cell) return false;
  if (Control* c = cell->control_get()) {
    wide ? c->text_set_wide(text.w_str()) : c->text_set(text.c_str());
  } else {
    cell->text = text;
  }
  cell->flags.add(CellFlag::Modified);
  table().options_set(ControlOption::Modified, true);
  table().cell_redraw(row, column);
  // MarkedRowsChanged is added only if another row really took a new text, so the notice can tell
  // intent from effect.
  if (flags.has(CellChangeFlag::MarkedRows) && marked_rows_apply(text, row, column)) {
    flags.add(CellChangeFlag::MarkedRowsChanged);
  }
  if (ControlHost* w = table().window())
    w->host_notices().table_cell_changed(&table(), row, column, old_text, flags.word());
  // The change has been made even if the notice ended the table, so the result is still true; only
  // the further notice is left out.
  if (!self.alive()) return true;
  if (table().column_updates_window(column)) {
    if (ControlHost* w = table().window()) w->host_notices().table_update(&table());
  }
  return true;
}

// Copies the committed text to the other marked rows. The text must be in the form of the source
// cell, since that cell's Wide flag decides how it is read. Returns whether a cell was written.
bool TableCellStates::marked_rows_apply(const String& text, int32_t row, int32_t column) {
  const TableCell* source = table().cell_get(row, column);
  if (!source || table().selection_ != TableSelection::MultipleRows) return false;
  const bool wide = source->is_wide();
  bool changed = false;
  for (int32_t r = 0; r < table().row_count(); ++r) {
    if (r == row || !table().rows_[r]->marked) continue;
    TableCell& cell = table().rows_[r]->cells[column];
    if (wide) {
      // A cell already holding the text in the same form is passed over and gets no Modified flag.
      // With rows 1, 3 and 4 marked, row 1 edited to "A" and row 3 already "A", only row 4 is
      // written.
      if (cell.is_wide() && cell.text.equals(text)) continue;
      table().cell_text_set_wide(r, column, text);
    } else {
      if (!cell.is_wide() && cell.text.equals(text)) continue;
      // The raw setter keeps the line breaks of an 8-bit cell and widens the text itself when the
      // target cell is wide.
      table().cell_text_set_raw(r, column, text.c_str());
    }
    table().rows_[r]->cells[column].flags.add(CellFlag::Modified);
    changed = true;
  }
  return changed;
}
