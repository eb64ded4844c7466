// Rows of tables dragged in a real (headless) window, driven by the
// platform's pointer and buttons as a user would: a row moved (or copied
// with Ctrl) within its table, the selection dragged out from a row that
// was not selected, a row move refused by another table, and the selected
// rows dragged as text onto another table (taken by the window's drop
// hook) and taken away from the first; files dropped through the window's
// drop target on a table with a file column, as rows at the drop row; a
// column dragged by its heading to another place of its table (its own
// place and the next one leave it, the window may refuse a step, another
// table refuses it, a table that does not let columns move drags none).
#include <algorithm>
#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "controls/editbox/tw_editbox.h"
#include "controls/menus/tw_popup_menu_window.h"
#include "controls/table/tw_table.h"
#include "controls/tests/input_test_support.h"
#include "system/tw_gdi.h"
#include "platform/tests/temp_tree.h"
#include "system/tw_clipboard.h"
#include "system/tw_drag.h"
#include "window/tests/window_test_access.h"
#include "window/tw_drag_drop.h"

namespace {

std::string ascii_of(const String& wide) {
  std::string out;
  for (int i = 0; i < wide.length_wide(); ++i) out += static_cast<char>(wide.w_str()[i]);
  return out;
}

// A window whose drop hook puts dropped lines into one table as rows.
class RowsDropWindow : public PaintLogWindow {
 public:
  TableControl* takes_lines = nullptr;
  TableControl* watched = nullptr;
  // What the drop hook heard, in order. The window's thread writes it while
  // the test's user thread waits on it, so both go through the lock.
  int heard(const char* what) {
    std::lock_guard<std::mutex> hold(log_lock_);
    return static_cast<int>(std::count(log_.begin(), log_.end(), what));
  }
  // The column move step the window refuses ("1>2"); empty: none.
  std::string refused_column_step;
  bool table_column_move_veto(TableControl*, int32_t from, int32_t to) override {
    return refused_column_step == std::to_string(from) + ">" + std::to_string(to);
  }
  // The screen point the watched control was last offered a drag at.
  Point last_over() {
    std::lock_guard<std::mutex> hold(log_lock_);
    return last_over_;
  }
  bool control_drop_before(Control* c, DropEvent& event, DropStage stage) override {
    if (stage != DropStage::Over) return false;
    {
      std::lock_guard<std::mutex> hold(log_lock_);
      log_.push_back(c == takes_lines ? "over lines" : c == watched ? "over watched" : "over other");
      if (c == watched) last_over_ = Point(event.x, event.y);
    }
    if (c != takes_lines) return false;
    event.effect_set(DROPEFFECT_MOVE);
    return true;
  }
  bool control_drop_after(Control* c, DropEvent& event, DropStage stage, const std::vector<String>*,
                          const String* wide) override {
    if (c != takes_lines || stage != DropStage::Text || !wide) return false;
    const std::string text = ascii_of(*wide);
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      // A line holds the row's shown cells, tab-separated: the first is the name.
      const std::string line = text.substr(start, end - start);
      if (end > start) takes_lines->cell_text_set(takes_lines->row_add(), 0, line.substr(0, line.find('\t')).c_str());
      start = end + 2;
    }
    event.effect_set(DROPEFFECT_MOVE);
    return true;
  }

 private:
  std::mutex log_lock_;
  std::vector<std::string> log_;
  Point last_over_{INT_MIN, INT_MIN};
};

bool wait_until(const std::function<bool()>& done) {
  for (int i = 0; i < 4000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

class TableDragTest : public WindowTest {
 protected:
  std::unique_ptr<RowsDropWindow> window = std::make_unique<RowsDropWindow>();
  RowsDropWindow& w = *window;

  void SetUp() override {
    WindowTest::SetUp();
    input_test_now() = 1000000;
    user_clock_set(input_test_clock);
    tick_count_source_set(input_test_clock);
    ASSERT_TRUE(w.create(kControlsTestStyle));
    w.frame_rect_set(Rect(100, 100, 699, 599), 1);
    w.activate_window();
    controls_pump();
  }
  void TearDown() override {
    user_input_mouse_button(0, false, 0, 0);
    user_input_mouse_button(1, false, 0, 0);
    user_input_key(VK_CONTROL, false, 0);
    controls_pump();
    window.reset();
    WindowTest::TearDown();
    user_clock_set(nullptr);
    tick_count_source_set(nullptr);
  }
  // A table of one read-only name column (a press there arms a drag) and
  // one editable text column, holding the names.
  void table_fill(TableControl& table, const Rect& rect, const std::vector<const char*>& names) {
    table.window_set(&w);
    table.rect_set(rect);
    table.display_set(true);
    table.column_add("Name", ColumnFlag::ReadOnly, ColumnLayoutFlag::None, 1.0);
    table.column_add("Note", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
    table.column_width_set(0, 100);
    table.column_width_set(1, 100);
    for (const char* name : names) table.cell_text_set(table.row_add(), 0, name);
    table.relayout();
    controls_pump();
  }
  Point screen_of(Point canvas) const {
    w.point_client_to_screen(canvas);
    return canvas;
  }
  // A user resting: the clock moves on by the milliseconds, in small steps,
  // while the window's thread runs.
  static void hold(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 5) {
      input_test_now() += 5;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  static Point middle_of(const Rect& r) { return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
  static std::string text_of(Control& c) {
    String out;
    c.text_get(out);
    return std::string(out.c_str(), out.length);
  }
  static std::vector<std::string> names_of(const TableControl& table) {
    std::vector<std::string> out;
    for (int32_t line = 0; line < table.row_count(); ++line)
      out.push_back(ascii_of(table.cell_display_text_get(table.row_at_position(line), 0)));
    return out;
  }
  // A press of the button at a canvas point, then, 300 ms later, a move to
  // `out` (outside the pressed row: the drag starts and runs its loop)
  // while a user (holding Ctrl once the drag runs, when asked) moves on to
  // `to`, waits for `arrived` and lets go there.
  void drag(int button, Point from, Point out, Point to, const std::function<bool()>& arrived, bool ctrl = false) {
    const Point s = screen_of(from);
    user_input_mouse_move(s.x, s.y);
    user_input_mouse_button(button, true, s.x, s.y);
    controls_pump();
    input_test_now() += 300;
    const Point target = screen_of(to);
    std::atomic<bool> returned{false};
    std::thread user([&] {
      wait_until([&] { return drag_is_running() || returned; });
      if (returned) return;
      if (ctrl) user_input_key(VK_CONTROL, true, 0);
      user_input_mouse_move(target.x, target.y);
      wait_until(arrived);
      user_input_mouse_button(button, false, target.x, target.y);
    });
    const Point o = screen_of(out);
    user_input_mouse_move(o.x, o.y);
    controls_pump();
    returned = true;
    user.join();
    user_input_mouse_button(button, false, o.x, o.y);
    controls_pump();
  }
};

TEST_F(TableDragTest, ARowDroppedOnAnotherRowTakesItsPlaceOrIsCopiedThereWithCtrl) {
  struct Case {
    const char* what;
    int32_t from, onto;
    bool ctrl;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"down", 1, 3, false, {"r0", "r2", "r3", "r1", "r4"}},
      {"up to the first row", 1, 0, false, {"r1", "r0", "r2", "r3", "r4"}},
      {"the last row up", 4, 2, false, {"r0", "r1", "r4", "r2", "r3"}},
      {"with Ctrl: a copy after the row dropped on", 1, 3, true, {"r0", "r1", "r2", "r3", "r1", "r4"}},
      {"with Ctrl upwards: a copy before it", 3, 1, true, {"r0", "r3", "r1", "r2", "r3", "r4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableControl table;
    table_fill(table, Rect(10, 10, 400, 300), {"r0", "r1", "r2", "r3", "r4"});
    table.drag_format = static_cast<int32_t>(row_move_format());
    const Point press = middle_of(table.cell_rect_get(c.from, 0));
    const Point onto = middle_of(table.cell_rect_get(c.onto, 0));
    // Out of the pressed row downwards or upwards, then over the target.
    const Point out(press.x, press.y + (c.onto > c.from ? table.row_height : -table.row_height));
    const int32_t expected_target = c.onto >= c.from ? c.onto + 1 : c.onto;
    drag(0, press, out, onto, [&] { return table.drop_row == expected_target; }, c.ctrl);
    if (c.ctrl) user_input_key(VK_CONTROL, false, 0);
    EXPECT_EQ(names_of(table), c.after);
    EXPECT_EQ(table.drop_row, -1) << "the drop target stays shown";
    EXPECT_FALSE(drag_is_running());
    table.window_set(nullptr);
  }
}

TEST_F(TableDragTest, OnlyPressesThatDoNotOpenAnEditorArmADrag) {
  struct Case {
    const char* what;
    int32_t column;
    int32_t drag_column;
    bool row_move;
    bool armed;
  };
  const Case cases[] = {
      {"a read-only cell", 0, -1, true, true},
      {"an editable text cell opens its editor instead", 1, -1, true, false},
      {"outside the drag column", 0, 1, true, false},
      {"rows not draggable", 0, -1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableControl table;
    table_fill(table, Rect(10, 10, 400, 300), {"r0", "r1", "r2"});
    if (c.row_move) table.drag_format = static_cast<int32_t>(row_move_format());
    table.drag_column = c.drag_column;
    WindowTestAccess::drag_disarm(&w);
    const Point s = screen_of(middle_of(table.cell_rect_get(1, c.column)));
    user_input_mouse_move(s.x, s.y);
    user_input_mouse_button(0, true, s.x, s.y);
    controls_pump();
    EXPECT_EQ(WindowTestAccess::drag_pending(&w).button == 0, c.armed);
    EXPECT_EQ(table.cell_editor != nullptr, c.column == 1);
    user_input_mouse_button(0, false, s.x, s.y);
    controls_pump();
    input_test_now() += 1000;
    table.window_set(nullptr);
  }
}

TEST_F(TableDragTest, DraggingFromARowNotSelectedSelectsTheRowsThePointerPasses) {
  TableControl table;
  table_fill(table, Rect(10, 10, 400, 300), {"r0", "r1", "r2", "r3", "r4"});
  table.drag_format = static_cast<int32_t>(row_move_format());
  table.selection_mode_set(TableSelection::MultipleRows);
  table.row_select(4, true, TableSelectFlag::None);
  auto selected = [&] {
    std::vector<int32_t> rows;
    for (int32_t r = 0; r < table.row_count(); ++r)
      if (table.row_selected(r)) rows.push_back(r);
    return rows;
  };
  const Point press = screen_of(middle_of(table.cell_rect_get(1, 0)));
  user_input_mouse_move(press.x, press.y);
  user_input_mouse_button(0, true, press.x, press.y);
  controls_pump();
  input_test_now() += 300;
  for (const auto& [row, expected] : std::vector<std::pair<int32_t, std::vector<int32_t>>>{
           {3, {1, 2, 3}}, {2, {1, 2}}, {0, {0, 1}}}) {
    SCOPED_TRACE(row);
    const Point at = screen_of(middle_of(table.cell_rect_get(row, 0)));
    user_input_mouse_move(at.x, at.y);
    controls_pump();
    EXPECT_FALSE(drag_is_running());
    EXPECT_EQ(selected(), expected);
  }
  const Point last = screen_of(middle_of(table.cell_rect_get(0, 0)));
  user_input_mouse_button(0, false, last.x, last.y);
  controls_pump();
  EXPECT_FALSE(table.drag_select_running());
  EXPECT_EQ(selected(), (std::vector<int32_t>{0, 1}));
  table.window_set(nullptr);
}

// A table of more rows than it shows. A row dragged onto a middle row and
// held there scrolls nothing; held on the last whole row, the rows scroll
// up a row at a time, never sooner than 110 ms after the last step, and let
// go, the row takes the place of the row then under the pointer. A drag
// selection held there scrolls the same way, its range following the
// pointer's row.
TEST_F(TableDragTest, ARowHeldOnTheLastVisibleRowScrollsTheRowsInSteps) {
  std::vector<std::string> owned;
  for (int i = 0; i < 20; ++i) owned.push_back("r" + std::to_string(i));
  std::vector<const char*> names;
  for (const std::string& n : owned) names.push_back(n.c_str());
  auto steps_check = [](const std::vector<std::pair<uint32_t, int32_t>>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(steps[i].second, static_cast<int32_t>(i) + 1) << "one row a step";
      if (i > 0) {
        EXPECT_GT(steps[i].first - steps[i - 1].first, 110u);
      }
    }
  };

  // The row move.
  {
    TickSteps<TableControl> table([](const TableControl& t) { return t.top_row_get(); });
    table_fill(table, Rect(10, 60, 400, 200), names);
    table.drag_format = static_cast<int32_t>(row_move_format());
    const int32_t whole = (table.inner_rect_get().bottom - table.rows_top() + 1) / table.row_height;
    ASSERT_GT(whole, 3);
    ASSERT_LT(whole, 20);
    const Point press = middle_of(table.cell_rect_get(0, 0));
    const Point middle = screen_of(middle_of(table.cell_rect_get(table.row_at_position(whole / 2), 0)));
    const Point last = screen_of(middle_of(table.cell_rect_get(table.row_at_position(whole - 1), 0)));
    w.watched = &table;
    const Point s = screen_of(press);
    user_input_mouse_move(s.x, s.y);
    user_input_mouse_button(0, true, s.x, s.y);
    controls_pump();
    input_test_now() += 300;
    size_t steps_over_middle = 0;
    int32_t drop_row_held = -1, top_held = -1;
    std::atomic<bool> returned{false};
    std::thread user([&] {
      wait_until([&] { return drag_is_running() || returned; });
      if (returned) return;
      user_input_mouse_move(middle.x, middle.y);
      wait_until([&] { return w.last_over() == middle; });
      hold(1000);
      steps_over_middle = table.steps().size();
      user_input_mouse_move(last.x, last.y);
      wait_until([&] { return w.last_over() == last; });
      wait_until([&] {
        hold(5);
        return table.steps().size() >= 3;
      });
      hold(50);
      drop_row_held = table.drop_row;
      top_held = table.top_row_get();
      user_input_mouse_button(0, false, last.x, last.y);
    });
    const Point o = screen_of(Point(press.x, press.y + table.row_height));
    user_input_mouse_move(o.x, o.y);
    controls_pump();
    returned = true;
    user.join();
    controls_pump();
    w.watched = nullptr;
    EXPECT_EQ(steps_over_middle, 0u) << "the rows scrolled under a middle row";
    const std::vector<std::pair<uint32_t, int32_t>> steps = table.steps();
    ASSERT_GE(steps.size(), 3u);
    steps_check(steps);
    // The row under the pointer when it was let go; the drop row had
    // followed it (a row dragged downwards goes after it).
    const int32_t under = top_held + whole - 1;
    EXPECT_EQ(drop_row_held, under + 1);
    const std::vector<std::string> after = names_of(table);
    ASSERT_EQ(after.size(), 20u);
    EXPECT_EQ(after[static_cast<size_t>(under)], "r0");
    EXPECT_EQ(after[static_cast<size_t>(under) - 1], "r" + std::to_string(under));
    table.window_set(nullptr);
  }

  // The drag selection from a row that was not selected.
  {
    input_test_now() += 1000;
    TickSteps<TableControl> table([](const TableControl& t) { return t.top_row_get(); });
    table_fill(table, Rect(10, 60, 400, 200), names);
    table.drag_format = static_cast<int32_t>(row_move_format());
    table.selection_mode_set(TableSelection::MultipleRows);
    const int32_t whole = (table.inner_rect_get().bottom - table.rows_top() + 1) / table.row_height;
    const Point press = screen_of(middle_of(table.cell_rect_get(1, 0)));
    const Point last = screen_of(middle_of(table.cell_rect_get(table.row_at_position(whole - 1), 0)));
    user_input_mouse_move(press.x, press.y);
    user_input_mouse_button(0, true, press.x, press.y);
    controls_pump();
    input_test_now() += 300;
    user_input_mouse_move(last.x, last.y);
    controls_pump();
    ASSERT_TRUE(table.drag_select_running());
    for (int i = 0; i < 2000 && table.steps().size() < 3; ++i) {
      input_test_now() += 5;
      controls_pump();
    }
    const int32_t top_held = table.top_row_get();
    user_input_mouse_button(0, false, last.x, last.y);
    controls_pump();
    const std::vector<std::pair<uint32_t, int32_t>> steps = table.steps();
    ASSERT_GE(steps.size(), 3u);
    steps_check(steps);
    std::vector<int32_t> selected, expected;
    for (int32_t r = 0; r < table.row_count(); ++r)
      if (table.row_selected(r)) selected.push_back(r);
    for (int32_t r = 1; r <= top_held + whole - 1; ++r) expected.push_back(r);
    EXPECT_EQ(selected, expected) << "the selection did not follow the pointer's row";
    table.window_set(nullptr);
  }
}

TEST_F(TableDragTest, BetweenTwoTablesARowMoveIsRefusedAndSelectedRowsGoAsText) {
  TableControl from, to;
  table_fill(from, Rect(10, 10, 250, 300), {"one", "two", "three", "four"});
  table_fill(to, Rect(300, 10, 540, 300), {"x"});
  from.selection_mode_set(TableSelection::MultipleRows);
  from.row_select(0, true, TableSelectFlag::None);
  from.row_select(2, true, TableSelectFlag::None);
  to.drag_format = static_cast<int32_t>(row_move_format());

  // A row move carries no rows: the other table does not take it.
  from.drag_format = static_cast<int32_t>(row_move_format());
  const Point press = middle_of(from.cell_rect_get(0, 0));
  const Point onto = middle_of(to.cell_rect_get(0, 0));
  w.watched = &to;
  drag(0, press, Point(press.x, press.y + from.row_height), onto,
       [&] { return w.heard("over watched") >= 1; });
  EXPECT_EQ(names_of(from), (std::vector<std::string>{"one", "two", "three", "four"}));
  EXPECT_EQ(names_of(to), (std::vector<std::string>{"x"}));
  EXPECT_EQ(to.drop_row, -1);

  // The selected rows as text, moved: they land in the other table and
  // leave the first.
  input_test_now() += 1000;
  from.drag_format = static_cast<int32_t>(kDragFormatText);
  w.takes_lines = &to;
  drag(0, press, Point(press.x, press.y + from.row_height), onto,
       [&] { return w.heard("over lines") >= 1; });
  EXPECT_EQ(names_of(to), (std::vector<std::string>{"x", "one", "three"}));
  EXPECT_EQ(names_of(from), (std::vector<std::string>{"two", "four"}));
  EXPECT_FALSE(drag_is_running());
  from.window_set(nullptr);
  to.window_set(nullptr);
}

// Text dragged from an editbox (with the secondary button, as an editbox's
// text is) over a table: the table takes the focus and the cell under the
// pointer, in an editable text column, opens its editor, where the text
// lands when dropped and "Copy here" chosen (the source keeps it); a read-only
// column's cell opens nothing and takes nothing. While the pointer rests on
// the last visible line the rows scroll up a line at a time, never sooner
// than 110 ms after the last step; dropped then, the text lands in the cell
// that came under the pointer.
TEST_F(TableDragTest, TextDraggedOverAnEditableTextCellLandsInItsEditor) {
  std::vector<const char*> names;
  static const char* const kNames[] = {"r0", "r1", "r2",  "r3",  "r4",  "r5",  "r6",  "r7",  "r8",  "r9",
                                       "r10", "r11", "r12", "r13", "r14", "r15", "r16", "r17", "r18", "r19"};
  names.assign(std::begin(kNames), std::end(kNames));
  Editbox source;
  source.window_set(&w);
  source.rect_set(Rect(10, 10, 300, 34));
  source.display_set(true);
  TickSteps<TableControl> table([](const TableControl& t) { return t.top_row_get(); });
  table_fill(table, Rect(10, 60, 400, 200), names);
  // The lines shown whole.
  const int32_t whole = (table.inner_rect_get().bottom - table.rows_top() + 1) / table.row_height;
  ASSERT_LT(whole, 20);
  ASSERT_GT(whole, 2);
  auto from_source = [&](Point to, const std::function<bool()>& arrived) {
    source.text_set("pear");
    source.focus_request();
    source.selection_set(0, 4);
    controls_pump();
    const Point origin = source.text_origin();
    const Point press(origin.x + source.text_box.index_x_get(2, 0), origin.y + source.text_box.line_height_get() / 2);
    drag(1, press, Point(press.x, press.y + 15), to, arrived);
    input_test_now() += 1000;
  };
  popup_menu_windows_install();
  menu_popup_test_hook_set(menu_test_answer_give);
  menu_test_answer().choice = "&Copy here";

  // An editable text cell: its editor opens under the pointer and takes the text.
  from_source(middle_of(table.cell_rect_get(2, 1)), [&] { return table.cell_edit_is_open(2, 1); });
  EXPECT_TRUE(table.cell_edit_is_open(2, 1));
  ASSERT_NE(table.cell_editor, nullptr);
  EXPECT_EQ(text_of(*table.cell_editor), "pear");
  EXPECT_TRUE(table.cell_edit_close(false));
  EXPECT_STREQ(table.cell_text_get(2, 1).c_str(), "pear");
  EXPECT_EQ(text_of(source), "pear");

  // A read-only cell: nothing opens, nothing changes.
  w.watched = &table;
  const Point name_cell = middle_of(table.cell_rect_get(3, 0));
  from_source(name_cell, [&] { return w.last_over() == screen_of(name_cell); });
  EXPECT_FALSE(table.cell_editor_is_open());
  EXPECT_STREQ(table.cell_text_get(3, 0).c_str(), "r3");
  w.watched = nullptr;

  // The last line shown whole: the rows scroll under the resting pointer.
  const int32_t last_line = whole - 1;
  const int32_t last_row = table.row_at_position(last_line);
  const Point bottom = middle_of(table.cell_rect_get(last_row, 1));
  from_source(bottom, [&] {
    // The user rests there while the clock runs on, until three steps came.
    input_test_now() += 5;
    return table.steps().size() >= 3;
  });
  const std::vector<std::pair<uint32_t, int32_t>> steps = table.steps();
  ASSERT_GE(steps.size(), 3u);
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(steps[i].second, static_cast<int32_t>(i) + 1);
    if (i > 0) {
      EXPECT_GT(steps[i].first - steps[i - 1].first, 110u);
    }
  }
  const int32_t landed = table.row_at_position(last_line + static_cast<int32_t>(steps.size()));
  ASSERT_TRUE(table.cell_editor_is_open());
  EXPECT_TRUE(table.cell_edit_close(false));
  EXPECT_STREQ(table.cell_text_get(landed, 1).c_str(), "pear");
  EXPECT_STREQ(table.cell_text_get(last_row, 1).c_str(), "");
  menu_popup_test_hook_set(nullptr);
  source.window_set(nullptr);
  table.window_set(nullptr);
}

// A file table whose class notes the paths offered and may refuse them.
class FileTable : public TableControl {
 public:
  std::vector<std::string> offered;
  bool refuse = false;

 protected:
  bool files_drop_veto(const std::vector<String>& wide_paths) override {
    for (const String& p : wide_paths) offered.push_back(ascii_of(p));
    return refuse;
  }
};

TEST_F(TableDragTest, FilesDroppedOnAFileTableBecomeRowsAtTheDropRow) {
  char templ[] = "/tmp/pravix-file-rows-XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  const std::string root = templ;
  std::filesystem::create_directories(root + "/dir/sub");
  for (const char* name : {"dir/a.txt", "dir/Thumbs.DB", "dir/sub/b.txt", "dir/sub/DESKTOP.ini", "c.txt"}) {
    std::ofstream(root + "/" + name) << "x";
  }
  const std::u16string program_form = linux_path_to_windows(root);
  std::string program_root;
  for (char16_t ch : program_form) program_root += static_cast<char>(ch);
  auto wide = [](const std::string& ascii) {
    String out;
    for (char c : ascii) out.append_wchar(static_cast<char16_t>(c));
    return out;
  };
  const String dir = wide(program_root + "\\dir");
  const String c_txt = wide(program_root + "\\c.txt");
  const std::string root_mark = program_root + "\\";

  struct Case {
    const char* name;
    FlagWord<FileRowOption> options;
    std::vector<String> dropped;
    bool below_the_rows;  // else on the lower half of row "one"
    bool refuse;
    std::vector<std::string> rows;  // the file column, line by line (new rows sorted)
  };
  const Case cases[] = {
      {"folders expanded with their subfolders; shell files skipped",
       FileRowOption::ExpandFolders | FileRowOption::Recursive,
       {dir},
       false,
       false,
       {"", root_mark + "dir\\a.txt", root_mark + "dir\\sub\\b.txt", ""}},
      {"only the names, no subfolders", FileRowOption::ExpandFolders | FileRowOption::NameOnly, {dir}, false,
       false, {"", "a.txt", ""}},
      {"a folder kept as itself, at the end", FileRowOption::None, {c_txt, dir}, true, false,
       {"", "", root_mark + "c.txt", root_mark + "dir\\"}},
      {"refused by the class", FileRowOption::None, {c_txt}, true, true, {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileTable table;
    table_fill(table, Rect(10, 10, 400, 300), {"one", "two"});
    table.file_rows().column_set(1);
    table.file_rows().options_set(c.options);
    table.refuse = c.refuse;
    table.state_set(ControlState::AcceptsFiles, true);
    static_cast<ControlHost&>(w).host_files_drop_want();
    Rect one;
    ASSERT_TRUE(table.row_rect_get(0, one));
    const Point at = c.below_the_rows ? Point(60, 280) : Point(60, one.bottom - 2);

    IDropTarget* target = drop_target_of(w.hwnd());
    ASSERT_NE(target, nullptr);
    String block;
    for (const String& p : c.dropped) {
      block.append_string(p);
      block.append_wchar(0);
    }
    block.append_wchar(0);
    DataObject data;
    data.part_add(kDragFormatFiles, block, true);
    // A file manager offers the names as text too: the files go first.
    String names;
    for (const String& p : c.dropped) {
      names.append_string(p);
      names.append_wide(u"\r\n");
    }
    data.part_add(kDragFormatUnicodeText, names, true);
    const Point s = screen_of(at);
    POINTL point{s.x, s.y};
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->DragEnter(&data, MK_LBUTTON, point, &effect);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(table.drop_row, c.below_the_rows ? -1 : 1);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->Drop(&data, MK_LBUTTON, point, &effect);
    controls_pump();

    std::vector<std::string> rows;
    for (int32_t line = 0; line < table.row_count(); ++line) {
      rows.push_back(ascii_of(table.cell_display_text_get(table.row_at_position(line), 1)));
    }
    // The lister's order is the folder's: the new rows compare sorted.
    const size_t first_new = c.below_the_rows ? 2 : 1;
    if (rows.size() > first_new + 1) std::sort(rows.begin() + first_new, rows.end() - (c.below_the_rows ? 0 : 1));
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(table.drop_row, -1);
    if (c.refuse) {
      EXPECT_EQ(table.offered, std::vector<std::string>{root_mark + "c.txt"});
    }
    if (!c.refuse && table.row_count() > 2) {
      int32_t row = -1, column = -1;
      ASSERT_TRUE(table.cell_focus_get(row, column));
      EXPECT_EQ(row, table.row_at_position(static_cast<int32_t>(first_new)));
      EXPECT_EQ(column, 1);
    }
    table.window_set(nullptr);
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

std::vector<std::string> heading_names(const TableControl& table) {
  std::vector<std::string> out;
  for (int32_t c = 0; c < table.column_count(); ++c) out.push_back(table.column_name_get(c).c_str());
  return out;
}

// A heading dragged lands its column on the boundary under the pointer.
// The landing place shows while the pointer is over the headings, and not
// over the rows, where a drop still lands under the pointer. Its own place
// and the next one leave the column; the window may refuse a step; with the
// secondary button the drop menu asks first: "Move here" and "Copy here"
// both move it (a column is never copied), Cancel leaves it.
TEST_F(TableDragTest, AHeadingDraggedMovesItsColumnWhereItIsDropped) {
  EXPECT_EQ(column_drag_format(), clipboard_format_register("Tarnwick Table Drag Column"));
  struct Case {
    const char* what;
    int32_t from;
    int32_t onto;        // the heading (or the column below it) dropped on
    bool right_half;     // on its right half, else its left half
    int32_t target;      // where the column lands, shown while over the headings
    std::string refuse;  // the window's refused step
    std::vector<std::string> after;
    bool over_rows = false;  // dropped over the rows: the landing place stays hidden
    int button = 0;
    const char* menu = "";  // the drop menu's item chosen
  };
  const Case cases[] = {
      {"right of the last column", 0, 2, true, 3, "", {"Colour", "Taste", "Fruit"}},
      {"before the first column", 2, 0, false, 0, "", {"Taste", "Fruit", "Colour"}},
      {"between two others", 0, 2, false, 2, "", {"Colour", "Fruit", "Taste"}},
      {"its own place", 1, 1, false, 1, "", {"Fruit", "Colour", "Taste"}},
      {"the place right of it", 1, 2, false, 2, "", {"Fruit", "Colour", "Taste"}},
      {"a step refused by the window", 0, 2, true, 3, "1>2", {"Fruit", "Colour", "Taste"}},
      {"over the rows", 0, 2, true, 3, "", {"Colour", "Taste", "Fruit"}, true},
      {"the drop menu's Move here", 2, 0, false, 0, "", {"Taste", "Fruit", "Colour"}, false, 1, "&Move here"},
      {"the drop menu's Copy here", 2, 0, false, 0, "", {"Taste", "Fruit", "Colour"}, false, 1, "&Copy here"},
      {"the drop menu's Cancel", 2, 0, false, 0, "", {"Fruit", "Colour", "Taste"}, false, 1, "Cancel\tEsc"},
  };
  popup_menu_windows_install();
  menu_popup_test_hook_set(menu_test_answer_give);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableControl table;
    table.drag_options.add(TableDragOption::ColumnsMovable);
    table.window_set(&w);
    table.rect_set(Rect(10, 10, 500, 300));
    table.display_set(true);
    for (const char* name : {"Fruit", "Colour", "Taste"}) {
      table.column_add(name, ColumnFlag::ReadOnly, ColumnLayoutFlag::None, 1.0);
    }
    for (int32_t col = 0; col < 3; ++col) table.column_width_set(col, 120);
    const int32_t row = table.row_add();
    for (int32_t col = 0; col < 3; ++col) table.cell_text_set(row, col, table.column_name_get(col).c_str());
    table.relayout();
    controls_pump();
    w.refused_column_step = c.refuse;
    w.watched = &table;
    menu_test_answer().choice = c.menu;
    const Rect from = table.column_header_get(c.from)->rect_get();
    const Rect onto = table.column_header_get(c.onto)->rect_get();
    const Point press = middle_of(from);
    const Point out(press.x, from.bottom + 3 * table.row_height);
    const Point to(c.right_half ? onto.right - 10 : onto.left + 10,
                   c.over_rows ? from.bottom + 2 * table.row_height : middle_of(onto).y);
    int32_t dragged_while_over = -1;
    bool shown_over_rows = false;
    drag(c.button, press, out, to, [&] {
      dragged_while_over = table.column_dragged();
      if (!c.over_rows) return table.column_drop_target == c.target;
      // Over the rows: the table saw the pointer there, and showed nothing.
      shown_over_rows = shown_over_rows || table.column_drop_target >= 0;
      return w.last_over() == screen_of(to);
    });
    EXPECT_EQ(dragged_while_over, c.from);
    EXPECT_FALSE(shown_over_rows);
    EXPECT_EQ(heading_names(table), c.after);
    // Each column's cell went with it.
    for (int32_t col = 0; col < 3; ++col) {
      EXPECT_EQ(std::string(table.cell_text_get(0, col).c_str()), table.column_name_get(col).c_str());
    }
    EXPECT_EQ(table.column_drop_target, -1) << "the landing place stays shown";
    EXPECT_EQ(table.column_dragged(), -1);
    EXPECT_FALSE(drag_is_running());
    w.watched = nullptr;
    table.window_set(nullptr);
  }
  menu_popup_test_hook_set(nullptr);
}

// A table narrower than its columns scrolls them sideways while a heading
// is dragged near either end of the headings: a step of a quarter inch of
// the screen (a quarter of the band when that is less), never sooner than
// 110 ms after the last, the landing place following the columns that
// moved under the pointer. Over the rows nothing scrolls.
TEST_F(TableDragTest, ADraggedHeadingScrollsTheColumnsInStepsNearTheHeadingsEnds) {
  TickSteps<TableControl> table([](const TableControl& t) { return t.horizontal_scroll; });
  table.drag_options.add(TableDragOption::ColumnsMovable);
  table.window_set(&w);
  table.rect_set(Rect(10, 10, 330, 250));
  table.display_set(true);
  for (const char* name : {"A", "B", "C", "D", "E"}) table.column_add(name, ColumnFlag::ReadOnly, ColumnLayoutFlag::None, 1.0);
  for (int32_t col = 0; col < 5; ++col) table.column_width_set(col, 150);
  table.row_add();
  table.relayout();
  controls_pump();
  ASSERT_GT(table.horizontal_max(), 200);
  const Rect rows = table.inner_rect_get();
  const int32_t reach = std::min(screen_dpi_x_get() / 4, rows.width() / 4);
  ASSERT_GT(reach, 0);
  const Rect heading = table.column_header_get(0)->rect_get();
  const Point press = middle_of(heading);
  const Point over_rows = screen_of(Point(rows.right - 2, rows.top + table.row_height));
  const Point near_end = screen_of(Point(rows.right - reach / 2, press.y));
  w.watched = &table;
  const Point s = screen_of(press);
  user_input_mouse_move(s.x, s.y);
  user_input_mouse_button(0, true, s.x, s.y);
  controls_pump();
  input_test_now() += 300;
  int32_t shown_over_rows = -1, shown_at_end = -1, offset_over_rows = -1;
  std::atomic<bool> returned{false};
  std::thread user([&] {
    wait_until([&] { return drag_is_running() || returned; });
    if (returned) return;
    user_input_mouse_move(over_rows.x, over_rows.y);
    wait_until([&] { return w.last_over() == over_rows; });
    hold(1000);
    shown_over_rows = table.column_drop_target;
    offset_over_rows = table.horizontal_scroll;
    user_input_mouse_move(near_end.x, near_end.y);
    wait_until([&] { return w.last_over() == near_end; });
    // Held there until the last column shows whole.
    wait_until([&] {
      hold(20);
      return table.horizontal_scroll >= table.horizontal_max();
    });
    hold(300);
    shown_at_end = table.column_drop_target;
    user_input_mouse_button(0, false, near_end.x, near_end.y);
  });
  const Point o = screen_of(Point(press.x, press.y + 3 * table.row_height));
  user_input_mouse_move(o.x, o.y);
  controls_pump();
  returned = true;
  user.join();
  controls_pump();
  w.watched = nullptr;
  EXPECT_EQ(shown_over_rows, -1);
  EXPECT_EQ(offset_over_rows, 0);
  const std::vector<std::pair<uint32_t, int32_t>> steps = table.steps();
  ASSERT_GE(steps.size(), 3u);
  int32_t offset = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(steps[i].second, std::min(offset + reach, table.horizontal_max()));
    if (i > 0) {
      EXPECT_GT(steps[i].first - steps[i - 1].first, 110u);
    }
    offset = steps[i].second;
  }
  // At the end the pointer stood right of the last boundary: the column
  // landed there, and the landing place had followed it.
  EXPECT_EQ(shown_at_end, 5);
  EXPECT_EQ(heading_names(table), (std::vector<std::string>{"B", "C", "D", "E", "A"}));
  table.window_set(nullptr);
}

TEST_F(TableDragTest, AnotherTableRefusesAColumnAndATableWithFixedColumnsDragsNone) {
  TableControl left, right;
  for (TableControl* t : {&left, &right}) {
    t->drag_options.add(TableDragOption::ColumnsMovable);
    t->window_set(&w);
    t->display_set(true);
    for (const char* name : {"A", "B"}) t->column_add(name, ColumnFlag::ReadOnly, ColumnLayoutFlag::None, 1.0);
    t->column_width_set(0, 80);
    t->column_width_set(1, 80);
  }
  left.rect_set(Rect(10, 10, 250, 200));
  right.rect_set(Rect(300, 10, 540, 200));
  left.relayout();
  right.relayout();
  controls_pump();
  // "A" of the left table over the right one: no landing place, no move.
  const Point press = middle_of(left.column_header_get(0)->rect_get());
  const Point out(press.x, press.y + 60);
  const Point onto(right.column_header_get(1)->rect_get().right - 5, press.y + 60);
  bool right_showed_a_place = false;
  int looks = 0;
  drag(0, press, out, onto, [&] {
    right_showed_a_place = right_showed_a_place || right.column_drop_target >= 0;
    return ++looks > 60;
  });
  EXPECT_FALSE(right_showed_a_place);
  EXPECT_EQ(heading_names(left), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(heading_names(right), (std::vector<std::string>{"A", "B"}));
  // Without the option a heading's press arms no drag at all.
  right.drag_options.remove(TableDragOption::ColumnsMovable);
  const Point right_press = middle_of(right.column_header_get(0)->rect_get());
  bool ran = false;
  drag(0, right_press, Point(right_press.x, right_press.y + 60),
       Point(right.column_header_get(1)->rect_get().right - 5, right_press.y + 60), [&] {
         ran = ran || drag_is_running();
         return true;
       });
  EXPECT_FALSE(ran);
  EXPECT_EQ(heading_names(right), (std::vector<std::string>{"A", "B"}));
  left.window_set(nullptr);
  right.window_set(nullptr);
}

}  // namespace
