// The table's columns: the kept column indexes following inserts and
// moves, the step-by-step move with its vetoes and notices, hiding, finding
// and naming columns, the highlighted focus column, and the widths
// (minimum, default, fit, distribute, the four width rules as commands,
// from text, defaults made before the window measured once it can) in a
// window with a pinned font.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "controls/tests/table_test_support.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

namespace {

// Reads the headers in the present column order, so that one comparison against a list checks the
// number of columns, their names and their places together.
std::vector<std::string> column_names_of(const TableControl& table) {
  std::vector<std::string> out;
  for (int32_t c = 0; c < table.column_count(); ++c) out.emplace_back(table.column_name_get(c).c_str());
  return out;
}

// The companion of column_names_of for one row's cells. Comparing both shows whether the cells
// travelled with their headers when a column was inserted or moved.
std::vector<std::string> column_row_texts(const TableControl& table, int32_t row) {
  std::vector<std::string> out;
  for (int32_t c = 0; c < table.column_count(); ++c) out.emplace_back(table.cell_text_get(row, c).c_str());
  return out;
}

// Host and owner write to the same log, so a test can check the order of their lines against each
// other and not merely that both came. Members are destroyed in reverse order of declaration: the
// table goes first, then the owner and the host, and the log they point to goes last.
class TableColumns : public WindowTest {
 protected:
  Log log;
  TableHost host{&log};
  TableOwner owner{&log, "owner"};
  TableControl table;

  void SetUp() override {
    WindowTest::SetUp();
    table_setup(table, host, {"A", "B", "C"}, {{"a0", "b0", "c0"}, {"a1", "b1", "c1"}});
    owner.window_set(&host);
    owner.subcontrol_add(&table);
  }
};

TEST_F(TableColumns, KeptIndexesFollowAnInsert) {
  // The indexes are set to lie before, at and behind the insert position 1. An index at or behind
  // it grows by one (1 becomes 2, 2 becomes 3), index 0 stays, and the unused sort entry stays -1
  // and must not be counted up to 0.
  table.sort_columns[0] = 1;
  table.sort_columns[1] = 0;
  table.row_switch_column = 2;
  table.header_columns[0] = 1;
  table.header_columns[1] = 1;
  table.column_insert_text(1, "New", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  EXPECT_EQ(column_names_of(table), (std::vector<std::string>{"A", "New", "B", "C"}));
  // Rows that exist already get an empty cell in the new column, and their later texts shift right
  // with their headers.
  EXPECT_EQ(column_row_texts(table, 1), (std::vector<std::string>{"a1", "", "b1", "c1"}));
  EXPECT_EQ(table.sort_columns[0], 2);
  EXPECT_EQ(table.sort_columns[1], 0);
  EXPECT_EQ(table.sort_columns[2], -1);
  EXPECT_EQ(table.row_switch_column, 3);
  EXPECT_EQ(table.header_columns[0], 2);
  EXPECT_EQ(table.header_columns[1], 1) << "the second header index stays";
  // The headers are numbered by their place.
  EXPECT_EQ(table.column_header_get(3)->order(), 5);
}

TEST_F(TableColumns, AMoveIsAnnouncedStepByStepAndAVetoLeavesTheTableAsItWas) {
  log.clear();
  // The refusal hits the second of two steps, after the first has been accepted. The log then ends
  // without a "moved" line and names and cells keep their order, so a veto on a later step must
  // not leave an earlier step applied.
  owner.refuse = "column move 1>2";
  EXPECT_FALSE(table.column_move(0, 2, ColumnMoveFlag::None));
  EXPECT_EQ(log, (Log{"column move 0>1", "owner column move 0>1", "column move 1>2", "owner column move 1>2"}));
  EXPECT_EQ(column_names_of(table), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(column_row_texts(table, 0), (std::vector<std::string>{"a0", "b0", "c0"}));

  owner.refuse.clear();
  table.sort_columns[0] = 0;
  table.sort_columns[1] = 2;
  table.row_number_column = 1;
  // Puts the focus on column 0, the one about to move, so that the check further down can see the
  // focus go with it to place 2.
  ASSERT_TRUE(table.cell_edit(1, 0, CellEditFlag::FocusOnly));
  log.clear();
  EXPECT_TRUE(table.column_move(0, 2, ColumnMoveFlag::None));
  // All steps are asked about before the first one is reported as done, and in each pair the
  // table's own line comes before its owner's.
  EXPECT_EQ(log, (Log{"column move 0>1", "owner column move 0>1", "column move 1>2", "owner column move 1>2",
                      "column moved 0>1", "owner column moved 0>1", "column moved 1>2", "owner column moved 1>2"}));
  EXPECT_EQ(column_names_of(table), (std::vector<std::string>{"B", "C", "A"}));
  EXPECT_EQ(column_row_texts(table, 1), (std::vector<std::string>{"b1", "c1", "a1"}));
  // Column A goes from 0 to 2, and B and C close up to the left. The kept indexes change the same
  // way: 0 becomes 2, 2 becomes 1, and the row number column 1 becomes 0.
  EXPECT_EQ(table.sort_columns[0], 2);
  EXPECT_EQ(table.sort_columns[1], 1);
  EXPECT_EQ(table.row_number_column, 0);
  EXPECT_EQ(table.focus_column(), 2) << "the focus stays on its column";
  // Back one step, quietly.
  log.clear();
  EXPECT_TRUE(table.column_move(2, 1, ColumnMoveFlag::Quiet));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(column_names_of(table), (std::vector<std::string>{"B", "A", "C"}));
  // A move onto its own place, from a negative index, or to index 3 in a table of three columns is
  // refused; the last valid target is the column count less one.
  EXPECT_FALSE(table.column_move(1, 1, ColumnMoveFlag::None));
  EXPECT_FALSE(table.column_move(-1, 1, ColumnMoveFlag::None));
  EXPECT_FALSE(table.column_move(0, 3, ColumnMoveFlag::None));
}

TEST_F(TableColumns, HidingTellsTheTableAndItsOwnersOnlyOnAChange) {
  log.clear();
  EXPECT_TRUE(table.column_hidden_set(1, true));
  EXPECT_EQ(log, (Log{"owner column visibility 1"}));
  EXPECT_TRUE(table.column_hidden(1));
  EXPECT_FALSE(table.column_shown(1));
  EXPECT_EQ(table.column_next_shown(1), 2);
  log.clear();
  // Hiding a hidden column still returns true but sends no notice. The result tells whether the
  // column exists, as the false for column 9 below shows, and not whether anything changed.
  EXPECT_TRUE(table.column_hidden_set(1, true));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(table.column_hidden_toggle(1));
  EXPECT_FALSE(table.column_hidden(1));
  // An absent column counts as hidden, so a caller that skips hidden columns skips a bad index
  // too.
  EXPECT_TRUE(table.column_hidden(9));
  EXPECT_FALSE(table.column_hidden_set(9, true));
}

TEST_F(TableColumns, ColumnsAreFoundAndNamedByTheirHeaders) {
  // The name has letters outside ASCII at both ends, so the search without case further down must
  // fold more than a to z to match the capital with the small letter.
  table.column_add_wide_name(u"\u00c9t\u00e9", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  EXPECT_EQ(table.column_find("b", false), 1);
  EXPECT_EQ(table.column_find("b", true), -1);
  EXPECT_EQ(table.column_find("B", true), 1);
  EXPECT_EQ(table.column_find_wide(u"\u00e9t\u00e9", false), 3);
  EXPECT_EQ(table.column_find_wide(u"\u00e9t\u00e9", true), -1);
  // The last argument asks for matching case here as well: "C1" finds the cell "c1" in row 1
  // without it and gives -1 with it.
  EXPECT_EQ(table.row_find(2, wide_of(u"C1"), false), 1);
  EXPECT_EQ(table.row_find(2, wide_of(u"C1"), true), -1);
  EXPECT_TRUE(table.column_name_set(0, "First"));
  EXPECT_EQ(std::string(table.column_name_get(0).c_str()), "First");
  // For an absent column the name comes back empty, but the help topic comes back as a null
  // pointer, which a caller has to test before reading it.
  EXPECT_TRUE(table.column_name_get(7).is_empty());
  EXPECT_EQ(table.column_help_topic_get(7), nullptr);
  EXPECT_TRUE(table.column_help_topic_set(2, "column_c"));
  EXPECT_EQ(std::string(table.column_help_topic_get(2)->c_str()), "column_c");
  EXPECT_TRUE(table.is_column_header(table.column_header_get(2)));
  EXPECT_FALSE(table.is_column_header(&table));
  EXPECT_TRUE(table.column_is_check(-1) == false && table.column_read_only_or_absent(-1));
  table.column_add_check("On", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  EXPECT_TRUE(table.column_is_check(4));
  // The check column starts with sort method 1. Setting 1 again returns false and setting 2
  // returns true, so here the result does report a change, unlike that of column_hidden_set.
  EXPECT_EQ(table.column_sort_method_get(4), 1);
  EXPECT_FALSE(table.column_sort_method_set(4, 1));
  EXPECT_TRUE(table.column_sort_method_set(4, 2));
}

TEST_F(TableColumns, TheFocusColumnsHeaderIsHighlighted) {
  Var bright;
  bright.set_double(1.3);
  setting_store(kSettingTableFocusColumnBright, bright, 0);
  ASSERT_TRUE(table.cell_edit(0, 1, CellEditFlag::FocusOnly));
  EXPECT_FLOAT_EQ(table.column_header_get(1)->brightness, 1.3f);
  EXPECT_FLOAT_EQ(table.column_header_get(0)->brightness, 1.0f);
  table.focus_column_highlight_set(false);
  EXPECT_FLOAT_EQ(table.column_header_get(1)->brightness, 1.0f);
  // With the highlight switched off, an update must leave the focus column at plain brightness and
  // not bring the stored 1.3 back.
  table.focus_column_highlight_update();
  EXPECT_FLOAT_EQ(table.column_header_get(1)->brightness, 1.0f);
}

// ---- Widths, measured in a window with one pinned font ----

class TableWidths : public WindowTest {
 protected:
  // Held by pointer so that TearDown can destroy the window at a chosen moment, while the table
  // member still exists.
  std::unique_ptr<PaintLogWindow> window = std::make_unique<PaintLogWindow>();
  Log log;
  TableControl table;

  void SetUp() override {
    WindowTest::SetUp();
    // Font face and size are stored before the window is created and the table filled, so that the
    // widths compared in these tests are measured with one known font.
    Var face;
    face.set_cstr("DejaVu Sans");
    setting_store(kSettingControlFontFace, face, 0);
    Var size;
    size.set_double(10.0);
    setting_store(kSettingControlFontSize, size, 0);
    ASSERT_TRUE(window->create(kControlsTestStyle));
    table_setup(table, *window, {"Name", "Remark"}, {{"short", "a"}, {"a somewhat longer text", "b"}});
    controls_pump();
  }
  void TearDown() override {
    // The table outlives the window here, so it is detached first; otherwise it would keep a
    // pointer to a destroyed window.
    table.window_set(nullptr);
    window.reset();
    WindowTest::TearDown();
  }
};

TEST_F(TableWidths, MinimumAndDefaultWidths) {
  // Makes column 2, and the two below become 3 and 4. All three have the header "On", so a
  // difference in minimum width can't come from the text: the sort mark adds one line height to
  // column 4, and the NoSortMark flag takes it off again.
  table.column_add_check("On", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  TableColumn* plain = table.column_add("On", ColumnFlag::None, ColumnLayoutFlag::NoSortMarkSpace, 1.0);
  TableColumn* marked = table.column_add("On", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  (void)plain;
  (void)marked;
  // The same header: the sort mark's room is the only difference.
  const int32_t check = table.column_min_width(2, ColumnWidthFlag::None);
  EXPECT_GE(check, kColumnWidthMinimum);
  EXPECT_EQ(table.column_min_width(3, ColumnWidthFlag::None), check);
  EXPECT_EQ(table.column_min_width(4, ColumnWidthFlag::None), check + table.line_height_ensure());
  EXPECT_EQ(table.column_min_width(4, ColumnWidthFlag::NoSortMark), check);
  // An absent column yields the general minimum, whereas column_width_get answers -1 for it, as
  // the end of this test shows.
  EXPECT_EQ(table.column_min_width(9, ColumnWidthFlag::None), kColumnWidthMinimum);
  // A factor beyond half the window is cut to half the window.
  table.column_get(0)->width_factor = 1000.0;
  EXPECT_EQ(table.column_default_width(0), window->client_width_get() / 2);
  table.column_get(0)->width_factor = 2.0;
  EXPECT_EQ(table.column_default_width(0), 2 * table.column_min_width(0, ColumnWidthFlag::None));
  // A width that is too small is not refused: the call succeeds and 3 is raised to the minimum.
  EXPECT_TRUE(table.column_width_set(0, 3));
  EXPECT_EQ(table.column_width_get(0), kColumnWidthMinimum);
  EXPECT_EQ(table.column_width_get(9), -1);
}

TEST_F(TableWidths, FittingTakesTheWidestShownTextAndFixedColumnsTheirDefault) {
  ASSERT_TRUE(table.column_fit(0, ColumnWidthFlag::NoButtons | ColumnWidthFlag::NoRelayout));
  const int32_t wide = table.column_width_get(0);
  EXPECT_GT(wide, table.column_min_width(0, ColumnWidthFlag::None));
  // The fitted width is the widest content plus the cell indent on both sides.
  EXPECT_EQ(wide, table.column_content_width(0) + 2 * table.cell_indent_pixels(0));
  // The longest row hidden: narrower.
  table.row_hidden_set(1, true);
  table.column_fit(0, ColumnWidthFlag::NoButtons | ColumnWidthFlag::NoRelayout);
  EXPECT_LT(table.column_width_get(0), wide);
  // For a fixed column the fit disregards the cell texts and goes back to the default width, so
  // the 300 set by hand is lost.
  table.column_get(1)->layout_flags.add(ColumnLayoutFlag::FixedWidth);
  table.column_width_set(1, 300);
  table.column_fit(1, ColumnWidthFlag::NoRelayout);
  EXPECT_EQ(table.column_width_get(1), table.column_default_width(1));
}

TEST_F(TableWidths, DistributingSpreadsTheInnerWidthInWholePixels) {
  table.column_add("Third", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  // The rectangle's edges are inclusive: 0 to 400 makes 401 pixels.
  table.inner_rect_set(Rect(0, 0, 400, 100));  // 401 pixels
  for (int32_t c = 0; c < 3; ++c) table.column_width_set(c, 60);
  ASSERT_TRUE(table.column_widths_distribute(3, ColumnWidthFlag::NoRelayout));
  const int32_t divider = table.divider_width_get();
  int32_t sum = 0;
  for (int32_t c = 0; c < 3; ++c) sum += table.column_width_get(c);
  // One divider is counted per column, the last included, and no pixel may be lost to rounding.
  // With a divider of 1 pixel, for example, 398 pixels would remain for three columns, two of 133
  // and one of 132.
  EXPECT_EQ(sum + 3 * divider, 401);
  for (int32_t c = 1; c < 3; ++c) EXPECT_LE(std::abs(table.column_width_get(c) - table.column_width_get(0)), 1);
  // A fixed column keeps its width; nothing left to spread is no change.
  table.column_get(0)->layout_flags.add(ColumnLayoutFlag::FixedWidth);
  table.column_width_set(0, 50);
  ASSERT_TRUE(table.column_widths_distribute(3, ColumnWidthFlag::NoRelayout));
  EXPECT_EQ(table.column_width_get(0), 50);
  EXPECT_EQ(table.column_width_get(1) + table.column_width_get(2) + 50 + 3 * divider, 401);
  // The same call again finds the widths already spread and returns false, so true means that a
  // width changed. A count of zero columns returns false too.
  EXPECT_FALSE(table.column_widths_distribute(3, ColumnWidthFlag::NoRelayout));
  EXPECT_FALSE(table.column_widths_distribute(0, ColumnWidthFlag::NoRelayout));
}

TEST_F(TableWidths, WidthsFromTextNeedOneNumberPerColumn) {
  struct Case {
    const char* text;
    bool taken;
    std::vector<int32_t> widths;
  };
  table.column_width_set(0, 77);
  table.column_width_set(1, 88);
  // A text is taken whole or not at all: three numbers for two columns, or one part that is no
  // number, leave both widths alone. A small number such as 5 is raised to the minimum for
  // restored widths, and a blank after the comma is accepted.
  const std::vector<Case> cases = {
      {"80,120,60", false, {77, 88}},
      {"80,x", false, {77, 88}},
      {"5,120", true, {kColumnWidthRestoredMinimum, 120}},
      {"90, 100", true, {90, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Both widths are put back before each case, so a refused text shows as an unchanged 77 and 88
    // whatever the case before it did.
    table.column_width_set(0, 77);
    table.column_width_set(1, 88);
    EXPECT_EQ(table.column_widths_from_text(c.text), c.taken);
    EXPECT_EQ(table.column_width_get(0), c.widths[0]);
    EXPECT_EQ(table.column_width_get(1), c.widths[1]);
  }
  // An empty text sets the default widths.
  EXPECT_FALSE(table.column_widths_from_text(""));
  EXPECT_EQ(table.column_width_get(0), table.column_default_width(0));
}

TEST_F(TableWidths, TheFourWidthRulesSpreadTheTableAcrossItsColumns) {
  table.column_add("Third", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  table.relayout();
  const int32_t divider = table.divider_width_get();
  const int32_t available = table.inner_width_get() - 3 * divider;
  // The sum checked below can equal the available width only while the three minimum widths fit
  // into it, so the test stops here if the window is too narrow.
  ASSERT_GT(available, 300);
  struct Case {
    int32_t command;  // 11502 + the rule
    const char* basis;
  };
  for (const Case& c : {Case{11503, "default widths"}, Case{11504, "minimum widths"}, Case{11505, "current widths"},
                        Case{11506, "minimum widths or the even share"}}) {
    SCOPED_TRACE(c.basis);
    // Each rule starts from the same narrow, unequal widths 40, 50 and 60, so its result does not
    // depend on the rule run before.
    for (int32_t col = 0; col < 3; ++col) table.column_width_set(col, 40 + 10 * col);
    ASSERT_TRUE(table.command_run(c.command, CommandRunFlag::None, 0));
    int32_t sum = 0;
    for (int32_t col = 0; col < 3; ++col) {
      sum += table.column_width_get(col);
      EXPECT_GE(table.column_width_get(col), table.column_min_width(col, ColumnWidthFlag::None));
    }
    EXPECT_EQ(sum, available);
  }
  // The current widths keep their differences: the spread is even.
  for (int32_t col = 0; col < 3; ++col) table.column_width_set(col, 40 + 10 * col);
  // Rule 3 adds the same share to each width. With 600 pixels available, the 450 left over from
  // 40, 50 and 60 would give 190, 200 and 210; the tolerance of 1 is for a remainder that does not
  // divide by three.
  table.command_run(11505, CommandRunFlag::None, 0);
  EXPECT_LE(std::abs(table.column_width_get(1) - table.column_width_get(0) - 10), 1);
  EXPECT_LE(std::abs(table.column_width_get(2) - table.column_width_get(1) - 10), 1);
}

TEST_F(TableWidths, DefaultWidthsMadeBeforeTheWindowAreMeasuredOnceItCan) {
  // The window object exists but is not created until further down, so the columns are added while
  // there is no font to measure their headers with.
  auto later = std::make_unique<PaintLogWindow>();
  TableControl t;
  t.window_set(later.get());
  t.rect_set(Rect(0, 0, 599, 299));
  t.column_add("A much longer heading", ColumnFlag::None, ColumnLayoutFlag::None, 2.0);
  t.column_add("Id", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  // Nothing to measure with yet.
  EXPECT_TRUE(t.column_get(0)->width_provisional);
  t.column_width_set(1, 77);  // a width given by the program stays
  ASSERT_TRUE(later->create(kControlsTestStyle));
  t.display_set(true);
  t.relayout();
  // The first column was made with factor 2.0, so once measured it must exceed twice the general
  // minimum, which a placeholder width would not show.
  EXPECT_GT(t.column_width_get(0), 2 * kColumnWidthMinimum);
  EXPECT_EQ(t.column_width_get(0), t.column_default_width(0));
  EXPECT_EQ(t.column_width_get(1), 77);
  // A person's width is no default either: the next layout keeps it.
  t.column_width_set(0, 90);
  t.relayout();
  EXPECT_EQ(t.column_width_get(0), 90);
  t.window_set(nullptr);
}

TEST_F(TableWidths, FittingEveryColumnIsFramedByTheWindowsNotices) {
  // The struct is no part of the fixture and cannot reach its log member directly, so it is handed
  // a pointer, set before the window is created and before a notice could write through it.
  struct WidthHost : PaintLogWindow {
    Log* log = nullptr;
    void table_widths_changing(TableControl*, int32_t command) override {
      log->push_back("changing " + std::to_string(command));
    }
    void table_widths_changed(TableControl*, int32_t command) override {
      log->push_back("changed " + std::to_string(command));
    }
  };
  auto host = std::make_unique<WidthHost>();
  host->log = &log;
  ASSERT_TRUE(host->create(kControlsTestStyle));
  TableControl t;
  table_setup(t, *host, {"A"}, {});
  t.columns_fit(ColumnWidthFlag::None);
  EXPECT_TRUE(log.empty()) << "without rows: the default widths, no notices";
  t.row_add();
  t.columns_fit(ColumnWidthFlag::None);
  t.columns_minimize(ColumnWidthFlag::None);
  t.column_widths_default(ColumnWidthFlag::None);
  // Fit, minimize and default each send their own command number, the same one before and after
  // the change, so a window can pair the two notices and tell which operation they frame.
  EXPECT_EQ(log, (Log{"changing 11456", "changed 11456", "changing 11145", "changed 11145", "changing 11064",
                      "changed 11064"}));
  t.window_set(nullptr);
}

}  // namespace
