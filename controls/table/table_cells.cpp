// The cells: a cell's slot (number, picture, raw value, fraction), finding
// cells by row and column or by display position, embedded controls and
// their numbers, redraws, the row lock.
#include "controls/host/tw_control_host.h"
#include "controls/table/tw_table.h"

// ---- TableCell ----

TableCell::TableCell(const TableCell& other)
    : flags(other.flags.without(CellFlag::Control)),
      text(other.text),
      slot(other.slot),
      fraction(other.fraction),
      picture(other.picture),
      color(other.color) {}

// Returns the flags word from before the call with the Number bit cleared; its Picture bit still
// tells whether a picture was flagged.
uint32_t TableCell::number_set(int32_t value) {
  const uint32_t old = flags.without(CellFlag::Number).word();
  slot = value;
  // Zero is stored but leaves the flag off, so by its flags a cell set to 0 has no number.
  flags.set(CellFlag::Number, value != 0);
  flags.remove(CellFlag::Picture);
  picture = nullptr;
  return old;
}

// Number and picture exclude each other in the flags. A null picture clears both flags, while the
// slot keeps its last value.
uint32_t TableCell::picture_set(Picture* value) {
  const uint32_t old = flags.without(CellFlag::Picture).word();
  picture = value;
  flags.set(CellFlag::Picture, value != nullptr);
  flags.remove(CellFlag::Number);
  return old;
}

// Changes the raw value alone; unlike number_set, it leaves the Number flag as it was.
int32_t TableCell::slot_set(int32_t value) {
  const int32_t old = slot;
  slot = value;
  return old;
}

void TableCell::fraction_set(double value) {
  fraction = value;
  // Zero, negative and NaN values are stored too, but with the flag off.
  flags.set(CellFlag::Fraction, value > 0.0);
}

// ---- Finding cells ----

TableControl& TableCellServices::table() { return static_cast<TableControl&>(*this); }

const TableControl& TableCellServices::table() const { return static_cast<const TableControl&>(*this); }

TableCell* TableCellServices::cell_get(int32_t row, int32_t column) const {
  TableRow* r = table().row_record(row);
  // The bound is the row's own cell count, not the table's column_count.
  if (!r || column < 0 || column >= static_cast<int32_t>(r->cells.size())) return nullptr;
  return &r->cells[column];
}

TableCell* TableCellServices::cell_at_line_get(int32_t line, int32_t column) const {
  return cell_get(table().order_.row_at(line), column);
}

bool TableCellServices::cell_valid(int32_t row, int32_t column) const {
  return row >= 0 && row < table().row_count() && column >= 0 && column < table().column_count();
}

Control* TableCellServices::cell_control_get(int32_t row, int32_t column) const {
  TableCell* cell = cell_get(row, column);
  return cell ? cell->control_get() : nullptr;
}

// The cell takes ownership. A null control only removes the old one; if there is no such cell, the
// control passed in is destroyed on return.
bool TableCellServices::cell_control_set(int32_t row, int32_t column, std::unique_ptr<Control> control) {
  TableCell* cell = cell_get(row, column);
  if (!cell) return false;
  if (cell->control) {
    --table().cell_controls_;
    cell->control.reset();
  }
  // Tested before the move below, which leaves `control` null.
  cell->flags.set(CellFlag::Control, control != nullptr);
  if (control) {
    Control* c = control.get();
    cell->control = std::move(control);
    ++table().cell_controls_;
    table().subcontrol_add(c);
    if (table().window()) c->window_set(table().window());
  }
  table().cell_controls_number();
  return true;
}

// Cells without a control use up a number too, so a number gives the place. With 3 columns and a
// row button the first cell gets 6, and row 2, column 1 gets 6 + 2 * 3 + 1 = 13.
void TableControl::cell_controls_number() {
  if (cell_controls_ == 0) return;
  int32_t number = column_count() + 2 + (row_button_ ? 1 : 0);
  for (const auto& row : rows_) {
    for (TableCell& cell : row->cells) {
      if (Control* c = cell.control_get()) c->order_set(number);
      ++number;
    }
  }
}

// Reverses cell_controls_number: with the same 3 columns, 13 - 6 = 7 gives row 7 / 3 = 2 and
// column 7 % 3 = 1. The editor and the chooser belong to the focused cell instead. The outputs may
// be written even when the result is false.
bool TableCellServices::cell_of_control(const Control* control, int32_t& row, int32_t& column) const {
  if (!control) return false;
  if (control == table().cell_editor.get() || control == table().cell_chooser.get()) {
    row = table().focus_row_;
    column = table().focus_column_;
    return cell_valid(row, column);
  }
  const int32_t columns = table().column_count();
  if (columns == 0 || control->order() == kUnsetInt) return false;
  const int64_t n = static_cast<int64_t>(control->order()) - (columns + 2 + (table().row_button_ ? 1 : 0));
  if (n < 0) return false;
  row = static_cast<int32_t>(n / columns);
  column = static_cast<int32_t>(n % columns);
  // A stale or foreign number can still hit a valid cell, so the cell must hold this very control.
  return cell_valid(row, column) && cell_control_get(row, column) == control;
}

// ---- Redraws ----

void TableCellServices::cell_redraw(int32_t row, int32_t column) {
  if (!cell_valid(row, column)) return;
  Rect r = table().cell_rect_get(row, column);
  if (r.left > r.right) {
    // No rectangle for the cell: the table is drawn again as a whole.
    table().invalidate();
    return;
  }
  // Widened so that the divider right of the cell is redrawn with it.
  r.right += table().divider_width_get();
  table().invalidate_rect(r);
}

void TableCellServices::row_redraw(int32_t row) {
  if (table().row_record(row)) table().invalidate();
}

void TableCellServices::column_redraw(int32_t column) {
  if (table().column_get(column)) table().invalidate();
}

// ---- Small utilities ----

bool TableCellServices::row_locked(int32_t row) const {
  // A negative lock column means that no row is locked.
  return table().row_lock_column >= 0 && table().cell_checked(row, table().row_lock_column);
}

void TableCellServices::heading_rect_get(Rect& out) const {
  out = table().rect_get();
  // The bottom edge is inclusive: top 10 and height 20 give 29.
  out.bottom = out.top + table().header_height - 1;
}
