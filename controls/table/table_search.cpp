// The table's own search: the program's table search text (asked for in a
// prompt, at most 128 characters) looked for, without regard to case, in
// the text cells one after another in the rows' display order, forwards or
// backwards from the focused cell, wrapping round the table once. A hit
// focuses its cell or, in row mode, selects its row; none is said in a box
// whose Revise button asks for another text.
// Tests: controls/tests/table_search_test.cpp
#include <algorithm>

#include "controls/host/tw_control_host.h"
#include "controls/messages/tw_message_window.h"
#include "controls/services/tw_control_services.h"
#include "controls/table/tw_table.h"
#include "core/tw_find_flags.h"
#include "core/tw_pattern.h"
#include "draw/tw_picture_globals.h"
#include "window/tw_window.h"

namespace {

// The longest search text the prompt takes (characters).
constexpr int kTableSearchLimit = 128;

// The program's last table search text (UTF-16).
String& table_search_text() {
  static String* text = new String();
  return *text;
}

WindowBase* table_search_owner(const TableControl& table) {
  return table.window() ? table.window()->dialog_owner() : nullptr;
}

// Nothing found: said in the box "Search"; true when its Revise button was
// chosen.
bool table_search_revise_chosen(const TableControl& table, const String& text) {
  String message;
  message.assign_wide(u"No occurrences of \"");
  message.append_string(text);
  message.append_wide(u"\" were found.");
  MessageWindow box;
  box.button_add_wide(u"`Revise", u"Change the search text and try again.", &g_picture_search);
  box.ok_button_add(1);
  box.buttons.back()->default_set(true);
  return box.show_wide(table_search_owner(table), message.w_str(), u"Search", MessageFlag::Closable,
                       &g_picture_search) == 0;
}

}  // namespace

bool TableControl::search(bool ask, FlagWord<TableSearchFlag> flags) {
  ControlRef self(this);
  String& kept = table_search_text();
  bool reverse = flags.has(TableSearchFlag::Reverse) != search_options.has(TableSearchOption::Reverse);
  for (;;) {
    if (ask || kept.length_wide() == 0) {
      String value = kept;
      bool accepted = false;
      if (control_services().text_prompt(table_search_owner(*this), u"Search Table", u"Enter the text to search for:",
                                         value, kTableSearchLimit, accepted) != ServiceResult::Done ||
          !self.alive() || !accepted || value.length_wide() == 0) {
        return true;
      }
      if (value.length_wide() > kTableSearchLimit) {
        kept.assign_wide(value.w_str(), kTableSearchLimit);
      } else {
        kept = value;
      }
      // A new text is looked for forwards.
      reverse = search_options.has(TableSearchOption::Reverse);
    }
    if (search_walk(kept, reverse)) return true;
    if (!self.alive() || !table_search_revise_chosen(*this, kept) || !self.alive()) return false;
    ask = true;
  }
}

bool TableControl::search_walk(const String& wide_text, bool reverse) {
  const int32_t rows = row_count();
  const int32_t columns = column_count();
  if (rows == 0 || columns == 0) return false;
  const bool row_mode = search_options.has(TableSearchOption::RowMode);
  const bool focused_column_only = search_options.has(TableSearchOption::FocusColumnOnly);
  // The cell the walk starts from; it is looked at last. Without a focused
  // cell the walk starts before the first cell (after the last one
  // backwards), so that the first cell is looked at first.
  int32_t line = reverse ? 0 : rows - 1;
  int32_t column = reverse ? 0 : columns - 1;
  if (row_mode && !row_index_invalid(focus_row_)) {
    line = row_position(focus_row_);
    column = reverse ? 0 : columns - 1;
  } else if (cell_focus_valid()) {
    line = row_position(focus_row_);
    column = focus_column_;
  }
  const int64_t steps = static_cast<int64_t>(rows) * columns;
  for (int64_t step = 0; step < steps; ++step) {
    if (reverse) {
      if (--column < 0) {
        column = columns - 1;
        line = line == 0 ? rows - 1 : line - 1;
      }
    } else if (++column >= columns) {
      column = 0;
      line = line + 1 == rows ? 0 : line + 1;
    }
    const int32_t row = row_at_position(line);
    const TableColumn* col = column_get(column);
    if (row_hidden(row) || !col->is_shown() || col->type != TableColumnType::Text) continue;
    if (focused_column_only && column != focus_column_) continue;
    const String text = cell_display_text_get(row, column);
    if (text.length_wide() == 0 ||
        text_find_wide(text.w_str(), text.length_wide(), wide_text.w_str(), wide_text.length_wide(), 0,
                       kFindNoCase) < 0) {
      continue;
    }
    search_hit_show(row, column, row_mode);
    return true;
  }
  return false;
}

void TableControl::search_hit_show(int32_t row, int32_t column, bool select_row) {
  ControlRef self(this);
  if (select_row && selection_ == TableSelection::MultipleRows) {
    select_all(false, TableSelectFlag::None);
    if (!self.alive()) return;
    row_select(row, true, TableSelectFlag::None);
    if (!self.alive()) return;
  }
  cell_edit(row, column, CellEditFlag::FocusOnly);
  if (!self.alive()) return;
  cell_reveal(row, column, TableRevealFlag::None);
  if (self.alive()) invalidate();
}
