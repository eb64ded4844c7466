// A table column searched through the window's key route: Ctrl+Shift+N
// asks for the text (the prompt, as this build has no search window) and
// opens the first match below the focused row with the match selected;
// Ctrl+N goes on from there, asking before it wraps to the top; a text
// found nowhere is said, a cancelled prompt changes nothing, and a column
// kept from searching is not searched. The column menu offers the search
// and, once a text exists, its continuation.
#include <algorithm>
#include <string>
#include <vector>

#include "controls/services/tw_control_services.h"
#include "controls/table/tw_table.h"
#include "controls/tests/input_test_support.h"
#include "window/tw_keys.h"
#include "window/tw_menu.h"

namespace {

class PromptServices : public ControlServices {
 public:
  std::u16string answer;  // empty: cancelled
  int prompts = 0;
  ServiceResult text_prompt(WindowBase*, const char16_t*, const char16_t*, String& value, int,
                            bool& accepted) override {
    ++prompts;
    accepted = !answer.empty();
    if (accepted) value = wide_of(answer);
    return ServiceResult::Done;
  }
};

// The boxes shown, and the answer to a question.
std::vector<std::u16string>& column_search_boxes() {
  static std::vector<std::u16string> boxes;
  return boxes;
}
int& column_search_answer() {
  static int answer = IDYES;
  return answer;
}
int column_search_box(const std::u16string&, const std::u16string& text, UINT type) {
  column_search_boxes().push_back(text);
  return (type & 0xF) == MB_YESNO ? column_search_answer() : IDOK;
}

class TableColumnSearch : public InputTest {
 protected:
  TableControl table;
  PromptServices services;

  void SetUp() override {
    InputTest::SetUp();
    table.name_set("table");
    table.window_set(&w);
    table.rect_set(Rect(2, 2, 380, 300));
    table.column_add("Fruit", ColumnFlag::NoChoices, ColumnLayoutFlag::None, 1.0);
    table.column_add("Code", ColumnFlag::NoChoices | ColumnFlag::NotSearchable, ColumnLayoutFlag::None, 1.0);
    for (const char* name : {"apple", "banana", "cherry", "grape", "pineapple"}) {
      const int32_t row = table.row_add();
      table.cell_text_set(row, 0, name);
      table.cell_text_set(row, 1, name);
    }
    table.display_set(true);
    table.relayout();
    control_services_set(&services);
    column_search_boxes().clear();
    column_search_answer() = IDYES;
    user_test_message_box_answer_set(column_search_box);
    table.focus_request();
    controls_pump();
  }
  void TearDown() override {
    user_test_message_box_answer_set(nullptr);
    control_services_set(nullptr);
    table.window_set(nullptr);
    InputTest::TearDown();
  }
  // Where the search stands: the open editor's row and its selection.
  std::string found() {
    if (!table.cell_editor) return "none";
    return std::to_string(table.focus_row()) + ":" + std::to_string(table.cell_editor->selection_start()) + "-" +
           std::to_string(table.cell_editor->selection_end());
  }
};

TEST_F(TableColumnSearch, MatchesAreFoundDownwardsAndTheSearchGoesOnAfterAskingAtTheBottom) {
  struct Step {
    const char* what;
    int32_t flags;         // the modifiers with N
    std::u16string typed;  // the prompt's answer
    int answer;            // to the question at the bottom
    std::string found;
    std::vector<std::u16string> boxes;
  };
  const std::u16string bottom = u"The bottom of the column has been reached.  Continue at the top of the column?";
  const Step steps[] = {
      {"first below the focus", kKeyFlagCtrl | kKeyFlagShift, u"apple", IDYES, "4:4-9", {}},
      {"on after asking", kKeyFlagCtrl, u"", IDYES, "0:0-5", {bottom}},
      {"on without wrapping", kKeyFlagCtrl, u"", IDYES, "4:4-9", {}},
      {"refused at the bottom", kKeyFlagCtrl, u"", IDNO, "none", {bottom}},
      {"found nowhere", kKeyFlagCtrl | kKeyFlagShift, u"kiwi", IDYES, "none", {bottom, u"No occurrences found."}},
      {"a new text, without case", kKeyFlagCtrl | kKeyFlagShift, u"ERR", IDYES, "2:2-5", {bottom}},
  };
  // The focus on "banana": the walk starts there.
  ASSERT_TRUE(table.cell_edit(1, 0, CellEditFlag::FocusOnly));
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    services.answer = s.typed;
    column_search_answer() = s.answer;
    column_search_boxes().clear();
    if (table.cell_editor_is_open()) table.cell_edit_close(true);
    table.focus_request();
    w.key_route('N', s.flags);
    controls_pump();
    EXPECT_EQ(found(), s.found);
    EXPECT_EQ(column_search_boxes(), s.boxes);
  }
}

TEST_F(TableColumnSearch, ACancelledPromptOrAColumnKeptFromSearchingChangesNothing) {
  ASSERT_TRUE(table.cell_edit(0, 0, CellEditFlag::FocusOnly));
  services.answer.clear();
  EXPECT_EQ(table.column_search(0, false), -2);
  EXPECT_EQ(services.prompts, 1);
  EXPECT_EQ(table.focus_row(), 0);
  services.answer = u"an";
  EXPECT_EQ(table.column_search(1, false), -1);
  EXPECT_EQ(services.prompts, 1);
  table.cell_edit_close(true);
  // The column menu: the search, then its continuation once a text exists.
  EXPECT_EQ(table.column_search(0, false), 1);
  Menu menu;
  table.column_menu_add(menu, 0);
  std::vector<std::string> items;
  for (int i = 0; i < menu.count(); ++i) {
    const char* text = menu.at(i)->text_get();
    items.emplace_back(text ? text : "");
  }
  EXPECT_NE(std::find(items.begin(), items.end(), "Search column\tCtrl+Shift+N"), items.end());
  EXPECT_NE(std::find(items.begin(), items.end(), "Search column/continue\tCtrl+N"), items.end());
}

TEST_F(TableColumnSearch, InATableOfSelectedRowsAReadOnlyColumnsMatchSelectsItsRowAlone) {
  table.column_add("Kind", ColumnFlag::NoChoices | ColumnFlag::ReadOnly, ColumnLayoutFlag::None, 1.0);
  const char* kinds[] = {"pome", "berry", "drupe", "berry", "multiple"};
  for (int32_t r = 0; r < table.row_count(); ++r) table.cell_text_set(r, 2, kinds[r]);
  table.selection_mode_set(TableSelection::MultipleRows);
  auto selected = [&] {
    std::string out;
    for (int32_t r = 0; r < table.row_count(); ++r) out += table.row_selected(r) ? '1' : '0';
    return out;
  };
  struct Step {
    const char* what;
    int32_t column;
    int32_t flags;
    std::u16string typed;
    int32_t focus_row;
    std::string selected;
  };
  const Step steps[] = {
      // Below the focused row: the second "berry"; the selection is its row.
      {"a read-only column", 2, kKeyFlagCtrl | kKeyFlagShift, u"berry", 3, "00010"},
      {"continued round to the first", 2, kKeyFlagCtrl, u"", 1, "01000"},
      // An editable column's match opens its cell and keeps the selection.
      {"an editable column", 0, kKeyFlagCtrl | kKeyFlagShift, u"grape", 3, "01000"},
  };
  table.row_select(0, true, TableSelectFlag::None);
  table.row_select(4, true, TableSelectFlag::None);
  ASSERT_TRUE(table.cell_edit(1, 2, CellEditFlag::FocusOnly));
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    services.answer = s.typed;
    if (table.cell_editor_is_open()) table.cell_edit_close(true);
    if (table.focus_column() != s.column) table.cell_edit(table.focus_row(), s.column, CellEditFlag::FocusOnly);
    table.focus_request();
    w.key_route('N', s.flags);
    controls_pump();
    EXPECT_EQ(table.focus_row(), s.focus_row);
    EXPECT_EQ(selected(), s.selected);
  }
}

}  // namespace
