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
#include "draw/tw_picture_globals.h"
#include "window/tw_error_box.h"
#include "window/tw_window.h"

namespace {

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

void table_notice(TableControl& table, const std::string& text) {
  if (WindowBase* owner = table_owner(table)) owner->message_box(text.c_str(), "Search", MessageFlag::None, &g_picture_search);
}

void missing_subpattern_say(TableControl& table) {
  error_box_show_wide(table_owner(table), &g_picture_search,
                      u"The replacement string refers to a substring (e.g. \"$1\") that does not exist.", u"Error");
}

// A changed cell and the text it had when the run began.
struct CellBefore {
  int32_t row;
  std::u16string text;
};

class TableReplaceRun {
 public:
  TableReplaceRun(SearchSettings& settings, TableControl& table, int32_t column, ControlSearchRun& run)
      : settings_(settings), table_(table), column_(column), run_(run) {}

  SearchRunResult go();

 private:
  void remember(int32_t row, const std::u16string& text);
  void undo_all();
  SearchRunResult all_at_once(const std::vector<int32_t>& rows);
  SearchRunResult asking(const std::vector<int32_t>& rows);

  SearchSettings& settings_;
  TableControl& table_;
  int32_t column_;
  ControlSearchRun& run_;
  std::vector<CellBefore> before_;
};

void TableReplaceRun::remember(int32_t row, const std::u16string& text) {
  for (const CellBefore& b : before_) {
    if (b.row == row) return;
  }
  before_.push_back({row, text});
}

void TableReplaceRun::undo_all() {
  for (auto it = before_.rbegin(); it != before_.rend(); ++it) cell_wide_set(table_, it->row, column_, it->text);
  before_.clear();
}

SearchRunResult TableReplaceRun::all_at_once(const std::vector<int32_t>& rows) {
  for (int32_t row : rows) {
    std::u16string text = cell_wide(table_, row, column_);
    const std::u16string first = text;
    TextSearchRun pass;
    const SearchRunResult result = search_in_text_wide(settings_, text, pass);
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
    cell_wide_set(table_, row, column_, text);
    run_.replacements += pass.replacements;
    if (!settings_.replace_all) break;
  }
  if (run_.replacements == 0) {
    table_notice(table_, "No occurrences have been found.");
    return SearchRunResult::NothingReplaced;
  }
  table_notice(table_, std::to_string(run_.replacements) + " replacement" +
                           (run_.replacements == 1 ? " was" : "s were") + " made.");
  return SearchRunResult::Done;
}

SearchRunResult TableReplaceRun::asking(const std::vector<int32_t>& rows) {
  ControlRef self(&table_);
  bool found_any = false;
  for (int32_t row : rows) {
    int32_t position = 0;
    for (;;) {
      std::u16string text = cell_wide(table_, row, column_);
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
      found_any = true;
      // The occurrence shown: its cell open with the match selected.
      if (table_.cell_edit(row, column_, CellEditFlag::None) && table_.cell_editor) {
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
      replaced.position = found.position;
      const SearchRunResult r = search_in_text_wide(one, changed, replaced);
      if (r == SearchRunResult::MissingSubpattern) {
        missing_subpattern_say(table_);
        return r;
      }
      if (r != SearchRunResult::Done) return r;
      remember(row, text);
      cell_wide_set(table_, row, column_, changed);
      ++run_.replacements;
      position = replaced.position + (found.match_length == 0 ? 1 : 0);
      if (!settings_.replace_all) return SearchRunResult::Done;
    }
  }
  table_notice(table_, found_any ? "No more occurrences have been found." : "No occurrences have been found.");
  return run_.replacements > 0 ? SearchRunResult::Done : SearchRunResult::NothingReplaced;
}

SearchRunResult TableReplaceRun::go() {
  const TableColumn* col = table_.column_get(column_);
  if (!col || col->is_read_only() || col->choices || col->flags.has(ColumnFlag::NotSearchable)) {
    return SearchRunResult::NothingToDo;
  }
  if (settings_.search_text.empty() || settings_.is_backward()) return SearchRunResult::NothingToDo;
  if (table_.cell_editor_is_open() && !table_.cell_edit_close(false)) return SearchRunResult::NothingToDo;
  // The rows from the focused one down, then once from the top.
  const int32_t count = table_.row_count();
  const int32_t start = table_.focus_row_valid() ? table_.row_position(table_.focus_row()) : 0;
  std::vector<int32_t> rows;
  for (int32_t step = 0; step < count; ++step) {
    const int32_t row = table_.row_at_position((start + step) % count);
    if (!table_.row_hidden(row)) rows.push_back(row);
  }
  return settings_.prompt_on_replace ? asking(rows) : all_at_once(rows);
}

}  // namespace

SearchRunResult search_in_table_column(SearchSettings& settings, TableControl& table, int32_t column,
                                       ControlSearchRun& run) {
  run = ControlSearchRun();
  TableReplaceRun replace_run(settings, table, column, run);
  return replace_run.go();
}
