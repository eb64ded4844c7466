// The tree's paths selected and deleted, the branch, furl box and
// connector under a point, clearing, and scrolling branches and spans
// into view.
#include <gtest/gtest.h>

#include <string>

#include "controls/tests/tree_test_support.h"

namespace {

using TreePathsTest = TreeTest;

TEST_F(TreePathsTest, SelectingAPathFocusesAlongItAndStopsWhereANameIsMissing) {
  tree.collapsable_set(true);
  tree_build(tree, {"A\\B\\C", "D"});
  ASSERT_TRUE(tree.path_select(u"\\A\\B\\C", TreePathFlag::None, 7));
  EXPECT_EQ(tree_name(tree.focus_get()), "C");
  EXPECT_TRUE(tree_at(tree, "A\\B")->is_unfurled());
  // The second name is missing: the focus stays on the first, or is
  // cleared when asked.
  EXPECT_FALSE(tree.path_select(u"D\\missing", TreePathFlag::None, 7));
  EXPECT_EQ(tree_name(tree.focus_get()), "D");
  EXPECT_FALSE(tree.path_select(u"\\\\A\\missing", TreePathFlag::ClearOnFailure, 7));
  EXPECT_EQ(tree.focus_get(), nullptr);
  EXPECT_FALSE(tree.path_select(u"   ", TreePathFlag::None, 7));
  // In one step, and with the reached branch unfurled.
  ASSERT_TRUE(tree.path_select(u"A\\B", TreePathFlag::OneStep, 7));
  EXPECT_EQ(tree_name(tree.focus_get()), "B");
  tree.furl(tree_at(tree, "A\\B"));
  ASSERT_TRUE(tree.path_select(u"A\\B", TreePathFlag::UnfurlReached, 7));
  EXPECT_TRUE(tree_at(tree, "A\\B")->is_unfurled());
  // Deleting by path.
  EXPECT_TRUE(tree.path_delete(u"\\A\\B"));
  EXPECT_EQ(tree_at(tree, "A\\B"), nullptr);
  EXPECT_FALSE(tree.path_delete(u"\\A\\B"));
  EXPECT_EQ(tree_ascii(tree.focus_branch_name_get()), "A");
  EXPECT_EQ(tree_ascii(tree.branch_path_get(2)), "\\\\A");
}

TEST_F(TreePathsTest, TheBranchTheBoxAndTheConnectorUnderAPoint) {
  tree.collapsable_set(true);
  tree_build(tree, {"Top\\Mid\\Low", "Next"});
  tree.unfurl_path(tree_at(tree, "Top\\Mid"));
  ASSERT_TRUE(tree.layout_ensure());
  TreeControlBranch* low = tree_at(tree, "Top\\Mid\\Low");
  const Rect line = tree.branch_line_rect_get(low);
  const int y = (line.top + line.bottom) / 2;
  bool on_text = false;
  EXPECT_EQ(tree.branch_at_point(Point(line.right - 2, y), &on_text), low);
  EXPECT_TRUE(on_text);
  // Over the furl box's place: the branch, not on its text.
  EXPECT_EQ(tree.branch_at_point(Point(line.left + 1, y), &on_text), low);
  EXPECT_FALSE(on_text);
  // The whole row's band counts, right of the text too.
  EXPECT_EQ(tree.branch_at_point(Point(tree.inner_rect_get().right, y), nullptr), low);
  // Outside the lines and outside the tree: none.
  EXPECT_EQ(tree.branch_at_point(Point(line.left, tree.inner_rect_get().bottom), nullptr), nullptr);
  EXPECT_EQ(tree.branch_at_point(Point(tree.rect_get().right + 5, y), nullptr), nullptr);
  // Left of the branch's own indentation: its parent a step left, the
  // grandparent two steps.
  const int indent = tree.metrics().indent;
  EXPECT_EQ(tree.connector_at_point(Point(line.left - 1, y)), tree_at(tree, "Top\\Mid"));
  EXPECT_EQ(tree.connector_at_point(Point(line.left - indent - 1, y)), tree_at(tree, "Top"));
  EXPECT_EQ(tree.connector_at_point(Point(line.left + 2, y)), nullptr);
  // The furl box sits at the line's left within the line.
  const Rect box = tree.furl_box_rect_get(tree_at(tree, "Top"));
  const Rect top_line = tree.branch_line_rect_get(tree_at(tree, "Top"));
  EXPECT_EQ(box.left, top_line.left);
  EXPECT_EQ(box.width(), tree.metrics().furl_box);
  EXPECT_GE(box.top, top_line.top);
  EXPECT_LE(box.bottom, top_line.bottom);
}

TEST_F(TreePathsTest, ClearingEmptiesTheTreeAndScrollsHome) {
  for (int i = 0; i < 40; ++i) tree.branch_add(("B" + std::to_string(i)).c_str(), nullptr, BranchAddFlag::None, nullptr);
  tree.focus_branch_set(tree_at(tree, "B39"), TreeFocusFlag::None, 0);
  EXPECT_GT(tree.vertical_offset_get(), 0);
  tree.clear();
  EXPECT_FALSE(tree.has_branches());
  EXPECT_EQ(tree.focus_get(), nullptr);
  EXPECT_EQ(tree.vertical_offset_get(), 0);
  EXPECT_EQ(tree.first_line(), nullptr);
  EXPECT_TRUE(tree.value_is_default());
}

TEST_F(TreePathsTest, BranchesAndSpansAreScrolledIntoView) {
  for (int i = 0; i < 40; ++i) tree.branch_add(("B" + std::to_string(i)).c_str(), nullptr, BranchAddFlag::None, nullptr);
  tree.branch_add("W a name much wider than the tree is on any font a headless window has", nullptr,
                  BranchAddFlag::None, nullptr);
  ASSERT_TRUE(tree.layout_ensure());
  ASSERT_TRUE(tree.vertical_needed());
  const int view = tree.view_height();
  TreeControlBranch* b20 = tree_at(tree, "B20");
  // The least scroll puts a line below the view at the bottom.
  ASSERT_TRUE(tree.branch_reveal(b20, 0, RevealFlag::None));
  EXPECT_EQ(b20->line_rect.bottom - tree.vertical_offset_get(), view - 1);
  EXPECT_TRUE(tree.branch_fully_visible(b20));
  EXPECT_FALSE(tree.branch_reveal(b20, 0, RevealFlag::None));  // in view: no move
  // Centred.
  ASSERT_TRUE(tree.branch_reveal(tree_at(tree, "B30"), 3, RevealFlag::None));
  const Rect& c = tree_at(tree, "B30")->line_rect;
  EXPECT_NEAR(c.top - tree.vertical_offset_get(), (view - c.height()) / 2, 1);
  // Not beyond the content's end or above its start.
  EXPECT_TRUE(tree.vertical_offset_set(-10));
  EXPECT_EQ(tree.vertical_offset_get(), 0);
  tree.vertical_offset_set(1 << 20);
  EXPECT_EQ(tree.vertical_offset_get(), tree.metrics().content_height - view);
  EXPECT_EQ(tree.vertical_bar.position, tree.vertical_offset_get());
  // Rows up and down step by whole lines.
  tree.vertical_offset_set(0);
  ASSERT_TRUE(tree.row_down());
  EXPECT_EQ(tree.vertical_offset_get(), tree_at(tree, "B1")->line_rect.top);
  ASSERT_TRUE(tree.row_up());
  EXPECT_EQ(tree.vertical_offset_get(), tree_at(tree, "B0")->line_rect.top);
  // Horizontally: a span right of the view comes in at the right edge.
  ASSERT_TRUE(tree.horizontal_needed());
  const int width = tree.inner_rect_get().width();
  ASSERT_TRUE(tree.horizontal_span_reveal(width + 20, 10));
  EXPECT_EQ(tree.horizontal_offset_get(), 30);
  ASSERT_TRUE(tree.horizontal_span_reveal(5, 10));
  EXPECT_EQ(tree.horizontal_offset_get(), 5);
  tree.scroll_right_end();
  EXPECT_EQ(tree.horizontal_offset_get(), tree.metrics().content_width - width);
  EXPECT_TRUE(tree.offsets_reset());
  EXPECT_EQ(tree.horizontal_offset_get(), 0);
  EXPECT_FALSE(tree.offsets_reset());
}

}  // namespace
