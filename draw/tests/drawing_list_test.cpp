#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "draw/tests/draw_test_support.h"
#include "draw/tw_canvas.h"
#include "draw/tw_drawing_list.h"

namespace {

std::string text_of(const String& s) { return std::string(s.c_str(), static_cast<size_t>(s.length)); }

const int32_t kWidths[] = {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6};

TEST(DrawingList, RecordingKeepsOneOfTwoEqualFontsAndDropsEmptyRuns) {
  DrawingList list;
  FontDescriptor f;
  f.set("Arial", 10.0, 0);
  EXPECT_NE(list.font_add(f), nullptr);
  EXPECT_EQ(list.font_add(f), nullptr);
  f.size = 12.0;
  EXPECT_NE(list.font_add(f), nullptr);
  EXPECT_DOUBLE_EQ(list.last_of_kind(kDrawFont)->font().size, 12.0);
  EXPECT_EQ(list.text_add(Rect(0, 0, 10, 10), "", INT_MAX, nullptr, 0), nullptr);
  EXPECT_EQ(list.count(), 2);
  // Drawing records grow the extent; the circle is stored by its box.
  list.circle_add(Point(50, 50), 5);
  DrawingRecord* run = list.text_add(Rect(0, 60, 30, 71), "abcde", INT_MAX, kWidths, 7);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->text.length, 5);
  EXPECT_EQ(list.at(2)->rect, Rect(45, 45, 55, 55));
  EXPECT_EQ(list.extent, 71);
  EXPECT_EQ(list.record_right_get(3), 30);
  EXPECT_EQ(list.record_right_get(4), INT_MAX);
  EXPECT_EQ(list.record_right_get(-1), INT_MAX);
}

TEST(DrawingList, TextInARectangleCountsLineGapsAndMarksBullets) {
  DrawingList list;
  list.bullet_add(Rect(0, 0, 5, 11), 0);
  list.text_add(Rect(10, 0, 81, 11), "first line", INT_MAX, kWidths, 0);
  // Three line heights further down.
  list.text_add(Rect(10, 36, 81, 47), "fourth", INT_MAX, kWidths, 0);
  list.text_add(Rect(50, 36, 90, 47), "!", INT_MAX, nullptr, 0);
  String out;
  list.text_in_rect(Rect(0, 0, 200, 100), &out);
  EXPECT_EQ(text_of(out), "\xB7 first line\r\n\r\n\r\nfourth!");
  // Cut at the characters: from the first whose right edge reaches x = 22
  // to the last whose left edge lies left of x = 46.
  list.text_in_rect(Rect(22, 0, 46, 11), &out);
  EXPECT_EQ(text_of(out), "irst ");
}

TEST(DrawingList, TextBetweenPositionsTakesMarksOnlyAfterTakenRuns) {
  DrawingList list;
  list.text_add(Rect(0, 0, 50, 11), "alpha", INT_MAX, kWidths, 0);   // 0
  list.tab_add();                                                  // 1
  list.text_add(Rect(60, 0, 90, 11), "beta", INT_MAX, kWidths, 0);   // 2
  list.line_break_add();                                           // 3
  list.text_add(Rect(0, 20, 50, 31), "gamma", INT_MAX, kWidths, 0);  // 4
  list.line_break_add();                                           // 5
  list.text_add(Rect(0, 40, 50, 51), "delta", INT_MAX, kWidths, 0);  // 6
  list.tab_add();                                                  // 7
  String out;
  ASSERT_TRUE(list.text_between(DrawingPosition{4, 3}, DrawingPosition{0, 2}, &out));
  // The break after the last taken run is kept as one "\r\n".
  EXPECT_EQ(text_of(out), "pha\tbeta\r\ngam\r\n");
  // A trailing tab goes.
  ASSERT_TRUE(list.text_between(DrawingPosition{6, 0}, DrawingPosition{6, 5}, &out));
  EXPECT_EQ(text_of(out), "delta");
  EXPECT_FALSE(list.text_between(DrawingPosition{0, 0}, DrawingPosition{99, 0}, &out));
}

TEST(DrawingList, TextInRowsJoinsRunsOfOneLineAndAppends) {
  DrawingList list;
  list.text_add(Rect(0, 0, 20, 9), "one", INT_MAX, nullptr, 0);
  list.text_add(Rect(25, 0, 40, 9), " two", INT_MAX, nullptr, 0);
  list.text_add(Rect(0, 12, 20, 21), "three", INT_MAX, nullptr, 0);
  list.text_add(Rect(0, 30, 20, 39), "four", INT_MAX, nullptr, 0);
  String out("x", 1);
  list.text_in_rows(21, 0, &out);  // swapped, and appended to
  EXPECT_EQ(text_of(out), "x\r\none two\r\nthree");
}

// A list of filled boxes, one per 10-row band, replayed under a clip box.
TEST(DrawingList, ReplayDrawsWhatMeetsTheClipAndWholeLinesOnlyWhenAsked) {
  DrawingList list;
  const Color kInk = Color::from_rgb(10, 20, 200);
  for (int band = 0; band < 4; ++band) list.fill_add(Rect(0, band * 10, 9, band * 10 + 9), kInk.word());
  for (bool whole : {false, true}) {
    CanvasOnDib c(10, 40);
    c.canvas.clip_push_rect(Rect(0, 15, 9, 29));  // cuts band 1 in half
    DrawingPlayer player;
    player.canvas = &c.canvas;
    player.whole_lines = whole;
    int drawn = drawing_list_play(list, player);
    c.canvas.clip_pop();
    EXPECT_EQ(drawn, whole ? 1 : 2);
    EXPECT_EQ(c.dib.px(5, 17), whole ? kWhite : rgb_of(kInk));
    EXPECT_EQ(c.dib.px(5, 25), rgb_of(kInk));
    EXPECT_EQ(c.dib.px(5, 5), kWhite);
    EXPECT_EQ(c.dib.px(5, 35), kWhite);
  }
  // An origin moves every record; a detached canvas draws nothing.
  CanvasOnDib c(10, 40);
  DrawingPlayer player;
  player.canvas = &c.canvas;
  player.origin = Point(0, 10);
  EXPECT_EQ(drawing_list_play(list, player), 3);  // the last band falls below the surface
  EXPECT_EQ(c.dib.px(5, 5), kWhite);
  EXPECT_EQ(c.dib.px(5, 15), rgb_of(kInk));
  Canvas detached;
  player.canvas = &detached;
  EXPECT_EQ(drawing_list_play(list, player), 0);
}

TEST(DrawingList, ReplayDrawsTextShapesWithTheirRecordedState) {
  DrawingList list;
  FontDescriptor f;
  f.set("DejaVu Sans", 14.0, 0);
  list.font_add(f);
  list.text_color_add(0x0000FF);
  list.text_add(Rect(2, 2, 60, 20), "Wm", INT_MAX, nullptr, 0);
  list.pen_add(PS_SOLID, 0x00FF00, 1);
  list.brush_add(1, 0xFF0000);
  list.box_add(Rect(2, 30, 20, 45));
  CanvasOnDib c(64, 50);
  DrawingPlayer player;
  player.canvas = &c.canvas;
  EXPECT_EQ(drawing_list_play(list, player), 2);
  bool red_text = false;
  for (int y = 2; y < 22; ++y)
    for (int x = 2; x < 40; ++x) red_text = red_text || c.dib.px(x, y) == 0xFF0000;
  EXPECT_TRUE(red_text);
  EXPECT_EQ(c.dib.px(2, 35), 0x00FF00u);   // the pen
  EXPECT_EQ(c.dib.px(10, 38), 0x0000FFu);  // the brush
}

TEST(DrawingList, AScaledRectangleMeetsItsNeighboursAndKeepsAUnit) {
  struct Case {
    Rect in;
    double scale;
    Rect out;
  };
  const Case cases[] = {
      {Rect(15, 30, 44, 59), 1.0 / 15, Rect(1, 2, 2, 3)},      // whole units
      {Rect(45, 60, 59, 74), 1.0 / 15, Rect(3, 4, 3, 4)},      // the neighbour starts where it ended
      {Rect(0, 0, 3, 3), 1.0 / 15, Rect(0, 0, 0, 0)},          // less than a unit: one
      {Rect(-30, -16, -1, -1), 1.0 / 15, Rect(-2, -2, -1, -1)},  // left of and above the origin
      {Rect(2, 3, 4, 5), 2.0, Rect(4, 6, 9, 11)},              // enlarged: each unit two
      {Rect(7, 8, 9, 10), 1.0, Rect(7, 8, 9, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.left);
    EXPECT_EQ(drawing_rect_scaled(c.in, c.scale, c.scale), c.out);
  }
}

// Ink's bounding box on a white surface.
Rect ink_box(CanvasOnDib& c, int width, int height) {
  Rect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (c.dib.px(x, y) != kWhite) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

TEST(DrawingList, ReplayAtAScaleScalesRectanglesAdvancesAndFonts) {
  // A list in twips: a band, and two characters 20 points apart in a
  // 14-point font.
  DrawingList list;
  const Color kInk = Color::from_rgb(10, 20, 200);
  list.fill_add(Rect(0, 150, 149, 299), kInk.word());
  FontDescriptor f;
  f.set("DejaVu Sans", 14.0, 0);
  list.font_add(f);
  list.text_color_add(0);
  const int32_t advances[] = {400, 400};
  list.text_add(Rect(300, 450, 1099, 899), "II", 2, advances, 0);

  Rect bands[2], letters[2];
  for (int zoom = 1; zoom <= 2; ++zoom) {
    CanvasOnDib c(160, 160);
    DrawingPlayer player;
    player.canvas = &c.canvas;
    player.scale_x = player.scale_y = zoom / 15.0;
    player.units_per_point = 20;
    EXPECT_EQ(drawing_list_play(list, player), 2);
    // The band alone, then the letters alone.
    CanvasOnDib band(160, 160), text(160, 160);
    player.canvas = &band.canvas;
    DrawingList band_only;
    band_only.fill_add(Rect(0, 150, 149, 299), kInk.word());
    drawing_list_play(band_only, player);
    bands[zoom - 1] = ink_box(band, 160, 160);
    EXPECT_EQ(c.dib.px(5, 10 * zoom + 1), rgb_of(kInk));
    letters[zoom - 1] = ink_box(c, 160, 160);
  }
  EXPECT_EQ(bands[0], Rect(0, 10, 9, 19));
  EXPECT_EQ(bands[1], Rect(0, 20, 19, 39));
  // Below the band the letters: "I" at 20 and 46.7 pixels at zoom 1, both
  // twice as far out and twice as tall at zoom 2.
  EXPECT_GE(letters[0].right, 20 + 400 / 15);
  EXPECT_NEAR(letters[1].right, 2 * letters[0].right, 4);
  EXPECT_NEAR(letters[1].bottom - bands[1].bottom, 2 * (letters[0].bottom - bands[0].bottom), 4);
}

}  // namespace
