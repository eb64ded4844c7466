// Rows dragged by the mouse: a press on a row (in the drag column when one
// is set) arms the window's drag start; once the pointer leaves the row the
// drag begins (a press on a heading drags its column instead,
// table_column_drag.cpp). In a multiple-row table a drag from a row that is not
// selected selects the rows the pointer passes instead. A row-move drag
// shows the drop target row and moves the row there (a copy with Ctrl, or
// as the secondary button's drop menu chooses); text and name-list drags
// carry the selected rows' texts and a move takes the rows away. While any
// drag over the rows runs (a drag selection, a drop row shown, text dragged)
// the rows scroll a row at a time, more than 110 ms apart, while the pointer
// rests on the first or the last whole row, and what the drag marks follows
// the row that comes under the pointer.
// Tests: controls/tests/table_drag_test.cpp, controls/tests/drag_x11_test.cpp
#include <algorithm>

#include "controls/control/tw_control_live.h"
#include "controls/host/tw_control_host.h"
#include "controls/table/tw_table.h"
#include "window/tw_drag_drop.h"
#include "system/tw_ticks.h"
#include "window/tw_keys.h"

namespace {

// The tick reasons: the drag selection follows the pointer; a drop target
// is shown; text is dragged over the rows.
constexpr uint32_t kTableTickDragSelect = 0x2;
constexpr uint32_t kTableTickDropTarget = 0x4;
constexpr uint32_t kTableTickTextDrag = 0x10;
// The least time between two scroll steps under a drag.
constexpr uint32_t kDragStepMs = 110;

bool effect_is_move(const DWORD* effect) { return effect && (*effect & 7) == DROPEFFECT_MOVE; }

}  // namespace

// ---- The press ----

void TableRowDrag::row_drag_arm(int32_t row, int32_t column, int32_t button) {
  ControlHost* host = table_.window();
  if (!host || !table_.rows_draggable() || !table_.row_record(row)) return;
  if (table_.drag_column >= 0 && column != table_.drag_column) return;
  Rect rect;
  if (!table_.row_rect_get(row, rect)) return;
  armed_row_ = row;
  host->host_drag_arm(button, rect, &table_);
}

// ---- The drag selection ----

void TableRowDrag::drag_select_begin(int32_t anchor, int32_t row) {
  if (!table_.row_record(anchor)) return;
  ControlRef self(&table_);
  anchor_row_ = anchor;
  select_row_ = anchor;
  table_.select_all(false, TableSelectFlag::None);
  if (!self.alive()) return;
  table_.row_select(anchor, true, TableSelectFlag::None);
  if (!self.alive()) return;
  table_.drag_step_begin();
  table_.tick_reasons_add(kTableTickDragSelect);
  table_.mouse_capture_begin();
  if (self.alive() && table_.row_record(row)) drag_select_to(row);
}

void TableRowDrag::drag_select_to(int32_t row) {
  if (!drag_select_running() || !table_.row_record(row) || row == select_row_) return;
  const int32_t anchor = table_.row_position(anchor_row_);
  const int32_t old_end = table_.row_position(select_row_);
  const int32_t end = table_.row_position(row);
  ControlRef self(&table_);
  // The rows of the old range that the new one leaves go first.
  const int32_t old_first = std::min(anchor, old_end), old_last = std::max(anchor, old_end);
  const int32_t first = std::min(anchor, end), last = std::max(anchor, end);
  for (int32_t line = old_first; line <= old_last && self.alive(); ++line) {
    if (line < first || line > last) table_.row_select(table_.row_at_position(line), false, TableSelectFlag::None);
  }
  for (int32_t line = first; line <= last && self.alive(); ++line) {
    if (!table_.row_selected(table_.row_at_position(line)))
      table_.row_select(table_.row_at_position(line), true, TableSelectFlag::None);
  }
  if (!self.alive()) return;
  select_row_ = row;
  table_.focus_cell_set(row, table_.focus_column());
  table_.invalidate();
}

void TableRowDrag::drag_select_end() {
  if (!drag_select_running()) return;
  select_row_ = -1;
  anchor_row_ = -1;
  table_.tick_reasons_remove(kTableTickDragSelect);
  table_.mouse_capture_end();
}

bool TableRowDrag::drag_text_get(DragData& data) const {
  std::vector<int32_t> rows;
  for (int32_t line = 0; line < table_.row_count(); ++line) {
    const int32_t row = table_.row_at_position(line);
    if (table_.selection_mode_get() == TableSelection::MultipleRows ? table_.row_selected(row)
                                                                    : row == table_.focus_row())
      rows.push_back(row);
  }
  if (rows.empty() && table_.row_record(table_.dragged_row)) rows.push_back(table_.dragged_row);
  if (rows.empty()) return false;
  const bool names = static_cast<uint32_t>(table_.drag_format) == kDragFormatFiles;
  String wide;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i > 0 && !names) wide.append_wide(u"\r\n", 2);
    bool first = true;
    for (int32_t c = 0; c < table_.column_count(); ++c) {
      const TableColumn* col = table_.column_get(c);
      if (!col || !col->is_shown() || col->is_password()) continue;
      if (!first) wide.append_wchar(u'\t');
      first = false;
      wide.append_string(table_.cell_display_text_get(rows[i], c));
    }
    if (names) wide.append_wchar(0);
  }
  if (names) {
    wide.append_wchar(0);
    data.part_add(kDragFormatFiles, wide, true);
  } else {
    // UTF-16 always: the receiving side makes 8-bit text of it when it
    // wants that.
    data.part_add(kDragFormatUnicodeText, wide, true);
  }
  return true;
}

int32_t TableRowDrag::armed_row_take() {
  const int32_t row = armed_row_;
  armed_row_ = -1;
  return row;
}

// ---- The drag ----

bool TableControl::drag_start(Point press, int32_t button) {
  const int32_t row = row_drag_.armed_row_take();
  if (row < 0 && column_drag_start(press, button)) return true;
  int32_t at_row = -1, at_column = -1;
  if (!rows_draggable() || !cell_at_point(press, at_row, at_column) || at_row != row) return false;
  if (drag_column >= 0 && at_column != drag_column) return false;
  ControlRef self(this);
  if (button == 0 && selection_ == TableSelection::MultipleRows && !row_selected(row)) {
    // Not a drag of rows: the selection follows the pointer instead.
    MouseEvent pointer;
    if (!window() || !window()->host_cursor_get(&pointer)) return false;
    row_drag_.drag_select_begin(row, row_at_point(pointer.point, RowAtPointFlag::ClampToLast));
    return true;
  }
  DragData data;
  dragged_row = row;
  if (drag_is_row_move()) {
    data.part_add(row_move_format(), String());
  } else if (!row_drag_.drag_text_get(data)) {
    dragged_row = -1;
    return true;
  }
  if (drag_veto(data) || !self.alive()) {
    if (self.alive()) dragged_row = -1;
    return true;
  }
  hover_row_set(-1);
  data.allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  row_drag_image_make(data);
  const bool dropped = drag_run(data, this);
  if (!self.alive()) return true;
  drop_row_clear();
  if (dropped) drag_finished(data);
  if (self.alive()) dragged_row = -1;
  return true;
}

void TableControl::drag_finished(const DragData& data) {
  // A column that moved leaves nothing for its table to take away.
  if (data.part_find(column_drag_format())) return;
  row_drag_end(data.performed == DROPEFFECT_MOVE);
}

bool TableControl::accepts_drop() const {
  if (Control::accepts_drop() || rows_draggable() || drag_options.has(TableDragOption::ColumnsMovable)) return true;
  // Text from drags inside the program goes into an editable text cell (as
  // an editbox takes it; a window with a drop target of its own keeps it).
  if (!drag_is_running()) return false;
  for (int32_t c = 0; c < column_count(); ++c) {
    const TableColumn* col = column_get(c);
    if (col->type == TableColumnType::Text && !col->is_read_only()) return true;
  }
  return false;
}

bool TableControl::drag_over(DropEvent& event) {
  if (!is_usable()) return false;
  if (column_dragged() >= 0 || column_drop_target >= 0) return column_drag_over(event);
  // Files go before their names as text (a file manager offers both), as
  // the drop takes them.
  if (file_rows_.column() >= 0 && event.offers_format(kDragFormatFiles)) return file_rows_.drag_over(event);
  if (event.offers_format(kDragFormatText) || event.offers_format(kDragFormatUnicodeText)) return text_drag_over(event);
  if (event.offers_format(row_move_format())) {
    // A row move carries no rows: only the table it started from takes it.
    if (drag_source_get() != this) {
      drop_row_clear();
      return false;
    }
    const int32_t row = row_at_point(drop_point_get(event), RowAtPointFlag::None);
    if (!row_drag_over(row)) return false;
    event.effect_set((key_flags_now() & kKeyFlagCtrl) ? DROPEFFECT_COPY : DROPEFFECT_MOVE);
    return true;
  }
  if (file_rows_.column() >= 0) return file_rows_.drag_over(event);
  return Control::drag_over(event);
}

void TableControl::drag_left() {
  if (cell_editor) drag_left_of(*cell_editor);
  drop_row_clear();
  if (column_drop_target >= 0) {
    column_drop_target = -1;
    invalidate();
  }
}

bool TableControl::drop(DropEvent& event) {
  if (!is_usable()) return false;
  if (column_dragged() >= 0) return column_drop(event);
  if (!event.offers_format(row_move_format()) || drag_source_get() != this) return false;
  // The target row under the drop point.
  const int32_t row = row_at_point(drop_point_get(event), RowAtPointFlag::None);
  if (!row_drag_over(row)) {
    drop_row_clear();
    event.effect_set(DROPEFFECT_NONE);
    return true;
  }
  ControlRef self(this);
  if (event.button == 1) {
    ControlHost* host = window();
    if (host && host->host_drop_menu_run(event)) {
      if (self.alive()) {
        drop_row_clear();
        event.effect_set(DROPEFFECT_NONE);
      }
      return true;
    }
    if (!self.alive()) return true;
  } else {
    event.effect_set((key_flags_now() & kKeyFlagCtrl) ? DROPEFFECT_COPY : DROPEFFECT_MOVE);
  }
  const bool move = effect_is_move(event.effect);
  const bool done = row_drop(move);
  if (!self.alive()) return true;
  drop_row_clear();
  // The rows moved here: nothing for the source to take away afterwards.
  if (!done) event.effect_set(DROPEFFECT_NONE);
  return true;
}

// ---- Scrolling under the pointer ----

void TableControl::drag_step_begin() {
  if (tick_reasons_get() & (kTableTickDragSelect | kTableTickDropTarget | kTableTickTextDrag)) return;
  drag_step_time_ = window() ? window()->host_clock_now() : 0;
}

bool TableControl::drag_scroll_step(uint32_t now, Point point) {
  if (!rect_get().contains_point(point) || row_height <= 0) return false;
  if (tick_count_difference(now, drag_step_time_) <= kDragStepMs) return false;
  // The screen line under the pointer: at or above the first visible one
  // the rows come down one, at or below the last whole one they go up one.
  const int32_t dy = point.y - rows_top();
  const int32_t line = dy < 0 ? -1 : dy / row_height;
  const int32_t whole = (inner_rect_get().bottom - rows_top() + 1) / row_height;
  bool scrolled = false;
  if (line <= 0) {
    scrolled = row_up();
  } else if (line >= whole - 1) {
    scrolled = row_down();
  }
  if (scrolled) drag_step_time_ = now;
  return scrolled;
}

void TableControl::drag_marks_follow(Point point) {
  ControlRef self(this);
  if (drag_select_running()) {
    row_drag_.drag_select_to(row_at_point(point, RowAtPointFlag::ClampToLast | RowAtPointFlag::Outside));
  } else if (drop_row >= 0) {
    if (drag_is_row_move() && drag_source_get() == this) {
      row_drag_over(row_at_point(point, RowAtPointFlag::None));
    } else if (file_rows_.column() >= 0) {
      file_rows_.drop_row_follow(point);
    }
  }
  if (self.alive()) hover_row_set(row_at_point(point, RowAtPointFlag::None));
}

void TableControl::tick(uint32_t now) {
  column_drag_tick(now);
  text_drag_tick(now);
  if (!(tick_reasons_get() & (kTableTickDragSelect | kTableTickDropTarget))) return;
  MouseEvent pointer;
  ControlHost* host = window();
  if (!host || !host->host_cursor_get(&pointer)) return;
  ControlRef self(this);
  if (drag_select_running()) {
    // The selection follows the pointer while the button is held, and
    // ends with it or with the row it started from.
    if (!pointer.buttons.has(MouseButton::Left) || !row_record(row_drag_.drag_select_anchor())) {
      row_drag_.drag_select_end();
      return;
    }
    row_drag_.drag_select_to(row_at_point(pointer.point, RowAtPointFlag::ClampToLast | RowAtPointFlag::Outside));
    if (!self.alive()) return;
  } else if (drop_row >= 0) {
    // The program's own drag ends with its button; an outside program's
    // drag holds the pointer itself, and its end comes as the drag leaving
    // or the drop. Off the rows the drop row is not shown.
    Rect rows = inner_rect_get();
    rows.top = rows_top();
    if ((drag_is_running() && !pointer.buttons.has(MouseButton::Left | MouseButton::Right)) ||
        !rows.contains_point(pointer.point)) {
      drop_row_clear();
      return;
    }
  }
  if (drag_scroll_step(now, pointer.point) && self.alive()) drag_marks_follow(pointer.point);
}
