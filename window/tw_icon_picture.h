// Icons made from pictures: a window's icon is a Picture, turned into an
// icon at the screen's size and colour depth when one is needed. This file
// holds the conversion: the key an icon is cached under, the row sizes of
// its bitmaps, the AND mask with the matching colour bits, read from the
// picture's renditions, and the icon made from them, kept in the picture's
// icon cache.
#pragma once

#include <cstdint>
#include <vector>

#include "core/tw_geometry.h"
#include "core/tw_string.h"
#include "platform/user.h"

class Canvas;
class Picture;

// The cache key of the icon of a picture at a size and brightness:
// "w~h~32" when a 32-bit picture meets a 32-bit screen (the alpha channel
// carries the transparency), else "w~h~d" with the screen depth raised to at
// least 16; then "~" and the brightness x 256, so that icons of one size at
// two brightnesses are two icons.
String icon_cache_key(Size size, int screen_depth, int picture_depth, double brightness);
// The colour depth of the icon's bits: 32 for a 32-bit picture on a 32-bit
// screen, else the screen depth raised to at least 16.
int icon_depth(int screen_depth, int picture_depth);

// Row sizes: colour rows are padded to 4 bytes, mask rows (1 bit a pixel)
// to 2 bytes.
int icon_color_row_bytes(int width, int depth);
int icon_mask_row_bytes(int width);

// Alpha below this makes a pixel of a 32-bit picture transparent.
constexpr int kIconAlphaOpaque = 0x5A;
// A colour nearer than this to the transparent colour (Color::distance) is
// transparent.
constexpr int kIconTransparentDistance = 8;

// The pixels an icon is made from, all rows top-down.
struct IconSource {
  Size size;
  int depth = 0;                     // 16 (5-5-5), 24 or 32 (blue, green, red, unused)
  uint8_t* color = nullptr;          // colour rows at depth; transparent pixels are made black
  const uint8_t* alpha32 = nullptr;  // 32-bit rows of a 32-bit picture (alpha in the 4th byte), or null
  bool picture_is_32bit = false;
  uint32_t transparent_color = 0xFFFFFFFF;  // 0x00BBGGRR; above 0x00FFFFFF none
};

// Fills the AND mask (a set bit is a transparent pixel, the leftmost pixel
// in each byte's most significant bit) and blackens the transparent pixels'
// colour bits. A 32-bit picture is transparent where its alpha is below
// 0x5A, or without alpha rows where its colour is near the transparent
// colour; another picture only by its transparent colour. A picture with
// neither leaves the mask empty. False for a depth other than 16, 24 or 32
// or a size that is not positive.
bool icon_mask_make(IconSource& source, std::vector<uint8_t>* mask);

// An icon's bits, ready for the system's icon creation: one plane at depth,
// the AND mask and the colour (XOR) rows, both top-down.
struct IconBits {
  Size size;
  int depth = 0;
  std::vector<uint8_t> mask;
  std::vector<uint8_t> color;
};

// The bits of the picture's icon at a size and brightness for a screen of
// the depth: a 32-bit picture on a 32-bit screen gives its 32-bit rendition
// and an empty mask (the alpha channel carries the transparency); any other
// gives the rendition for the reference read at the icon depth, with the
// mask made by alpha (a 32-bit picture's 32-bit rendition) or by the
// picture's transparent colour. False, with nothing made, for an empty
// picture, a size that is not positive or a rendition that cannot be made
// or read in full.
bool picture_icon_bits_make(Picture& picture, Canvas& reference, int screen_depth, Size size, double brightness,
                            IconBits* out);

// The icon of the picture at a size (in pixels) and brightness (1.0:
// unchanged) for the canvas's device, at its colour depth. Made once per
// cache key through the system's icon creation and kept in the picture's
// icon cache, which owns it: callers never destroy it. Null for an empty
// picture, a size that is not positive, a canvas without a device context
// or bits that cannot be made.
HICON picture_icon_get(Picture& picture, Canvas& canvas, Size size, double brightness);
