// Rows coming into a table on a host that is no window: inserted with the
// window's veto and notice, duplicated by each placement (one row and the
// selected rows), copied and pasted as comma-separated text with a hidden,
// a password and a reordered column, pasted as lines into one column, put
// into a new order, and shuffled with every order equally likely.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "controls/tests/table_test_support.h"
#include "core/tw_random.h"

namespace {

// Writes what the table asks and tells into the shared log. The veto overrides pass on the answer
// of heard, so a text in host.refuse such as "insert" turns down the matching question. The
// refused question is still logged. The notices drop that answer, because by then the change is
// done.
class InsertHost : public TableHost {
 public:
  using TableHost::TableHost;
  bool table_rows_insert_veto(TableControl*, int32_t index, int32_t count, int32_t reason) override {
    return heard("insert " + std::to_string(index) + "+" + std::to_string(count) + " reason " +
                 std::to_string(reason));
  }
  void table_rows_inserted(TableControl*, int32_t index, int32_t count, int32_t reason) override {
    heard("inserted " + std::to_string(index) + "+" + std::to_string(count));
  }
  bool table_row_duplicate_veto(TableControl*, int32_t source) override {
    return heard("duplicate " + std::to_string(source));
  }
  void table_row_duplicated(TableControl*, int32_t source, int32_t copy) override {
    heard("duplicated " + std::to_string(source) + ">" + std::to_string(copy));
  }
};

// Widens one char at a time up to the closing zero, so the input must be plain ASCII: a multi-byte
// character would come out as several wrong units.
String rows_wide_text(const char* ascii) {
  String out;
  for (const char* p = ascii; *p; ++p) out.append_wchar(static_cast<char16_t>(*p));
  return out;
}

// Gives each case five rows, "a" to "e", in one text column. The members depend on their order:
// the host holds a pointer to the log and the table is attached to the host, so destruction in
// reverse takes the table first and the log last.
class TableRowInsert : public WindowTest {
 protected:
  Log log;
  InsertHost host{&log};
  TableControl table;

  void SetUp() override {
    WindowTest::SetUp();
    table_setup(table, host, {"Name"}, {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}});
    // Drops what filling the table has logged, so that a case can compare the whole log with its
    // own calls.
    log.clear();
  }
  // Lists the texts in display order, which differs from the order of row indexes once the table
  // is sorted.
  std::vector<std::string> names() const { return table_column_texts(table, 0); }
};

TEST_F(TableRowInsert, InsertionIsAskedToldAndClampedAndARefusalChangesNothing) {
  // Index 99 is pulled back to the row count, 5, before the window is asked, so the question, the
  // notice and the returned first new row agree on 5.
  EXPECT_EQ(table.rows_insert(99, 2, RowInsertFlag::None, kRowsAddedByInsert), 5);
  EXPECT_EQ(table.row_count(), 7);
  EXPECT_EQ(log, (Log{"insert 5+2 reason 1", "inserted 5+2"}));
  log.clear();
  EXPECT_EQ(table.rows_insert(1, 1, RowInsertFlag::None, kRowsAddedByInsert), 1);
  // The blank at 1 is the row just inserted; the two at the end are those appended before, pushed
  // from 5 and 6 to 6 and 7.
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "", "b", "c", "d", "e", "", ""}));
  host.refuse = "insert";
  log.clear();
  EXPECT_EQ(table.rows_insert(0, 1, RowInsertFlag::None, kRowsAddedByInsert), -1);
  EXPECT_EQ(table.row_count(), 8);
  EXPECT_EQ(log, (Log{"insert 0+1 reason 1"}));
  EXPECT_EQ(table.rows_insert(0, 0, RowInsertFlag::None, kRowsAddedByInsert), -1);
}

TEST_F(TableRowInsert, TheRowCountIsSetAskedAndToldOrGrownQuietly) {
  // Where a case expects silence although the count changes, refuse is still set to "count
  // changing": if the window were asked after all, it would refuse and the rows would stay at 5.
  struct Case {
    const char* what;
    int32_t count;
    FlagWord<RowCountFlag> flags;
    int32_t reason;
    std::string refuse;
    // False here just for the count the table already has. The refused case answers true and keeps
    // its 5 rows, so a caller must read row_count to learn whether the change happened.
    bool answer;
    int32_t rows;
    // Both lines carry the count before the change: growing to 7 and shrinking to 2 each log 5.
    Log heard;
  };
  const Case cases[] = {
      {"the same count", 5, RowCountFlag::None, 3, "", false, 5, {}},
      {"more, told", 7, RowCountFlag::None, 3, "", true, 7, {"count changing 5 reason 3", "count changed 5 reason 3"}},
      {"fewer, told", 2, RowCountFlag::None, 3, "", true, 2, {"count changing 5 reason 3", "count changed 5 reason 3"}},
      {"refused", 9, RowCountFlag::None, 3, "count changing", true, 5, {"count changing 5 reason 3"}},
      {"no reason: quiet", 6, RowCountFlag::None, 0, "count changing", true, 6, {}},
      {"quiet", 1, RowCountFlag::Quiet, 3, "count changing", true, 1, {}},
      {"none left", 0, RowCountFlag::None, 3, "", true, 0, {"count changing 5 reason 3", "count changed 5 reason 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableControl t;
    table_setup(t, host, {"Name"}, {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}});
    host.refuse = c.refuse;
    log.clear();
    EXPECT_EQ(t.row_count_set(c.count, c.flags, c.reason), c.answer);
    EXPECT_EQ(t.row_count(), c.rows);
    EXPECT_EQ(log, c.heard);
    // The rows kept keep their texts; new ones are empty.
    const std::vector<std::string> all = {"a", "b", "c", "d", "e"};
    for (int32_t r = 0; r < t.row_count(); ++r) {
      EXPECT_EQ(std::string(t.cell_text_get(r, 0).c_str()), r < 5 ? all[r] : "");
    }
  }
  host.refuse.clear();
  log.clear();
  // Appending and growing never ask.
  EXPECT_EQ(table.rows_add(0, RowCountFlag::None), -1);
  EXPECT_EQ(table.rows_add(2, RowCountFlag::None), 5);
  EXPECT_EQ(table.row_count(), 7);
  // Seven rows are already there, so nothing grows and the answer is false; asking for 10 adds
  // three and answers true.
  EXPECT_FALSE(table.row_count_at_least(7, RowCountFlag::None));
  EXPECT_TRUE(table.row_count_at_least(10, RowCountFlag::None));
  EXPECT_EQ(table.row_count(), 10);
  EXPECT_TRUE(log.empty());
}

TEST_F(TableRowInsert, RowsChangedFromARowRenumberSortMarkAndTellTheWindow) {
  table.column_add_int("No", ColumnFlag::None, ColumnLayoutFlag::None, 1.0, 0);
  table.row_number_column = 1;
  // Sorted descending, so the display runs e, d, c, b, a while row 0 still holds "a". That gap
  // between row and line is what the renumbering has to respect.
  ASSERT_TRUE(table.sort_set(0, false, true));
  table.options_set(ControlOption::Modified, false);
  log.clear();
  table.cell_text_set(0, 0, "z");  // quietly: the order is stale
  table.rows_changed_from(0);
  EXPECT_EQ(names(), (std::vector<std::string>{"z", "e", "d", "c", "b"}));
  std::vector<int32_t> numbers;
  // Reads the numbers by display line through row_at_position. They count from 1 along the sorted
  // order, so row 0, now "z", gets 1 because it is shown first.
  for (int32_t line = 0; line < table.row_count(); ++line) numbers.push_back(table.cell_int_get(table.row_at_position(line), 1));
  EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(table.options_has(ControlOption::Modified));
  EXPECT_EQ(log, (Log{"update"}));
}

TEST_F(TableRowInsert, SelectedRowsAreDuplicatedByEachPlacement) {
  struct Case {
    int32_t placement;
    std::vector<std::string> names;
    std::vector<int32_t> still_selected;  // the sources, where they ended
  };
  // Sources are rows 1 and 3. Placement 0 puts both copies on top, moving the sources to 3 and 5.
  // Placement 1 appends them, moving nothing. Placement 2 puts each copy after its source, so the
  // copy of "b" at 2 pushes "d" from 3 to 4.
  const std::vector<Case> cases = {
      {0, {"b", "d", "a", "b", "c", "d", "e"}, {3, 5}},
      {1, {"a", "b", "c", "d", "e", "b", "d"}, {1, 3}},
      {2, {"a", "b", "b", "c", "d", "d", "e"}, {1, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placement);
    TableControl t;
    table_setup(t, host, {"Name"}, {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}});
    t.selection_mode_set(TableSelection::MultipleRows);
    t.duplicate_placement = c.placement;
    t.row_select(1, true, TableSelectFlag::None);
    t.row_select(3, true, TableSelectFlag::None);
    log.clear();
    EXPECT_EQ(t.selected_rows_duplicate(), 2);
    EXPECT_EQ(table_column_texts(t, 0), c.names);
    std::vector<int32_t> selected;
    for (int32_t r = 0; r < t.row_count(); ++r) {
      // The selection stays with the sources and the copies come in unselected, so the indexes
      // found here also show how far each source was pushed.
      if (t.row_selected(r)) selected.push_back(r);
    }
    EXPECT_EQ(selected, c.still_selected);
    t.window_set(nullptr);
  }
}

TEST_F(TableRowInsert, OneRowIsDuplicatedWithItsCellsAndTheWindowMayRefuse) {
  table.column_add_int("Size", ColumnFlag::None, ColumnLayoutFlag::None, 1.0, 0);
  table.column_add_check("Done", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  table.cell_int_set(4, 1, 77);
  table.cell_check_set(4, 2, true);
  // The last row after itself: appended, with its number and its check.
  EXPECT_EQ(table.row_duplicate(4, 5, RowDuplicateFlag::NoEdit), 5);
  EXPECT_STREQ(table.cell_text_get(5, 0).c_str(), "e");
  EXPECT_EQ(table.cell_int_get(5, 1), 77);
  EXPECT_TRUE(table.cell_checked(5, 2));
  // Duplicating goes through the ordinary insertion, so two questions are asked, the duplicate's
  // first, and the insertion carries reason 2 instead of 1. The duplicate's own notice comes last,
  // when the copy exists.
  EXPECT_EQ(log, (Log{"duplicate 4", "insert 5+1 reason 2", "inserted 5+1", "duplicated 4>5"}));
  // A copy at the top pushes its source down.
  log.clear();
  EXPECT_EQ(table.row_duplicate(2, 0, RowDuplicateFlag::NoEdit), 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"c", "a", "b", "c", "d", "e", "e"}));
  // The notice names the source where it stands after the insertion: row 2 was copied to 0 and so
  // became row 3.
  EXPECT_EQ(log.back(), "duplicated 3>0");
  host.refuse = "duplicate";
  log.clear();
  EXPECT_EQ(table.row_duplicate(0, -1, RowDuplicateFlag::NoEdit), -1);
  EXPECT_EQ(table.row_count(), 7);
  EXPECT_EQ(table.row_duplicate(99, -1, RowDuplicateFlag::NoMessage), -1);
}

TEST_F(TableRowInsert, AColumnMarkedNotCopiedGivesTheDuplicateItsDefault) {
  table.column_add("Id", ColumnFlag::NoChoices, ColumnLayoutFlag::NotCopied, 1.0)->default_text = "new";
  table.column_add_int("Size", ColumnFlag::None, ColumnLayoutFlag::NotCopied, 1.0, 0);
  table.column_add_check("Done", ColumnFlag::None, ColumnLayoutFlag::NotCopied, 1.0);
  table.cell_text_set(1, 1, "id-7");
  table.cell_int_set(1, 2, 42);
  table.cell_check_set(1, 3, true);
  ASSERT_EQ(table.row_duplicate(1, -1, RowDuplicateFlag::NoEdit), 5);
  // The name is copied; the marked columns hold what a new row holds.
  EXPECT_STREQ(table.cell_text_get(5, 0).c_str(), "b");
  EXPECT_STREQ(table.cell_text_get(5, 1).c_str(), "new");
  // Row 4 never had a size set, so it serves as the pattern for an untouched integer cell without
  // fixing what such a cell reads as.
  EXPECT_EQ(table.cell_text_get(5, 2), table.cell_text_get(4, 2));
  EXPECT_FALSE(table.cell_checked(5, 3));
  // The source keeps its own.
  EXPECT_STREQ(table.cell_text_get(1, 1).c_str(), "id-7");
  EXPECT_EQ(table.cell_int_get(1, 2), 42);
}

TEST_F(TableRowInsert, RowsCopiedWithHiddenAndPasswordColumnsPasteBackByTheirTitles) {
  TableControl t;
  table_setup(t, host, {"Name", "Note", "Pin", "Size"}, {{"alpha", "kept", "1234", "10"}, {"beta", "x", "99", "20"}});
  t.column_hidden_set(1, true);
  t.column_get(2)->layout_flags.add(ColumnLayoutFlag::Password);
  t.column_get(1)->default_text = "fresh";
  t.selection_mode_set(TableSelection::MultipleRows);
  t.row_select(1, true, TableSelectFlag::None);
  String text;
  ASSERT_TRUE(t.clipboard_rows().rows_copy_text(text));
  // Shown columns only, never the password.
  EXPECT_EQ(table_u8(text), "Name,Size\r\nbeta,20\r\n");
  // Pasted back into the same table: a new row, the hidden column at its
  // default, the password empty.
  ASSERT_TRUE(t.clipboard_rows().rows_paste_text(text));
  ASSERT_EQ(t.row_count(), 3);
  EXPECT_STREQ(t.cell_text_get(2, 0).c_str(), "beta");
  EXPECT_STREQ(t.cell_text_get(2, 1).c_str(), "fresh");
  EXPECT_STREQ(t.cell_text_get(2, 2).c_str(), "");
  EXPECT_STREQ(t.cell_text_get(2, 3).c_str(), "20");

  // Into a table whose columns stand in another order, one of them
  // unknown to the text.
  TableControl other;
  table_setup(other, host, {"Size", "Extra", "Name"}, {});
  // Fields are matched by title: Name goes to column 2 and Size to column 0, while Extra gets
  // nothing. The quotes keep "a, b" one field despite its comma.
  ASSERT_TRUE(other.clipboard_rows().rows_paste_text(rows_wide_text("Name,Size\r\n\"a, b\",5\r\nc,6\r\n")));
  EXPECT_EQ(table_column_texts(other, 2), (std::vector<std::string>{"a, b", "c"}));
  EXPECT_EQ(table_column_texts(other, 0), (std::vector<std::string>{"5", "6"}));

  // A text that cannot be read whole changes nothing.
  struct Refused {
    const char* name;
    const char* text;
  };
  // In the short-line case "d,7" is complete and only the line after it lacks a field. The count
  // staying at 2 shows that no row is added before the whole text has been read.
  for (const Refused& r : std::vector<Refused>{{"no known title", "Colour,Weight\r\nred,3\r\n"},
                                               {"a short line", "Name,Size\r\nd,7\r\ne\r\n"},
                                               {"no rows", "Name,Size\r\n"},
                                               {"empty", ""}}) {
    SCOPED_TRACE(r.name);
    EXPECT_FALSE(other.clipboard_rows().rows_paste_text(rows_wide_text(r.text)));
    EXPECT_EQ(other.row_count(), 2);
  }
  // Nothing chosen, nothing copied.
  TableControl none;
  table_setup(none, host, {"Name"}, {{"a"}});
  EXPECT_FALSE(none.clipboard_rows().rows_copy_text(text));
  for (TableControl* c : {&t, &other, &none}) c->window_set(nullptr);
}

TEST_F(TableRowInsert, LinesPastedIntoAColumnBecomeRowsWithoutTheirBlanks) {
  // Spaces and tabs are cut from both ends, lines left empty make no row, a bare line feed ends a
  // line as well as a carriage return with one, and the last line needs no ending.
  ASSERT_TRUE(table.clipboard_rows().column_rows_paste_text(0, rows_wide_text("  one \r\n\r\n\ttwo\n   \nthree")));
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c", "d", "e", "one", "two", "three"}));
  EXPECT_FALSE(table.clipboard_rows().column_rows_paste_text(0, rows_wide_text(" \r\n ")));
  EXPECT_FALSE(table.clipboard_rows().column_rows_paste_text(5, rows_wide_text("x")));
}

TEST_F(TableRowInsert, APermutationReordersTheRowsAndAnythingElseIsRefused) {
  table.cell_edit(3, 0, CellEditFlag::FocusOnly);
  ASSERT_TRUE(table.rows_reorder({4, 3, 2, 1, 0}, false));
  EXPECT_EQ(names(), (std::vector<std::string>{"e", "d", "c", "b", "a"}));
  EXPECT_EQ(table.focus_row(), 1);  // "d" keeps the focus
  // With true, entry i is the place row i goes to: "e" to 1, "d" to 2, "c" to 3, "b" to 4 and "a"
  // to 0. Read as the row to fetch for each place, the same list would give d, c, b, a, e. The
  // reversal before it reads the same both ways.
  ASSERT_TRUE(table.rows_reorder({1, 2, 3, 4, 0}, true));
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "e", "d", "c", "b"}));
  // One list for each way to fail: too short, a row named twice, an index past the end and a
  // negative index. The order must survive each attempt.
  for (const std::vector<int32_t>& bad :
       std::vector<std::vector<int32_t>>{{0, 1, 2, 3}, {0, 1, 2, 3, 3}, {0, 1, 2, 3, 5}, {-1, 0, 1, 2, 3}}) {
    EXPECT_FALSE(table.rows_reorder(bad, false));
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "e", "d", "c", "b"}));
  }
}

TEST_F(TableRowInsert, EveryOrderOfAShuffleIsEquallyLikely) {
  TableControl one;
  table_setup(one, host, {"Name"}, {{"only"}});
  EXPECT_FALSE(one.rows_shuffle());
  one.window_set(nullptr);

  TableControl t;
  table_setup(t, host, {"Name"}, {{"a"}, {"b"}, {"c"}});
  // A fixed seed makes the counts the same on each run, so the limits below cannot fail by chance
  // now and then.
  random_seed(12345);
  std::map<std::string, int> counts;
  constexpr int kDraws = 6000;
  for (int i = 0; i < kDraws; ++i) {
    // The rows are not put back between draws. A uniform shuffle gives the six orders equal
    // chances from whatever order it starts with.
    ASSERT_TRUE(t.rows_shuffle());
    std::string order;
    for (const std::string& n : table_column_texts(t, 0)) order += n;
    ++counts[order];
  }
  // Six orders, a thousand each; a draw among all rows at every place
  // would give some orders 4/27 and others 5/27 of the draws (889 and
  // 1111).
  ASSERT_EQ(counts.size(), 6u);
  // An order that was never drawn has no entry to visit, so the size must be checked before this
  // loop. The limits lie 80 from the expected 1000, with a standard deviation of about 29 for each
  // count.
  for (const auto& [order, count] : counts) {
    SCOPED_TRACE(order);
    EXPECT_GT(count, 920);
    EXPECT_LT(count, 1080);
  }
  t.window_set(nullptr);
}

TEST_F(TableRowInsert, TypeAheadFindsTheNextRowByItsFirstLetterAndWrapsOnce) {
  TableControl t;
  table_setup(t, host, {"Name"}, {{"apple"}, {"Berry"}, {"avocado"}, {"cherry"}});
  t.selection_mode_set(TableSelection::SingleRow);
  struct Step {
    char letter;
    bool found;
    int32_t focus;
  };
  // Each step starts from the focus the last one left, so their order matters. From "apple" the
  // next A-word is "avocado" at 2, and from there the search wraps to 0. Case is ignored both
  // ways: 'b' finds "Berry" and 'C' finds "cherry". A miss leaves the focus on 3.
  for (const Step& s : std::vector<Step>{{'a', true, 0}, {'A', true, 2}, {'a', true, 0}, {'b', true, 1},
                                         {'C', true, 3}, {'z', false, 3}}) {
    SCOPED_TRACE(std::string(1, s.letter));
    EXPECT_EQ(t.row_type_ahead(s.letter, 0), s.found);
    EXPECT_EQ(t.focus_row(), s.focus);
  }
  // Column 3 does not exist, so the answer is false even though column 0 has rows starting with
  // that letter.
  EXPECT_FALSE(t.row_type_ahead('a', 3));
  t.window_set(nullptr);
}

TEST_F(TableRowInsert, ClearEmptiesTheRowsQuietlyAndResetTheColumnsToo) {
  table.cell_edit(2, 0, CellEditFlag::FocusOnly);
  log.clear();
  table.clear();
  EXPECT_EQ(table.row_count(), 0);
  EXPECT_EQ(table.column_count(), 1);
  EXPECT_EQ(log, Log{});
  // Points the numbering at the one column left, so that reset has something to undo: once the
  // columns are gone, the index must fall back to -1.
  table.row_number_column = 0;
  table.reset();
  EXPECT_EQ(table.column_count(), 0);
  EXPECT_EQ(table.row_number_column, -1);
  // A table without columns still takes rows, and counting starts again at 0.
  EXPECT_EQ(table.row_add(), 0);
}

}  // namespace
