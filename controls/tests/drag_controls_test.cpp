// Drags between controls of a real (headless) window, driven by the
// platform's pointer and buttons as a user would: list entries onto another
// list (taken by the window's drop hook), editbox text onto another editbox
// with the secondary button (the drop menu answered through the popup's
// test door), a password field that lets nothing go, and a tree branch
// moved under another branch, where the tree's owners and its window may
// veto the drag and refuse the drop.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "controls/tests/input_test_support.h"
#include "controls/tests/tree_test_support.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "window/tw_drag_drop.h"
#include "window/tw_menu_window.h"

namespace {

std::string ascii_of(const String& wide) {
  std::string out;
  for (int i = 0; i < wide.length_wide(); ++i) out += static_cast<char>(wide.w_str()[i]);
  return out;
}

class DropWindow : public PaintLogWindow {
 public:
  std::vector<std::string> log;
  Listbox* takes_lines = nullptr;  // the list the window fills with dropped lines
  // What the window is asked and told of a tree's branch drags (null: not
  // noted), and its answers.
  Log* branch_log = nullptr;
  bool veto_branch_drag = false;
  bool refuse_branch_drop = false;
  bool tree_drag_veto(TreeControl*, TreeControlBranch* branch) override {
    if (branch_log) branch_log->push_back("window drag? " + tree_name(branch));
    return veto_branch_drag;
  }
  bool tree_drop_veto(TreeControl*, TreeControlBranch* target, const String& path) override {
    if (branch_log) branch_log->push_back("window drop? " + tree_name(target) + " " + tree_ascii(path));
    return refuse_branch_drop;
  }
  void tree_dropped(TreeControl*, TreeControlBranch* parent, const String& path) override {
    if (branch_log) branch_log->push_back("window dropped " + tree_name(parent) + " " + tree_ascii(path));
  }
  bool control_drop_before(Control* c, DropEvent& event, DropStage stage) override {
    if (stage != DropStage::Over) return false;
    log.push_back("over " + std::string(c == takes_lines ? "list" : "other"));
    if (c != takes_lines) return false;
    event.effect_set(DROPEFFECT_MOVE);
    return true;
  }
  bool control_drop_after(Control* c, DropEvent& event, DropStage stage, const std::vector<String>*,
                          const String* wide) override {
    if (c != takes_lines || stage != DropStage::Text || !wide) return false;
    std::string text = ascii_of(*wide), line;
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i == text.size() || text[i] == '\r') {
        if (!line.empty()) takes_lines->entry_add(line.c_str(), 0, nullptr, ListAddFlag::None);
        line.clear();
        if (i < text.size()) ++i;  // the LF
      } else {
        line += text[i];
      }
    }
    event.effect_set(DROPEFFECT_MOVE);
    log.push_back("dropped " + text);
    return true;
  }
};

bool drag_wait_until(const std::function<bool()>& done) {
  for (int i = 0; i < 4000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

class DragControlsTest : public WindowTest {
 protected:
  std::unique_ptr<DropWindow> window = std::make_unique<DropWindow>();
  DropWindow& w = *window;

  void SetUp() override {
    WindowTest::SetUp();
    input_test_now() = 1000000;
    user_clock_set(input_test_clock);
    tick_count_source_set(input_test_clock);
    ASSERT_TRUE(w.create(kControlsTestStyle));
    w.frame_rect_set(Rect(100, 100, 599, 599), 1);
    w.activate_window();
    controls_pump();
  }
  void TearDown() override {
    user_input_mouse_button(0, false, 0, 0);
    user_input_mouse_button(1, false, 0, 0);
    controls_pump();
    menu_popup_test_hook_set(nullptr);
    window.reset();
    WindowTest::TearDown();
    user_clock_set(nullptr);
    tick_count_source_set(nullptr);
  }
  void place(Control* c, const Rect& r) {
    c->window_set(&w);
    c->rect_set(r);
    c->display_set(true);
  }
  Point screen_of(Point canvas) const {
    w.point_client_to_screen(canvas);
    return canvas;
  }
  // A press of the button at a canvas point, then, 300 ms later, a move to
  // `out` (which starts the drag and runs its loop) while a user moves on
  // to the screen point `to`, waits for `arrived` (the target saw the drag) and lets go there.
  void drag(int button, Point from, Point out, Point to, const std::function<bool()>& arrived) {
    Point s = screen_of(from);
    user_input_mouse_move(s.x, s.y);
    user_input_mouse_button(button, true, s.x, s.y);
    controls_pump();
    input_test_now() += 300;
    Point target = screen_of(to);
    std::atomic<bool> returned{false};
    std::thread user([&] {
      drag_wait_until([&] { return drag_is_running() || returned; });
      if (returned) return;
      user_input_mouse_move(target.x, target.y);
      drag_wait_until(arrived);
      user_input_mouse_button(button, false, target.x, target.y);
    });
    Point o = screen_of(out);
    user_input_mouse_move(o.x, o.y);
    controls_pump();
    returned = true;
    user.join();
    // Without a drag the user lets go where the pointer is.
    user_input_mouse_button(button, false, o.x, o.y);
    controls_pump();
  }
  static std::vector<std::string> entries_of(Listbox& list) {
    std::vector<std::string> out;
    for (const ListboxEntry& e : list.entries) out.emplace_back(e.text.c_str(), e.text.length);
    return out;
  }
  static std::string text_of(Editbox& e) {
    String out;
    e.text_get(out);
    return std::string(out.c_str(), out.length);
  }
  static Point point_of(Editbox& e, int32_t position) {
    Point origin = e.text_origin();
    int32_t x = e.text_box.index_x_get(position, 0);
    int32_t h = e.text_box.line_height_get();
    return Point(origin.x + x + 1, origin.y + h / 2);
  }
};

TEST_F(DragControlsTest, SelectedListEntriesMoveOntoAnotherList) {
  Listbox from, to;
  place(&from, Rect(10, 10, 150, 200));
  place(&to, Rect(250, 10, 400, 200));
  for (const char* t : {"alpha", "beta", "gamma"}) from.entry_add(t, 0, nullptr, ListAddFlag::None);
  to.entry_add("one", 0, nullptr, ListAddFlag::None);
  from.drag_mode = kDragFormatText;
  from.drag_effect = DROPEFFECT_MOVE;
  to.drag_mode = kDragFormatText;
  w.takes_lines = &to;
  from.list_flags.add(ListFlag::MultipleSelection);
  from.entry_select(0, true, ListSelectFlag::None);
  from.entry_select(2, true, ListSelectFlag::None);
  controls_pump();
  const Rect first = from.entry_rect(0);
  const Point press((first.left + first.right) / 2, (first.top + first.bottom) / 2);
  drag(0, press, Point(press.x + 60, press.y + 100), Point(300, 100),
       [&] { return std::count(w.log.begin(), w.log.end(), "over list") >= 1; });
  EXPECT_EQ(entries_of(to), (std::vector<std::string>{"one", "alpha", "gamma"}));
  EXPECT_EQ(entries_of(from), (std::vector<std::string>{"beta"}));
  EXPECT_FALSE(drag_is_running());
}

TEST_F(DragControlsTest, EditboxTextDraggedWithTheSecondaryButtonAsksAndMoves) {
  Var move;
  move.set_int(2);
  setting_store(kSettingEditboxTextDragable, move, 0);
  menu_popup_test_hook_set(menu_test_answer_give);
  struct Case {
    const char* what;
    bool password;
    const char* choice;
    std::string source_after;
    std::string target_after;
  };
  const Case cases[] = {
      {"moved: the drop menu's \"&Move here\"", false, "&Move here", "hello ", "[world]"},
      {"copied: \"&Copy here\"", false, "&Copy here", "hello world", "[world]"},
      {"cancelled", false, "Cancel\tEsc", "hello world", "[]"},
      {"a password field lets nothing go", true, "&Move here", "hello world", "[]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    menu_test_answer().choice = c.choice;
    Editbox source, target;
    place(&source, Rect(10, 10, 300, 34));
    place(&target, Rect(10, 100, 300, 124));
    if (c.password) source.password_set();
    source.text_set("hello world");
    target.text_set("[]");
    source.focus_request();
    source.selection_set(6, 11);
    controls_pump();
    const Point press = point_of(source, 8);
    const Point drop = point_of(target, 1);
    bool entered = false;
    drag(1, press, Point(press.x, press.y + 40), drop, [&] {
      entered = entered || target.drop_caret >= 0 || target.caret == 1;
      return entered;
    });
    EXPECT_EQ(text_of(source), c.source_after);
    EXPECT_EQ(text_of(target), c.target_after);
    EXPECT_FALSE(drag_is_running());
    input_test_now() += 2000;
  }
}

TEST_F(DragControlsTest, TextDroppedInsideItsOwnSelectionStaysAndAtItsEdgeIsCopied) {
  Var move;
  move.set_int(2);
  setting_store(kSettingEditboxTextDragable, move, 0);
  menu_popup_test_hook_set(menu_test_answer_give);
  menu_test_answer().choice = "&Move here";
  struct Case {
    int32_t drop_at;
    std::string after;
  };
  // "world" (6 .. 11) dragged within "hello world there".
  const Case cases[] = {
      {8, "hello world there"},        // strictly inside: nothing
      {11, "hello worldworld there"},  // at its end: a copy, no menu
      {0, "worldhello  there"},        // elsewhere: moved
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drop_at);
    Editbox e;
    place(&e, Rect(10, 10, 400, 34));
    e.text_set("hello world there");
    e.focus_request();
    e.selection_set(6, 11);
    controls_pump();
    const Point press = point_of(e, 8);
    const Point drop = point_of(e, c.drop_at);
    // Out of the selection first, then back to the drop point.
    drag(1, press, Point(press.x, press.y + 60), drop, [&] { return e.drop_caret >= 0; });
    EXPECT_EQ(text_of(e), c.after);
    input_test_now() += 2000;
  }
}

TEST_F(DragControlsTest, ABranchDraggedOntoAnotherBecomesItsChild) {
  TreeControl tree;
  place(&tree, Rect(10, 10, 300, 300));
  tree_build(tree, {"A", "A\\a1", "B", "B\\b1", "C"});
  tree.drag_mode = 1;
  controls_pump();
  ASSERT_TRUE(tree.layout_ensure());
  const Rect c_line = tree.branch_line_rect_get(tree_at(tree, "C"));
  const Rect a_line = tree.branch_line_rect_get(tree_at(tree, "A"));
  ASSERT_FALSE(c_line.is_empty());
  const Point press(c_line.left + 10, (c_line.top + c_line.bottom) / 2);
  const Point onto(a_line.left + 10, (a_line.top + a_line.bottom) / 2);
  drag(0, press, Point(press.x + 5, press.y + 80), onto,
       [&] { return tree.hot_get_branch() == tree_at(tree, "A"); });
  EXPECT_NE(tree_at(tree, "A\\C"), nullptr);
  EXPECT_EQ(tree_at(tree, "C"), nullptr);
  EXPECT_NE(tree_at(tree, "B\\b1"), nullptr);
  EXPECT_FALSE(drag_is_running());
}

// A branch dragged to the last line a tree shows whole, in a tree too short
// for its lines: while the pointer rests there the tree scrolls down a line
// at a time, never sooner than 250 ms after the last step, marking the
// branch that comes under the pointer; dropped then, the branch lands
// under it.
TEST_F(DragControlsTest, ADragRestingOnTheTreesLastLineScrollsItDown) {
  TickSteps<TreeControl> tree([](const TreeControl& t) { return t.vertical_offset_get(); });
  place(&tree, Rect(10, 10, 300, 110));
  tree_letters_build(tree);
  tree.drag_mode = 1;
  controls_pump();
  const std::string& names = kTreeLetters;
  const size_t last_index = tree_letters_last_whole(tree);
  ASSERT_NE(last_index, std::string::npos) << "the tree shows every line";
  TreeControlBranch* last = tree_at(tree, std::string(1, names[last_index]).c_str());
  const Rect a_line = tree.branch_line_rect_get(tree_at(tree, "A"));
  const Rect last_line = tree.branch_line_rect_get(last);
  // A step brings the next line to the top.
  std::vector<int> tops;
  for (char name : names) tops.push_back(tree_at(tree, std::string(1, name).c_str())->line_rect.top);
  const Point press(a_line.left + 10, (a_line.top + a_line.bottom) / 2);
  const Point onto(last_line.left + 10, (last_line.top + last_line.bottom) / 2);
  // The branch under the pointer once three steps came, and the one marked.
  TreeControlBranch* under_at_three = nullptr;
  TreeControlBranch* marked_at_three = nullptr;
  drag(0, press, Point(press.x + 5, press.y + 20), onto, [&] {
    // The user rests there while the clock runs on, until three steps came.
    input_test_now() += 5;
    const size_t count = tree.steps().size();
    if (count < 3) return false;
    under_at_three = tree_at(tree, std::string(1, names[last_index + count]).c_str());
    marked_at_three = tree.hot_get_branch();
    return true;
  });
  EXPECT_EQ(marked_at_three, under_at_three) << "the drop's target is not the branch under the pointer";
  const std::vector<std::pair<uint32_t, int32_t>> steps = tree.steps();
  ASSERT_GE(steps.size(), 3u);
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(steps[i].second, tops[i + 1]);
    if (i > 0) {
      EXPECT_GE(steps[i].first - steps[i - 1].first, 250u);
    }
  }
  const std::string landed = std::string("") + names[last_index + steps.size()];
  EXPECT_NE(tree_at(tree, (landed + "\\A").c_str()), nullptr) << tree_lines(tree);
  EXPECT_EQ(tree_at(tree, "A"), nullptr);
  EXPECT_FALSE(drag_is_running());
}

// An owner of a tree that notes what it is asked and told of the tree's
// branch drags, and may veto them.
class BranchDragOwner : public RecordingControl {
 public:
  using RecordingControl::RecordingControl;
  bool veto_drag = false;
  bool refuse_drop = false;

 protected:
  bool veto_branch_drag(TreeControl*, TreeControlBranch* branch) override {
    note("drag? " + tree_name(branch));
    return veto_drag;
  }
  bool veto_branch_drop(TreeControl*, TreeControlBranch* target, const String& path) override {
    note("drop? " + tree_name(target) + " " + tree_ascii(path));
    return refuse_drop;
  }
  void notice_branch_dropped(TreeControl*, TreeControlBranch* parent, const String& path) override {
    note("dropped " + tree_name(parent) + " " + tree_ascii(path));
  }
};

TEST_F(DragControlsTest, TheTreesOwnersAndThenItsWindowMayVetoABranchDragAndItsDrop) {
  struct Case {
    const char* name;
    bool owner_drag, window_drag, owner_drop, window_drop;
    Log asked;
    bool moved;
  };
  const Log all = {"Owner drag? C",          "window drag? C",         "Owner drop? A \\A\\C",
                   "window drop? A \\A\\C", "Owner dropped A \\A\\C", "window dropped A \\A\\C"};
  const Case cases[] = {
      {"nobody objects", false, false, false, false, all, true},
      {"the owner vetoes the drag", true, false, false, false, Log(all.begin(), all.begin() + 1), false},
      {"the window vetoes the drag", false, true, false, false, Log(all.begin(), all.begin() + 2), false},
      {"the owner refuses the drop", false, false, true, false, Log(all.begin(), all.begin() + 3), false},
      {"the window refuses the drop", false, false, false, true, Log(all.begin(), all.begin() + 4), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log asked;
    TreeControl tree;
    BranchDragOwner owner(&asked, "Owner");
    owner.subcontrol_add(&tree);
    place(&tree, Rect(10, 10, 300, 300));
    tree_build(tree, {"A", "A\\a1", "B", "C"});
    tree.drag_mode = 1;
    owner.veto_drag = c.owner_drag;
    owner.refuse_drop = c.owner_drop;
    w.branch_log = &asked;
    w.veto_branch_drag = c.window_drag;
    w.refuse_branch_drop = c.window_drop;
    controls_pump();
    ASSERT_TRUE(tree.layout_ensure());
    const Rect c_line = tree.branch_line_rect_get(tree_at(tree, "C"));
    const Rect a_line = tree.branch_line_rect_get(tree_at(tree, "A"));
    const Point press(c_line.left + 10, (c_line.top + c_line.bottom) / 2);
    const Point onto(a_line.left + 10, (a_line.top + a_line.bottom) / 2);
    drag(0, press, Point(press.x + 5, press.y + 80), onto,
         [&] { return tree.hot_get_branch() == tree_at(tree, "A"); });
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(tree_at(tree, "A\\C") != nullptr, c.moved);
    EXPECT_EQ(tree_at(tree, "C") != nullptr, !c.moved);
    EXPECT_FALSE(drag_is_running());
    w.branch_log = nullptr;
    tree.window_set(nullptr);
    tree.owner_unlink();
  }
}

}  // namespace
