// Cell text: reading it as 8-bit text (the table's code page) and as
// UTF-16, setting it from either, copying, swapping and trimming it. Text
// set from outside is one line unless the column keeps line breaks; an
// integer cell reads its number from the text.
#include <climits>
#include <cstdlib>

#include "controls/table/tw_table.h"
#include "core/tw_codepage_convert.h"

namespace {

// The code page must be the one the 8-bit text was written in; the bytes carry no mark of it.
String table_widened(const String& text8, int code_page) {
  String wide;
  string_to_wide(text8, &wide, code_page);
  return wide;
}

// Characters that the code page lacks become "?", so widening the result again does not bring them
// back.
String table_narrowed(const String& wide, int code_page) {
  String text8;
  wide_string_to_multibyte(wide, &text8, code_page, "?", 0);
  return text8;
}

}  // namespace

// False, with out untouched, only for a null or empty text. Text without digits counts as 0, and
// digits are read up to the first other character: "12abc" gives 12.
bool table_integer_parse(const char* text, int32_t& out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // Where long has 64 bits, a value can pass strtol and still not fit the cell, so "3000000000" is
  // held at 2147483647.
  if (value > INT32_MAX) {
    out = INT32_MAX;
  } else if (value < INT32_MIN) {
    out = INT32_MIN;
  } else {
    out = static_cast<int32_t>(value);
  }
  return true;
}

// INT32_MIN is reserved for "no value", so a cell cannot hold -2147483648 as a number. An empty
// cell gets slot 0 along with its Empty flag; the flag, not the 0, tells it from a real zero.
void table_integer_set(TableCell& cell, int32_t value) {
  const bool none = value == INT32_MIN;
  cell.slot = none ? 0 : value;
  cell.flags.set(CellFlag::Empty, none);
}

void table_integer_store(TableCell& cell, const char* text) {
  // Starts as "no value", so a null or empty text, which the parser leaves alone, ends as an empty
  // cell, while "0" ends as the number 0.
  int32_t value = INT32_MIN;
  table_integer_parse(text, value);
  table_integer_set(cell, value);
}

// An empty cell gives an empty text, not "0", so storing that text again gives an empty cell.
String table_integer_text(const TableCell& cell) {
  String out;
  if (!cell.flags.has(CellFlag::Empty)) out.append_int(cell.slot);
  return out;
}

TableControl& TableCellText::table() { return static_cast<TableControl&>(*this); }

const TableControl& TableCellText::table() const { return static_cast<const TableControl&>(*this); }

// The order of the tests decides which source counts: check state, then number, then embedded
// control, and the cell's own text last.
String TableCellText::cell_text_get(int32_t row, int32_t column) const {
  const TableCell* cell = table().cell_get(row, column);
  const TableColumn* col = table().column_get(column);
  if (!cell || !col) return String();
  // Comes before the control test, because cell_checked already asks an embedded check box for its
  // state.
  if (col->is_checkbox()) return String(table().cell_checked(row, column) ? "1" : "0");
  if (col->type == TableColumnType::Integer) return table_integer_text(*cell);
  if (Control* c = cell->control_get()) {
    String out;
    c->text_get(out);
    return out;
  }
  // Reading a wide cell this way can lose characters; cell_display_text_get returns its text
  // unconverted.
  if (cell->is_wide()) return table_narrowed(cell->text, table().code_page_get());
  return cell->text;
}

String TableCellText::cell_display_text_get(int32_t row, int32_t column) const {
  const TableCell* cell = table().cell_get(row, column);
  const TableColumn* col = table().column_get(column);
  if (!cell || !col) return String();
  // Checks and numbers have a single text form, so the 8-bit reader makes it and the result is
  // widened.
  if (col->is_checkbox() || col->type == TableColumnType::Integer) {
    return table_widened(cell_text_get(row, column), table().code_page_get());
  }
  if (Control* c = cell->control_get()) {
    String out;
    c->text_get_wide(out);
    return out;
  }
  if (cell->is_wide()) return cell->text;
  return table_widened(cell->text, table().code_page_get());
}

// Stores the text in whichever form the cell already has. A null text empties an integer cell and
// reaches an embedded control as an empty text.
bool TableCellText::cell_text_set(int32_t row, int32_t column, const char* text) {
  TableCell* cell = table().cell_get(row, column);
  const TableColumn* col = table().column_get(column);
  if (!cell || !col) return false;
  if (col->type == TableColumnType::Integer) {
    table_integer_store(*cell, text);
  } else if (Control* c = cell->control_get()) {
    // The control's answer is returned as it is, and the cell redraw at the end is not reached.
    return c->text_set(text ? text : "");
  } else if (cell->is_wide()) {
    String wide = table_widened(String(text), table().code_page_get());
    // Lines are joined here because cell_text_set_wide stores what it is given, line breaks
    // included.
    if (!col->multiline_cells()) wide.join_lines_wide();
    return cell_text_set_wide(row, column, wide);
  } else {
    cell->text = text;
    cell->flags.remove(CellFlag::Wide);
    if (!col->multiline_cells()) cell->text.join_lines();
  }
  if (table().auto_redraw) table().cell_redraw(row, column);
  return true;
}

// Turns a text cell wide if it was not. Line breaks are kept, so a caller that needs a single line
// joins them first.
bool TableCellText::cell_text_set_wide(int32_t row, int32_t column, const String& text) {
  TableCell* cell = table().cell_get(row, column);
  const TableColumn* col = table().column_get(column);
  if (!cell || !col) return false;
  if (col->type == TableColumnType::Integer) {
    table_integer_store(*cell, table_narrowed(text, table().code_page_get()).c_str());
  } else {
    cell->text = text;
    cell->flags.add(CellFlag::Wide);
  }
  if (table().auto_redraw) table().cell_redraw(row, column);
  return true;
}

// Differs from cell_text_set in keeping the line breaks of an 8-bit cell even in a single-line
// column. A wide cell still has them joined there.
bool TableCellText::cell_text_set_raw(int32_t row, int32_t column, const char* text) {
  TableCell* cell = table().cell_get(row, column);
  const TableColumn* col = table().column_get(column);
  if (!cell || !col) return false;
  if (cell->is_wide()) {
    String wide = table_widened(String(text), table().code_page_get());
    if (!col->multiline_cells()) wide.join_lines_wide();
    return cell_text_set_wide(row, column, wide);
  }
  // An integer cell must have its number parsed; writing the text alone would leave the slot and
  // the Empty flag as they were.
  if (col->type == TableColumnType::Integer) return cell_text_set(row, column, text);
  cell->text = text;
  if (table().auto_redraw) table().cell_redraw(row, column);
  return true;
}

// Keeps the cell's present form, where cell_text_set_wide would make it wide. An 8-bit cell
// therefore gets "?" for characters outside the table's code page.
bool TableCellText::cell_text_set_from_wide(int32_t row, int32_t column, const String& text) {
  TableCell* cell = table().cell_get(row, column);
  const TableColumn* col = table().column_get(column);
  if (!cell || !col) return false;
  if (cell->is_wide()) return cell_text_set_wide(row, column, text);
  String text8 = table_narrowed(text, table().code_page_get());
  if (!col->multiline_cells()) text8.join_lines();
  return cell_text_set(row, column, text8.c_str());
}

// Copies the text, not the flags or the slot; an integer target reads its number from that text.
// Copying a cell onto itself succeeds without doing anything.
bool TableCellText::cell_copy(int32_t from_row, int32_t from_column, int32_t to_row, int32_t to_column) {
  if (from_row == to_row && from_column == to_column) return true;
  const TableCell* source = table().cell_get(from_row, from_column);
  if (!source || !table().cell_get(to_row, to_column)) return false;
  // A wide source makes a text target wide too, so no character is lost. An 8-bit source leaves
  // the target's form alone.
  if (source->is_wide()) return cell_text_set_wide(to_row, to_column, cell_display_text_get(from_row, from_column));
  return cell_text_set(to_row, to_column, cell_text_get(from_row, from_column).c_str());
}

// Swaps contents only between columns of the same type that are both text-like. Unlike cell_copy,
// naming the same cell twice gives false.
bool TableCellText::cell_swap(int32_t row_a, int32_t column_a, int32_t row_b, int32_t column_b) {
  if (row_a == row_b && column_a == column_b) return false;
  TableCell* a = table().cell_get(row_a, column_a);
  TableCell* b = table().cell_get(row_b, column_b);
  const TableColumn* ca = table().column_get(column_a);
  const TableColumn* cb = table().column_get(column_b);
  if (!a || !b || ca->type != cb->type || !table().column_is_text_like(column_a) ||
      !table().column_is_text_like(column_b)) {
    return false;
  }
  if (ca->type == TableColumnType::Integer) {
    // The Empty flag has to travel with the number, or an empty cell's slot of 0 would show up as
    // a real zero on the other side.
    std::swap(a->slot, b->slot);
    const bool a_empty = a->flags.has(CellFlag::Empty);
    a->flags.set(CellFlag::Empty, b->flags.has(CellFlag::Empty));
    b->flags.set(CellFlag::Empty, a_empty);
  } else {
    // Each takes the other's text in its own form.
    String text_a = a->text;
    const bool wide_a = a->is_wide();
    const int cp = table().code_page_get();
    if (a->is_wide() == b->is_wide()) {
      a->text = b->text;
      b->text = text_a;
    } else {
      // The Wide flags stay with their cells, so text stored without conversion would be read in
      // the wrong form. If a is wide and b is not, a gets b's text widened and b gets a's
      // narrowed.
      a->text = wide_a ? table_widened(b->text, cp) : table_narrowed(b->text, cp);
      b->text = wide_a ? table_narrowed(text_a, cp) : table_widened(text_a, cp);
    }
  }
  table().cell_redraw(row_a, column_a);
  table().cell_redraw(row_b, column_b);
  return true;
}

// Judged by the 8-bit text, so a checkbox cell is not empty even when unchecked, since it reads
// "0". An integer cell is empty only without a value.
bool TableCellText::cell_is_empty(int32_t row, int32_t column) const { return cell_text_get(row, column).is_empty(); }

bool TableCellText::cell_is_wide(int32_t row, int32_t column) const {
  const TableCell* cell = table().cell_get(row, column);
  return cell && cell->is_wide();
}

bool TableCellText::cell_wide_set(int32_t row, int32_t column, bool on) {
  TableCell* cell = table().cell_get(row, column);
  if (!cell) return false;
  // Text and flag change together, and a cell already in the wanted form is left alone, since
  // converting it a second time would garble the text.
  if (cell->is_wide() != on) {
    // The text keeps its characters in the other form.
    cell->text =
        on ? table_widened(cell->text, table().code_page_get()) : table_narrowed(cell->text, table().code_page_get());
    cell->flags.set(CellFlag::Wide, on);
  }
  return true;
}

// Works on the cell's stored text. Returns how much was removed, or -1 without a cell, so 0 means
// there was nothing to trim.
int TableCellText::cell_trim(int32_t row, int32_t column, FlagWord<CellTrimFlag> flags) {
  TableCell* cell = table().cell_get(row, column);
  if (!cell) return -1;
  String& t = cell->text;
  const bool wide = cell->is_wide();
  // Lengths before and after are measured in the cell's own form. "  a b " with Leading and
  // Trailing goes from 6 to 3, so 3 is returned.
  const int before = wide ? t.length_wide() : t.length;
  if (flags.has(CellTrimFlag::Leading)) wide ? t.trim_left_whitespace_wide() : t.trim_left_whitespace();
  if (flags.has(CellTrimFlag::Trailing)) wide ? t.trim_right_whitespace_wide() : t.trim_right_whitespace();
  if (flags.has(CellTrimFlag::LineStarts)) wide ? t.trim_line_starts_wide() : t.trim_line_starts();
  if (flags.has(CellTrimFlag::LineEnds)) wide ? t.trim_line_ends_wide() : t.trim_line_ends();
  if (flags.has(CellTrimFlag::BlankRuns)) wide ? t.collapse_spaces_wide() : t.collapse_spaces();
  const int removed = before - (wide ? t.length_wide() : t.length);
  if (removed > 0 && table().auto_redraw) table().cell_redraw(row, column);
  return removed;
}
