#include <gtest/gtest.h>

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

}  // namespace
