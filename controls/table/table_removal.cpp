// Removing rows (a run, the focused row, a set, the selected rows, all
// rows) with the window's and the owners' vetoes and notices, and the
// table's side of a row drag: the drop target, pressed and hover rows, the
// row-move format, where a dragged row lands, and the focus handed to an
// open cell editor. Any notice may destroy the table or its window: every
// call out is followed by a liveness check.
#include <algorithm>

#include "controls/control/tw_control_notices.h"
#include "controls/factory/tw_control_factory.h"
#include "controls/host/tw_control_host.h"
#include "controls/messages/tw_message_window.h"
#include "controls/table/tw_table.h"
#include "system/tw_clipboard.h"
#include "window/tw_error_box.h"

namespace {

// The tick reasons of the row drag.
constexpr uint32_t kTableTickPressed = 0x2;
// The two reasons are separate bits, so the pressed row and the drop target can each ask for ticks
// and give them up without disturbing the other.
constexpr uint32_t kTableTickDropTarget = 0x4;
// The clipboard formats a row drag may offer besides the row move.
constexpr int32_t kDragText = 1;
constexpr int32_t kDragFiles = 15;

// Holds the window's redraws while it lives; let go on every way out.
class RedrawHold {
 public:
  // A null host is allowed and makes the hold do nothing, so callers can pass window() without
  // testing it.
  explicit RedrawHold(ControlHost* host) : host_(host) {
    if (host_) host_->host_redraw_hold(true);
  }
  ~RedrawHold() {
    // The notices sent during the hold may destroy the window, so the host is checked for life
    // before the redraws are let go.
    if (host_ && ControlHost::host_is_alive(host_)) host_->host_redraw_hold(false);
  }
  RedrawHold(const RedrawHold&) = delete;
  RedrawHold& operator=(const RedrawHold&) = delete;

 private:
  ControlHost* host_;
};

// Shared by every table: while one editor focus request is running, another from any table is
// dropped.
bool g_editor_focus_running = false;

WindowBase* owner_window(TableControl* table) {
  return table->window() ? table->window()->dialog_owner() : nullptr;
}

}  // namespace

// The format is registered on the first call and kept in the static, so later calls compare
// against the same number.
uint32_t row_move_format() {
  static const uint32_t format = clipboard_format_register("Tarnwick Row Move");
  return format;
}

// ---- Removing ----

TableControl& TableRemoval::table() { return static_cast<TableControl&>(*this); }

const TableControl& TableRemoval::table() const { return static_cast<const TableControl&>(*this); }

// Clamps the run to the rows that exist before handing it to rows_remove_core. With 10 rows, a
// request for -3 to 50 becomes 0 to 9. An empty table gives a last of -1, so the call returns
// false and no notice is sent.
bool TableRemoval::rows_remove(int32_t first, int32_t last, FlagWord<RowRemoveFlag> flags, int32_t reason) {
  first = std::max(first, 0);
  last = std::min(last, table().row_count() - 1);
  if (first > last) return false;
  return table().rows_remove_core(first, last, flags, reason);
}

// Asks the window and the owners first, then erases, shifts the stored row indexes, sends the
// after-notices and puts the focus back. False means that nothing was erased. Once the rows are
// gone the result is true, even when a later notice destroys the table, so a caller must still
// check that the table is alive.
bool TableControl::rows_remove_core(int32_t first, int32_t last, FlagWord<RowRemoveFlag> flags, int32_t reason) {
  ControlHost* host = window();
  RedrawHold hold(host);
  ControlRef self(this);
  // Taken before any notice, because both count notices report the count from before the removal.
  const int32_t old_count = row_count();
  if (!flags.has(RowRemoveFlag::NoWindowNotices) && host) {
    if (host->host_notices().table_rows_removing(this, first, last)) return false;
    if (!self.alive()) return false;
    // The count notices go out only with a nonzero reason. row_count_set passes 0 here, since it
    // sends its own pair.
    if (reason != 0 && host->host_notices().table_rows_count_changing(this, old_count, reason)) return false;
    if (!self.alive()) return false;
  }
  if (!flags.has(RowRemoveFlag::NoOwnerNotices)) {
    NoticeWalk walk(this);
    // The walk ends at the first owner that answers true, and that answer stops the removal while
    // the table is still whole.
    if (walk.owners_until([&](Control* o) { return o->owner_notices().subcontrol_rows_removing(this, first, last); })) return false;
    if (!self.alive()) return false;
  }
  // A notice may have changed the rows meanwhile.
  last = std::min(last, row_count() - 1);
  // Only the end of the run needs clamping again. If 5 to 9 was asked for and 7 rows are left, 5
  // and 6 go; if 4 are left, last is 3 and nothing is removed.
  if (first > last) return false;
  int32_t focus_line = flags.has(RowRemoveFlag::KeepFocus) ? order_.line_of(focus_row_) : -1;
  cell_edit_finish();
  if (!self.alive()) return false;
  // Must run before the erase: pressed_row_clear returns early when its index no longer names a
  // row, and the tick reason would then stay on.
  pressed_row_clear();
  for (int32_t r = first; r <= last; ++r) {
    TableRow& row = *rows_[r];
    if (flags.has(RowRemoveFlag::Deselect)) row.marked = false;
    // shown_rows_ leaves out hidden rows, and the vertical scrollbar takes its range from it, so
    // only a shown row lowers it.
    if (!row.hidden) --shown_rows_;
    for (TableCell& cell : row.cells) {
      if (cell.control) {
        cell.control.reset();
        --cell_controls_;
      }
    }
    if (focus_line >= 0 && order_.line_of(r) < focus_line) --focus_line;
  }
  const int32_t n = last - first + 1;
  rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
  order_.remove(first, last);
  // Keeps a stored index on the same row after the erase. Removing 3 to 5 turns 8 into 5, turns 4
  // into -1 because its row is gone, and leaves 2 and -1 as they are.
  auto follow = [&](int32_t& index) {
    if (index > last) {
      index -= n;
    } else if (index >= first) {
      index = -1;
    }
  };
  follow(focus_row_);
  follow(hot_row_);
  follow(hover_row);
  follow(dragged_row);
  for (auto& column : columns_) follow(column->marked_row);
  options_set(ControlOption::Modified, true);
  // Callers that remove several runs, or that refresh by themselves, pass NoRefresh and call
  // rows_changed once at their end.
  if (!flags.has(RowRemoveFlag::NoRefresh)) {
    rows_changed(first, last);
    if (!self.alive()) return true;
  }
  if (!flags.has(RowRemoveFlag::NoWindowNotices)) {
    // The window is asked for again instead of using host, since the calls in between may have
    // changed it.
    if (ControlHost* w = window()) {
      w->host_notices().table_rows_removed(this, first, last);
      if (!self.alive()) return true;
      if (reason != 0) w->host_notices().table_rows_count_changed(this, old_count, reason);
      if (!self.alive()) return true;
    }
  }
  if (!flags.has(RowRemoveFlag::NoOwnerNotices)) {
    NoticeWalk walk(this);
    walk.owners_until([&](Control* o) {
      o->owner_notices().subcontrol_rows_removed(this, first, last);
      // Answering false keeps the walk going to the next owner, as nothing can be refused any
      // more.
      return false;
    });
    if (!self.alive()) return true;
  }
  if (flags.has(RowRemoveFlag::KeepFocus) && focus_line >= 0 && row_count() > 0) {
    const int32_t row = order_.row_at(std::min(focus_line, row_count() - 1));
    if (selection_ == TableSelection::SingleRow) {
      focus_cell_set(row, std::max(focus_column_, 0));
    } else {
      cell_edit(row, focus_column_, CellEditFlag::ClampColumn | CellEditFlag::FocusOnly);
      if (!self.alive()) return true;
      if (selection_ == TableSelection::MultipleRows) row_select(row, true, TableSelectFlag::None);
      if (!self.alive()) return true;
    }
  }
  if (!flags.has(RowRemoveFlag::NoRefresh)) invalidate();
  return true;
}

// Removes the focus row and moves the focus to the row that takes its place on the display. False
// means that there was no focus row or that the removal was refused.
bool TableRemoval::focus_row_remove(FlagWord<RowRemoveFlag> flags, int32_t reason) {
  if (!table().row_record(table().focus_row_)) {
    if (flags.has(RowRemoveFlag::ReportNoRow)) {
      error_box_show(owner_window(&table()), nullptr, "Please select a row first.", "Error");
    }
    return false;
  }
  // Line and column are saved first, because the removal sets focus_row_ to -1.
  const int32_t line = table().order_.line_of(table().focus_row_);
  const int32_t column = table().focus_column_;
  ControlRef self(&table());
  if (!rows_remove(table().focus_row_, table().focus_row_, flags, reason)) return false;
  if (!self.alive() || table().row_count() == 0) return true;
  const int32_t row = table().order_.row_at(std::min(line, table().row_count() - 1));
  if (table().selection_ == TableSelection::MultipleRows && table().table_options.has(TableOption::RemovalReselects)) {
    table().select_all(false, TableSelectFlag::None);
    if (!self.alive()) return true;
    table().row_select(row, true, TableSelectFlag::None);
    if (!self.alive()) return true;
  }
  table().cell_edit(row, column, CellEditFlag::ClampColumn);
  return true;
}

// Removes the rows run by run and refreshes once at the end. Each run sends its own notices and
// can be refused by itself, so some of the rows may remain.
void TableRemoval::rows_remove_set(const std::set<int32_t>& rows, FlagWord<RowRemoveFlag> flags, int32_t reason) {
  if (rows.empty()) return;
  int32_t line = table().order_.line_of(table().focus_row_);
  for (int32_t r : rows) {
    const int32_t l = table().order_.line_of(r);
    if (l >= 0 && (line < 0 || l < line)) line = l;
  }
  const int32_t column = table().focus_column_;
  ControlRef self(&table());
  // Runs of consecutive rows, from the highest down.
  auto it = rows.rbegin();
  while (it != rows.rend() && self.alive()) {
    const int32_t last = *it;
    int32_t first = last;
    // Gathers neighbouring indexes into one run. The set {2, 3, 7} gives 7 to 7 and then 2 to 3;
    // going downwards keeps the lower indexes valid after each erase.
    for (++it; it != rows.rend() && *it == first - 1; ++it) first = *it;
    rows_remove(first, last, flags.with(RowRemoveFlag::NoRefresh), reason);
  }
  if (!self.alive()) return;
  if (!flags.has(RowRemoveFlag::NoRefresh)) {
    table().rows_changed(0, table().row_count() - 1);
    if (!self.alive()) return;
    table().invalidate();
  }
  if (table().row_count() > 0 && line >= 0) {
    table().cell_edit(table().order_.row_at(std::min(line, table().row_count() - 1)), column,
                      CellEditFlag::ClampColumn);
  }
}

bool TableRemoval::current_rows_remove(FlagWord<RowRemoveFlag> flags, int32_t reason) {
  if (table().selection_ != TableSelection::MultipleRows) return focus_row_remove(flags, reason);
  std::set<int32_t> rows;
  for (int32_t r = 0; r < table().row_count(); ++r) {
    if (table().rows_[r]->marked) rows.insert(r);
  }
  // With no row marked, the focus row stands in for the selection.
  if (rows.empty() && table().row_record(table().focus_row_)) rows.insert(table().focus_row_);
  if (rows.empty()) return false;
  const int32_t before = table().row_count();
  ControlRef self(&table());
  rows_remove_set(rows, flags, reason);
  // rows_remove_set returns nothing, so success is read from the fallen row count. A table
  // destroyed on the way gives false.
  return self.alive() && table().row_count() < before;
}

void TableRemoval::rows_delete_all(FlagWord<RowRemoveFlag> flags) {
  if (table().row_count() == 0) return;
  ControlRef self(&table());
  if (flags.has(RowRemoveFlag::Ask) &&
      !message_box_yes_no("Delete All Rows?", "Are you sure you want to delete all rows in the table?",
                          MessageFlag::None, owner_window(&table()), nullptr)) {
    return;
  }
  // The table may have been destroyed while the question was open, so it is checked before the
  // editor is finished.
  if (!self.alive()) return;
  table().cell_edit_finish();
  if (!self.alive()) return;
  rows_remove(0, table().row_count() - 1, flags, kRowsDeletedAll);
}

// ---- The drop target, pressed and hover rows ----

int32_t TableRemoval::drop_row_set(int32_t index) {
  const int32_t old = table().drop_row;
  if (index == old) return old;
  table().drop_row = index;
  // The tick and the start time are set only when a target first appears. Moving from one target
  // to another keeps the running tick and the first time.
  if (old < 0 && index >= 0) {
    table().drag_step_begin();
    table().tick_reasons_add(kTableTickDropTarget);
    table().drop_time = table().window() ? table().window()->host_clock_now() : 0;
  }
  table().invalidate();
  return old;
}

void TableRemoval::drop_row_clear() {
  if (table().drop_row < 0) return;
  table().drop_row = -1;
  table().tick_reasons_remove(kTableTickDropTarget);
  table().invalidate();
}

void TableRemoval::pressed_row_clear() {
  if (!table().row_record(table().pressed_row)) return;
  table().pressed_row = -1;
  table().tick_reasons_remove(kTableTickPressed);
}

void TableRemoval::hover_row_set(int32_t index) {
  // No row is shown as hovered while a row is pressed or a drag is running; any index passed in
  // then becomes -1.
  if (table().drag_in_progress >= 0 || table().pressed_row >= 0) index = -1;
  if (index == table().hover_row) return;
  const int32_t old = table().hover_row;
  table().hover_row = index;
  table().row_redraw(old);
  table().row_redraw(index);
}

// ---- The row drag ----

bool TableRemoval::drag_is_row_move() const {
  // The no-drag value is ruled out before the cast, so it cannot match the registered number.
  return table().drag_format != kTableNoDrag && static_cast<uint32_t>(table().drag_format) == row_move_format();
}

bool TableRemoval::row_drag_over(int32_t row_under) {
  if (!drag_is_row_move() || !table().row_record(row_under)) {
    drop_row_clear();
    return false;
  }
  // The drop row is a gap before a row, not a row. Dragging row 2 over row 5 gives 6, below row 5;
  // over row 1 it gives 1, above it. Over row 2 itself the gap is 3, but the result is false.
  drop_row_set(row_under >= table().dragged_row ? row_under + 1 : row_under);
  return row_under != table().dragged_row;
}

bool TableRemoval::row_drop(bool move_effect) {
  const int32_t target = table().drop_row;
  const int32_t from = table().dragged_row;
  // A target equal to the row count is valid: it is the gap after the last row.
  if (!drag_is_row_move() || target < 0 || target > table().row_count() || !table().row_record(from)) return false;
  ControlRef self(&table());
  if (ControlHost* w = table().window()) {
    if (w->host_notices().table_drop_take(&table(), from, target) || !self.alive()) return false;
    if (w->host_notices().table_drop_veto(&table(), from, target) || !self.alive()) return false;
  }
  int32_t landed = -1;
  if (move_effect) {
    // Turns the gap into the row's final index, allowing for the row leaving its old place. From 2
    // to gap 6 gives 5, and from 5 to gap 1 gives 1. From 2, gaps 2 and 3 both give 2, so no move
    // is made.
    const int32_t to = target - 1 < from ? target : target - 1;
    if (to != from && !table().row_move(from, std::min(to, table().row_count() - 1), RowMoveFlag::None)) return false;
    if (!self.alive()) return true;
    landed = std::min(to, table().row_count() - 1);
  } else {
    // A copy of the dragged row at the target.
    landed = table().row_insert(target);
    TableRow& copy = *table().rows_[landed];
    // An insert at or above the dragged row pushes it down by one. With from at 4, landing at 1
    // puts the source at 5, while landing at 6 leaves it at 4.
    const int32_t source = landed <= from ? from + 1 : from;
    for (int32_t c = 0; c < table().column_count(); ++c) {
      const TableCell& cell = table().rows_[source]->cells[c];
      copy.cells[c] = TableCell(cell);
      if (const Control* inner = cell.control_get()) {
        if (Control* clone = clone_control_by_type(inner)) {
          // The copied cell lets go of its control and its flag before cell_control_set takes
          // ownership of the clone. If no clone can be made, the cell stays as it was copied.
          copy.cells[c].control.reset();
          copy.cells[c].flags.remove(CellFlag::Control);
          table().cell_control_set(landed, c, std::unique_ptr<Control>(clone));
        }
      }
    }
    if (table().selection_ == TableSelection::MultipleRows) table().row_select(landed, true, TableSelectFlag::None);
    if (!self.alive()) return true;
    table().invalidate();
  }
  if (table().selection_ == TableSelection::SingleRow) {
    if (table().focus_column_ >= 0) {
      table().cell_edit(landed, table().focus_column_, CellEditFlag::FocusOnly);
    } else {
      // With no focus column, only the row takes the focus and the column stays -1.
      table().focus_cell_set(landed, -1);
      table().invalidate();
    }
  }
  return true;
}

void TableRemoval::row_drag_end(bool move_effect) {
  // A row move ends here with nothing to do, because row_drop has already placed the row. Only
  // text or files dragged out with a move effect remove the current rows.
  if (table().drag_format != kDragText && table().drag_format != kDragFiles) return;
  if (move_effect) current_rows_remove(RowRemoveFlag::None, kRowsMovedOut);
}

void TableRemoval::cell_editor_focus() {
  // A focus request can lead back into this method, and the second call must end here or the two
  // would go on calling each other.
  if (g_editor_focus_running) return;
  g_editor_focus_running = true;
  struct Release {
    ~Release() { g_editor_focus_running = false; }
  } release;
  // The open editor comes first, then the chooser, and only without either the control embedded in
  // the focus cell.
  Control* target = table().cell_editor ? static_cast<Control*>(table().cell_editor.get()) : table().cell_chooser.get();
  if (!target) target = table().cell_control_get(table().focus_row_, table().focus_column_);
  if (target) target->focus_request();
}
