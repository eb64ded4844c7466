// The table's rows: removal with the window's and the owners' vetoes and
// notices (a veto changes nothing, a notice may destroy the table, the
// window's redraws are held and always let go), the focus kept on its
// line, sets removed by runs, deleting all rows after the question, the
// row drag's landing places, a row's stored number and data text (kept
// through moves and removals, the stored numbers breaking the sort's ties),
// the row records and display positions, toggling a pick by selection
// mode, and a table of 100,000 rows whose row order does work only for the
// rows a change moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/tests/table_test_support.h"
#include "window/tests/window_test_access.h"

namespace {

class TableRows : public WindowTest {
 protected:
  Log log;
  TableHost host{&log};
  TableOwner owner{&log, "owner"};
  TableControl table;

  void SetUp() override {
    WindowTest::SetUp();
    table_setup(table, host, {"Name"}, {{"r0"}, {"r1"}, {"r2"}, {"r3"}, {"r4"}});
    owner.window_set(&host);
    owner.subcontrol_add(&table);
    log.clear();
  }
};

TEST_F(TableRows, ARemovalIsClampedAndHeardInOrder) {
  ASSERT_TRUE(table.rows_remove(-5, 100, RowRemoveFlag::None, kRowsRemovedByCommand));
  EXPECT_EQ(table.row_count(), 0);
  EXPECT_EQ(table.visible_row_count_get(), 0);
  EXPECT_EQ(log, (Log{"rows removing 0..4", "count changing 5 reason 1", "owner rows removing 0..4",
                      "rows removed 0..4", "count changed 5 reason 1", "owner rows removed 0..4"}));
  EXPECT_FALSE(table.rows_remove(0, 0, RowRemoveFlag::None, 0));
}

TEST_F(TableRows, AVetoLeavesRowsFocusAndSelectionAsTheyWere) {
  table.selection_mode_set(TableSelection::MultipleRows);
  table.row_select(3, true, TableSelectFlag::NoNotice);
  ASSERT_TRUE(table.cell_edit(2, 0, CellEditFlag::FocusOnly));
  struct Case {
    const char* who;
    const char* refuse;
  };
  for (const Case& c : {Case{"window", "rows removing"}, Case{"window's count", "count changing"},
                        Case{"owner", "owner"}}) {
    SCOPED_TRACE(c.who);
    host.refuse = c.refuse == std::string("owner") ? "" : c.refuse;
    owner.refuse = c.refuse == std::string("owner") ? "rows removing" : "";
    EXPECT_FALSE(table.rows_remove(1, 3, RowRemoveFlag::None, kRowsRemovedByCommand));
    EXPECT_EQ(table_column_texts(table, 0), (std::vector<std::string>{"r0", "r1", "r2", "r3", "r4"}));
    EXPECT_EQ(table.focus_row(), 2);
    EXPECT_TRUE(table.row_selected(3));
  }
  // Without a reason the count is not asked about; without the window's
  // notices nothing reaches the window.
  host.refuse = "count changing";
  owner.refuse.clear();
  log.clear();
  EXPECT_TRUE(table.rows_remove(4, 4, RowRemoveFlag::None, 0));
  EXPECT_EQ(log, (Log{"rows removing 4..4", "owner rows removing 4..4", "rows removed 4..4",
                      "owner rows removed 4..4"}));
  log.clear();
  EXPECT_TRUE(table.rows_remove(3, 3, RowRemoveFlag::NoWindowNotices | RowRemoveFlag::NoOwnerNotices, 1));
  EXPECT_TRUE(log.empty());
}

TEST_F(TableRows, RemovingTheFocusedLastRowWithKeepFocusFocusesTheNewLastRow) {
  ASSERT_TRUE(table.cell_edit(4, 0, CellEditFlag::FocusOnly));
  ASSERT_TRUE(table.rows_remove(4, 4, RowRemoveFlag::KeepFocus, 0));
  EXPECT_EQ(table.focus_row(), 3);
  // The focus below a removed run moves up with its row.
  ASSERT_TRUE(table.rows_remove(0, 1, RowRemoveFlag::None, 0));
  EXPECT_EQ(table.focus_row(), 1);
  EXPECT_EQ(std::string(table.cell_text_get(table.focus_row(), 0).c_str()), "r3");
}

TEST_F(TableRows, ASetIsRemovedByRunsFromTheHighestDown) {
  ASSERT_TRUE(table.cell_edit(4, 0, CellEditFlag::FocusOnly));
  table.rows_remove_set({0, 1, 3}, RowRemoveFlag::NoOwnerNotices, 0);
  EXPECT_EQ(table_column_texts(table, 0), (std::vector<std::string>{"r2", "r4"}));
  Log removals;
  for (const std::string& line : log) {
    if (line.rfind("rows removed", 0) == 0) removals.push_back(line);
  }
  EXPECT_EQ(removals, (Log{"rows removed 3..3", "rows removed 0..1"}));
  // The focus goes to the row at the first removed line.
  EXPECT_EQ(table.focus_row(), 0);
  table.rows_remove_set({}, RowRemoveFlag::None, 0);
  EXPECT_EQ(table.row_count(), 2);
}

TEST_F(TableRows, TheSelectedRowsOrTheFocusedOneGoByTheCommand) {
  table.selection_mode_set(TableSelection::MultipleRows);
  table.row_select(1, true, TableSelectFlag::NoNotice);
  table.row_select(2, true, TableSelectFlag::NoNotice);
  table.row_select(4, true, TableSelectFlag::NoNotice);
  EXPECT_TRUE(table.command_run(command_value(CommandId::RowsDelete), CommandRunFlag::None, 0));
  EXPECT_EQ(table_column_texts(table, 0), (std::vector<std::string>{"r0", "r3"}));
  EXPECT_NE(std::find(log.begin(), log.end(), "count changed 4 reason 1"), log.end());
  // Nothing selected: the focused row.
  ASSERT_TRUE(table.cell_edit(0, 0, CellEditFlag::FocusOnly));
  EXPECT_TRUE(table.current_rows_remove(RowRemoveFlag::None, kRowsRemovedByCommand));
  EXPECT_EQ(table_column_texts(table, 0), (std::vector<std::string>{"r3"}));
  // A single-row table without a focused row says so when asked to.
  table.selection_mode_set(TableSelection::SingleRow);
  table.cell_editor_close(EditorCloseFlag::None);
  boxes_seen().clear();
  EXPECT_FALSE(table.focus_row_remove(RowRemoveFlag::ReportNoRow, 1));
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].caption, u"Error");
  EXPECT_EQ(boxes_seen()[0].text, u"Please select a row first.");
}

TEST_F(TableRows, DeletingAllRowsAsksFirstWhenTold) {
  user_test_message_box_answer_set([](const std::u16string& caption, const std::u16string& text, UINT type) {
    boxes_seen().push_back({caption, text, type});
    return IDNO;
  });
  table.rows_delete_all(RowRemoveFlag::Ask);
  EXPECT_EQ(table.row_count(), 5);
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].caption, u"Delete All Rows?");
  EXPECT_EQ(boxes_seen()[0].text, u"Are you sure you want to delete all rows in the table?");
  user_test_message_box_answer_set(box_answer_record);
  table.rows_delete_all(RowRemoveFlag::Ask);
  EXPECT_EQ(table.row_count(), 0);
  EXPECT_NE(std::find(log.begin(), log.end(), "count changed 5 reason 4"), log.end());
}

TEST_F(TableRows, ANoticeThatDestroysTheTableEndsTheRemoval) {
  for (const char* report : {"rows removing", "count changing", "rows removed", "count changed"}) {
    SCOPED_TRACE(report);
    auto* doomed = new TableControl();
    table_setup(*doomed, host, {"A"}, {{"x"}, {"y"}});
    host.destroy_on = report;
    host.destroy_target = &doomed;
    doomed->rows_remove(0, 0, RowRemoveFlag::None, kRowsRemovedByCommand);
    EXPECT_EQ(doomed, nullptr);
    delete doomed;
  }
}

TEST_F(TableRows, TheWindowsRedrawsAreLetGoOnEveryWayOut) {
  auto window = std::make_unique<PaintLogWindow>();
  ASSERT_TRUE(window->create(kControlsTestStyle));
  struct RefusingOwner : TableOwner {
    using TableOwner::TableOwner;
  } refusing(&log, "refusing");
  TableControl t;
  table_setup(t, *window, {"A"}, {{"x"}, {"y"}, {"z"}});
  refusing.window_set(window.get());
  refusing.subcontrol_add(&t);
  refusing.refuse = "rows removing";
  EXPECT_FALSE(t.rows_remove(0, 1, RowRemoveFlag::None, 0));
  EXPECT_EQ(WindowTestAccess::window_guards(window.get()).freeze_count, 0);
  refusing.refuse.clear();
  EXPECT_TRUE(t.rows_remove(0, 1, RowRemoveFlag::None, 0));
  EXPECT_EQ(WindowTestAccess::window_guards(window.get()).freeze_count, 0);
  t.window_set(nullptr);
  refusing.window_set(nullptr);
}

TEST_F(TableRows, ADraggedRowLandsWhereItWasDropped) {
  struct Case {
    const char* name;
    int32_t over;
    bool move;
    std::vector<std::string> order;
  };
  const std::vector<Case> cases = {
      {"moved over row 3", 3, true, {"r0", "r2", "r3", "r1", "r4"}},
      {"moved over row 0", 0, true, {"r1", "r0", "r2", "r3", "r4"}},
      {"copied over row 3", 3, false, {"r0", "r1", "r2", "r3", "r1", "r4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableControl t;
    table_setup(t, host, {"Name"}, {{"r0"}, {"r1"}, {"r2"}, {"r3"}, {"r4"}});
    t.drag_format = static_cast<int32_t>(row_move_format());
    t.dragged_row = 1;
    EXPECT_TRUE(t.row_drag_over(c.over));
    ASSERT_TRUE(t.row_drop(c.move));
    EXPECT_EQ(table_column_texts(t, 0), c.order);
  }
  // Over the dragged row itself nothing is accepted.
  TableControl t;
  table_setup(t, host, {"Name"}, {{"r0"}, {"r1"}});
  t.drag_format = static_cast<int32_t>(row_move_format());
  t.dragged_row = 1;
  EXPECT_FALSE(t.row_drag_over(1));
  // Rows dragged out as text with the move effect leave the table.
  t.drag_format = 1;
  t.selection_mode_set(TableSelection::MultipleRows);
  t.row_select(0, true, TableSelectFlag::NoNotice);
  log.clear();
  t.row_drag_end(true);
  EXPECT_EQ(table_column_texts(t, 0), (std::vector<std::string>{"r1"}));
  EXPECT_NE(std::find(log.begin(), log.end(), "count changed 2 reason 5"), log.end());
}

TEST_F(TableRows, KeyboardMovesGoStepByStepWithTheirVetoes) {
  ASSERT_TRUE(table.cell_edit(1, 0, CellEditFlag::FocusOnly));
  log.clear();
  EXPECT_TRUE(table.row_move(1, 3, RowMoveFlag::None));
  EXPECT_EQ(table_column_texts(table, 0), (std::vector<std::string>{"r0", "r2", "r3", "r1", "r4"}));
  EXPECT_EQ(table.focus_row(), 3) << "the focus moves with its row";
  EXPECT_EQ(log, (Log{"row move 1>2", "owner row move 1>2", "row move 2>3", "owner row move 2>3", "row moved 1>2",
                      "row moved 2>3"}));
  host.refuse = "row move 2>1";
  EXPECT_FALSE(table.row_move(3, 1, RowMoveFlag::None));
  EXPECT_EQ(table_column_texts(table, 0), (std::vector<std::string>{"r0", "r2", "r3", "r1", "r4"}));
  // The row-number column follows the moved rows.
  table.column_add_int("No", ColumnFlag::None, ColumnLayoutFlag::None, 1.0, kUnsetInt);
  table.row_number_column = 1;
  table.rows_changed(0, 4);
  host.refuse.clear();
  EXPECT_TRUE(table.row_move(4, 0, RowMoveFlag::None));
  EXPECT_EQ(table_column_texts(table, 1), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(table_column_texts(table, 0), (std::vector<std::string>{"r4", "r0", "r2", "r3", "r1"}));
}

// ---- A large table ----

TEST(TableRowOrderLarge, OneRowsChangeCostsTheRowsItMovesNotTheTable) {
  constexpr int32_t kRows = 100000;
  RecordingHost host;
  TableControl table;
  table.window_set(&host);
  table.column_add("A", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  for (int32_t r = 0; r < kRows; ++r) table.row_insert_quiet(r);
  table.rows_loaded();
  ASSERT_EQ(table.row_count(), kRows);
  table.cell_text_set(50000, 0, "middle");
  const TableRowOrder& order = table.row_order();
  const int64_t before = order.entries_written();
  table.row_insert(10);
  table.row_move(20, 21, RowMoveFlag::None);
  table.rows_remove(30, 30, RowRemoveFlag::None, 0);
  EXPECT_EQ(order.entries_written(), before);
  EXPECT_EQ(table.row_count(), kRows);
  EXPECT_EQ(std::string(table.cell_text_get(50000, 0).c_str()), "middle");

  // A sorted order: a move writes the entries of the rows between its ends.
  std::vector<int32_t> reversed(kRows);
  for (int32_t p = 0; p < kRows; ++p) reversed[p] = kRows - 1 - p;
  ASSERT_TRUE(table.row_order().assign(reversed));
  const int64_t sorted = order.entries_written();
  table.row_order().move(500, 503);
  EXPECT_EQ(order.entries_written() - sorted, 4);
  EXPECT_EQ(order.line_of(503), kRows - 1 - 500) << "the moved row keeps its line";
  EXPECT_EQ(order.row_at(kRows - 1 - 500), 503);
  EXPECT_EQ(order.row_at(order.line_of(501)), 501);
  table.window_set(nullptr);
}

TEST(TableRowOrder, TheTwoDirectionsStayInverseThroughEveryChange) {
  TableRowOrder order;
  for (int32_t r = 0; r < 6; ++r) order.insert(r);
  EXPECT_TRUE(order.is_identity());
  ASSERT_TRUE(order.assign({5, 3, 1, 0, 2, 4}));
  EXPECT_FALSE(order.assign({0, 0, 1, 2, 3, 4})) << "not a permutation";
  EXPECT_FALSE(order.assign({0, 1}));
  auto check_inverse = [&] {
    for (int32_t p = 0; p < order.count(); ++p) EXPECT_EQ(order.line_of(order.row_at(p)), p);
  };
  order.insert(2);
  check_inverse();
  EXPECT_EQ(order.line_of(2), 6) << "shown last until the next sort";
  order.remove(1, 2);
  check_inverse();
  order.move(0, 3);
  check_inverse();
  EXPECT_EQ(order.line_of(-1), -1);
  EXPECT_EQ(order.row_at(order.count()), -1);
  ASSERT_TRUE(order.assign({0, 1, 2, 3, 4}));
  EXPECT_TRUE(order.is_identity());
}

TEST_F(TableRows, ARowKeepsItsStoredNumberAndDataTextWhereverItGoes) {
  EXPECT_EQ(table.row_stored_number(0), 0);
  table.row_number_default = 7;
  const int32_t added = table.row_add();
  EXPECT_EQ(table.row_stored_number(added), 7);
  EXPECT_EQ(table.row_stored_number(99), 2147483647);
  EXPECT_FALSE(table.row_stored_number_set(99, 1));
  EXPECT_FALSE(table.row_stored_number_set(-1, 1));
  // The data text: set, taken in (the source left empty), out of range.
  ASSERT_TRUE(table.row_data_text_set(1, String("one")));
  String two("two");
  ASSERT_TRUE(table.row_data_text_take(2, two));
  EXPECT_TRUE(two.is_empty());
  EXPECT_EQ(std::string(table.row_data_text_get(2).c_str()), "two");
  EXPECT_TRUE(table.row_data_text_get(99).is_empty());
  EXPECT_FALSE(table.row_data_text_set(99, String("x")));
  // Both go with their row when rows move and are removed.
  ASSERT_TRUE(table.row_stored_number_set(1, 41));
  ASSERT_TRUE(table.row_move(1, 4, RowMoveFlag::Quiet));
  EXPECT_EQ(std::string(table.row_data_text_get(4).c_str()), "one");
  EXPECT_EQ(table.row_stored_number(4), 41);
  ASSERT_TRUE(table.rows_remove(0, 0, RowRemoveFlag::NoWindowNotices | RowRemoveFlag::NoOwnerNotices, 0));
  EXPECT_EQ(std::string(table.row_data_text_get(0).c_str()), "two");
  EXPECT_EQ(std::string(table.row_data_text_get(3).c_str()), "one");
}

TEST_F(TableRows, RowsWithEqualKeysSortByTheirStoredNumbersThenTheirPlaces) {
  table.column_add("Key", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  for (int32_t r = 0; r < table.row_count(); ++r) table.cell_text_set(r, 1, r < 4 ? "same" : "other");
  // r0..r3 share their key: r2 and r0 numbered first, r1 and r3 alike.
  const int32_t numbers[] = {1, 5, 0, 5, 0};
  for (int32_t r = 0; r < 5; ++r) ASSERT_TRUE(table.row_stored_number_set(r, numbers[r]));
  ASSERT_TRUE(table.sort_set(1, true, true));
  EXPECT_EQ(table_column_texts(table, 0), (std::vector<std::string>{"r4", "r2", "r0", "r1", "r3"}));
  ASSERT_TRUE(table.sort_set(1, false, true));
  EXPECT_EQ(table_column_texts(table, 0), (std::vector<std::string>{"r3", "r1", "r0", "r2", "r4"}));
  // The records and positions of the sorted order.
  EXPECT_EQ(table.row_at_position(0), 3);
  EXPECT_EQ(table.row_position(3), 0);
  EXPECT_EQ(table.row_record_at_position(1), table.row_record(1));
  EXPECT_EQ(table.row_record_at_position(5), nullptr);
  EXPECT_EQ(table.row_position(5), -1);
  EXPECT_TRUE(table.row_index_invalid(5));
  EXPECT_FALSE(table.row_index_invalid(4));
  // Two lines shown from the second: positions 1 and 2 are visible.
  table.lines_visible = 2;
  table.top_row_set(1, TopRowFlag::Unclamped);
  EXPECT_FALSE(table.position_visible(0));
  EXPECT_TRUE(table.position_visible(1));
  EXPECT_TRUE(table.position_visible(2));
  EXPECT_FALSE(table.position_visible(3));
}

TEST_F(TableRows, TogglingAPickFollowsTheSelectionMode) {
  table.column_add("Mark", ColumnFlag::Markable | ColumnFlag::MultiMark, ColumnLayoutFlag::None, 1.0);
  // Multiple rows: the row's selection flips, each way.
  table.selection_mode_set(TableSelection::MultipleRows);
  EXPECT_TRUE(table.row_pick_toggle(2, 0));
  EXPECT_TRUE(table.row_selected(2));
  EXPECT_TRUE(table.row_select_toggle(2));
  EXPECT_FALSE(table.row_selected(2));
  // A single row: the row's cell takes the focus.
  table.selection_mode_set(TableSelection::SingleRow);
  EXPECT_TRUE(table.row_pick_toggle(3, 0));
  EXPECT_EQ(table.focus_row(), 3);
  // Cells: a markable column's cell mark flips; another column has none.
  table.selection_mode_set(TableSelection::Cells);
  EXPECT_TRUE(table.row_pick_toggle(1, 1));
  EXPECT_TRUE(table.cell_marked(1, 1));
  EXPECT_TRUE(table.row_pick_toggle(1, 1));
  EXPECT_FALSE(table.cell_marked(1, 1));
  EXPECT_FALSE(table.row_pick_toggle(1, 0));
  EXPECT_FALSE(table.row_pick_toggle(1, 9));
}

}  // namespace
