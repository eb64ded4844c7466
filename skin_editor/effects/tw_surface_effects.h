// The surface editor's colour operations: the four lighting effects that
// turn one colour into a shaded gradient, the luminosity and saturation
// scaling of all four colours, and what an undo of either needs. They only
// change values of a Surface; showing and applying the result is the
// editor's.
#pragma once

#include <cstdint>

#include "draw/tw_color.h"
#include "draw/tw_skin_surface.h"

enum class LightingEffect : int32_t {
  Cylinder = 0,
  Dome = 1,
  Pyramid = 2,
  Split = 3,
};

// The numbers of an effect's dialog. Cylinder, Dome and Pyramid use only
// `brightness`; Split reads it as its top edge.
struct LightingAmounts {
  int32_t brightness = 20;
  int32_t middle = 10;  // Split: the darkness of the centre split
  int32_t bottom = 30;  // Split: the darkness of the bottom edge
};

// The colours, the colour type and the image type an effect gives a surface
// of colour c. The image type becomes None; everything else stays.
void lighting_effect_apply(Surface* surface, LightingEffect effect, Color c, const LightingAmounts& amounts);

// What "Adjust Colors" does: each of the four colours (also those the colour
// type leaves unused) lightness-scaled when `luminosity` is on, then
// saturation-scaled when `saturation` is on.
struct ColorAdjustment {
  bool luminosity = false;
  double luminosity_factor = 1.0;
  bool saturation = false;
  double saturation_factor = 1.0;
};
void surface_colors_adjust(Surface* surface, const ColorAdjustment& adjustment);

// The part of a surface that the effects and the adjustment change, taken
// before the change so that an undo puts back exactly what was there.
class SurfaceColorsUndo {
 public:
  SurfaceColorsUndo() = default;
  explicit SurfaceColorsUndo(const Surface& before) { take(before); }
  void take(const Surface& before);
  // Puts the taken values back into the surface (nothing when none were
  // taken).
  void restore(Surface* surface) const;
  bool is_taken() const { return taken_; }

 private:
  bool taken_ = false;
  uint32_t ctype_ = kSurfaceSolid;
  uint32_t itype_ = kSurfaceImageNone;
  Color colors_[4];
};
