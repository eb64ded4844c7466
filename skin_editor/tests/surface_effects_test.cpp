// The lighting effects and the colour adjustment on real surfaces: the
// colours and types each effect gives, the shading the painted result
// shows, the undo record that puts back exactly what was there, and the
// adjustment's checks and factors.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "draw/tests/draw_test_support.h"
#include "draw/tw_skin_surface.h"
#include "skin_editor/effects/tw_surface_effects.h"

namespace {

const Color kGrey = Color::from_rgb(100, 100, 100);
const Color kTeal = Color::from_rgb(40, 120, 130);

// The starting surfaces: a solid colour, and a gradient under a tiled image
// with all four colours set.
Surface solid_start() {
  Surface s;
  s.set_solid_color(Color::from_rgb(200, 10, 10));
  return s;
}
Surface gradient_start() {
  Surface s;
  s.ctype = kSurfaceCornerGradient;
  s.color1 = Color::from_rgb(1, 2, 3);
  s.color2 = Color::from_rgb(4, 5, 6);
  s.color3 = Color::from_rgb(7, 8, 9);
  s.color4 = Color::from_rgb(10, 11, 12);
  s.itype = kSurfaceImageTile;
  s.imagefile = "wood.png";
  s.width = 16;
  s.height = -50;
  s.bright = 0.8;
  Picture* p = s.image_create();
  p->pixels = bitmap_made(2, 2, 24, [](int, int) { return 0x00FF00u; });
  return s;
}

std::string text_of(const Surface& s) {
  String out;
  s.format(&out);
  return std::string(out.c_str(), out.length);
}

int brightness_at(const DibCanvas& dib, int x, int y) {
  const uint32_t v = dib.px(x, y);
  return Color::from_rgb((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF).perceived_brightness();
}

struct EffectCase {
  const char* name;
  LightingEffect effect;
  LightingAmounts amounts;
  uint32_t ctype;
  // The expected colours; `keep` marks a colour the effect leaves alone.
  Color c1, c2, c3, c4;
  bool keep3_4;
};

TEST(LightingEffects, EachEffectGivesItsColoursTypesAndNoImageOnSolidAndGradientSurfaces) {
  const Color c = kGrey;
  const EffectCase cases[] = {
      {"cylinder", LightingEffect::Cylinder, {20, 0, 0}, 7, c, c.brightness_adjusted(0.2),
       c.brightness_adjusted(-0.07), c.brightness_adjusted(-0.4), false},
      {"dome", LightingEffect::Dome, {25, 0, 0}, 10, c, c.brightness_adjusted(0.64), Color(), Color(), true},
      {"bowl", LightingEffect::Dome, {-25, 0, 0}, 10, c, c.brightness_adjusted(-0.64), Color(), Color(), true},
      {"flat dome", LightingEffect::Dome, {0, 0, 0}, 10, c, c, Color(), Color(), true},
      {"pyramid", LightingEffect::Pyramid, {20, 0, 0}, 11, c, c.brightness_adjusted(0.2), c,
       c.brightness_adjusted(-0.2), false},
      {"white and black pyramid", LightingEffect::Pyramid, {100, 0, 0}, 11, c, Color::from_rgb(255, 255, 255), c,
       Color::from_rgb(0, 0, 0), false},
      {"split", LightingEffect::Split, {20, 10, 30}, 9, c.brightness_adjusted(0.2), c, c.brightness_adjusted(-0.1),
       c.brightness_adjusted(-0.3), false},
  };
  for (const EffectCase& k : cases) {
    for (int start = 0; start < 2; ++start) {
      SCOPED_TRACE(std::string(k.name) + (start ? " on a gradient" : " on a solid colour"));
      const Surface before = start ? gradient_start() : solid_start();
      Surface s = before;
      lighting_effect_apply(&s, k.effect, c, k.amounts);
      EXPECT_EQ(s.ctype, k.ctype);
      EXPECT_EQ(s.itype, static_cast<uint32_t>(kSurfaceImageNone));
      EXPECT_EQ(s.color1, k.c1);
      EXPECT_EQ(s.color2, k.c2);
      EXPECT_EQ(s.color3, k.keep3_4 ? before.color3 : k.c3);
      EXPECT_EQ(s.color4, k.keep3_4 ? before.color4 : k.c4);
      // What the effect does not touch stays.
      EXPECT_EQ(std::string(s.imagefile.c_str()), std::string(before.imagefile.c_str()));
      EXPECT_EQ(s.width, before.width);
      EXPECT_EQ(s.height, before.height);
      EXPECT_EQ(s.bright, before.bright);
    }
  }
  // The dome's centre is lighter than its edges, the bowl's darker.
  EXPECT_GT(c.brightness_adjusted(0.64).lightness(), c.lightness());
  EXPECT_LT(c.brightness_adjusted(-0.64).lightness(), c.lightness());
}

TEST(LightingEffects, PaintedResultsShowTheirShading) {
  // Each effect on a gradient surface with its image, painted into 40 x 60.
  constexpr int kW = 40, kH = 60;
  struct Probe {
    LightingEffect effect;
    LightingAmounts amounts;
  };
  for (const Probe& p : {Probe{LightingEffect::Cylinder, {20, 0, 0}}, Probe{LightingEffect::Dome, {25, 0, 0}},
                         Probe{LightingEffect::Dome, {-25, 0, 0}}, Probe{LightingEffect::Pyramid, {30, 0, 0}},
                         Probe{LightingEffect::Split, {20, 10, 30}}}) {
    SCOPED_TRACE(static_cast<int>(p.effect));
    Surface s = gradient_start();
    s.bright = 1.0;
    lighting_effect_apply(&s, p.effect, kTeal, p.amounts);
    CanvasOnDib c(kW, kH);
    ASSERT_TRUE(c.canvas.surface_render(Rect(0, 0, kW - 1, kH - 1), s, 1.0, 0));
    const int top = brightness_at(c.dib, kW / 2, 0);
    const int upper = brightness_at(c.dib, kW / 2, kH / 3);
    const int above_middle = brightness_at(c.dib, kW / 2, kH / 2 - 2);
    const int below_middle = brightness_at(c.dib, kW / 2, kH / 2 + 1);
    const int bottom = brightness_at(c.dib, kW / 2, kH - 1);
    const int centre = brightness_at(c.dib, kW / 2, kH / 2);
    const int corner = brightness_at(c.dib, 0, 0);
    // No green pixel: the image is gone.
    EXPECT_NE(c.dib.px(kW / 2, kH / 2), 0x00FF00u);
    switch (p.effect) {
      case LightingEffect::Cylinder:
        // The shine lies above the middle; the bottom edge is the darkest.
        EXPECT_GT(upper, top);
        EXPECT_LT(bottom, top);
        EXPECT_LT(bottom, upper);
        break;
      case LightingEffect::Dome:
        if (p.amounts.brightness > 0) {
          EXPECT_GT(centre, corner);
        } else {
          EXPECT_LT(centre, corner);
        }
        break;
      case LightingEffect::Pyramid:
        // The top face is lighter than the bottom face.
        EXPECT_GT(brightness_at(c.dib, kW / 2, 3), brightness_at(c.dib, kW / 2, kH - 4));
        break;
      case LightingEffect::Split:
        // Light top, the split's step at the middle, dark bottom.
        EXPECT_GT(top, bottom);
        EXPECT_GT(above_middle, below_middle);
        break;
    }
  }
}

TEST(LightingEffects, UndoPutsBackExactlyWhatWasThere) {
  for (int start = 0; start < 2; ++start) {
    for (int e = 0; e < 5; ++e) {
      SCOPED_TRACE(std::to_string(start) + "/" + std::to_string(e));
      const Surface before = start ? gradient_start() : solid_start();
      Surface s = before;
      Picture* image = s.image.get();
      SurfaceColorsUndo undo(s);
      if (e < 4) {
        lighting_effect_apply(&s, static_cast<LightingEffect>(e), kTeal, LightingAmounts{40, 20, 60});
      } else {
        surface_colors_adjust(&s, ColorAdjustment{true, 0.5, true, 2.0});
      }
      EXPECT_NE(text_of(s), text_of(before));
      undo.restore(&s);
      EXPECT_EQ(text_of(s), text_of(before));
      EXPECT_EQ(s.ctype, before.ctype);
      EXPECT_EQ(s.itype, before.itype);
      for (const auto& [now, was] : {std::pair{s.color1, before.color1}, std::pair{s.color2, before.color2},
                                     std::pair{s.color3, before.color3}, std::pair{s.color4, before.color4}}) {
        EXPECT_EQ(now.word(), was.word());  // all four bytes: "no colour" stays no colour
      }
      EXPECT_EQ(s.image.get(), image);
    }
  }
  // An empty record puts nothing back.
  Surface s = solid_start();
  SurfaceColorsUndo().restore(&s);
  EXPECT_EQ(text_of(s), text_of(solid_start()));
}

TEST(ColorAdjustment, ChecksAndFactorsDecideWhatChanges) {
  const Surface before = gradient_start();
  struct Case {
    ColorAdjustment adjustment;
    bool changes;
  };
  for (const Case& k : {Case{{false, 0.3, false, 3.0}, false}, Case{{true, 1.0, true, 1.0}, false},
                        Case{{true, 0.5, false, 1.0}, true}, Case{{false, 1.0, true, 0.2}, true}}) {
    Surface s = before;
    surface_colors_adjust(&s, k.adjustment);
    EXPECT_EQ(text_of(s) != text_of(before), k.changes);
  }
  // Luminosity first, then saturation, on all four colours, the unused
  // ones too (a solid surface's colours 2 to 4).
  Surface s;
  s.set_solid_color(kTeal);
  s.color2 = kTeal;
  s.color3 = kGrey;
  s.color4 = Color::from_rgb(250, 250, 250);
  surface_colors_adjust(&s, ColorAdjustment{true, 0.5, true, 0.5});
  EXPECT_EQ(s.color1, kTeal.lightness_scaled(0.5).saturation_scaled(0.5));
  EXPECT_EQ(s.color2, s.color1);
  EXPECT_EQ(s.color3, kGrey.lightness_scaled(0.5));
  EXPECT_EQ(s.color4.lightness(), Color::from_rgb(250, 250, 250).lightness() / 2);
}

}  // namespace
