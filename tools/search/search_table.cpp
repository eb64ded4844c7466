// Replacing in a table column, one cell's text at a time through the plain
// text driver; the changed cells are remembered with their first texts so
// that "Undo All" can put them back.
#include "tools/search/tw_search_table.h"

#include <string>
#include <utility>
#include <vector>

#include "controls/host/tw_control_host.h"
#include "controls/messages/tw_message_window.h"
#include "controls/table/tw_table.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_format.h"
#include "draw/tw_picture_globals.h"
#include "window/tw_error_box.h"
#include "window/tw_window.h"

namespace {

// Replaces text down one column of a table, a cell at a time, either all at once or asking at each
// match. go checks the column, closes an open cell editor and lists the visible rows from the
// focused one round to those above it; all_at_once or asking then walks that list, running
// search_in_text_wide on each cell's text. Each replacement is preceded by remember, so undo_all
// can restore both the text and the changed mark. The table may be gone when a question returns,
// so a ControlRef is tested before the walk goes on.
WindowBase* table_owner(TableControl& table) { return table.window() ? table.window()->dialog_owner() : nullptr; }

std::u16string cell_wide(const TableControl& table, int32_t row, int32_t column) {
  const String text = table.cell_display_text_get(row, column);
  const int n = text.length_wide();
  return n > 0 ? std::u16string(text.w_str(), static_cast<size_t>(n)) : std::u16string();
}

bool cell_wide_set(TableControl& table, int32_t row, int32_t column, const std::u16string& text) {
  String value;
  value.assign_wide(text.c_str(), static_cast<int>(text.size()));
  return table.cell_text_set_wide(row, column, value);
}

// What the walk down a column says, in a box of the column search.
void table_notice(TableControl& table, const std::string& text) {
  if (WindowBase* owner = table_owner(table)) {
    owner->message_box(text.c_str(), "Search Column", MessageFlag::None, &g_picture_search);
  }
}

std::string plural(int64_t n) { return n == 1 ? "" : "s"; }

// The end of a replace walk that went all the way down the column: the
// changes and the changed cells, and the occurrences the user skipped.
std::string replace_report(int32_t replacements, int32_t cells, int32_t skipped) {
  if (skipped > 0) {
    // Three replacements in two cells with one skipped read "3 changes in 2 cells, 1 occurrence
    // skipped."; only asking gets here, since all_at_once passes 0 skipped.
    std::string text = cells > 0 ? std::to_string(replacements) + " change" + plural(replacements) + " in " +
                                       std::to_string(cells) + " cell" + plural(cells)
                                 : std::string("No changes");
    String count = int_to_string_grouped_wide(skipped);
    String narrow;
    wide_to_multibyte(count.w_str(), count.length_wide(), &narrow, 1252, nullptr, 0);
    return text + ", " + std::string(narrow.c_str(), static_cast<size_t>(narrow.length)) + " occurrence" +
           plural(skipped) + " skipped.";
  }
  if (replacements == 0) return "No occurrences found.";
  return std::to_string(replacements) + " changes in " + std::to_string(cells) + " cells were made.";
}

void missing_subpattern_say(TableControl& table) {
  error_box_show_wide(table_owner(table), &g_picture_search,
                      u"The replacement string refers to a substring (e.g. \"$1\") that does not exist.", u"Error");
}

// A changed cell and the text it had when the run began.
struct CellBefore {
  int32_t row;
  std::u16string text;
  bool modified;  // whether it was marked as changed
};

class TableReplaceRun {
 public:
  TableReplaceRun(SearchSettings& settings, TableControl& table, int32_t column, ControlSearchRun& run)
      : settings_(settings), table_(table), column_(column), run_(run) {}

  SearchRunResult go();

 private:
  void remember(int32_t row, const std::u16string& text);
  void undo_all();
  // Writes a replaced cell, marked as changed by the user.
  void cell_replace(int32_t row, const std::u16string& text);
  // Before the row at `index`: when the walk wraps there from the bottom
  // to the top, whether the user goes on.
  bool wrap_accepted(size_t index);
  SearchRunResult all_at_once(const std::vector<int32_t>& rows);
  SearchRunResult asking(const std::vector<int32_t>& rows);

  SearchSettings& settings_;
  TableControl& table_;
  int32_t column_;
  ControlSearchRun& run_;
  // One entry for each changed cell, so its size is the cell count in the reports, and when it is
  // empty there is nothing to undo.
  std::vector<CellBefore> before_;
  size_t wrap_index_ = 0;  // the first row walked after the bottom (0: no wrap)
};

// Only the first text of a row is kept, so several replacements in one cell still undo to what it
// held before the run. It must be called before cell_replace, which sets the Modified mark that is
// saved here.
void TableReplaceRun::remember(int32_t row, const std::u16string& text) {
  for (const CellBefore& b : before_) {
    if (b.row == row) return;
  }
  const TableCell* cell = table_.cell_get(row, column_);
  before_.push_back({row, text, cell && cell->flags.has(CellFlag::Modified)});
}

void TableReplaceRun::undo_all() {
  for (auto it = before_.rbegin(); it != before_.rend(); ++it) {
    cell_wide_set(table_, it->row, column_, it->text);
    // The mark goes last, so that whatever writing the text does to it, the remembered state
    // stands.
    table_.cell_modified_set(it->row, column_, it->modified);
  }
  before_.clear();
}

void TableReplaceRun::cell_replace(int32_t row, const std::u16string& text) {
  cell_wide_set(table_, row, column_, text);
  table_.cell_modified_set(row, column_, true);
}

bool TableReplaceRun::wrap_accepted(size_t index) {
  if (wrap_index_ == 0 || index != wrap_index_) return true;
  ControlRef self(&table_);
  const bool go_on =
      message_box_yes_no("Search Column", "The bottom of the column has been reached.  Continue at the top of the column?",
                         MessageFlag::None, table_owner(table_), nullptr);
  // A table destroyed while the question was open counts as a no, and both callers then return
  // without touching it.
  return go_on && self.alive();
}

SearchRunResult TableReplaceRun::all_at_once(const std::vector<int32_t>& rows) {
  for (size_t index = 0; index < rows.size(); ++index) {
    if (!wrap_accepted(index)) return run_.replacements > 0 ? SearchRunResult::Done : SearchRunResult::NothingReplaced;
    const int32_t row = rows[index];
    std::u16string text = cell_wide(table_, row, column_);
    const std::u16string first = text;
    TextSearchRun pass;
    const SearchRunResult result = search_in_text_wide(settings_, text, pass);
    // Cells replaced earlier in the run are put back here, while the stop for too much work below
    // leaves them replaced.
    if (result == SearchRunResult::MissingSubpattern) {
      undo_all();
      missing_subpattern_say(table_);
      return result;
    }
    if (result == SearchRunResult::TooMuchWork) {
      table_notice(table_, "The search was stopped: the pattern needs too much work on this text.");
      return result;
    }
    if (result != SearchRunResult::Done || pass.replacements == 0) continue;
    remember(row, first);
    cell_replace(row, text);
    run_.replacements += pass.replacements;
    if (!settings_.replace_all) {
      // One replacement: the cell it changed is opened, as a search's
      // match is.
      table_.cell_edit(row, column_, CellEditFlag::None);
      return SearchRunResult::Done;
    }
  }
  table_notice(table_, replace_report(run_.replacements, static_cast<int32_t>(before_.size()), 0));
  return run_.replacements > 0 ? SearchRunResult::Done : SearchRunResult::NothingReplaced;
}

SearchRunResult TableReplaceRun::asking(const std::vector<int32_t>& rows) {
  ControlRef self(&table_);
  for (size_t index = 0; index < rows.size(); ++index) {
    if (!wrap_accepted(index)) return run_.replacements > 0 ? SearchRunResult::Done : SearchRunResult::NothingReplaced;
    const int32_t row = rows[index];
    int32_t position = 0;
    for (;;) {
      // Read afresh each round, since the last answer may have rewritten the cell.
      std::u16string text = cell_wide(table_, row, column_);
      // After an empty match at the end of the text, position is one past it: in "ab", a match at
      // 2 gives 3. search_in_text_wide would limit that to 2 and find the same match again, so the
      // walk leaves the cell here.
      if (position > static_cast<int32_t>(text.size())) break;
      SearchSettings find = settings_;
      find.replace = false;
      std::u16string copy = text;
      TextSearchRun found;
      found.position = position;
      const SearchRunResult result = search_in_text_wide(find, copy, found);
      if (result == SearchRunResult::TooMuchWork) {
        table_notice(table_, "The search was stopped: the pattern needs too much work on this text.");
        return result;
      }
      if (result != SearchRunResult::Done) break;
      // The occurrence shown: its cell open with the match selected.
      if (table_.cell_edit(row, column_, CellEditFlag::None) && table_.cell_editor) {
        // Reached only with an open editor; without one the question is still asked, with no match
        // selected.
        table_.cell_editor->selection_set(found.position + found.match_length, found.position);
        table_.cell_editor->caret_reveal();
      }
      if (!self.alive()) return SearchRunResult::StoppedWithNone;
      const bool undo_offered = settings_.replace_all && !before_.empty();
      const std::vector<String> buttons = replace_prompt_buttons(settings_.replace_all, undo_offered);
      const int answer = message_box_buttons_show("Replace this occurrence?", "Search and Replace", buttons, MessageFlag::None,
                                                  table_owner(table_), &g_picture_replace);
      if (!self.alive()) return SearchRunResult::StoppedWithNone;
      // The cell is written below, never under an open editor.
      if (table_.cell_editor_is_open()) table_.cell_edit_close(true);
      if (answer == 1) {
        ++run_.ignored;
        position = found.position + std::max(found.match_length, 1);
        if (!settings_.replace_all) return SearchRunResult::NothingReplaced;
        continue;
      }
      if (answer == 3 && undo_offered) {
        undo_all();
        return SearchRunResult::AllUndone;
      }
      if (answer != 0) {
        return run_.replacements > 0 ? SearchRunResult::StoppedAfterReplacing : SearchRunResult::StoppedWithNone;
      }
      // Yes: this occurrence only.
      SearchSettings one = settings_;
      one.replace_all = false;
      std::u16string changed = text;
      TextSearchRun replaced;
      // The same pattern started at the match's own place finds that match again, so exactly the
      // occurrence asked about is replaced.
      replaced.position = found.position;
      const SearchRunResult r = search_in_text_wide(one, changed, replaced);
      if (r == SearchRunResult::MissingSubpattern) {
        missing_subpattern_say(table_);
        return r;
      }
      if (r != SearchRunResult::Done) return r;
      remember(row, text);
      cell_replace(row, changed);
      ++run_.replacements;
      // replaced.position is just after the new text, so the replacement is not searched again:
      // "a" to "aa" at 0 goes on from 2. After an empty match one more character is passed, or the
      // next search could stop at the same place.
      position = replaced.position + (found.match_length == 0 ? 1 : 0);
      if (!settings_.replace_all) return SearchRunResult::Done;
    }
  }
  table_notice(table_, replace_report(run_.replacements, static_cast<int32_t>(before_.size()), run_.ignored));
  return run_.replacements > 0 ? SearchRunResult::Done : SearchRunResult::NothingReplaced;
}

SearchRunResult TableReplaceRun::go() {
  const TableColumn* col = table_.column_get(column_);
  if (!col || col->is_read_only() || col->choices || col->flags.has(ColumnFlag::NotSearchable)) {
    return SearchRunResult::NothingToDo;
  }
  if (settings_.search_text.empty() || settings_.is_backward()) return SearchRunResult::NothingToDo;
  // If the editor will not close, the run ends before any cell is read or changed.
  if (table_.cell_editor_is_open() && !table_.cell_edit_close(false)) return SearchRunResult::NothingToDo;
  // The rows from the focused one down, then once from the top.
  const int32_t count = table_.row_count();
  // Positions are places in the table's order and rows are the numbers behind them; the walk steps
  // through positions but stores rows.
  const int32_t start = table_.focus_row_valid() ? table_.row_position(table_.focus_row()) : 0;
  std::vector<int32_t> rows;
  // With 5 rows and the focus at position 3 the steps give 3, 4, 0, 1, 2; at the third, rows holds
  // 2 entries, so wrap_index_ becomes 2, the first row from the top. Starting at 0 there is no
  // wrap. When the rows down to the bottom are all hidden, rows is still empty and no question
  // will be asked.
  for (int32_t step = 0; step < count; ++step) {
    // The walk reaches the bottom here and goes on from the top.
    if (step > 0 && (start + step) % count == 0 && !rows.empty()) wrap_index_ = rows.size();
    const int32_t row = table_.row_at_position((start + step) % count);
    if (!table_.row_hidden(row)) rows.push_back(row);
  }
  // If the rows above the starting one are all hidden, the index points past the end of the list
  // and there is nothing to ask about.
  if (wrap_index_ >= rows.size()) wrap_index_ = 0;
  return settings_.prompt_on_replace ? asking(rows) : all_at_once(rows);
}

}  // namespace

SearchRunResult search_in_table_column(SearchSettings& settings, TableControl& table, int32_t column,
                                       ControlSearchRun& run) {
  run = ControlSearchRun();
  // before_ and wrap_index_ belong to one run, so each call makes its own object; it holds
  // references to the arguments and must not outlive them.
  TableReplaceRun replace_run(settings, table, column, run);
  return replace_run.go();
}
