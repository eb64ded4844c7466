// How a cell looks beyond its column: its own text colour and bold face,
// a colour read from text, and the colour pair a cell takes by its state
// (hot, selected, disabled, focused, a highlighted column); the colour
// cell's picker.
#include "controls/paint/tw_skin_colors.h"
#include "controls/services/tw_control_services.h"
#include "controls/table/tw_table.h"
#include "storage/tw_skin_elements.h"

// Keeps a cell's own colour and bold face, chooses the colours a cell is drawn in, and runs the
// picker of colour cells. The setters touch a cell only when the value differs and redraw it only
// while auto_redraw is on. The picker's result goes into the cell's slot, its value, and not into
// the text colour that cell_color_set stores.
TableControl& TableCellLooks::table() { return static_cast<TableControl&>(*this); }

const TableControl& TableCellLooks::table() const { return static_cast<const TableControl&>(*this); }

bool TableCellLooks::cell_color_set(int32_t row, int32_t column, Color color) {
  TableCell* cell = table().cell_get(row, column);
  if (!cell) return false;
  // Both tests are needed: no colour and a real colour may share the same word and still differ.
  if (cell->color.word() != color.word() || cell->color.is_none() != color.is_none()) {
    cell->color = color;
    if (table().auto_redraw) table().cell_redraw(row, column);
  }
  // True means the cell exists, even when nothing changed.
  return true;
}

Color TableCellLooks::cell_color_get(int32_t row, int32_t column) const {
  const TableCell* cell = table().cell_get(row, column);
  return cell ? cell->color : Color::none();
}

bool TableCellLooks::cell_bold_set(int32_t row, int32_t column, bool bold) {
  TableCell* cell = table().cell_get(row, column);
  if (!cell) return false;
  if (cell->flags.has(CellFlag::Bold) != bold) {
    cell->flags.set(CellFlag::Bold, bold);
    if (table().auto_redraw) table().cell_redraw(row, column);
  }
  return true;
}

bool TableCellLooks::cell_bold(int32_t row, int32_t column) const {
  const TableCell* cell = table().cell_get(row, column);
  return cell && cell->flags.has(CellFlag::Bold);
}

Color TableCellLooks::cell_color_from_text(const String& text) const {
  Color color = Color::none();
  // A failed parse gives none, whatever it left in `color`.
  return color.parse(text) ? color : Color::none();
}

Color TableCellLooks::cell_color_from_text_wide(const String& wide_text) const {
  Color color = Color::none();
  return color.parse_wide(wide_text) ? color : Color::none();
}

// The tests run by priority and most return at once: a row that is hovered, selected and locked
// takes the hot colours.
void TablePaintHooks::cell_colors_get(Color& text, int& brush, int32_t row, int32_t column, CellDrawState state,
                                      FlagWord<CellColorFlag> flags) {
  const TableControl& t = table();
  const auto take = [&](int text_role, int brush_role) {
    const Color c = skin_color_get(text_role);
    // A role without a colour keeps the text colour passed in, while the brush is replaced
    // regardless.
    if (!c.is_none()) text = c;
    brush = brush_role;
  };
  if (row >= 0 && row == t.hover_row) return take(kSkinControlTextHot, kSkinControlBackgroundHot);
  if (t.selection_mode_get() == TableSelection::MultipleRows && t.row_selected(row)) {
    return take(kSkinHighlight2Text, kSkinHighlight2Background);
  }
  if (!t.is_enabled() || t.row_locked(row) || flags.has(CellColorFlag::DisabledLook)) {
    return take(kSkinControlTextDisabled, kSkinControlBackgroundDisabled);
  }
  if (flags.has(CellColorFlag::FocusCellColours) &&
      (state == CellDrawState::Focused || state == CellDrawState::FocusedEditing)) {
    // No return here: a highlighted column or the hot cell can still override the focus colours.
    take(kSkinControlTextWithFocus, kSkinControlBackgroundWithFocus);
  }
  const TableColumn* col = t.column_get(column);
  if (col && col->layout_flags.has(ColumnLayoutFlag::Highlighted)) return take(kSkinTableStaticFG, kSkinTableStaticBG);
  if (row >= 0 && row == t.hot_row() && column == t.hot_column()) take(kSkinControlTextHot, kSkinControlBackgroundHot);
}

bool TableCellLooks::color_cell_pick(int32_t row, int32_t column) {
  const TableColumn* col = table().column_get(column);
  TableCell* cell = table().cell_get(row, column);
  if (!col || !cell || col->type != TableColumnType::Colour || !table().cell_edit_allowed(row, column)) return false;
  // The picker opens at the cell, on the cell's colour.
  Rect at = table().cell_rect_get(row, column);
  const Rect screen = table().rect_screen_get();
  // The offset from the table's own coordinates to the screen: with the table's left at 20 and at
  // 320 on screen, dx is 300, and a cell at 50 opens the picker at 350.
  const int32_t dx = screen.left - table().rect_get().left;
  const int32_t dy = screen.top - table().rect_get().top;
  at = Rect(at.left + dx, at.top + dy, at.right + dx, at.bottom + dy);
  uint32_t colour = static_cast<uint32_t>(cell->slot);
  bool accepted = false;
  // The picker runs modally, so the table may be gone when it returns; this must be checked before
  // table() is used again.
  ControlRef self(&table());
  const ServiceResult answer = control_services().color_pick(&table(), at, colour, accepted);
  if (!self.alive()) return true;
  // Cancelling or a missing picker also answers true: the result says that the cell was a colour
  // cell open to editing, not that its colour changed.
  if (answer != ServiceResult::Done || !accepted) return true;
  // Fetched again, because the rows may have changed while the picker was open and the old pointer
  // may dangle.
  cell = table().cell_get(row, column);
  if (!cell || static_cast<uint32_t>(cell->slot) == colour) return true;
  cell->slot = static_cast<int32_t>(colour);
  cell->flags.add(CellFlag::Modified);
  table().options_set(ControlOption::Modified, true);
  table().cell_redraw(row, column);
  // Comes last, as its handlers may destroy the table.
  table().cell_value_notice(row, column, &table());
  return true;
}
