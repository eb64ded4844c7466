// The table window and the CSV import's column mapping headless: a table's
// import asking the mapping window (names preset as the choice list
// compares them, a hidden column not offered, "Reset table contents" only
// with rows), the mapping applied, the two refused mappings reopening the
// window after their message, Cancel leaving the table alone; the table
// window's button-command mode, a chosen row and its settings file.
#include <functional>
#include <string>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "window/tw_keys.h"
#include "system/tw_clipboard.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/control/tw_command_ids.h"
#include "controls/table/tw_table.h"
#include "core/tw_codepage_convert.h"
#include "controls/tests/controls_test_support.h"
#include "controls/tests/input_test_support.h"
#include "storage/tw_ini.h"
#include "tools/tablewin/tw_table_window.h"
#include "tools/tw_tools.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_flags.h"

namespace {

// What the running test does in the mapping window. The hook set in SetUp captures nothing and
// reaches the test's lambda through this static, which can be swapped between imports without
// setting the hook again.
std::function<void(CsvImportWindow&)>& csv_act() {
  static std::function<void(CsvImportWindow&)> act;
  return act;
}

std::string cell(const TableControl& t, int32_t row, int32_t column) { return t.cell_text_get(row, column).c_str(); }

// Gives each test a table with two visible columns and a hidden one, and a hook that hands each
// mapping window to csv_act(). A test sets csv_act(), calls import(), and checks what its lambda
// recorded once import() has returned.
class CsvImportWindowTest : public InputTest {
 protected:
  TableControl table;

  void SetUp() override {
    InputTest::SetUp();
    tools_install();
    csv_act() = nullptr;
    csv_import_window_hook_set([](CsvImportWindow& w) {
      if (csv_act()) csv_act()(w);
    });
    table.column_add("Name", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
    table.column_add("Size", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
    table.column_add("Secret", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
    // Hidden column 2 must not turn up among the choices; the first test expects just "Name=0" and
    // "Size=1".
    table.column_hidden_set(2, true);
    place(&table, 120);
  }
  void TearDown() override {
    table.window_set(nullptr);
    csv_import_window_hook_set(nullptr);
    // The stored lambda refers to locals of the finished test by reference, so it is dropped here
    // and cannot be called later.
    csv_act() = nullptr;
    tools_uninstall();
    InputTest::TearDown();
  }
  // Lists the choices of the mapping table's column 1 as "name=data", where the data is the index
  // of the target column: "Size=1" for the second one. The wide texts are turned into UTF-8 (code
  // page 65001) to compare them as plain strings.
  static std::vector<std::string> choices_of(CsvImportWindow& w) {
    std::vector<std::string> names;
    Combobox* choices = w.table->column_choices_get(1);
    for (const ListboxEntry& e : choices->list.entries) {
      String narrow;
      wide_string_to_multibyte(e.text_wide, &narrow, 65001, "?", 0);
      names.push_back(std::string(narrow.c_str()) + "=" + std::to_string(e.data));
    }
    return names;
  }
  // Runs a whole import from bytes in memory. The flags leave out the charset question and the
  // progress display, so the mapping window is what the test has to answer.
  bool import(const char* csv) {
    return table.imports().csv_import_bytes(String(csv), CsvImportFlag::NoCharsetQuestion | CsvImportFlag::NoProgress, 0, 0,
                                  nullptr);
  }
};

TEST_F(CsvImportWindowTest, NamesArePresetAndTheMappingIsApplied) {
  std::vector<std::string> offered, imported_names;
  std::vector<int32_t> preset;
  bool reset_enabled = true;
  std::string title;
  // Runs inside import(), while the mapping window is open. The preset state is recorded before
  // any cell is changed, and OK comes last because it ends the window.
  csv_act() = [&](CsvImportWindow& w) {
    offered = choices_of(w);
    preset = w.mapping();
    reset_enabled = w.check_box()->is_enabled();
    title = w.window_identity().title.c_str();
    for (int32_t row = 0; row < w.table->row_count(); ++row) imported_names.push_back(cell(*w.table, row, 0));
    // "Other" goes into Size, "size" is not imported.
    w.table->cell_choice_set(1, 1, 1);
    // Emptying the choice leaves the CSV column out. Left at its preset, "size" would share column
    // 1 with "Other", and two columns onto one are refused.
    w.table->cell_text_set(2, 1, "");
    w.command_message(kCommandOk, 0);
  };
  ASSERT_TRUE(import("name,Other,size\r\nalpha,1,x\r\nbeta,2,y\r\n"));
  EXPECT_EQ(offered, (std::vector<std::string>{"Name=0", "Size=1"}));
  // One entry for each CSV column, holding the table column or -1: "name" finds Name despite its
  // case, "Other" matches nothing, "size" finds Size.
  EXPECT_EQ(preset, (std::vector<int32_t>{0, -1, 1}));
  EXPECT_EQ(imported_names, (std::vector<std::string>{"name", "Other", "size"}));
  EXPECT_FALSE(reset_enabled);  // the table had no rows
  EXPECT_EQ(title, "Import From CSV File");
  ASSERT_EQ(table.row_count(), 2);
  EXPECT_EQ(cell(table, 0, 0), "alpha");
  // The 1 comes from "Other"; had the preset mapping been used, this cell would hold the "x" of
  // the "size" column.
  EXPECT_EQ(cell(table, 0, 1), "1");
  EXPECT_EQ(cell(table, 1, 1), "2");

  // With rows, "Reset table contents" is offered and discards them.
  csv_act() = [&](CsvImportWindow& w) {
    reset_enabled = w.check_box()->is_enabled();
    w.check_box()->checked_set(true);
    w.command_message(kCommandOk, 0);
  };
  ASSERT_TRUE(import("Name,Size\r\ngamma,3\r\n"));
  EXPECT_TRUE(reset_enabled);
  // The first import left two rows, so a single row shows that they were discarded before "gamma"
  // came in.
  ASSERT_EQ(table.row_count(), 1);
  EXPECT_EQ(cell(table, 0, 0), "gamma");
}

TEST_F(CsvImportWindowTest, RefusedMappingsReopenTheWindowAndCancelChangesNothing) {
  struct Case {
    const char* name;
    // Makes the mapping invalid the first time the window opens; the message is the one expected
    // after OK.
    std::function<void(CsvImportWindow&)> first;
    std::u16string message;
  };
  const Case cases[] = {
      {"none chosen",
       [](CsvImportWindow& w) {
         // With every choice emptied, no CSV column has a target.
         for (int32_t row = 0; row < w.table->row_count(); ++row) w.table->cell_text_set(row, 1, "");
       },
       u"You must choose at least one column to import."},
      {"two onto one",
       [](CsvImportWindow& w) {
         // Both CSV columns are put onto table column 0, Name.
         w.table->cell_choice_set(0, 1, 0);
         w.table->cell_choice_set(1, 1, 0);
       },
       u"Two Import Columns cannot map to the same Table Column."},
  };
  // A row that is there before the import, so that a refused and then cancelled import can be seen
  // to leave the table as it was.
  table.row_add();
  table.cell_text_set(0, 0, "kept");
  for (const Case& c : cases) {
    boxes_seen().clear();
    int opened = 0;
    // Called once for each opening. The first sends the bad mapping with OK, the second cancels,
    // which ends the import; hence two openings, one message box and a false result.
    csv_act() = [&](CsvImportWindow& w) {
      if (++opened == 1) {
        c.first(w);
        w.command_message(kCommandOk, 0);
      } else {
        w.command_message(kCommandCancel, 0);
      }
    };
    EXPECT_FALSE(import("Name,Size\r\nalpha,1\r\n")) << c.name;
    EXPECT_EQ(opened, 2) << c.name;
    ASSERT_EQ(boxes_seen().size(), 1u) << c.name;
    EXPECT_EQ(boxes_seen()[0].text, c.message) << c.name;
    ASSERT_EQ(table.row_count(), 1) << c.name;
    EXPECT_EQ(cell(table, 0, 0), "kept") << c.name;
  }
}

TEST_F(CsvImportWindowTest, TheTableColumnsClearButtonLeavesItsColumnOut) {
  std::string tip;
  std::vector<int32_t> before, after;
  csv_act() = [&](CsvImportWindow& w) {
    before = w.mapping();
    // The clear button belongs to the cell's editor, so the choice cell of the first CSV column
    // has to be in edit before the button can be looked up.
    ASSERT_TRUE(w.table->cell_edit(0, 1, CellEditFlag::None));
    Editbox* editor = w.table->cell_editor.get();
    ASSERT_NE(editor, nullptr);
    ButtonControl* clear = nullptr;
    // Found by its command and not by its position, so other feature buttons in the editor do not
    // matter.
    for (ButtonControl* b : editor->feature_buttons) {
      if (b->commands.main == command_value(CommandId::SelectionClear)) clear = b;
    }
    ASSERT_NE(clear, nullptr);
    tip = clear->balloon().text.c_str();
    // Pressed through the window, as the mouse presses it.
    const Rect r = clear->rect_get();
    const Point middle((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // Packs the point as a mouse message does, y in the high 16 bits and x in the low 16: (30, 12)
    // becomes 0x000C001E.
    const LPARAM at = static_cast<LPARAM>((static_cast<uint32_t>(middle.y) << 16) | static_cast<uint32_t>(middle.x));
    w.button_message(0, true, MK_LBUTTON, at, 5000);
    w.button_message(0, false, 0, at, 5050);
    // Closed before mapping() is read, so that the mapping is taken with no edit open on the cell.
    w.table->cell_editor_close(EditorCloseFlag::None);
    after = w.mapping();
    w.command_message(kCommandOk, 0);
  };
  ASSERT_TRUE(import("Name,Size\r\nalpha,1\r\n"));
  EXPECT_EQ(tip, "Clear the selection so that the column is not imported.");
  EXPECT_EQ(before, (std::vector<int32_t>{0, 1}));
  // Clearing the first choice turns 0 into -1 and leaves the second alone, so "alpha" is not
  // imported and the Name cell stays empty below.
  EXPECT_EQ(after, (std::vector<int32_t>{-1, 1}));
  ASSERT_EQ(table.row_count(), 1);
  EXPECT_EQ(cell(table, 0, 0), "");
  EXPECT_EQ(cell(table, 0, 1), "1");
}

class TableWindowTest : public InputTest {};

// The window with what a test does once it waits.
struct ActingTableWindow : TableWindow {
  std::function<void(TableWindow&)> act;
  // Runs the test's action just before the window would wait for input. If the action has not
  // ended the window, Cancel does, so run() returns without a user. is_alive() is asked first
  // because the action may have destroyed the window, and its members may be read only after that.
  void before_loop() override {
    if (act) act(*this);
    if (WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
  }
};

TEST_F(TableWindowTest, ButtonCommandsChosenRowsAndSettings) {
  const String file((root_ + "/table.ini").c_str());
  struct Case {
    const char* name;
    std::function<void(TableWindow&)> act;
    int32_t result;
    int32_t chosen;
  };
  const Case cases[] = {
      {"button command", [](TableWindow& w) { w.command_message(4711, 0); }, 4711, -1},
      {"chosen row", [](TableWindow& w) { w.host_notices().table_cell_double_click(w.table, 1, 0); }, 77, 1},
      {"cancel", [](TableWindow& w) { w.command_message(kCommandCancel, 0); }, 0, -1},
  };
  // Each case builds a new window but binds the same settings file, so the check box state passes
  // from one case to the next.
  for (const Case& c : cases) {
    ActingTableWindow window;
    window.table->column_add("Item", ColumnFlag::ReadOnly, ColumnLayoutFlag::None, 1.0);
    for (const char* item : {"one", "two", "three"}) window.table->cell_text_set(window.table->row_add(), 0, item);
    window.buttons_end_window = true;
    window.default_command = 77;
    window.description_set("Pick one.");
    window.check_box_add("Remember", true);
    window.button_add("Go", 4711, "Go on.", nullptr);
    window.button_row_set(1);
    window.settings_bind(file, String("Picks"));
    bool checked_at_start = false;
    // Notes the state the window started with, then unchecks the box. The first window starts
    // checked as built; the later ones start unchecked from the file.
    window.act = [&](TableWindow& w) {
      checked_at_start = w.check_box()->checked_get();
      w.check_box()->checked_set(false);
      c.act(w);
    };
    ASSERT_TRUE(window.open(nullptr, "Picks")) << c.name;
    EXPECT_EQ(window.run(0), c.result) << c.name;
    EXPECT_EQ(window.chosen_row, c.chosen) << c.name;
    // The first run starts as built; the check box's state is kept after.
    EXPECT_EQ(checked_at_start, &c == &cases[0]) << c.name;
    String stored;
    ASSERT_TRUE(ini_string_get(&stored, "Picks", "CheckBox", file)) << c.name;
  }
  // A window never run has read nothing and writes nothing.
  EXPECT_EQ(-1, TableWindow().run(0));
}

// A table that counts the window's fills.
struct CountingTable : TableControl {
  int loads = 0;
  void rows_loaded() override {
    ++loads;
    TableControl::rows_loaded();
  }
};

struct CountingTableWindow : TableWindow {
  CountingTable* counting;
  std::function<void(TableWindow&)> act;
  // The base class is built first with the new table and keeps it as table; counting is the same
  // object under its real type, so the downcast holds.
  CountingTableWindow() : TableWindow(new CountingTable()) { counting = static_cast<CountingTable*>(table); }
  void before_loop() override {
    if (act) act(*this);
    if (WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
  }
};

TEST_F(TableWindowTest, RunFillsUnlessTheOwnerDoesAndRestoresTheFocusCell) {
  struct Case {
    const char* name;
    TableFill fill;
    FlagWord<TableWindowRunFlag> flags;
    int32_t first_row;
    // The fills expected over both runs: one for each run when the window fills the table, none
    // when its owner does.
    int loads;
    int32_t row, column;  // the focus cell of the second run
  };
  // The first run leaves the focus on cell (2, 1). With RestoreFocusCell the second run returns
  // there although it is given row 0; without the flag it starts at the given row 1, still in
  // column 1.
  const Case cases[] = {
      {"restored", TableFill::ByWindow, TableWindowRunFlag::RestoreFocusCell, 0, 2, 2, 1},
      {"first row", TableFill::ByWindow, TableWindowRunFlag::None, 1, 2, 1, 1},
      {"filled by its owner", TableFill::ByOwner, TableWindowRunFlag::RestoreFocusCell, 0, 0, 2, 1},
  };
  for (const Case& c : cases) {
    CountingTableWindow window;
    window.table->column_add("Name", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
    window.table->column_add("Size", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
    for (const char* item : {"one", "two", "three"}) window.table->cell_text_set(window.table->row_add(), 0, item);
    window.table_fill = c.fill;
    window.description_set("Pick one.");
    window.check_box_add("Remember", false);
    // Moves the focus without opening an editor. It does not end the window, so before_loop()
    // cancels it and run() returns 0.
    window.act = [](TableWindow& w) { w.table->cell_edit(2, 1, CellEditFlag::FocusOnly); };
    ASSERT_TRUE(window.open(nullptr, "Cells")) << c.name;
    EXPECT_EQ(window.run(0), 0) << c.name;
    // Opened again, the second run starts where the flags say.
    int32_t row = -1, column = -1;
    // Row and column start at -1, which no case expects, so an action that never ran would fail
    // the checks.
    window.act = [&](TableWindow& w) { w.table->cell_focus_get(row, column); };
    ASSERT_TRUE(window.open(nullptr, "Cells")) << c.name;
    EXPECT_EQ(window.run(c.first_row, c.flags), 0) << c.name;
    EXPECT_EQ(window.counting->loads, c.loads) << c.name;
    EXPECT_EQ(row, c.row) << c.name;
    EXPECT_EQ(column, c.column) << c.name;
    // The window's texts are small print; the check box row a little larger.
    EXPECT_DOUBLE_EQ(window.description()->font_choice().scale, 0.65) << c.name;
    EXPECT_DOUBLE_EQ(window.check_box()->font_choice().scale, 0.7) << c.name;
  }
}

// What the statistics window showed, and what the test then pressed.
struct StatisticsSeen {
  std::string title;
  std::vector<std::pair<std::string, std::string>> rows;  // in the window's order
  std::vector<std::string> buttons;
  bool sorted = false;
  // The command sent once the window has been looked at. Cancel is the default; a test that wants
  // Copy sets kCommandOk before opening the window.
  int32_t press = kCommandCancel;
  int shown = 0;
};

StatisticsSeen& statistics_seen() {
  static StatisticsSeen seen;
  return seen;
}

// Converts to UTF-8 and gives an empty string for a null c_str(), from which a std::string must
// not be built.
std::string statistics_utf8(const String& wide) {
  String narrow;
  wide_string_to_multibyte(wide, &narrow, 65001, "?", 0);
  return narrow.c_str() ? narrow.c_str() : "";
}

// The hook for the statistics window: copies what it shows into statistics_seen() and then answers
// it with the chosen command. The command comes last, since it may end the window whose table and
// buttons are being read.
void statistics_look(StatisticsTableWindow& window) {
  StatisticsSeen& seen = statistics_seen();
  ++seen.shown;
  const WindowIdentity& id = window.window_identity();
  // The wide title is used when it has a length, otherwise the narrow one.
  seen.title = id.title_wide.length ? statistics_utf8(id.title_wide) : std::string(id.title.c_str() ? id.title.c_str() : "");
  TableControl& t = *window.table;
  seen.rows.clear();
  for (int32_t line = 0; line < t.row_count(); ++line) {
    // Goes from the line on display to the table's row. In a sorted table the two differ, and the
    // tests check the order on display.
    const int32_t row = t.row_at_position(line);
    seen.rows.emplace_back(statistics_utf8(t.cell_display_text_get(row, 0)),
                           statistics_utf8(t.cell_display_text_get(row, 1)));
  }
  seen.buttons.clear();
  for (ButtonControl* b : window.buttons()) seen.buttons.push_back(statistics_utf8(b->caption));
  seen.sorted = t.sort_columns[0] == 0;
  window.command_message(seen.press, 0);
}

class StatisticsTableTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    tools_install();
    // Back to the defaults, so that neither the count nor a press set by an earlier test carries
    // over.
    statistics_seen() = StatisticsSeen();
    statistics_table_hook_set(statistics_look);
  }
  void TearDown() override {
    statistics_table_hook_set(nullptr);
    tools_uninstall();
    InputTest::TearDown();
  }
};

TEST_F(StatisticsTableTest, CtrlSShowsTheEditboxReportAsASortedTableWithCopy) {
  Editbox box;
  box.edit_options.add(EditOption::MultiLine);
  place(&box, 60);
  box.text_set("one two\nthree");
  ASSERT_TRUE(box.focus_request());
  // Copy closes the window with the whole report on the clipboard.
  statistics_seen().press = kCommandOk;
  // The window is opened, read and answered while the key is being handled, so statistics_seen()
  // is complete on return.
  keys({{'S', kKeyFlagCtrl}});
  const StatisticsSeen& seen = statistics_seen();
  ASSERT_EQ(seen.shown, 1);
  EXPECT_EQ(seen.title, "Editbox Statistics");
  EXPECT_EQ(seen.buttons, (std::vector<std::string>{"Copy", "Close"}));
  EXPECT_TRUE(seen.sorted);
  ASSERT_FALSE(seen.rows.empty());
  // The statistic without its colon; the rows in the order of the names.
  bool characters = false;
  for (size_t i = 0; i < seen.rows.size(); ++i) {
    if (seen.rows[i].first == "All/Characters") {
      characters = true;
      // "one two" is 7 characters, the line break 1 and "three" 5, which makes 13.
      EXPECT_EQ(seen.rows[i].second, "13");
    }
    EXPECT_EQ(seen.rows[i].first.find(':'), std::string::npos) << seen.rows[i].first;
    if (i > 0) {
      EXPECT_LE(seen.rows[i - 1].first, seen.rows[i].first);
    }
  }
  EXPECT_TRUE(characters);
  String clipboard;
  ASSERT_TRUE(clipboard_data_get(&clipboard, CF_UNICODETEXT));
  const std::string copied = statistics_utf8(clipboard);
  // rfind() from position 0 tests for a prefix. The copied text keeps the colon after the name and
  // puts a tab before the value, while the names in the table carry no colon.
  EXPECT_EQ(copied.rfind("All/Characters:\t13\r\n", 0), 0u) << copied;
}

TEST_F(StatisticsTableTest, TheTablesReportIsATableWithCloseAlone) {
  TableControl table;
  table.column_add("Name", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  for (const char* item : {"a", "b", "c"}) table.cell_text_set(table.row_add(), 0, item);
  place(&table, 120);
  // Runs the command directly, without a key. The press is still Cancel here, which closes the
  // window after statistics_look() has read it.
  table.command_run(command_value(CommandId::TableStatistics), CommandRunFlag::None, 0);
  const StatisticsSeen& seen = statistics_seen();
  ASSERT_EQ(seen.shown, 1);
  EXPECT_EQ(seen.title, "Table Statistics");
  EXPECT_EQ(seen.buttons, (std::vector<std::string>{"Close"}));
  ASSERT_FALSE(seen.rows.empty());
  // The count matches the rows "a", "b" and "c" added above.
  EXPECT_EQ(seen.rows[0], (std::pair<std::string, std::string>{"Number of rows", "3"}));
  // The table is a local of this test and is destroyed before TearDown runs, so it is taken off
  // the window here.
  table.window_set(nullptr);
}

}  // namespace
