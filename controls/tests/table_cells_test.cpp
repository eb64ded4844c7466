// The table's cells on a host that is no window: typed values by column
// type from text and from a Var and back, the integer cell's own empty
// state, single-line text, choices, checks with the row switch, marks,
// commits with the window's veto and notice, defaults of new cells, the
// cell slot, the row lock and embedded controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "controls/button/tw_checkbox.h"
#include "controls/tests/table_test_support.h"
#include "core/tw_codepage_convert.h"

namespace {

String cells_wide(const std::u16string& s) { return wide_of(s); }

// The empty String is handled apart, so w_str() is not asked for when there is no text.
std::u16string cells_u16(const String& w) { return std::u16string(w.length ? w.w_str() : u"", w.length_wide()); }

// Brings a Var of whatever type to text so that one table can hold the expected results. A null
// Var is expected to come out as an empty text.
std::string cells_text_of(const Var& v) {
  String s;
  v.format_into(&s);
  return s.c_str();
}

// The order of the members matters: host takes the address of log, so log comes first, and table
// comes last so that it is destroyed while its host still exists. The host writes the table's
// questions and notices to log, and its refuse text lets a test turn a question down.
class TableCells : public WindowTest {
 protected:
  Log log;
  TableHost host{&log};
  TableControl table;
};

// Each case writes its text to row 0 and reads it back in two ways, as cell_to_text gives it and
// as the 8-bit cell_text_get gives it. A check cell shows the difference: "X" or empty from the
// first, "1" or "0" from the second.
TEST_F(TableCells, TypedValuesGoInFromTextAndComeBackByColumnType) {
  table_setup(table, host, {}, {});
  // The last argument is what new cells start with, here the integer columns' none, so the column
  // starts empty.
  table.column_add_int("Count", ColumnFlag::None, ColumnLayoutFlag::None, 1.0, kUnsetInt);
  table.column_add_check("Done", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  TableColumn* colour = table.column_add_plain("Colour", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  colour->type = TableColumnType::Colour;
  table.column_add("Name", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  TableColumn* glyph = table.column_add_plain("Glyph", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  glyph->type = TableColumnType::Glyph;
  table.column_add("Note", ColumnFlag::MultiLine, ColumnLayoutFlag::None, 1.0);
  table.column_add("Wide", ColumnFlag::WideCells, ColumnLayoutFlag::None, 1.0);
  table.row_add();
  struct Case {
    const char* name;
    int32_t column;
    std::u16string in;
    std::u16string back;  // cell_to_text
    std::string text8;    // cell_text_get
  };
  // Numbers beyond 32 bits are held at the nearest end. The upper end, 2147483647, is an ordinary
  // value, but the lower one is also the mark for none, so -99999999999 ends as an empty cell. A
  // text without digits is 0, which is not the same as empty. The check words are matched without
  // regard to case or to blanks around them.
  const std::vector<Case> cases = {
      {"integer with letters after", 0, u"12abc", u"12", "12"},
      {"integer empty", 0, u"", u"", ""},
      {"integer lowest is the column's none: empty", 0, u"-2147483648", u"", ""},
      {"integer above 32 bits held", 0, u"99999999999", u"2147483647", "2147483647"},
      {"integer below 32 bits held to the lowest: empty", 0, u"-99999999999", u"", ""},
      {"integer one above the lowest", 0, u"-2147483647", u"-2147483647", "-2147483647"},
      {"integer without digits", 0, u"abc", u"0", "0"},
      {"integer with blanks", 0, u"  -7 ", u"-7", "-7"},
      {"check yes", 1, u"yes", u"X", "1"},
      {"check No", 1, u" No ", u"", "0"},
      {"check 0", 1, u"0", u"", "0"},
      {"check false", 1, u"FALSE", u"", "0"},
      {"check anything else", 1, u"x", u"X", "1"},
      {"colour", 2, u"#ff8000", u"FF8000", ""},
      {"text one line", 3, u"a\r\nb\nc", u"a b c", "a b c"},
      {"text line breaks trimmed", 3, u"\r\nab\r\n", u"ab", "ab"},
      {"glyph", 4, u"42", u"42", "42"},
      {"multi-line keeps breaks", 5, u"a\r\nb", u"a\r\nb", "a\r\nb"},
      {"UTF-16 cell keeps every character", 6, u"\u00e9\U0001F600\u4e2d", u"\u00e9\U0001F600\u4e2d", ""},
  };
  // Cases of one column share one cell, so each must replace what the one before left there: the
  // empty text comes after 12 and has to clear it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(table.cell_from_text(0, c.column, cells_wide(c.in)));
    String back;
    table.cell_to_text(0, c.column, back);
    EXPECT_EQ(cells_u16(back), c.back);
    // Colour and UTF-16 cells are compared through cell_to_text alone. An 8-bit text with one byte
    // per character could not carry the characters of the last case.
    if (c.column != 2 && c.column != 6) {
      EXPECT_EQ(std::string(table.cell_text_get(0, c.column).c_str()), c.text8);
    }
  }
  // The integer cell's empty state is its own.
  table.cell_from_text(0, 0, cells_wide(u""));
  EXPECT_EQ(table.cell_int_get(0, 0), kUnsetInt);
  Var none;
  // An empty integer cell gives a null Var, not a Var holding the lowest number, so the mark for
  // none stays inside the table.
  table.cell_to_var(0, 0, none);
  EXPECT_EQ(none.type, kVarNull);
  // The lowest 32-bit value is the integer columns' none however it comes:
  // as a number, as a value or as text, it reads as an empty text.
  Var lowest;
  lowest.set_int(INT32_MIN);
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    // Filled with 5 first, or the emptiness left by the previous way would let a write that did
    // nothing pass.
    table.cell_from_text(0, 0, cells_wide(u"5"));
    ASSERT_FALSE(table.cell_is_empty(0, 0));
    const bool stored = way == 0   ? table.cell_int_set(0, 0, INT32_MIN)
                        : way == 1 ? table.cell_from_var(0, 0, lowest)
                                   : table.cell_text_set(0, 0, "-2147483648");
    ASSERT_TRUE(stored);
    EXPECT_TRUE(table.cell_is_empty(0, 0));
    EXPECT_EQ(std::string(table.cell_text_get(0, 0).c_str()), "");
    EXPECT_EQ(table.cell_int_get(0, 0), kUnsetInt);
    Var back;
    table.cell_to_var(0, 0, back);
    EXPECT_EQ(back.type, kVarNull);
  }
  // Only the low 32 bits of a wider number are kept.
  ASSERT_TRUE(table.cell_int_set(0, 0, (int64_t{1} << 32) + 7));
  EXPECT_EQ(std::string(table.cell_text_get(0, 0).c_str()), "7");
}

// The same column types, reached through Var. Text in a Var follows the rules for typed text, so
// "12abc" gives 12 in an integer column and a line break becomes a blank in a single-line one.
TEST_F(TableCells, ValuesGoInFromVarsAndComeBackByColumnType) {
  table_setup(table, host, {}, {});
  table.column_add_int("Count", ColumnFlag::None, ColumnLayoutFlag::None, 1.0, kUnsetInt);
  table.column_add_check("Done", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  TableColumn* colour = table.column_add_plain("Colour", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  colour->type = TableColumnType::Colour;
  table.column_add("Name", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  table.column_add("Wide", ColumnFlag::WideCells, ColumnLayoutFlag::None, 1.0);
  table.row_add();
  auto var_int = [](int v) {
    Var out;
    out.set_int(v);
    return out;
  };
  auto var_text = [](const char* t) {
    Var out;
    out.set_cstr(t);
    return out;
  };
  Var var_wide;
  // Three UTF-16 units: the surrogate pair counts as two, the x as one.
  var_wide.set_wide(u"\U0001F600x", 3);
  struct Case {
    const char* name;
    int32_t column;
    Var in;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"integer from a number", 0, var_int(7), "7"},
      {"integer from text reads its leading number", 0, var_text("12abc"), "12"},
      {"integer from null is empty", 0, Var(), ""},
      {"check from a number", 1, var_int(5), "X"},
      {"check from zero", 1, var_int(0), ""},
      {"colour from hexadecimal", 2, var_text("00FF00"), "00FF00"},
      {"text one line", 3, var_text("x\r\ny"), "x y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(table.cell_from_var(0, c.column, c.in));
    // A fresh Var for each case, so no type or text is carried over from the last one.
    Var out;
    table.cell_to_var(0, c.column, out);
    EXPECT_EQ(cells_text_of(out), c.out);
  }
  // A UTF-16 cell of a column that keeps UTF-16 exchanges UTF-16.
  ASSERT_TRUE(table.cell_from_var(0, 4, var_wide));
  Var out;
  table.cell_to_var(0, 4, out);
  // The type is checked as well as the text, since a cell turned into 8-bit text on the way would
  // have lost the pair.
  EXPECT_EQ(out.type, kVarWideString);
  EXPECT_EQ(cells_u16(out.text), u"\U0001F600x");
}

// One cell and one list of two entries, read under different kinds. The kind decides what a value
// coming in is matched with and what goes out again, while the cell's text is the caption of the
// entry found.
TEST_F(TableCells, ChoicesExchangeTheirPositionDataNumberOrValueText) {
  table_setup(table, host, {"Kind"}, {{""}});
  Combobox* choices = table.column_choices_get(0);
  ASSERT_NE(choices, nullptr);
  choices->entry_add("Red", 1, "r", ListAddFlag::None);
  choices->entry_add("Green", 2, "g", ListAddFlag::None);
  // Taken when no entry fits: data 9 belongs to none, so the cell shows "fallback" and gives -1
  // back.
  table.column_get(0)->default_text = "fallback";
  struct Case {
    ComboKind kind;
    Var in;
    std::string text;
    std::string out;
  };
  auto v_int = [](int n) {
    Var v;
    v.set_int(n);
    return v;
  };
  auto v_text = [](const char* t) {
    Var v;
    v.set_cstr(t);
    return v;
  };
  // The number 1 as an index counts from 0 and means Green, while 2 as data means Green too, by
  // its own number. Under Data the text "X" picks Red, the entry with data 1. Text kind takes a
  // text that is not in the list.
  const std::vector<Case> cases = {
      {ComboKind::Index, v_int(1), "Green", "1"},
      {ComboKind::Data, v_int(2), "Green", "2"},
      {ComboKind::Data, v_text("X"), "Red", "1"},
      {ComboKind::Data, v_int(9), "fallback", "-1"},
      {ComboKind::EntryText, v_text("g"), "Green", "g"},
      {ComboKind::Text, v_text("free"), "free", "free"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    choices->kind = c.kind;
    table.cell_from_var(0, 0, c.in);
    EXPECT_EQ(std::string(table.cell_text_get(0, 0).c_str()), c.text);
    Var out;
    table.cell_to_var(0, 0, out);
    EXPECT_EQ(cells_text_of(out), c.out);
  }
  choices->kind = ComboKind::Data;
  // Under the Data kind the argument is the entry's data and not its position: 1 gives Red, where
  // an index of 1 would give Green.
  EXPECT_TRUE(table.cell_choice_set(0, 0, 1));
  EXPECT_EQ(std::string(table.cell_text_get(0, 0).c_str()), "Red");
  EXPECT_EQ(table.cell_choice_get(0, 0), 1);
}

// The option turns the meaning of the switch round: without it a checked switch makes the rest of
// the row not editable, with it a checked switch makes it editable.
TEST_F(TableCells, CheckingTheRowSwitchEnablesOrDisablesTheRestOfTheRow) {
  for (bool enables_when_checked : {false, true}) {
    SCOPED_TRACE(enables_when_checked);
    // A new table for each setting, as the first pass leaves cells enabled or disabled. It is
    // destroyed before the fixture's host.
    TableControl t;
    table_setup(t, host, {"A", "B"}, {{"a", "b"}});
    t.column_add_check("On", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
    // The index of the check column just added, after A and B.
    t.row_switch_column = 2;
    t.table_options.set(TableOption::SwitchEnablesWhenChecked, enables_when_checked);
    // The result tells whether the check changed, so setting the same state again gives false.
    EXPECT_TRUE(t.cell_check_set(0, 2, true));
    EXPECT_FALSE(t.cell_check_set(0, 2, true)) << "already checked";
    EXPECT_EQ(t.cell_editable(0, 0), enables_when_checked);
    EXPECT_EQ(t.cell_editable(0, 1), enables_when_checked);
    EXPECT_TRUE(t.cell_check_set(0, 2, false));
    // Taking the check off applies the opposite state at once, with no further call.
    EXPECT_EQ(t.cell_editable(0, 0), !enables_when_checked);
    // A check on a text column is refused.
    EXPECT_FALSE(t.cell_check_set(0, 0, true));
  }
}

TEST_F(TableCells, ASecondMarkInASingleMarkColumnUnmarksTheFirst) {
  table_setup(table, host, {"One", "Many"}, {{"a", "b"}, {"c", "d"}, {"e", "f"}});
  // Column 0 stays without the flag and keeps one mark at most, so both rules are tested in one
  // table.
  table.column_get(1)->flags.add(ColumnFlag::MultiMark);
  log.clear();
  EXPECT_TRUE(table.cell_mark_set(0, 0, true, CellMarkFlag::None));
  EXPECT_TRUE(table.cell_mark_set(1, 0, true, CellMarkFlag::None));
  // The order counts: the old mark is taken off and told before the new one is told, so a window
  // following the notices never sees two marks in the column.
  EXPECT_EQ(log, (Log{"mark 0,0 on", "mark 0,0 off", "mark 1,0 on"}));
  EXPECT_FALSE(table.cell_marked(0, 0));
  EXPECT_TRUE(table.cell_marked(1, 0));
  // The column remembers which row holds its single mark, and this has to move along with the
  // mark.
  EXPECT_EQ(table.column_get(0)->marked_row, 1);
  // Several marks in a column that allows them.
  EXPECT_TRUE(table.cell_mark_set(0, 1, true, CellMarkFlag::None));
  EXPECT_TRUE(table.cell_mark_set(2, 1, true, CellMarkFlag::None));
  EXPECT_TRUE(table.cell_marked(0, 1) && table.cell_marked(2, 1));
  // A hidden row's cell is not marked; the same state is no change.
  table.row_hidden_set(2, true);
  EXPECT_FALSE(table.cell_mark_set(2, 0, true, CellMarkFlag::None));
  log.clear();
  // The result is true although nothing changed, because the cell is in the state asked for. This
  // differs from cell_check_set, which gives false then.
  EXPECT_TRUE(table.cell_mark_set(1, 0, true, CellMarkFlag::None));
  EXPECT_TRUE(log.empty());
}

// A commit first asks the window ("cell change"), which may refuse, then stores the text, and last
// tells the window ("cell changed") with the text that was there before. The return value says
// whether the cell changed.
TEST_F(TableCells, ACommitIsVetoedByTheWindowOrNotifiedWithTheOldText) {
  table_setup(table, host, {"Name", "Wide"}, {{"old", ""}, {"x", ""}, {"y", ""}});
  table.column_get(1)->flags.add(ColumnFlag::UpdatesWindow);
  // Made a UTF-16 cell before its text is set, so the accents are kept as UTF-16.
  table.cell_wide_set(0, 1, true);
  table.cell_text_set_wide(0, 1, cells_wide(u"\u00e9t\u00e9"));
  log.clear();
  // The same text: no change, no notice.
  EXPECT_FALSE(table.cell_commit(0, 0, cells_wide(u"old")));
  // The window is asked even when the text is the same, with flags 2 where a real change has 0.
  // What stays away is the notice afterwards.
  EXPECT_EQ(log, (Log{"cell change 0,0 flags 2"}));
  log.clear();
  // The host now refuses the question, so the commit gives false and the cell keeps "old". The
  // text is cleared again below, or the later commits would be refused too.
  host.refuse = "cell change";
  EXPECT_FALSE(table.cell_commit(0, 0, cells_wide(u"new")));
  EXPECT_EQ(std::string(table.cell_text_get(0, 0).c_str()), "old");
  host.refuse.clear();
  log.clear();
  EXPECT_TRUE(table.cell_commit(0, 0, cells_wide(u"new\nline")));
  // A lone line feed is stored as a full line break.
  EXPECT_EQ(std::string(table.cell_text_get(0, 0).c_str()), "new\r\nline");
  EXPECT_EQ(log, (Log{"cell change 0,0 flags 0", "cell changed 0,0 from old flags 0"}));
  // A UTF-16 cell of a column that asks for the window's update.
  log.clear();
  EXPECT_TRUE(table.cell_commit(0, 1, cells_wide(u"\u00e9")));
  // The old text reads "?t?" because the log writes characters outside ASCII as question marks.
  // The update comes last, after the cell has its new text.
  EXPECT_EQ(log, (Log{"cell change 0,1 flags 1", "cell changed 0,1 from ?t? flags 1", "update"}));
  // An edit in a marked row goes to every marked row.
  table.selection_mode_set(TableSelection::MultipleRows);
  table.table_options.add(TableOption::EditAppliesToMarkedRows);
  // The rows are selected without notices, and the log is cleared after it, so what follows comes
  // from the commit alone.
  table.row_select(0, true, TableSelectFlag::NoNotice);
  table.row_select(2, true, TableSelectFlag::NoNotice);
  log.clear();
  EXPECT_TRUE(table.cell_commit(0, 0, cells_wide(u"all")));
  // Row 1 is not selected and keeps its "x", although it lies between the two rows that change.
  EXPECT_EQ(table_column_texts(table, 0), (std::vector<std::string>{"all", "x", "all"}));
  // The last notice is for the cell that was edited, with its old text, line break included.
  EXPECT_EQ(log.back(), "cell changed 0,0 from new\r\nline flags 12");
  // An integer cell's commit compares numbers and sends no notice.
  table.column_add_int("N", ColumnFlag::None, ColumnLayoutFlag::None, 1.0, 5);
  log.clear();
  // The cell already holds 5, the default of the new column, so the same number typed again is no
  // change. An empty text is one, and it empties the cell instead of making it 0.
  EXPECT_FALSE(table.cell_commit(1, 2, cells_wide(u"5")));
  EXPECT_TRUE(table.cell_commit(1, 2, cells_wide(u"")));
  EXPECT_TRUE(table.cell_is_empty(1, 2));
  EXPECT_TRUE(log.empty());
}

TEST_F(TableCells, NewCellsTakeTheirColumnsDefaults) {
  table_setup(table, host, {"Name"}, {{"a"}});
  // Set when the row "a" is already there. The default is for cells made later, and the row added
  // below starts with it.
  table.column_get(0)->default_text = "n/a";
  table.column_add_check("On", ColumnFlag::StartsChecked, ColumnLayoutFlag::None, 1.0);
  table.column_add_int("Count", ColumnFlag::None, ColumnLayoutFlag::None, 1.0, 3);
  table.column_add("Wide", ColumnFlag::WideCells, ColumnLayoutFlag::None, 1.0);
  // The existing row took the new columns' defaults.
  EXPECT_TRUE(table.cell_checked(0, 1));
  EXPECT_EQ(table.cell_int_get(0, 2), 3);
  EXPECT_TRUE(table.cell_is_wide(0, 3));
  const int32_t row = table.row_add();
  EXPECT_EQ(std::string(table.cell_text_get(row, 0).c_str()), "n/a");
  EXPECT_TRUE(table.cell_checked(row, 1));
  EXPECT_EQ(table.cell_int_get(row, 2), 3);
  EXPECT_TRUE(table.cell_is_wide(row, 3));
}

// Number and picture share one slot in the cell, and the flags tell which of them it holds. A
// setter therefore has to put its own flag on and take the other's off, or the slot would be read
// as the wrong kind.
TEST_F(TableCells, TheSlotHoldsANumberOrAPictureNeverBoth) {
  TableCell cell;
  // Any address will do here, as the pointer is not followed. The cell's own is at hand and not
  // null.
  Picture* picture = reinterpret_cast<Picture*>(&cell);  // only compared, never drawn
  cell.flags.add(CellFlag::Modified);
  // The setter returns the flags as they were before the call, so the caller can tell what
  // changed. The new Number flag is not in the result yet.
  EXPECT_EQ(cell.number_set(5), static_cast<uint32_t>(CellFlag::Modified));
  EXPECT_TRUE(cell.flags.has(CellFlag::Number));
  // The old flags without the picture's.
  EXPECT_EQ(cell.picture_set(picture), static_cast<uint32_t>(CellFlag::Modified | CellFlag::Number));
  EXPECT_TRUE(cell.flags.has(CellFlag::Picture));
  EXPECT_FALSE(cell.flags.has(CellFlag::Number));
  EXPECT_EQ(cell.picture_get(), picture);
  // The number 0 leaves the slot empty: it gets no Number flag, and the picture held before is
  // gone.
  cell.number_set(0);
  EXPECT_FALSE(cell.flags.has(CellFlag::Number | CellFlag::Picture));
  EXPECT_EQ(cell.picture_get(), nullptr);
  // Returns the value held before, 0 here, and not the 9 just stored.
  EXPECT_EQ(cell.slot_set(9), 0);
  EXPECT_EQ(cell.slot_get(), 9);
  // The fraction is kept apart from the slot, so the 9 does not show up in it.
  EXPECT_EQ(cell.fraction_get(), 0.0);
  cell.fraction_set(0.25);
  EXPECT_EQ(cell.fraction_get(), 0.25);
}

// The codes are 'a' for centred, 'b' for right and the backquote for left. A code that is none of
// these, such as 'c' or '1', is taken as left.
TEST_F(TableCells, ColumnAlignmentCodesAndSmallOptions) {
  struct Case {
    char code;
    char back;
    bool right;
    bool centred;
  };
  for (const Case& c : {Case{'a', 'a', false, true}, Case{'b', 'b', true, false}, Case{'`', '`', false, false},
                        Case{'c', '`', false, false}, Case{'1', '`', false, false}}) {
    SCOPED_TRACE(c.code);
    TableColumn column;
    // Both flags are put on first, so that each code has to clear what does not belong to it. With
    // a clean column a forgotten clear would go unseen.
    column.flags.add(ColumnFlag::RightAligned | ColumnFlag::Centred);
    column.alignment_set(c.code);
    EXPECT_EQ(column.alignment_get(), c.back);
    EXPECT_EQ(column.flags.has(ColumnFlag::RightAligned), c.right);
    EXPECT_EQ(column.flags.has(ColumnFlag::Centred), c.centred);
  }
  TableColumn column;
  column.centred_set(true);
  // Right alignment takes the centring off: a column has one alignment, and the last call wins.
  column.right_aligned_set(true);
  EXPECT_EQ(column.alignment_get(), 'b');
  EXPECT_FALSE(column.flags.has(ColumnFlag::Centred));
  for (TableColumnType type : {TableColumnType::Check, TableColumnType::Glyph}) {
    column.type = type;
    EXPECT_FALSE(column.width_maximizable());
  }
  column.type = TableColumnType::Text;
  EXPECT_TRUE(column.width_maximizable());
  // The default text doubles as the default colour, read as red, green and blue in hexadecimal:
  // 0000FF is 0, 0, 255.
  column.default_text = "#0000FF";
  Color blue;
  column.default_colour(blue);
  EXPECT_EQ(blue, Color::from_rgb(0, 0, 255));
}

TEST_F(TableCells, ALockedRowIsNotEditable) {
  table_setup(table, host, {"Name"}, {{"a"}, {"b"}});
  // No lock column has been named yet, so no check can lock a row.
  EXPECT_FALSE(table.row_locked(0));
  table.column_add_check("Lock", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  // Column 1 is the check column just added. From here on a checked cell in it locks its own row
  // and leaves the others alone.
  table.row_lock_column = 1;
  table.cell_check_set(1, 1, true);
  EXPECT_FALSE(table.row_locked(0));
  EXPECT_TRUE(table.row_locked(1));
  EXPECT_TRUE(table.cell_editable(0, 0));
  EXPECT_FALSE(table.cell_editable(1, 0));
  // A disabled cell and a column without in-place editing are not editable.
  table.cell_enable(0, 0, false);
  EXPECT_FALSE(table.cell_editable(0, 0));
  // Enabled again, so that the last refusal can only come from the column's flag.
  table.cell_enable(0, 0, true);
  table.column_get(0)->flags.add(ColumnFlag::NoInlineEdit);
  EXPECT_FALSE(table.cell_editable(0, 0));
}

// A check box held by a cell is reached through the cell's usual calls: checking the cell checks
// the box, and the cell's text becomes "1" or "0". A control also leads back to its row and
// column, which is how the table can tell where a change came from.
TEST_F(TableCells, EmbeddedCheckBoxesAnswerForTheirCellsAndAreFoundByTheirNumber) {
  table_setup(table, host, {"Name"}, {{"a"}, {"b"}, {"c"}});
  TableColumn* boxes = table.column_add_plain("On", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  boxes->type = TableColumnType::Control;
  boxes->control_type = 2;
  // The cell takes the box over with the unique_ptr, so the test keeps plain pointers at most.
  for (int32_t r = 0; r < 3; ++r) ASSERT_TRUE(table.cell_control_set(r, 1, std::make_unique<CheckboxControl>()));
  EXPECT_TRUE(table.cell_check_set(2, 1, true));
  EXPECT_EQ(std::string(table.cell_text_get(2, 1).c_str()), "1");
  EXPECT_EQ(std::string(table.cell_text_get(1, 1).c_str()), "0");
  Control* third = table.cell_control_get(2, 1);
  EXPECT_TRUE(third->is_inside(&table));
  // Started at -1, which is no valid position, so a call that leaves them unset cannot pass.
  int32_t row = -1;
  int32_t column = -1;
  ASSERT_TRUE(table.cell_of_control(third, row, column));
  EXPECT_EQ(row, 2);
  EXPECT_EQ(column, 1);
  // The numbers follow the rows.
  ASSERT_TRUE(table.rows_remove(0, 0, RowRemoveFlag::None, 0));
  ASSERT_TRUE(table.cell_of_control(third, row, column));
  EXPECT_EQ(row, 1);
  // The table is a control too, but it is not held by one of its own cells.
  EXPECT_FALSE(table.cell_of_control(&table, row, column));
}

// Where the check lives depends on what the cell holds: in the cell's own flag when there is no
// control, in the control for a check box or a radio button, and nowhere for a push button, which
// stays unchecked whatever is set.
TEST_F(TableCells, ACellAnswersItsCheckWhateverHoldsItAndKeepsItsControl) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<Control>()> make;
    bool takes_check;
    bool own_flag;  // the cell's own check flag follows
  };
  const Case cases[] = {
      {"no control", [] { return std::unique_ptr<Control>(); }, true, true},
      {"check box", [] { return std::unique_ptr<Control>(std::make_unique<CheckboxControl>()); }, true, false},
      {"radio", [] { return std::unique_ptr<Control>(std::make_unique<RadioControl>()); }, true, false},
      {"button", [] { return std::unique_ptr<Control>(std::make_unique<ButtonControl>()); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableCell cell;
    cell.control_set(c.make());
    EXPECT_EQ(cell.control_get() != nullptr, std::string(c.what) != "no control");
    // The result is the flags before the call, so Checked must not be in it, not even for the cell
    // that keeps the check itself.
    const uint32_t old = cell.check_set(true);
    EXPECT_EQ(old & static_cast<uint32_t>(CellFlag::Checked), 0u);
    EXPECT_EQ(cell.check_get(), c.takes_check);
    EXPECT_EQ(cell.flags.has(CellFlag::Checked), c.own_flag);
    cell.check_set(false);
    EXPECT_FALSE(cell.check_get());
    // The number and a value reach a held control only.
    cell.control_order_set(42);
    Var value;
    value.set_int(1);
    EXPECT_EQ(cell.control_redraw(value), cell.control_get() != nullptr);
    if (Control* held = cell.control_get()) {
      EXPECT_EQ(held->order(), 42);
      // The control leaves the cell, and the flag that says there is one has to go with it. held
      // is not used after this.
      cell.control_release();
      EXPECT_EQ(cell.control_get(), nullptr);
      EXPECT_FALSE(cell.flags.has(CellFlag::Control));
    }
  }
  // A null pointer must be accepted.
  delete_control(nullptr);
}

// A change made in the box itself goes up through the table, which notes the row and marks itself
// as modified, and on to the window. The second half applies the switch column to rows whose
// checks are already set.
TEST_F(TableCells, AnEmbeddedControlsChangeIsKeptAndToldAndTheRowSwitchAppliesToEveryRow) {
  table_setup(table, host, {"Name"}, {{"a"}, {"b"}, {"c"}});
  TableColumn* boxes = table.column_add_plain("On", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  boxes->type = TableColumnType::Control;
  boxes->control_type = 2;
  boxes->id = 7;
  EXPECT_TRUE(table.column_id_used(7));
  // 0 is not reported as an id in use, although column 0 was given none of its own.
  EXPECT_FALSE(table.column_id_used(0));
  EXPECT_FALSE(table.column_id_used(8));
  for (int32_t r = 0; r < 3; ++r) ASSERT_TRUE(table.cell_control_set(r, 1, std::make_unique<CheckboxControl>()));
  // Cleared along with the log, so that both can only be set again by the box's own change.
  table.options_set(ControlOption::Modified, false);
  log.clear();
  // The box checked by itself reports through the table to the window.
  auto* box = static_cast<CheckboxControl*>(table.cell_control_get(2, 1));
  box->display_set(true);  // a box reports only while it shows
  ASSERT_TRUE(box->check_set(true, CheckSetFlag::None));
  EXPECT_NE(std::find(log.begin(), log.end(), "control changed 2,1"), log.end());
  EXPECT_EQ(table.cell_control_changed_row(1), 2);
  EXPECT_TRUE(table.options_has(ControlOption::Modified));
  // The switch's checks set without enabling, then applied at once.
  table.row_switch_column = 1;
  table.table_options.set(TableOption::SwitchEnablesWhenChecked, true);
  table.checks_from_row_switch();
  EXPECT_TRUE(table.cell_editable(2, 0));
  EXPECT_FALSE(table.cell_editable(0, 0));
  EXPECT_FALSE(table.cell_editable(1, 0));
  table.table_options.set(TableOption::SwitchEnablesWhenChecked, false);
  table.checks_from_row_switch();
  EXPECT_FALSE(table.cell_editable(2, 0));
  EXPECT_TRUE(table.cell_editable(0, 0));
}

TEST_F(TableCells, TextFormsConvertCopySwapAndTrim) {
  table_setup(table, host, {"A", "B"}, {{"caf\xE9", "  two   blanks  "}});
  // The row now has one 8-bit cell and one UTF-16 cell, which the swap and the copy need.
  table.cell_wide_set(0, 1, true);
  EXPECT_EQ(cells_u16(table.cell_display_text_get(0, 0)), u"caf\u00e9");
  // A swap between an 8-bit and a UTF-16 cell keeps both texts.
  EXPECT_TRUE(table.cell_swap(0, 0, 0, 1));
  EXPECT_EQ(cells_u16(table.cell_display_text_get(0, 0)), u"  two   blanks  ");
  EXPECT_EQ(cells_u16(table.cell_display_text_get(0, 1)), u"caf\u00e9");
  // The cell that was UTF-16 is still so after the swap, though its text now comes from the 8-bit
  // one.
  EXPECT_TRUE(table.cell_is_wide(0, 1));
  // Returns the number of characters taken out: 2 in front, 2 at the end, and 2 of the 3 blanks
  // between the words, 6 in all.
  EXPECT_EQ(table.cell_trim(0, 0, CellTrimFlag::Leading | CellTrimFlag::Trailing | CellTrimFlag::BlankRuns), 6);
  EXPECT_EQ(std::string(table.cell_text_get(0, 0).c_str()), "two blanks");
  // There is no row 5. A cell that does not exist gives -1, so 0 can still mean that nothing had
  // to be trimmed.
  EXPECT_EQ(table.cell_trim(5, 0, CellTrimFlag::Leading), -1);
  // The source comes first and the target second, each as row and column.
  EXPECT_TRUE(table.cell_copy(0, 1, 0, 0));
  EXPECT_EQ(cells_u16(table.cell_display_text_get(0, 0)), u"caf\u00e9");
  // The copy took the UTF-16 form; raw text keeps its line breaks in an
  // 8-bit cell only.
  EXPECT_TRUE(table.cell_is_wide(0, 0));
  EXPECT_TRUE(table.cell_text_set_raw(0, 0, "a\r\nb"));
  EXPECT_EQ(std::string(table.cell_text_get(0, 0).c_str()), "a b");
  table.cell_wide_set(0, 0, false);
  EXPECT_TRUE(table.cell_text_set_raw(0, 0, "a\r\nb"));
  EXPECT_EQ(std::string(table.cell_text_get(0, 0).c_str()), "a\r\nb");
  // A text without a number in it reads as 0.
  EXPECT_EQ(table.cell_int_get(0, 1), 0);
  table.cell_text_set(0, 0, " -1,234x");
  // The two readings differ at the comma: the integer passes over it and goes on to the x, giving
  // -1234, while the double stops there and gives -1.
  EXPECT_EQ(table.cell_int_get(0, 0), -1234);
  EXPECT_EQ(table.cell_double_get(0, 0, 9.5), -1.0);
  table.cell_text_set(0, 0, " \t ");
  // The value passed in comes back when the cell holds nothing but blanks and tabs. It was not
  // used above, where the text began with a number.
  EXPECT_EQ(table.cell_double_get(0, 0, 9.5), 9.5);
}

TEST_F(TableCells, DatesGoThroughTheLocalesFormats) {
  table_setup(table, host, {"When"}, {{""}});
  // Starts without date or time, so the value holds just what is set below.
  DateTime when = DateTime::none();
  when.set_date(2024, 3, 7);
  when.hour = 14;
  when.minute = 5;
  when.second = 9;
  ASSERT_TRUE(table.cell_date_set(0, 0, when));
  EXPECT_FALSE(table.cell_is_empty(0, 0));
  // The cell keeps the date as text, so reading it back has to undo the format used for writing.
  // Both directions must follow the same locale settings, or day and month could change places.
  DateTime back = table.cell_date_get(0, 0);
  EXPECT_EQ(back.year, 2024);
  EXPECT_EQ(back.month, 3);
  EXPECT_EQ(back.day, 7);
  EXPECT_EQ(back.hour, 14);
  EXPECT_EQ(back.minute, 5);
  // A date without its time is written as an empty text.
  when.time_clear();
  table.cell_date_set(0, 0, when);
  // The cell held a full date before, so its emptiness shows that the old text was replaced and
  // not left standing.
  EXPECT_TRUE(table.cell_is_empty(0, 0));
}

}  // namespace
