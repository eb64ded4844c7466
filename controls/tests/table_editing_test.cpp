// Cell editing in a real (headless) window, reached through the window's
// routes: a click opens the editor over the cell, typed keys edit it, and
// Enter, Escape, Tab, a click on another cell or on another control end
// it, with and without the window refusing the commit (the editor then
// stays with the typed text); the order of the window's reports; what
// cannot be edited; rows removed under a refused editor; the teardown's
// commit; the geometry of cells, headings
// and embedded controls the editor is placed by.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/table/tw_table.h"
#include "controls/tests/input_test_support.h"
#include "window/tw_keys.h"

namespace {

class EditWindow : public InputWindow {
 public:
  std::vector<std::string> events;
  bool refuse_commit = false;
  bool refuse_edit = false;

  bool table_edit_veto(TableControl*, int32_t row, int32_t column, int32_t) override {
    events.push_back("edit veto " + std::to_string(row) + "," + std::to_string(column));
    return refuse_edit;
  }
  void table_edit_started(TableControl*, int32_t row, int32_t column, int32_t) override {
    events.push_back("edit started " + std::to_string(row) + "," + std::to_string(column));
  }
  void table_edit_cancelled(TableControl*, int32_t row, int32_t column) override {
    events.push_back("edit cancelled " + std::to_string(row) + "," + std::to_string(column));
  }
  bool table_cell_change_veto(TableControl*, int32_t row, int32_t column, const String&, uint32_t) override {
    events.push_back("change veto " + std::to_string(row) + "," + std::to_string(column));
    return refuse_commit;
  }
  void table_cell_changed(TableControl* table, int32_t row, int32_t column, const String& old_text,
                          uint32_t) override {
    events.push_back("changed " + std::to_string(row) + "," + std::to_string(column) + " " +
                     std::string(old_text.c_str()) + ">" + std::string(table->cell_text_get(row, column).c_str()));
  }
  void table_cell_focus(TableControl*, int32_t row, int32_t column, bool entering) override {
    events.push_back(std::string(entering ? "focused " : "left ") + std::to_string(row) + "," +
                     std::to_string(column));
  }
};

class TableEditing : public InputTest {
 protected:
  std::unique_ptr<EditWindow> edit_window = std::make_unique<EditWindow>();
  EditWindow& ew = *edit_window;
  std::unique_ptr<TableControl> table_owned = std::make_unique<TableControl>();
  TableControl& table = *table_owned;
  Editbox other;

  void SetUp() override {
    // The fixture's window is replaced by one that notes the table's
    // reports.
    window.reset();
    WindowTest::SetUp();
    input_test_now() = 1000000;
    user_clock_set(input_test_clock);
    tick_count_source_set(input_test_clock);
    ASSERT_TRUE(ew.create(kControlsTestStyle));
    ew.frame_rect_set(Rect(100, 100, 499, 699), 1);
    ew.activate_window();
    controls_pump();
    table.name_set("table");
    table.table_options.add(TableOption::EnterEscapeCloseEditor);
    table.window_set(&ew);
    table.rect_set(Rect(2, 2, 300, 200));
    table.column_add("Name", ColumnFlag::NoChoices, ColumnLayoutFlag::None, 1.0);
    table.column_add_int("Size", ColumnFlag::None, ColumnLayoutFlag::None, 1.0, 0);
    table.column_add_check("Done", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
    table.column_width_set(0, 100);
    table.column_width_set(1, 60);
    table.column_width_set(2, 40);
    const char* names[] = {"Alpha", "Beta", "Gamma"};
    for (int i = 0; i < 3; ++i) {
      const int32_t row = table.row_add();
      table.cell_text_set(row, 0, names[i]);
      table.cell_int_set(row, 1, (i + 1) * 10);
    }
    table.display_set(true);
    table.relayout();
    other.window_set(&ew);
    other.rect_set(Rect(2, 220, 200, 240));
    other.display_set(true);
    controls_pump();
  }
  void TearDown() override {
    other.window_set(nullptr);
    table_owned.reset();
    edit_window.reset();
    WindowTest::TearDown();
    user_clock_set(nullptr);
    tick_count_source_set(nullptr);
  }
  Point cell_point(int32_t row, int32_t column) {
    const Rect r = table.cell_rect_get(row, column);
    return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  void click_at(Point p) {
    input_test_now() += 1000;
    ew.button_message(0, true, MK_LBUTTON,
                      static_cast<LPARAM>((static_cast<uint32_t>(p.y) << 16) | static_cast<uint32_t>(p.x)),
                      input_test_now());
    ew.button_message(0, false, 0,
                      static_cast<LPARAM>((static_cast<uint32_t>(p.y) << 16) | static_cast<uint32_t>(p.x)),
                      input_test_now() + 50);
    controls_pump();
  }
  void keys_to_window(std::initializer_list<std::pair<int32_t, int32_t>> strokes) {
    for (const auto& k : strokes) ew.key_route(k.first, k.second);
  }
  void type_to_window(const char* text) {
    for (const char* p = text; *p; ++p) ew.key_route(static_cast<uint8_t>(*p), 0);
  }
  std::string editor_text() {
    if (!table.cell_editor) return "<none>";
    String out;
    table.cell_editor->text_get(out);
    return out.c_str();
  }
  std::string name(int32_t row) { return table.cell_text_get(row, 0).c_str(); }
};

TEST_F(TableEditing, EditorsCloseByEachRoadInTheFixedOrderAndARefusedCommitKeepsTheTypedText) {
  enum class Road { Enter, Escape, Tab, OtherCell, OtherControl };
  struct Case {
    const char* name;
    Road road;
    bool refuse;
    std::string name_after;
    bool open_after;
    std::vector<std::string> events;  // after the editor opened
  };
  const std::vector<Case> cases = {
      {"Enter stores", Road::Enter, false, "BetaX", false, {"change veto 1,0", "changed 1,0 Beta>BetaX"}},
      {"Escape leaves the cell", Road::Escape, false, "Beta", false, {"edit cancelled 1,0"}},
      {"Tab moves the focus away and stores", Road::Tab, false, "BetaX", false,
       {"change veto 1,0", "changed 1,0 Beta>BetaX"}},
      {"another cell stores, then opens there", Road::OtherCell, false, "BetaX", true,
       {"change veto 1,0", "changed 1,0 Beta>BetaX", "left 1,0", "edit veto 2,0", "edit started 2,0",
        "focused 2,0"}},
      {"another control stores", Road::OtherControl, false, "BetaX", false,
       {"change veto 1,0", "changed 1,0 Beta>BetaX"}},
      {"Enter refused", Road::Enter, true, "Beta", true, {"change veto 1,0"}},
      {"another cell refused", Road::OtherCell, true, "Beta", true, {"change veto 1,0"}},
      {"another control refused", Road::OtherControl, true, "Beta", true, {"change veto 1,0"}},
      {"Escape with a refusing window still cancels", Road::Escape, true, "Beta", false, {"edit cancelled 1,0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table.cell_text_set(1, 0, "Beta");
    ew.refuse_commit = false;
    click_at(cell_point(1, 0));
    ASSERT_TRUE(table.cell_edit_is_open(1, 0));
    EXPECT_EQ(editor_text(), "Beta");
    EXPECT_TRUE(ew.events.size() >= 3);
    EXPECT_EQ(std::vector<std::string>(ew.events.end() - 3, ew.events.end()),
              (std::vector<std::string>{"edit veto 1,0", "edit started 1,0", "focused 1,0"}));
    ew.events.clear();
    type_to_window("X");
    EXPECT_EQ(editor_text(), "BetaX");
    ew.refuse_commit = c.refuse;
    switch (c.road) {
      case Road::Enter: keys_to_window({{kKeyEnter, 0}}); break;
      case Road::Escape: keys_to_window({{kKeyEsc, 0}}); break;
      case Road::Tab: keys_to_window({{kKeyTab, 0}}); break;
      case Road::OtherCell: click_at(cell_point(2, 0)); break;
      case Road::OtherControl: click_at(centre_of(other)); break;
    }
    EXPECT_EQ(name(1), c.name_after);
    EXPECT_EQ(table.cell_editor_is_open(), c.open_after);
    if (c.refuse && c.open_after) {
      EXPECT_TRUE(table.cell_edit_is_open(1, 0));
      EXPECT_EQ(editor_text(), "BetaX");
    }
    EXPECT_EQ(ew.events, c.events);
    // The next case starts from a closed editor and a plain focus.
    ew.refuse_commit = false;
    table.cell_edit_close(true);
    table.cell_editor_close(EditorCloseFlag::None);
    ew.events.clear();
  }
}

// A number column's none is the lowest 32-bit value: typed into a number
// cell, that value leaves the cell empty, as a deleted number does; the
// value one above it stays a number.
TEST_F(TableEditing, TheLowestNumberTypedIntoANumberCellLeavesItEmpty) {
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {{"-2147483648", ""}, {"-2147483647", "-2147483647"}, {"", ""}, {"12", "12"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    table.cell_int_set(1, 1, 20);
    click_at(cell_point(1, 1));
    ASSERT_TRUE(table.cell_edit_is_open(1, 1));
    table.cell_editor->text_set("");
    type_to_window(c.typed);
    keys_to_window({{kKeyEnter, 0}});
    EXPECT_FALSE(table.cell_editor_is_open());
    EXPECT_EQ(std::string(table.cell_text_get(1, 1).c_str()), c.shown);
    EXPECT_EQ(table.cell_is_empty(1, 1), *c.shown == 0);
    if (*c.shown == 0) {
      EXPECT_EQ(table.cell_int_get(1, 1), kUnsetInt);
    }
    table.cell_editor_close(EditorCloseFlag::None);
  }
}

// Command 11539 leaves the focused cell without storing what was typed,
// then clears the row selection.
TEST_F(TableEditing, LeavingTheFocusCellByCommandStoresNothingAndDeselectsEveryRow) {
  table.selection_mode_set(TableSelection::MultipleRows);
  table.row_select(0, true, TableSelectFlag::None);
  table.row_select(2, true, TableSelectFlag::None);
  click_at(cell_point(1, 0));
  ASSERT_TRUE(table.cell_edit_is_open(1, 0));
  type_to_window("X");
  ASSERT_EQ(editor_text(), "BetaX");
  ew.events.clear();
  EXPECT_TRUE(table.command_run(11539, CommandRunFlag::None, 0));
  EXPECT_FALSE(table.cell_editor_is_open());
  EXPECT_EQ(name(1), "Beta");
  EXPECT_FALSE(table.cell_focus_valid());
  for (int32_t r = 0; r < table.row_count(); ++r) EXPECT_FALSE(table.row_selected(r)) << r;
  EXPECT_EQ(ew.events, (std::vector<std::string>{"edit cancelled 1,0", "left 1,0"}));
}

TEST_F(TableEditing, WhatCannotBeEditedOpensNothingAndAnOpenEditorIsNotMadeAgain) {
  // A check column, a read-only one and a refusing window open nothing
  // and leave the focused cell where it was.
  EXPECT_FALSE(table.cell_edit_open(0, 2));
  table.column_get(1)->flags.add(ColumnFlag::ReadOnly);
  EXPECT_FALSE(table.cell_edit_open(0, 1));
  table.column_get(1)->flags.remove(ColumnFlag::ReadOnly);
  ew.refuse_edit = true;
  EXPECT_FALSE(table.cell_edit_open(0, 0));
  EXPECT_FALSE(table.cell_editor_is_open());
  ew.refuse_edit = false;

  ASSERT_TRUE(table.cell_edit_open(0, 0));
  Editbox* first = table.cell_editor.get();
  EXPECT_TRUE(table.cell_edit_open(0, 0));
  EXPECT_EQ(table.cell_editor.get(), first);
  EXPECT_EQ(first->owner_get(), &table);
  // The editor lies over its cell, inside the table.
  const Rect cell = table.cell_rect_get(0, 0);
  EXPECT_EQ(first->rect_get().left, cell.left);
  EXPECT_GE(first->rect_get().top, cell.top);
  EXPECT_LE(first->rect_get().bottom, cell.bottom);

  // An integer cell without a number opens empty; a number is typed and
  // stored as the number.
  table.cell_text_set(2, 1, "");
  ASSERT_TRUE(table.cell_edit_open(2, 1));
  EXPECT_EQ(editor_text(), "");
  type_to_window("42");
  keys_to_window({{kKeyEnter, 0}});
  EXPECT_EQ(table.cell_int_get(2, 1), 42);
}

TEST_F(TableEditing, RowsChangingUnderARefusedEditorTakeItAway) {
  click_at(cell_point(1, 0));
  type_to_window("Q");
  ew.refuse_commit = true;
  keys_to_window({{kKeyEnter, 0}});
  ASSERT_TRUE(table.cell_edit_is_open(1, 0));
  // The edited row goes: the editor is offered once more, then goes too.
  ew.events.clear();
  EXPECT_TRUE(table.rows_remove(1, 1, RowRemoveFlag::None, kRowsRemovedByCommand));
  EXPECT_FALSE(table.cell_editor_is_open());
  EXPECT_EQ(ew.events, (std::vector<std::string>{"change veto 1,0"}));
  EXPECT_EQ(table.row_count(), 2);
  // The table keeps working: another cell opens and stores.
  ew.refuse_commit = false;
  click_at(cell_point(1, 0));
  type_to_window("!");
  keys_to_window({{kKeyEnter, 0}});
  EXPECT_EQ(name(1), "Gamma!");
}

TEST_F(TableEditing, TeardownStoresTheOpenEditorsText) {
  click_at(cell_point(0, 0));
  ASSERT_TRUE(table.cell_edit_is_open(0, 0));
  type_to_window("Z");
  ew.events.clear();
  table_owned.reset();
  EXPECT_EQ(ew.events, (std::vector<std::string>{"change veto 0,0", "changed 0,0 Alpha>AlphaZ"}));
}

TEST_F(TableEditing, CellsHeadingsAndEmbeddedControlsFollowTheScrollingAndHiddenColumns) {
  // The headings stand over their columns; a hidden column takes no room.
  const Rect name_cell = table.cell_rect_get(0, 0);
  const Rect size_cell = table.cell_rect_get(0, 1);
  EXPECT_EQ(table.column_header_get(1)->rect_get().left, size_cell.left);
  EXPECT_EQ(size_cell.left, name_cell.left + 100 + table.divider_width_get());
  EXPECT_EQ(name_cell.top, table.rows_top());
  EXPECT_EQ(table.cell_rect_get(1, 0).top, name_cell.top + table.row_height);
  table.column_hidden_set(0, true);
  table.relayout();
  EXPECT_TRUE(table.cell_rect_get(0, 0).is_empty());
  EXPECT_TRUE(table.column_header_get(0)->is_hidden());
  EXPECT_EQ(table.column_header_get(1)->rect_get().left, name_cell.left);
  table.column_hidden_set(0, false);

  // Scrolled so far left that the first column ends before the view: its
  // heading is hidden and its cells have no rectangle.
  table.column_width_set(2, 2000);
  table.relayout();
  ASSERT_TRUE(table.horizontal_offset_set(300));
  EXPECT_TRUE(table.column_header_get(0)->is_hidden());
  EXPECT_TRUE(table.cell_rect_get(0, 0).is_empty());
  EXPECT_FALSE(table.column_header_get(2)->is_hidden());

  // A cell scrolled out of view gives no rectangle; the redraw of it asks
  // for nothing outside the table.
  table.horizontal_offset_set(0);
  for (int i = 0; i < 40; ++i) table.cell_text_set(table.row_add(), 0, "more");
  table.relayout();
  ASSERT_GT(table.lines_visible, 0);
  ASSERT_TRUE(table.row_reveal(42, TableRevealFlag::None));
  EXPECT_TRUE(table.cell_rect_get(0, 0).is_empty());
  // Revealing the last row puts it at the bottom of the view.
  EXPECT_EQ(table.top_row_get(), 43 - table.lines_visible);

  // An embedded check box of a control column lies over its cell, and
  // nowhere once its row scrolled away.
  table.column_width_set(2, 40);
  TableColumn* boxes = table.column_add("Box", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  boxes->type = TableColumnType::Control;
  table.cell_control_set(42, 3, std::make_unique<CheckboxControl>());
  table.relayout();
  EXPECT_EQ(table.cell_control_get(42, 3)->rect_get().left, table.cell_rect_get(42, 3).left);
  EXPECT_EQ(table.cell_control_get(42, 3)->rect_get().top, table.cell_rect_get(42, 3).top);
  table.row_reveal(0, TableRevealFlag::None);
  EXPECT_EQ(table.cell_control_get(42, 3)->rect_get(), Rect(-1, -1, -2, -2));
}

TEST_F(TableEditing, ARowsOwnControlsFollowTheLastColumnAndTheirRow) {
  // Two buttons on the second row, one after the other right of the last
  // column; a click on the second reaches it through the window.
  auto make = [](const char* name, int32_t command) {
    auto b = std::make_unique<ButtonControl>();
    b->name_set(name);
    b->text_set(name);
    b->commands.main = command;
    return b;
  };
  Control* first = table.row_control_add(1, make("first", 30011));
  Control* second = table.row_control_add(1, make("second", 30012));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(table.row_control_add(7, make("nowhere", 30013)), nullptr);
  table.relayout();
  const Rect last = table.cell_rect_get(1, 2);
  EXPECT_EQ(first->rect_get().left, last.right + 1 + table.divider_width_get());
  EXPECT_EQ(first->rect_get().top, table.cell_rect_get(1, 0).top);
  EXPECT_EQ(first->rect_get().bottom - first->rect_get().top + 1, table.row_height);
  EXPECT_EQ(second->rect_get().left, first->rect_get().right + 1);
  EXPECT_FALSE(second->is_hidden());
  click_at(centre_of(*second));
  EXPECT_EQ(std::count(ew.log.begin(), ew.log.end(), "command 30012 from second"), 1);

  struct Step {
    const char* what;
    std::function<void()> change;
    int32_t row;  // where the controls are then; -1 gone
    bool hidden;
  };
  const Step steps[] = {
      {"the row hidden", [&] { table.row_hidden_set(1, true); }, 1, true},
      {"shown again", [&] { table.row_hidden_set(1, false); }, 1, false},
      {"the row moved to the top", [&] { table.row_move(1, 0, RowMoveFlag::None); }, 0, false},
      {"the table hidden", [&] { table.display_set(false); }, 0, false},
      {"shown again", [&] { table.display_set(true); }, 0, false},
  };
  ControlRef first_ref(first);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    table.relayout();
    controls_pump();
    ASSERT_TRUE(first_ref.alive());
    EXPECT_EQ(table.row_controls_get(step.row), (std::vector<Control*>{first, second}));
    EXPECT_EQ(first->is_hidden(), step.hidden);
    EXPECT_EQ(first->is_displayed(), table.is_displayed());
    if (!step.hidden && table.is_displayed()) {
      EXPECT_EQ(first->rect_get().top, table.cell_rect_get(step.row, 0).top);
    }
  }
  // Taken out, a control is gone and the next one moves up to its place.
  const int32_t left = first->rect_get().left;
  ASSERT_TRUE(table.row_control_remove(0, first));
  EXPECT_FALSE(first_ref.alive());
  EXPECT_FALSE(table.row_control_remove(0, first));
  EXPECT_EQ(second->rect_get().left, left);
  // Removed with its row.
  ControlRef second_ref(second);
  ASSERT_TRUE(table.rows_remove(0, 0, RowRemoveFlag::NoWindowNotices, 1));
  EXPECT_FALSE(second_ref.alive());
}

}  // namespace
