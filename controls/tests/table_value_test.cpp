// The table's value as comma-separated text: its bytes in each encoding,
// the columns that never leave the table (passwords above all), the round
// trip of every column type, a text that cannot be read whole refused with
// the table left as it was, and the saved record through an INI store,
// byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/tests/table_test_support.h"
#include "controls/window/tw_window.h"
#include "storage/tw_ini.h"

namespace {

// Checks TableControl's comma-separated value by moving a Var of raw bytes between tables with
// value_get and value_set, and by saving and loading a window that owns a table. The helpers turn
// Var bytes into std::string and back and flatten a table into UTF-16 cell texts, so two tables
// compare as two vectors. In the round trips the writing table is filled, while the reading one
// gets only the same columns. The value kind must be Csv before a table gives or takes a value;
// text_encoding 0 gives 8-bit text, 1 UTF-8 and 2 little-endian UTF-16, the last two led by a byte
// order mark.
std::string value_bytes_of(const Var& v) { return std::string(v.text.data ? v.text.data : "", v.text.length); }

Var value_bytes_var(const std::string& bytes) {
  Var v;
  v.set_bytes(bytes.data(), static_cast<int>(bytes.size()));
  return v;
}

// Right for ASCII only: "a" becomes the bytes 61 00. No byte order mark is added, so the result
// can also be searched for in the middle of a value.
std::string value_utf16le(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

// Every cell's UTF-16 text form, row by row.
std::vector<std::u16string> value_cells_of(const TableControl& table) {
  std::vector<std::u16string> out;
  for (int32_t r = 0; r < table.row_count(); ++r) {
    for (int32_t c = 0; c < table.column_count(); ++c) {
      String w;
      table.cell_to_text(r, c, w);
      // The cell at row r, column c lands at index r * column_count + c, which the round trip test
      // counts on. Passing the length keeps a text whole whatever characters it holds.
      out.emplace_back(w.length ? w.w_str() : u"", w.length_wide());
    }
  }
  return out;
}

class TableValue : public WindowTest {
 protected:
  Log log;
  // Keeps a pointer to log, so log has to be declared before it: it is then built first and
  // destroyed last.
  TableHost host{&log};
};

// Columns of every kind the value carries, and one row of awkward texts.
void value_typed_table(TableControl& table, ControlHost& host, bool fill) {
  table.name_set("Grid");
  table.window_set(&host);
  table.value_kind_set(TableValueKind::Csv);
  table.column_add("Name", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  table.column_add_int("Count", ColumnFlag::None, ColumnLayoutFlag::None, 1.0, kUnsetInt);
  table.column_add_check("Done", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  TableColumn* colour = table.column_add_plain("Colour", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  colour->type = TableColumnType::Colour;
  table.column_add("Note", ColumnFlag::MultiLine, ColumnLayoutFlag::None, 1.0);
  table.column_add("Wide", ColumnFlag::WideCells, ColumnLayoutFlag::None, 1.0);
  if (!fill) return;
  // One text per column, in the order the columns were added above. Between them the rows hold
  // doubled quotes, a line break, several separators, the lowest 32-bit integer, a surrogate pair
  // and empty cells.
  const char16_t* rows[][6] = {
      {u"he said \"hi\"", u"12", u"X", u"FF8000", u"two\r\nlines", u"\u00e9t\u00e9"},
      {u" leading blank", u"", u"", u"000000", u"a;b|c", u"\u4e2d\U0001F600"},
      {u"#hash", u"-2147483648", u"X", u"0080FF", u"'quote", u""},
      {u"", u"7", u"", u"FFFFFF", u"", u"tab\there"},
  };
  for (const auto& texts : rows) {
    const int32_t r = table.row_add();
    for (int32_t c = 0; c < 6; ++c) table.cell_from_text(r, c, wide_of(texts[c]));
  }
}

TEST_F(TableValue, TheValueBytesInEachEncoding) {
  // Only the cell with a comma in it is quoted; the titles and the plain x stand bare.
  const std::string body = "Name,Note\r\n\"a,b\",x\r\n";
  struct Case {
    int32_t encoding;
    std::string bytes;
  };
  for (const Case& c : {Case{0, body}, Case{1, "\xEF\xBB\xBF" + body}, Case{2, "\xFF\xFE" + value_utf16le(body)}}) {
    SCOPED_TRACE(c.encoding);
    TableControl table;
    table_setup(table, host, {"Name", "Note"}, {{"a,b", "x"}});
    table.value_kind_set(TableValueKind::Csv);
    table.text_encoding = c.encoding;
    Var v;
    table.value_get(v);
    EXPECT_EQ(v.type, kVarString);
    EXPECT_EQ(value_bytes_of(v), c.bytes);
  }
}

TEST_F(TableValue, PasswordReadOnlyAndUnexportedColumnsNeverLeave) {
  for (int32_t encoding : {0, 1, 2}) {
    SCOPED_TRACE(encoding);
    TableControl table;
    table_setup(table, host, {"User"}, {});
    table.column_add("Password", ColumnFlag::None, ColumnLayoutFlag::Password, 1.0);
    table.column_add_plain("Shown", ColumnFlag::ReadOnly, ColumnLayoutFlag::None, 1.0);
    table.column_add("Hidden", ColumnFlag::NotExported, ColumnLayoutFlag::None, 1.0);
    table.row_add();
    table.cell_text_set(0, 0, "ann");
    table.cell_text_set(0, 1, "s3cret");
    table.cell_text_set(0, 2, "ro");
    table.cell_text_set(0, 3, "kept");
    EXPECT_TRUE(table.column_choices_get(1)->is_password());
    EXPECT_FALSE(table.column_leaves_table(1));
    table.value_kind_set(TableValueKind::Csv);
    table.text_encoding = encoding;
    Var v;
    table.value_get(v);
    const std::string bytes = value_bytes_of(v);
    // The password is looked for in both byte forms, because in encoding 2 a zero byte follows
    // each character and the narrow form could not match.
    for (const std::string& secret : {std::string("s3cret"), value_utf16le("s3cret"), std::string("Password"),
                                      std::string("ro"), std::string("kept")}) {
      EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
    }
    // Shows that the value was really written; an empty one would pass the searches above.
    EXPECT_NE(bytes.find(encoding == 2 ? value_utf16le("ann") : "ann"), std::string::npos);
  }
}

TEST_F(TableValue, EveryColumnTypeComesBackInEveryEncoding) {
  for (int32_t encoding : {0, 1, 2}) {
    SCOPED_TRACE(encoding);
    TableControl written;
    value_typed_table(written, host, true);
    written.text_encoding = encoding;
    Var v;
    written.value_get(v);
    TableControl read;
    // The columns must exist before value_set, since the text carries titles and cells but no
    // column types.
    value_typed_table(read, host, false);
    ASSERT_TRUE(read.value_set(v));
    std::vector<std::u16string> expected = value_cells_of(written);
    if (encoding == 0) {
      // 8-bit text keeps what the ANSI code page has.
      for (size_t i = 5; i < expected.size(); i += 6) {
        for (char16_t& c : expected[i]) {
          if (c > 0xFF) c = u'?';
        }
      }
      // The loop goes by UTF-16 units and has left three marks here, one for U+4E2D and two for
      // the surrogate pair, so the text is set by hand.
      expected[11] = u"??";  // the CJK character and the pair of the emoji, one mark each
    }
    EXPECT_EQ(value_cells_of(read), expected);
  }
}

TEST_F(TableValue, ATextThatCannotBeReadWholeLeavesTheTableAsItWas) {
  TableControl table;
  table_setup(table, host, {"Name", "Note"}, {{"keep", "me"}});
  table.value_kind_set(TableValueKind::Csv);
  struct Case {
    const char* name;
    std::string text;
  };
  // The first case has a good line, a,b, before the bad one, so rows taken over before the fault
  // is met would show in the row count.
  const std::vector<Case> refused = {
      {"a line with a field too many", "Name,Note\r\na,b\r\nc,d,e\r\n"},
      {"a line with a field too few", "Name,Note\r\na\r\n"},
      {"an unclosed quote", "Name,Note\r\n\"a,b\r\n"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(table.value_set(value_bytes_var(c.text)));
    EXPECT_EQ(table.row_count(), 1);
    EXPECT_EQ(table_column_texts(table, 0), (std::vector<std::string>{"keep"}));
  }
  // Unknown titles are skipped; tabs separate too; blank lines are nothing.
  table.column_add_int("Count", ColumnFlag::None, ColumnLayoutFlag::None, 1.0, kUnsetInt);
  // Columns are found by title, whatever their order or case: "name" fills Name. 12abc is read as
  // 12. The last line holds only empty fields, yet it counts as a row, unlike the blank line
  // before it, which makes two rows.
  ASSERT_TRUE(table.value_set(value_bytes_var("Count\tOther\tname\r\n12abc\tx\ty\r\n\r\n\"\"\t\t\r\n")));
  ASSERT_EQ(table.row_count(), 2);
  EXPECT_EQ(table.cell_int_get(0, 2), 12);
  EXPECT_EQ(std::string(table.cell_text_get(0, 0).c_str()), "y");
  EXPECT_TRUE(table.cell_is_empty(1, 2));
  // An empty value empties the table.
  ASSERT_TRUE(table.value_set(Var()));
  EXPECT_EQ(table.row_count(), 0);
  EXPECT_TRUE(table.value_is_default());
}

TEST_F(TableValue, ATableWithoutTheKindHasNoValue) {
  TableControl table;
  table_setup(table, host, {"A"}, {{"x"}});
  Var v;
  v.set_cstr("untouched");
  table.value_get(v);
  EXPECT_EQ(value_bytes_of(v), "untouched");
  // The answer is true although nothing is taken over, so true alone does not prove that the table
  // changed.
  EXPECT_TRUE(table.value_set(value_bytes_var("A\r\ny\r\n")));
  EXPECT_EQ(table_column_texts(table, 0), (std::vector<std::string>{"x"}));
  // Being default depends on the rows, even without a value kind: one row makes it false, and
  // removing that row makes it true.
  EXPECT_FALSE(table.value_is_default());
  table.rows_remove(0, 0, RowRemoveFlag::None, 0);
  EXPECT_TRUE(table.value_is_default());
}

// A window holding one table of every column type.
struct GridWindow : Window {
  TableControl grid;
  explicit GridWindow(bool fill, int32_t encoding) {
    value_typed_table(grid, *this, fill);
    grid.text_encoding = encoding;
  }
  // Runs while both the grid and the Window base are still whole, so the grid lets go of its host
  // before either is destroyed.
  ~GridWindow() override { grid.window_set(nullptr); }
  void moved() override {}
  void size_changed(int, int) override {}
};

TEST_F(TableValue, TheSavedRecordComesBackByteForByte) {
  for (int32_t encoding : {0, 1, 2}) {
    SCOPED_TRACE(encoding);
    const std::string first = root_ + "/first" + std::to_string(encoding) + ".ini";
    const std::string second = root_ + "/second" + std::to_string(encoding) + ".ini";
    std::vector<std::u16string> saved;
    {
      // This window and its store end with the block, so the rebuilt grid can get its rows only
      // from the file.
      GridWindow window(true, encoding);
      saved = value_cells_of(window.grid);
      IniStore store;
      store.file_set(path_string(first));
      // Picks the direction: the same state_exchange call saves with this set and loads in the
      // reading store below, which leaves it alone.
      store.writing = true;
      store.section_set("S");
      window.state_exchange(store, StateExchangeFlag::Values);
    }
    const std::string text = file_text(first);
    // The key is the name given to the table by value_typed_table.
    EXPECT_NE(text.find("Grid="), std::string::npos);
    GridWindow rebuilt(false, encoding);
    IniStore reading;
    reading.file_set(path_string(first));
    reading.section_set("S");
    rebuilt.state_exchange(reading, StateExchangeFlag::Values);
    EXPECT_EQ(rebuilt.grid.row_count(), 4);
    // Encoding 0 has already turned the second row's Wide text into question marks, so those cells
    // cannot equal the saved ones.
    if (encoding != 0) {
      EXPECT_EQ(value_cells_of(rebuilt.grid), saved);
    }
    IniStore again;
    again.file_set(path_string(second));
    again.writing = true;
    again.section_set("S");
    rebuilt.state_exchange(again, StateExchangeFlag::Values);
    // Holds for encoding 0 too, because a question mark read from the first file is written as the
    // same byte again.
    EXPECT_EQ(file_text(second), text);
  }
}

}  // namespace
