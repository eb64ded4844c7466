// Search and replace in a table column through the window's key route:
// Ctrl+Shift+N opens the search window over the table; a search walks the
// column, a replacement changes the cells through the table (all at once
// with the count said, or asking before each occurrence, where "Undo All"
// puts every cell back as it was when the run began).
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/messages/tw_message_window.h"
#include "controls/table/tw_table.h"
#include "controls/tests/input_test_support.h"
#include "controls/tests/message_buttons_test_support.h"
#include "tools/search/tw_search_table.h"
#include "tools/search/tw_search_window.h"
#include "tools/tw_tools.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"

namespace {

struct TableBoxes {
  std::vector<std::u16string> texts;
  std::deque<int> prompt_answers;  // buttons pressed at "Replace this occurrence?", in turn
  std::vector<std::vector<MessageButtonSeen>> prompt_buttons;  // the buttons each prompt offered
  bool go_on_at_top = true;  // the answer to "... Continue at the top of the column?"
};
TableBoxes& table_boxes() {
  static TableBoxes boxes;
  return boxes;
}
int table_box_answer(const std::u16string& caption, const std::u16string& text, UINT type) {
  TableBoxes& boxes = table_boxes();
  boxes.texts.push_back(text);
  if (text == u"Replace this occurrence?") {
    boxes.prompt_buttons.push_back(message_box_buttons_seen(caption));
    if (boxes.prompt_answers.empty()) return -1;
    const int button = boxes.prompt_answers.front();
    boxes.prompt_answers.pop_front();
    return kMessageAnswerButton + button;
  }
  if ((type & 0xF) == MB_YESNO) return boxes.go_on_at_top ? IDYES : IDNO;
  return IDOK;
}

constexpr char16_t kBottomReached[] = u"The bottom of the column has been reached.  Continue at the top of the column?";

std::function<void(SearchReplaceWindow&)>& table_window_act() {
  static std::function<void(SearchReplaceWindow&)> act;
  return act;
}

std::string narrow(const String& wide) {
  std::string out;
  for (int i = 0; i < wide.length_wide(); ++i) out += static_cast<char>(wide.w_str()[i]);
  return out;
}

constexpr int kYes = 0;
constexpr int kNo = 1;
constexpr int kStop = 2;
constexpr int kUndoAll = 3;

class TableSearchReplace : public InputTest {
 protected:
  TableControl table;

  void SetUp() override {
    InputTest::SetUp();
    tools_install();
    search_settings_global().reset();
    table_window_act() = nullptr;
    search_window_hook_set([](SearchReplaceWindow& window) {
      if (table_window_act()) table_window_act()(window);
    });
    table.name_set("table");
    table.window_set(&w);
    table.rect_set(Rect(2, 2, 380, 300));
    table.column_add("Fruit", ColumnFlag::NoChoices, ColumnLayoutFlag::None, 1.0);
    table.column_add("Kept", ColumnFlag::NoChoices | ColumnFlag::ReadOnly, ColumnLayoutFlag::None, 1.0);
    for (int i = 0; i < 4; ++i) table.row_add();
    fill();
    table.display_set(true);
    table.relayout();
    table_boxes() = TableBoxes();
    user_test_message_box_answer_set(table_box_answer);
    table.focus_request();
    controls_pump();
  }
  void TearDown() override {
    user_test_message_box_answer_set(nullptr);
    search_window_hook_set(nullptr);
    table_window_act() = nullptr;
    table.window_set(nullptr);
    tools_uninstall();
    InputTest::TearDown();
  }
  void fill() {
    const char* fruits[] = {"apple pie", "banana", "crab apple", "apple, apple"};
    for (int32_t row = 0; row < 4; ++row) {
      table.cell_text_set(row, 0, fruits[row]);
      table.cell_text_set(row, 1, fruits[row]);
    }
  }
  std::vector<std::string> column(int32_t c) {
    std::vector<std::string> out;
    for (int32_t row = 0; row < table.row_count(); ++row) out.push_back(narrow(table.cell_display_text_get(row, c)));
    return out;
  }
  // The window over the table from its key, filled and begun.
  void replace_through_window(int32_t focus_row, int32_t col, const char16_t* search, const char16_t* replacement,
                              bool all, bool prompt) {
    if (table.cell_editor_is_open()) table.cell_edit_close(true);
    table.cell_edit(focus_row, col, CellEditFlag::FocusOnly);
    table_window_act() = [=](SearchReplaceWindow& window) {
      window.search_box->text_set_wide(search);
      window.replace->checked_set(replacement != nullptr);
      if (replacement) window.replace_box->text_set_wide(replacement);
      window.replace_all->checked_set(all);
      window.prompt->checked_set(prompt);
      window.command_message(kCommandOk, 0);
    };
    table.focus_request();
    w.key_route('N', kKeyFlagCtrl | kKeyFlagShift);
    controls_pump();
    if (table.cell_editor_is_open()) table.cell_edit_close(true);
  }
};

TEST_F(TableSearchReplace, ReplacingInAColumnAllAtOnceOrAskingWithUndoBackToTheStart) {
  const std::vector<std::string> start = {"apple pie", "banana", "crab apple", "apple, apple"};
  // The prompt's buttons: captions with their access keys, and tooltips;
  // "Undo All" only once a cell was replaced.
  const MessageButtonSeen yes{u"`Yes", u"Replace the occurrence."};
  const MessageButtonSeen no{u"`No", u"Ignore the occurrence."};
  const MessageButtonSeen stop{u"`Stop", u"Ignore the occurrence, and stop searching."};
  const MessageButtonSeen undo{u"Undo All", u"Stop, and undo all replacements that have been made."};
  const std::vector<MessageButtonSeen> ynsu = {yes, no, stop, undo}, yns = {yes, no, stop}, yn = {yes, no};
  struct Case {
    const char* what;
    int32_t focus_row;
    bool all;
    bool prompt;
    std::vector<int> answers;
    std::vector<std::string> after;
    std::u16string last_box;
    std::vector<std::vector<MessageButtonSeen>> prompts;
  };
  const Case cases[] = {
      {"every occurrence at once, wrapping to the top", 1, true, false, {},
       {"pear pie", "banana", "crab pear", "pear, pear"}, u"4 changes in 3 cells were made.", {}},
      {"only the first below the focus: no report, its cell opened", 1, false, false, {},
       {"apple pie", "banana", "crab pear", "apple, apple"}, u"", {}},
      {"asking: yes, no, yes, then stop", 0, true, true, {kYes, kNo, kYes, kStop},
       {"pear pie", "banana", "crab apple", "pear, apple"}, u"Replace this occurrence?", {yns, ynsu, ynsu, ynsu}},
      {"asking: yes twice, then undo all", 0, true, true, {kYes, kYes, kUndoAll}, start,
       u"Replace this occurrence?", {yns, ynsu, ynsu}},
      {"asking to the end", 2, true, true, {kNo, kYes, kYes, kYes},
       {"pear pie", "banana", "crab apple", "pear, pear"}, u"3 changes in 2 cells, 1 occurrence skipped.",
       {yns, yns, ynsu, ynsu}},
      {"asking for the first only", 0, false, true, {kNo}, start, u"Replace this occurrence?", {yn}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fill();
    for (int32_t row = 0; row < table.row_count(); ++row) table.cell_modified_set(row, 0, false);
    table_boxes() = TableBoxes();
    table_boxes().prompt_answers.assign(c.answers.begin(), c.answers.end());
    replace_through_window(c.focus_row, 0, u"apple", u"pear", c.all, c.prompt);
    EXPECT_EQ(column(0), c.after);
    EXPECT_TRUE(table_boxes().prompt_answers.empty());
    if (c.last_box.empty()) {
      EXPECT_TRUE(table_boxes().texts.empty());
    } else {
      ASSERT_FALSE(table_boxes().texts.empty());
      EXPECT_EQ(table_boxes().texts.back(), c.last_box);
    }
    EXPECT_EQ(table_boxes().prompt_buttons, c.prompts);
    // A replaced cell is marked as changed; the others are not.
    for (int32_t row = 0; row < table.row_count(); ++row) {
      SCOPED_TRACE(row);
      EXPECT_EQ(table.cell_get(row, 0)->flags.has(CellFlag::Modified),
                column(0)[static_cast<size_t>(row)] != start[static_cast<size_t>(row)]);
    }
    // The other column is never touched.
    EXPECT_EQ(column(1), start);
  }
}

// A replacing walk that began below the top asks before it goes on from the
// top of the column; "No" ends it there, with what was replaced so far.
TEST_F(TableSearchReplace, ReplacingAllAsksBeforeGoingOnFromTheTop) {
  struct Case {
    const char* what;
    bool go_on;
    std::vector<std::string> after;
    std::vector<std::u16string> boxes;
  } cases[] = {
      {"going on", true, {"pear pie", "banana", "crab pear", "pear, pear"},
       {kBottomReached, u"4 changes in 3 cells were made."}},
      {"stopping at the bottom", false, {"apple pie", "banana", "crab pear", "pear, pear"}, {kBottomReached}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fill();
    table_boxes() = TableBoxes();
    table_boxes().go_on_at_top = c.go_on;
    replace_through_window(1, 0, u"apple", u"pear", true, false);
    EXPECT_EQ(column(0), c.after);
    EXPECT_EQ(table_boxes().texts, c.boxes);
  }
  // From the top the walk never wraps: nothing is asked.
  fill();
  table_boxes() = TableBoxes();
  replace_through_window(0, 0, u"apple", u"pear", true, false);
  EXPECT_EQ(table_boxes().texts, (std::vector<std::u16string>{u"4 changes in 3 cells were made."}));
  fill();
  table_boxes() = TableBoxes();
  replace_through_window(0, 0, u"cherry", u"pear", true, false);
  EXPECT_EQ(table_boxes().texts, (std::vector<std::u16string>{u"No occurrences found."}));
}

// A replace run the window makes answers the column search with its count
// of replacements; cancelling the window answers -2.
TEST_F(TableSearchReplace, AReplaceRunAnswersTheColumnSearchWithItsCount) {
  struct Case {
    const char* what;
    bool cancel;
    bool all;
    int32_t result;
  } cases[] = {
      {"every occurrence at once", false, true, 4},
      {"only the first below the focus", false, false, 1},
      {"cancelled", true, true, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fill();
    table_boxes() = TableBoxes();
    table.cell_edit(1, 0, CellEditFlag::FocusOnly);
    table_window_act() = [&c](SearchReplaceWindow& window) {
      window.search_box->text_set_wide(u"apple");
      window.replace->checked_set(true);
      window.replace_box->text_set_wide(u"pear");
      window.replace_all->checked_set(c.all);
      window.prompt->checked_set(false);
      window.command_message(c.cancel ? kCommandCancel : kCommandOk, 0);
    };
    EXPECT_EQ(table.column_search(0, false), c.result);
    controls_pump();
    if (table.cell_editor_is_open()) table.cell_edit_close(true);
  }
}

TEST_F(TableSearchReplace, TheWindowsSearchWalksTheColumnAndAReadOnlyColumnIsNotReplacedInto) {
  // A search (replacing unchecked) opens the first match below the focus.
  table.cell_edit(1, 0, CellEditFlag::FocusOnly);
  table_window_act() = [](SearchReplaceWindow& window) {
    window.search_box->text_set_wide(u"apple");
    window.replace->checked_set(false);
    window.command_message(kCommandOk, 0);
  };
  table.focus_request();
  w.key_route('N', kKeyFlagCtrl | kKeyFlagShift);
  controls_pump();
  ASSERT_NE(table.cell_editor, nullptr);
  EXPECT_EQ(table.focus_row(), 2);
  EXPECT_EQ(table.cell_editor->selection_start(), 5);
  EXPECT_EQ(table.cell_editor->selection_end(), 10);
  // Ctrl+N goes on from there with the window's text.
  table.cell_edit_close(true);
  table.focus_request();
  w.key_route('N', kKeyFlagCtrl);
  controls_pump();
  ASSERT_NE(table.cell_editor, nullptr);
  EXPECT_EQ(table.focus_row(), 3);
  table.cell_edit_close(true);

  // The read-only column: the window offers no replacing, the driver refuses.
  bool replace_offered = true;
  table_window_act() = [&](SearchReplaceWindow& window) {
    replace_offered = window.replace->is_enabled();
    window.command_message(kCommandCancel, 0);
  };
  EXPECT_EQ(table.column_search(1, false), -2);
  EXPECT_FALSE(replace_offered);
  SearchSettings s;
  s.search_text = u"apple";
  s.replacement = u"pear";
  s.replace = true;
  s.replace_all = true;
  s.prompt_on_replace = false;
  ControlSearchRun run;
  EXPECT_EQ(search_in_table_column(s, table, 1, run), SearchRunResult::NothingToDo);
  EXPECT_EQ(narrow(table.cell_display_text_get(0, 1)), "apple pie");
}

}  // namespace
