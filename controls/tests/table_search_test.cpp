// The table's own search through the window's key route: Ctrl+F asks for
// the text ("Search Table") and focuses the next text cell holding it,
// without regard to case, cell after cell in the rows' display order; F3
// goes on, Shift+F3 goes back, both wrapping round the table; number
// columns and hidden rows are not searched; a text found nowhere is said in
// the box "Search", whose Revise button asks again. In row mode a hit
// selects its row alone; the table's reverse option turns the directions
// round.
#include <deque>
#include <string>
#include <vector>

#include "controls/messages/tw_message_window.h"
#include "controls/services/tw_control_services.h"
#include "controls/table/tw_table.h"
#include "controls/tests/input_test_support.h"
#include "window/tw_keys.h"

namespace {

// The prompt's answers, one a prompt (empty: cancelled).
class SearchPromptServices : public ControlServices {
 public:
  std::deque<std::u16string> answers;
  std::vector<std::u16string> titles;
  ServiceResult text_prompt(WindowBase*, const char16_t* title, const char16_t*, String& value, int limit,
                            bool& accepted) override {
    titles.emplace_back(title);
    EXPECT_EQ(limit, 128);
    std::u16string answer;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    accepted = !answer.empty();
    if (accepted) value = wide_of(answer);
    return ServiceResult::Done;
  }
};

// The boxes shown, each answered by the next answer (Revise is button 0).
struct SearchBoxes {
  std::vector<std::u16string> texts;
  std::deque<int> answers;
};
SearchBoxes& search_boxes() {
  static SearchBoxes boxes;
  return boxes;
}
int search_box_answer(const std::u16string& title, const std::u16string& text, UINT) {
  EXPECT_EQ(title, u"Search");
  search_boxes().texts.push_back(text);
  if (search_boxes().answers.empty()) return IDOK;
  const int answer = search_boxes().answers.front();
  search_boxes().answers.pop_front();
  return answer;
}

constexpr int kRevise = kMessageAnswerButton + 0;
constexpr int32_t kF3 = kKeyF1 + 2;

class TableSearch : public InputTest {
 protected:
  TableControl table;
  SearchPromptServices services;

  void SetUp() override {
    InputTest::SetUp();
    table.name_set("table");
    table.window_set(&w);
    table.rect_set(Rect(2, 2, 380, 300));
    table.column_add("Fruit", ColumnFlag::NoChoices, ColumnLayoutFlag::None, 1.0);
    table.column_add("Colour", ColumnFlag::NoChoices, ColumnLayoutFlag::None, 1.0);
    table.column_add_int("Count", ColumnFlag::None, ColumnLayoutFlag::None, 1.0, kUnsetInt);
    const struct {
      const char* fruit;
      const char* colour;
      int count;
    } rows[] = {{"apple", "red", 10}, {"banana", "yellow", 21}, {"cherry", "Red", 1}, {"grape", "green", 5}};
    for (const auto& r : rows) {
      const int32_t row = table.row_add();
      table.cell_text_set(row, 0, r.fruit);
      table.cell_text_set(row, 1, r.colour);
      table.cell_int_set(row, 2, r.count);
    }
    table.display_set(true);
    table.relayout();
    control_services_set(&services);
    search_boxes() = SearchBoxes();
    user_test_message_box_answer_set(search_box_answer);
    ASSERT_TRUE(table.cell_edit(0, 0, CellEditFlag::FocusOnly));
    table.focus_request();
    controls_pump();
  }
  void TearDown() override {
    user_test_message_box_answer_set(nullptr);
    control_services_set(nullptr);
    table.window_set(nullptr);
    InputTest::TearDown();
  }
  std::string focus() { return std::to_string(table.focus_row()) + "," + std::to_string(table.focus_column()); }
  void key(int32_t key, int32_t flags) {
    w.key_route(key, flags);
    controls_pump();
  }
};

TEST_F(TableSearch, CtrlFAsksF3GoesOnShiftF3GoesBackAndRevisingAsksAgain) {
  struct Step {
    const char* what;
    int32_t key;
    int32_t flags;
    std::vector<std::u16string> typed;  // the prompts' answers
    std::deque<int> box_answers;
    std::string focus;
    size_t prompts;  // asked since the step began
    std::vector<std::u16string> boxes;
  };
  const std::u16string none_kiwi = u"No occurrences of \"kiwi\" were found.";
  const std::vector<Step> steps = {
      {"the next cell from the focused one", 'F', kKeyFlagCtrl, {u"RED"}, {}, "0,1", 1, {}},
      {"on, without case", kF3, 0, {}, {}, "2,1", 0, {}},
      {"on, wrapping round to the top", kF3, 0, {}, {}, "0,1", 0, {}},
      {"back, wrapping round to the bottom", kF3, kKeyFlagShift, {}, {}, "2,1", 0, {}},
      {"back again", kF3, kKeyFlagShift, {}, {}, "0,1", 0, {}},
      {"numbers are not searched", 'F', kKeyFlagCtrl, {u"21"}, {}, "0,1", 1, {u"No occurrences of \"21\" were found."}},
      {"found nowhere, revised", 'F', kKeyFlagCtrl, {u"kiwi", u"ape"}, {kRevise}, "3,0", 2, {none_kiwi}},
      {"the prompt cancelled changes nothing", 'F', kKeyFlagCtrl, {}, {}, "3,0", 1, {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    services.answers.assign(s.typed.begin(), s.typed.end());
    services.titles.clear();
    search_boxes() = SearchBoxes();
    search_boxes().answers = s.box_answers;
    key(s.key, s.flags);
    EXPECT_EQ(focus(), s.focus);
    EXPECT_EQ(services.titles.size(), s.prompts);
    for (const std::u16string& title : services.titles) EXPECT_EQ(title, u"Search Table");
    EXPECT_EQ(search_boxes().texts, s.boxes);
  }
}

TEST_F(TableSearch, HiddenRowsAreSkippedAndRowModeSelectsTheRowAlone) {
  table.selection_mode_set(TableSelection::MultipleRows);
  table.search_options.add(TableSearchOption::RowMode);
  table.row_hidden_set(2, true);  // "cherry", "Red"
  table.row_select(3, true, TableSelectFlag::None);
  services.answers = {u"red"};
  key('F', kKeyFlagCtrl);
  // Row mode starts after the focused row: "apple" is left for the end.
  EXPECT_EQ(table.focus_row(), 0);
  EXPECT_TRUE(table.row_selected(0));
  EXPECT_FALSE(table.row_selected(3));
  EXPECT_TRUE(search_boxes().texts.empty());
  // With the table's reverse option F3 goes backwards and Shift+F3
  // forwards; only the hidden row holds "Red" besides "apple".
  table.search_options.add(TableSearchOption::Reverse);
  table.row_hidden_set(2, false);
  key(kF3, 0);
  EXPECT_EQ(table.focus_row(), 2);
  key(kF3, kKeyFlagShift);
  EXPECT_EQ(table.focus_row(), 0);
  EXPECT_TRUE(table.row_selected(0));
  EXPECT_FALSE(table.row_selected(2));
}

TEST_F(TableSearch, TheFocusedColumnAloneWhenTheTableAsksSo) {
  table.search_options.add(TableSearchOption::FocusColumnOnly);
  services.answers = {u"e"};
  // From "apple" in the first column: "cherry", "grape", then round to
  // "apple"; the colours are never looked at.
  key('F', kKeyFlagCtrl);
  EXPECT_EQ(focus(), "2,0");
  key(kF3, 0);
  EXPECT_EQ(focus(), "3,0");
  key(kF3, 0);
  EXPECT_EQ(focus(), "0,0");
}

}  // namespace
