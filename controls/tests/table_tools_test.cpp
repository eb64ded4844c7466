// The table's column tools on small fixtures: the fills of "Set Entire
// Column" as one table of cases (arithmetic with its decimals, sequential
// numbers, the scopes, prefix and suffix), the fill and trim dialogs
// answered by their test hook, the trim flags, reset, marks, checks and
// the column's text; the hooks around the fill and the trim chosen from a
// heading's menu; the sums; and the statistics report's lines.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/forms/tw_tool_dialogs.h"
#include "controls/tests/table_test_support.h"
#include "storage/tw_config.h"
#include "window/tw_window_commands.h"

namespace {

std::function<void(Dialog&)>& tools_dialog_act() {
  static std::function<void(Dialog&)> act;
  return act;
}
void tools_dialog_hook(Dialog& d) {
  if (tools_dialog_act()) tools_dialog_act()(d);
}

std::string tools_utf8(const String& wide) {
  std::string out;
  for (int i = 0; i < wide.length_wide(); ++i) {
    const char16_t c = wide.w_str()[i];
    out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  }
  return out;
}

// The controls of a dialog's form of a class, in order.
template <class T>
std::vector<T*> tools_controls(Dialog& d) {
  std::vector<T*> out;
  for (Control* c : d.form.controls) {
    if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
  }
  return out;
}

class TableTools : public WindowTest {
 protected:
  Log log;
  TableHost host{&log};
  TableControl table;

  void SetUp() override {
    WindowTest::SetUp();
    tool_dialog_test_hook_set(tools_dialog_hook);
  }
  void TearDown() override {
    tool_dialog_test_hook_set(nullptr);
    tools_dialog_act() = nullptr;
    table.window_set(nullptr);
    WindowTest::TearDown();
  }
  void column(std::initializer_list<const char*> texts) {
    table_setup(table, host, {"Value", "Other"}, {});
    for (const char* text : texts) table.cell_text_set(table.row_add(), 0, text);
  }
};

TEST_F(TableTools, FillsAsOneTable) {
  String prefix = wide_of(u"#");
  String none;
  none.assign_wide(u"");
  struct Case {
    const char* name;
    std::vector<const char*> cells;
    ColumnFillKind kind;
    String input;
    double number;
    ColumnMath math;
    ColumnFillScope scope;
    std::vector<std::string> expected;
    int32_t count;
  } cases[] = {
      {"multiply, one decimal", {"1.5", "2", "10"}, ColumnFillKind::Math, none, 2, ColumnMath::Multiply,
       ColumnFillScope::All, {"3.0", "4.0", "20.0"}, 3},
      {"multiply, two decimals trimmed", {"1.50", "2.25"}, ColumnFillKind::Math, none, 2, ColumnMath::Multiply,
       ColumnFillScope::All, {"3.0", "4.5"}, 2},
      {"multiply, whole numbers", {"2", "10"}, ColumnFillKind::Math, none, 2, ColumnMath::Multiply,
       ColumnFillScope::All, {"4", "20"}, 2},
      {"add, grouped, words skipped", {"1,000", "word", "5"}, ColumnFillKind::Math, none, 1500, ColumnMath::Add,
       ColumnFillScope::All, {"2,500", "word", "1,505"}, 2},
      {"divide by zero leaves the cells", {"4", "8"}, ColumnFillKind::Math, none, 0, ColumnMath::Divide,
       ColumnFillScope::All, {"4", "8"}, 0},
      {"sequence keeps a matching cell", {"", "", "3", "x"}, ColumnFillKind::Sequence, none, 1, ColumnMath::Add,
       ColumnFillScope::All, {"1", "2", "3", "4"}, 3},
      {"text into blank cells only", {"a", "", "b", ""}, ColumnFillKind::Text, wide_of(u"z"), 0, ColumnMath::Add,
       ColumnFillScope::Blank, {"a", "z", "b", "z"}, 2},
      {"prefix to non-blank cells", {"a", "", "b"}, ColumnFillKind::Prefix, prefix, 0, ColumnMath::Add,
       ColumnFillScope::NonBlank, {"#a", "", "#b"}, 2},
      {"suffix", {"a"}, ColumnFillKind::Suffix, prefix, 0, ColumnMath::Add, ColumnFillScope::All, {"a#"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableControl t;
    table_setup(t, host, {"Value"}, {});
    for (const char* text : c.cells) t.cell_text_set(t.row_add(), 0, text);
    EXPECT_EQ(t.column_tools().column_fill(0, c.kind, c.input, c.number, c.math, c.scope), c.count);
    EXPECT_EQ(table_column_texts(t, 0), c.expected);
    t.window_set(nullptr);
  }
  // Hidden rows are left alone; a GUID is new in every cell.
  column({"", "", ""});
  table.row_hidden_set(1, true);
  EXPECT_EQ(table.column_tools().column_fill(0, ColumnFillKind::Guid, none, 0, ColumnMath::Add, ColumnFillScope::All), 2);
  const std::vector<std::string> guids = table_column_texts(table, 0);
  EXPECT_EQ(guids[0].size(), 38u);
  EXPECT_EQ(guids[1], "");
  EXPECT_NE(guids[0], guids[2]);
  EXPECT_TRUE(table.cell_get(0, 0)->flags.has(CellFlag::Modified));
}

// "Set Entire Column" through its dialog, from the table's command.
TEST_F(TableTools, FillDialogRunsFromTheCommand) {
  column({"1.5", "2", "10"});
  tools_dialog_act() = [](Dialog& d) {
    auto radios = tools_controls<RadioControl>(d);
    ASSERT_EQ(radios.size(), 6u);
    EXPECT_TRUE(radios[0]->checked_get());  // "Fill with text:" at first
    radios[0]->checked_set(false);
    radios[5]->checked_set(true);  // "Perform math:"
    auto lists = tools_controls<Combobox>(d);
    // The columns, the text, the arithmetic and the scope.
    Combobox* math = nullptr;
    for (Combobox* list : lists) {
      if (list->list.entries.size() == 5) math = list;
    }
    ASSERT_NE(math, nullptr);
    math->entry_select(2);  // Multiply
    // The operand: the editbox (not a list) that starts at "0".
    for (Editbox* box : tools_controls<Editbox>(d)) {
      String text;
      box->text_get(text);
      if (!dynamic_cast<Combobox*>(box) && std::string(text.c_str()) == "0") box->text_set("2");
    }
    d.command_send(kCommandOk, 0);
  };
  table.command_run(command_value(CommandId::ColumnFill), CommandRunFlag::None, 0);
  EXPECT_EQ(table_column_texts(table, 0), (std::vector<std::string>{"3.0", "4.0", "20.0"}));
}

// The fill and trim dialogs say in balloon help what their column list,
// the fill's scope and the trim's "Reduce spaces" do.
TEST_F(TableTools, FillAndTrimDialogsDescribeTheirChoices) {
  column({"a"});
  using Balloon = std::pair<std::string, std::string>;
  auto balloons = [](Dialog& d) {
    std::vector<Balloon> out;
    for (Control* c : d.form.controls) {
      if (!dynamic_cast<Combobox*>(c) && !dynamic_cast<CheckboxControl*>(c)) continue;
      if (c->balloon().title.length == 0) continue;
      out.emplace_back(c->balloon().title.c_str(), c->balloon().text.c_str());
    }
    return out;
  };
  std::vector<Balloon> seen;
  tools_dialog_act() = [&](Dialog& d) {
    seen = balloons(d);
    d.command_send(kCommandCancel, 0);
  };
  table.column_tools().column_fill_dialog(0);
  EXPECT_EQ(seen, (std::vector<Balloon>{{"Column", "This is the column that will be filled."},
                                       {"Scope", "This determines which cells are overwritten."}}));
  table.column_tools().column_trim_dialog(0);
  EXPECT_EQ(seen, (std::vector<Balloon>{
                      {"Column", "This is the column that will be trimmed."},
                      {"Reduce Spaces", "If checked, runs of multiple spaces will be reduced to a single space."}}));
}

TEST_F(TableTools, TrimDialogPassesItsChoicesAndRemembersThem) {
  column({"  a  ", "b", " c\r\n d "});
  table.column_get(0)->flags.add(ColumnFlag::MultiLine);
  table.cell_text_set_raw(2, 0, " c  \r\n d ");
  tools_dialog_act() = [](Dialog& d) {
    auto lists = tools_controls<Combobox>(d);
    ASSERT_EQ(lists.size(), 3u);  // column, leading, trailing
    EXPECT_EQ(lists[1]->list.focus_get(), 1);  // the defaults
    EXPECT_EQ(lists[2]->list.focus_get(), 1);
    lists[1]->entry_select(0);  // leading: Ignore
    lists[2]->entry_select(2);  // trailing: each line
    d.command_send(kCommandOk, 0);
  };
  table.column_tools().column_trim_dialog(0);
  EXPECT_EQ(table_column_texts(table, 0), (std::vector<std::string>{"  a", "b", " c\r\n d"}));
  EXPECT_EQ(global_int_get("Table", "TrimColumnLeading", -1), 0);
  EXPECT_EQ(global_int_get("Table", "TrimColumnTrailing", -1), 2);
  // Without a column chosen the dialog asks again; Cancel ends it.
  int runs = 0;
  tools_dialog_act() = [&runs](Dialog& d) {
    ++runs;
    if (runs == 1) {
      tools_controls<Combobox>(d)[0]->list.focus_index = -1;
      d.command_send(kCommandOk, 0);
    }
  };
  table.column_tools().column_trim_dialog(0);
  EXPECT_EQ(runs, 2);
  // The trim itself: characters and cells counted.
  int64_t characters = 0;
  EXPECT_EQ(table.column_tools().column_trim(0, characters, CellTrimFlag::Leading | CellTrimFlag::Trailing), 2);
  EXPECT_EQ(characters, 3);
}

// A table that notes its tools' before and after hooks and refuses a tool
// when told to.
class ToolHookTable : public TableControl {
 public:
  std::vector<std::string> heard;
  bool refuse = false;

 protected:
  bool column_tool_before(CommandId tool, int32_t column, const char* title) override {
    heard.push_back("before " + std::to_string(command_value(tool)) + " " + std::to_string(column) + " " + title);
    return refuse;
  }
  void column_tool_after(CommandId tool, int32_t column, int32_t cells) override {
    heard.push_back("after " + std::to_string(command_value(tool)) + " " + std::to_string(column) + " " +
                    std::to_string(cells));
  }
};

// A host whose popup menus choose the item of a given text, carrying the
// item's argument to the command as the window does.
class ToolMenuHost : public TableHost {
 public:
  using TableHost::TableHost;
  std::string choose;
  int32_t argument = 0;
  void host_command_argument_set(int32_t value) override { argument = value; }
  int32_t host_command_argument_get() const override { return argument; }
  MenuOption* host_menu_popup(Menu* menu, Point, FlagWord<PopupFlag>, Control*) override {
    std::function<MenuOption*(Menu&)> find = [&](Menu& m) -> MenuOption* {
      for (int i = 0; i < m.count(); ++i) {
        MenuOption* o = m.at(i);
        if (o->submenu) {
          if (MenuOption* inner = find(*o->submenu)) return inner;
        } else if (choose == o->text_get()) {
          return o;
        }
      }
      return nullptr;
    };
    return find(*menu);
  }
};

// The fill and the trim chosen from a heading's menu act on that heading's
// column (not the focused one), between the table's hooks; a refusal
// leaves every cell as it was and sends no after hook.
TEST_F(TableTools, ColumnMenuToolsRunBetweenTheHooks) {
  ToolMenuHost menu_host(&log);
  global_int_set("Table", "TrimColumnLeading", 1);
  global_int_set("Table", "TrimColumnTrailing", 1);
  struct Case {
    const char* name;
    const char* item;
    bool refuse;
    std::vector<std::string> texts;  // column 1 afterwards
    std::vector<std::string> heard;
  } cases[] = {
      {"fill", "Set entire column", false, {"z", "z", "z"}, {"before 11217 1 Set Entire Column", "after 11217 1 3"}},
      {"fill refused", "Set entire column", true, {" a ", "b ", "c"}, {"before 11217 1 Set Entire Column"}},
      {"trim", "Trim column whitespace", false, {"a", "b", "c"}, {"before 11453 1 Trim Column", "after 11453 1 2"}},
      {"trim refused", "Trim column whitespace", true, {" a ", "b ", "c"}, {"before 11453 1 Trim Column"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolHookTable t;
    table_setup(t, menu_host, {"Key", "Value"}, {{"k1", " a "}, {"k2", "b "}, {"k3", "c"}});
    for (int32_t col = 0; col < t.column_count(); ++col) t.column_header_get(col)->display_set(true);
    ASSERT_TRUE(t.cell_edit(0, 0, CellEditFlag::FocusOnly));  // the focus elsewhere
    t.refuse = c.refuse;
    tools_dialog_act() = [](Dialog& d) {
      // "Fill with text:" is checked at first: its text is "z".
      for (Combobox* list : tools_controls<Combobox>(d)) {
        if (list->list.entries.empty()) list->text_set("z");
      }
      d.command_send(kCommandOk, 0);
    };
    menu_host.choose = c.item;
    t.column_header_get(1)->context_menu().popup(kUnsetInt, kUnsetInt, kUnsetInt, kUnsetInt, {});
    EXPECT_EQ(table_column_texts(t, 1), c.texts);
    EXPECT_EQ(table_column_texts(t, 0), (std::vector<std::string>{"k1", "k2", "k3"}));
    EXPECT_EQ(t.heard, c.heard);
    t.window_set(nullptr);
  }
}

TEST_F(TableTools, ResetMarksChecksAndTheColumnText) {
  table_setup(table, host, {"Text"}, {{"a"}, {"b"}, {"c"}});
  table.column_add_check("Done", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  table.row_hidden_set(1, true);
  // Checks: all, none, toggled; the hidden row untouched.
  EXPECT_TRUE(table.column_tools().column_checks_set(1, 2));
  EXPECT_TRUE(table.cell_checked(0, 1));
  EXPECT_FALSE(table.cell_checked(1, 1));
  EXPECT_TRUE(table.cell_checked(2, 1));
  EXPECT_TRUE(table.column_tools().column_checks_set(1, 1));
  EXPECT_FALSE(table.cell_checked(0, 1));
  EXPECT_FALSE(table.column_tools().column_checks_set(0, 2));  // not a check column
  // Marks need a markable column; marking all needs several marks.
  EXPECT_FALSE(table.column_tools().column_marks_set(0, true));
  table.column_get(0)->flags.add(ColumnFlag::Markable);
  EXPECT_FALSE(table.column_tools().column_marks_set(0, true));
  table.column_get(0)->flags.add(ColumnFlag::MultiMark);
  EXPECT_TRUE(table.column_tools().column_marks_set(0, true));
  EXPECT_TRUE(table.cell_marked(0, 0));
  EXPECT_FALSE(table.cell_marked(1, 0));
  // Reset to empty text, hidden rows kept.
  table.column_get(0)->reset_kind = 2;
  table.column_tools().column_reset(0);
  EXPECT_EQ(table_column_texts(table, 0), (std::vector<std::string>{"", "b", ""}));
  // The column as lines.
  String lines;
  EXPECT_TRUE(table.column_tools().column_text_lines(1, lines, ColumnLinesFlag::DisplayOrder | ColumnLinesFlag::SkipHidden));
  EXPECT_EQ(tools_utf8(lines), "0\r\n0\r\n");
  EXPECT_FALSE(table.column_tools().column_text_lines(7, lines, ColumnLinesFlag::None));
}

TEST_F(TableTools, SumsSkipHiddenRowsAndTheSummaryRow) {
  table_setup(table, host, {"N", "Size", "Words", "When"},
              {{"1.5", "1 KB", "one", "12/12/2024"}, {"", "512", "two", "1/1/2024 10:00"}, {"10", "x", "three", ""},
               {"100", "2 MB", "four", "not a date"}});
  table.row_hidden_set(3, true);
  table.stats().summary_row_set(2);
  double low = 0, high = 0;
  EXPECT_DOUBLE_EQ(table.stats().column_sum_double(0, low, high), 1.5);
  EXPECT_DOUBLE_EQ(low, 0);  // the empty cell counts as 0
  EXPECT_DOUBLE_EQ(high, 1.5);
  EXPECT_DOUBLE_EQ(table.stats().column_sum_size(1, low, high), 1536);
  EXPECT_DOUBLE_EQ(low, 512);
  EXPECT_DOUBLE_EQ(table.stats().column_sum_size(2, low, high), 0);
  EXPECT_DOUBLE_EQ(low, 1.7e308);
  EXPECT_DOUBLE_EQ(high, -1.7e308);
  DateTime earliest = DateTime::none(), latest = DateTime::none();
  ASSERT_TRUE(table.stats().column_date_range(3, earliest, latest));
  EXPECT_EQ(earliest.month, 1);
  EXPECT_EQ(earliest.hour, 10);
  EXPECT_EQ(latest.month, 12);
  EXPECT_EQ(latest.hour, 0);  // no time: midnight
  EXPECT_FALSE(table.stats().column_date_range(2, earliest, latest));
}

TEST_F(TableTools, StatisticsReportLines) {
  table_setup(table, host, {"Name", "Amount", "Secret"},
              {{"a", "12000", "pw1"}, {"b", "345.5", "pw2"}, {"", "1000", "pw3"}, {"d", "99", "pw4"}});
  table.column_add_check("Done", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  table.column_sort_method_set(1, 1);  // numbers
  table.column_get(2)->layout_flags.add(ColumnLayoutFlag::Password);
  table.cell_check_set(0, 3, true);
  table.row_hidden_set(3, true);
  String report;
  table.statistics_text(report);
  const std::string text = tools_utf8(report);
  EXPECT_EQ(text,
            "Number of rows:\t4\r\n"
            "Number of visible/hidden rows:\t3 / 1\r\n"
            "Completely visible rows:\t0\r\n"
            "Partially visible rows:\t0\r\n"
            "Column \"Amount\" total/avg/min/max:\t13,345.5 / 4448.50 / 345.5 / 12,000\r\n"
            "Column \"Done\" checked/unchecked:\t1 / 2\r\n"
            "Column \"Name\" empty cells:\t1\r\n");
  EXPECT_EQ(text.find("pw"), std::string::npos);
  EXPECT_EQ(text.find("Secret"), std::string::npos);
  // A four-digit total is not grouped; several selected rows are counted.
  TableControl small;
  table_setup(small, host, {"N"}, {{"1000"}, {"234.5"}});
  small.column_sort_method_set(0, 1);
  small.selection_mode_set(TableSelection::MultipleRows);
  small.row_select(0, true, TableSelectFlag::None);
  small.statistics_text(report);
  EXPECT_NE(tools_utf8(report).find("total/avg/min/max:\t1234.5 / 617.25 / 234.5 / 1000\r\n"), std::string::npos);
  EXPECT_EQ(tools_utf8(report).find("selected"), std::string::npos);
  small.row_select(1, true, TableSelectFlag::None);
  small.statistics_text(report);
  EXPECT_NE(tools_utf8(report).find("Number of selected rows:\t2\r\n"), std::string::npos);
  small.window_set(nullptr);
}

}  // namespace
