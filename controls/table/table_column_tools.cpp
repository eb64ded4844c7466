// Tools that act on one whole column: "Set Entire Column" (text, prefix,
// suffix, sequential numbers, GUIDs, arithmetic), "Trim Column Whitespace",
// the reset, marking and checking every cell, copying the column, and the
// list of columns their dialogs choose from. Every tool skips hidden rows.
// A password column's cells never go to the clipboard.
#include <cmath>
#include <cstdlib>
#include <string>

#include "controls/button/tw_checkbox.h"
#include "controls/control/tw_command_ids.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/forms/tw_dialog.h"
#include "controls/host/tw_control_host.h"
#include "controls/table/tw_table.h"
#include "core/tw_codepage_convert.h"
#include "storage/tw_config.h"
#include "system/tw_com.h"
#include "window/tw_error_box.h"
#include "window/tw_window.h"

// Rewrites, empties, marks, checks or copies the cells of one table column. column_tool_command
// works out which column is meant; fill and trim then open a dialog that gathers the options and
// passes them to column_fill or column_trim, while the other commands act at once. Fill and trim
// first ask column_tool_before, which can stop them, and end by reporting their cell count to
// column_tool_after. Dialogs and hooks can run code that destroys the table, so a ControlRef is
// held across them and tested before the table is used again.
void tool_dialog_before_wait(Dialog& dialog, int32_t headless_code);

namespace {

constexpr char kToolsSection[] = "Table";
constexpr char kFillTitle[] = "Set Entire Column";
constexpr char kTrimTitle[] = "Trim Whitespace";
constexpr char kTrimReportTitle[] = "Trim Column Whitespace";

// Gives null for a table that is in no window. The dialogs and the error box still run with that
// null owner, but the trim report is skipped, since it is shown through the owner itself.
WindowBase* tools_owner(const Control* control) {
  return control->window() ? control->window()->dialog_owner() : nullptr;
}

// The empty wide assignment comes first so that the result is a wide string even when there is
// nothing to append.
String tools_wide_of(const char* ascii) {
  String w;
  w.assign_wide(u"");
  // Going through unsigned char prevents sign extension where char is signed: byte 0xE9 becomes
  // 0x00E9, not 0xFFE9.
  for (const char* p = ascii; *p; ++p) w.append_wchar(static_cast<char16_t>(static_cast<unsigned char>(*p)));
  return w;
}

// The digits with a comma every three, before the point.
std::string tools_grouped(const std::string& number) {
  // A leading minus is copied apart from the digits, so it is never counted as one and no comma
  // can follow it directly: -123456 gives -123,456.
  const size_t start = (!number.empty() && number[0] == '-') ? 1 : 0;
  size_t point = number.find('.');
  if (point == std::string::npos) point = number.size();
  // Built forwards by appending: the digits before the point, a comma
  // wherever a multiple of three digits remains, then the rest.
  std::string out(number, 0, start);
  // For 1234567.25 the point is at index 7, so commas go before index 1 and index 4, where 6 and 3
  // digits remain, giving 1,234,567.25. The i > start test prevents a comma before the first digit
  // when the digit count is itself a multiple of three.
  for (size_t i = start; i < point; ++i) {
    if (i > start && (point - i) % 3 == 0) out += ',';
    out += number[i];
  }
  // Without a point, point equals the length and this appends nothing.
  out.append(number, point, std::string::npos);
  return out;
}

// The text of a math fill's result.
std::string tools_math_text(double value, int decimals, bool grouped, bool decimals_differ) {
  // The largest double has 309 digits before its point, which leaves room here for a sign, the
  // point and some 88 decimals. snprintf cuts off whatever goes beyond that.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text = grouped ? tools_grouped(buffer) : std::string(buffer);
  // Zeros are stripped only behind a point, so 100 stays 100 while 2.50 becomes 2.5.
  if (decimals_differ && text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    // Stripping 3.00 leaves a bare "3.", which gets one zero back and ends as 3.0.
    if (text.back() == '.') text += '0';
  }
  return text;
}

// The number a cell's text starts with (commas between digits skipped);
// -1.7e308 when it holds none.
double tools_number_of(const String& text8) {
  // Commas are dropped wherever they stand, because strtod would stop at the first one: 1,234.5
  // would be read as 1 instead of 1234.5.
  std::string digits;
  for (int i = 0; i < text8.length; ++i) {
    if (text8.c_str()[i] != ',') digits.push_back(text8.c_str()[i]);
  }
  const char* start = digits.c_str();
  while (*start == ' ' || *start == '\t') ++start;
  // strtod leaves end at start when it finds no number, which tells a text such as abc from a real
  // 0. Anything behind the number is ignored, so "12 kg" gives 12.
  char* end = nullptr;
  const double value = std::strtod(start, &end);
  return end == start ? -1.7e308 : value;
}

// Two-way windows of the column tools: the test hook may answer them.
class ColumnToolDialog : public Dialog {
 protected:
  // Cancel is the headless code because both column dialogs return without touching a cell on any
  // exit other than OK.
  void before_loop() override { tool_dialog_before_wait(*this, kExitCancel); }
};

}  // namespace

// ---- Set Entire Column ----

int32_t TableColumnTools::column_fill(int32_t column, ColumnFillKind kind, const String& wide_input, double number,
                                      ColumnMath math, ColumnFillScope scope) {
  // The result is the number of cells stored, and 0 also stands for a missing column or a fill
  // that column_tool_before stopped. wide_input matters only to the text, prefix and suffix kinds,
  // number only to sequences and math.
  if (!table_.column_get(column)) return 0;
  ControlRef self(&table_);
  // The order of these tests matters: the hook may close the table or remove the column, so the
  // table must be known to be alive before column_get is asked again.
  if (table_.column_tool_before(CommandId::ColumnFill, column, kFillTitle) || !self.alive() ||
      !table_.column_get(column))
    return 0;
  int decimals = 0;
  bool decimals_differ = false;
  bool grouped = false;
  if (kind == ColumnFillKind::Math) {
    // Math reads its format from the whole column, hidden rows included, before any cell is
    // written. One comma anywhere turns on grouping, and the longest run of digits after a point
    // sets the decimals: 1,200 and 3.75 give grouped results rounded to two places.
    for (int32_t row = 0; row < table_.row_count(); ++row) {
      const std::string text(table_.cell_text_get(row, column).c_str());
      grouped = grouped || text.find(',') != std::string::npos;
      const size_t point = text.find('.');
      if (point == std::string::npos) continue;
      int digits = 0;
      for (size_t i = point + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++digits;
      if (digits != decimals) decimals_differ = true;
      decimals = std::max(decimals, digits);
    }
  }
  // The starting number loses its fraction, so 7.9 starts the sequence at 7.
  int64_t sequence = static_cast<int64_t>(number);
  int32_t count = 0;
  for (int32_t line = 0; line < table_.row_count(); ++line) {
    // Rows are taken by position rather than by index, so that sequence numbers run down the
    // column in the order in which the rows stand.
    const int32_t row = table_.row_at_position(line);
    if (table_.row_hidden(row)) continue;
    const bool empty = table_.cell_is_empty(row, column);
    // A row outside the scope is passed over before the switch, so it uses up no sequence number.
    if ((scope == ColumnFillScope::Blank && !empty) || (scope == ColumnFillScope::NonBlank && empty)) continue;
    const String current = table_.cell_display_text_get(row, column);
    bool stored = false;
    switch (kind) {
      case ColumnFillKind::Text:
        // A cell that already holds the text is not written, and so is neither set as modified nor
        // counted.
        if (!(current == wide_input)) stored = table_.cell_text_set_from_wide(row, column, wide_input);
        break;
      case ColumnFillKind::Prefix:
      case ColumnFillKind::Suffix: {
        // The two kinds differ only in which part comes first. The joined text is built on the
        // display text, and running the same fill twice adds the prefix or suffix twice.
        String text = kind == ColumnFillKind::Prefix ? wide_input : current;
        text.append_string(kind == ColumnFillKind::Prefix ? current : wide_input);
        stored = table_.cell_text_set_from_wide(row, column, text);
        break;
      }
      case ColumnFillKind::Sequence: {
        // The number moves on even when the cell already holds it. Starting at 5 over three cells,
        // the second of which already reads 6, the column ends as 5, 6, 7 and the count is 2.
        const String text = tools_wide_of(std::to_string(sequence++).c_str());
        if (!(current == text)) stored = table_.cell_text_set_from_wide(row, column, text);
        break;
      }
      case ColumnFillKind::Guid: {
        // Made inside the loop, so that each cell gets an identifier of its own.
        String guid;
        guid_create_text(&guid);
        stored = table_.cell_text_set_from_wide(row, column, guid);
        break;
      }
      case ColumnFillKind::Math: {
        // The cell's number, thousands separators read over; a cell
        // without one is left alone.
        const double value = tools_number_of(table_.cell_text_get(row, column));
        // This break leaves the switch with stored still false, so the cell stays as it is. The
        // comparison is exact and works only while tools_number_of returns this same literal.
        if (value == -1.7e308) break;
        double result = value;
        switch (math) {
          case ColumnMath::Add: result = value + number; break;
          case ColumnMath::Subtract: result = value - number; break;
          case ColumnMath::Multiply: result = value * number; break;
          case ColumnMath::Divide: result = value / number; break;
          case ColumnMath::Power: result = std::pow(value, number); break;
        }
        // Division by zero and overflowing powers end here: 5 / 0 is infinite and 0 / 0 is not a
        // number, and in both cases the cell keeps its old text.
        if (!std::isfinite(result)) break;
        // The result is rounded to the column's decimals, so a column of whole numbers stays
        // whole: 7 / 4 is 1.75 and is written as 2.
        stored =
            table_.cell_text_set_raw(row, column, tools_math_text(result, decimals, grouped, decimals_differ).c_str());
        break;
      }
    }
    if (!stored) continue;
    table_.cell_modified_set(row, column, true);
    ++count;
  }
  if (count > 0) table_.invalidate();
  // Reported even when no cell changed, so every run that column_tool_before let through is
  // matched by one call here.
  table_.column_tool_after(CommandId::ColumnFill, column, count);
  return count;
}

// Each entry carries its column index as data. With free_text_only some columns are left out, so a
// position in the list is not a column index and callers must read the data instead.
void TableColumnTools::column_list_fill(Combobox& list, int32_t selected, bool clear_first, bool free_text_only) {
  if (clear_first) list.clear();
  for (int32_t c = 0; c < table_.column_count(); ++c) {
    if (free_text_only && !table_.column_is_free_text(c)) continue;
    const String& caption = table_.column_get(c)->header.caption;
    list.entry_add_wide(caption.length ? caption.w_str() : u"", c, nullptr, ListAddFlag::None);
    // The entry just added is the last one. If the selected column was filtered out, this never
    // runs and the function selects nothing.
    if (c == selected) list.entry_select(static_cast<int32_t>(list.list.entries.size()) - 1);
  }
}

// Builds the form, runs it once, turns the answers into arguments and leaves all cell work to
// column_fill.
void TableColumnTools::column_fill_dialog(int32_t column) {
  ControlRef self(&table_);
  ColumnToolDialog dialog;
  dialog.form.text_add(LayoutFlag::NewRow, "Choose how the column will be filled.");
  dialog.form.text_add(LayoutFlag::NewRow, "Column:");
  Combobox* columns = dialog.form.drop_list_add(LayoutFlag::None);
  columns->balloon_help_set("Column", "This is the column that will be filled.", nullptr);
  column_list_fill(*columns, column, true, true);
  dialog.form.groupbox_add(LayoutFlag::NewRow, "Content", nullptr, nullptr);
  RadioControl* text_radio = dialog.form.radio_add(LayoutFlag::NewRow, "Fill with text:");
  Combobox* text_input = dialog.form.combobox_add_wide(LayoutFlag::None);
  RadioControl* prefix_radio = dialog.form.radio_add(LayoutFlag::NewRow, "Insert prefix:");
  Editbox* prefix_input = dialog.form.editbox_add_wide(LayoutFlag::None);
  RadioControl* suffix_radio = dialog.form.radio_add(LayoutFlag::NewRow, "Append suffix:");
  Editbox* suffix_input = dialog.form.editbox_add_wide(LayoutFlag::None);
  RadioControl* sequence_radio = dialog.form.radio_add(LayoutFlag::NewRow, "Fill with sequential numbers");
  dialog.form.text_add(LayoutFlag::None, "Starting number: ");
  Editbox* start_input = dialog.form.editbox_add(LayoutFlag::None);
  start_input->text_set("1");
  RadioControl* guid_radio = dialog.form.radio_add(LayoutFlag::NewRow, "Fill with GUID's");
  RadioControl* math_radio = dialog.form.radio_add(LayoutFlag::NewRow, "Perform math:");
  Combobox* math_list = dialog.form.drop_list_add(LayoutFlag::None);
  // The enum value travels as the entry's data, so the chosen operation does not depend on the
  // order of the labels.
  for (auto [label, math] : {std::pair{"Add", ColumnMath::Add}, std::pair{"Subtract", ColumnMath::Subtract},
                             std::pair{"Multiply", ColumnMath::Multiply}, std::pair{"Divide", ColumnMath::Divide},
                             std::pair{"Exponential", ColumnMath::Power}}) {
    math_list->entry_add(label, static_cast<int32_t>(math), nullptr, ListAddFlag::None);
  }
  math_list->entry_select(0);
  Editbox* operand_input = dialog.form.editbox_add(LayoutFlag::None);
  operand_input->text_set("0");
  text_radio->checked_set(true);
  dialog.form.container_close();
  dialog.form.groupbox_add(LayoutFlag::NewRow, "Options", nullptr, nullptr);
  dialog.form.text_add(LayoutFlag::NewRow, "Scope:");
  Combobox* scope_list = dialog.form.drop_list_add(LayoutFlag::None);
  // The data values 0, 1 and 2 are cast straight to ColumnFillScope further down and have to stay
  // in step with that enum.
  scope_list->entry_add("All cells", 0, nullptr, ListAddFlag::None);
  scope_list->entry_add("Blank cells", 1, nullptr, ListAddFlag::None);
  scope_list->entry_add("Non-blank cells", 2, nullptr, ListAddFlag::None);
  scope_list->entry_select(0);
  scope_list->balloon_help_set("Scope", "This determines which cells are overwritten.", nullptr);
  dialog.form.container_close();
  dialog.button_row_add(ButtonRowFlag::OkDefault | ButtonRowFlag::Closable);
  if (dialog.run(tools_owner(&table_), kFillTitle) != Dialog::kExitOk || !self.alive()) return;

  // Gives the data of the chosen entry, or -1 when nothing is chosen. For the column list that -1
  // then fails column_get, so the fill ends without a change.
  auto data_of = [](Combobox* list) {
    const ListboxEntry* entry = list->list.entry_at(list->list.focus_get());
    return entry ? entry->data : -1;
  };
  const int32_t target = data_of(columns);
  if (!table_.column_get(target)) return;
  ColumnFillKind kind = ColumnFillKind::Text;
  String input;
  // Text is the kind that remains when no later test applies. These are separate tests, not a
  // chain, and rely on one radio button being checked at a time; input stays empty for the kinds
  // that need no text.
  if (text_radio->checked_get()) text_input->text_get_wide(input);
  if (prefix_radio->checked_get()) kind = ColumnFillKind::Prefix, prefix_input->text_get_wide(input);
  if (suffix_radio->checked_get()) kind = ColumnFillKind::Suffix, suffix_input->text_get_wide(input);
  if (sequence_radio->checked_get()) kind = ColumnFillKind::Sequence;
  if (guid_radio->checked_get()) kind = ColumnFillKind::Guid;
  if (math_radio->checked_get()) kind = ColumnFillKind::Math;
  String number_text;
  (kind == ColumnFillKind::Sequence ? start_input : operand_input)->text_get(number_text);
  // atof gives 0 for text that does not start with a number, so an unreadable starting number
  // begins the sequence at 0.
  const double number = std::atof(number_text.c_str());
  const auto math = static_cast<ColumnMath>(data_of(math_list));
  const auto scope = static_cast<ColumnFillScope>(std::max(0, data_of(scope_list)));
  // By now every answer has been copied into locals, so the dialog can be cleared before the cells
  // change.
  dialog.dialog_clear();
  column_fill(target, kind, input, number, math, scope);
}

// ---- Trim Column Whitespace ----

int32_t TableColumnTools::column_trim(int32_t column, int64_t& characters, FlagWord<CellTrimFlag> flags) {
  // characters is added to and never reset here, so the caller has to start it at zero. It keeps
  // its value when the function returns early.
  if (!table_.column_get(column)) return 0;
  ControlRef self(&table_);
  if (table_.column_tool_before(CommandId::ColumnTrim, column, "Trim Column") || !self.alive() ||
      !table_.column_get(column)) {
    return 0;
  }
  int32_t cells = 0;
  for (int32_t line = 0; line < table_.row_count(); ++line) {
    const int32_t row = table_.row_at_position(line);
    if (table_.row_hidden(row)) continue;
    const int removed = table_.cell_trim(row, column, flags);
    // Only cells that lost characters are set as modified and counted.
    if (removed <= 0) continue;
    table_.cell_modified_set(row, column, true);
    characters += removed;
    ++cells;
  }
  if (cells > 0) table_.invalidate();
  table_.column_tool_after(CommandId::ColumnTrim, column, cells);
  return cells;
}

// Asks for the column and the trim options, remembers the options, and reports the totals that
// column_trim returns.
void TableColumnTools::column_trim_dialog(int32_t column) {
  ControlRef self(&table_);
  ColumnToolDialog dialog;
  dialog.form.text_add(LayoutFlag::NewRow,
                       "This tool will remove spaces, tabs, and newlines from the beginning and end of the column's "
                       "cells.");
  dialog.form.text_add(LayoutFlag::NewRow, "Column:");
  Combobox* columns = dialog.form.drop_list_add(LayoutFlag::None);
  columns->balloon_help_set("Column", "This is the column that will be trimmed.", nullptr);
  column_list_fill(*columns, column, true, true);
  dialog.form.groupbox_add(LayoutFlag::NewRow, "Options", nullptr, nullptr);
  dialog.form.text_add(LayoutFlag::NewRow, "Leading:");
  Combobox* leading = dialog.form.drop_list_add(LayoutFlag::None);
  // In this list and the trailing one, data and position are the same 0, 1 and 2. The saved
  // settings and the reading by focus position below both depend on that order.
  leading->entry_add("Ignore", 0, nullptr, ListAddFlag::None);
  leading->entry_add("Trim leading whitespace from each cell", 1, nullptr, ListAddFlag::None);
  leading->entry_add("Trim leading whitespace from each line of each cell", 2, nullptr, ListAddFlag::None);
  // A stored value outside the list is pulled to its nearest end, so 7 selects the last entry and
  // -3 the first.
  leading->entry_select(std::clamp(global_int_get(kToolsSection, "TrimColumnLeading", 1), 0, 2));
  dialog.form.text_add(LayoutFlag::NewRow, "Trailing:");
  Combobox* trailing = dialog.form.drop_list_add(LayoutFlag::None);
  trailing->entry_add("Ignore", 0, nullptr, ListAddFlag::None);
  trailing->entry_add("Trim trailing whitespace from each cell", 1, nullptr, ListAddFlag::None);
  trailing->entry_add("Trim trailing whitespace from each line of each cell", 2, nullptr, ListAddFlag::None);
  trailing->entry_select(std::clamp(global_int_get(kToolsSection, "TrimColumnTrailing", 1), 0, 2));
  CheckboxControl* reduce = dialog.form.checkbox_add(LayoutFlag::NewRow, "Reduce spaces");
  reduce->balloon_help_set("Reduce Spaces", "If checked, runs of multiple spaces will be reduced to a single space.",
                           nullptr);
  reduce->checked_set(global_bool_get(kToolsSection, "TrimColumnReduce", false));
  dialog.form.container_close();
  dialog.button_row_add(ButtonRowFlag::OkDefault | ButtonRowFlag::Closable);
  int32_t target = -1;
  // The same dialog runs again after the error message, so the other options the user set are not
  // built anew. Only Cancel, a valid column or the loss of the table ends the loop.
  for (;;) {
    if (dialog.run(tools_owner(&table_), kTrimTitle) != Dialog::kExitOk || !self.alive()) return;
    const ListboxEntry* entry = columns->list.entry_at(columns->list.focus_get());
    target = entry ? entry->data : -1;
    if (table_.column_get(target)) break;
    error_box_show(tools_owner(&table_), nullptr, "You must choose the column to be trimmed.", kTrimTitle);
    if (!self.alive()) return;
  }
  // With no entry chosen the focus position can be negative, and this turns it into 0, which is
  // Ignore.
  const int32_t lead = std::max(0, leading->list.focus_get());
  const int32_t trail = std::max(0, trailing->list.focus_get());
  const bool reduce_on = reduce->checked_get();
  // Saved only after OK with a valid column, so a cancelled dialog leaves the remembered options
  // as they were.
  global_int_set(kToolsSection, "TrimColumnLeading", lead);
  global_int_set(kToolsSection, "TrimColumnTrailing", trail);
  global_bool_set(kToolsSection, "TrimColumnReduce", reduce_on);
  dialog.dialog_clear();
  FlagWord<CellTrimFlag> flags;
  // For each end, 1 trims the cell as a whole, 2 trims every line in it, and 0 adds no flag.
  if (lead == 1) flags.add(CellTrimFlag::Leading);
  if (lead == 2) flags.add(CellTrimFlag::LineStarts);
  if (trail == 1) flags.add(CellTrimFlag::Trailing);
  if (trail == 2) flags.add(CellTrimFlag::LineEnds);
  if (reduce_on) flags.add(CellTrimFlag::BlankRuns);
  int64_t characters = 0;
  const int32_t cells = column_trim(target, characters, flags);
  if (!self.alive()) return;
  WindowBase* owner = tools_owner(&table_);
  if (!owner) return;
  if (cells == 0) {
    owner->message_box("No cells were trimmed.", kTrimReportTitle);
    return;
  }
  // Both totals are grouped, for example "1,234 characters were trimmed from 56 cells."
  const std::string message = tools_grouped(std::to_string(characters)) + " characters were trimmed from " +
                              tools_grouped(std::to_string(cells)) + " cells.";
  owner->message_box(message.c_str(), kTrimReportTitle);
}

// ---- Reset, marks, checks, copy ----

void TableColumnTools::column_reset(int32_t column) {
  // A reset_kind of 0 means the column offers no reset, 1 puts the default back, and any other
  // value empties the cells.
  const TableColumn* col = table_.column_get(column);
  if (!col || col->reset_kind == 0) return;
  ControlRef self(&table_);
  // An open editor on this column is finished before its cell is reset, so that it does not stay
  // open over a value that has changed. Finishing it can destroy the table.
  if (column == table_.focus_column() && table_.cell_editor_is_open()) {
    table_.cell_edit_finish();
    if (!self.alive()) return;
  }
  const bool wide = col->flags.has(ColumnFlag::WideCells);
  for (int32_t line = 0; line < table_.row_count(); ++line) {
    const int32_t row = table_.row_at_position(line);
    if (table_.row_hidden(row)) continue;
    if (col->reset_kind == 1) {
      table_.cell_default_set(row, column, false);
    } else if (wide) {
      String empty;
      empty.assign_wide(u"");
      table_.cell_text_set_wide(row, column, empty);
    } else {
      table_.cell_text_set(row, column, "");
    }
  }
  table_.invalidate();
}

// Clearing works for columns that are Markable or MultiMark, but marking all needs MultiMark,
// because a column without it is not meant to hold several marks. The marks are set without redraw
// or button refresh, and both happen once after the loop.
bool TableColumnTools::column_marks_set(int32_t column, bool marked) {
  const TableColumn* col = table_.column_get(column);
  if (!col || !(col->flags.has(ColumnFlag::Markable) || col->flags.has(ColumnFlag::MultiMark))) return false;
  if (marked && !col->flags.has(ColumnFlag::MultiMark)) return false;
  for (int32_t line = 0; line < table_.row_count(); ++line) {
    const int32_t row = table_.row_at_position(line);
    if (!table_.row_hidden(row))
      table_.cell_mark_set(row, column, marked, CellMarkFlag::NoRedraw | CellMarkFlag::NoButtonsRefresh);
  }
  table_.feature_buttons_enable();
  table_.invalidate();
  return true;
}

// Mode 2 checks, 1 inverts each cell by its own state, and 0 unchecks. False means only that the
// column is no check column; a table without rows still gives true.
bool TableColumnTools::column_checks_set(int32_t column, int32_t mode) {
  if (!table_.column_is_check(column)) return false;
  for (int32_t line = 0; line < table_.row_count(); ++line) {
    const int32_t row = table_.row_at_position(line);
    if (table_.row_hidden(row)) continue;
    table_.cell_check_set(row, column, mode == 1 ? !table_.cell_checked(row, column) : mode == 2);
  }
  table_.feature_buttons_enable();
  table_.invalidate();
  return true;
}

// Appends one line per row to wide_out, keeping what it already holds. The last line ends in a
// line break too: cells a and b give a, CRLF, b, CRLF. Open editing is finished first, and this
// can destroy the table.
bool TableColumnTools::column_text_lines(int32_t column, String& wide_out, FlagWord<ColumnLinesFlag> flags) {
  if (!table_.column_get(column)) return false;
  ControlRef self(&table_);
  table_.cell_edit_finish();
  if (!self.alive()) return false;
  if (wide_out.length == 0) wide_out.assign_wide(u"");
  for (int32_t i = 0; i < table_.row_count(); ++i) {
    // Without DisplayOrder the loop counter is the row index itself, and without SkipHidden hidden
    // rows are included.
    const int32_t row = flags.has(ColumnLinesFlag::DisplayOrder) ? table_.row_at_position(i) : i;
    if (flags.has(ColumnLinesFlag::SkipHidden) && table_.row_hidden(row)) continue;
    wide_out.append_string(table_.cell_display_text_get(row, column));
    wide_out.append_wide(u"\r\n");
  }
  return true;
}

void TableColumnTools::column_copy_to_clipboard(int32_t column) {
  // A password column's cells never leave the table in clear.
  if (table_.column_is_password(column)) return;
  String text;
  if (!column_text_lines(column, text, ColumnLinesFlag::DisplayOrder | ColumnLinesFlag::SkipHidden)) return;
  // When every row is hidden the text is empty, and the clipboard keeps what it had.
  if (text.length > 0 && table_.window()) table_.window()->host_clipboard_text_set(text);
}

// ---- Commands and menu items ----

bool TableColumnTools::column_tool_command(int32_t id) {
  // A column menu's item carries its column + 1; from elsewhere the tool
  // acts on the focus column.
  const int32_t argument = table_.window() ? table_.window()->host_command_argument_get() : 0;
  // The offset of one leaves 0 free to mean no argument. An argument of 3 means column 2; if that
  // column does not exist, the focus column is used, and then the first shown one. With no column
  // shown this is the column count, which column_get answers with null, so the tools find no
  // column to work on.
  const int32_t column = argument > 0 && table_.column_get(argument - 1) ? argument - 1
                         : table_.focus_column() >= 0                    ? table_.focus_column()
                                                                         : table_.column_next_shown(0);
  // True means that the id belongs to a column tool, not that a cell changed.
  switch (static_cast<CommandId>(id)) {
    case CommandId::ColumnFill: column_fill_dialog(column); return true;
    case CommandId::ColumnTrim: column_trim_dialog(column); return true;
    case CommandId::ColumnReset: column_reset(column); return true;
    case CommandId::ColumnCopy: column_copy_to_clipboard(column); return true;
    case CommandId::ColumnCheckAll: column_checks_set(column, 2); return true;
    case CommandId::ColumnUncheckAll: column_checks_set(column, 0); return true;
    case CommandId::ColumnToggle: column_checks_set(column, 1); return true;
    default: return false;
  }
}
