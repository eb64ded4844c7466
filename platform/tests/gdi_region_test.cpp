/*
 * Checks region handles by drawing them as text pictures and comparing these with literals, so
 * that a wrong edge shows up as a wrong character. The tests build regions, probe them by point,
 * by bounding box or against each other, and delete their handles at the end. The frame test goes
 * further and paints through a region into a DibCanvas, then reads the pixels back. No state
 * passes from one test to another.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi.h"
#include "platform/tests/gdi_test_support.h"

namespace {

// The region as rows of '#' and '.', over a box of the given size.
std::string region_art(HRGN r, int width, int height) {
  std::string out;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) out += PtInRegion(r, x, y) ? '#' : '.';
    out += '\n';
  }
  return out;
}

TEST(GdiRegion, CombineModes) {
  struct Case {
    int mode;
    int kind;
    const char* art;
  } cases[] = {
      {RGN_AND, SIMPLEREGION, "....\n.#..\n....\n"},
      {RGN_OR, COMPLEXREGION, "##..\n###.\n.##.\n"},
      {RGN_XOR, COMPLEXREGION, "##..\n#.#.\n.##.\n"},
      {RGN_DIFF, COMPLEXREGION, "##..\n#...\n....\n"},
      {RGN_COPY, SIMPLEREGION, "##..\n##..\n....\n"},
  };
  // The two squares share only pixel (1, 1), so RGN_AND leaves a plain rectangle while OR, XOR and
  // DIFF leave shapes that need several.
  HRGN a = CreateRectRgn(0, 0, 2, 2);
  HRGN b = CreateRectRgn(1, 1, 3, 3);
  for (const Case& c : cases) {
    // CombineRgn writes into a region that must already exist, so an empty one is made first.
    HRGN d = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.kind) << c.mode;
    EXPECT_EQ(region_art(d, 4, 3), c.art) << c.mode;
    DeleteObject(d);
  }
  EXPECT_EQ(CombineRgn(a, a, nullptr, RGN_OR), RGN_ERROR);
  HRGN empty = CreateRectRgn(0, 0, 0, 0);
  RECT box;
  EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
  DeleteObject(a);
  DeleteObject(b);
  DeleteObject(empty);
}

// Elliptic and rounded regions stop one pixel short of the right and bottom
// edge that a rectangle region reaches.
TEST(GdiRegion, EllipsesStopOnePixelShort) {
  HRGN e = CreateEllipticRgn(0, 0, 9, 7);
  RECT box;
  EXPECT_EQ(GetRgnBox(e, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  // For the 9 by 7 box the bounds end at 8 and 6, which leaves the picture's last column and row
  // blank.
  EXPECT_EQ(box.right, 8);
  EXPECT_EQ(box.bottom, 6);
  EXPECT_EQ(region_art(e, 9, 7),
            "..####...\n"
            ".######..\n"
            "########.\n"
            "########.\n"
            ".######..\n"
            "..####...\n"
            ".........\n");
  HRGN rr = CreateRoundRectRgn(0, 0, 9, 6, 4, 4);
  EXPECT_EQ(region_art(rr, 9, 6),
            ".######..\n"
            "########.\n"
            "########.\n"
            "########.\n"
            ".######..\n"
            ".........\n");
  DeleteObject(e);
  DeleteObject(rr);
}

TEST(GdiRegion, PolygonsFillByTheirFillMode) {
  // A square traced twice in one direction: its inside is crossed twice.
  POINT twice[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {4, 0}, {4, 4}, {0, 4}};
  HRGN alternate = CreatePolygonRgn(twice, 8, ALTERNATE);
  HRGN winding = CreatePolygonRgn(twice, 8, WINDING);
  // Two crossings are an even count, outside for ALTERNATE, but add up to a non-zero winding
  // number, inside for WINDING.
  EXPECT_FALSE(PtInRegion(alternate, 2, 2));
  EXPECT_TRUE(PtInRegion(winding, 2, 2));
  POINT triangle[] = {{0, 0}, {6, 0}, {0, 6}};
  HRGN t = CreatePolygonRgn(triangle, 3, ALTERNATE);
  EXPECT_EQ(region_art(t, 6, 6),
            "#####.\n"
            "####..\n"
            "###...\n"
            "##....\n"
            "#.....\n"
            "......\n");
  EXPECT_EQ(OffsetRgn(t, 10, 0), COMPLEXREGION);
  // The region moved in place: this is the old pixel (0, 4).
  EXPECT_TRUE(PtInRegion(t, 10, 4));
  EXPECT_FALSE(PtInRegion(t, 0, 0));
  DeleteObject(alternate);
  DeleteObject(winding);
  DeleteObject(t);
}

TEST(GdiRegion, EqualityAndRectangleTests) {
  HRGN a = CreateRectRgn(0, 0, 4, 4);
  HRGN b = CreateRectRgn(4, 4, 0, 0);  // corners in any order
  EXPECT_TRUE(EqualRgn(a, b));
  // The first rectangle shares just pixel (3, 3) with the region; the second starts at x = 4, the
  // excluded right edge.
  RECT inside{3, 3, 10, 10}, outside{4, 0, 10, 10};
  EXPECT_TRUE(RectInRegion(a, &inside));
  EXPECT_FALSE(RectInRegion(a, &outside));
  SetRectRgn(b, 0, 0, 5, 4);
  EXPECT_FALSE(EqualRgn(a, b));
  DeleteObject(a);
  DeleteObject(b);
}

TEST(GdiRegion, FrameRgnPaintsTheInnerRing) {
  DibCanvas c(6, 5);
  HRGN r = CreateRectRgn(0, 0, 6, 5);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // Sides 2 wide but top and bottom 1 high, so swapped arguments would show.
  EXPECT_TRUE(FrameRgn(c.dc, r, red, 2, 1));
  EXPECT_EQ(c.art({{kWhite, '.'}, {kRed, 'r'}}),
            "rrrrrr\n"
            "rr..rr\n"
            "rr..rr\n"
            "rr..rr\n"
            "rrrrrr\n");
  DeleteObject(r);
  DeleteObject(red);
}

}  // namespace
