#include <gtest/gtest.h>

#include <string>

#include "draw/tests/draw_test_support.h"
#include "draw/tw_surface_objects.h"
#include "platform/gdi_surface.h"
#include "system/tests/fake_ticks.h"

namespace {

int g_warnings = 0;
void warning_counted() { ++g_warnings; }

class GdiObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_defaults_ready();
    g_warnings = 0;
    low_resources_warning_hook_set(warning_counted);
  }
  void TearDown() override { low_resources_warning_hook_set(nullptr); }
};

std::string region_art(HRGN r, int width, int height) {
  std::string out;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) out += PtInRegion(r, x, y) ? '#' : '.';
    out += '\n';
  }
  return out;
}

// One horizontal line of 16 pixels drawn with a pen, as '#' and '.'.
std::string pen_line(HPEN pen) {
  DibCanvas c(16, 1);
  HGDIOBJ old = SelectObject(c.dc, pen);
  MoveToEx(c.dc, 0, 0, nullptr);
  LineTo(c.dc, 16, 0);
  SelectObject(c.dc, old);
  std::string out;
  for (int x = 0; x < 16; ++x) out += c.px(x, 0) == kWhite ? '.' : '#';
  return out;
}

TEST_F(GdiObjects, PensByStyleAndWidth) {
  Pen pen;
  ASSERT_NE(pen.create_solid(Color::from_rgb(1, 2, 3), 3), nullptr);
  EXPECT_EQ(pen.width, 3);
  // No colour: the held pen goes and none comes, without a warning.
  HPEN held = pen.get();
  EXPECT_EQ(pen.create_solid(Color::none(), 1), nullptr);
  EXPECT_EQ(GetObjectType(held), 0u);
  EXPECT_EQ(pen.handle, nullptr);

  struct Case {
    int style, width;
    int kept_width;
    DWORD type;
  } cases[] = {
      {PS_SOLID, 2, 2, OBJ_PEN},
      {PS_DASH, 1, 0, OBJ_PEN},      // a cosmetic dashed pen of width 0
      {PS_DOT, 0, 0, OBJ_PEN},
      {PS_DASH, 3, 3, OBJ_EXTPEN},   // a geometric dashed pen
      {PS_NULL, 2, 2, OBJ_EXTPEN},
  };
  for (const Case& c : cases) {
    ASSERT_NE(pen.create(c.style, Color::from_rgb(0, 0, 0), c.width), nullptr) << c.style;
    EXPECT_EQ(pen.width, c.kept_width) << c.style;
    EXPECT_EQ(GetObjectType(pen.handle), c.type) << c.style;
  }
  // Copies duplicate the handle.
  pen.create(PS_DOT, Color::from_rgb(0, 0, 255), 0);
  Pen copy(pen);
  EXPECT_NE(copy.handle, pen.handle);
  LOGPEN a{}, b{};
  GetObjectA(pen.handle, sizeof(a), &a);
  GetObjectA(copy.handle, sizeof(b), &b);
  EXPECT_EQ(a.lopnStyle, b.lopnStyle);
  EXPECT_EQ(a.lopnColor, b.lopnColor);
  EXPECT_EQ(g_warnings, 0);
}

TEST_F(GdiObjects, FailedCreationsWarnUnlessTheParameterWasInvalid) {
  Pen pen;
  DWORD zeros[4] = {0, 0, 0, 0};
  EXPECT_EQ(pen.create_extended(Color::from_rgb(0, 0, 0), zeros, 4, 2, -1), nullptr);
  EXPECT_EQ(g_warnings, 0);  // ERROR_INVALID_PARAMETER is no shortage
  Pen dead;
  dead.handle = CreatePen(PS_SOLID, 0, 0);
  DeleteObject(dead.handle);  // a handle that no longer answers
  Pen copy;
  EXPECT_FALSE(copy.copy_from(dead));
  EXPECT_EQ(g_warnings, 1);
  dead.handle = nullptr;
}

TEST_F(GdiObjects, BrushesBySpec) {
  struct Case {
    int kind;
    bool made;
    UINT style;
    int hatch;
  } cases[] = {
      {0, true, BS_NULL, 0},        {1, true, BS_SOLID, 0},       {3, true, BS_HATCHED, HS_HORIZONTAL},
      {5, true, BS_HATCHED, HS_FDIAGONAL}, {8, true, BS_HATCHED, HS_DIAGCROSS}, {9, false, 0, 0},
  };
  Brush brush;
  for (const Case& c : cases) {
    BrushSpec spec;
    spec.kind = c.kind;
    spec.color = Color::from_rgb(10, 20, 30);
    brush.create_solid(Color::from_rgb(1, 1, 1));
    HBRUSH made = brush.create_from_spec(spec);
    EXPECT_EQ(made != nullptr, c.made) << c.kind;
    if (!made) continue;
    LOGBRUSH lb{};
    GetObjectA(made, sizeof(lb), &lb);
    EXPECT_EQ(lb.lbStyle, c.style) << c.kind;
    EXPECT_EQ(static_cast<int>(lb.lbHatch), c.hatch) << c.kind;
  }
  // A pattern: a packed 2 x 2 DIB of 24 bits, checked against its bytes.
  Bitmap tile = bitmap_made(2, 2, 24, [](int x, int y) { return (x + y) % 2 ? 0x0000FFu : 0xFF0000u; });
  BrushSpec pattern;
  pattern.kind = 2;
  pattern.pattern = tile.dib;
  ASSERT_NE(brush.create_from_spec(pattern), nullptr);
  DibCanvas c(4, 2);
  RECT r{0, 0, 4, 2};
  FillRect(c.dc, &r, brush.get());
  EXPECT_EQ(c.art({{kRed, 'r'}, {kBlue, 'b'}}), "brbr\nrbrb\n");
  pattern.pattern.set_length(pattern.pattern.length - 3);  // rows cut short
  EXPECT_EQ(brush.create_from_spec(pattern), nullptr);
  Brush copy(brush);
  EXPECT_EQ(copy.handle, nullptr);
  EXPECT_EQ(g_warnings, 0);
}

TEST_F(GdiObjects, RegionShapes) {
  Region r;
  ASSERT_TRUE(r.create_rect(Rect(1, 0, 3, 1)));  // right and bottom included
  EXPECT_EQ(region_art(r.get(), 5, 3), ".###.\n.###.\n.....\n");
  ASSERT_TRUE(r.create_ellipse(Rect(0, 0, 5, 3)));  // the ellipse fills the inclusive box
  RECT box;
  GetRgnBox(r.get(), &box);
  EXPECT_EQ(box.right, 6);
  EXPECT_EQ(box.bottom, 4);
  // A tab: rounded at the top, square at the bottom, as wide there as above.
  ASSERT_TRUE(r.create_tab(Rect(0, 0, 7, 5), Size(4, 4)));
  EXPECT_EQ(region_art(r.get(), 10, 7),
            ".######...\n"
            "########..\n"
            "########..\n"
            "########..\n"
            "########..\n"
            "########..\n"
            "..........\n");
  // A capsule 10 high, factor 0.5: round ends of width 10 beside a middle
  // inset by 5.
  ASSERT_TRUE(r.create_capsule(Rect(0, 0, 29, 9), 0.5));
  Region expected;
  expected.create_rect(Rect(5, 0, 24, 9));
  expected.add_ellipse(Rect(0, 0, 9, 9));
  expected.add_ellipse(Rect(20, 0, 29, 9));
  EXPECT_TRUE(EqualRgn(r.get(), expected.get()));
  EXPECT_TRUE(PtInRegion(r.get(), 15, 0));
  EXPECT_FALSE(PtInRegion(r.get(), 0, 0));
  EXPECT_TRUE(PtInRegion(r.get(), 0, 5));
  // Polygons from a vector of points.
  ValueVector<Point> triangle;
  triangle.add(Point(0, 0));
  triangle.add(Point(4, 0));
  triangle.add(Point(0, 4));
  ASSERT_TRUE(r.create_polygon_points(triangle, false));
  EXPECT_EQ(region_art(r.get(), 4, 4), "###.\n##..\n#...\n....\n");
}

TEST_F(GdiObjects, RegionArithmetic) {
  Region r;
  EXPECT_TRUE(r.add_region(nullptr));
  EXPECT_EQ(r.handle, nullptr);
  EXPECT_FALSE(r.subtract(nullptr));
  Region square;
  square.create_rect(Rect(0, 0, 3, 3));
  EXPECT_TRUE(r.add_region(square.get()));  // an empty holder becomes a copy
  EXPECT_NE(r.handle, square.handle);
  EXPECT_TRUE(r.add_rect(Rect(4, 0, 4, 0)));
  EXPECT_TRUE(r.subtract_rect(Rect(1, 1, 2, 2)));
  EXPECT_FALSE(r.subtract_rect(Rect(3, 3, 2, 2)));
  EXPECT_EQ(region_art(r.get(), 5, 4), "#####\n#..#.\n#..#.\n####.\n");
  EXPECT_TRUE(r.subtract_capsule(Rect(0, 0, 4, 3), 0.5));
  EXPECT_FALSE(PtInRegion(r.get(), 2, 0));
  EXPECT_TRUE(r.copy_from(nullptr));
  EXPECT_EQ(r.handle, nullptr);
  EXPECT_TRUE(r.ensure());
  RECT box;
  EXPECT_EQ(GetRgnBox(r.get(), &box), NULLREGION);
}

class SelectionOutlines : public FakeTicks {
 protected:
  void SetUp() override {
    FakeTicks::SetUp();
    settings_defaults_ready();
  }
};

// The default control font at 96 dots per inch makes the dash unit 1 pixel
// for pens one pixel wide: the table's entries are pixels.
TEST_F(SelectionOutlines, TheDottedOutlineIsPhaseZero) {
  Pen pen;
  ASSERT_NE(pen.create_dotted(Color::from_rgb(0, 0, 0), nullptr), nullptr);
  EXPECT_EQ(pen.width, 1);
  EXPECT_EQ(pen_line(pen.get()), "#....####....###");
}

// A step lands half a step back after a pause (now - 75), and 150 ms after
// the previous one otherwise.
TEST_F(SelectionOutlines, TheMarchingOutlineStepsAtMostEvery150Ms) {
  Pen pen;
  const Color black = Color::from_rgb(0, 0, 0);
  g_tick = 100000;
  pen.create_marching(black, 1);  // after a pause: the step is at 99925
  g_tick = 100100;
  pen.create_marching(black, 1);  // 175 ms on: a step, at 100075
  int phase = Pen::marching_phase();
  std::string first = pen_line(pen.get());
  g_tick = 100200;  // 100 ms later: the same phase
  EXPECT_FALSE(Pen::marching_due());
  pen.create_marching(black, 1);
  EXPECT_EQ(Pen::marching_phase(), phase);
  EXPECT_EQ(pen_line(pen.get()), first);
  g_tick = 100300;  // 200 ms after the step's call: the next phase
  EXPECT_TRUE(Pen::marching_due());
  pen.create_marching(black, 1);
  EXPECT_EQ(Pen::marching_phase(), (phase + 1) % 8);
  // The next phase is the same pattern one pixel later.
  std::string second = pen_line(pen.get());
  EXPECT_EQ(second.substr(1), first.substr(0, 15));
  // A long pause still advances by one step only.
  g_tick += 5000;
  pen.create_marching(black, 1);
  EXPECT_EQ(Pen::marching_phase(), (phase + 2) % 8);
  EXPECT_FALSE(Pen::marching_due());
}

}  // namespace
