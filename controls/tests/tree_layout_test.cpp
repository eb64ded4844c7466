// The tree's layout and navigation in a headless window: the metrics from
// the font, lines for displayed branches only, display order against
// stored order, the scrollbars the content needs, and the navigation steps
// over furled and unfurled branches.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "controls/tests/tree_test_support.h"

namespace {

using TreeLayoutTest = TreeTest;

TEST_F(TreeLayoutTest, MetricsFollowTheFontHeight) {
  // Both modes run on the same tree, so switching collapsable_set must bring fresh metrics.
  // layout_ensure comes before they are read, because the layout computes them.
  for (bool collapsable : {false, true}) {
    SCOPED_TRACE(collapsable);
    tree.collapsable_set(collapsable);
    ASSERT_TRUE(tree.layout_ensure());
    const TreeMetrics& m = tree.metrics();
    const int h = m.font_height;
    ASSERT_GT(h, 4);
    EXPECT_EQ(m.indent, collapsable ? static_cast<int>(h * 0.67 + 0.5) : h);
    EXPECT_EQ(m.icon_gap, std::max(1, static_cast<int>(h * 0.125 + 0.5)));
    EXPECT_EQ(m.thin_line, std::max(1, static_cast<int>(h * 0.09)));
    EXPECT_EQ(m.box_inset, static_cast<int>((collapsable ? h : 0) * 0.16));
    if (collapsable) {
      // The box and the thin line differ by an even count, so the sign sits
      // in the middle.
      EXPECT_TRUE(m.furl_box == h || m.furl_box == h - 1);
      // At a font height of 16 the thin line is 1, so the box has to be 15: the 14 pixels left
      // over split into 7 on each side of the sign. A box of 16 would leave 15, which cannot be
      // halved.
      EXPECT_EQ((m.furl_box - m.thin_line) % 2, 0);
    } else {
      EXPECT_EQ(m.furl_box, 0);
    }
  }
}

TEST_F(TreeLayoutTest, AnEmptyTreeIsItsMarginsAndShowsNoScrollbar) {
  ASSERT_TRUE(tree.layout_ensure());
  const TreeMetrics& m = tree.metrics();
  EXPECT_EQ(m.content_height, m.margins.top + m.margins.bottom);
  EXPECT_EQ(tree.first_line(), nullptr);
  EXPECT_FALSE(tree.vertical_needed());
  EXPECT_FALSE(tree.vertical_bar.is_displayed());
  // Unless the vertical bar is always shown.
  tree.tree_options.add(TreeOption::VerticalBarAlways);
  // The option goes straight into the tree's option word, so the test asks for a new layout before
  // it reads the bar's state.
  tree.relayout();
  EXPECT_TRUE(tree.vertical_needed());
  EXPECT_TRUE(tree.vertical_bar.is_displayed());
  // Right edges are inclusive. With a right edge of 199 and a bar 10 thick, the bar takes 190 to
  // 199, and the inner area has to end at 189 or before.
  EXPECT_LT(tree.inner_rect_get().right, tree.rect_get().right - tree.vertical_bar.thickness_get() + 1);
}

TEST_F(TreeLayoutTest, FurledChildrenAreBranchesButNoLines) {
  tree.collapsable_set(true);
  tree_build(tree, {"A\\a1\\deep", "A\\a2", "B"});
  // unfurl_path opens the branch it is given as well as its ancestors. Furling a1 afterwards hides
  // only "deep" and leaves A open.
  tree.unfurl_path(tree_at(tree, "A\\a1"));
  tree.furl(tree_at(tree, "A\\a1"));
  EXPECT_EQ(tree_lines(tree), "A,  a1,  a2,B");
  const TreeMetrics& m = tree.metrics();
  // The count of 5 takes in the hidden "deep"; the displayed count of 4 leaves it out. The deepest
  // level also counts hidden branches: main branches are level 0, a1 is 1 and "deep" is 2.
  EXPECT_EQ(m.branch_count, 5);
  EXPECT_EQ(m.displayed_count, 4);
  EXPECT_EQ(m.deepest, 2);
  std::string all;
  // Passing null starts the walk at the first branch, and null comes back after the last. The star
  // marks branches that have no line.
  for (TreeControlBranch* b = tree.branch_next_any(nullptr); b; b = tree.branch_next_any(b)) {
    all += tree_name(b) + (b->is_displayed() ? "" : "*") + " ";
  }
  EXPECT_EQ(all, "A a1 deep* a2 B ");
  // Lines go down the content without overlapping; children are indented.
  TreeControlBranch* a = tree_at(tree, "A");
  TreeControlBranch* a1 = tree_at(tree, "A\\a1");
  EXPECT_GT(a1->line_rect.top, a->line_rect.bottom);
  EXPECT_EQ(a1->line_rect.left - a->line_rect.left, m.indent);
  // A subtree's height runs from its own line to the top of the next main branch, so it includes
  // the displayed children.
  EXPECT_EQ(a->subtree_height, tree_at(tree, "B")->line_rect.top - a->line_rect.top);
  // The branch order compares by the all-branches list.
  EXPECT_EQ(tree.branch_order_compare(a, tree_at(tree, "B")), -1);
  EXPECT_EQ(tree.branch_order_compare(tree_at(tree, "B"), a), 1);
  EXPECT_EQ(tree.branch_order_compare(a, a), 0);
}

TEST_F(TreeLayoutTest, AlphabetizedBranchesShowSortedAndKeepTheirStoredOrder) {
  tree_build(tree, {"P\\pear", "P\\Apple", "P\\fig", "zeta", "Alpha"});
  TreeControlBranch* p = tree_at(tree, "P");
  // The toggle sorts P's children only. The main level keeps zeta before Alpha until
  // alphabetize_main_set is called below.
  tree.alphabetize_toggle(p);
  EXPECT_EQ(tree_lines(tree), "P,  Apple,  fig,  pear,zeta,Alpha");
  // First and last child go by stored order (pear, Apple, fig), not by the lines shown (Apple,
  // fig, pear). So pear is the first child although it is displayed last.
  EXPECT_TRUE(tree.is_first_child(tree_at(tree, "P\\pear")));
  EXPECT_TRUE(tree.is_last_child(tree_at(tree, "P\\fig")));
  // The second argument chooses the order: true follows the display, false the stored list. Apple
  // is followed by fig in both, so only pear tells them apart: Apple comes next when stored,
  // nothing when displayed.
  EXPECT_EQ(tree_name(tree.sibling_next(tree_at(tree, "P\\Apple"), true)), "fig");
  EXPECT_EQ(tree_name(tree.sibling_next(tree_at(tree, "P\\Apple"), false)), "fig");
  EXPECT_EQ(tree_name(tree.sibling_next(tree_at(tree, "P\\pear"), false)), "Apple");
  EXPECT_EQ(tree.sibling_next(tree_at(tree, "P\\pear"), true), nullptr);
  tree.alphabetize_main_set(true);
  EXPECT_EQ(tree_lines(tree), "Alpha,P,  Apple,  fig,  pear,zeta");
  EXPECT_EQ(tree_order(tree.main_branches()), "P,zeta,Alpha");
}

TEST_F(TreeLayoutTest, ScrollbarsComeWithContentBeyondTheView) {
  tree_build(tree, {"short"});
  ASSERT_TRUE(tree.layout_ensure());
  EXPECT_FALSE(tree.vertical_needed());
  EXPECT_FALSE(tree.horizontal_needed());
  // Thirty lines overflow the height and the long name the width, so both bars appear together and
  // the inner area must leave room for each.
  for (int i = 0; i < 30; ++i) tree.branch_add(("line " + std::to_string(i)).c_str(), nullptr, BranchAddFlag::None, nullptr);
  tree.branch_add("a name far too long to fit in two hundred pixels of tree at any font size", nullptr,
                  BranchAddFlag::None, nullptr);
  ASSERT_TRUE(tree.layout_ensure());
  EXPECT_TRUE(tree.vertical_needed());
  EXPECT_TRUE(tree.horizontal_needed());
  EXPECT_TRUE(tree.vertical_bar.is_displayed());
  EXPECT_TRUE(tree.horizontal_bar.is_displayed());
  const Rect inner = tree.inner_rect_get();
  EXPECT_EQ(tree.vertical_bar.rect_get().left, inner.right + 1);
  EXPECT_EQ(tree.horizontal_bar.rect_get().top, inner.bottom + 1);
  // The bar's range is the content; moving it scrolls the lines.
  EXPECT_EQ(tree.vertical_bar.maximum, tree.metrics().content_height - 1);
  tree.vertical_bar.position_set(40, true);
  EXPECT_EQ(tree.vertical_offset_get(), 40);
  // At offset 0 the first line sits one top margin below the inner edge. Scrolling by 40 moves it
  // up by exactly 40, even out of the view.
  EXPECT_EQ(tree.branch_line_rect_get(tree_at(tree, "short")).top, inner.top + tree.metrics().margins.top - 40);
}

// A tree of 4 main branches with children, 3 of them unfurled, for the
// navigation steps.
class TreeNavigationTest : public TreeTest {
 protected:
  // b1 stays furled, so x has no line. The FirstChild step relies on this to show that it unfurls
  // on the way.
  void SetUp() override {
    TreeTest::SetUp();
    tree.collapsable_set(true);
    tree_build(tree, {"A\\a1", "A\\a2", "A\\a3", "B\\b1\\x", "C", "D\\d1"});
    tree.unfurl_path(tree_at(tree, "A"));
    tree.unfurl_path(tree_at(tree, "B"));
    tree.unfurl_path(tree_at(tree, "D"));
    ASSERT_EQ(tree_lines(tree), "A,  a1,  a2,  a3,B,  b1,C,D,  d1");
  }
  // Sets the focus anew before each step, so no case depends on the one before; a null start means
  // no focus. The target comes back as a full path, or as "null" when the step has none.
  std::string step(const char* from, TreeStep code, FlagWord<TreeStepFlag> flags = TreeStepFlag::None) {
    if (from) {
      tree.focus_branch_set(tree_at(tree, from), TreeFocusFlag::Quiet, 0);
    } else {
      tree.focus_clear();
    }
    TreeControlBranch* target = tree.navigate(code, flags);
    return target ? tree_ascii(tree.branch_path_build(target, 0)) : "null";
  }
};

TEST_F(TreeNavigationTest, StepsFromTheFocusedBranch) {
  struct Case {
    const char* from;
    TreeStep code;
    FlagWord<TreeStepFlag> flags;
    const char* target;
  };
  // Beyond matters when the focus is already at the end of its siblings: from a1, FirstSibling
  // goes up to the parent A, and from a3, LastSibling goes on to B. Last means the last displayed
  // line, hence d1 and not D.
  const Case cases[] = {
      {"A\\a2", TreeStep::First, TreeStepFlag::None, "A"},
      {"A\\a2", TreeStep::Last, TreeStepFlag::None, "D\\d1"},
      {"A\\a2", TreeStep::FirstSibling, TreeStepFlag::None, "A\\a1"},
      {"A\\a1", TreeStep::FirstSibling, TreeStepFlag::Beyond, "A"},
      {"C", TreeStep::FirstSibling, TreeStepFlag::None, "A"},
      {nullptr, TreeStep::FirstSibling, TreeStepFlag::None, "A"},
      {"A\\a1", TreeStep::LastSibling, TreeStepFlag::None, "A\\a3"},
      {"A\\a3", TreeStep::LastSibling, TreeStepFlag::Beyond, "B"},
      {"C", TreeStep::LastSibling, TreeStepFlag::None, "D"},
      {"A\\a2", TreeStep::Main, TreeStepFlag::None, "A"},
      {"B\\b1", TreeStep::Parent, TreeStepFlag::None, "B"},
      {"A", TreeStep::Parent, TreeStepFlag::None, "null"},
      {"B", TreeStep::PreviousLine, TreeStepFlag::None, "A\\a3"},
      {"A\\a3", TreeStep::NextLine, TreeStepFlag::None, "B"},
      {"D\\d1", TreeStep::NextLine, TreeStepFlag::None, "null"},
      {"B", TreeStep::PreviousSibling, TreeStepFlag::None, "A"},
      {"B", TreeStep::NextSibling, TreeStepFlag::None, "C"},
      {"C", TreeStep::FirstChild, TreeStepFlag::None, "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from ? c.from : "(none)") + " code " + std::to_string(static_cast<int>(c.code)));
    EXPECT_EQ(step(c.from, c.code, c.flags), c.target);
  }
  // The first child of a furled branch unfurls it first.
  EXPECT_FALSE(tree_at(tree, "B\\b1")->is_unfurled());
  EXPECT_EQ(step("B\\b1", TreeStep::FirstChild), "B\\b1\\x");
  EXPECT_TRUE(tree_at(tree, "B\\b1")->is_unfurled());
  // Under a furled parent the sibling steps have no target.
  tree.focus_branch_set(tree_at(tree, "A\\a2"), TreeFocusFlag::Quiet, 0);
  // Furling A leaves the focus on the hidden a2, which is why both steps below find nothing. Had
  // the focus moved to A, NextLine would give B.
  tree.furl_command(tree_at(tree, "A"), FurlCommand::Furl);
  EXPECT_EQ(tree.navigate(TreeStep::FirstSibling, TreeStepFlag::None), nullptr);
  EXPECT_EQ(tree.navigate(TreeStep::NextLine, TreeStepFlag::None), nullptr);
}

TEST_F(TreeNavigationTest, PagesGoByTheViewHeight) {
  // The extra branches make the content several views high, so the next_line pointers read below
  // are not null.
  for (int i = 0; i < 40; ++i) tree.branch_add(("E" + std::to_string(i)).c_str(), nullptr, BranchAddFlag::None, nullptr);
  ASSERT_TRUE(tree.layout_ensure());
  const int view = tree.view_height();
  TreeControlBranch* first = tree.first_line();
  // From the first visible line, which has the focus, Page Up stays (the
  // top); Page Down goes to the last line in view, then a view further.
  tree.focus_branch_set(first, TreeFocusFlag::Quiet, 0);
  EXPECT_EQ(tree.navigate(TreeStep::PageUp, TreeStepFlag::None), first);
  TreeControlBranch* last_in_view = tree.last_visible_line();
  ASSERT_NE(last_in_view, nullptr);
  // At scroll offset 0 the view covers rows 0 to view - 1. This line must fit completely and the
  // one after it must not.
  EXPECT_LE(last_in_view->line_rect.bottom, view - 1);
  EXPECT_GT(last_in_view->next_line->line_rect.bottom, view - 1);
  EXPECT_EQ(tree.navigate(TreeStep::PageDown, TreeStepFlag::None), last_in_view);
  tree.focus_branch_set(last_in_view, TreeFocusFlag::Quiet, 0);
  TreeControlBranch* further = tree.navigate(TreeStep::PageDown, TreeStepFlag::None);
  ASSERT_NE(further, nullptr);
  const int span = further->line_rect.bottom - last_in_view->line_rect.top + 1;
  EXPECT_LE(span, view);
  EXPECT_GT(span + further->next_line->line_height, view);
  // Scrolled down, Page Up from the first visible (focused) line goes a
  // view up.
  tree.focus_branch_set(further, TreeFocusFlag::None, 0);  // scrolls it into view
  TreeControlBranch* top = tree.first_visible_line();
  // The first visible line may be cut off by the top edge. The test then starts from the next one,
  // so that Page Up has to leave the view.
  if (!tree.branch_fully_visible(top)) top = top->next_line;
  tree.focus_branch_set(top, TreeFocusFlag::Quiet, 0);
  TreeControlBranch* up = tree.navigate(TreeStep::PageUp, TreeStepFlag::None);
  ASSERT_NE(up, nullptr);
  EXPECT_LT(up->line_rect.top, top->line_rect.top);
  // Going up, the page reaches from the new line's top to the old line's bottom, so both fit in
  // one view.
  EXPECT_LE(top->line_rect.bottom - up->line_rect.top + 1, view);
}

}  // namespace
