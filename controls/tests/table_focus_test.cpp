// The table's focused cell, navigation and selection on a host that is no
// window: the navigation codes from each corner (steps, pages, ends), hidden
// rows never focused, vetoes and a nested focus request, rows moved by the
// keyboard, "Jump To Row" answered by the number prompt, and the selection's
// queries, rows_apply and the top row.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "controls/services/tw_control_services.h"
#include "controls/tests/table_test_support.h"

namespace {

// Puts a table of four rows and three columns through focus, navigation, command and selection
// calls, and compares return values, cell texts and the focused cell with fixed expectations. The
// fixture builds a fresh table for each test, on a host that writes its notices to a shared log
// and can refuse one by its text. Message boxes are read back from boxes_seen(), which is cleared
// before it is counted. Within a test the steps build on each other: row order, selection and
// hidden flags carry over, so a step added in the middle can change the expectations after it.
class TableFocus : public WindowTest {
 protected:
  // The order of these three matters: members are destroyed in reverse, so the table goes before
  // the host it was set up on, and the host before the log it was given.
  Log log;
  TableHost host{&log};
  TableControl table;

  void SetUp() override {
    WindowTest::SetUp();
    table_setup(table, host, {"A", "B", "C"},
                {{"a0", "b0", "c0"}, {"a1", "b1", "c1"}, {"a2", "b2", "c2"}, {"a3", "b3", "c3"}});
    // Drops whatever the setup logged, because some tests compare the whole log and not just its
    // tail.
    log.clear();
  }
  std::pair<int32_t, int32_t> focus() const { return {table.focus_row(), table.focus_column()}; }
};

// Sideways steps run through the cells in reading order and wrap, even from the last cell to the
// first, while vertical steps stop at the edge and return false.
TEST_F(TableFocus, NavigationCodesFromEachCorner) {
  struct Case {
    int32_t row, column;
    NavDirection direction;
    NavExtent extent;
    bool moved;
    int32_t to_row, to_column;
  };
  using D = NavDirection;
  using E = NavExtent;
  // Each entry reads start cell, direction, extent, result, end cell. Left from 0,0 wraps to 3,2,
  // and Right from 0,2 goes on to 1,0. A page is two rows here, so 0 goes to 2 and 3 to 1;
  // sideways, a page reaches the end of the row just as End does.
  const std::vector<Case> cases = {
      {0, 0, D::Up, E::Step, false, 0, 0},    {0, 0, D::Right, E::Step, true, 0, 1},
      {0, 0, D::Down, E::Step, true, 1, 0},   {0, 0, D::Left, E::Step, true, 3, 2},
      {0, 2, D::Right, E::Step, true, 1, 0},  {0, 2, D::Left, E::Step, true, 0, 1},
      {3, 0, D::Down, E::Step, false, 3, 0},  {3, 0, D::Left, E::Step, true, 2, 2},
      {3, 2, D::Right, E::Step, true, 0, 0},  {3, 2, D::Up, E::Step, true, 2, 2},
      {0, 0, D::Down, E::Page, true, 2, 0},   {3, 1, D::Up, E::Page, true, 1, 1},
      {3, 0, D::Down, E::Page, false, 3, 0},  {0, 1, D::Down, E::End, true, 3, 1},
      {3, 2, D::Up, E::End, true, 0, 2},      {0, 0, D::Right, E::End, true, 0, 2},
      {0, 2, D::Left, E::End, true, 0, 0},    {0, 2, D::Right, E::End, false, 0, 2},
      {1, 0, D::Right, E::Page, true, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column) + " direction " +
                 std::to_string(static_cast<int>(c.direction)) + " extent " + std::to_string(static_cast<int>(c.extent)));
    // The focus is still where the previous case left it. Focusing the cell that already has the
    // focus must also succeed: the second case starts on 0,0, where the first one stayed.
    ASSERT_TRUE(table.cell_edit(c.row, c.column, CellEditFlag::FocusOnly));
    EXPECT_EQ(table.navigate(c.direction, c.extent, NavigateFlag::None), c.moved);
    EXPECT_EQ(focus(), std::make_pair(c.to_row, c.to_column));
  }
}

TEST_F(TableFocus, WithoutAFocusedCellDownStartsAtTheTopAndUpAtTheBottom) {
  EXPECT_TRUE(table.navigate(NavDirection::Down, NavExtent::Step, NavigateFlag::None));
  EXPECT_EQ(focus(), std::make_pair(0, 0));
  // Closing the editor also drops the focused cell, which brings back the starting state for the
  // Up half.
  table.cell_editor_close(EditorCloseFlag::None);
  EXPECT_FALSE(table.cell_focus_valid());
  EXPECT_TRUE(table.navigate(NavDirection::Up, NavExtent::Step, NavigateFlag::None));
  EXPECT_EQ(focus(), std::make_pair(3, 0));
}

TEST_F(TableFocus, HiddenRowsAndCellsThatCannotBeEditedAreSkipped) {
  table.row_hidden_set(1, true);
  table.row_hidden_set(3, true);
  ASSERT_TRUE(table.cell_edit(0, 0, CellEditFlag::FocusOnly));
  EXPECT_TRUE(table.navigate(NavDirection::Down, NavExtent::Step, NavigateFlag::None));
  EXPECT_EQ(focus(), std::make_pair(2, 0));
  // The last page stops at the last shown row.
  ASSERT_TRUE(table.cell_edit(0, 0, CellEditFlag::FocusOnly));
  EXPECT_TRUE(table.navigate(NavDirection::Down, NavExtent::Page, NavigateFlag::None));
  EXPECT_EQ(focus(), std::make_pair(2, 0));
  // Asking for a hidden row directly fails too, so the rule does not depend on navigate() skipping
  // it.
  EXPECT_FALSE(table.cell_edit(1, 0, CellEditFlag::FocusOnly)) << "a hidden row is never focused";
  table.row_hidden_set(1, false);
  table.row_hidden_set(3, false);
  // A disabled cell and a read-only column are stepped over.
  table.cell_enable(1, 0, false);
  // From 2,0 a step right therefore passes column 1 and lands on 2,2.
  table.column_get(1)->flags.add(ColumnFlag::ReadOnly);
  ASSERT_TRUE(table.cell_edit(0, 0, CellEditFlag::FocusOnly));
  EXPECT_TRUE(table.navigate(NavDirection::Down, NavExtent::Step, NavigateFlag::None));
  EXPECT_EQ(focus(), std::make_pair(2, 0));
  EXPECT_TRUE(table.navigate(NavDirection::Right, NavExtent::Step, NavigateFlag::None));
  EXPECT_EQ(focus(), std::make_pair(2, 2));
}

TEST_F(TableFocus, AVetoKeepsTheFocusedCellAndANestedRequestIsRefused) {
  ASSERT_TRUE(table.cell_edit(0, 0, CellEditFlag::FocusOnly));
  EXPECT_EQ(log, (Log{"focus enter 0,0", "focused 0,0"}));
  log.clear();
  // The refused notice is still logged. It is the only entry, which shows that the new cell is
  // asked first and the old cell is not asked to leave once the new one has said no.
  host.refuse = "focus enter 1,0";
  EXPECT_FALSE(table.cell_edit(1, 0, CellEditFlag::FocusOnly));
  EXPECT_EQ(log, (Log{"focus enter 1,0"}));
  EXPECT_EQ(focus(), std::make_pair(0, 0));
  // Here the new cell agrees and the old one objects; the focus stays on 0,0 just the same.
  host.refuse = "focus leave 0,0";
  EXPECT_FALSE(table.cell_edit(2, 0, CellEditFlag::FocusOnly));
  EXPECT_EQ(focus(), std::make_pair(0, 0));
  host.refuse.clear();
  log.clear();
  ASSERT_TRUE(table.cell_edit(2, 0, CellEditFlag::FocusOnly));
  // Both questions, enter and leave, come before either report, left and focused, so a veto
  // arrives while nothing has changed yet.
  EXPECT_EQ(log, (Log{"focus enter 2,0", "focus leave 0,0", "left 0,0", "focused 2,0"}));
  // A handler that asks for another cell while one is being focused.
  static TableControl* nested_table;
  // The handler captures nothing and reaches the table and its answer through statics. The answer
  // starts as true, so a false afterwards proves that the handler ran and was turned down.
  static bool nested_answer;
  nested_table = &table;
  nested_answer = true;
  host.on_notice = [](RecordingHost*) { nested_answer = nested_table->cell_edit(3, 2, CellEditFlag::FocusOnly); };
  EXPECT_TRUE(table.cell_edit(1, 1, CellEditFlag::FocusOnly));
  EXPECT_FALSE(nested_answer);
  EXPECT_EQ(focus(), std::make_pair(1, 1));
}

TEST_F(TableFocus, TheKeyboardMovesRowsOfAnUnsortedTable) {
  // The focused row alone.
  ASSERT_TRUE(table.cell_edit(0, 1, CellEditFlag::FocusOnly));
  // The first row cannot go up, and rows have no sideways move, so both calls return false.
  EXPECT_FALSE(table.navigate(NavDirection::Up, NavExtent::Step, NavigateFlag::MoveRows));
  EXPECT_FALSE(table.navigate(NavDirection::Left, NavExtent::Step, NavigateFlag::MoveRows));
  EXPECT_TRUE(table.navigate(NavDirection::Down, NavExtent::Step, NavigateFlag::MoveRows));
  EXPECT_EQ(table_column_texts(table, 0), (std::vector<std::string>{"a1", "a0", "a2", "a3"}));
  // The focus travels with the row: a0 went from 0 to 1 and the focused cell is still in it, in
  // the same column.
  EXPECT_EQ(focus(), std::make_pair(1, 1));
  // The selection of a multiple-row table, from its front edge.
  table.selection_mode_set(TableSelection::MultipleRows);
  table.row_select(0, true, TableSelectFlag::NoNotice);
  // Unlike the focused row alone, a selected row already at the edge gives true although the order
  // stays as it was.
  EXPECT_TRUE(table.navigate(NavDirection::Up, NavExtent::Step, NavigateFlag::MoveRows)) << "first already";
  EXPECT_EQ(table_column_texts(table, 0), (std::vector<std::string>{"a1", "a0", "a2", "a3"}));
  table.row_select(0, false, TableSelectFlag::NoNotice);
  table.row_select(1, true, TableSelectFlag::NoNotice);
  table.row_select(3, true, TableSelectFlag::NoNotice);
  // Rows 1 and 3 hold a0 and a3. a3 is already last and stays, while a0 steps from 1 to 2 and ends
  // up next to it.
  EXPECT_TRUE(table.navigate(NavDirection::Down, NavExtent::Step, NavigateFlag::MoveRows));
  EXPECT_EQ(table_column_texts(table, 0), (std::vector<std::string>{"a1", "a2", "a0", "a3"}));
  table.select_all(true, TableSelectFlag::NoNotice);
  // With every row selected there is no row left to trade places with, and the result is false.
  EXPECT_FALSE(table.navigate(NavDirection::Down, NavExtent::Step, NavigateFlag::MoveRows));
  // A sorted table asks, and moves nothing either way.
  table.select_all(false, TableSelectFlag::NoNotice);
  table.sort_columns[0] = 0;
  boxes_seen().clear();
  // The call returns false even though the box was answered with OK: that answer only clears the
  // sort column to -1, and the move has to be asked for again.
  EXPECT_FALSE(table.navigate(NavDirection::Up, NavExtent::Step, NavigateFlag::MoveRows));
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].caption, u"Move Row");
  EXPECT_EQ(boxes_seen()[0].text, u"Rows cannot be moved because the table is sorted.  Would you like to disable sorting?");
  EXPECT_EQ(table.sort_columns[0], -1) << "OK switched sorting off";
  // The commands of the Move Up and Move Down buttons.
  table.selection_mode_set(TableSelection::Cells);
  ASSERT_TRUE(table.cell_edit(3, 0, CellEditFlag::FocusOnly));
  EXPECT_TRUE(table.command_run(command_value(CommandId::RowMoveUp), CommandRunFlag::None, 0));
  // a3 has traded places with a0. This also confirms that the sorted attempt above left the order
  // at a1, a2, a0, a3.
  EXPECT_EQ(table_column_texts(table, 0), (std::vector<std::string>{"a1", "a2", "a3", "a0"}));
}

TEST_F(TableFocus, RowNavigationMovesTheSelection) {
  table.selection_mode_set(TableSelection::MultipleRows);
  table.row_navigation = true;
  // No cell is focused yet, so Down starts at row 0, and with row_navigation set the row is
  // selected as well.
  ASSERT_TRUE(table.navigate(NavDirection::Down, NavExtent::Step, NavigateFlag::None));
  EXPECT_EQ(table.focus_row(), 0);
  EXPECT_TRUE(table.row_selected(0));
  EXPECT_TRUE(table.navigate(NavDirection::Down, NavExtent::Step, NavigateFlag::Extend));
  EXPECT_TRUE(table.row_selected(0) && table.row_selected(1));
  EXPECT_EQ(table.focus_row(), 1);
  // Back onto a selected row: the row left goes out of the selection.
  EXPECT_TRUE(table.navigate(NavDirection::Up, NavExtent::Step, NavigateFlag::Extend));
  EXPECT_FALSE(table.row_selected(1));
  EXPECT_EQ(table.focus_row(), 0);
  // Without extending, the selection is the new row alone.
  EXPECT_TRUE(table.navigate(NavDirection::Down, NavExtent::End, NavigateFlag::None));
  EXPECT_EQ(table.selected_count(nullptr), 1);
  EXPECT_TRUE(table.row_selected(3));
  // With row navigation on there is no step between columns.
  EXPECT_FALSE(table.navigate(NavDirection::Left, NavExtent::Step, NavigateFlag::None));
}

// The number prompt answered from a list of answers (-1: cancel).
class PromptAnswers : public ControlServices {
 public:
  std::deque<int> answers;
  std::vector<std::u16string> questions;
  ServiceResult number_prompt(WindowBase*, const NumberPromptRequest& request, int64_t& value,
                              bool& accepted) override {
    // Packs title, prompt and digit count into one string for comparing. The count becomes a
    // single character, which works for 0 to 9.
    questions.emplace_back(std::u16string(request.title.w_str()) + u"|" + request.prompt.w_str() + u"|" +
                           char16_t(u'0' + request.digits));
    // An empty queue counts as a cancel, so a caller that asks again after each bad number still
    // comes to an end.
    accepted = !answers.empty() && answers.front() >= 0;
    if (!answers.empty()) {
      value = answers.front();
      answers.pop_front();
    }
    // Done is returned for a cancel too; only accepted tells the two apart.
    return ServiceResult::Done;
  }
};

TEST_F(TableFocus, JumpToRowAsksUntilTheNumberIsARow) {
  PromptAnswers prompts;
  control_services_set(&prompts);
  // 0 and 5 lie outside 1 to 4 and bring up one box each; 3 is taken and becomes row index 2,
  // since the prompt counts from 1.
  prompts.answers = {0, 5, 3};
  boxes_seen().clear();
  table.jump_to_row_prompt();
  ASSERT_EQ(prompts.questions.size(), 3u);
  EXPECT_EQ(prompts.questions[0], u"Jump To Row|Which row do you want to jump to (1-4)?|1");
  ASSERT_EQ(boxes_seen().size(), 2u);
  EXPECT_EQ(boxes_seen()[0].text, u"The row must be between 1 and 4.");
  EXPECT_EQ(focus(), std::make_pair(2, 0));
  // Cancelled: nothing moves.
  prompts.answers = {-1};
  table.jump_to_row_prompt();
  EXPECT_EQ(focus(), std::make_pair(2, 0));
  // Through the command, in a single-row table: the row is selected.
  table.selection_mode_set(TableSelection::SingleRow);
  prompts.answers = {4};
  EXPECT_TRUE(table.command_run(command_value(CommandId::RowJump), CommandRunFlag::None, 0));
  EXPECT_EQ(table.single_focus_row(), 3);
  // The prompt object is a local of this test, so it must not stay registered once the test is
  // over.
  control_services_set(nullptr);
  // Without the prompt nothing happens.
  table.jump_to_row_prompt();
  EXPECT_EQ(table.single_focus_row(), 3);
}

TEST_F(TableFocus, SelectionQueriesAndTheRowsAnActionRunsOn) {
  EXPECT_FALSE(table.select_all(true, TableSelectFlag::None)) << "a cell table has no row selection";
  table.selection_mode_set(TableSelection::MultipleRows);
  EXPECT_TRUE(table.all_or_none_selected(false));
  EXPECT_TRUE(table.select_all(true, TableSelectFlag::None));
  EXPECT_TRUE(table.all_or_none_selected(true));
  // One notice with -1 in place of a row stands for the whole change, not one per row. The refused
  // call on the cell table logged nothing.
  EXPECT_EQ(log, (Log{"selection -1 1"}));
  // Selecting all when all are: none.
  EXPECT_TRUE(table.select_all(true, TableSelectFlag::InvertWhenSame));
  EXPECT_TRUE(table.all_or_none_selected(false));
  EXPECT_FALSE(table.any_selected());
  std::vector<int32_t> seen;
  auto note = [&](int32_t row, TableRow* state) {
    // Records whether a row state was passed: without one, row 1 is noted as -11. The offset of 10
    // keeps row 0 distinct as well, as -10.
    seen.push_back(state ? row : -row - 10);
    return true;
  };
  // Nothing selected: the focus row.
  ASSERT_TRUE(table.cell_edit(2, 0, CellEditFlag::FocusOnly));
  EXPECT_EQ(table.rows_apply(note, RowsApplyFlag::FocusRow), 1);
  EXPECT_EQ(seen, (std::vector<int32_t>{2}));
  // The selected rows in display order; the row index alone when asked.
  table.row_select(3, true, TableSelectFlag::NoNotice);
  table.row_select(1, true, TableSelectFlag::NoNotice);
  int32_t one = 0;
  EXPECT_EQ(table.selected_count(&one), 2);
  // The variable started at 0, a valid row, so the -1 was written by the call: with two rows
  // selected there is no single one to name.
  EXPECT_EQ(one, -1);
  ASSERT_TRUE(table.row_order().assign({3, 2, 1, 0}));
  seen.clear();
  EXPECT_EQ(table.rows_apply(note, RowsApplyFlag::FocusRow), 2);
  // Under the reversed order row 3 is shown before row 1. The callback gets stored row numbers,
  // not display positions, which would be 0 and 2. FocusRow adds nothing once rows are selected.
  EXPECT_EQ(seen, (std::vector<int32_t>{3, 1}));
  seen.clear();
  table.rows_apply(note, RowsApplyFlag::StoreOrder | RowsApplyFlag::IndexOnly);
  EXPECT_EQ(seen, (std::vector<int32_t>{-11, -13}));
  // Every shown row when nothing is selected.
  table.select_all(false, TableSelectFlag::NoNotice);
  table.row_hidden_set(0, true);
  seen.clear();
  EXPECT_EQ(table.rows_apply(note, RowsApplyFlag::AllRows), 3);
  // Row 0 is hidden and left out of both the visits and the count.
  EXPECT_EQ(seen, (std::vector<int32_t>{3, 2, 1}));
}

TEST_F(TableFocus, TheTopRowStaysWithinTheRows) {
  table.lines_visible = 2;
  EXPECT_TRUE(table.top_row_set(5, TopRowFlag::None));
  // With four rows and two visible lines the last full view starts at 4 - 2 = 2, so 5 is cut to 2.
  EXPECT_EQ(table.top_row_get(), 2);
  // 9 is cut to 2 as well, which is already the top row; the result reports a change, not that the
  // request was accepted.
  EXPECT_FALSE(table.top_row_set(9, TopRowFlag::None)) << "unchanged";
  EXPECT_TRUE(table.top_row_set(3, TopRowFlag::Unclamped));
  EXPECT_EQ(table.top_row_get(), 3);
  // Applies the limit again to the stored value, taking the unclamped 3 back to 2.
  table.top_row_reapply();
  EXPECT_EQ(table.top_row_get(), 2);
  // Unclamped lifts only the upper limit; a negative row is still refused.
  EXPECT_FALSE(table.top_row_set(-1, TopRowFlag::Unclamped));
}

}  // namespace
