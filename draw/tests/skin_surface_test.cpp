#include <gtest/gtest.h>

#include <string>

#include "draw/tests/draw_test_support.h"
#include "draw/tw_skin_surface.h"

namespace {

Surface parsed(const char* text) {
  Surface s;
  s.parse_text(String(text));
  return s;
}

std::string formatted(const Surface& s) {
  String out;
  s.format(&out);
  return out.c_str();
}

TEST(SkinSurface, TheColourTypesAndTheirColours) {
  struct Case {
    uint32_t ctype;
    const char* name;
    bool color3, color4;
    Color average;  // of (0,0,0), (30,60,90), (60,120,180), (90,180,255)
  } cases[] = {
      {0, "Solid color", false, false, rgb(0, 0, 0)},
      {1, "Vertical gradient", false, false, rgb(15, 30, 45)},
      {2, "Horizontal gradient", false, false, rgb(15, 30, 45)},
      {3, "Corner gradient", true, true, rgb(45, 90, 131)},
      {4, "Double vertical gradient", true, false, rgb(30, 60, 90)},
      {5, "Double horizontal gradient", true, false, rgb(30, 60, 90)},
      {6, "Triple vertical gradient", true, true, rgb(45, 90, 132)},
      {7, "Triple horizontal gradient", true, true, rgb(45, 90, 132)},
      {8, "Split vertical gradient", true, true, rgb(45, 90, 131)},
      {9, "Split horizontal gradient", true, true, rgb(45, 90, 131)},
      {10, "Center gradient", false, false, rgb(15, 30, 45)},
      {11, "Edge gradient", true, true, rgb(45, 90, 131)},
      {12, "Slope down gradient", true, false, rgb(30, 60, 90)},
      {13, "Slope up gradient", true, false, rgb(30, 60, 90)},
  };
  for (const Case& c : cases) {
    Surface s;
    s.ctype = c.ctype;
    s.color1 = rgb(0, 0, 0);
    s.color2 = rgb(30, 60, 90);
    s.color3 = rgb(60, 120, 180);
    s.color4 = rgb(90, 180, 255);
    EXPECT_STREQ(surface_color_type_name(c.ctype), c.name);
    EXPECT_EQ(s.uses_color3(), c.color3) << c.name;
    EXPECT_EQ(s.uses_color4(), c.color4) << c.name;
    EXPECT_EQ(s.average_color(), c.average) << c.name;
    // The text form writes the colours the type uses and reads them back.
    String text;
    s.format(&text);
    Surface back = parsed(text.c_str());
    EXPECT_EQ(back.ctype, c.ctype) << c.name;
    EXPECT_EQ(back.color2, c.ctype ? s.color2 : rgb(0, 0, 0)) << c.name;
    EXPECT_EQ(back.color3, c.color3 ? s.color3 : rgb(0, 0, 0)) << c.name;
    EXPECT_EQ(back.color4, c.color4 ? s.color4 : rgb(0, 0, 0)) << c.name;
    EXPECT_EQ(formatted(back), text.c_str()) << c.name;
  }
  EXPECT_EQ(surface_color_type_name(14), nullptr);
  const char* images[] = {"None", "Stretch", "Center", "Tile"};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_STREQ(surface_image_type_name(i), images[i]);
  EXPECT_EQ(surface_image_type_name(4), nullptr);
}

TEST(SkinSurface, ReadingTheTextForm) {
  struct Case {
    const char* text;
    uint32_t ctype, itype;
    Color color1, color2;
    int width;
    bool widthf_set;
    int stock;
    const char* imagefile;
    double bright;
  } cases[] = {
      {"10,20,30", 0, 0, rgb(10, 20, 30), rgb(0, 0, 0), Surface::kUnset, false, -1, "", 1.0},
      {"10,20,30;", 0, 0, rgb(10, 20, 30), rgb(0, 0, 0), Surface::kUnset, false, -1, "", 1.0},
      // No leading colour: color1 comes from its pair.
      {"ctype=1;color1='1,2,3';color2='4,5,6'", 1, 0, rgb(1, 2, 3), rgb(4, 5, 6), Surface::kUnset, false, -1, "", 1.0},
      // A color1 pair wins over the leading colour.
      {"7,8,9;color1='1,1,1'", 0, 0, rgb(1, 1, 1), rgb(0, 0, 0), Surface::kUnset, false, -1, "", 1.0},
      // "#" starts no leading colour.
      {"#102030;ctype=0", 0, 0, rgb(0, 0, 0), rgb(0, 0, 0), Surface::kUnset, false, -1, "", 1.0},
      // color2 is not read for a solid colour.
      {"1,2,3;color2='9,9,9'", 0, 0, rgb(1, 2, 3), rgb(0, 0, 0), Surface::kUnset, false, -1, "", 1.0},
      // Stretched images take no size.
      {"1,2,3;itype=1;width=40;imagefile='a.png'", 0, 1, rgb(1, 2, 3), rgb(0, 0, 0), Surface::kUnset, false, -1,
       "a.png", 1.0},
      // A factor wins over a size and leaves the size unset.
      {"1,2,3;itype=2;width=40;widthf=1.5;stock=0;imagefile='b.png'", 0, 2, rgb(1, 2, 3), rgb(0, 0, 0),
       Surface::kUnset, true, 0, "b.png", 1.0},
      // A positive stock texture leaves the file name out.
      {"1,2,3;itype=3;width=-50;stock=4;imagefile='c.png';bright=0.5", 0, 3, rgb(1, 2, 3), rgb(0, 0, 0), -50, false, 4,
       "", 0.5},
      // Without an image, brightness is not read.
      {"1,2,3;bright=0.5", 0, 0, rgb(1, 2, 3), rgb(0, 0, 0), Surface::kUnset, false, -1, "", 1.0},
      // A bad leading colour reads as black; the list goes on.
      {"300,2,3;ctype=2;color2='4,5,6'", 2, 0, rgb(0, 0, 0), rgb(4, 5, 6), Surface::kUnset, false, -1, "", 1.0},
  };
  for (const Case& c : cases) {
    Surface s = parsed(c.text);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(s.ctype, c.ctype);
    EXPECT_EQ(s.itype, c.itype);
    EXPECT_EQ(s.color1, c.color1);
    EXPECT_EQ(s.color2, c.color2);
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.widthf_set, c.widthf_set);
    EXPECT_EQ(s.stock, c.stock);
    EXPECT_STREQ(s.imagefile.c_str(), c.imagefile);
    EXPECT_DOUBLE_EQ(s.bright, c.bright);
  }
  // Offsets belong to tiled images only.
  Surface tiled = parsed("0,0,0;itype=3;offsetx=2;offsety=-3;offsetd=4");
  EXPECT_EQ(tiled.offsetx, 2);
  EXPECT_EQ(tiled.offsety, -3);
  EXPECT_EQ(tiled.offsetd, 4);
  EXPECT_EQ(parsed("0,0,0;itype=2;offsetx=2").offsetx, 0);
  // The reader starts at the stream's start wherever it stands.
  Streng stream;
  stream.buffer = String("5,6,7");
  stream.seek(3);
  Surface s;
  s.parse(stream);
  EXPECT_EQ(s.color1, rgb(5, 6, 7));
}

TEST(SkinSurface, WritingTheTextForm) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      // The built-in skin's forms come back as they were.
      {"207,214,223", "207,214,223"},
      {"50,114,210;ctype=4;color2='50,114,210';color3='98,147,220'",
       "50,114,210;ctype=4;color2='50,114,210';color3='98,147,220'"},
      {"218,226,236;ctype=9;color2='209,218,231';color3='201,212,227';color4='168,185,208'",
       "218,226,236;ctype=9;color2='209,218,231';color3='201,212,227';color4='168,185,208'"},
      {"1,2,3;itype=3;width=-50;height=20;offsetx=2;stock=4;bright=1.25",
       "1,2,3;itype=3;width=-50;height=20;offsetx=2;stock=4;bright=1.25"},
      {"1,2,3;itype=2;widthf=0.5;heightf=2;imagefile='d:\\\\skins\\\\x.png'",
       "1,2,3;itype=2;widthf=0.5;heightf=2;imagefile='d:\\\\skins\\\\x.png'"},
      // What is not in force is not written.
      {"1,2,3;ctype=0;color2='4,5,6';bright=0.5", "1,2,3"},
      {"1,2,3;ctype=1;color2='4,5,6';color3='7,8,9'", "1,2,3;ctype=1;color2='4,5,6'"},
      {"1,2,3;itype=1;width=5;imagefile='e.png';bright=1", "1,2,3;itype=1;imagefile='e.png'"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatted(parsed(c.in)), c.out) << c.in;
  // A surface of type 0 without an image writes its colour only, whatever
  // else it holds.
  Surface s;
  s.color1 = rgb(4, 5, 6);
  s.bright = 0.5;
  s.width = 10;
  EXPECT_EQ(formatted(s), "4,5,6");
  // The text is appended.
  String out("x=");
  s.format(&out);
  EXPECT_STREQ(out.c_str(), "x=4,5,6");
}

TEST(SkinSurface, ValuesImagesAndSizes) {
  Surface s;
  EXPECT_EQ(s.color1, rgb(0, 0, 0));
  s.set_solid_color(rgb(1, 2, 3));
  EXPECT_TRUE(s.is_solid_color(rgb(1, 2, 3)));
  EXPECT_FALSE(s.is_solid_color(rgb(1, 2, 4)));
  s.set_triple_gradient(rgb(10, 10, 10), rgb(20, 20, 20), rgb(10, 10, 10), rgb(0, 0, 0));
  EXPECT_EQ(s.ctype, kSurfaceTripleHorizontal);
  EXPECT_FALSE(s.is_solid_color(rgb(10, 10, 10)));
  EXPECT_EQ(s.average_color(), rgb(11, 11, 11));  // (10 + 20 + 20 + 10 + 10 + 0) / 6

  // Sizes: a percentage of the area, the image's own, factors.
  s.width = -50;
  EXPECT_EQ(s.image_size(Size(301, 10)).width, 150);
  EXPECT_EQ(s.image_size(Size(301, 10)).height, Surface::kUnset);
  Picture* p = s.image_create();
  ASSERT_TRUE(p->pixels.create(8, 6, 24));
  s.width = Surface::kUnset;
  EXPECT_EQ(s.image_size(Size(100, 100)), Size(8, 6));  // top-down rows count as a height
  s.widthf_set = true;
  s.widthf = 1.5f;
  s.heightf_set = true;
  s.heightf = 0.25f;
  EXPECT_EQ(s.image_size(Size(100, 100)), Size(12, 2));  // 1.5 rounds away from zero

  // Copies deep-copy an owned picture and share a borrowed one.
  p->pixels.pixel_set(0, 0, rgb(9, 9, 9).word());
  Surface copy = s;
  ASSERT_NE(copy.image.get(), nullptr);
  EXPECT_NE(copy.image.get(), s.image.get());
  EXPECT_EQ(copy.image->pixels.pixel_color_get(0, 0), rgb(9, 9, 9));
  Picture shared;
  Surface borrowing;
  borrowing.image_borrow(&shared);
  Surface second = borrowing;
  EXPECT_EQ(second.image.get(), &shared);
  EXPECT_FALSE(second.image.owned);

  // reset keeps the image; clear drops it; reset_keep_color keeps color1.
  copy.reset();
  EXPECT_NE(copy.image.get(), nullptr);
  EXPECT_EQ(copy.width, Surface::kUnset);
  copy.color1 = rgb(7, 7, 7);
  copy.reset_keep_color();
  EXPECT_EQ(copy.image.get(), nullptr);
  EXPECT_EQ(copy.color1, rgb(7, 7, 7));

  // Images from bitmaps and other surfaces are owned copies.
  Surface target;
  target.image_copy_from(s);
  ASSERT_NE(target.image.get(), nullptr);
  EXPECT_TRUE(target.image.owned);
  EXPECT_EQ(target.image->pixels.width, 8);
  Bitmap solid = bitmap_made(2, 2, 24, [](int, int) { return Color::from_rgb(0, 0, 200).word(); });
  target.image_from_bitmap(solid);
  EXPECT_EQ(target.image_average_color(), rgb(0, 0, 200));
  target.image_from_bitmap(Bitmap());
  EXPECT_EQ(target.image.get(), nullptr);
  EXPECT_TRUE(target.image_average_color().is_none());
  target.image_copy_from(target);  // itself: nothing
  target.image_copy_from(Surface());
  EXPECT_EQ(target.image.get(), nullptr);
}

}  // namespace
