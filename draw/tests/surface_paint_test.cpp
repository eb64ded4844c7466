/*
 * Paints surfaces, pictures and stock marks onto small in-memory canvases and compares single
 * pixels, or whole canvases as letter art, with the expected colours. A test fills a `Surface` or
 * `Picture`, hands it to a `Canvas` call together with a rectangle, then reads the result through
 * the DIB behind that canvas. The canvases start white, so a white pixel means nothing was painted
 * there. Rectangles include their right and bottom edges: 0 to 19 covers 20 pixels. The last test
 * draws a large sheet of samples and can save it as a PNG.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>

#include "draw/tests/draw_test_support.h"
#include "draw/tw_border.h"
#include "draw/tw_canvas.h"
#include "draw/tw_glyph.h"
#include "draw/tw_picture.h"
#include "draw/tw_shape.h"
#include "draw/tw_skin_surface.h"
#include "draw/tw_surface_paint.h"

namespace {

// `word()` keeps red in the low byte, as in 0x0000FF for red, while `px` returns red in the high
// byte, as in 0xFF0000. Expected pixels therefore go through `rgb_of` and are not compared with a
// word.
const Color kRedC = Color::from_rgb(255, 0, 0);
const Color kGreenC = Color::from_rgb(0, 160, 0);
const Color kBlueC = Color::from_rgb(0, 0, 255);
const Color kSand = Color::from_rgb(210, 190, 140);

// A surface owning a one-colour picture of the size.
Surface surface_with_image(uint32_t itype, int width, int height, Color color) {
  // The red to blue gradient lies under the image on purpose: wherever the colours are painted
  // too, red or blue shows beside the image's own colour.
  Surface s;
  s.ctype = kSurfaceVerticalGradient;
  s.color1 = kRedC;
  s.color2 = kBlueC;
  s.itype = itype;
  Picture* p = s.image_create();
  p->pixels = bitmap_made(width, height, 24, [&](int, int) { return color.word(); });
  return s;
}

TEST(SurfacePainting, ImageTypesDecideWhetherTheColoursArePainted) {
  {
    // Stretched: only the image.
    CanvasOnDib c(20, 20);
    // Green at both far corners shows that the 2 x 2 picture was stretched over all 20 x 20 pixels
    // and that no gradient is left at the edges.
    Surface s = surface_with_image(kSurfaceImageStretch, 2, 2, kGreenC);
    ASSERT_TRUE(c.canvas.surface_render(Rect(0, 0, 19, 19), s, 1.0, 0));
    EXPECT_EQ(c.dib.px(0, 0), rgb_of(kGreenC));
    EXPECT_EQ(c.dib.px(19, 19), rgb_of(kGreenC));
  }
  {
    // Centred: the gradient, then the image in the middle.
    CanvasOnDib c(20, 20);
    Surface s = surface_with_image(kSurfaceImageCenter, 2, 2, kGreenC);
    // The drawn size comes from the surface, not from the 2 x 2 picture: 4 pixels centred in 20
    // start at (20 - 4) / 2 = 8, so the image covers 8 to 11 and pixel 9 lies in it.
    s.width = 4;
    s.height = 4;
    ASSERT_TRUE(c.canvas.surface_render(Rect(0, 0, 19, 19), s, 1.0, 0));
    EXPECT_EQ(c.dib.px(9, 9), rgb_of(kGreenC));
    EXPECT_EQ(c.dib.px(0, 0) >> 16, 255u) << "red end of the gradient";
    EXPECT_NE(c.dib.px(0, 0), kWhite);
  }
  {
    // A tiled image that is missing shows the fixed colour and fails.
    CanvasOnDib c(20, 20);
    Surface s;
    s.itype = kSurfaceImageTile;
    EXPECT_FALSE(c.canvas.surface_render(Rect(0, 0, 19, 19), s, 1.0, 0));
    EXPECT_EQ(c.dib.px(5, 5), 0xFF006Eu);
  }
}

TEST(SurfacePainting, BrightnessScalesTheLightnessOfEveryColour) {
  CanvasOnDib c(10, 10);
  Surface s;
  s.set_solid_color(kSand);
  ASSERT_TRUE(c.canvas.surface_render(Rect(0, 0, 9, 9), s, 1.0, 0));
  EXPECT_EQ(c.dib.px(5, 5), rgb_of(kSand));
  ASSERT_TRUE(c.canvas.surface_render(Rect(0, 0, 9, 9), s, 0.5, 0));
  EXPECT_EQ(c.dib.px(5, 5), rgb_of(kSand.lightness_scaled(0.5)));
  s.bright = 0.5;  // the surface's own factor multiplies in
  // The two factors give 0.5 * 2.0 = 1.0, so the colour must come back exactly as it was set.
  ASSERT_TRUE(c.canvas.surface_render(Rect(0, 0, 9, 9), s, 2.0, 0));
  EXPECT_EQ(c.dib.px(5, 5), rgb_of(kSand));
}

TEST(SurfacePainting, TilingStopsAfterTheRowThatPassesFiveThousandTiles) {
  CanvasOnDib c(100, 100);
  // With tiles of one pixel, a row of 100 pixels takes 100 tiles. Rows 0 to 49 make 5000, which
  // does not yet pass the limit; row 50 brings the count to 5100 and is still finished. Row 51
  // therefore stays white, while the call still returns true.
  Surface s = surface_with_image(kSurfaceImageTile, 1, 1, kRedC);
  s.width = 1;
  s.height = 1;
  ASSERT_TRUE(c.canvas.surface_render(Rect(0, 0, 99, 99), s, 1.0, 0));
  EXPECT_EQ(c.dib.px(99, 50), rgb_of(kRedC));
  EXPECT_EQ(c.dib.px(0, 51), kWhite);
}

TEST(SurfacePainting, TilesFollowTheirOffsetsAndRowShift) {
  // A 2 x 1 tile, red then blue, shifted by one per row.
  Surface s;
  s.itype = kSurfaceImageTile;
  Picture* p = s.image_create();
  p->pixels = bitmap_made(2, 1, 24, [](int x, int) { return x == 0 ? kRedC.word() : kBlueC.word(); });
  s.width = 2;
  s.height = 1;
  // The second row starts one pixel off, so the red and blue of the 2-pixel tile change places
  // there: "rbrb" above "brbr".
  s.offsetd = 1;
  CanvasOnDib c(4, 2);
  ASSERT_TRUE(c.canvas.surface_render(Rect(0, 0, 3, 1), s, 1.0, 0));
  EXPECT_EQ(c.dib.art({{0xFF0000, 'r'}, {0x0000FF, 'b'}}), "rbrb\nbrbr\n");
}

TEST(SurfacePainting, BordersBoxesMetersAndDividers) {
  {
    // A border wider than half collapses the inside to its middle line,
    // which is still filled.
    CanvasOnDib c(10, 10);
    Surface s;
    s.set_solid_color(kSand);
    // A border of 6 on both sides of 10 pixels would leave an inside from 6 to 3, which is empty.
    // Pixel (4, 4) has to show the fill colour even so, and (0, 5) the lightened border.
    ASSERT_TRUE(c.canvas.surface_paint(Rect(0, 0, 9, 9), s, 6, 0, 1.0));
    EXPECT_EQ(c.dib.px(4, 4), rgb_of(kSand));
    EXPECT_EQ(c.dib.px(0, 5), rgb_of(kSand.brightness_adjusted(0.15)));
  }
  {
    CanvasOnDib c(40, 10);
    Surface frame, fill;
    frame.set_solid_color(kSand);
    fill.set_solid_color(kGreenC);
    // The frame's border of 1 leaves 38 pixels inside, and half of them, about 19, are filled.
    // Pixel 5 is thus in the filled part and pixel 30 in the part that keeps the frame's colour.
    ASSERT_TRUE(c.canvas.meter_draw(Rect(0, 0, 39, 9), frame, 1, 0.5, fill, 0));
    EXPECT_EQ(c.dib.px(5, 5), rgb_of(kGreenC));
    EXPECT_EQ(c.dib.px(30, 5), rgb_of(kSand));
    EXPECT_EQ(c.dib.px(0, 5), rgb_of(Color::contrast_from(kSand, 0.2, -0.2)));
  }
  {
    CanvasOnDib c(20, 20);
    // The box takes a plain colour instead of a surface, yet its edge has the same 0.15 lightening
    // as the border painted above.
    ASSERT_TRUE(c.canvas.color_box_draw(Rect(0, 0, 19, 19), kSand, 0, 2));
    EXPECT_EQ(c.dib.px(10, 10), rgb_of(kSand));
    EXPECT_EQ(c.dib.px(10, 0), rgb_of(kSand.brightness_adjusted(0.15)));
  }
  {
    CanvasOnDib c(20, 10);
    Surface s;
    s.ctype = kSurfaceHorizontalGradient;
    s.color1 = kRedC;
    s.color2 = kBlueC;
    c.canvas.surface_divider_draw(Rect(0, 0, 19, 9), s, 0.5);
    // The divider has one colour along its length: at x = 3 a gradient across 20 pixels would
    // still be mostly red, but the even blend is expected. Only the height matters, with a darker
    // upper line and a lighter lower one.
    Color middle = Color::blend(0.5, kRedC, kBlueC);
    EXPECT_EQ(c.dib.px(3, 2), rgb_of(middle.brightness_adjusted(-0.1)));
    EXPECT_EQ(c.dib.px(3, 7), rgb_of(middle.brightness_adjusted(0.15)));
  }
  {
    // A glyph surface: the glyph in its colour over the surface.
    CanvasOnDib c(20, 20);
    Surface s;
    s.set_solid_color(kSand);
    ASSERT_TRUE(c.canvas.surface_glyph_draw(Rect(0, 0, 19, 19), 8, kBlueC, s, 0, 0, 0.25f, 1.0));
    // The centre lies on the glyph and (2, 2) outside it, so one call is seen to paint both
    // layers.
    EXPECT_EQ(c.dib.px(10, 10), rgb_of(kBlueC));
    EXPECT_EQ(c.dib.px(2, 2), rgb_of(kSand));
  }
}

TEST(PictureDrawing, PlainPicturesStretchTheirPixelsAndDimOnesGoThroughARendition) {
  Picture p;
  p.pixels = bitmap_made(2, 1, 24, [](int x, int) { return x == 0 ? kRedC.word() : kBlueC.word(); });
  CanvasOnDib c(4, 2);
  // Two source pixels over four columns give each one two columns, and the single source row fills
  // both rows.
  ASSERT_TRUE(c.canvas.picture_draw(p, Rect(0, 0, 3, 1), 0, 0, 1.0));
  EXPECT_EQ(c.dib.art({{0xFF0000, 'r'}, {0x0000FF, 'b'}}), "rrbb\nrrbb\n");
  ASSERT_TRUE(c.canvas.picture_draw(p, Rect(0, 0, 3, 1), Canvas::kDrawDisabled, 0, 1.0));
  uint32_t dimmed = c.dib.px(0, 0);
  // The dimmed red is held between bounds, not to an exact value: below 255 proves that the flag
  // changed the picture, above 100 that it did not turn dark.
  EXPECT_LT(dimmed >> 16, 255u);
  EXPECT_GT(dimmed >> 16, 100u);
}

TEST(PictureDrawing, AlphaPicturesBlendEvenInHighQualityUnlessForbidden) {
  Picture p;
  // The alpha needs the fourth byte of a 32-bit pixel; the 24-bit pictures of the other tests have
  // no room for it.
  p.pixels.create(2, 2, 32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) p.pixels.pixel_set(x, y, 0x800000FFu);  // half-transparent red
  CanvasOnDib c(2, 2);
  ASSERT_TRUE(c.canvas.picture_draw(p, Rect(0, 0, 1, 1), Canvas::kDrawTransparent, 2, 1.0));
  uint32_t blended = c.dib.px(0, 0);
  EXPECT_EQ(blended >> 16, 255u);
  // Alpha 0x80 is 128 of 255, so white keeps 255 * 127 / 255 = 127 in the blue channel, while red
  // stays at 255 because both layers have it in full. The tolerance of 3 allows for rounding in
  // the blend.
  EXPECT_NEAR(static_cast<int>(blended & 0xFF), 127, 3);  // white showing through
}

TEST(PictureDrawing, StockMarksAreRecolouredToTheirColours) {
  const Color box = Color::from_rgb(250, 250, 240), mark = Color::from_rgb(0, 90, 0);
  // Looks for one pixel of exactly this colour in the top left n by n square, so a test need not
  // know where the mark's strokes fall. Blended edge pixels do not count as a match.
  auto has = [](const DibCanvas& d, int n, uint32_t color) {
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
        if (d.px(x, y) == color) return true;
    return false;
  };
  {
    CanvasOnDib c(24, 24);
    ASSERT_TRUE(c.canvas.check_box_draw(Rect(0, 0, 23, 23), box, mark, 0));
    // The corner is black, the outline of the box, and the middle has the box colour as long as
    // nothing is checked.
    EXPECT_EQ(c.dib.px(0, 0), 0u);
    EXPECT_EQ(c.dib.px(12, 12), rgb_of(box));
    EXPECT_FALSE(has(c.dib, 24, rgb_of(mark)));
    // Drawn over the unchecked box on the same canvas: since the mark colour was just shown to be
    // absent, finding it now can only come from this call.
    ASSERT_TRUE(c.canvas.check_box_draw(Rect(0, 0, 23, 23), box, mark, Canvas::kDrawChecked));
    EXPECT_TRUE(has(c.dib, 24, rgb_of(mark)));
  }
  for (int flags : {0, Canvas::kDrawChecked}) {
    CanvasOnDib c(44, 44);
    ASSERT_TRUE(c.canvas.radio_draw(Rect(0, 0, 43, 43), kBlueC, kRedC, flags | Canvas::kDrawPlainRendition));
    // The centre tells the two states apart: the first colour, blue, when unchecked and the
    // second, red, when checked. The corner stays white because the mark is round and leaves the
    // background around it alone.
    EXPECT_EQ(c.dib.px(22, 22), flags ? 0xFF0000u : 0x0000FFu);
    EXPECT_EQ(c.dib.px(0, 0), kWhite);
  }
  CanvasOnDib c(36, 36);
  ASSERT_TRUE(c.canvas.close_mark_draw(Rect(0, 0, 35, 35), kRedC));
  // The lower left corner keeps the background and the centre is covered, so the mark is drawn
  // without a filled box behind it.
  EXPECT_EQ(c.dib.px(0, 35), kWhite);
  EXPECT_NE(c.dib.px(18, 18), kWhite);
}

// One picture of every border type, glyph, gradient kind, shading and
// surface painting mode, written into the build tree for a person to look
// at; the test itself checks only that each cell was painted.
TEST(DrawingGallery, WritesOnePictureOfEverything) {
  const int width = 1000, height = 760;
  CanvasOnDib c(width, height);
  Canvas& k = c.canvas;
  gdiplus_start();
  int cells = 0, painted = 0;
  // Counts the cell, then adds at most one to `painted`, leaving at the first pixel that is not
  // white. A cell left blank makes the totals differ at the end. Cells must not overlap, since a
  // neighbour's ink inside the rectangle would count as its own.
  auto cell_check = [&](const Rect& r) {
    ++cells;
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x)
        if (c.dib.px(x, y) != kWhite) {
          ++painted;
          return;
        }
  };
  auto label = [&](int x, int y, const std::string& text) {
    TextOutA(c.dib.dc, x, y, text.c_str(), static_cast<int>(text.size()));
  };
  // Border types, plain and with the dark outline.
  for (int type = 0; type < 7; ++type) {
    for (int outline = 0; outline < 2; ++outline) {
      // Cells are 70 wide at a step of 80, and the two rows end at y = 50 and y = 100, which
      // leaves the number printed at y = 102 outside both.
      Rect r(10 + type * 80, 10 + outline * 50, 80 + type * 80, 50 + outline * 50);
      k.border_draw(r, type, kSand, 6, outline ? Canvas::kBorderOutline : 0);
      cell_check(r);
    }
    label(10 + type * 80, 102, std::to_string(type));
  }
  // Glyphs 1 to 79.
  for (unsigned id = 1; id < kGlyphCount; ++id) {
    // The ids start at 1, the grid at 0, with 27 cells to a row. Id 28 gives i = 27, which is
    // column 0 of row 1, at x = 10 and y = 166.
    int i = static_cast<int>(id) - 1;
    Rect r(10 + (i % 27) * 36, 130 + (i / 27) * 36, 37 + (i % 27) * 36, 157 + (i / 27) * 36);
    glyph_draw(k, id, r, Color::from_rgb(20, 40, 110));
    cell_check(r);
  }
  // The fourteen colour types, and again with a border and rounded.
  for (uint32_t ctype = 0; ctype < kSurfaceColorTypes; ++ctype) {
    Surface s;
    s.ctype = ctype;
    s.color1 = Color::from_rgb(230, 80, 60);
    s.color2 = Color::from_rgb(250, 230, 120);
    s.color3 = Color::from_rgb(60, 120, 220);
    s.color4 = Color::from_rgb(40, 160, 90);
    // The fourteenth cell starts at 10 + 13 * 70 = 920 and ends at 985, still inside the sheet's
    // 1000 pixels. A further colour type would run off the right edge.
    Rect r(10 + ctype * 70, 250, 75 + ctype * 70, 300);
    k.surface_render(r, s, 1.0, 0);
    cell_check(r);
    Rect b(10 + ctype * 70, 310, 75 + ctype * 70, 360);
    // Odd types get the rounded border and even ones the outline, so both flags are seen without a
    // third row.
    k.surface_paint(b, s, 4, ctype % 2 ? Canvas::kBorderRounded : Canvas::kBorderOutline, 1.0);
    cell_check(b);
  }
  // Images stretched, centred and tiled; a missing image.
  Picture checker;
  checker.pixels = bitmap_made(8, 8, 24, [](int x, int y) {
    // Integer division by 4 makes squares of 4 pixels: (3, 0) gives 0 and is yellow, (4, 0) gives
    // 1 and is dark.
    return ((x / 4 + y / 4) % 2 ? Color::from_rgb(40, 40, 40) : Color::from_rgb(240, 200, 60)).word();
  });
  for (uint32_t itype = 0; itype < 5; ++itype) {
    Surface s;
    s.ctype = kSurfaceVerticalGradient;
    s.color1 = Color::from_rgb(200, 220, 255);
    s.color2 = Color::from_rgb(90, 110, 200);
    // The values 0 to 3 are used as they are; the fifth pass is a tiled surface without a picture,
    // which shows the fixed colour for a missing image.
    s.itype = itype < 4 ? itype : kSurfaceImageTile;
    if (itype < 4) s.image_borrow(&checker);
    s.width = 16;
    s.height = 16;
    s.offsetd = itype == 3 ? 4 : 0;
    Rect r(10 + itype * 110, 380, 110 + itype * 110, 460);
    k.surface_render(r, s, itype == 2 ? 0.8 : 1.0, 0);
    cell_check(r);
    // `checker` belongs to this test and is lent to one surface after another, so each loan is
    // ended before its surface goes out of scope.
    s.image_borrow(nullptr);
  }
  // Shadings, rounded surface, marks, meter, divider, colour box, frame.
  for (int style = 2; style <= 5; ++style) {
    Rect r(10 + (style - 2) * 70, 480, 70 + (style - 2) * 70, 530);
    k.rect_fill_shaded(r, style, kSand, 2);
    cell_check(r);
  }
  Surface sand;
  sand.set_solid_color(kSand);
  Rect rounded(300, 480, 400, 530);
  k.surface_paint_rounded(rounded, sand, 2, 0.3);
  cell_check(rounded);
  // From here on only the meter is passed to `cell_check`; the marks, divider, boxes, frames and
  // lines are there for the eye and do not affect the test's result.
  k.check_box_draw(Rect(420, 480, 450, 510), Color::from_rgb(255, 255, 250), Color::from_rgb(0, 100, 0), 0x80);
  k.check_box_draw(Rect(460, 480, 490, 510), Color::from_rgb(255, 255, 250), Color::from_rgb(0, 100, 0), 0);
  k.radio_draw(Rect(500, 480, 530, 510), Color::from_rgb(60, 60, 160), Color::from_rgb(200, 30, 30), 0x80);
  k.radio_draw(Rect(540, 480, 570, 510), Color::from_rgb(60, 60, 160), Color::from_rgb(200, 30, 30), 0);
  k.close_mark_draw(Rect(580, 480, 610, 510), Color::from_rgb(180, 20, 20));
  Surface fill;
  fill.ctype = kSurfaceHorizontalGradient;
  fill.color1 = Color::from_rgb(120, 220, 120);
  fill.color2 = Color::from_rgb(20, 120, 40);
  Rect meter(630, 480, 830, 505);
  k.meter_draw(meter, sand, 2, 0.6, fill, 0);
  cell_check(meter);
  Rect divider(630, 515, 830, 522);
  k.surface_divider_draw(divider, fill, 0.5);
  k.color_box_draw(Rect(850, 480, 900, 530), Color::from_rgb(90, 150, 210), Canvas::kBorderRounded, 3);
  k.round_frame_draw(Rect(10, 550, 200, 640), Color::from_rgb(90, 90, 160), 6, nullptr, 0);
  // The gap straddles the top edge of the next frame, which runs along y = 550.
  Rect gap(260, 548, 320, 560);
  k.round_frame_draw(Rect(220, 550, 410, 640), Color::from_rgb(90, 90, 160), 2, &gap, 3);
  k.bevel_draw(Rect(430, 550, 560, 640), kSand, Canvas::kBorderRounded | Canvas::kBorderOutline, 6);
  k.cross_draw(Rect(580, 550, 640, 610), Color::from_rgb(160, 0, 0), static_cast<int>(0x80000000u));
  k.crosshair_draw(700, 590, Color::from_rgb(0, 0, 0));
  k.arrow_draw(Point(900, 560), Point(760, 640), 3, Color::from_rgb(0, 90, 160));
  gdiplus_stop();
  EXPECT_EQ(painted, cells);

#ifdef PRAVIX_DRAW_BINARY_DIR
  std::string path = std::string(PRAVIX_DRAW_BINARY_DIR) + "/drawing-gallery.png";
  // Cairo works on the DIB's own memory and makes no copy, so the canvas must outlive this
  // surface. A row is 1000 pixels of 4 bytes, 4000 in all, and the RGB24 format ignores the fourth
  // byte of each pixel.
  cairo_surface_t* png = cairo_image_surface_create_for_data(static_cast<unsigned char*>(c.dib.bits),
                                                            CAIRO_FORMAT_RGB24, width, height, width * 4);
  EXPECT_EQ(cairo_surface_write_to_png(png, path.c_str()), CAIRO_STATUS_SUCCESS) << path;
  cairo_surface_destroy(png);
#endif
}

}  // namespace
