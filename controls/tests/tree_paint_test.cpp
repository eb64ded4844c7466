// The tree painted in a headless window, probed pixel by pixel: the
// focused branch's highlight with and without the keyboard focus, the hot
// branch's outline, a disabled tree, the furl boxes' signs, and the
// linkage lines by mode and fade (on the test clock).
#include <gtest/gtest.h>

#include <cstdlib>

#include "controls/tests/tree_test_support.h"
#include "draw/tw_skin_table.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "storage/tw_skin_elements.h"
#include "system/tw_thread.h"

namespace {

DWORD g_tree_paint_now = 500000;
DWORD tree_paint_clock() { return g_tree_paint_now; }

bool near_colour(COLORREF a, Color b) {
  return std::abs(GetRValue(a) - b.red) <= 2 && std::abs(GetGValue(a) - b.green) <= 2 &&
         std::abs(GetBValue(a) - b.blue) <= 2;
}

class TreePaintTest : public TreeTest {
 protected:
  void SetUp() override {
    user_clock_set(tree_paint_clock);
    tick_count_source_set(tree_paint_clock);
    TreeTest::SetUp();
    tree.collapsable_set(true);
    tree.linkage_draw_mode = 2;
    tree_build(tree, {"Alpha\\a1\\x", "Alpha\\a2", "Beta"});
    tree.unfurl_path(tree_at(tree, "Alpha"));
    repaint();
  }
  void TearDown() override {
    TreeTest::TearDown();
    user_clock_set(nullptr);
    tick_count_source_set(nullptr);
  }
  void repaint() {
    w.invalidate();
    controls_pump();
  }
  COLORREF pixel(int x, int y) { return user_test_pixel(w.hwnd(), x, y); }
  Rect line_of(const char* path) { return tree.branch_line_rect_get(tree_at(tree, path)); }
  // The label part of a line: right of the furl box.
  Rect label_of(const char* path) {
    Rect r = line_of(path);
    r.left += tree.metrics().furl_box;
    return r;
  }
  int count_in(const Rect& r, Color colour) {
    int n = 0;
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x) n += near_colour(pixel(x, y), colour) ? 1 : 0;
    return n;
  }
  Color text() { return skin_element_color_get(kSkinTreeText); }
  Color background() { return skin_element_color_get(kSkinTreeBackground); }
  // Where the vertical linkage under a branch runs.
  int line_x_of(const char* path) {
    const Rect square = tree.furl_box_rect_get(tree_at(tree, path));
    return square.left + (tree.metrics().furl_box - tree.metrics().thin_line) / 2;
  }
};

TEST_F(TreePaintTest, TheFocusedBranchIsHighlightedWholeOnlyWhileTheTreeHasTheFocus) {
  const Color highlight = skin_element_color_get(kSkinHighlight2Background);
  tree.focus_branch_set(tree_at(tree, "Beta"), TreeFocusFlag::None, 0);
  // Without the keyboard focus: a framed rounded row, its corners left out.
  repaint();
  Rect row = label_of("Beta");
  EXPECT_TRUE(near_colour(pixel(row.right - 2, (row.top + row.bottom) / 2), highlight));
  EXPECT_FALSE(near_colour(pixel(row.left, row.top), highlight));
  EXPECT_EQ(count_in(Rect(row.left, row.top, row.right, row.top), highlight), 0);
  // With it: the whole row, outlined by the dotted focus mark.
  ASSERT_TRUE(tree.focus_request());
  repaint();
  row = label_of("Beta");
  EXPECT_TRUE(near_colour(pixel(row.right - 2, (row.top + row.bottom) / 2), highlight));
  const Color mark = skin_element_color_get(kSkinHighlight2Text);
  EXPECT_GT(count_in(Rect(row.left, row.top, row.right, row.top), mark), 0);
  // Other branches keep the background.
  const Rect other = label_of("Alpha\\a2");
  EXPECT_EQ(count_in(other, highlight), 0);
}

TEST_F(TreePaintTest, TheHotBranchIsOutlined) {
  const Rect row = label_of("Alpha\\a2");
  const Rect top_edge(row.left, row.top, row.right, row.top);
  EXPECT_EQ(count_in(top_edge, text()), 0);
  tree.hot_branch_set(tree_at(tree, "Alpha\\a2"));
  repaint();
  EXPECT_GT(count_in(top_edge, text()), 0);
  EXPECT_LT(count_in(top_edge, text()), row.width());  // dotted
}

TEST_F(TreePaintTest, ADisabledTreeShowsTheDisabledBackground) {
  tree.enable(false);
  repaint();
  const Rect inner = tree.inner_rect_get();
  EXPECT_TRUE(near_colour(pixel(inner.right - 3, inner.bottom - 3), skin_element_color_get(kSkinControlBackgroundDisabled)));
  tree.enable(true);
  repaint();
  EXPECT_TRUE(near_colour(pixel(inner.right - 3, inner.bottom - 3), background()));
}

TEST_F(TreePaintTest, FurlBoxesShowMinusWhileOpenAndPlusWhileClosed) {
  auto box_inside = [&](const char* path) {
    Rect square = tree.furl_box_rect_get(tree_at(tree, path));
    const int inset = tree.metrics().box_inset + 2 * tree.metrics().thin_line;
    return Rect(square.left + inset, square.top + inset, square.right - inset, square.bottom - inset);
  };
  const Color frame = text();
  const Color fill = skin_element_color_get(kSkinTreeFurlerBG);
  const Rect open = box_inside("Alpha");
  const Rect closed = box_inside("Alpha\\a1");
  ASSERT_FALSE(open.is_empty());
  // Both hold the minus bar; only the closed one the plus bar's top.
  EXPECT_GT(count_in(Rect(open.left, (open.top + open.bottom) / 2 - 1, open.right, (open.top + open.bottom) / 2 + 1), frame), 0);
  const int cx = (closed.left + closed.right) / 2;
  EXPECT_GT(count_in(Rect(cx - 1, closed.top, cx + 1, closed.top), frame), 0);
  const int ox = (open.left + open.right) / 2;
  EXPECT_EQ(count_in(Rect(ox - 1, open.top, ox + 1, open.top), frame), 0);
  EXPECT_GT(count_in(Rect(ox - 1, open.top, ox + 1, open.top), fill), 0);
  // A leaf below a parent has no box: its line runs on instead.
  const Rect leaf = tree.furl_box_rect_get(tree_at(tree, "Alpha\\a2"));
  EXPECT_EQ(count_in(leaf, fill), 0);
}

TEST_F(TreePaintTest, LinkageFollowsItsModeAndFades) {
  const int x = line_x_of("Alpha");
  const Rect a2 = line_of("Alpha\\a2");
  const int centre = (a2.top + a2.bottom) / 2;
  const int between = (line_of("Alpha\\a1").bottom + a2.top) / 2;
  // Drawn always: the vertical line from the parent's box down, and the
  // child's horizontal line.
  EXPECT_TRUE(near_colour(pixel(x, between), text()));
  EXPECT_TRUE(near_colour(pixel(x + 2, centre), text()));
  // Never drawn: the boxes stay, the lines go.
  tree.linkage_draw_mode = 0;
  repaint();
  EXPECT_TRUE(near_colour(pixel(x, between), background()));
  EXPECT_GT(count_in(tree.furl_box_rect_get(tree_at(tree, "Alpha")), text()), 0);
  // Fading out: after 750 ms the lines have the background's colour; a
  // fade in reaches the text's colour after 250 ms.
  tree.linkage_draw_mode = 2;
  tree.linkage_mode_set(3);  // hidden while the pointer is away
  tree.linkage_fade_in();
  g_tree_paint_now += 300;
  repaint();
  EXPECT_TRUE(near_colour(pixel(x, between), text()));
  tree.linkage_fade_out();
  g_tree_paint_now += 800;
  SendMessageW(w.hwnd(), WM_TIMER, kTimerControlTicks, 0);  // the window's tick timer, on the test clock
  repaint();
  EXPECT_EQ(tree.linkage_fade_state(), 0);
  EXPECT_TRUE(near_colour(pixel(x, between), background()));
  // Hidden, the boxes go too.
  EXPECT_EQ(count_in(tree.furl_box_rect_get(tree_at(tree, "Alpha")), text()), 0);
}

}  // namespace
