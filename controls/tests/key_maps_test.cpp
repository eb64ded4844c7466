// The key maps of lists, tables, trees, buttons and scrollbars as one table
// of (class, key) -> effect, each key routed through the window to the
// focused control (Window::key_route). The table moves by display position
// (it is sorted descending here, so its first line is its last row), Tab
// steps through cells only when asked, Space toggles a check cell, a typed
// letter finds a row, and Enter and Escape aimed at the cell editor close
// it through the table's hook.
#include <gtest/gtest.h>

#include <functional>

#include "controls/button/tw_button.h"
#include "controls/list/tw_listbox.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "controls/table/tw_table.h"
#include "controls/tests/input_test_support.h"
#include "controls/tests/tree_test_support.h"
#include "window/tw_keys.h"

namespace {

class KeyMapsTest : public InputTest {
 protected:
  Listbox list;
  TableControl table;
  TreeControl tree;
  ButtonControl button;
  Scrollbar bar;

  void SetUp() override {
    InputTest::SetUp();
    list.entries_add_args({"alpha", "beta", "gamma", "delta", "epsilon"}, ListAddFlag::None);
    place(&list, 60);
    table.name_set("table");
    table.column_add("name", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
    table.column_add_check("done", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
    table.table_options.add(TableOption::FocusAnyCell);  // the check cells take the focus too
    for (const char* name : {"r0", "r1", "r2", "r3", "r4", "r5"}) table.cell_text_set(table.row_add(), 0, name);
    place(&table, 90);
    ASSERT_TRUE(table.sort_set(0, false, true));
    tree_build(tree, {"A\\a1", "A\\a2", "B", "C"});
    place(&tree, 60);
    button.setup("Go", nullptr, 2001, nullptr);
    place(&button, 20);
    bar.range_set(0, 100);
    bar.page = 10;
    place(&bar, 15);
    w.invalidate();
    controls_pump();
  }
  std::string table_focus() {
    if (!table.cell_focus_valid()) return "none";
    return std::string(table.cell_text_get(table.focus_row(), 0).c_str()) + "," + std::to_string(table.focus_column());
  }
};

TEST_F(KeyMapsTest, EachClassAnswersItsKeys) {
  struct Case {
    const char* what;
    Control* control;
    std::function<void()> arrange;
    int32_t key;
    int32_t flags;
    std::function<std::string()> effect;
    const char* expected;
  };
  auto list_focus = [&] { return std::to_string(list.focus_index); };
  // The table's focused cell at a row (its name is "r" and its index).
  auto on_table_cell = [&](int32_t row, int32_t column) {
    return [&, row, column] {
      table.tab_through_cells = false;
      ASSERT_TRUE(table.cell_edit(row, column, CellEditFlag::FocusOnly));
    };
  };
  auto tree_focus = [&] { return tree_name(tree.focus_get()); };
  auto bar_position = [&] { return std::to_string(bar.position); };
  const Case cases[] = {
      {"list Down", &list, [&] { list.focus_index = 0; }, kKeyDown, 0, list_focus, "1"},
      {"list End", &list, [&] { list.focus_index = 0; }, kKeyEnd, 0, list_focus, "4"},
      {"list letter", &list, [&] { list.focus_index = 0; }, 'g', 0, list_focus, "2"},
      // The table is shown r5 .. r0: Home is r5, End r0, whatever the index.
      {"table Home", &table, on_table_cell(2, 0), kKeyHome, 0, [&] { return table_focus(); }, "r5,0"},
      {"table End", &table, on_table_cell(2, 0), kKeyEnd, 0, [&] { return table_focus(); }, "r0,0"},
      {"table Down", &table, on_table_cell(2, 0), kKeyDown, 0, [&] { return table_focus(); }, "r1,0"},
      {"table Ctrl+Up", &table, on_table_cell(2, 0), kKeyUp, kKeyFlagCtrl, [&] { return table_focus(); }, "r5,0"},
      {"table Ctrl+PageDown", &table, on_table_cell(4, 0), kKeyPageDown, kKeyFlagCtrl, [&] { return table_focus(); },
       "r0,0"},
      {"table Right", &table, on_table_cell(2, 0), kKeyRight, 0, [&] { return table_focus(); }, "r2,1"},
      // Tab stays with the window unless the table steps through cells.
      {"table Tab off", &table, on_table_cell(2, 0), kKeyTab, 0, [&] { return table_focus(); }, "r2,0"},
      {"table Tab on", &table, [&] { on_table_cell(2, 0)(); table.tab_through_cells = true; }, kKeyTab, 0,
       [&] { return table_focus(); }, "r2,1"},
      {"table Space", &table, on_table_cell(3, 1), ' ', 0,
       [&] { return std::string(table.cell_checked(3, 1) ? "checked" : "clear"); }, "checked"},
      {"table letter", &table, [&] { on_table_cell(5, 0)(); table.type_search_column = 0; }, 'r', 0,
       [&] { return table_focus(); }, "r4,0"},
      {"tree Down", &tree, [&] { tree.focus_branch_set(tree_at(tree, "A"), TreeFocusFlag::None, 0); }, kKeyDown, 0,
       tree_focus, "a1"},
      {"tree letter", &tree, [&] { tree.focus_branch_set(tree_at(tree, "A"), TreeFocusFlag::None, 0); }, 'c', 0,
       tree_focus, "C"},
      {"button Space", &button, [&] { w.commands.clear(); }, ' ', 0,
       [&] { return std::to_string(w.commands.empty() ? 0 : w.commands.back()); }, "2001"},
      {"scrollbar End", &bar, [&] { bar.position = 0; }, kKeyEnd, 0, bar_position, "91"},
      {"scrollbar PageDown", &bar, [&] { bar.position = 0; }, kKeyPageDown, 0, bar_position, "9"},
      {"scrollbar Ctrl+Down", &bar, [&] { bar.position = 0; }, kKeyDown, kKeyFlagCtrl, bar_position, "9"},
      {"scrollbar Ctrl+PageDown", &bar, [&] { bar.position = 0; }, kKeyPageDown, kKeyFlagCtrl, bar_position, "91"},
      {"scrollbar Shift+End", &bar, [&] { bar.position = 50; }, kKeyEnd, kKeyFlagShift, bar_position, "50"},
      {"scrollbar Alt+End", &bar, [&] { bar.position = 0; }, kKeyEnd, kKeyFlagAlt, bar_position, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.control->focus_request();
    controls_pump();
    c.arrange();
    // A scrollbar takes no keyboard focus: its keys come straight to it.
    if (c.control->has_focus()) {
      w.key_route(c.key, c.flags);
    } else {
      c.control->key_dispatch(KeyEvent::from_word(c.key, c.flags));
    }
    advance(200);
    EXPECT_EQ(c.effect(), c.expected);
  }
}

TEST_F(KeyMapsTest, EnterAndEscapeAimedAtTheCellEditorCloseIt) {
  table.focus_request();
  ASSERT_TRUE(table.cell_edit(2, 0, CellEditFlag::FocusOnly));
  // Without the option the hook leaves the keys alone.
  table.cell_editor = std::make_unique<Editbox>();
  EXPECT_FALSE(table.editor_key_offer(table.cell_editor.get(), KeyEvent::from_word(kKeyEsc, 0)));
  EXPECT_TRUE(table.cell_editor_is_open());
  table.table_options.add(TableOption::EnterEscapeCloseEditor);
  // Escape closes without storing; so does a table without an editor refuse.
  EXPECT_TRUE(table.editor_key_offer(table.cell_editor.get(), KeyEvent::from_word(kKeyEsc, 0)));
  EXPECT_FALSE(table.cell_editor_is_open());
  EXPECT_FALSE(table.cell_editor_key_close(true));
  // A key aimed at another control is not the table's.
  EXPECT_FALSE(table.editor_key_offer(&button, KeyEvent::from_word(kKeyEnter, 0)));
}

}  // namespace
