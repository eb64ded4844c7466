// Test support of the table: a host that is no window and notes the
// table's reports to its window (each may refuse when asked to), an owner
// control that notes them in the same log, and the making of tables of
// text cells.
#pragma once

#include <string>
#include <vector>

#include "controls/table/tw_table.h"
#include "controls/tests/controls_test_support.h"

inline std::string table_u8(const String& wide) {
  std::string out;
  for (int i = 0; i < wide.length_wide(); ++i) {
    const char16_t c = wide.w_str()[i];
    out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  }
  return out;
}

class TableHost : public RecordingHost {
 public:
  using RecordingHost::RecordingHost;
  // The report whose veto answers true ("rows removing", "count changing",
  // "column move 1>2", "row move 0>1", "cell change").
  std::string refuse;
  // Run once by the next report that matches `destroy_on` (a handler that
  // destroys the table).
  std::string destroy_on;
  // Points at the test's own pointer to the table, so that the test sees null once the table is
  // gone. The table must come from new; while either pointer is null, `destroy_on` has no effect.
  TableControl** destroy_target = nullptr;

  // Every report below comes through here: the text is noted first, then the table may be
  // destroyed, then the refusal is worked out. The log thus holds the report even when its table
  // is gone.
  bool heard(const std::string& text) {
    note(text);
    // Matching is by prefix: "row move" fits any row move, and also the later "row moved 0>1". End
    // the prefix with a space to match the question alone.
    if (!destroy_on.empty() && text.rfind(destroy_on, 0) == 0 && destroy_target && *destroy_target) {
      delete *destroy_target;
      *destroy_target = nullptr;
      // Without this a later report with the same prefix would delete whatever table the test had
      // put in `destroy_target` since.
      destroy_on.clear();
    }
    // Reads only the host's own string and the caller's text, never the table, which may be
    // deleted by now. An empty `refuse` has to be tested apart, because an empty prefix matches
    // every report.
    return !refuse.empty() && text.rfind(refuse, 0) == 0;
  }
  bool table_rows_removing(TableControl*, int32_t first, int32_t last) override {
    return heard("rows removing " + std::to_string(first) + ".." + std::to_string(last));
  }
  bool table_rows_count_changing(TableControl*, int32_t old_count, int32_t reason) override {
    return heard("count changing " + std::to_string(old_count) + " reason " + std::to_string(reason));
  }
  // The answer of heard() is dropped in the void reports, so a matching `refuse` changes nothing
  // here, while `destroy_on` still works.
  void table_rows_removed(TableControl*, int32_t first, int32_t last) override {
    heard("rows removed " + std::to_string(first) + ".." + std::to_string(last));
  }
  void table_rows_count_changed(TableControl*, int32_t old_count, int32_t reason) override {
    heard("count changed " + std::to_string(old_count) + " reason " + std::to_string(reason));
  }
  bool table_column_move_veto(TableControl*, int32_t from, int32_t to) override {
    return heard("column move " + std::to_string(from) + ">" + std::to_string(to));
  }
  void table_column_moved(TableControl*, int32_t from, int32_t to) override {
    heard("column moved " + std::to_string(from) + ">" + std::to_string(to));
  }
  bool table_row_move_veto(TableControl*, int32_t from, int32_t to) override {
    return heard("row move " + std::to_string(from) + ">" + std::to_string(to));
  }
  void table_row_moved(TableControl*, int32_t from, int32_t to) override {
    heard("row moved " + std::to_string(from) + ">" + std::to_string(to));
  }
  // The new text is left out of the note; a test that needs it has to read the cell afterwards.
  bool table_cell_change_veto(TableControl*, int32_t row, int32_t column, const String& text,
                              uint32_t flags) override {
    return heard("cell change " + std::to_string(row) + "," + std::to_string(column) + " flags " +
                 std::to_string(flags));
  }
  // Bit 0 of the flags decides how the old text is read: set, through its 16-bit units by
  // table_u8(), otherwise through c_str().
  void table_cell_changed(TableControl*, int32_t row, int32_t column, const String& old_text, uint32_t flags) override {
    heard("cell changed " + std::to_string(row) + "," + std::to_string(column) + " from " +
          ((flags & 1) ? table_u8(old_text) : std::string(old_text.c_str())) + " flags " + std::to_string(flags));
  }
  void table_cell_mark_changed(TableControl*, int32_t row, int32_t column, bool marked) override {
    heard("mark " + std::to_string(row) + "," + std::to_string(column) + (marked ? " on" : " off"));
  }
  void table_update(TableControl*) override { heard("update"); }
  void table_cell_control_changed(TableControl*, Control*, int32_t row, int32_t column) override {
    heard("control changed " + std::to_string(row) + "," + std::to_string(column));
  }
  void table_widths_changing(TableControl*, int32_t command) override {
    heard("widths changing " + std::to_string(command));
  }
  void table_widths_changed(TableControl*, int32_t command) override {
    heard("widths changed " + std::to_string(command));
  }
  // Answers false whatever `refuse` holds, so a selection can be noted or used to destroy the
  // table, but not refused.
  bool table_selection(TableControl*, int32_t row, int32_t, int32_t state) override {
    heard("selection " + std::to_string(row) + " " + std::to_string(state));
    return false;
  }
  bool table_cell_focus_veto(TableControl*, int32_t row, int32_t column, bool entering) override {
    return heard(std::string(entering ? "focus enter " : "focus leave ") + std::to_string(row) + "," +
                 std::to_string(column));
  }
  void table_cell_focus(TableControl*, int32_t row, int32_t column, bool entering) override {
    heard(std::string(entering ? "focused " : "left ") + std::to_string(row) + "," + std::to_string(column));
  }
};

// A control that holds a table and notes what reaches it as its owner.
class TableOwner : public RecordingControl {
 public:
  using RecordingControl::RecordingControl;
  // Compared whole, unlike the host's prefix: "rows removing" and "row move" are given without
  // numbers, a column move with them, as in "column move 1>2".
  std::string refuse;
  bool subcontrol_rows_removing(TableControl*, int32_t first, int32_t last) override {
    note("rows removing " + std::to_string(first) + ".." + std::to_string(last));
    return refuse == "rows removing";
  }
  void subcontrol_rows_removed(TableControl*, int32_t first, int32_t last) override {
    note("rows removed " + std::to_string(first) + ".." + std::to_string(last));
  }
  bool veto_column_move(TableControl*, int32_t from, int32_t to) override {
    const std::string text = "column move " + std::to_string(from) + ">" + std::to_string(to);
    note(text);
    // Only this exact move is refused; with "column move 1>2" a move from 1 to 3 goes through.
    return refuse == text;
  }
  void notice_column_move(TableControl*, int32_t from, int32_t to) override {
    note("column moved " + std::to_string(from) + ">" + std::to_string(to));
  }
  bool veto_row_move(TableControl*, int32_t from, int32_t to) override {
    note("row move " + std::to_string(from) + ">" + std::to_string(to));
    return refuse == "row move";
  }
  void notice_column_visibility(TableControl*, int32_t column) override {
    note("column visibility " + std::to_string(column));
  }
};

// A displayed table on the host with the columns' names (text columns with
// their choices) and rows of the texts given row by row.
inline void table_setup(TableControl& table, ControlHost& host, std::initializer_list<const char*> columns,
                        std::initializer_list<std::initializer_list<const char*>> rows) {
  table.name_set("table");
  table.window_set(&host);
  table.rect_set(Rect(0, 0, 399, 299));
  table.display_set(true);
  for (const char* name : columns) table.column_add(name, ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  for (const auto& texts : rows) {
    // Texts fill the new row from column 0 on, so {"r0", "beta"} sets columns 0 and 1, and a
    // shorter list leaves the remaining cells unset. With no rows given the table has just its
    // columns, and the caller adds rows itself.
    const int32_t row = table.row_add();
    int32_t column = 0;
    for (const char* text : texts) table.cell_text_set(row, column++, text);
  }
}

// The texts of a column in display order.
inline std::vector<std::string> table_column_texts(const TableControl& table, int32_t column) {
  std::vector<std::string> out;
  // Counts display positions and turns each into its row number, so out[0] is the top row's text
  // after a sort, not row 0's. Hidden rows keep their place in the result.
  for (int32_t line = 0; line < table.row_count(); ++line) {
    out.emplace_back(table.cell_text_get(table.row_at_position(line), column).c_str());
  }
  return out;
}
