/*
 * Pins down the exact arithmetic of a colour value packed into one 32-bit word, with red in the
 * lowest byte. Most expectations are written as full words or channel triples, because
 * neighbouring functions differ in whether they truncate or round and a change of one step must
 * show. The tests go from the packing through text, the hue, saturation and lightness form, and
 * blending, to the table of named colours, which is walked with an index held by the caller.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/tests/test_support.h"
#include "core/tw_string.h"
#include "draw/tests/draw_test_support.h"
#include "draw/tw_color.h"

namespace {

TEST(Color, WordLayoutIsAColorref) {
  Color c = rgb(0x12, 0x34, 0x56);
  EXPECT_EQ(c.word(), 0x563412u);
  EXPECT_EQ(Color::from_word(0x563412), c);
  EXPECT_FALSE(c.is_none());
  EXPECT_TRUE(Color::none().is_none());
  // The three colour bytes here are zero, as in black; the fourth byte alone makes the word count
  // as no colour.
  EXPECT_TRUE(Color::from_word(0x01000000).is_none());
  // Channels clamp; only the four-channel form sets the fourth byte.
  EXPECT_EQ(Color::from_rgb(-5, 300, 128).word(), 0x80FF00u);
  EXPECT_EQ(Color::from_rgba(1, 2, 3, 400).word(), 0xFF030201u);
  EXPECT_EQ(Color::from_rgb555(0x7FFF), rgb(255, 255, 255));
  // Each 5-bit channel is scaled by 255 / 31 and truncated: 16 gives 131.6, so 131, and 30 gives
  // 246.8, so 246. Copying the high bits into the low ones would give 132 and 247 instead.
  EXPECT_EQ(Color::from_rgb555((16 << 10) | (1 << 5) | 30), rgb(131, 8, 246));
}

TEST(Color, ParsesDecimalAndHexadecimalText) {
  // Hexadecimal text of three digits doubles each one, so #fa0 is FF, AA, 00. Other short text is
  // filled with zeros on the left: 12345 reads as 01, 23, 45. Failures differ too: broken decimal
  // text leaves black, while text that is neither form leaves kNoColor.
  struct Case {
    const char* text;
    bool ok;
    uint32_t word;  // what the colour holds afterwards
  } cases[] = {
      {" 10 , 20 ,\t30\r\n", true, 0x1E140A},  // blanks anywhere are dropped
      {"1 0,2 0,3 0", true, 0x1E140A},
      {"255,255,255 and more", true, 0xFFFFFF},
      {"10,20", false, 0},      // two numbers: black
      {"10,256,30", false, 0},  // above 255: black
      {"-10,20,30", false, 0},  // no sign: black
      {"10;20,30", false, 0},
      {"#ABC", true, 0xCCBBAA},
      {"#abcdef", true, 0xEFCDAB},
      {"abcdef", true, 0xEFCDAB},
      {"#1234567890", true, 0x563412},  // the first six digits
      {"12345", true, 0x452301},
      {"1234", true, 0x341200},
      {"12", true, 0x120000},
      {"#fa0", true, 0x00AAFF},
      {"#xyz", false, kNoColor},
      {"", false, kNoColor},
  };
  for (const Case& c : cases) {
    // The starting colour matches none of the expected words, so a failed parse that left the
    // colour untouched would be noticed.
    Color color = rgb(1, 2, 3);
    EXPECT_EQ(color.parse(String(c.text)), c.ok) << c.text;
    EXPECT_EQ(color.word(), c.word) << c.text;
  }
  Color wide;
  String w;
  w.assign_wide(u" #0A0B0C ");
  EXPECT_TRUE(wide.parse_wide(w));
  EXPECT_EQ(wide, rgb(10, 11, 12));
}

TEST(Color, FormatsAlwaysRedGreenBlue) {
  String s;
  Color c = rgb(10, 171, 255);
  c.decimal_format(&s);
  EXPECT_EQ(bytes_of(s), "10,171,255");
  c.html_format(&s);
  EXPECT_EQ(bytes_of(s), "#0AABFF");
  c.hex_format(&s);
  EXPECT_EQ(bytes_of(s), "0AABFF");
  Color back;
  // The string still holds the form without the leading #, which the parser has to accept for the
  // round trip to work.
  EXPECT_TRUE(back.parse(s));
  EXPECT_EQ(back, c);
}

// Hue runs over 0 to 255 for the full circle, so green, a third of the way round, is 85. Lightness
// is the mean of the largest and smallest channel, truncated: (255 + 0) / 2 gives 127.
TEST(Color, HslBytesAndTheirRebuild) {
  struct Case {
    Color c;
    int hue, saturation, lightness;
  } cases[] = {
      {rgb(255, 0, 0), 0, 255, 127},     {rgb(0, 255, 0), 85, 255, 127},   {rgb(0, 0, 255), 170, 255, 127},
      {rgb(128, 128, 128), 0, 0, 128},   {rgb(255, 128, 0), 21, 255, 127}, {rgb(200, 150, 100), 21, 120, 150},
      {rgb(10, 20, 250), 168, 243, 130},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.c.hue_byte(), c.hue) << c.c.word();
    EXPECT_EQ(c.c.saturation_byte(), c.saturation) << c.c.word();
    EXPECT_EQ(c.c.lightness(), c.lightness) << c.c.word();
  }
  // The rebuild with the rounded constants, through the bytes.
  EXPECT_EQ(Color::from_hsl_bytes(0, 255, 127), rgb(254, 0, 0));
  // The trip through bytes loses a step: lightness 127 stands for twice 127 at full saturation, so
  // 255 comes back as 254.
  EXPECT_EQ(Color::from_hsl_bytes(85, 255, 127), rgb(0, 254, 0));
  EXPECT_EQ(Color::from_hsl_bytes(0, 0, 200), rgb(200, 200, 200));
  EXPECT_EQ(Color::from_hsl(0.5, 1.0, 0.5), rgb(0, 255, 255));
  EXPECT_EQ(rgb(255, 255, 255).perceived_brightness(), 255);
  // Blue counts 86 here, though its lightness byte is 127, so the two measures cannot replace each
  // other.
  EXPECT_EQ(rgb(0, 0, 255).perceived_brightness(), 86);
}

TEST(Color, LightnessBrightnessAndSaturationMoves) {
  const Color samples[] = {rgb(0, 0, 0), rgb(255, 255, 255), rgb(200, 30, 90), rgb(12, 200, 180)};
  for (Color c : samples) {
    EXPECT_EQ(c.brightness_adjusted(1.0), rgb(255, 255, 255));
    // Full darkening must reach black even from white, where the cap of 128 checked further down
    // would stop at 127.
    EXPECT_EQ(c.brightness_adjusted(-1.0), rgb(0, 0, 0));
    EXPECT_EQ(c.brightness_adjusted(0), c);
    // A factor of 1 has to return the exact colour, without the step that a rebuild from bytes can
    // lose.
    EXPECT_EQ(c.lightness_scaled(1), c);
    EXPECT_EQ(c.saturation_scaled(1), c);
  }
  EXPECT_EQ(rgb(0, 0, 0).lightness_scaled(0.3), rgb(0, 0, 0));
  EXPECT_EQ(rgb(255, 255, 255).lightness_scaled(0.5), rgb(127, 127, 127));
  // Grey 100 (perceived 100): lightening moves by 155 x, darkening by 100 x.
  EXPECT_EQ(rgb(100, 100, 100).brightness_adjusted(0.5), rgb(177, 177, 177));
  EXPECT_EQ(rgb(100, 100, 100).brightness_adjusted(-0.5), rgb(50, 50, 50));
  // Darkening is capped at 128 for bright colours.
  EXPECT_EQ(rgb(240, 240, 240).brightness_adjusted(-0.5), rgb(176, 176, 176));
  EXPECT_EQ(rgb(200, 100, 100).saturation_adjusted(-1), rgb(150, 150, 150));
  EXPECT_EQ(rgb(200, 100, 100).saturation_scaled(0), rgb(150, 150, 150));
  Color c = rgb(40, 40, 40);
  c.lightness_set(300);
  EXPECT_EQ(c, rgb(255, 255, 255));
  // The opposite lies 128 steps away, toward the side with room: 20 + 128 = 148, and 220 - 128 =
  // 92.
  EXPECT_EQ(rgb(20, 20, 20).lightness_opposite(), rgb(148, 148, 148));
  EXPECT_EQ(rgb(220, 220, 220).lightness_opposite(), rgb(92, 92, 92));
  // A light result is darkened, a dark one lightened.
  EXPECT_EQ(Color::contrast_from(rgb(220, 220, 220), 0.5, 0), rgb(156, 156, 156));
  // Lightening covers half of the 235 steps up to white: 20 + 117.5, truncated to 137.
  EXPECT_EQ(Color::contrast_from(rgb(20, 20, 20), 0.5, 0), rgb(137, 137, 137));
  // Both colours have 128 as largest and 127 as smallest channel, so their lightness bytes are
  // equal; one step of red decides.
  EXPECT_TRUE(rgb(128, 128, 127).is_light());
  EXPECT_FALSE(rgb(127, 128, 127).is_light());
}

TEST(Color, BlendsAveragesAndAlpha) {
  // Truncation against rounding: 0 + 255 x 0.5 = 127.5.
  EXPECT_EQ(Color::blend(0.5, rgb(0, 0, 0), rgb(255, 255, 255)), rgb(127, 127, 127));
  EXPECT_EQ(Color::mix(rgb(0, 0, 0), rgb(255, 255, 255), 0.5), rgb(128, 128, 128));
  // The difference is what gets truncated: 255 plus -127.5 cut to -127 gives 128, not 127.
  EXPECT_EQ(Color::blend(0.5, rgb(255, 255, 255), rgb(0, 0, 0)), rgb(128, 128, 128));  // toward zero
  EXPECT_EQ(Color::blend_float(rgb(0, 10, 20), rgb(100, 110, 120), 0.25f), rgb(25, 35, 45));
  Color m = rgb(0, 0, 0);
  m.mix_toward(rgb(200, 100, 50), 0.1);
  EXPECT_EQ(m, rgb(20, 10, 5));
  EXPECT_TRUE(Color::average(nullptr, 0).is_none());
  const Color three[] = {rgb(10, 20, 30), rgb(20, 30, 40), rgb(31, 41, 51)};
  EXPECT_EQ(Color::average(three, 3), rgb(20, 30, 40));
  EXPECT_EQ(Color::average2(rgb(1, 2, 3), rgb(2, 4, 6)), rgb(1, 3, 4));
  EXPECT_EQ(Color::average4(rgb(1, 1, 1), rgb(1, 1, 1), rgb(1, 1, 1), rgb(2, 2, 2)), rgb(1, 1, 1));
  // The distance adds the absolute channel differences: 10 + 10 + 5 = 25.
  EXPECT_EQ(Color::distance(rgb(10, 20, 30), rgb(20, 10, 35)), 25);
  Color under = Color::from_rgba(0, 0, 255, 255);
  under.alpha_over(Color::from_rgba(255, 0, 0, 128));
  EXPECT_EQ(under.word(), Color::from_rgba(128, 0, 127, 255).word());
  Color clear = Color::from_rgba(0, 0, 0, 0);
  clear.alpha_over(Color::from_rgba(200, 100, 50, 64));
  // Over a fully clear colour the result keeps channels already multiplied by alpha, and rounded:
  // 50 x 64 / 255 = 12.5 and a little more gives 13.
  EXPECT_EQ(clear.word(), Color::from_rgba(50, 25, 13, 64).word());
}

TEST(Color, NamedColoursInTheirOwnOrder) {
  String name;
  // The stale 55 shows that color_name_first ignores the incoming index. It returns entry 0 and
  // leaves the index on the next entry to read.
  int index = 55;
  EXPECT_EQ(color_name_first(&index, &name), rgb(255, 191, 0));
  EXPECT_EQ(bytes_of(name), "Amber");
  EXPECT_EQ(index, 1);
  int count = 1;
  std::string before_beige;
  while (!color_name_next(&index, &name).is_none()) {
    ++count;
    if (bytes_of(name) == "Beige") {
      // Black comes before Beige, so the table is not in strict alphabetical order and must not be
      // searched as if it were.
      EXPECT_EQ(before_beige, "Black");
    }
    before_beige = bytes_of(name);
  }
  EXPECT_EQ(count, kNamedColorCount);
  struct Case {
    int index;
    const char* name;
    Color color;
  } cases[] = {
      {12, "Blue, Cornflower", rgb(21, 27, 141)},
      {47, "Cyan", rgb(0, 224, 224)},
      {127, "Yellow", rgb(210, 210, 0)},
      {129, "Yellow, Dark", rgb(144, 144, 0)},
  };
  for (const Case& c : cases) {
    index = c.index;
    EXPECT_EQ(color_name_next(&index, &name), c.color) << c.name;
    EXPECT_EQ(bytes_of(name), c.name);
  }
  // Entry 129 is the last one. Past it the call returns no colour and leaves the caller's name as
  // it was.
  index = 130;
  name = "kept";
  EXPECT_TRUE(color_name_next(&index, &name).is_none());
  EXPECT_EQ(bytes_of(name), "kept");
}

}  // namespace
