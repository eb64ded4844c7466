// The table under the mouse: a heading divider dragged to resize its
// column (never below one pixel) or double-clicked to fit it; a press on a
// text or number cell opens its editor; clicks that focus, select and
// extend by the selection mode with Shift and Ctrl; check-mark cells
// toggled; double clicks offered to the window and then run as the table's
// double-click command; the hot cell, the cursor, the wheel and the right
// button's focus; Alt+clicks that mark cells; an embedded control's focus
// taken to its cell. A refused click beeps and counts as handled.
#include <algorithm>

#include "controls/host/tw_control_host.h"
#include "controls/table/tw_table.h"
#include "system/tw_sound.h"

namespace {

// Returns true so that a handler can end on this call.
bool table_click_refused() {
  system_sound_hand_play();
  return true;
}

// Hidden buttons are passed over, so the spot where one would sit counts as plain table.
bool table_point_on_feature_button(const TableControl& table, Point point) {
  for (const ButtonControl* b : table.feature_buttons_get()) {
    if (b->is_shown() && b->rect_get().contains_point(point)) return true;
  }
  return false;
}

// Press, click, marking and cursor all ask this one test, so they agree on which cells take an
// editor or a mark.
bool table_column_takes_text(const TableColumn& col) {
  return col.type == TableColumnType::Text || col.type == TableColumnType::Integer;
}

}  // namespace

// Does nothing unless a divider is being dragged, so the other handlers call it freely. The column
// index is cleared before the capture ends, so a call that comes back in from there returns at the
// first test.
void TableControl::column_resize_end() {
  if (resize_column_ < 0) return;
  const int32_t column = resize_column_;
  resize_column_ = -1;
  ControlRef self(this);
  mouse_capture_end();
  if (!self.alive()) return;
  cursor_set(resize_cursor_);
  // The table gets back the cursor it had before the drag, None included; the window is given
  // Arrow in place of None.
  if (ControlHost* w = window()) w->host_cursor_show(resize_cursor_ == ControlCursor::None ? ControlCursor::Arrow
                                                                                           : resize_cursor_);
  if (TableColumn* col = column_get(column)) col->header.invalidate();
}

// Returns true for a divider drag or when the table died on the way. Other presses return false
// and go on, leaving the selection to left_click.
bool TableControl::left_press(const MouseEvent& event) {
  column_resize_end();
  if (event.modifiers.has(KeyModifier::Ctrl | KeyModifier::Alt) || table_point_on_feature_button(*this, event.point)) {
    return false;
  }
  ControlRef self(this);
  int32_t row = -1;
  int32_t column = -1;
  // Forgotten before the hit test, so that left_click cannot match a cell remembered from an
  // earlier press.
  press_edit_row_ = -1;
  press_edit_column_ = -1;
  if (is_enabled() && cell_at_point(event.point, row, column)) {
    // Taking the focus can end in the table's destruction, hence the check before any member is
    // used again.
    focus_request();
    if (!self.alive()) return true;
    const TableColumn* col = column_get(column);
    if (col && table_column_takes_text(*col) && !col->is_read_only() && event.modifiers == KeyModifier::None) {
      // The click that follows does not ask again when this was refused.
      press_edit_row_ = row;
      // Noted before cell_edit, because the table may be gone when that returns; nothing is
      // touched after it.
      press_edit_column_ = column;
      cell_edit(row, column, CellEditFlag::None);
      return false;
    }
    // Other cells may start a row drag.
    if (self.alive()) row_drag_.row_drag_arm(row, column, 0);
    return false;
  }
  if (event.modifiers != KeyModifier::None || !is_enabled()) return false;
  const int32_t divider = heading_divider_at_point(event.point);
  if (divider < 0) {
    // A heading's press may become the drag of its column; the heading
    // takes the press (and the click that sorts) all the same.
    column_drag_arm(event.point, 0);
    return false;
  }
  // resize_x_ is the pointer position that matches the column's present width; mouse_moved keeps
  // the two in step.
  resize_column_ = divider;
  resize_x_ = event.point.x;
  // cursor_set hands back the cursor it replaces, which column_resize_end puts back.
  resize_cursor_ = cursor_set(ControlCursor::SizeWestEast);
  if (ControlHost* w = window()) w->host_cursor_show(ControlCursor::SizeWestEast);
  mouse_capture_begin();
  if (!self.alive()) return true;
  // Moves during the drag return before the hot cell is updated, so the highlight has to be
  // dropped here.
  hot_cell_clear();
  hover_row_set(-1);
  return true;
}

// A running drag selection comes first, then a divider drag, and both consume the move. Only when
// neither runs does the hot cell follow the pointer.
bool TableControl::mouse_moved(const MouseEvent& event) {
  if (drag_select_running()) {
    // A move without the left button means the release went unseen, so the drag ends here instead
    // of sticking to the pointer.
    if (!event.buttons.has(MouseButton::Left)) {
      row_drag_.drag_select_end();
      return true;
    }
    const int32_t row = row_at_point(event.point, RowAtPointFlag::ClampToLast | RowAtPointFlag::Outside);
    // A row without a record leaves the selection where the last move put it.
    if (row_record(row)) row_drag_.drag_select_to(row);
    return true;
  }
  if (resize_column_ >= 0) {
    if (!event.buttons.has(MouseButton::Left)) {
      column_resize_end();
      return true;
    }
    // Looked up again on each move, since the column may have gone since the press.
    TableColumn* col = column_get(resize_column_);
    if (!col) {
      column_resize_end();
      return true;
    }
    // Pressed at x 300 on a width of 100, a move to 320 gives 120. A move to 150 would give -50,
    // so the width becomes 1 and resize_x_ becomes 201, not 150. The column then grows again only
    // once the pointer is back past 201, so the divider stays under it.
    const int32_t width = std::max(1, col->width + event.point.x - resize_x_);
    resize_x_ += width - col->width;
    if (width != col->width) {
      col->width = width;
      // Only a drag that changes the width settles it; a mere press on the divider leaves the flag
      // alone.
      col->width_provisional = false;
      ControlRef self(this);
      if (is_displayed()) relayout();
      if (self.alive()) invalidate();
    }
    return true;
  }
  int32_t row = -1;
  int32_t column = -1;
  if (cell_at_point(event.point, row, column)) {
    hot_cell_set(row, column);
  } else {
    hot_cell_clear();
  }
  return false;
}

bool TableControl::left_release(const MouseEvent& event) {
  column_resize_end();
  row_drag_.drag_select_end();
  return false;
}

void TableControl::mouse_leave() {
  hover_row_set(-1);
  column_resize_end();
  hot_cell_clear();
}

// The anchor goes too, so the next Alt+click marks a single cell and starts a new range.
void TableControl::cell_marks_clear() {
  mark_anchor_row_ = -1;
  mark_anchor_column_ = -1;
  for (int32_t r = 0; r < row_count(); ++r) {
    for (int32_t c = 0; c < column_count(); ++c) {
      if (cell_marked(r, c)) cell_mark_set(r, c, false, CellMarkFlag::None);
    }
  }
}

// In a table of multiple rows the row is deselected before its cell is marked, and an open editor
// is closed. The cell then becomes the anchor from which cell_range_mark extends.
void TableControl::cell_mark(int32_t row, int32_t column) {
  ControlRef self(this);
  if (selection_ == TableSelection::MultipleRows) {
    row_select(row, false, TableSelectFlag::None);
    if (!self.alive()) return;
  }
  cell_edit_close(false);
  if (!self.alive()) return;
  cell_mark_set(row, column, true, CellMarkFlag::None);
  if (!self.alive()) return;
  mark_anchor_row_ = row;
  mark_anchor_column_ = column;
}

void TableControl::cell_range_mark(int32_t anchor_row, int32_t anchor_column, int32_t row, int32_t column) {
  const int32_t first_line = std::min(order_.line_of(anchor_row), order_.line_of(row));
  const int32_t last_line = std::max(order_.line_of(anchor_row), order_.line_of(row));
  const int32_t first_column = std::min(anchor_column, column);
  const int32_t last_column = std::max(anchor_column, column);
  // The smaller line is negative as soon as either row has a negative one, and then nothing is
  // marked.
  if (first_line < 0) return;
  ControlRef self(this);
  for (int32_t line = first_line; line <= last_line; ++line) {
    for (int32_t c = first_column; c <= last_column; ++c) {
      const TableColumn* col = column_get(c);
      if (!col || !col->is_shown() || !table_column_takes_text(*col)) continue;
      cell_mark_set(order_.row_at(line), c, true, CellMarkFlag::None);
      if (!self.alive()) return;
    }
  }
}

void TableControl::subcontrol_focus_notice(Control* control, bool gained) {
  // The table's own editor and chooser are not embedded controls; their focus must not be taken
  // for a move to another cell.
  if (!gained || control == cell_editor.get() || control == cell_chooser.get()) return;
  int32_t row = -1;
  int32_t column = -1;
  if (!cell_of_control(control, row, column) || (row == focus_row_ && column == focus_column_)) return;
  ControlRef self(this);
  // The veto is asked before anything changes. The notice goes out last, when the new cell is
  // already focused and scrolled into view.
  if (cell_focus_veto(row, column, true) || !self.alive()) return;
  focus_cell_set(row, column);
  cell_reveal(row, column, TableRevealFlag::None);
  if (!self.alive()) return;
  cell_focus_notify(row, column, true);
  if (self.alive()) invalidate();
}

// Tests run from the most specific to the general: Alt marks, feature buttons, refusals, embedded
// controls, the window's notice, check and colour cells, editors, and last the selection. False
// lets the click go on elsewhere; true ends it, also when the table has died.
bool TableControl::left_click(const MouseEvent& event) {
  const FlagWord<KeyModifier> mods = event.modifiers;
  if (mods.has(KeyModifier::Alt) && alt_marks) {
    int32_t row = -1;
    int32_t column = -1;
    const TableColumn* col = cell_at_point(event.point, row, column) ? column_get(column) : nullptr;
    if (col && table_column_takes_text(*col) && !col->is_read_only()) {
      if (cell_valid(mark_anchor_row_, mark_anchor_column_)) {
        cell_range_mark(mark_anchor_row_, mark_anchor_column_, row, column);
      } else {
        cell_mark(row, column);
      }
    } else {
      // An Alt+click on a cell that cannot be marked, or outside the cells, drops all marks.
      cell_marks_clear();
    }
    return true;
  }
  // With Ctrl held the button is ignored and the click goes to the cell beneath it.
  if (table_point_on_feature_button(*this, event.point) && !mods.has(KeyModifier::Ctrl)) return false;
  int32_t row = -1;
  int32_t column = -1;
  if (!cell_at_point(event.point, row, column)) return false;
  // Kept as a displayed line, which left_double_click compares to tell whether both clicks hit the
  // same line.
  pressed_row = order_.line_of(row);
  clicked_line_ = pressed_row;
  const TableColumn* col = column_get(column);
  const bool shift = mods.has(KeyModifier::Shift);
  const bool ctrl = mods.has(KeyModifier::Ctrl);
  // Shift and Ctrl get through on a locked row because they may only select; in cell selection
  // there are no rows to pick, so every click is refused.
  if (row_locked(row) && ((!shift && !ctrl) || selection_ == TableSelection::Cells)) return table_click_refused();
  if (col->inline_edit_off()) return table_click_refused();
  ControlRef self(this);
  if (col->type == TableColumnType::Control) {
    cell_edit_close(false);
    return false;
  }
  if (ControlHost* w = window(); w && w->host_notices().table_cell_click(this, row, column, event.point)) return true;
  if (!self.alive()) return true;

  if (col->type == TableColumnType::Check || col->type == TableColumnType::Colour) {
    if (mods != KeyModifier::None) return false;
    if (col->type == TableColumnType::Colour) return color_cell_pick(row, column);
    // The check mark: a cell button on its right, else the check toggles.
    if (col->cell_buttons() && event.point.x > cell_rect_get(row, column).right - row_height) {
      cell_button_clicked(row, column);
      return true;
    }
    // Clearing first leaves the clicked row as the only one selected.
    if (table_options.has(TableOption::ClickSelectsRow) && selection_ == TableSelection::MultipleRows) {
      select_all(false, TableSelectFlag::None);
      if (!self.alive()) return true;
      row_select(row, true, TableSelectFlag::None);
      if (!self.alive()) return true;
    }
    // A read-only check cell still takes the focus; only the toggle is withheld.
    cell_edit(row, column, CellEditFlag::FocusOnly);
    if (self.alive() && !col->is_read_only()) cell_check_toggle(row, column);
    return true;
  }

  const bool markable = col->flags.has(ColumnFlag::Markable | ColumnFlag::MultiMark);
  if ((shift || ctrl) && markable) {
    cell_edit_close(false);
    if (!self.alive()) return true;
  }
  if (mods == KeyModifier::None && table_column_takes_text(*col) && !col->is_read_only()) {
    // A click inside the open editor belongs to that editor, which places its own caret.
    if (cell_edit_is_open(row, column)) return false;
    if (row == press_edit_row_ && column == press_edit_column_) return true;
    if (!cell_edit(row, column, CellEditFlag::None) || !self.alive()) return true;
    // A pick-only combobox has no text to put a caret in, so its list drops instead.
    Combobox* combo = cell_chooser ? cell_chooser.get() : dynamic_cast<Combobox*>(cell_editor.get());
    if (combo && combo->is_pick_only()) {
      combo->drop_open();
    } else if (cell_editor) {
      cell_editor->caret_place(event.point, true);
    }
    return true;
  }

  // Selection clicks.
  const bool picks_rows = col->flags.has(ColumnFlag::MultiMark) || selection_ == TableSelection::MultipleRows;
  if (selection_ == TableSelection::Cells && !markable) return false;
  if (shift) {
    if (!picks_rows || ctrl || mods.has(KeyModifier::Alt)) return false;
    shift_click_select(order_.line_of(row), column, true);
    return true;
  }
  // Ctrl moves the focus and skips the clearing below, so the other selected rows stay selected.
  if (ctrl) {
    if (!picks_rows || mods.has(KeyModifier::Alt)) return false;
    cell_edit(row, column, CellEditFlag::FocusOnly);
    if (!self.alive()) return true;
  } else if (mods != KeyModifier::None) {
    return false;
  } else if (selection_ == TableSelection::MultipleRows) {
    // With rows 2 and 5 selected, a plain click on 5 finds a count of 2 and clears both, so
    // row_pick_toggle starts from an empty selection. With 5 alone selected nothing is cleared,
    // and ClickOpensSelectedRow may open its cell instead.
    int32_t only = -1;
    const int32_t count = selected_count(&only);
    if (!row_selected(row) || count > 1) {
      select_all(false, TableSelectFlag::None);
      if (!self.alive()) return true;
    } else if (table_options.has(TableOption::ClickOpensSelectedRow) && count == 1 && only == row) {
      cell_edit(row, column, CellEditFlag::None);
      return true;
    }
  }
  if (!self.alive()) return true;
  switch (selection_) {
    case TableSelection::Cells:
      cell_edit(row, column, CellEditFlag::FocusOnly);
      break;
    case TableSelection::SingleRow:
      cell_edit(row, column, CellEditFlag::None);
      break;
    case TableSelection::MultipleRows:
      row_pick_toggle(row, column);
      if (!self.alive()) return true;
      cell_edit(row, column, CellEditFlag::FocusOnly);
      break;
  }
  if (self.alive()) feature_buttons_enable();
  return true;
}

bool TableControl::left_double_click(const MouseEvent& event) {
  if (table_point_on_feature_button(*this, event.point)) return false;
  ControlRef self(this);
  if (event.modifiers == KeyModifier::None) {
    const int32_t divider = heading_divider_at_point(event.point);
    if (divider >= 0) {
      // The first press may have started a drag; it must end before the fit, or the next move
      // would change the fitted width.
      column_resize_end();
      if (!self.alive()) return true;
      column_fit(divider, ColumnWidthFlag::None);
      if (self.alive() && is_displayed()) relayout();
      return true;
    }
  }
  int32_t row = -1;
  int32_t column = -1;
  if (!cell_at_point(event.point, row, column)) return false;
  if (row_locked(row)) return table_click_refused();
  const TableColumn* col = column_get(column);
  // Each click of a fast pair counts on a check cell, so the second one is handled as a click of
  // its own.
  if (col->type == TableColumnType::Check && event.modifiers == KeyModifier::None) return left_click(event);
  if (order_.line_of(row) != clicked_line_) {
    // The second click landed on another row: a click there.
    pressed_row = -1;
    clicked_line_ = -1;
    return left_click(event);
  }
  // The editor under the pointer takes the double click itself (the
  // window's route goes on to it).
  if (cell_edit_is_open(row, column)) return false;
  if (event.modifiers != KeyModifier::None) return false;
  // The window is asked first; the command runs only if it declines and the table survived the
  // call.
  if (ControlHost* w = window(); w && w->host_notices().table_cell_double_click(this, row, column)) return true;
  if (!self.alive()) return true;
  if (double_click_command > 0) command_run(double_click_command, CommandRunFlag::ToWindow, 0);
  return true;
}

bool TableControl::cursor_for_point(Point point) {
  ControlHost* w = window();
  if (!w) return false;
  // While a divider is dragged its cursor holds wherever the pointer is, over cells too.
  if (resize_column_ >= 0) {
    w->host_cursor_show(ControlCursor::SizeWestEast);
    return true;
  }
  if (!is_enabled()) return Control::cursor_for_point(point);
  if (heading_divider_at_point(point) >= 0) {
    hover_row_set(-1);
    w->host_cursor_show(ControlCursor::SizeWestEast);
    return true;
  }
  int32_t row = -1;
  int32_t column = -1;
  if (!cell_at_point(point, row, column)) return false;
  // An open editor is either cell_editor or, when that is empty, cell_chooser. False leaves the
  // cursor over it to the editor.
  if (cell_editor_is_open() && (cell_editor ? cell_editor->rect_get() : cell_chooser->rect_get()).contains_point(point)) {
    return false;
  }
  const TableColumn* col = column_get(column);
  ControlCursor cursor = ControlCursor::Arrow;
  if (row_locked(row)) {
    cursor = ControlCursor::NotAllowed;
  } else if (table_column_takes_text(*col)) {
    cursor = !col->is_read_only() && !col->inline_edit_off() ? ControlCursor::IBeam : ControlCursor::Arrow;
  } else if (col->type == TableColumnType::Check || col->type == TableColumnType::Glyph ||
             col->type == TableColumnType::Colour) {
    cursor = ControlCursor::Hand;
  } else {
    return Control::cursor_for_point(point);
  }
  w->host_cursor_show(cursor);
  return true;
}

bool TableControl::vwheel(const MouseEvent& event, double amount) {
  if (cell_editor && cell_editor->is_shown() && cell_editor->rect_get().contains_point(event.point)) return false;
  if (lines_visible <= 0) return false;
  const int32_t steps = amount > 0 ? -3 : 3;
  ControlRef self(this);
  if (top_row_set(first_line_ + steps, TopRowFlag::None) && self.alive()) {
    scrollbars_sync();
    if (self.alive()) embedded_place();
  }
  return true;
}

// Arms a row drag over a cell or a column drag off the cells, but neither on a divider. The press
// is never consumed.
bool TableControl::right_press(const MouseEvent& event) {
  column_resize_end();
  int32_t row = -1;
  int32_t column = -1;
  if (event.modifiers != KeyModifier::None || table_point_on_feature_button(*this, event.point)) return false;
  if (cell_at_point(event.point, row, column) && column_get(column)) {
    row_drag_.row_drag_arm(row, column, 1);
  } else if (heading_divider_at_point(event.point) < 0) {
    column_drag_arm(event.point, 1);
  }
  return false;
}

// Mode 1 focuses the cell, 2 selects its row, 3 does both. A row already selected is left alone,
// so a right click inside a multiple selection keeps it whole. The click always goes on.
bool TableControl::right_click(const MouseEvent& event) {
  column_resize_end();
  if (event.modifiers != KeyModifier::None || table_point_on_feature_button(*this, event.point)) return false;
  int32_t row = -1;
  int32_t column = -1;
  if (!cell_at_point(event.point, row, column)) return false;
  ControlRef self(this);
  if (right_click_mode == 1 || right_click_mode == 3) {
    cell_edit(row, column, CellEditFlag::FocusOnly);
    if (!self.alive()) return false;
  }
  if ((right_click_mode == 2 || right_click_mode == 3) && selection_ == TableSelection::MultipleRows &&
      !row_selected(row)) {
    select_all(false, TableSelectFlag::None);
    if (self.alive()) row_select(row, true, TableSelectFlag::None);
  }
  return false;
}
