// The lighting effects, the colour adjustment and their undo record.
#include "skin_editor/effects/tw_surface_effects.h"

namespace {

// Turns a base colour and a few percentages into the type and four colours of a surface, scales
// those colours, and records them for undo. The record is separate from the two changing
// functions, so a caller has to take it before the change and restore it afterwards.
Color adjusted(Color c, double amount) { return c.brightness_adjusted(amount); }

}  // namespace

void lighting_effect_apply(Surface* surface, LightingEffect effect, Color c, const LightingAmounts& amounts) {
  if (!surface) return;
  // Percent to fraction: a brightness of 20 becomes 0.2. The base colour comes in by value, so
  // overwriting color1 cannot alter it midway.
  const double b = amounts.brightness * 0.01;
  switch (effect) {
    case LightingEffect::Cylinder:
      surface->ctype = kSurfaceTripleHorizontal;
      surface->color1 = c;
      surface->color2 = adjusted(c, b);
      surface->color3 = adjusted(c, -0.07);
      surface->color4 = adjusted(c, -0.4);
      break;
    case LightingEffect::Dome:
      // Only the edges and the centre: colours 3 and 4 keep what they held.
      surface->ctype = kSurfaceCenterGradient;
      surface->color1 = c;
      surface->color2 = adjusted(c, amounts.brightness * 0.0256);
      break;
    case LightingEffect::Pyramid:
      surface->ctype = kSurfaceEdgeGradient;
      surface->color1 = c;
      surface->color2 = adjusted(c, b);
      surface->color3 = c;
      surface->color4 = adjusted(c, -b);
      break;
    case LightingEffect::Split:
      surface->ctype = kSurfaceSplitHorizontal;
      surface->color1 = adjusted(c, b);
      surface->color2 = c;
      // With the dialog's starting numbers 20, 10 and 30, the four colours are the base at +0.2,
      // unchanged, at -0.1 and at -0.3.
      surface->color3 = adjusted(c, -amounts.middle * 0.01);
      surface->color4 = adjusted(c, -amounts.bottom * 0.01);
      break;
  }
  // Applies to each effect, which is why the undo record keeps itype along with the colours.
  surface->itype = kSurfaceImageNone;
}

void surface_colors_adjust(Surface* surface, const ColorAdjustment& adjustment) {
  if (!surface) return;
  Color* colors[] = {&surface->color1, &surface->color2, &surface->color3, &surface->color4};
  if (adjustment.luminosity) {
    for (Color* c : colors) c->lightness_scale(adjustment.luminosity_factor);
  }
  // Works on the colours the luminosity step has already changed, so the order of the two steps
  // counts when both are on.
  if (adjustment.saturation) {
    for (Color* c : colors) c->saturation_scale(adjustment.saturation_factor);
  }
}

// Holds one state only: a second call replaces the first.
void SurfaceColorsUndo::take(const Surface& before) {
  taken_ = true;
  ctype_ = before.ctype;
  itype_ = before.itype;
  colors_[0] = before.color1;
  colors_[1] = before.color2;
  colors_[2] = before.color3;
  colors_[3] = before.color4;
}

void SurfaceColorsUndo::restore(Surface* surface) const {
  // Without an earlier take the surface is left alone, rather than being overwritten with an empty
  // record. The record stays after a restore and can be used again.
  if (!taken_ || !surface) return;
  surface->ctype = ctype_;
  surface->itype = itype_;
  surface->color1 = colors_[0];
  surface->color2 = colors_[1];
  surface->color3 = colors_[2];
  surface->color4 = colors_[3];
}
