// The tree through its window's routes: clicks (press and release on the
// same branch, furl boxes, connectors, ignored modifiers), double clicks,
// the slow second click's rename on the test clock, the wheel by wheel
// lines, the hot branch under the pointer, and the key map over furled and
// unfurled branches.
#include <string>
#include <vector>

#include "controls/input/tw_control_input.h"
#include "controls/tests/input_test_support.h"
#include "controls/tests/tree_test_support.h"

namespace {

class TreeInputTest : public InputTest {
 protected:
  TreeControl tree;

  void SetUp() override {
    InputTest::SetUp();
    tree.name_set("Tree");
    tree.collapsable_set(true);
    tree_build(tree, {"Docs", "Docs\\Notes", "Docs\\Notes\\Old", "Docs\\Plans", "Mail", "Mail\\Inbox", "Zip"});
    place(&tree, 240);
    controls_pump();
    ASSERT_TRUE(tree.layout_ensure());
  }
  TreeControlBranch* at(const char* path) { return tree_at(tree, path); }
  // A point on the branch's label (right of its furl box).
  Point label_of(const char* path) {
    const Rect line = tree.branch_line_rect_get(at(path));
    return Point(line.left + tree.metrics().furl_box + 6, (line.top + line.bottom) / 2);
  }
  Point box_of(const char* path) {
    const Rect box = tree.furl_box_rect_get(at(path));
    return Point((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  }
  std::string focus() { return tree_name(tree.focus_get()); }
  uint32_t now() const { return input_test_now(); }
};

TEST_F(TreeInputTest, AClickFocusesTheBranchPressedAndReleasedOn) {
  click(label_of("Mail"), now());
  EXPECT_EQ(focus(), "Mail");
  EXPECT_TRUE(tree.state_has(ControlState::Focused));

  // Pressed on one branch, released on another: a click on neither.
  advance(2000);
  button(true, label_of("Docs"), now());
  button(false, label_of("Zip"), now() + 40);
  EXPECT_EQ(focus(), "Mail");

  // A modifier the tree ignores: the click is not the tree's.
  advance(2000);
  tree.ignored_click_modifiers = KeyModifier::Ctrl;
  click(label_of("Zip"), now(), MK_CONTROL);
  EXPECT_EQ(focus(), "Mail");
  advance(2000);
  click(label_of("Zip"), now(), MK_SHIFT);
  EXPECT_EQ(focus(), "Zip");
}

TEST_F(TreeInputTest, TheFurlBoxFurlsAndUnfurlsOnce) {
  ASSERT_FALSE(at("Docs")->is_unfurled());
  w.paints.clear();
  click(box_of("Docs"), now());
  controls_pump();
  EXPECT_TRUE(at("Docs")->is_unfurled());
  // The window painted the tree again.
  ASSERT_FALSE(w.paints.empty());
  EXPECT_TRUE(w.paints.back().contains_point(box_of("Docs")));
  EXPECT_EQ(tree_lines(tree), "Docs,  Notes,  Plans,Mail,Zip");
  advance(2000);
  click(box_of("Docs"), now());
  EXPECT_FALSE(at("Docs")->is_unfurled());

  // Focusing unfurls it already (auto-unfurl): the box does not furl it
  // again.
  tree.auto_unfurl = true;
  advance(2000);
  click(box_of("Mail"), now());
  EXPECT_EQ(focus(), "Mail");
  EXPECT_TRUE(at("Mail")->is_unfurled());
}

TEST_F(TreeInputTest, AClickOnAConnectorFocusesItsAncestor) {
  tree.path_select(tree_wide("Docs\\Notes\\Old").w_str(), TreePathFlag::None, 0);
  ASSERT_TRUE(tree.layout_ensure());
  const Rect old_line = tree.branch_line_rect_get(at("Docs\\Notes\\Old"));
  const int indent = tree.metrics().indent;
  ASSERT_GT(indent, 0);
  // One indentation left of Old lies Notes' connector, two: Docs'.
  click(Point(old_line.left - indent / 2, (old_line.top + old_line.bottom) / 2), now());
  EXPECT_EQ(focus(), "Notes");
  advance(2000);
  const Rect again = tree.branch_line_rect_get(at("Docs\\Notes\\Old"));
  click(Point(again.left - indent - indent / 2, (again.top + again.bottom) / 2), now());
  EXPECT_EQ(focus(), "Docs");
}

TEST_F(TreeInputTest, ADoubleClickFurlsUnlessTheTreeKeepsIt) {
  const Point docs = label_of("Docs");
  click(docs, 10000 + now());
  click(docs, 10200 + now());
  EXPECT_EQ(focus(), "Docs");
  EXPECT_TRUE(at("Docs")->is_unfurled());

  // After a click on another branch, a double click on Mail pairs its own
  // two clicks.
  advance(20000);
  click(label_of("Mail"), now());
  click(label_of("Mail"), now() + 200);
  EXPECT_TRUE(at("Mail")->is_unfurled());

  advance(20000);
  tree.all_furl_set(true);
  tree.tree_options.add(TreeOption::DoubleClickKeeps);
  click(label_of("Mail"), now());
  click(label_of("Mail"), now() + 200);
  EXPECT_EQ(focus(), "Mail");
  EXPECT_FALSE(at("Mail")->is_unfurled());
}

TEST_F(TreeInputTest, ASlowSecondClickOnTheFocusedBranchRenamesIt) {
  tree.tree_options.add(TreeOption::RenameByClick | TreeOption::RenameMain | TreeOption::RenameOther);
  const Point mail = label_of("Mail");
  // The first click only focuses: no rename however long the pointer rests.
  click(mail, now());
  advance(3000);
  EXPECT_EQ(focus(), "Mail");
  EXPECT_FALSE(tree.is_renaming());

  // The second: 1.5 s later the editor opens.
  click(mail, now());
  advance(1400);
  EXPECT_FALSE(tree.is_renaming());
  advance(300);
  EXPECT_TRUE(tree.is_renaming());
  tree.rename_commit(true);
  ASSERT_FALSE(tree.is_renaming());

  // The pointer moved off the clicked point: no rename.
  advance(3000);
  click(mail, now());
  move_message(Point(mail.x + 40, mail.y), 0);
  advance(2000);
  EXPECT_FALSE(tree.is_renaming());

  // A double click in between: no rename.
  advance(3000);
  click(mail, now());
  click(mail, now() + 200);
  advance(2000);
  EXPECT_FALSE(tree.is_renaming());
}

TEST_F(TreeInputTest, TheWheelScrollsByTheWheelLinesAndTheHotBranchFollowsThePointer) {
  for (int i = 0; i < 40; ++i) tree_build(tree, {("Extra" + std::to_string(i)).c_str()});
  ASSERT_TRUE(tree.layout_ensure());
  ASSERT_TRUE(tree.vertical_needed());
  const int line = tree.metrics().font_height;
  const Point inside = centre_of(tree);
  wheel(inside, 1);
  EXPECT_EQ(tree.vertical_offset_get(), input_wheel_lines() * line);
  wheel(inside, -1);
  EXPECT_EQ(tree.vertical_offset_get(), 0);
  tree.wheel_factor = 2.0;
  wheel(inside, 1);
  EXPECT_EQ(tree.vertical_offset_get(), 2 * input_wheel_lines() * line);

  ASSERT_TRUE(tree.offsets_reset());
  pointer_to(label_of("Zip"));
  EXPECT_EQ(tree_name(tree.hot_get_branch()), "Zip");
  pointer_to(Point(300, 100));
  EXPECT_EQ(tree.hot_get_branch(), nullptr);
}

TEST_F(TreeInputTest, KeysStepOverFurledAndUnfurledBranches) {
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> strokes;
    const char* focused;
    const char* lines;  // empty: not checked
  };
  const Case cases[] = {
      {"down from nothing is the first", {{kKeyDown, 0}}, "Docs", "Docs,Mail,Zip"},
      {"down skips furled children", {{kKeyDown, 0}, {kKeyDown, 0}, {kKeyDown, 0}}, "Zip", ""},
      {"right unfurls and enters", {{kKeyDown, 0}, {kKeyRight, 0}, {kKeyRight, 0}}, "Old",
       "Docs,  Notes,    Old,  Plans,Mail,Zip"},
      {"left goes to the parent", {{kKeyDown, 0}, {kKeyRight, 0}, {kKeyRight, 0}, {kKeyLeft, 0}}, "Notes", ""},
      {"ctrl left goes to the main branch",
       {{kKeyDown, 0}, {kKeyRight, 0}, {kKeyRight, 0}, {kKeyLeft, kKeyFlagCtrl}}, "Docs", ""},
      {"end is the last sibling", {{kKeyDown, 0}, {kKeyEnd, 0}}, "Zip", ""},
      {"home on the first sibling goes to the parent",
       {{kKeyDown, 0}, {kKeyRight, 0}, {kKeyHome, 0}}, "Docs", ""},
      {"ctrl end is the last line", {{kKeyDown, 0}, {kKeyRight, 0}, {kKeyEnd, kKeyFlagCtrl}}, "Zip", ""},
      {"plus unfurls, minus furls", {{kKeyDown, 0}, {'+', 0}, {'-', 0}}, "Docs", "Docs,Mail,Zip"},
      {"plus alone", {{kKeyEnd, kKeyFlagCtrl}, {kKeyUp, 0}, {'+', 0}}, "Mail", "Docs,Mail,  Inbox,Zip"},
      {"type-ahead", {{'m', 0}}, "Mail", ""},
      {"type-ahead finds the next sibling", {{kKeyDown, 0}, {'z', 0}}, "Zip", ""},
      {"page down is the last line in view", {{kKeyDown, 0}, {kKeyPageDown, 0}}, "Zip", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tree.all_furl_set(true);
    tree.focus_clear();
    tree.focus_request();
    ASSERT_TRUE(tree.state_has(ControlState::Focused));
    for (const auto& k : c.strokes) w.key_route(k.first, k.second);
    EXPECT_EQ(focus(), c.focused);
    if (*c.lines) {
      EXPECT_EQ(tree_lines(tree), c.lines);
    }
  }
}

TEST_F(TreeInputTest, RefusedKeysChangeNothingAndCommandKeysRunTheirCommands) {
  tree.focus_request();
  w.key_route(kKeyDown, 0);
  ASSERT_EQ(focus(), "Docs");
  // Minus on a furled branch, Insert and Ctrl+R without permission.
  w.key_route('-', 0);
  w.key_route(kKeyInsert, 0);
  w.key_route('R', kKeyFlagCtrl);
  EXPECT_EQ(tree_lines(tree), "Docs,Mail,Zip");
  EXPECT_FALSE(tree.is_renaming());

  tree.tree_options.add(TreeOption::RenameMain | TreeOption::InsertChildren | TreeOption::MoveMain);
  w.key_route('R', kKeyFlagCtrl);
  EXPECT_TRUE(tree.is_renaming());
  w.key_route(kKeyEsc, 0);
  EXPECT_FALSE(tree.is_renaming());
  EXPECT_EQ(tree_lines(tree), "Docs,Mail,Zip");
  EXPECT_TRUE(tree.state_has(ControlState::Focused));

  // Alt+Down moves the branch among its siblings. The window's key route
  // keeps Alt combinations for the window, so the key is offered to the
  // tree as its owner would hand it on.
  EXPECT_TRUE(tree.key_offer(KeyEvent::from_word(kKeyDown, kKeyFlagAlt)));
  EXPECT_EQ(tree_order(tree.main_branches()), "Mail,Docs,Zip");
  EXPECT_EQ(focus(), "Docs");
  EXPECT_TRUE(tree.key_offer(KeyEvent::from_word(kKeyDown, kKeyFlagAlt)));
  EXPECT_TRUE(tree.key_offer(KeyEvent::from_word(kKeyDown, kKeyFlagAlt)));  // the last: refused
  EXPECT_EQ(tree_order(tree.main_branches()), "Mail,Zip,Docs");

  // Insert makes a child named in place; Escape takes it away again.
  w.key_route(kKeyInsert, 0);
  EXPECT_TRUE(tree.is_renaming());
  w.key_route(kKeyEsc, 0);
  EXPECT_FALSE(tree.is_renaming());
  EXPECT_EQ(tree_order(*at("Docs")->children_if_any()), "Notes,Plans");
}

}  // namespace
