// The table and files: the CSV export's bytes in each encoding (the
// expected bytes made by iconv), the export options window answered by its
// test hook, export then import round trips, the HTML export against its
// golden text, password and unexported columns that never reach a file,
// CSV imports of real files in every encoding with a record of another
// field count reported, the refusals, and the saved sort and widths.
#include <gtest/gtest.h>
#include <iconv.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/forms/tw_tool_dialogs.h"
#include "controls/services/tw_control_services.h"
#include "controls/tests/input_test_support.h"
#include "controls/tests/table_test_support.h"
#include "window/tw_keys.h"
#include "core/tw_varstore.h"

namespace {

// UTF-8 text in another encoding, by iconv.
std::string files_iconv(const std::string& utf8, const char* to) {
  // iconv_open reports failure as the handle value minus one, not as null, so the check compares
  // against a cast of -1.
  iconv_t cd = iconv_open(to, "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << to;
  // The room is generous so that a single iconv call is enough and no loop over a full buffer is
  // needed: one UTF-8 byte becomes at most two bytes in UTF-16, and the buffer has four for it
  // plus sixteen.
  std::string out(utf8.size() * 4 + 16, '\0');
  char* in_p = const_cast<char*>(utf8.data());
  size_t in_left = utf8.size();
  char* out_p = out.data();
  size_t out_left = out.size();
  // iconv moves both pointers on and counts both lengths down. Its result is a count of inexact
  // conversions, so a nonzero value is no failure; just -1 is.
  EXPECT_NE(iconv(cd, &in_p, &in_left, &out_p, &out_left), static_cast<size_t>(-1)) << to;
  iconv_close(cd);
  // out_left is the part of the buffer that stayed unused. "abc" to UTF-16LE starts with 28 bytes,
  // leaves 22, and the result is cut to 6.
  out.resize(out.size() - out_left);
  return out;
}

// Makes the program's wide String from UTF-8. The UTF-16LE bytes are read in place as char16_t,
// which holds on a little-endian machine, and assign_wide takes the length in characters, half the
// byte count.
String files_wide(const std::string& utf8) {
  const std::string le = files_iconv(utf8, "UTF-16LE");
  String w;
  w.assign_wide(reinterpret_cast<const char16_t*>(le.data()), static_cast<int>(le.size() / 2));
  return w;
}

std::string files_utf8(const String& wide) {
  // The length of a wide String is used here as a count of bytes, not characters, so it goes
  // unscaled into the byte string. An empty String is replaced by an empty literal, so its own
  // pointer is not asked for.
  std::string le(reinterpret_cast<const char*>(wide.length ? wide.w_str() : u""), wide.length);
  iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
  // Two bytes of UTF-16 become at most three of UTF-8, so twice the input plus sixteen holds the
  // whole result in one call.
  std::string out(le.size() * 2 + 16, '\0');
  char* in_p = le.data();
  size_t in_left = le.size();
  char* out_p = out.data();
  size_t out_left = out.size();
  iconv(cd, &in_p, &in_left, &out_p, &out_left);
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

// A click on a control of a window, through its mouse route.
void files_click(Window& window, Control* control) {
  // The click lands in the middle of the control. The message parameter carries y in its upper 16
  // bits and x in the lower ones: a button at (2, 210, 71, 229) is clicked at x 36, y 219. The
  // press reports the left button as held and the release reports none.
  const Rect r = control->rect_get();
  const LPARAM at = static_cast<LPARAM>((static_cast<uint32_t>((r.top + r.bottom) / 2) << 16) |
                                        static_cast<uint32_t>((r.left + r.right) / 2));
  window.button_message(0, true, MK_LBUTTON, at, 3000);
  window.button_message(0, false, 0, at, 3010);
}

// What the test hook does with the next tool dialog.
std::function<void(Dialog&)>& files_dialog_act() {
  // The action lives in a function-local static handed out by reference, so a test assigns to the
  // same object the hook reads. It stays in force for later dialogs until it is replaced or set to
  // null, and TearDown clears it between tests.
  static std::function<void(Dialog&)> act;
  return act;
}
void files_dialog_hook(Dialog& d) {
  // With no action set the dialog is left unanswered, which the export tests use as a cancel:
  // csv_export then returns false.
  if (files_dialog_act()) files_dialog_act()(d);
}

// The save and open pickers answer with a path of the test.
class FilesServices : public ControlServices {
 public:
  // The answer of both pickers. A test sets it before the click that opens a picker, because the
  // picker reads it while the click is being handled.
  String path;
  int picks = 0;
  std::vector<std::pair<std::string, int64_t>> reports;
  ServiceResult file_save_pick(WindowBase*, const String&, const String&, String& out) override {
    ++picks;
    out = path;
    return ServiceResult::Done;
  }
  ServiceResult file_open_pick(WindowBase*, const String&, const String&, String& out) override {
    ++picks;
    out = path;
    return ServiceResult::Done;
  }
  ServiceResult export_result_report(WindowBase*, const String& wide_path, const char16_t* title,
                                     int64_t records) override {
    // The title is stored as UTF-8 beside the record count, so that tests can compare a report
    // with ordinary string literals.
    reports.emplace_back(files_utf8(String(wide_of(title))), records);
    return ServiceResult::Done;
  }
  // The busy dots begun and ended over each window.
  std::vector<WindowBase*> overlays_begun, overlays_ended;
  ServiceResult busy_overlay_begin(WindowBase* window) override {
    // Begins and ends go into separate lists, so a test can compare the two and see that an
    // overlay was taken off the same window it was put on.
    overlays_begun.push_back(window);
    return ServiceResult::Done;
  }
  void busy_overlay_end(WindowBase* window) override { overlays_ended.push_back(window); }
};

class TableFiles : public InputTest {
 protected:
  // The host keeps a pointer to the log and the table points to the host. Members are destroyed in
  // reverse order, so the table goes first and the log last; keep this order of declaration.
  Log log;
  TableHost host{&log};
  TableControl table;
  std::string folder;

  void SetUp() override {
    InputTest::SetUp();
    // mkdtemp writes the unique name over the X characters, so the template must be a writable
    // array and not a pointer to a literal.
    char templ[] = "/tmp/pravix-table-files-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    folder = templ;
    tool_dialog_test_hook_set(files_dialog_hook);
  }
  void TearDown() override {
    // The hook, the action and the services are set globally and would reach into the next test,
    // so they are reset here. The table leaves its window while the host member still exists.
    tool_dialog_test_hook_set(nullptr);
    files_dialog_act() = nullptr;
    control_services_set(nullptr);
    table.window_set(nullptr);
    std::string rm = "rm -rf '" + folder + "'";
    EXPECT_EQ(system(rm.c_str()), 0);
    InputTest::TearDown();
  }
  std::string path_of(const std::string& name) const { return folder + "/" + name; }
  // The program's form of the path: drive C: is the root.
  String wide_path(const std::string& name) const {
    // A file out.csv in /tmp/x becomes C:\tmp\x\out.csv. The tests read and write through path_of
    // and give the program this form, so both name the same file.
    std::string path = "C:" + path_of(name);
    for (char& c : path) c = c == '/' ? '\\' : c;
    return files_wide(path);
  }
  std::string read(const std::string& name) const {
    // A file that does not exist reads as an empty string and not as an error. Tests that expect
    // no file to be written compare with that empty result.
    std::ifstream f(path_of(name), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  void write(const std::string& name, const std::string& bytes) const {
    // The stream is closed when the function returns, so the bytes are in the file before an
    // import opens it. Binary mode keeps the line ends and marks exactly as given.
    std::ofstream f(path_of(name), std::ios::binary);
    f << bytes;
  }
  // A table with the columns (UTF-8 titles) and rows of UTF-8 cells.
  void build(TableControl& t, const std::vector<std::string>& columns,
             const std::vector<std::vector<std::string>>& rows) {
    // Sets the table up on the fixture's host. Tests that need another window call window_set
    // again afterwards. With no rows given, the table has just its titles.
    t.name_set("table");
    t.window_set(&host);
    t.rect_set(Rect(0, 0, 399, 299));
    t.display_set(true);
    for (const std::string& name : columns) {
      t.column_add_wide_name(files_wide(name).w_str(), ColumnFlag::MultiLine, ColumnLayoutFlag::None, 1.0);
    }
    for (const auto& texts : rows) {
      // Cells are addressed by the index row_add returns, so rows may be added to a table that
      // already has some. A row given with fewer texts than columns leaves the remaining cells
      // unset.
      const int32_t row = t.row_add();
      for (size_t c = 0; c < texts.size(); ++c) t.cell_text_set_wide(row, static_cast<int32_t>(c), files_wide(texts[c]));
    }
  }
  static std::vector<std::vector<std::string>> cells(const TableControl& t) {
    std::vector<std::vector<std::string>> out;
    // Walks the positions on screen and maps each to its row index, so the result is in shown
    // order, which is the row order unless the table is sorted or has hidden rows.
    for (int32_t line = 0; line < t.row_count(); ++line) {
      std::vector<std::string> row;
      for (int32_t c = 0; c < t.column_count(); ++c) {
        row.push_back(files_utf8(t.cell_display_text_get(t.row_at_position(line), c)));
      }
      out.push_back(row);
    }
    return out;
  }
};

// The options window's encoding entries and the bytes each writes.
TEST_F(TableFiles, CsvExportWritesEachEncodingWithItsMark) {
  build(table, {"Name", "Note"}, {{"Smith, J", "say \"hi\""}, {"Zoë", "x"}});
  // Written once in UTF-8 and converted for each case. The comma forces quotes round "Smith, J",
  // the inner quotes are doubled inside a quoted field, and the plain fields stay bare.
  const std::string text = "Name,Note\r\n\"Smith, J\",\"say \"\"hi\"\"\"\r\nZoë,x\r\n";
  // The options window has more entries than the table has encoding numbers, because each Unicode
  // encoding is offered with and without a mark: entries 1 and 2 are UTF-8, 3 and 4 UTF-16 little
  // endian, 5 and 6 big endian. The mark is kept apart from the text because these iconv names
  // write none themselves.
  struct Case {
    int entry;
    const char* iconv_name;
    std::string mark;
  } cases[] = {
      {0, "CP1252", ""},
      {1, "UTF-8", "\xEF\xBB\xBF"},
      {2, "UTF-8", ""},
      {3, "UTF-16LE", "\xFF\xFE"},
      {4, "UTF-16LE", ""},
      {5, "UTF-16BE", "\xFE\xFF"},
      {6, "UTF-16BE", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // The action holds the loop's case by reference. That works because the window opens and
    // closes inside the csv_export call below, in the same turn of the loop.
    files_dialog_act() = [&c](Dialog& d) {
      // A cast to a reference throws when another kind of dialog opens, so a wrong window ends the
      // test here and does not go unnoticed.
      auto& w = dynamic_cast<TableExportWindow&>(d);
      w.encoding->entry_select(c.entry);
      files_click(w, w.action);
    };
    ASSERT_TRUE(table.exports().csv_export(wide_path("out.csv"), CsvExportFlag::NoReport));
    EXPECT_EQ(read("out.csv"), c.mark + files_iconv(text, c.iconv_name));
  }
  // The last choice is kept for the next export: big endian.
  EXPECT_EQ(table.exports().csv_encoding(), 3);
  // Cancel writes nothing.
  unlink(path_of("out.csv").c_str());
  // The file of the last case was removed just above, so its absence afterwards proves that this
  // cancelled export did not make one.
  files_dialog_act() = nullptr;
  EXPECT_FALSE(table.exports().csv_export(wide_path("out.csv"), CsvExportFlag::None));
  EXPECT_NE(access(path_of("out.csv").c_str(), F_OK), 0);
}

// An import file that cannot be read, and an export file that cannot be
// made, are named as a person reads them.
TEST_F(TableFiles, FilesThatCannotBeUsedAreNamedAsLinuxPaths) {
  build(table, {"A"}, {{"1"}});
  // The list of message boxes is shared with the test support, so it is emptied first; entries 0
  // and 1 are then the import's box and the export's box, in the order of the two calls.
  boxes_seen().clear();
  EXPECT_FALSE(table.imports().csv_import_path(wide_path("missing.csv"), CsvImportFlag::None));
  // The folder no/such was not made in the test's folder, so creating the file fails. Without the
  // options window the export goes straight to that failure.
  EXPECT_FALSE(table.exports().csv_export(wide_path("no/such/out.csv"), CsvExportFlag::NoDialog));
  ASSERT_EQ(boxes_seen().size(), 2u);
  const std::u16string import_text = boxes_seen()[0].text;
  const std::u16string export_text = boxes_seen()[1].text;
  // Copying each 16-bit character into a char is enough here because the messages and the test's
  // paths are plain ASCII.
  EXPECT_EQ(std::string(import_text.begin(), import_text.end()),
            "Failed to open import file \"" + path_of("missing.csv") + "\".\r\nThe file was not found.");
  // rfind with position 0 matches at the start or not at all, so this checks how the message
  // begins and leaves the system's reason after the first line open.
  EXPECT_EQ(std::string(export_text.begin(), export_text.end()).rfind(
                "Failed to create export file \"" + path_of("no/such/out.csv") + "\".\r\n", 0),
            0u);
}

TEST_F(TableFiles, CsvExportOptionsChooseColumnsRowsAndTheTitlesLine) {
  build(table, {"A", "B", "C"}, {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}});
  // Row 2 (7, 8, 9) is selected and row 0 (1, 2, 3) is hidden, so the two exports below can show
  // the hidden row dropped and then the selection applied.
  table.selection_mode_set(TableSelection::MultipleRows);
  table.row_select(2, true, TableSelectFlag::None);
  table.row_hidden_set(0, true);
  files_dialog_act() = [](Dialog& d) {
    auto& w = dynamic_cast<TableExportWindow&>(d);
    EXPECT_TRUE(w.selected_rows->is_enabled());
    w.columns->entry_select(1, false, ListSelectFlag::None);  // B unchecked
    w.selected_rows->checked_set(false);
    w.encoding->entry_select(2);
    // The titles line check box, offered and unchecked by the flags.
    CheckboxControl* header = nullptr;
    // The header check box has no member of its own in this test, so it is found by elimination: a
    // check box on the form that is not the one for selected rows.
    for (Control* c : w.form.controls) {
      if (auto* box = dynamic_cast<CheckboxControl*>(c); box && box != w.selected_rows) header = box;
    }
    // A failed ASSERT returns from the lambda alone. The export button then stays unpressed,
    // csv_export returns false, and the ASSERT_TRUE outside ends the test.
    ASSERT_NE(header, nullptr);
    EXPECT_FALSE(header->checked_get());
    files_click(w, w.action);
  };
  ASSERT_TRUE(table.exports().csv_export(wide_path("a.csv"),
                               CsvExportFlag::OfferHeader | CsvExportFlag::HeaderUnchecked | CsvExportFlag::NoReport));
  // Column B is unchecked and the titles line is off, so rows 4,5,6 and 7,8,9 leave their first
  // and last cells.
  EXPECT_EQ(read("a.csv"), "4,6\r\n7,9\r\n");  // the hidden row left out
  files_dialog_act() = [](Dialog& d) {
    auto& w = dynamic_cast<TableExportWindow&>(d);
    w.selected_rows->checked_set(true);
    w.encoding->entry_select(0);
    files_click(w, w.action);
  };
  ASSERT_TRUE(table.exports().csv_export(wide_path("b.csv"), CsvExportFlag::NoReport));
  // The second window starts with column B checked again, so that choice does not carry over.
  // Without the header flags the titles line is written, and of the two visible rows just the
  // selected one follows.
  EXPECT_EQ(read("b.csv"), "A,B,C\r\n7,8,9\r\n");
}

// Export then import gives back every cell, in every encoding.
TEST_F(TableFiles, ExportThenImportGivesTheCellsBack) {
  // Each row puts something in the way of a CSV reader: the separator, quotes, other possible
  // separators, a line break inside a cell, a leading comment sign, text outside ASCII, an empty
  // cell and a leading apostrophe.
  const std::vector<std::vector<std::string>> rows = {
      {"plain", "comma, inside"},
      {"a \"quoted\" word", "semi;colon|bar\ttab"},
      {"two\r\nlines", "#hash first"},
      {"Grüße", "日本語 €"},
      {"", "'apostrophe"},
  };
  // These are the table's encoding numbers, not entries of the options window. The 8-bit encoding
  // is absent because code page 1252 has no Japanese characters and could not give that cell back.
  for (int32_t encoding : {1, 2, 3}) {
    SCOPED_TRACE(encoding);
    TableControl source, target;
    build(source, {"Left", "Right"}, rows);
    source.exports().csv_encoding_set(encoding);
    ASSERT_TRUE(source.exports().csv_export(wide_path("trip.csv"), CsvExportFlag::NoDialog | CsvExportFlag::NoReport));
    // The target has the same titles in the other order, so a mapping by position would put the
    // texts in the wrong columns. The expected rows are therefore the source rows with their two
    // cells swapped.
    build(target, {"Right", "Left"}, {});
    // Starts at a value that is no count, so that finding 0 afterwards proves the import set it.
    int32_t skipped = -1;
    String bytes;
    const std::string file = read("trip.csv");
    // The length is passed explicitly because UTF-16 text contains zero bytes, at which a plain C
    // string would end.
    bytes.assign(file.data(), static_cast<int>(file.size()));
    ASSERT_TRUE(target.imports().csv_import_bytes(bytes, CsvImportFlag::MapByName, 0, 0, &skipped));
    EXPECT_EQ(skipped, 0);
    std::vector<std::vector<std::string>> swapped;
    for (const auto& r : rows) swapped.push_back({r[1], r[0]});
    EXPECT_EQ(cells(target), swapped);
    // Both tables are taken off the shared host before they are destroyed at the end of this turn
    // of the loop.
    source.window_set(nullptr);
    target.window_set(nullptr);
  }
}

TEST_F(TableFiles, PasswordAndUnexportedColumnsNeverReachAFile) {
  build(table, {"User", "Secret", "Internal"}, {{"ann", "hunter2pass", "kept-inside"}});
  // Two different ways to keep a column out: the password is a layout flag of the column and is
  // left out by the export itself, while NotExported is a column flag that the HTML export leaves
  // out when the caller names it.
  table.column_get(1)->layout_flags.add(ColumnLayoutFlag::Password);
  table.column_get(2)->flags.add(ColumnFlag::NotExported);
  files_dialog_act() = [](Dialog& d) {
    auto& w = dynamic_cast<TableExportWindow&>(d);
    EXPECT_EQ(w.columns->entries.size(), 1u);  // only "User" is offered
    files_click(w, w.action);
  };
  ASSERT_TRUE(table.exports().csv_export(wide_path("p.csv"), CsvExportFlag::NoReport));
  // The argument after the path names the column flags that keep a column out of the HTML. Here
  // NotExported is named, so the Internal column stays out along with the password.
  ASSERT_TRUE(table.exports().html_export_file(wide_path("p.htm"), ColumnFlag::NotExported, ColumnLayoutFlag::None, 0, nullptr,
                                     HtmlExportFlag::NoReport, 2, 2));
  // Even when the caller excludes nothing, the password stays inside.
  ASSERT_TRUE(table.exports().html_export_file(wide_path("q.htm"), ColumnFlag::None, ColumnLayoutFlag::None, 0, nullptr,
                                     HtmlExportFlag::NoReport, 2, 2));
  for (const char* name : {"p.csv", "p.htm", "q.htm"}) {
    SCOPED_TRACE(name);
    const std::string bytes = read(name);
    // The visible cell has to be present, or an empty or missing file would pass the two checks
    // for absent text below.
    EXPECT_NE(bytes.find("ann"), std::string::npos);
    EXPECT_EQ(bytes.find("hunter2pass"), std::string::npos);
    EXPECT_EQ(bytes.find("Secret"), std::string::npos);
  }
  // q.htm is not checked for this text, because that export was told to exclude no column flags
  // and may contain the Internal column.
  EXPECT_EQ(read("p.htm").find("kept-inside"), std::string::npos);
}

// The busy dots over the table's window while the HTML is written: asked
// for unless the caller says no progress, the window shows none or the
// table has no window, and always taken off again; a table that takes
// several writes of the buffer reaches the file whole.
TEST_F(TableFiles, HtmlExportShowsTheBusyDotsOverItsWindowUnlessToldNot) {
  FilesServices services;
  control_services_set(&services);
  std::vector<std::vector<std::string>> rows;
  // A row comes to between 56 and 59 bytes once its < and & are escaped, so 1500 rows make roughly
  // 87,000 bytes, enough to pass the size asserted below.
  for (int i = 0; i < 1500; ++i) rows.push_back({"row " + std::to_string(i), "a < b & c"});
  build(table, {"Name", "Note"}, rows);
  // The same HTML written to memory with the same columns and sizes serves as the expected content
  // of the files.
  String expected;
  table.exports().html_write(expected, ColumnFlag::NotExported, ColumnLayoutFlag::None, 0, nullptr,
                             HtmlExportFlag::None, 2, 2);
  ASSERT_GT(expected.length, 3 * 25000);
  // written is both the expected result of the call and whether the file is compared; dots is how
  // often the overlay is expected to begin.
  struct Case {
    const char* name;
    bool in_window;
    bool suppressed;
    FlagWord<HtmlExportFlag> flags;
    const char* file;
    bool written;
    size_t dots;
  };
  const FlagWord<HtmlExportFlag> quiet = HtmlExportFlag::NoReport | HtmlExportFlag::NoErrorBox;
  // The last case expects one overlay although the file cannot be made: the dots go up before the
  // file is created, so the failing path must take them off as well.
  const Case cases[] = {
      {"over its window", true, false, quiet, "a.htm", true, 1},
      {"no progress asked", true, false,
       HtmlExportFlag::NoReport | HtmlExportFlag::NoErrorBox | HtmlExportFlag::NoProgress, "b.htm", true, 0},
      {"the window shows none", true, true, quiet, "c.htm", true, 0},
      {"no window", false, false, quiet, "d.htm", true, 0},
      {"the file cannot be made", true, false, quiet, "no/such/e.htm", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services.overlays_begun.clear();
    services.overlays_ended.clear();
    // Unlike the host that build sets, w is the test's real window, whose switches and address the
    // cases check.
    table.window_set(c.in_window ? &w : nullptr);
    w.window_switches().progress_suppressed = c.suppressed;
    EXPECT_EQ(table.exports().html_export_file(wide_path(c.file), ColumnFlag::NotExported, ColumnLayoutFlag::None, 0,
                                               nullptr, c.flags, 2, 2),
              c.written);
    ASSERT_EQ(services.overlays_begun.size(), c.dots);
    if (c.dots) {
      EXPECT_EQ(services.overlays_begun[0], &w);
    }
    // The same windows in the same order must be in both lists. When no overlay is expected, this
    // compares two empty lists.
    EXPECT_EQ(services.overlays_ended, services.overlays_begun);
    if (c.written) {
      // A plain comparison inside EXPECT_TRUE keeps tens of thousands of bytes out of the output
      // when it fails, which EXPECT_EQ would print.
      EXPECT_TRUE(read(c.file) == std::string(expected.c_str(), static_cast<size_t>(expected.length)));
    }
  }
  w.window_switches().progress_suppressed = false;
  table.window_set(nullptr);
}

TEST_F(TableFiles, HtmlExportMatchesItsGoldenText) {
  build(table, {"A & B", "Note"}, {{"<script>alert(1)</script>", "x"}, {"hidden", "row"}});
  // The widths come out as the relative columns 80* and 120* in the col tags. The second row is
  // hidden and must not appear, and asking for both row and column rules gives rules=all.
  table.column_width_set(0, 80);
  table.column_width_set(1, 120);
  table.row_hidden_set(1, true);
  String html;
  table.exports().html_write(html, ColumnFlag::NotExported, ColumnLayoutFlag::None, 0, nullptr,
                   HtmlExportFlag::RulesRows | HtmlExportFlag::RulesColumns, 2, 2);
  EXPECT_EQ(std::string(html.c_str(), html.length),
            "<table width=\"100%\" cellpadding=2 cellspacing=0 rules=all border=2 align=center>\r\n"
            "<col width=\"80*\">\r\n<col width=\"120*\">\r\n"
            "<thead style=\"font-weight: bold; font-size: 1.1em\"><tr>\r\n"
            "<td>A &amp; B</td>\r\n<td>Note</td>\r\n</tr></thead>\r\n"
            "<tr>\r\n<td>&lt;script&gt;alert(1)&lt;/script&gt;</td>\r\n<td>x</td>\r\n</tr>\r\n"
            "</table>\r\n");
  // The rules, the style of a font and the whole document.
  struct Case {
    // The titles are set 1.1 times as large as the table's font: size 10 gives 11.0pt, and 8.25
    // gives 9.075, written as 9.1pt. Size 0 names no font size, so the titles keep the relative
    // 1.1em. A family name with spaces is trimmed and quoted, while a list with a comma goes in as
    // it is.
    FlagWord<HtmlExportFlag> flags;
    double size;
    const char* family;
    const char* table_tag;
    const char* thead;
  } cases[] = {
      {HtmlExportFlag::RulesRows, 0, nullptr, "rules=rows border=2 align=center>", "1.1em\"><tr>"},
      {HtmlExportFlag::RulesColumns | HtmlExportFlag::HeaderBorder, 0, nullptr, "rules=cols border=2 align=center>",
       "1.1em\"><tr>"},
      {HtmlExportFlag::HeaderBorder, 10, " Times New Roman ",
       "rules=none border=2 align=center style=\"font-size: 10pt; font-family: 'Times New Roman'\">",
       "11.0pt; border-bottom: solid black 1px\"><tr>"},
      {HtmlExportFlag::None, 8.25, "Arial, sans", "style=\"font-size: 8.25pt; font-family: Arial, sans\">",
       "9.1pt\"><tr>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table_tag);
    table.exports().html_write(html, ColumnFlag::None, ColumnLayoutFlag::None, c.size, c.family, c.flags, 2, 2);
    const std::string text(html.c_str(), html.length);
    EXPECT_NE(text.find(c.table_tag), std::string::npos) << text;
    EXPECT_NE(text.find(c.thead), std::string::npos) << text;
  }
  // A table without rows still has its titles; a document around it.
  TableControl empty;
  build(empty, {"Only"}, {});
  // html still holds the text of the last case. The check that the document starts at position 0
  // therefore also shows that html_write replaces the text and does not append to it.
  empty.exports().html_write(html, ColumnFlag::None, ColumnLayoutFlag::None, 0, nullptr, HtmlExportFlag::Document, 2, 2);
  const std::string doc(html.c_str(), html.length);
  EXPECT_EQ(doc.rfind("<!DOCTYPE HTML>\r\n\r\n<html>\r\n<head>\r\n<title></title>\r\n", 0), 0u);
  EXPECT_NE(doc.find("<td>Only</td>"), std::string::npos);
  const std::string end = "</tr></thead>\r\n</table>\r\n</body>\r\n</html>\r\n";
  // Compares the tail of the document: the table body is empty, so the end of the titles is
  // followed directly by the closing tags.
  EXPECT_EQ(doc.substr(doc.size() - end.size()), end);
  empty.window_set(nullptr);
}

// The commands reach the pickers and the files through a real window:
// feature buttons carrying the export and import commands, clicked.
TEST_F(TableFiles, CommandsFromTheWindowExportAndImport) {
  FilesServices services;
  control_services_set(&services);
  table.name_set("table");
  // The table is put in the real window here, because the clicks travel through that window's
  // mouse route to the buttons.
  table.window_set(&w);
  table.rect_set(Rect(2, 2, 300, 200));
  table.display_set(true);
  table.column_add("Name", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  table.cell_text_set(table.row_add(), 0, "one");
  table.cell_text_set(table.row_add(), 0, "two");
  ButtonControl* html = table.feature_button_add("HTML", command_value(CommandId::HtmlExport), nullptr, nullptr,
                                                 FeatureOption::None, nullptr, nullptr);
  ButtonControl* csv = table.feature_button_add("CSV", command_value(CommandId::CsvExport), nullptr, nullptr,
                                                FeatureOption::None, nullptr, nullptr);
  ButtonControl* import = table.feature_button_add("Import", command_value(CommandId::CsvImport), nullptr, nullptr,
                                                   FeatureOption::None, nullptr, nullptr);
  int left = 2;
  // The buttons stand side by side at left edges 2, 77 and 152, below the table's bottom edge at
  // 200, so a click in the middle of one cannot hit a cell.
  for (ButtonControl* b : {html, csv, import}) {
    b->rect_set(Rect(left, 210, left + 69, 229));
    b->display_set(true);
    left += 75;
  }
  services.path = wide_path("t.htm");
  // No dialog action is set yet: the HTML command goes from the picker to the file without an
  // options window to answer.
  files_click(w, html);
  EXPECT_NE(read("t.htm").find("<td>two</td>"), std::string::npos);
  services.path = wide_path("t.csv");
  files_dialog_act() = [](Dialog& d) {
    auto& x = dynamic_cast<TableExportWindow&>(d);
    x.encoding->entry_select(2);
    files_click(x, x.action);
  };
  files_click(w, csv);
  EXPECT_EQ(read("t.csv"), "Name\r\none\r\ntwo\r\n");
  // Both exports reported, in the order of the clicks. The count of 2 for the CSV is of data rows
  // and leaves out the titles line.
  ASSERT_EQ(services.reports.size(), 2u);
  EXPECT_EQ(services.reports[0].first, "Export Table To HTML");
  EXPECT_EQ(services.reports[1], (std::pair<std::string, int64_t>{"Export To CSV File", 2}));
  // An import adds the rows of the file (its mark answers the character
  // set: nothing is asked; the unknown title's field is left out).
  write("in.csv", "\xEF\xBB\xBFName,Unknown\r\nthree,x\r\n");
  services.path = wide_path("in.csv");
  files_dialog_act() = [](Dialog&) { ADD_FAILURE() << "no question for a file with a mark"; };
  files_click(w, import);
  // The import adds below the rows that were there, and the field under the unknown title does not
  // make its record fail.
  EXPECT_EQ(table_column_texts(table, 0), (std::vector<std::string>{"one", "two", "three"}));
  table.window_set(nullptr);
}

// Real files in each encoding, each with a quoted field over two lines and
// a record short of a field, which is skipped and counted.
TEST_F(TableFiles, CsvImportReadsEveryEncodingAndCountsSkippedRecords) {
  // Three records follow the titles: one with a line break inside quotes, which must stay one
  // record, one with a single field where two are needed, and one whose comma is inside quotes.
  const std::string text = "Name,Note\r\n\"Zoë\",\"first\r\nsecond\"\r\nshort\r\nplain,\"a, b\"\r\n";
  // code_page is the number to choose in the character-set question; 0 means that the question
  // must not come up. 65001 is the number Windows uses for UTF-8.
  struct Case {
    const char* name;
    std::string bytes;
    int32_t code_page;
  } cases[] = {
      {"utf-8 with mark", "\xEF\xBB\xBF" + text, 0},
      {"utf-8 without mark, named", text, 65001},
      {"utf-16le", "\xFF\xFE" + files_iconv(text, "UTF-16LE"), 0},
      {"utf-16be", "\xFE\xFF" + files_iconv(text, "UTF-16BE"), 0},
      {"cp1252", files_iconv(text, "CP1252"), 1252},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableControl t;
    // The table starts with a row of its own, so the result also shows that the import leaves
    // earlier rows alone and adds after them.
    build(t, {"Name", "Note"}, {{"kept", "row"}});
    write("in.csv", c.bytes);
    // The character-set question names the code page for files without a
    // mark; a file with a mark is never asked about.
    bool asked = false;
    files_dialog_act() = [&](Dialog& d) {
      asked = true;
      for (Control* control : d.form.controls) {
        // Code page 1252 leaves the radio buttons as the window set them; another code page needs
        // the alternate choice to be checked first. The button is recognised by its caption.
        if (auto* radio = dynamic_cast<RadioControl*>(control); radio && c.code_page != 1252) {
          String caption;
          radio->text_get_wide(caption);
          if (files_utf8(caption) == "Alternate character set:") radio->checked_set(true);
        }
        if (auto* list = dynamic_cast<Combobox*>(control)) {
          for (int32_t i = 0; i < static_cast<int32_t>(list->list.entries.size()); ++i) {
            // The entry is found by the code page stored in its data and not by its place in the
            // list, so the order of the list does not matter.
            if (list->list.entries[i].data == c.code_page) list->entry_select(i);
          }
        }
      }
      // Sends the OK command to the dialog directly, with no click, once the choices are made.
      d.command_send(kCommandOk, 0);
    };
    ASSERT_TRUE(t.imports().csv_import_path(wide_path("in.csv"), CsvImportFlag::MapByName));
    EXPECT_EQ(asked, c.code_page != 0);
    EXPECT_EQ(cells(t), (std::vector<std::vector<std::string>>{
                            {"kept", "row"}, {"Zoë", "first\r\nsecond"}, {"plain", "a, b"}}));
    t.window_set(nullptr);
  }
  // Abort in the progress window keeps the rows read so far.
  struct AbortingProgress : FilesServices {
    int fractions = 0;
    ServiceResult progress_show(WindowBase*, const char*, const char*) override { return ServiceResult::Done; }
    bool progress_fraction(double fraction) override {
      EXPECT_GT(fraction, 0);
      EXPECT_LT(fraction, 1);
      // The first call returns true, which asks the import to stop. If the import went on it would
      // ask again, and the count of 1 checked below would fail.
      return ++fractions == 1;
    }
  } aborting;
  control_services_set(&aborting);
  {
    TableControl t;
    build(t, {"N", "M"}, {});
    std::string many = "N,M\r\n";
    // 600 records are enough for the import to ask about its progress before the end: the first
    // question comes with 256 rows in the table, and those rows stay.
    for (int i = 0; i < 600; ++i) many += std::to_string(i) + ",x\r\n";
    // An aborted import still counts as done and returns true.
    ASSERT_TRUE(t.imports().csv_import_bytes(String(many.c_str()), CsvImportFlag::MapByName | CsvImportFlag::NoCharsetQuestion,
                                   0, 0, nullptr));
    EXPECT_EQ(aborting.fractions, 1);
    EXPECT_EQ(t.row_count(), 256);
    t.window_set(nullptr);
  }
  control_services_set(nullptr);
  // The count of skipped records comes back and is reported.
  TableControl t;
  build(t, {"Name", "Note"}, {});
  int32_t skipped = 0;
  // Two titles set the expected number of fields. The record "a" has one and "b,c,d" has three, so
  // both are skipped, and just "e,f" becomes a row.
  String bytes("Name,Note\r\na\r\nb,c,d\r\ne,f\r\n");
  ASSERT_TRUE(t.imports().csv_import_bytes(bytes, CsvImportFlag::MapByName | CsvImportFlag::NoCharsetQuestion, 0, 0, &skipped));
  EXPECT_EQ(skipped, 2);
  EXPECT_EQ(cells(t), (std::vector<std::vector<std::string>>{{"e", "f"}}));
  t.window_set(nullptr);
}

TEST_F(TableFiles, CsvImportRefusalsAndMappings) {
  // The cases pass text without a mark, so the character-set question is switched off, and fields
  // go to the columns with the same titles unless a case says otherwise.
  const CsvImportFlag base = CsvImportFlag::MapByName | CsvImportFlag::NoCharsetQuestion;
  // The table has columns A, B and C. With the titles C;A the record 1;2 puts 1 under C and 2
  // under A, giving "2", "", "1". Without a titles line, fields go by position and the fourth has
  // no column. An unclosed quote swallows the rest of the file into one field, so that record
  // falls short of two fields and is skipped, yet the import succeeds.
  struct Case {
    const char* name;
    const char* bytes;
    FlagWord<CsvImportFlag> flags;
    bool result;
    std::vector<std::vector<std::string>> cells;
  } cases[] = {
      {"titles only", "A,B\r\n", base, true, {}},
      {"one title refused", "A\r\nx\r\n", base, false, {}},
      {"one title accepted", "A\r\nx\r\n", base | CsvImportFlag::SingleColumn, true, {{"x", "", ""}}},
      {"empty file", "", base, false, {}},
      {"no title known", "X,Y\r\n1,2\r\n", base, false, {}},
      {"by position, extra fields dropped", "1,2,3,4\r\n5,6,7,8\r\n", base | CsvImportFlag::NoHeader, true,
       {{"1", "2", "3"}, {"5", "6", "7"}}},
      {"semicolons detected", "C;A\r\n1;2\r\n", base, true, {{"2", "", "1"}}},
      {"comment lines", "#note\r\nA,B\r\n#skip\r\n1,2\r\n", base, true, {{"1", "2", ""}}},
      {"replacing the rows", "A\r\nnew\r\n", base | CsvImportFlag::SingleColumn | CsvImportFlag::ReplaceRows, true,
       {{"new", "", ""}}},
      {"broken quote: one long record, skipped", "A,B\r\n\"open,1\r\n2,3\r\n", base, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableControl t;
    build(t, {"A", "B", "C"}, {});
    // An old row is needed in this one case, so that its absence afterwards shows the replacement.
    // The case is picked out by its name, so renaming it means changing this line too.
    if (std::string(c.name) == "replacing the rows") t.cell_text_set(t.row_add(), 0, "old");
    EXPECT_EQ(t.imports().csv_import_bytes(String(c.bytes), c.flags.with(CsvImportFlag::Quiet), 0, 0, nullptr), c.result);
    // Compared for the refused files too: a refusal must leave the table without new rows.
    EXPECT_EQ(cells(t), c.cells);
    t.window_set(nullptr);
  }
  // As new columns: each file column becomes a column, rows filled from 0.
  TableControl t;
  build(t, {"A"}, {{"a0"}});
  // In this mode the file's columns are added to the right of the existing ones. The first record
  // fills row 0 beside "a0", and the second needs a new row, whose cell under A stays empty.
  t.imports().mode_set(2);
  ASSERT_TRUE(t.imports().csv_import_bytes(String("X,Y\r\n1,2\r\n3,4\r\n"), base, 0, 0, nullptr));
  EXPECT_EQ(cells(t), (std::vector<std::vector<std::string>>{{"a0", "1", "2"}, {"", "3", "4"}}));
  EXPECT_EQ(files_utf8(t.column_get(2)->header.caption), "Y");
  t.window_set(nullptr);
  // A file that cannot be opened.
  EXPECT_FALSE(table.imports().csv_import_path(wide_path("missing.csv"), CsvImportFlag::Quiet));
}

// A store that keeps what it is given.
class FilesStore : public VarStore {
 public:
  // Kept in the order written, so a test can compare the whole list. Tests also fill it by hand to
  // play the part of saved options.
  std::vector<std::pair<std::string, std::string>> values;
  // One call serves both directions, chosen by the store's writing switch. Writing turns the value
  // into text and appends it. Reading looks for the first entry with that name, and an unknown
  // name returns false and leaves the value as it was.
  bool exchange(const char* name, Var& value) override {
    if (writing) {
      String text;
      value.format_into(&text);
      values.emplace_back(name, std::string(text.c_str(), text.length));
      return true;
    }
    for (const auto& [key, text] : values) {
      if (key == name) {
        value.set_string(String(text.c_str()));
        return true;
      }
    }
    return false;
  }
};

TEST_F(TableFiles, SortAndWidthsAreSavedUnderTheTableName) {
  build(table, {"A", "B", "C"}, {});
  table.name_set("T");
  // A sort column is saved as its index plus one, negative when descending: column 2 descending
  // becomes -3. The shift leaves 0 free for no sort column, which is what TSort2 holds here.
  table.sort_columns[0] = 2;
  table.sort_ascending = false;
  table.column_width_set(0, 80);
  table.column_width_set(1, 120);
  table.column_width_set(2, 60);
  table.hidden_columns_saved = true;
  table.column_hidden_set(1, true);
  FilesStore store;
  store.writing = true;
  ASSERT_TRUE(table.options_exchange(store));
  // The keys are the table's name followed by the option. Widths and hidden marks are comma lists
  // with one entry per column.
  EXPECT_EQ(store.values, (std::vector<std::pair<std::string, std::string>>{
                              {"TSort", "-3"}, {"TSort2", "0"}, {"TWidths", "80,120,60"}, {"THide", "0,1,0"},
                              {"TAltRows", "1"}, {"TGrid", "1"}, {"TTabThru", "0"}}));
  TableControl copy;
  build(copy, {"A", "B", "C"}, {});
  // The keys start with the table's name, so the copy needs the same name to find what the first
  // table saved.
  copy.name_set("T");
  copy.hidden_columns_saved = true;
  // Turns the same store round: the values collected above are now handed back.
  store.writing = false;
  ASSERT_TRUE(copy.options_exchange(store));
  EXPECT_EQ(copy.sort_columns[0], 2);
  EXPECT_FALSE(copy.sort_ascending);
  EXPECT_EQ(copy.column_width_get(1), 120);
  EXPECT_TRUE(copy.widths_restored);
  EXPECT_TRUE(copy.column_hidden(1));
  EXPECT_FALSE(copy.column_hidden(2));
  // Values that cannot be read leave the table as it is.
  FilesStore bad;
  // One width is not a number, and 9 stands for column index 8 in a table of three columns. Both
  // values are passed over, while options_exchange still returns true.
  bad.values = {{"TWidths", "80,x"}, {"TSort", "9"}};
  // Moved away from the restored value 2, so that finding 1 afterwards shows the bad entry changed
  // nothing.
  copy.sort_columns[0] = 1;
  ASSERT_TRUE(copy.options_exchange(bad));
  EXPECT_EQ(copy.column_width_get(1), 120);
  EXPECT_EQ(copy.sort_columns[0], 1);
  copy.window_set(nullptr);
}

// A window that notes the import's hooks and refuses the one asked.
class ImportHost : public TableHost {
 public:
  using TableHost::TableHost;
  int32_t code_page = 0;  // given by the file's hook; 0 leaves it
  char delimiter = 0;
  bool table_import_file(TableControl*, const String&, int64_t size, int32_t& page, FlagWord<CsvImportFlag>&,
                         char& separator) override {
    // The page and the separator come in by reference, and what is left there is what the import
    // reads the file with. They are touched just when the test has set a value.
    if (code_page) page = code_page;
    if (delimiter) separator = delimiter;
    // The line is noted in the log, and the result says whether the import may go on. The host's
    // refuse text is given without the number: "import file" stops the import at "import file 25".
    return heard("import file " + std::to_string(size));
  }
  bool table_import_new_columns(TableControl*, const std::vector<String>& names) override {
    return heard("new columns " + std::to_string(names.size()));
  }
  bool table_import_rows(TableControl*, FlagWord<CsvImportFlag>) override { return heard("import rows"); }
  bool table_import_begin(TableControl*) override { return heard("import begin"); }
  void table_import_read(TableControl*, int32_t rows_before, int32_t source) override {
    heard("import read " + std::to_string(rows_before) + " from " + std::to_string(source));
  }
  // This hook and the others without a result cannot stop the import; they just leave their line
  // in the log.
  void table_import_done(TableControl*) override { heard("import done"); }
  void table_import_columns_added(TableControl*, const std::vector<String>& names) override {
    heard("columns added " + std::to_string(names.size()));
  }
  void table_import_rows_added(TableControl*, FlagWord<CsvImportFlag>, int32_t imported) override {
    heard("rows added " + std::to_string(imported));
  }
};

// A window that notes the export's hooks, and may write the file itself.
class ExportHost : public TableHost {
 public:
  using TableHost::TableHost;
  bool takes = false;
  std::string intro;  // the text the options window lays out first
  void table_export_dialog_prepare(TableControl*, TableExportWindow& dialog) override {
    // Takes the first control in the window's layout. The test for an empty list comes before
    // front(), which needs at least one entry, and a first control that is not text leaves intro
    // empty.
    const std::vector<ControlPosition>& rows = dialog.form.arrange.entries();
    if (auto* text = rows.empty() ? nullptr : dynamic_cast<TextControl*>(rows.front().control)) {
      String out;
      text->text_get(out);
      intro = out.c_str();
    }
    heard("prepare");
  }
  void table_export_dialog_done(TableControl*, TableExportWindow&, bool accepted) override {
    heard(accepted ? "done ok" : "done cancelled");
  }
  bool table_export_csv(TableControl*, FlagWord<CsvExportFlag> flags, int32_t encoding, bool mark, char&, String&,
                        const String&) override {
    // Encoding 1 with a mark and with titles is noted as "export 1 mark".
    heard("export " + std::to_string(encoding) + (mark ? " mark" : "") +
          (flags.has(CsvExportFlag::NoHeader) ? " no titles" : ""));
    // True tells the table that the window has dealt with the export, so the table writes no file.
    // The separator and line end stay as offered.
    return takes;
  }
};

TEST_F(TableFiles, TheExportWindowAsksAboutColumnsAndTheWindowHearsAndMayTakeTheExport) {
  // heard is the exact order of the hooks: the window is prepared, then closed with its result,
  // and the export hook follows just after an accepted window.
  struct Case {
    const char* what;
    bool press_export;
    bool takes;
    Log heard;
    bool written;
  };
  const Case cases[] = {
      {"written by the table", true, false, {"prepare", "done ok", "export 1 mark"}, true},
      {"taken by the window", true, true, {"prepare", "done ok", "export 1 mark"}, false},
      {"cancelled", false, false, {"prepare", "done cancelled"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log heard;
    // The host writes into a log of this turn of the loop, so each case compares its own hooks
    // alone.
    ExportHost host2(&heard);
    host2.takes = c.takes;
    TableControl t;
    build(t, {"Name"}, {{"ann"}});
    // Replaces the fixture's host that build put the table on.
    t.window_set(&host2);
    // The first case writes this file and the next two must not, so a file left behind would hide
    // a mistake.
    unlink(path_of("hooked.csv").c_str());
    files_dialog_act() = [&c](Dialog& d) {
      auto& w = dynamic_cast<TableExportWindow&>(d);
      w.encoding->entry_select(1);  // UTF-8
      // Not pressed, the window ends as nobody answered it: cancelled.
      if (c.press_export) files_click(w, w.action);
    };
    // The result follows the pressed button, not the writing: an export taken over by the window
    // also returns true.
    EXPECT_EQ(t.exports().csv_export(wide_path("hooked.csv"), CsvExportFlag::NoReport), c.press_export);
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(host2.intro, "Choose which columns will be exported.");
    EXPECT_EQ(!read("hooked.csv").empty(), c.written);
    files_dialog_act() = nullptr;
    t.window_set(nullptr);
  }
}

// A window that gives the table's CSV writer its own separator and line
// end, or writes the file itself; it notes what the table offered.
class SeparatorWindow : public InputWindow {
 public:
  char separator = ',';
  const char16_t* line_end = u"\r\n";
  bool takes = false;
  std::string offered;
  bool table_export_csv(TableControl*, FlagWord<CsvExportFlag>, int32_t, bool, char& sep, String& end,
                        const String&) override {
    // Notes the values the table offers before they are replaced below; the test expects a comma
    // and CR LF.
    offered = std::string(1, sep) + files_utf8(end);
    sep = separator;
    end.assign_wide(line_end);
    return takes;
  }
};

// The export clicked on a table of a window that changes the separator and
// the line end: the table writes with them, in the chosen encoding.
TEST_F(TableFiles, TheWindowGivesTheSeparatorAndLineEndTheExportWritesWith) {
  // A field with a semicolon is quoted whatever the separator is, and an inner quote is doubled.
  // With an empty line end the records run together: after the field x comes c at once. In UTF-16
  // the window's separator and line end are converted like the rest of the text.
  struct Case {
    const char* what;
    char separator;
    const char16_t* line_end;
    bool takes;
    int entry;  // the encoding entry of the options window
    std::string bytes;
  };
  const Case cases[] = {
      {"as offered", ',', u"\r\n", false, 2, "Name,Note\r\n\"a;b\",x\r\nc,\"y\"\"z\"\r\n"},
      {"semicolons and LF", ';', u"\n", false, 2, "Name;Note\n\"a;b\";x\nc;\"y\"\"z\"\n"},
      {"tabs, 8-bit", '\t', u"\n", false, 0, "Name\tNote\n\"a;b\"\tx\nc\t\"y\"\"z\"\n"},
      {"tabs in UTF-16 big endian", '\t', u"\r\n", false, 5,
       "\xFE\xFF" + files_iconv("Name\tNote\r\n\"a;b\"\tx\r\nc\t\"y\"\"z\"\r\n", "UTF-16BE")},
      {"UTF-8 with a mark, no line end", '|', u"", false, 1, "\xEF\xBB\xBFName|Note\"a;b\"|xc|\"y\"\"z\""},
      {"written by the window", ';', u"\n", true, 2, ""},
  };
  FilesServices services;
  control_services_set(&services);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new window for each case, declared before the table so that it outlives it.
    SeparatorWindow sw;
    ASSERT_TRUE(sw.create(kControlsTestStyle));
    sw.frame_rect_set(Rect(100, 100, 499, 399), 1);
    sw.separator = c.separator;
    sw.line_end = c.line_end;
    sw.takes = c.takes;
    TableControl t;
    t.name_set("table");
    t.window_set(&sw);
    t.rect_set(Rect(2, 2, 300, 200));
    t.display_set(true);
    t.column_add("Name", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
    t.column_add("Note", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
    for (const auto& [name, note] : {std::pair{"a;b", "x"}, std::pair{"c", "y\"z"}}) {
      const int32_t row = t.row_add();
      t.cell_text_set(row, 0, name);
      t.cell_text_set(row, 1, note);
    }
    ButtonControl* csv = t.feature_button_add("CSV", command_value(CommandId::CsvExport), nullptr, nullptr,
                                              FeatureOption::None, nullptr, nullptr);
    csv->rect_set(Rect(2, 210, 71, 229));
    csv->display_set(true);
    // A file left by the case before would be taken for this one's; the case written by the window
    // expects nothing to be there.
    unlink(path_of("sep.csv").c_str());
    services.path = wide_path("sep.csv");
    files_dialog_act() = [&c](Dialog& d) {
      auto& x = dynamic_cast<TableExportWindow&>(d);
      x.encoding->entry_select(c.entry);
      files_click(x, x.action);
    };
    // The one click runs the whole export: the picker answers with the path, the options window is
    // answered by the action, and the window's hook is asked before the table writes.
    files_click(sw, csv);
    EXPECT_EQ(sw.offered, ",\r\n");
    EXPECT_EQ(read("sep.csv"), c.bytes);
    files_dialog_act() = nullptr;
    t.window_set(nullptr);
  }
}

TEST_F(TableFiles, TheImportAsksAndTellsTheWindowAndEachRefusalEndsIt) {
  // The file has 25 bytes, 11 in the titles line and 7 in each record, which is the size the first
  // hook is told.
  write("semi.csv", "Name;Lock\r\nann;1\r\nbob;0\r\n");
  // The order of hooks for an import that nobody refuses. The 1 in the read line is the row the
  // table had before.
  const Log all = {"import file 25", "import rows", "import begin", "import read 1 from 3", "import done",
                   "rows added 2"};
  struct Case {
    const char* refuse;
    Log heard;
    int32_t rows;
  };
  // A refusal is the last line in its log: no later hook is called, the table keeps its one row,
  // and the import returns false.
  const Case cases[] = {
      {"", all, 3},
      {"import file", {"import file 25"}, 1},
      {"import rows", {"import file 25", "import rows"}, 1},
      {"import begin", {"import file 25", "import rows", "import begin"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refuse);
    Log heard;
    ImportHost host2(&heard);
    host2.refuse = c.refuse;
    host2.delimiter = ';';
    TableControl t;
    t.name_set("table");
    t.window_set(&host2);
    t.rect_set(Rect(0, 0, 399, 299));
    t.display_set(true);
    t.column_add_plain("Name", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
    t.column_add_check("Lock", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
    t.row_lock_column = 1;
    t.cell_text_set(t.row_add(), 0, "first");
    // Filling the table may have called hooks of the host, so the log is emptied to hold the
    // import's lines alone.
    heard.clear();
    EXPECT_EQ(t.imports().csv_import_path(wide_path("semi.csv"),
                                CsvImportFlag::MapByName | CsvImportFlag::NoProgress | CsvImportFlag::NoCharsetQuestion),
              c.refuse[0] == 0);
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(t.row_count(), c.rows);
    if (t.row_count() == 3) {
      // The delimiter the window gave; the locked row's cells read-only.
      EXPECT_EQ(std::string(t.cell_text_get(1, 0).c_str()), "ann");
      // Ann's Lock field is 1 and Bob's is 0, so the lock column disables the cells of the first
      // imported row and leaves the second open.
      EXPECT_TRUE(t.cell_get(1, 0)->flags.has(CellFlag::Disabled));
      EXPECT_FALSE(t.cell_get(2, 0)->flags.has(CellFlag::Disabled));
    }
    t.window_set(nullptr);
  }
}

TEST_F(TableFiles, NewColumnsOfAnImportTakeTheImportColumnType) {
  write("cols.csv", "N\xC3\xA4me,Count\r\n1,2\r\n");
  // The column type is set by number: 5 makes integer columns and 3 check boxes, while -1 gives
  // plain text columns.
  struct Case {
    int32_t type;
    TableColumnType made;
  };
  for (const Case& c : {Case{-1, TableColumnType::Text}, Case{5, TableColumnType::Integer},
                        Case{3, TableColumnType::Check}}) {
    SCOPED_TRACE(c.type);
    Log heard;
    ImportHost host2(&heard);
    TableControl t;
    t.name_set("table");
    t.window_set(&host2);
    t.rect_set(Rect(0, 0, 399, 299));
    t.display_set(true);
    t.imports().mode_set(2);
    t.imports().column_type_set(c.type);
    // The file has no mark and the question is switched off, so the host's hook supplies UTF-8
    // (65001). Without it the two bytes of the ä could be read as two characters.
    host2.code_page = 65001;
    ASSERT_TRUE(t.imports().csv_import_path(wide_path("cols.csv"), CsvImportFlag::NoProgress | CsvImportFlag::NoCharsetQuestion));
    // The table had no columns of its own, so both come from the file's titles line.
    ASSERT_EQ(t.column_count(), 2);
    EXPECT_EQ(t.column_get(1)->type, c.made);
    // The name in UTF-16, or in the ANSI code page.
    EXPECT_EQ(files_utf8(t.column_get(0)->header.caption), "N\xC3\xA4me");
    EXPECT_EQ(heard.front(), "import file 18");
    EXPECT_EQ(heard.back(), "columns added 2");
    t.window_set(nullptr);
  }
}

TEST_F(TableFiles, TheLookAndKeyOptionsAreSavedAndTakeEffect) {
  // A table in the window, so that its keys and layout are the real ones.
  const auto make = [&](TableControl& t, FlagWord<TableMenuOption> options) {
    t.name_set("T");
    t.window_set(&w);
    t.rect_set(Rect(2, 2, 380, 300));
    t.menu_options = options;
    t.column_add("A", ColumnFlag::NoChoices, ColumnLayoutFlag::None, 1.0);
    t.column_add("B", ColumnFlag::NoChoices, ColumnLayoutFlag::None, 1.0);
    for (const char* text : {"b", "a", "a"}) t.cell_text_set(t.row_add(), 0, text);
    t.display_set(true);
    t.relayout();
  };
  // values are the saved options handed to the table, and effect checks the table after it has
  // read them. The menu options decide whether some of the keys are read at all.
  struct Case {
    const char* what;
    FlagWord<TableMenuOption> options;
    std::vector<std::pair<std::string, std::string>> values;
    std::function<bool(TableControl&)> effect;
  };
  const Case cases[] = {
      {"shaded rows", TableMenuOption::None, {{"TAltRows", "2"}},
       [](TableControl& t) { return t.alternating_rows_get(); }},
      {"no shade", TableMenuOption::None, {{"TAltRows", "0"}}, [](TableControl& t) { return !t.alternating_rows_get(); }},
      {"grid lines", TableMenuOption::None, {{"TGrid", "2"}},
       [](TableControl& t) { return t.row_dividers_get() && t.row_divider_height() > 0; }},
      {"no grid", TableMenuOption::None, {{"TGrid", "0"}}, [](TableControl& t) { return t.row_divider_height() == 0; }},
      {"Tab through the cells", TableMenuOption::None, {{"TTabThru", "1"}},
       [&](TableControl& t) {
         // Puts the focus on the first cell, closes the editor and gives the table the keyboard.
         // Tab then goes through the window's key route, and after the pump the focus must be one
         // column to the right in the same row.
         t.cell_edit(0, 0, CellEditFlag::FocusOnly);
         t.cell_edit_close(true);
         t.focus_request();
         w.key_route(kKeyTab, 0);
         controls_pump();
         return t.tab_through_cells && t.focus_row() == 0 && t.focus_column() == 1;
       }},
      {"Tab kept to itself: not read", TableMenuOption::NoTabThroughItem, {{"TTabThru", "1"}},
       [](TableControl& t) { return !t.tab_through_cells; }},
      {"a second sort key", TableMenuOption::DualSortingItem, {{"TDualSort", "1"}, {"TSort", "1"}, {"TSort2", "-2"}},
       [](TableControl& t) { return t.dual_sort && t.sort_columns[1] == 1; }},
      {"dual sorting not offered: not read", TableMenuOption::None, {{"TDualSort", "1"}},
       [](TableControl& t) { return !t.dual_sort; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableControl t;
    make(t, c.options);
    FilesStore store;
    store.values = c.values;
    ASSERT_TRUE(t.options_exchange(store));
    EXPECT_TRUE(c.effect(t));
    // Written back as read.
    FilesStore out;
    // A second, empty store collects what the table writes, so values it merely read cannot be
    // mistaken for values it saved.
    out.writing = true;
    ASSERT_TRUE(t.options_exchange(out));
    for (const auto& [key, value] : c.values) {
      if (key == "TSort" || key == "TSort2") continue;
      const bool written = std::find(out.values.begin(), out.values.end(), std::make_pair(key, value)) != out.values.end();
      // The words "not read" in a case's name turn the expectation round: the stored value must
      // then be missing from what is written. A new case of that kind needs those words in its
      // name.
      EXPECT_EQ(written, std::string(c.what).find("not read") == std::string::npos) << key;
    }
    t.window_set(nullptr);
  }
}

}  // namespace
