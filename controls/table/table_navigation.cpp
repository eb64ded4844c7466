// Moving the focus through the table by direction and extent (one step, a
// page, to the end), over shown rows only: the cell focus, the row
// selection, and the rows themselves when the keyboard moves them; and
// "Jump To Row", which asks for a row number through the number prompt.
#include <algorithm>
#include <climits>

#include "controls/host/tw_control_host.h"
#include "controls/messages/tw_message_window.h"
#include "controls/services/tw_control_services.h"
#include "controls/table/tw_table.h"
#include "draw/tw_picture_globals.h"
#include "window/tw_error_box.h"

namespace {

// The column step of a horizontal move to the end.
constexpr int32_t kColumnStepToEnd = 1073741823;
// The column step of a horizontal page.
constexpr int32_t kColumnStepPage = 4;

// Owner for the sort confirmation, the number prompt and the error box; a table that is in no
// window yields null, and the callers pass that on unchanged.
WindowBase* nav_owner(TableControl* table) {
  return table->window() ? table->window()->dialog_owner() : nullptr;
}

// Counts how often n can be divided by ten before one digit is left: 250 becomes 25, then 2,
// giving 3. Zero gives 1. The row prompt sizes its number field with the result.
int32_t decimal_digits(int32_t n) {
  int32_t digits = 1;
  while (n >= 10) {
    n /= 10;
    ++digits;
  }
  return digits;
}

}  // namespace

// The cast is not checked at run time. It holds because this object is a base part of a
// TableControl; a TableNavigation created by itself must not call it.
TableControl& TableNavigation::table() { return static_cast<TableControl&>(*this); }

const TableControl& TableNavigation::table() const { return static_cast<const TableControl&>(*this); }

// One line less than the view shows, so a row of the old page stays in sight: 10 visible lines
// give a page of 9. The floor of 2 keeps a page move longer than a step in a very low table or one
// not yet measured.
int32_t TableNavigation::page_size_get() const { return std::max(2, table().lines_visible - 1); }

// Takes and returns positions in the display order, not row indexes; callers translate with
// order_.row_at. The answer is -1 when no row qualifies in that direction. With need_editable set,
// the cell in the focused column has a say in whether a row qualifies.
int32_t TableNavigation::target_row_find(int32_t line, NavDirection direction, NavExtent extent,
                                         bool need_editable) const {
  // A move to the end becomes a single step from outside the opposite edge back inwards. Up to the
  // end starts at INT_MIN, which the clamp below turns into -1, and searches down, so the first
  // row that fits is the topmost one.
  if (extent == NavExtent::End) {
    line = direction == NavDirection::Up ? INT_MIN : INT_MAX;
    direction = direction == NavDirection::Up ? NavDirection::Down : NavDirection::Up;
    extent = NavExtent::Step;
  }
  if (direction != NavDirection::Up && direction != NavDirection::Down) return -1;
  // The start may lie one place outside either edge, so that the first position examined is 0 or
  // the last row.
  line = std::clamp(line, -1, table().row_count());
  const int32_t step = direction == NavDirection::Up ? -1 : 1;
  const int32_t page = page_size_get();
  const TableColumn* focus_col = table().column_get(table().focus_column_);
  int32_t candidate = -1;
  int32_t shown = 0;
  for (int32_t p = line + step;; p += step) {
    const int32_t row = table().order_.row_at(p);
    // Past either edge there is no row, and the best candidate so far is the answer. A page move
    // near the bottom therefore lands on the last fitting row instead of failing.
    if (row < 0) return candidate;
    if (table().rows_[row]->hidden) continue;
    ++shown;
    // A read-only focus column, or none at all, places no demand on the row; otherwise the search
    // would find nothing to land on in such a column.
    bool fits = !need_editable || !focus_col || focus_col->is_read_only();
    if (!fits) fits = table().cell_editable(row, table().focus_column_);
    if (fits) {
      candidate = p;
      if (extent == NavExtent::Step) return candidate;
    }
    // A page ends after that many shown rows, on the last one that fitted. With a page of 9 and no
    // hidden rows, moving down from 20 examines 21 to 29 and prefers 29. If none of those fits,
    // the search goes on to the first one that does.
    if (shown >= page && candidate >= 0) return candidate;
  }
}

namespace {

// A cell the focus may land on while moving across columns: shown, not
// read-only, editable, and of a kind a cell-selection table focuses.
bool nav_cell_focusable(const TableControl& table, int32_t row, int32_t column) {
  const TableColumn* col = table.column_get(column);
  if (!col || !col->is_shown() || col->is_read_only() || table.row_hidden(row)) return false;
  if (!table.cell_editable(row, column)) return false;
  // Text, glyph and integer cells qualify at once. A check box column needs an existing control in
  // that very cell, and the remaining kinds fall through to the column flags and table options
  // below.
  switch (col->type) {
    case TableColumnType::Text:
    case TableColumnType::Glyph:
    case TableColumnType::Integer:
      return true;
    case TableColumnType::Control:
      if (col->is_checkbox()) return table.cell_control_get(row, column) != nullptr;
      break;
    default:
      break;
  }
  return col->flags.has(ColumnFlag::Markable | ColumnFlag::MultiMark) ||
         table.selection_mode_get() != TableSelection::Cells || table.table_options.has(TableOption::FocusAnyCell);
}

}  // namespace

// Three separate moves share this entry: MoveRows shifts rows, row navigation shifts the
// selection, and anything else shifts the cell focus. The first two ignore horizontal directions
// and return false for them.
bool TableNavigation::navigate(NavDirection direction, NavExtent extent, FlagWord<NavigateFlag> flags) {
  if (table().row_count() == 0) return false;
  const bool vertical = direction == NavDirection::Up || direction == NavDirection::Down;
  // Message boxes, edits, selection changes and row moves may end with the table gone. Test self
  // after such a call and before touching the table again.
  ControlRef self(&table());

  // ---- Moving rows ----
  if (flags.has(NavigateFlag::MoveRows)) {
    if (!vertical) return false;
    // A sorted table has no free order to move rows in. Agreeing here clears the sort and reveals
    // the focused row, yet still returns false: the row itself moves on the next request.
    if (table().sort_columns[0] >= 0) {
      const bool up = direction == NavDirection::Up;
      if (message_box_confirm_narrow("Move Row",
                                     "Rows cannot be moved because the table is sorted.  Would you like to disable "
                                     "sorting?",
                                     MessageFlag::None, nav_owner(&table()),
                                     up ? &g_picture_arrow_up : &g_picture_arrow_down)) {
        if (!self.alive()) return false;
        table().sort_clear(SortClearFlag::None);
        if (self.alive()) table().row_reveal(table().focus_row_, TableRevealFlag::None);
      }
      return false;
    }
    if (table().selection_ == TableSelection::MultipleRows && table().selected_count(nullptr) > 0) {
      // With all rows selected there is no unselected row to pass, so nothing could change.
      if (table().selected_count(nullptr) == table().row_count()) return false;
      table().cell_edit_finish();
      if (!self.alive()) return false;
      // From the front edge of the selection, each selected row one target
      // further; a blocked one stays and stops the ones behind it.
      std::vector<int32_t> lines;
      for (int32_t p = 0; p < table().row_count(); ++p) {
        if (table().rows_[table().order_.row_at(p)]->marked) lines.push_back(p);
      }
      if (direction == NavDirection::Down) std::reverse(lines.begin(), lines.end());
      // Position that the next row may not enter. The initial -2 matches no target, since targets
      // below zero are caught first.
      int32_t stop = -2;
      for (int32_t p : lines) {
        const int32_t target = target_row_find(p, direction, NavExtent::Step, false);
        // Example: rows 0, 1 and 3 are selected and move up. Row 0 has no target, so stop is 0;
        // row 1 would enter 0, so it stays and stop is 1; row 3 moves to 2. Without this test row
        // 1 would change places with the blocked row 0.
        if (target < 0 || target == stop) {
          stop = p;
          continue;
        }
        if (!table().row_move(table().order_.row_at(p), table().order_.row_at(target), RowMoveFlag::None) ||
            !self.alive()) {
          if (!self.alive()) return false;
          stop = p;
          continue;
        }
        stop = target;
      }
      return true;
    }
    const int32_t line = table().order_.line_of(table().focus_row_);
    if (line < 0) return false;
    // Unlike the selected rows above, which go one step whatever the extent, a lone focused row
    // follows it and can travel a page or to the end.
    const int32_t target = target_row_find(line, direction, extent, false);
    if (target < 0) return false;
    const int32_t to = table().order_.row_at(target);
    if (!table().row_move(table().focus_row_, to, RowMoveFlag::None) || !self.alive()) return false;
    table().row_cell_edit(to);
    return true;
  }

  // ---- Moving the row selection ----
  if (table().selection_ != TableSelection::Cells && table().row_navigation) {
    if (!vertical) return false;
    const int32_t focus_line = table().order_.line_of(table().focus_row_);
    // With no row focused, the first shown row is taken whichever direction was asked for.
    int32_t target = focus_line < 0 ? target_row_find(-1, NavDirection::Down, NavExtent::Step, false)
                                    : target_row_find(focus_line, direction, extent, false);
    // At the edge of the table the focused line stands in as its own target, so the row is
    // selected and revealed again instead of the move failing.
    if (target < 0) target = std::max(focus_line, 0);
    const int32_t row = table().order_.row_at(target);
    if (row < 0 || table().rows_[row]->hidden) return false;
    const int32_t column = std::max(table().focus_column_, 0);
    if (table().selection_ == TableSelection::MultipleRows && flags.has(NavigateFlag::Extend)) {
      // Stepping onto an unselected row adds it; stepping back onto a selected one drops the row
      // being left. With rows 3 to 5 selected and the focus on 5, a step up deselects 5 and
      // focuses 4.
      if (extent != NavExtent::Step || !table().rows_[row]->marked) {
        table().row_select(row, true, TableSelectFlag::None);
      } else if (table().row_record(table().focus_row_)) {
        table().row_select(table().focus_row_, false, TableSelectFlag::None);
      }
      if (!self.alive()) return false;
      table().focus_cell_set(row, column);
      table().row_reveal(row, TableRevealFlag::None);
      if (self.alive()) table().invalidate();
      return true;
    }
    if (table().selection_ == TableSelection::MultipleRows) {
      table().select_all(false, TableSelectFlag::None);
      if (!self.alive()) return false;
    }
    table().row_select(row, true, TableSelectFlag::None);
    if (!self.alive()) return false;
    table().cell_edit(row, column, CellEditFlag::None);
    if (!self.alive()) return false;
    table().focus_cell_set(row, column);
    table().row_reveal(row, TableRevealFlag::None);
    if (self.alive()) table().invalidate();
    return true;
  }

  // ---- Moving the cell focus ----
  int32_t line = table().order_.line_of(table().focus_row_);
  int32_t column = table().focus_column_;
  if (line < 0 || !table().column_get(column)) {
    // Nothing focused: a move down starts above the first row, a move up
    // below the last, in the first editable column.
    line = direction == NavDirection::Up ? table().row_count() : -1;
    column = std::max(table().first_editable_column(table().order_.row_at(0)), 0);
    // Horizontal moves start just outside the first line, so that one step enters it: right goes
    // from -1 to column 0, left from the column count to the last column.
    if (!vertical) {
      line = 0;
      column = direction == NavDirection::Right ? -1 : table().column_count();
    }
  }
  if (vertical) {
    const int32_t target = target_row_find(line, direction, extent, true);
    if (target < 0) return false;
    return table().position_cell_edit(target,
                                      table().column_get(table().focus_column_) ? table().focus_column_ : column);
  }
  const bool right = direction == NavDirection::Right;
  const int32_t sign = right ? 1 : -1;
  const int32_t count = table().column_count();
  const int64_t step = extent == NavExtent::Step ? 1 : extent == NavExtent::Page ? kColumnStepPage : kColumnStepToEnd;
  // Computed in 64 bits, then held to one place outside either side. From column 2 a page to the
  // left gives -2, which becomes -1.
  const int32_t target = static_cast<int32_t>(std::clamp<int64_t>(column + sign * step, -1, count));
  auto focus_at = [&](int32_t row, int32_t c) {
    if (!table().cell_edit(row, c, CellEditFlag::None)) return false;
    if (self.alive() && flags.has(NavigateFlag::CaretToEnd) && table().cell_editor) table().cell_editor->caret_to_end();
    return true;
  };
  if (extent != NavExtent::Step) {
    // The farthest focusable cell of the row within the reach.
    const int32_t row = table().order_.row_at(line);
    // Searches from the far end back towards the current column, which is itself excluded. From
    // column 1 a page to the right tries 5, 4, 3 and 2, and the first focusable cell wins.
    for (int32_t c = std::clamp(target, 0, count - 1); c != column; c -= sign) {
      if (nav_cell_focusable(table(), row, c)) return focus_at(row, c);
      if (c < 0 || c >= count) break;
    }
    return false;
  }
  // One step: on along the row, then row after row (wrapping) until the
  // search comes back where it began.
  const int32_t rows = table().row_count();
  int32_t p = line;
  int32_t c = target;
  // One pass more than there are rows, so the starting row is seen twice: first from the focus
  // onwards, at last in full. That also covers the cells behind the starting point.
  for (int32_t visited = 0; visited <= rows; ++visited) {
    const int32_t row = table().order_.row_at(p);
    for (; c >= 0 && c < count; c += sign) {
      if (row >= 0 && nav_cell_focusable(table(), row, c)) return focus_at(row, c);
    }
    p = ((p + sign) % rows + rows) % rows;
    c = right ? 0 : count - 1;
  }
  return false;
}

// ---- Jump To Row ----

void TableNavigation::jump_to_row_prompt() {
  if (table().row_count() == 0) return;
  ControlRef self(&table());
  // Asks again after a number out of range; cancelling, a failed prompt or a table that has gone
  // ends the loop. The row count is read anew each round for the texts and limits.
  for (;;) {
    const int32_t rows = table().row_count();
    String question = String::init_format_wide(u"Which row do you want to jump to (1-%d)?", rows);
    NumberPromptRequest request;
    request.title.assign_wide(u"Jump To Row");
    request.prompt = question;
    request.minimum = 1;
    request.maximum = rows;
    request.digits = decimal_digits(rows);
    request.range_error.format_wide(u"The row must be between 1 and %d.", rows);
    int64_t number = 0;
    bool accepted = false;
    if (control_services().number_prompt(nav_owner(&table()), request, number, accepted) != ServiceResult::Done ||
        !accepted || !self.alive()) {
      return;
    }
    // Compared with the present row count rather than the one shown in the prompt, as the rows may
    // have changed while it was open.
    if (number >= 1 && number <= table().row_count()) {
      row_jump(static_cast<int32_t>(number));
      return;
    }
    String error = String::init_format("The row must be between 1 and %d.", table().row_count());
    error_box_show(nav_owner(&table()), nullptr, error.c_str(), "Error");
    if (!self.alive()) return;
  }
}

// The number is a one-based position in the display order, so in a sorted table it means the row
// seen at that place, not the row's index.
void TableNavigation::row_jump(int32_t number) {
  const int32_t line = number - 1;
  const int32_t row = table().order_.row_at(line);
  if (row < 0) return;
  ControlRef self(&table());
  if (table().selection_ == TableSelection::SingleRow) {
    table().row_select(row, true, TableSelectFlag::None);
    return;
  }
  // A selection of at most one row follows the jump. A larger one is left as it is, and just the
  // focus moves.
  if (table().selection_ == TableSelection::MultipleRows && table().row_navigation &&
      table().selected_count(nullptr) <= 1) {
    table().select_all(false, TableSelectFlag::None);
    if (!self.alive()) return;
    table().row_select(row, true, TableSelectFlag::None);
    if (!self.alive()) return;
  }
  int32_t column = table().focus_column_;
  if (!table().column_get(column)) {
    column = 0;
    for (int32_t c = 0; c < table().column_count(); ++c) {
      if (!table().columns_[c]->is_read_only()) {
        column = c;
        break;
      }
    }
  }
  table().row_reveal(row, TableRevealFlag::None);
  // The preferred column gets the first try; if its cell takes no edit, the columns are tried from
  // the left until one accepts.
  if (!self.alive() || table().position_cell_edit(line, column)) return;
  for (int32_t c = 0; c < table().column_count() && self.alive(); ++c) {
    if (table().position_cell_edit(line, c)) return;
  }
}
