/*
 * Draws shapes with pens, brushes and paths on small canvases and compares the result pixel by
 * pixel, mostly as rows of letters where each letter stands for a colour. The usual course is to
 * create a pen or brush, select it, draw, read the pixels, then select the previous or a stock
 * object before deleting the new one. That last order matters because an object deleted while
 * selected lives on until its DC lets go, which one test checks by counting objects. Other tests
 * read pen attributes back or look at a paletted bitmap's raw indexes.
 */
#include <gtest/gtest.h>

#include "platform/gdi.h"
#include "platform/gdi_surface.h"
#include "platform/kernel.h"
#include "platform/tests/gdi_test_support.h"

namespace {

// Rectangles cover left..right - 1 and top..bottom - 1, on top-down and on
// bottom-up DIBs alike (the bottom-up DIB's memory runs from its last row).
TEST(GdiDraw, RectanglesLeaveOutTheirRightAndBottomEdge) {
  for (bool bottom_up : {false, true}) {
    DibCanvas c(8, 6, bottom_up);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ old_pen = SelectObject(c.dc, pen);
    HGDIOBJ old_brush = SelectObject(c.dc, brush);
    EXPECT_TRUE(Rectangle(c.dc, 1, 1, 6, 5));
    EXPECT_EQ(c.art({{kWhite, '.'}, {kRed, 'r'}, {kBlue, 'b'}}),
              "........\n"
              ".rrrrr..\n"
              ".rbbbr..\n"
              ".rbbbr..\n"
              ".rrrrr..\n"
              "........\n")
        << (bottom_up ? "bottom-up" : "top-down");
    // This fill covers columns 5 to 7 and rows 0 to 1, so (7, 1) is its last pixel, while (4, 0)
    // and (7, 2) lie just outside it.
    RECT r{5, 0, 8, 2};
    EXPECT_EQ(FillRect(c.dc, &r, brush), 1);
    EXPECT_EQ(c.px(7, 1), kBlue);
    EXPECT_EQ(c.px(4, 0), kWhite);
    EXPECT_EQ(c.px(7, 2), kWhite);
    // What GDI draws is opaque.
    EXPECT_EQ(c.alpha(7, 1), 255u);
    SelectObject(c.dc, old_pen);
    SelectObject(c.dc, old_brush);
    DeleteObject(pen);
    DeleteObject(brush);
  }
}

TEST(GdiDraw, LinesLeaveOutTheirLastPixelAndFollowTheDashStyle) {
  struct Case {
    const char* name;
    HPEN pen;
    const char* row;
  } cases[] = {
      {"solid", CreatePen(PS_SOLID, 0, 0), "xxxxxxxxxxxx...."},
      {"dot", CreatePen(PS_DOT, 0, 0), "xxx...xxx......."},
      {"alternate", [] {
         LOGBRUSH b{BS_SOLID, 0, 0};
         return ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &b, 0, nullptr);
       }(),
       "x.x.x.x.x.x....."},
      // A user style: 1 on, 4 off, 3 on, 0 off, again and again.
      {"user", [] {
         LOGBRUSH b{BS_SOLID, 0, 0};
         // The zero gap joins the three-pixel dash to the next one-pixel dash, so columns 5 to 8
         // form one run of four; the following gap of four outlasts the line, which ends at column
         // 11.
         DWORD styles[] = {1, 4, 3, 0};
         return ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &b, 4, styles);
       }(),
       "x....xxxx......."},
  };
  for (const Case& k : cases) {
    ASSERT_NE(k.pen, nullptr) << k.name;
    // The canvas is four pixels wider than the line, so a pixel drawn at column 12 or later would
    // show up in the row.
    DibCanvas c(16, 1);
    HGDIOBJ old = SelectObject(c.dc, k.pen);
    MoveToEx(c.dc, 0, 0, nullptr);
    EXPECT_TRUE(LineTo(c.dc, 12, 0));
    std::string row;
    for (int x = 0; x < 16; ++x) row += c.px(x, 0) == kBlack ? 'x' : '.';
    EXPECT_EQ(row, k.row) << k.name;
    SelectObject(c.dc, old);
    DeleteObject(k.pen);
  }
}

TEST(GdiDraw, ExtendedPensRefuseAnAllZeroStyle) {
  LOGBRUSH b{BS_SOLID, RGB(1, 2, 3), 0};
  DWORD zeros[] = {0, 0, 0, 0};
  // Clearing the last error first makes sure the code read below was set by the refused call and
  // not left by an earlier one.
  SetLastError(0);
  EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_USERSTYLE, 2, &b, 4, zeros), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // A geometric pen keeps its width; a dashed CreatePen pen wider than 1
  // draws solid.
  DWORD styles[] = {2, 2};
  HPEN geometric = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 3, &b, 2, styles);
  // EXTLOGPEN declares room for a single style entry, but GetObjectA writes all of the pen's
  // entries; the extra words give the second one a place to go.
  struct {
    EXTLOGPEN pen;
    DWORD more[4];
  } e{};
  ASSERT_GE(GetObjectA(geometric, sizeof(e), &e), static_cast<int>(sizeof(EXTLOGPEN)));
  EXPECT_EQ(e.pen.elpWidth, 3u);
  EXPECT_EQ(e.pen.elpNumEntries, 2u);
  EXPECT_EQ(e.pen.elpStyleEntry[0], 2u);
  HPEN wide_dash = CreatePen(PS_DASH, 2, 0);
  LOGPEN lp{};
  ASSERT_EQ(GetObjectA(wide_dash, sizeof(lp), &lp), static_cast<int>(sizeof(lp)));
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_SOLID));
  DeleteObject(geometric);
  DeleteObject(wide_dash);
}

// PS_INSIDEFRAME keeps the whole pen width within the rectangle, columns and rows 1 to 8. Two
// pixels of frame on either side leave a 4 x 4 middle, which the null brush does not paint.
TEST(GdiDraw, WidePensAndHollowBrushes) {
  DibCanvas c(10, 10);
  HPEN pen = CreatePen(PS_INSIDEFRAME, 2, RGB(255, 0, 0));
  HGDIOBJ old_pen = SelectObject(c.dc, pen);
  HGDIOBJ old_brush = SelectObject(c.dc, GetStockObject(NULL_BRUSH));
  Rectangle(c.dc, 1, 1, 9, 9);
  EXPECT_EQ(c.art({{kWhite, '.'}, {kRed, 'r'}}),
            "..........\n"
            ".rrrrrrrr.\n"
            ".rrrrrrrr.\n"
            ".rr....rr.\n"
            ".rr....rr.\n"
            ".rr....rr.\n"
            ".rr....rr.\n"
            ".rrrrrrrr.\n"
            ".rrrrrrrr.\n"
            "..........\n");
  SelectObject(c.dc, old_pen);
  SelectObject(c.dc, old_brush);
  DeleteObject(pen);
}

TEST(GdiDraw, HatchGapsFollowTheBackgroundMode) {
  DibCanvas c(8, 8);
  HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, RGB(0, 0, 255));
  RECT r{0, 0, 8, 8};
  SetBkColor(c.dc, RGB(255, 0, 0));
  // The transparent fill has to come first: it shows the gaps by leaving the canvas white, and an
  // opaque fill would already have painted them in the background colour.
  SetBkMode(c.dc, TRANSPARENT);
  FillRect(c.dc, &r, hatch);
  EXPECT_EQ(c.px(0, 4), kBlue);
  EXPECT_EQ(c.px(0, 3), kWhite);
  SetBkMode(c.dc, OPAQUE);
  FillRect(c.dc, &r, hatch);
  EXPECT_EQ(c.px(0, 4), kBlue);
  EXPECT_EQ(c.px(0, 3), kRed);
  DeleteObject(hatch);
}

// A deleted pen stays usable by the DC it is selected into; its handle is
// dead at once, and the object goes when the DC lets go of it.
TEST(GdiDraw, DeletingASelectedObjectKeepsItForTheDc) {
  // The count is taken before the canvas exists and compared after the inner scope has destroyed
  // it, so the canvas's own objects cancel out and a pen kept after its deselection would show as
  // a difference.
  int before = gdi_object_count();
  {
    DibCanvas c(4, 1);
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(0, 255, 0));
    HGDIOBJ old = SelectObject(c.dc, pen);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), 0u);
    MoveToEx(c.dc, 0, 0, nullptr);
    LineTo(c.dc, 3, 0);
    EXPECT_EQ(c.px(1, 0), kGreen);
    // Selecting the old pen is what releases the deleted one; no second DeleteObject is needed.
    SelectObject(c.dc, old);
    // Stock objects are never deleted.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), static_cast<DWORD>(OBJ_PEN));
  }
  EXPECT_EQ(gdi_object_count(), before);
}

TEST(GdiDraw, PathsRecordShapesAndStrokeAndFillThem) {
  DibCanvas c(8, 8);
  HPEN pen = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  SelectObject(c.dc, pen);
  SelectObject(c.dc, brush);
  EXPECT_TRUE(BeginPath(c.dc));
  MoveToEx(c.dc, 1, 1, nullptr);
  LineTo(c.dc, 6, 1);
  LineTo(c.dc, 6, 6);
  LineTo(c.dc, 1, 6);
  // Closing the figure adds the left edge from (1, 6) back to (1, 1). Without it the stroke would
  // leave that side open, although the fill would still close it.
  CloseFigure(c.dc);
  EXPECT_TRUE(EndPath(c.dc));
  EXPECT_EQ(c.px(1, 1), kWhite);  // nothing drawn while recording
  EXPECT_TRUE(StrokeAndFillPath(c.dc));
  EXPECT_EQ(c.art({{kWhite, '.'}, {kRed, 'r'}, {kBlue, 'b'}}),
            "........\n"
            ".rrrrrr.\n"
            ".rbbbbr.\n"
            ".rbbbbr.\n"
            ".rbbbbr.\n"
            ".rbbbbr.\n"
            ".rrrrrr.\n"
            "........\n");
  EXPECT_FALSE(StrokeAndFillPath(c.dc));  // the path is used up
  // The earlier SelectObject results were not kept, so stock objects take the place of the pen and
  // brush before these are deleted.
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST(GdiDraw, PixelsAndPalettedBitmapsReadBackThroughTheirOwnFormat) {
  // An 8-bit grey DIB: drawing goes through a 32-bit copy and comes back as
  // palette indexes.
  DibCanvas c(4, 2, true, 8);
  EXPECT_EQ(SetPixel(c.dc, 1, 0, RGB(128, 128, 128)), RGB(128, 128, 128));
  const uint8_t* top = c.row(0);
  // Raw bytes are palette indexes, not colours; the grey palette makes the two agree here, so
  // white reads as 255 and mid grey as 128.
  EXPECT_EQ(top[0], 255);  // cleared white
  EXPECT_EQ(top[1], 128);
  EXPECT_EQ(GetPixel(c.dc, 1, 0), RGB(128, 128, 128));
  EXPECT_EQ(GetPixel(c.dc, 9, 0), CLR_INVALID);
}

}  // namespace
