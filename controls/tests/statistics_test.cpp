// The statistics reports of the editbox, the combobox, the listbox and the
// tree, and the listbox's duplicates: the text figures' lines as one table
// of cases (the non-ASCII line, the reading time, the word, paragraph and
// sentence lines), the caret's character, the selection, and the reports
// reached through the controls' commands in their report window (Copy).
#include <gtest/gtest.h>

#include <string>

#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/editbox/tw_text_stats.h"
#include "controls/list/tw_listbox.h"
#include "controls/messages/tw_statistics_window.h"
#include "controls/table/tw_table.h"
#include "controls/tests/controls_test_support.h"
#include "controls/tests/tree_test_support.h"
#include "controls/tree/tw_tree.h"
#include "system/tw_clipboard.h"

namespace {

// Writes one char for each UTF-16 unit and turns a unit of 0x80 or above into '?', so positions
// and lengths stay the same. A surrogate pair gives two question marks, and two different accented
// letters compare as equal here.
std::string stats_test_utf8(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}
// An empty String takes the u"" branch, so w_str() is not asked for when there is no text.
std::string stats_test_utf8(const String& wide) {
  return stats_test_utf8(std::u16string(wide.length ? wide.w_str() : u"", static_cast<size_t>(wide.length_wide())));
}

// Joins the words with single blanks and none at the ends: 3 gives "word word word", 0 gives an
// empty text.
std::string stats_words(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += i ? " word" : "word";
  return text;
}

// The figures of the paragraph case can be counted by hand. "One two. Three four five!" is 8 + 1 +
// 16 = 25 characters and 5 words. The sentences have 8, 16, 10 and 5 characters, which gives
// longest 16 and shortest 5. The 8 words have 32 letters together, so 4.00 on average. The blank
// line counts as a line (4) but not as a paragraph (3).
TEST(TextStatsTest, ReportLinesAsOneTable) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> present;  // lines that must be there
    std::vector<std::string> absent;   // labels that must not
  } cases[] = {
      {"accents without a break: no non-ASCII line", "caf\xE9 ol\xE9", {"Characters:\t8\r\n"}, {"Non-ASCII"}},
      {"with a break the line appears",
       "caf\xE9\r\nok",
       {"Characters/Minus newlines:\t6\r\n", "Characters/Non-ASCII:\t1 (16.7%)\r\n", "Lines:\t2\r\n"},
       {}},
      {"one word: no word lines; one paragraph: no averages", "hello", {"Paragraphs:\t1\r\n", "Lines:\t1\r\n"},
       {"Words", "Paragraphs/Average"}},
      {"100 words: no reading time", stats_words(100), {"Words:\t100\r\n", "Words/Unique:\t1\r\n"}, {"Reading"}},
      {"101 words: half a minute", stats_words(101), {"Reading Time:\t30 seconds\r\n"}, {}},
      {"paragraphs and sentences",
       "One two. Three four five!\r\n\r\nSix seven.\r\nEight",
       {"Paragraphs:\t3\r\n", "Paragraphs/Longest/Characters:\t25\r\n", "Paragraphs/Longest/Words:\t5\r\n",
        "Sentences:\t4\r\n", "Sentences/Longest:\t16\r\n", "Sentences/Shortest:\t5\r\n", "Words:\t8\r\n",
        "Words/Average length:\t4.00\r\n", "Lines:\t4\r\n"},
       {}},
      {"characters present in order", "b a\tb", {"Characters/Present:\t ab\r\n"}, {}},
  };
  // In "caf\xE9\r\nok" the break is left out of the count: 6 characters, 1 of them non-ASCII, 1 /
  // 6 = 16.7%. For "b a\tb" the characters present come in code order, with b once and the tab
  // left out.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextStats stats;
    stats.compute(c.text.data(), 0, static_cast<int32_t>(c.text.size()));
    std::u16string out;
    stats.lines_append(out, u"All/");
    const std::string text = stats_test_utf8(out);
    // The "All/" prefix ties a label to its start, so "Words:\t8" cannot be met by
    // "Paragraphs/Longest/Words:", and the closing line break keeps 8 from matching 80.
    for (const std::string& line : c.present) EXPECT_NE(text.find("All/" + line), std::string::npos) << text;
    // Searched without the prefix, so the label must not turn up inside a longer label either.
    for (const std::string& label : c.absent) EXPECT_EQ(text.find(label), std::string::npos) << text;
  }
  // UTF-16 text has no non-ASCII line and keeps its characters.
  TextStats wide;
  const std::u16string w = u"\u00E9t\u00E9\r\n\u65E5";
  wide.compute_wide(w.data(), 0, static_cast<int32_t>(w.size()));
  std::u16string out;
  wide.lines_append(out, u"");
  EXPECT_EQ(out.find(u"Non-ASCII"), std::u16string::npos);
  EXPECT_NE(out.find(u"Characters/Present:\tt\u00E9\u65E5\r\n"), std::u16string::npos);
}

// Gives each test one window for its controls. The controls are locals of the test body, so they
// are destroyed before TearDown runs and the window outlives them.
class StatisticsTest : public WindowTest {
 protected:
  std::unique_ptr<PaintLogWindow> window = std::make_unique<PaintLogWindow>();
  // Members are initialised in the order they are declared, so this must stay below window. It
  // dangles once TearDown has reset the pointer.
  PaintLogWindow& w = *window;

  // Controls placed in the same test lie on top of each other, as they share one rectangle. That
  // does no harm here, since the tests run commands on the controls directly and click only in the
  // report window.
  void place(Control& c) {
    c.window_set(&w);
    c.rect_set(Rect(2, 2, 300, 120));
    c.display_set(true);
  }
  void TearDown() override {
    // The window goes before the base class takes down what it set up for windows.
    window.reset();
    WindowTest::TearDown();
  }
};

TEST_F(StatisticsTest, EditboxReportsTheCaretAndTheSelection) {
  Editbox box;
  box.edit_options.add(EditOption::MultiLine);
  place(box);
  box.text_set("ab xa\r\nxa");
  box.caret_set(3);
  String report;
  box.statistics_text(report);
  std::string text = stats_test_utf8(report);
  EXPECT_NE(text.find("Cursor/Character after:\t'x' (120, 0x78)\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Cursor/Column (starts at 0):\t3\r\n"), std::string::npos);
  EXPECT_NE(text.find("Cursor/Line (starts at 1):\t1\r\n"), std::string::npos);
  EXPECT_NE(text.find("All/Lines:\t2\r\n"), std::string::npos);
  // A selection that occurs twice: its own figures and the occurrences.
  box.selection_set(3, 5);
  box.statistics_text(report);
  text = stats_test_utf8(report);
  EXPECT_NE(text.find("Selection/Characters:\t2\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Selection/Occurrences:\t2\r\n"), std::string::npos);
  // Read-only: no caret lines; an empty editbox: no report at all.
  box.edit_options.add(EditOption::ReadOnly);
  // The same String is handed in each time and must be replaced, not added to, or the caret lines
  // of the earlier reports would still be found in it.
  box.statistics_text(report);
  EXPECT_EQ(stats_test_utf8(report).find("Cursor/"), std::string::npos);
  // Text set by the program goes into the box although it is still read-only.
  box.text_set("");
  box.statistics_text(report);
  EXPECT_EQ(report.length, 0);
  // A surrogate pair after the caret is quoted whole with both codes.
  Editbox wide;
  // The editbox must hold UTF-16 before its text arrives, as the character tested is a surrogate
  // pair.
  wide.text_width_set(TextWidth::Wide);
  place(wide);
  wide.text_set_wide(u"\U0001F600z");
  wide.caret_set(0);
  wide.statistics_text(report);
  EXPECT_NE(stats_test_utf8(report).find("' (55357, 0xD83D) (56832, 0xDE00)\r\n"), std::string::npos);
  // The command shows the report (headless: its text on standard output).
  box.edit_options.remove(EditOption::ReadOnly);
  box.text_set("one two");
  testing::internal::CaptureStdout();
  box.command_run(command_value(CommandId::Statistics), CommandRunFlag::None, 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("All/Words:\t2"), std::string::npos);
  // A password field refuses it.
  box.copy_forbidden = true;
  testing::internal::CaptureStdout();
  box.command_run(command_value(CommandId::Statistics), CommandRunFlag::None, 0);
  // Nothing at all may be printed, not even a heading.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // Both boxes let go of the window while it still exists.
  wide.window_set(nullptr);
  box.window_set(nullptr);
}

// The six entries have 5 + 4 + 5 + 3 + 4 + 5 = 26 characters, and 26 / 6 is 4.33.
TEST_F(StatisticsTest, ListboxStatisticsAndDuplicates) {
  Listbox list;
  list.list_flags.add(ListFlag::MultipleSelection);
  place(list);
  for (const char* text : {"apple", "kiwi", "apple", "fig", "kiwi", "apple"})
    list.entry_add(text, 0, nullptr, ListAddFlag::None);
  // The index counts from 0 and the report from 1, so kiwi is reported as 2 with length 4. The
  // focus is no selection in this list: the number of selected entries stays 0.
  list.focus_index = 1;
  String text;
  list.statistics_text(text);
  EXPECT_EQ(std::string(text.c_str()),
            "Number of entries:\t6\r\nNumber of selected entries:\t0\r\nAverage entry length:\t4.33\r\n"
            "Shortest entry length:\t3\r\nLongest entry length:\t5\r\nCurrently selected index:\t2\r\n"
            "Length of current selection:\t4\r\n");
  list.duplicates_text(text);
  // An entry found several times is named once: apple stands three times in the list and has one
  // line.
  EXPECT_EQ(stats_test_utf8(text), "The following duplicates were found:\r\napple\r\nkiwi\r\n");
  testing::internal::CaptureStdout();
  list.command_run(command_value(CommandId::DuplicatesReport), CommandRunFlag::None, 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("apple"), std::string::npos);
  list.clear();
  list.entry_add("one", 0, nullptr, ListAddFlag::None);
  list.duplicates_text(text);
  EXPECT_EQ(stats_test_utf8(text), "There are no duplicates.");
  list.statistics_text(text);
  // clear has dropped the focus and adding an entry does not bring it back, so the lines on the
  // current selection are left out.
  EXPECT_EQ(std::string(text.c_str()).find("Currently"), std::string::npos);
  list.window_set(nullptr);
}

// The tree has the roots A and E. A\B\C makes the depth 3, and C, D and E have no children. A has
// the children B and D, and with C below B three descendents.
TEST_F(StatisticsTest, TreeCountsBranchesDepthAndTheFocusBranch) {
  TreeControl tree;
  place(tree);
  tree_build(tree, {"A", "A\\B", "A\\B\\C", "A\\D", "E"});
  tree.focus_branch_set(tree_at(tree, "A"), TreeFocusFlags(), 0);
  TreeControl::TreeStats stats;
  // The figures are gathered first and written as text in a second step, so both can be tested
  // apart.
  tree.statistics_fill(stats);
  String text;
  tree.statistics_text(stats, text);
  const std::string report(text.c_str());
  EXPECT_NE(report.find("Number of branches:\t5\r\nRoot branches:\t2\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("Greatest depth:\t3\r\nChildless branches:\t3\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("Focus branch's children:\t2\r\nFocus branch's descendents:\t3\r\n"), std::string::npos)
      << report;
  TreeControl empty;
  // stats still holds the figures of the full tree, so the zeros show that filling starts afresh.
  // This tree was never given a window.
  empty.statistics_fill(stats);
  EXPECT_EQ(stats.depth, 0);
  EXPECT_EQ(stats.branches, 0);
  tree.window_set(nullptr);
}

// Each control's report opens in the report window: its title, Copy where
// the control offers it (a click on it puts the whole report on the
// clipboard and closes the window), and the control's size in text units.
TEST_F(StatisticsTest, ReportsOpenInTheirWindowAndCopyTakesTheWholeReport) {
  Editbox box;
  place(box);
  box.text_set("one two three");
  Combobox combo;
  place(combo);
  combo.text_set("four five");
  Listbox list;
  place(list);
  for (const char* text : {"apple", "kiwi"}) list.entry_add(text, 0, nullptr, ListAddFlag::None);
  TreeControl tree;
  place(tree);
  tree_build(tree, {"A", "A\\B"});
  TableControl table;
  place(table);
  table.column_add("Amount", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  table.column_sort_method_set(0, 1);
  for (const char* text : {"12000", "345.5"}) table.cell_text_set(table.row_add(), 0, text);

  // One record for what the hook sees of a report window. The defaults are what a case is left
  // with if its window never opens.
  struct Seen {
    std::string title;
    bool copy = false;
    int width = 0, height = 0;
    double unit = 0;  // the window's pixels per text unit
    int work_width = 0, work_height = 0;
    std::string clipboard;
    bool closed = false;
  } seen;
  // The hook runs inside command_run and holds seen by reference, so it must be removed before
  // seen goes out of scope. Its parameter w hides the fixture's w.
  statistics_window_test_hook_set([&seen](StatisticsWindow& w) {
    seen.title = w.window_identity().title.c_str();
    seen.copy = w.copy_button != nullptr;
    Rect frame;
    w.frame_rect_get(&frame);
    seen.width = frame.width();
    seen.height = frame.height();
    const Rect work = w.work_area_get();
    seen.work_width = work.width();
    seen.work_height = work.height();
    seen.unit = w.text_units_to_pixels(1000) / 1000;
    // Without a Copy button the window is left open, and its report is looked for on standard
    // output instead.
    if (!w.copy_button) return;
    // A click in the middle of Copy.
    const Rect r = w.copy_button->rect_get();
    // Packed as Windows packs mouse positions, y in the high word and x in the low one: x 50 and y
    // 20 give 20 * 65536 + 50 = 1310770.
    const LPARAM at = static_cast<LPARAM>((static_cast<uint32_t>((r.top + r.bottom) / 2) << 16) |
                                          static_cast<uint32_t>((r.left + r.right) / 2));
    // Pressed and released at the same point, 10 ms apart. The button is in the key state on the
    // press and gone from it on the release.
    w.button_message(0, true, MK_LBUTTON, at, 1000);
    w.button_message(0, false, 0, at, 1010);
    String clip;
    clipboard_unicode_text_get(&clip);
    seen.clipboard = stats_test_utf8(clip);
    // Either sign will do: the window may still be on its way out or already without its handle.
    seen.closed = w.is_closing() || !w.hwnd();
  });
  // Taken straight from the controls before any command runs. Nothing changes the controls after
  // this, so the clipboard must hold the same text.
  String expected_box, expected_combo, expected_table;
  box.statistics_text(expected_box);
  combo.statistics_text(expected_combo);
  table.statistics_text(expected_table);
  struct Case {
    const char* name;
    Control* control;
    const char* title;
    bool copy;
    std::string report;  // on the clipboard after Copy
    double width_units, height_units;  // 0: sized by the text
  } cases[] = {
      {"editbox", &box, "Editbox Statistics", true, stats_test_utf8(expected_box), 104, 31},
      {"combobox", &combo, "Combobox Statistics", true, stats_test_utf8(expected_combo), 104, 31},
      {"table", &table, "Table Statistics", true, stats_test_utf8(expected_table), 85, 31},
      {"listbox", &list, "Listbox Statistics", false, "", 0, 0},
      {"tree", &tree, "Tree Statistics", false, "", 93.6, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so a window that fails to open shows up as an empty title and not as
    // the previous one.
    seen = Seen{};
    // A known text on the clipboard first: a Copy that did nothing would leave "before" there,
    // which no report equals.
    clipboard_unicode_text_set(wide_of(u"before"), 0);
    testing::internal::CaptureStdout();
    // The table and the tree answer to commands of their own, the other three share one.
    const CommandId id = c.control == &table  ? CommandId::TableStatistics
                         : c.control == &tree ? CommandId::TreeStatistics
                                              : CommandId::Statistics;
    c.control->command_run(command_value(id), CommandRunFlag::None, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(seen.title, c.title);
    EXPECT_EQ(seen.copy, c.copy);
    if (c.copy) {
      EXPECT_EQ(seen.clipboard, c.report);
      EXPECT_TRUE(seen.closed);
      // Guards against an empty report, which an empty clipboard would match.
      EXPECT_NE(c.report.find(":\t"), std::string::npos);
    } else {
      // Run to its end (headless: the text on standard output).
      EXPECT_NE(out.find(":\t"), std::string::npos) << out;
    }
    if (c.width_units > 0) {
      // The size is capped by the work area. With 8 pixels per unit, 104 units are 832 pixels, and
      // a work area 800 wide gives 800. One pixel either way is allowed for rounding.
      EXPECT_NEAR(seen.width, std::min(c.width_units * seen.unit, static_cast<double>(seen.work_width)), 1.0);
      EXPECT_NEAR(seen.height, std::min(c.height_units * seen.unit, static_cast<double>(seen.work_height)), 1.0);
    }
  }
  statistics_window_test_hook_set(nullptr);
  for (Control* c : std::initializer_list<Control*>{&box, &combo, &list, &tree, &table}) c->window_set(nullptr);
}

}  // namespace
