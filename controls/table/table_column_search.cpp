// Searching one column of a table: the text asked for in the search window
// (or the prompt where the window is missing), the cells walked downwards
// from the focused row through the editboxes' search engine, wrapping to
// the top after a question, and the cell of a match opened with the match
// selected (in a table of selected rows, a read-only column's match is
// shown by selecting its row alone). Replacing is the search window's. The search text is the program's, the place to continue the
// table's own.
#include "controls/editbox/tw_edit_search.h"
#include "controls/host/tw_control_host.h"
#include "controls/messages/tw_message_window.h"
#include "controls/services/tw_control_services.h"
#include "controls/table/tw_table.h"
#include "draw/tw_picture_globals.h"
#include "window/tw_error_box.h"
#include "window/tw_window.h"

namespace {

constexpr int kColumnSearchPromptLimit = 1024;
constexpr char16_t kColumnSearchTitle[] = u"Search Column";

WindowBase* column_search_owner(Control* control) {
  return control->window() ? control->window()->dialog_owner() : nullptr;
}

}  // namespace

SearchState& table_column_search_state() {
  static SearchState* state = new SearchState();
  return *state;
}

bool TableColumnSearch::column_search_text_exists() const { return table_column_search_state().text.length > 0; }

// Whether a search down the column is to run; a replace run the window made
// itself gives its count in `replaced`.
bool TableColumnSearch::column_search_ask(int32_t column, int32_t* replaced) {
  SearchState& state = table_column_search_state();
  ControlRef self(&table_);
  // The last text, else the clipboard's.
  String initial = state.text;
  if (initial.length == 0 && table_.window()) table_.window()->host_clipboard_text_get(initial);
  if (!self.alive()) return false;
  int32_t mode = 32;
  const TableColumn* col = table_.column_get(column);
  if (col->is_read_only() || col->choices) mode |= 2;
  if (table_.column_has_wide_cell(column)) mode |= 0x80;
  bool search = false;
  state.replaced = -1;
  const ServiceResult shown = control_services().search_replace_run(&table_, state, mode, false, initial, search);
  if (!self.alive()) return false;
  if (shown == ServiceResult::Done) {
    if (!search) *replaced = state.replaced;
    return search && state.text.length > 0;
  }
  // No search window in this build: the text alone, found as it is typed.
  String value = initial;
  bool accepted = false;
  if (control_services().text_prompt(column_search_owner(&table_), kColumnSearchTitle, u"Enter the text to search for:",
                                     value, kColumnSearchPromptLimit, accepted) != ServiceResult::Done ||
      !self.alive() || !accepted || value.length == 0) {
    return false;
  }
  state.text = value;
  return true;
}

int32_t TableColumnSearch::column_search(int32_t column, bool again) {
  const TableColumn* col = table_.column_get(column);
  if (!table_.is_usable() || table_.row_count() == 0 || !col || col->flags.has(ColumnFlag::NotSearchable)) return -1;
  if (column != column_) line_ = -1;
  column_ = column;
  const SearchState& state = table_column_search_state();
  ControlRef self(&table_);
  const bool continuing = again && state.text.length > 0 && line_ >= 0 && line_ < table_.row_count();
  if (!continuing) {
    // Cancelled: -2; a replace run: its count.
    int32_t replaced = -1;
    if (!column_search_ask(column, &replaced)) return replaced >= 0 ? replaced : -2;
    line_ = -1;
  }
  const int32_t count = table_.row_count();
  // Where the walk begins: after the last match, else the focused row (the
  // one after it in a read-only column), else the top.
  int32_t start = 0;
  int32_t from = 0;
  if (continuing) {
    start = line_;
    from = offset_;
  } else if (table_.focus_row_valid()) {
    start = table_.row_position(table_.focus_row()) + (col->is_read_only() ? 1 : 0);
    if (start >= count) start = 0;
  }
  table_.cell_edit_finish();
  if (!self.alive()) return 0;
  bool visited = false;
  // The start line once more at the end when the walk began inside it.
  const int32_t steps = count + (from > 0 ? 1 : 0);
  for (int32_t step = 0; step < steps; ++step) {
    const int32_t line = (start + step) % count;
    if (step > 0 && line == 0 && visited) {
      if (!message_box_yes_no("Search Column",
                              "The bottom of the column has been reached.  Continue at the top of the column?",
                              MessageFlag::None, column_search_owner(&table_), nullptr) ||
          !self.alive()) {
        return 0;
      }
    }
    const int32_t row = table_.row_at_position(line);
    if (table_.row_hidden(row)) continue;
    visited = true;
    const String text = table_.cell_display_text_get(row, column);
    int32_t at = -1;
    int32_t length = 0;
    const SearchResult found = text_search_find_wide(text.length_wide() > 0 ? text.w_str() : u"", text.length_wide(),
                                                     state, step == 0 ? from : 0, &at, &length);
    if (found == SearchResult::BadPattern || found == SearchResult::TooMuchWork) {
      error_box_show_wide(column_search_owner(&table_), &g_picture_search,
                          found == SearchResult::BadPattern
                              ? u"The regular expression is not valid."
                              : u"The search was stopped: the regular expression needs too much work on this text.",
                          kColumnSearchTitle);
      return 0;
    }
    if (found != SearchResult::Found) continue;
    // The match: its cell opened, the match selected.
    line_ = line;
    offset_ = at + std::max(length, 1);
    // A table of selected rows whose column cannot be edited shows the
    // match by selecting its row alone.
    if (table_.selection_mode_get() == TableSelection::MultipleRows && col->is_read_only()) {
      table_.select_all(false, TableSelectFlag::None);
      if (!self.alive()) return 1;
      table_.row_select(row, true, TableSelectFlag::None);
      if (!self.alive()) return 1;
    }
    table_.cell_edit(row, column, CellEditFlag::None);
    if (!self.alive()) return 1;
    if (table_.cell_editor && table_.cell_edit_is_open(row, column)) {
      // The caret at the match's start, the selection to its end.
      table_.cell_editor->selection_set(at + length, at);
      table_.cell_editor->caret_reveal();
      table_.cell_editor->invalidate();
    }
    return 1;
  }
  line_ = -1;
  message_box_show_wide(kColumnSearchTitle, u"No occurrences found.", MessageFlag::None, column_search_owner(&table_),
                        nullptr);
  return 0;
}

bool TableColumnSearch::column_search_command(int32_t id) {
  const bool again = id == command_value(CommandId::ColumnSearchContinue);
  if (!again && id != command_value(CommandId::ColumnSearch)) return false;
  const int32_t argument = table_.window() ? table_.window()->host_command_argument_get() : 0;
  int32_t column = argument > 0 && table_.column_get(argument - 1) ? argument - 1 : table_.focus_column();
  if (again && argument <= 0 && table_.column_get(column_)) column = column_;
  if (!table_.column_get(column)) column = table_.column_next_shown(0);
  column_search(column, again);
  return true;
}
