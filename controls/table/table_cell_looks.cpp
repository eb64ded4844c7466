// How a cell looks beyond its column: its own text colour and bold face,
// a colour read from text, and the colour pair a cell takes by its state
// (hot, selected, disabled, focused, a highlighted column); the colour
// cell's picker.
#include "controls/paint/tw_skin_colors.h"
#include "controls/services/tw_control_services.h"
#include "controls/table/tw_table.h"
#include "storage/tw_skin_elements.h"

bool TableControl::cell_color_set(int32_t row, int32_t column, Color color) {
  TableCell* cell = cell_get(row, column);
  if (!cell) return false;
  if (cell->color.word() != color.word() || cell->color.is_none() != color.is_none()) {
    cell->color = color;
    if (auto_redraw) cell_redraw(row, column);
  }
  return true;
}

Color TableControl::cell_color_get(int32_t row, int32_t column) const {
  const TableCell* cell = cell_get(row, column);
  return cell ? cell->color : Color::none();
}

bool TableControl::cell_bold_set(int32_t row, int32_t column, bool bold) {
  TableCell* cell = cell_get(row, column);
  if (!cell) return false;
  if (cell->flags.has(CellFlag::Bold) != bold) {
    cell->flags.set(CellFlag::Bold, bold);
    if (auto_redraw) cell_redraw(row, column);
  }
  return true;
}

bool TableControl::cell_bold(int32_t row, int32_t column) const {
  const TableCell* cell = cell_get(row, column);
  return cell && cell->flags.has(CellFlag::Bold);
}

Color TableControl::cell_color_from_text(const String& text) const {
  Color color = Color::none();
  return color.parse(text) ? color : Color::none();
}

Color TableControl::cell_color_from_text_wide(const String& wide_text) const {
  Color color = Color::none();
  return color.parse_wide(wide_text) ? color : Color::none();
}

void TablePaintHooks::cell_colors_get(Color& text, int& brush, int32_t row, int32_t column, CellDrawState state,
                                      FlagWord<CellColorFlag> flags) {
  const TableControl& t = table();
  const auto take = [&](int text_role, int brush_role) {
    const Color c = skin_color_get(text_role);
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
    take(kSkinControlTextWithFocus, kSkinControlBackgroundWithFocus);
  }
  const TableColumn* col = t.column_get(column);
  if (col && col->layout_flags.has(ColumnLayoutFlag::Highlighted)) return take(kSkinTableStaticFG, kSkinTableStaticBG);
  if (row >= 0 && row == t.hot_row() && column == t.hot_column()) take(kSkinControlTextHot, kSkinControlBackgroundHot);
}

bool TableControl::color_cell_pick(int32_t row, int32_t column) {
  const TableColumn* col = column_get(column);
  TableCell* cell = cell_get(row, column);
  if (!col || !cell || col->type != TableColumnType::Colour || !cell_edit_allowed(row, column)) return false;
  // The picker opens at the cell, on the cell's colour.
  Rect at = cell_rect_get(row, column);
  const Rect screen = rect_screen_get();
  const int32_t dx = screen.left - rect_get().left;
  const int32_t dy = screen.top - rect_get().top;
  at = Rect(at.left + dx, at.top + dy, at.right + dx, at.bottom + dy);
  uint32_t colour = static_cast<uint32_t>(cell->slot);
  bool accepted = false;
  ControlRef self(this);
  const ServiceResult answer = control_services().color_pick(this, at, colour, accepted);
  if (!self.alive()) return true;
  if (answer != ServiceResult::Done || !accepted) return true;
  cell = cell_get(row, column);
  if (!cell || static_cast<uint32_t>(cell->slot) == colour) return true;
  cell->slot = static_cast<int32_t>(colour);
  cell->flags.add(CellFlag::Modified);
  options_set(ControlOption::Modified, true);
  cell_redraw(row, column);
  cell_value_notice(row, column, this);
  return true;
}
