// Scrolling into view: the shared arithmetic (first visible item, spans,
// table columns, single-line text, the slide's easing), the scrollbar's
// thumb, a listbox revealing entries in its window, and a group box
// revealing a range of its members.
#include "controls/control/tw_scroll_reveal.h"
#include "controls/list/tw_listbox.h"
#include "controls/plain/tw_plain.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "controls/tests/controls_test_support.h"

namespace {

TEST(RevealArithmetic, FirstVisibleItemByMode) {
  struct Case {
    int index, first, visible, count;
    RevealMode mode;
    int expected;
  } cases[] = {
      {5, 3, 4, 20, RevealMode::Least, 3},    // already shown: stays
      {5, 3, 4, 20, RevealMode::Centre, 4},   // 5 - (4 - 1) / 2
      {5, 3, 4, 20, RevealMode::Top, 5},
      {5, 3, 4, 20, RevealMode::Bottom, 2},
      {10, 3, 4, 20, RevealMode::Least, 7},   // below the view: the last row shown
      {1, 3, 4, 20, RevealMode::Least, 1},    // above the view: the first row shown
      {19, 0, 4, 20, RevealMode::Top, 16},    // never past the last full page
      {0, 5, 4, 20, RevealMode::Centre, 0},   // never before the first entry
      {50, 0, 4, 20, RevealMode::Least, 16},  // an index past the end: the last full page
      {2, 0, 10, 3, RevealMode::Bottom, 0},   // fewer entries than rows
      {5, 3, 0, 20, RevealMode::Centre, 3},   // no rows: nothing moves
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " mode " + std::to_string(static_cast<int>(c.mode)));
    EXPECT_EQ(reveal_first_item(c.index, c.first, c.visible, c.count, c.mode), c.expected);
  }
}

TEST(RevealArithmetic, TableColumnsShowTheirLeftEdgeAndAsMuchWidthAsFits) {
  struct Case {
    int left, width, gap, offset, view, expected;
  } cases[] = {
      {100, 50, 4, 80, 200, 80},   // shown whole with its gap: nothing moves
      {40, 50, 4, 80, 200, 40},    // left of the view: its left edge at the view's left
      {300, 50, 4, 80, 200, 154},  // right of the view: its right edge (and gap) at the view's right
      {300, 400, 4, 80, 200, 300}, // wider than the view: its left edge stays in view
      {250, 30, 0, 80, 200, 80},   // ends exactly at the view's right edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + "+" + std::to_string(c.width));
    EXPECT_EQ(reveal_column_offset(c.left, c.width, c.gap, c.offset, c.view), c.expected);
  }
}

TEST(RevealArithmetic, SingleLineTextOffsetAndSlideEasing) {
  EXPECT_EQ(reveal_text_offset(50, 0, 100, 400), 0);     // shown
  EXPECT_EQ(reveal_text_offset(250, 0, 100, 400), 150);  // caret at the right edge
  EXPECT_EQ(reveal_text_offset(20, 150, 100, 400), 20);  // caret at the left edge
  EXPECT_EQ(reveal_text_offset(390, 0, 100, 350), 250);  // never past the widest line
  EXPECT_EQ(reveal_text_offset(30, 10, 100, 50), 0);     // a text narrower than the view does not scroll

  EXPECT_DOUBLE_EQ(slide_eased(0.0), 0.0);
  EXPECT_DOUBLE_EQ(slide_eased(0.5), 0.5);
  EXPECT_DOUBLE_EQ(slide_eased(1.0), 1.0);
  double last = 0.0;
  for (int i = 1; i <= 20; ++i) {
    double e = slide_eased(i / 20.0);
    EXPECT_GE(e, last) << i;
    last = e;
  }
  // Slow at both ends.
  EXPECT_LT(slide_eased(0.1), 0.1);
  EXPECT_GT(slide_eased(0.9), 0.9);
}

class ScrollRevealTest : public WindowTest {};

TEST_F(ScrollRevealTest, ScrollbarThumbLengthAndOffsetAtBothEnds) {
  Scrollbar bar;  // horizontal, no window
  bar.vertical_set(false);
  const Rect track(20, 0, 219, 15);  // 200 long, 16 thick
  struct Case {
    int min, max, page, position;
    int length, offset;
  } cases[] = {
      {0, 99, 25, 0, 50, 0},      // a quarter of the range: a quarter of the track, at its start
      {0, 99, 25, 75, 50, 150},   // the highest position: at the track's end
      {0, 99, 25, 99, 50, 150},   // past it too
      {0, 99, 25, 30, 50, 60},    // (200 - 50) x 30 / 75
      {0, 9999, 1, 0, 13, 0},     // never shorter than 0.8 units
      {0, 99, 100, 0, 200, 0},    // the page is the whole range: the whole track
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + "@" + std::to_string(c.position));
    bar.state_set(c.min, c.max, c.page, 0);
    bar.position = c.position;  // past the thumb's last place on purpose
    int length = -1, offset = -1;
    bar.thumb_geometry(track, &length, &offset);
    EXPECT_EQ(offset, c.offset);
    if (c.length == 13) {
      EXPECT_GE(length, 8);
    } else {
      EXPECT_EQ(length, c.length);
    }
    Rect thumb = bar.thumb_rect_get(track);
    EXPECT_EQ(thumb.left, track.left + offset);
    EXPECT_EQ(thumb.width(), length);
    EXPECT_EQ(thumb.top, track.top);
    EXPECT_EQ(thumb.bottom, track.bottom);
  }
  // A vertical bar runs down its track.
  bar.vertical_set(true);
  bar.state_set(0, 99, 50, 50);
  Rect thumb = bar.thumb_rect_get(Rect(0, 10, 15, 109));
  EXPECT_EQ(thumb, Rect(0, 60, 15, 109));
  // A reversed range has no thumb.
  bar.minimum = 10;
  bar.maximum = 5;
  int length = -1, offset = -1;
  bar.thumb_geometry(Rect(0, 10, 15, 109), &length, &offset);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(offset, 0);
  EXPECT_TRUE(bar.thumb_rect_get(Rect(0, 10, 15, 109)).is_empty());
}

TEST_F(ScrollRevealTest, EntriesScrollIntoViewByMode) {
  PaintLogWindow w;
  ASSERT_TRUE(w.create(kControlsTestStyle));
  Listbox list;
  for (int i = 0; i < 40; ++i) {
    ListboxEntry e;
    e.text = String(("entry " + std::to_string(i)).c_str());
    list.entries.push_back(std::move(e));
  }
  list.window_set(&w);
  list.rect_set(Rect(10, 10, 200, 150));
  EXPECT_FALSE(list.entry_reveal(30, 0)) << "not displayed: nothing";
  list.display_set(true);
  controls_pump();
  const int rows = list.rows_fitting_get();
  ASSERT_GT(rows, 2);
  ASSERT_LT(rows, 40);

  // Shown already: mode 0 leaves it, mode 1 centres it.
  EXPECT_FALSE(list.entry_reveal(1, 0));
  EXPECT_EQ(list.top_index, 0);
  // Below the view: it becomes the last row shown.
  EXPECT_TRUE(list.entry_reveal(30, 0));
  EXPECT_EQ(list.top_index, 30 - rows + 1);
  EXPECT_EQ(list.hover_index, -32768);
  EXPECT_TRUE(list.entry_reveal(20, 1));
  EXPECT_EQ(list.top_index, 20 - (rows - 1) / 2);
  EXPECT_TRUE(list.entry_reveal(39, 2));
  EXPECT_EQ(list.top_index, 40 - rows) << "never past the last full page";
  list.focus_index = 3;
  list.focus_reveal();
  EXPECT_EQ(list.top_index, 0);

  // The scrollbar follows the list, and the list the scrollbar.
  list.scrollbar.display_set(true);
  list.scrollbar.hidden_set(false);
  list.entry_reveal(25, 2);
  EXPECT_EQ(list.scrollbar.position, list.top_index);
  EXPECT_EQ(list.scrollbar.maximum, 39);
  EXPECT_EQ(list.scrollbar.page, rows);
  list.scrollbar.position_set(5, true);
  EXPECT_EQ(list.top_index, 5);
}

TEST_F(ScrollRevealTest, AGroupBoxScrollsItsMembersTheLeastThatShowsARange) {
  PaintLogWindow w;
  ASSERT_TRUE(w.create(kControlsTestStyle));
  Groupbox group;
  RecordingControl a(nullptr, "a"), b(nullptr, "b");
  group.window_set(&w);
  group.rect_set(Rect(0, 0, 199, 99));
  group.display_set(true);
  group.control_add(&a, LayoutFlag::None);
  group.control_add(&b, LayoutFlag::None);
  a.rect_set(Rect(10, 10, 100, 30));
  b.rect_set(Rect(10, 150, 100, 170));
  const Rect view = group.inner_rect_get();
  ASSERT_FALSE(view.is_empty());
  group.inner_bar.state_set(0, 300, view.height(), 0);

  // b lies below the view: the members move up until its bottom shows.
  EXPECT_TRUE(group.member_reveal(&b, false));
  EXPECT_EQ(b.rect_get().bottom, view.bottom);
  EXPECT_EQ(a.rect_get().top, 10 - group.members_offset_get());
  EXPECT_EQ(group.inner_bar.position, group.members_offset_get());
  // Shown now: nothing moves.
  EXPECT_FALSE(group.member_reveal(&b, false));
  // a above the view comes back to the top.
  EXPECT_TRUE(group.member_reveal(&a, false));
  EXPECT_EQ(a.rect_get().top, view.top);
  // Or b at the top.
  EXPECT_TRUE(group.member_reveal(&b, true));
  EXPECT_EQ(b.rect_get().top, view.top);
  // A control that is no member is not revealed.
  RecordingControl stranger(nullptr, "stranger");
  EXPECT_FALSE(group.member_reveal(&stranger, false));
}

}  // namespace
