// Drags on an X server (Xvfb, started here), driven by xdotool as a user
// would, the window in this process: editbox text pressed with the
// secondary button on the selection, moved out and over the other editbox
// (a screenshot while the drag runs shows the drag image under the
// pointer), let go, the drop menu answered through the popup's test door;
// the same text over a table's editable text cell, whose editor opens under
// the pointer and takes it; a tree's branch held on the tree's last line
// while the tree scrolls under it; a table's row held on its last whole
// row while the rows scroll under it. Skipped (with the reason) only when
// Xvfb or xdotool cannot run here.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "controls/editbox/tw_editbox.h"
#include "controls/table/tw_table.h"
#include "controls/tests/controls_test_support.h"
#include "controls/tests/tree_test_support.h"
#include "controls/tests/x11_drag_support.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/x11_desktop.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "window/tests/x11_window_test_support.h"
#include "window/tw_drag_drop.h"
#include "window/tw_menu_window.h"

namespace {

void drag_x11_copy_chosen(MenuWindow* window) {
  for (int i = 0; i < window->menu->count(); ++i) {
    MenuOption* o = window->menu->at(i);
    if (!o->is_separator() && std::string(o->text_get()) == "&Copy here") {
      window->choose(o);
      return;
    }
  }
  menu_popup_close_current();
}

class DragX11Test : public X11WindowTest {
 protected:
  // Why the test cannot run here; empty when it can.
  std::string unable() {
    if (!started_) return "Xvfb could not start on a free display here";
    if (!program_on_path("xdotool")) return "xdotool is not installed";
    return "";
  }
  // The window made, shown and viewable on the screen; its X id.
  XObserver::Id window_show(PaintLogWindow& w, XObserver& x, const char* title, Size client) {
    w.title_set(title);
    if (!w.create(kControlsTestStyle)) return 0;
    w.client_size_set(client);
    w.invalidate();
    x11_messages_pump();
    XObserver::Id xid = x.find(title, x11_messages_pump);
    if (xid == 0 || !x11_wait_until([&] { return x.viewable(xid); }, kX11WaitMs, x11_messages_pump)) return 0;
    return xid;
  }
  // A drag by xdotool (x11_xdotool_drag): once the pointer went through
  // the points (100 ms apart) and rested `rest` ms, `over` runs while the
  // drag still runs, then the button is let go.
  bool drag(PaintLogWindow& w, int button, Point press, const std::vector<Point>& points, int rest,
            const std::function<void()>& over) {
    return x11_xdotool_drag(xvfb_.display, w, button, press, points, 100, [&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(rest));
      if (over) over();
    });
  }
  // A screenshot of the window (and 40 pixels below it) into the build tree.
  static bool photograph(XObserver& x, XObserver::Id xid, const char* name) {
    int wx = 0, wy = 0, ww = 0, wh = 0;
    return x.geometry(xid, &wx, &wy, &ww, &wh) &&
           x.png_write(std::string(PRAVIX_CONTROLS_BINARY_DIR) + "/" + name, wx, wy, ww, wh + 40);
  }
  static std::string text_of(Control& c) {
    String text;
    c.text_get(text);
    return std::string(text.c_str(), text.length);
  }
  // Where a character of an editbox's text stands on the screen.
  static Point screen_of(PaintLogWindow& w, Editbox& e, int32_t position) {
    Point p(e.text_origin().x + e.text_box.index_x_get(position, 0) + 1,
            e.text_origin().y + e.text_box.line_height_get() / 2);
    w.point_to_screen(p);
    return p;
  }
  static Point screen_middle(PaintLogWindow& w, const Rect& r) {
    Point p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    w.point_to_screen(p);
    return p;
  }
};

TEST_F(DragX11Test, EditboxTextDraggedWithXdotoolShowsItsImageAndDrops) {
  if (std::string why = unable(); !why.empty()) GTEST_SKIP() << why;
  XObserver x(xvfb_.display);
  ASSERT_TRUE(x.connected());
  Var copy;
  copy.set_int(1);
  setting_store(kSettingEditboxTextDragable, copy, 0);
  menu_popup_test_hook_set(drag_x11_copy_chosen);

  PaintLogWindow w;
  Editbox source, target;
  for (Editbox* e : {&source, &target}) {
    e->window_set(&w);
    e->display_set(true);
  }
  source.rect_set(Rect(10, 15, 410, 40));
  target.rect_set(Rect(10, 95, 410, 120));
  source.text_set("drag this word");
  target.text_set("into: ");
  source.focus_request();
  source.selection_set(10, 14);
  XObserver::Id xid = window_show(w, x, "Pravix drag", Size(420, 140));
  ASSERT_NE(xid, 0u);

  const Point press = screen_of(w, source, 12);
  const Point drop = screen_of(w, target, 6);
  std::vector<Point> path;
  for (int step = 1; step <= 4; ++step) path.emplace_back(drop.x, press.y + (drop.y - press.y) * step / 4);
  bool image_seen = false, shot_taken = false;
  ASSERT_TRUE(drag(w, 3, press, path, 0, [&] {
    for (int i = 0; i < 200 && !drag_image_window_get(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    image_seen = drag_image_window_get() != nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    shot_taken = photograph(x, xid, "editbox_drag_x11.png");
  })) << "the press on the selection armed no drag";

  EXPECT_TRUE(image_seen) << "no drag image window while the drag ran";
  EXPECT_TRUE(shot_taken);
  EXPECT_EQ(text_of(target), "into: word");
  EXPECT_EQ(text_of(source), "drag this word");
  menu_popup_test_hook_set(nullptr);
  for (Editbox* e : {&source, &target}) e->window_set(nullptr);
}

// The selected word dragged over a table: over the editable "Note" cell of
// the second row its editor opens under the pointer (screenshot
// table_text_drag_x11.png), and "Copy here" lands the word there; the
// read-only "Name" column beside it keeps its text.
TEST_F(DragX11Test, EditboxTextDraggedOntoATableCellLandsInItsEditor) {
  if (std::string why = unable(); !why.empty()) GTEST_SKIP() << why;
  XObserver x(xvfb_.display);
  ASSERT_TRUE(x.connected());
  menu_popup_test_hook_set(drag_x11_copy_chosen);

  PaintLogWindow w;
  Editbox source;
  source.window_set(&w);
  source.display_set(true);
  source.rect_set(Rect(10, 15, 410, 40));
  source.text_set("drag this word");
  TableControl table;
  table.window_set(&w);
  table.rect_set(Rect(10, 60, 410, 200));
  table.display_set(true);
  table.column_add("Name", ColumnFlag::ReadOnly, ColumnLayoutFlag::None, 1.0);
  table.column_add("Note", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  table.column_width_set(0, 150);
  table.column_width_set(1, 200);
  for (const char* name : {"apple", "pear", "plum"}) table.cell_text_set(table.row_add(), 0, name);
  source.focus_request();
  source.selection_set(10, 14);
  XObserver::Id xid = window_show(w, x, "Pravix table drop", Size(420, 210));
  ASSERT_NE(xid, 0u);
  // Laid out on the window's canvas: the rows have their height.
  table.relayout();
  x11_messages_pump();
  ASSERT_FALSE(table.cell_rect_get(1, 1).is_empty());

  const Point press = screen_of(w, source, 12);
  const Point note = screen_middle(w, table.cell_rect_get(1, 1));
  bool opened_under = false, shot_taken = false;
  ASSERT_TRUE(drag(w, 3, press, {Point(note.x, (press.y + note.y) / 2), note}, 600, [&] {
    opened_under = table.cell_edit_is_open(1, 1);
    shot_taken = photograph(x, xid, "table_text_drag_x11.png");
  })) << "the press on the selection armed no drag";
  EXPECT_TRUE(opened_under) << "no editor opened under the pointer";
  EXPECT_TRUE(shot_taken);
  ASSERT_TRUE(table.cell_edit_is_open(1, 1));
  EXPECT_EQ(text_of(*table.cell_editor), "word");
  EXPECT_TRUE(table.cell_edit_close(false));
  EXPECT_STREQ(table.cell_text_get(1, 1).c_str(), "word");
  EXPECT_STREQ(table.cell_text_get(1, 0).c_str(), "pear");
  EXPECT_EQ(text_of(source), "drag this word");
  menu_popup_test_hook_set(nullptr);
  source.window_set(nullptr);
  table.window_set(nullptr);
}

// A branch dragged from the top of a tree too short for its lines to its
// last whole line and held there: the tree scrolls down under the pointer
// (screenshot tree_drag_scroll_x11.png), and let go the branch lands under
// a branch that was below the view when the drag began.
TEST_F(DragX11Test, ABranchHeldOnTheTreesLastLineScrollsIt) {
  if (std::string why = unable(); !why.empty()) GTEST_SKIP() << why;
  XObserver x(xvfb_.display);
  ASSERT_TRUE(x.connected());
  PaintLogWindow w;
  TreeControl tree;
  tree.window_set(&w);
  tree.rect_set(Rect(10, 10, 300, 120));
  tree.display_set(true);
  tree_letters_build(tree);
  tree.drag_mode = 1;
  XObserver::Id xid = window_show(w, x, "Pravix tree drag", Size(320, 140));
  ASSERT_NE(xid, 0u);
  const std::string& names = kTreeLetters;
  const size_t last_index = tree_letters_last_whole(tree);
  ASSERT_NE(last_index, std::string::npos) << "the tree shows every line";
  TreeControlBranch* last = tree_at(tree, std::string(1, names[last_index]).c_str());
  const Point press = screen_middle(w, tree.branch_label_rect_get(tree_at(tree, "A")));
  const Point onto = screen_middle(w, tree.branch_label_rect_get(last));
  int offset_held = 0;
  bool shot_taken = false;
  ASSERT_TRUE(drag(w, 1, press, {Point(onto.x, (press.y + onto.y) / 2), onto}, 1500, [&] {
    offset_held = tree.vertical_offset_get();
    shot_taken = photograph(x, xid, "tree_drag_scroll_x11.png");
  })) << "the press on the branch armed no drag";
  EXPECT_GT(offset_held, 0) << "the tree did not scroll under the held branch";
  EXPECT_TRUE(shot_taken);
  EXPECT_EQ(tree_at(tree, "A"), nullptr) << tree_lines(tree);
  bool below = false;
  for (size_t i = last_index + 1; i < names.size(); ++i)
    below = below || tree_at(tree, (std::string(1, names[i]) + "\\A").c_str()) != nullptr;
  EXPECT_TRUE(below) << "not under a branch the scroll brought: " << tree_lines(tree);
  tree.window_set(nullptr);
}

// A row dragged from the top of a table too short for its rows to its last
// whole row and held there: the rows scroll up under the pointer
// (screenshot table_row_drag_scroll_x11.png), and let go the row lands
// after a row that was below the view when the drag began.
TEST_F(DragX11Test, ARowHeldOnTheTablesLastRowScrollsIt) {
  if (std::string why = unable(); !why.empty()) GTEST_SKIP() << why;
  XObserver x(xvfb_.display);
  ASSERT_TRUE(x.connected());
  PaintLogWindow w;
  TableControl table;
  table.window_set(&w);
  table.rect_set(Rect(10, 10, 300, 140));
  table.display_set(true);
  table.column_add("Name", ColumnFlag::ReadOnly, ColumnLayoutFlag::None, 1.0);
  table.column_width_set(0, 200);
  for (int i = 0; i < 20; ++i) table.cell_text_set(table.row_add(), 0, ("r" + std::to_string(i)).c_str());
  table.drag_format = static_cast<int32_t>(row_move_format());
  XObserver::Id xid = window_show(w, x, "Pravix table drag", Size(320, 160));
  ASSERT_NE(xid, 0u);
  table.relayout();
  x11_messages_pump();
  const int32_t whole = (table.inner_rect_get().bottom - table.rows_top() + 1) / table.row_height;
  ASSERT_GT(whole, 2);
  ASSERT_LT(whole, 20) << "the table shows every row";
  const Point press = screen_middle(w, table.cell_rect_get(0, 0));
  const Point onto = screen_middle(w, table.cell_rect_get(whole - 1, 0));
  int32_t top_held = 0;
  bool shot_taken = false;
  ASSERT_TRUE(drag(w, 1, press, {Point(onto.x, (press.y + onto.y) / 2), onto}, 1500, [&] {
    top_held = table.top_row_get();
    shot_taken = photograph(x, xid, "table_row_drag_scroll_x11.png");
  })) << "the press on the row armed no drag";
  EXPECT_GT(top_held, 0) << "the rows did not scroll under the held row";
  EXPECT_TRUE(shot_taken);
  // r0 went after a row that lay below the view when the drag began.
  int32_t landed = -1;
  for (int32_t line = 0; line < table.row_count(); ++line) {
    const String& name = table.cell_text_get(table.row_at_position(line), 0);
    if (std::string(name.c_str(), name.length) == "r0") landed = line;
  }
  EXPECT_GE(landed, whole) << "r0 landed at line " << landed;
  table.window_set(nullptr);
}

}  // namespace
