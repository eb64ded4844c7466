// Painting a skin surface into a rectangle: its colour type through the
// gradient fills, its image stretched, centred or tiled, its brightness and
// border, and the composites controls use (glyph surfaces, meters, colour
// boxes, dividers).
#include "draw/tw_surface_paint.h"

#include <algorithm>
#include <cmath>

#include "draw/tw_border.h"
#include "draw/tw_canvas.h"
#include "draw/tw_shape.h"
#include "draw/tw_glyph.h"
#include "draw/tw_picture.h"
#include "draw/tw_skin_surface.h"
#include "draw/tw_surface_objects.h"

namespace {

// Null until the skin installs a provider. The provider is asked again on each call and nothing is
// cached here, so the answer may change from one call to the next.
const Surface* (*g_background_provider)() = nullptr;

// C++ remainders keep the sign of the dividend, so the second step lifts negative values: for v =
// -3 and m = 10 it computes -3 + 10 = 7. m must be positive.
int wrap(int v, int m) { return ((v % m) + m) % m; }

}  // namespace

void skin_background_surface_provider_set(const Surface* (*provider)()) { g_background_provider = provider; }

const Surface* skin_background_surface() { return g_background_provider ? g_background_provider() : nullptr; }

// Paints the colour fill first and the image over it. False means that something could not be
// drawn, but the rectangle may still have been painted, as with a missing image.
bool Canvas::surface_render(const Rect& rect, const Surface& surface, double brightness, int flags) {
  if (!hdc || rect.is_empty()) return false;
  double bright = surface.bright * brightness;
  // A stretched or tiled image takes up the whole rectangle, so the fill beneath it is skipped. A
  // centred image can leave margins and needs the fill.
  if (surface.itype != kSurfaceImageStretch && surface.itype != kSurfaceImageTile) {
    Color c1 = surface.color1.lightness_scaled(bright), c2 = surface.color2.lightness_scaled(bright);
    Color c3 = surface.color3.lightness_scaled(bright), c4 = surface.color4.lightness_scaled(bright);
    bool ok;
    switch (surface.ctype) {
      case 1: ok = gradient_linear_draw(rect, c1, c2, true); break;
      case 2: ok = gradient_linear_draw(rect, c1, c2, false); break;
      case 3: ok = gradient_corners_draw(rect, c1, c2, c3, c4); break;
      case 4: ok = gradient_double_draw_x(rect, c1, c2, c3); break;
      case 5: ok = gradient_double_draw_y(rect, c1, c2, c3); break;
      case 6: ok = gradient_triple_draw_x(rect, c1, c2, c3, c4); break;
      case 7: ok = gradient_triple_draw_y(rect, c1, c2, c3, c4); break;
      case 8: ok = gradient_split_draw_x(rect, c1, c2, c3, c4); break;
      case 9: ok = gradient_split_draw_y(rect, c1, c2, c3, c4); break;
      case 10: ok = gradient_center_draw(rect, c1, c2); break;
      case 11: ok = gradient_edges_draw(rect, c1, c2, c3, c4); break;
      case 12: ok = gradient_slope_down_draw(rect, c1, c2, c3); break;
      case 13: ok = gradient_slope_up_draw(rect, c1, c2, c3); break;
      default: ok = rect_fill(rect, c1); break;
    }
    if (!ok) return false;
  }
  if (surface.itype == kSurfaceImageNone) return true;
  Picture* picture = surface.image.get();
  // The missing-image colour covers the fill, and the false result travels up: surface_paint
  // passes it on for a plain surface, and surface_glyph_draw then draws no glyph.
  if (!picture || picture->is_empty()) {
    rect_fill(rect, Color::from_word(kMissingImageColor));
    return false;
  }
  switch (surface.itype) {
    case kSurfaceImageStretch:
      // At exactly full brightness the picture's own pixels are drawn; any other value goes
      // through a rendition made for that brightness.
      if (bright == 1.0) return bitmap_draw(picture->pixels, rect, 0);
      return picture_rendition_draw(*picture, rect, 0, bright);
    case kSurfaceImageCenter: {
      Size size = surface.image_size(Size(rect.width(), rect.height()));
      Rect target = rect;
      // Rectangles are inclusive, hence the - 1 on the far sides. An image 40 wide in columns 0 to
      // 99 gets left = (0 + 99 - 40) / 2 = 29 and right = 68. When neither side is smaller than
      // the rectangle, the target stays the whole rectangle.
      if (size.width < rect.width() || size.height < rect.height()) {
        target.left = (rect.left + rect.right - size.width) / 2;
        target.top = (rect.top + rect.bottom - size.height) / 2;
        target.right = target.left + size.width - 1;
        target.bottom = target.top + size.height - 1;
      }
      return picture_rendition_draw(*picture, target, kDrawTransparent, bright);
    }
    case kSurfaceImageTile: {
      Size size = surface.image_size(Size(rect.width(), rect.height()));
      return image_tile_draw(rect, *picture, size, Point(surface.offsetx, surface.offsety), surface.offsetd, bright,
                             flags);
    }
    default: return true;
  }
}

// Fetches one rendition of the picture at tile size and brightness, then copies it row by row over
// the part of the rectangle inside the clip box. A rectangle wholly clipped away counts as
// success.
bool Canvas::image_tile_draw(const Rect& rect, Picture& picture, Size tile, Point offset, int offset_delta,
                             double brightness, int flags) {
  if (!hdc || rect.is_empty()) return false;
  DDBitmap* rendition = picture.rendition_get(*this, tile, brightness);
  // Besides catching a failed rendition, this keeps zero out of the divisions and remainders by
  // tile.width and tile.height below.
  if (!rendition || tile.width <= 0 || tile.height <= 0 || !rendition->surface.canvas.hdc) return false;
  const int tw = tile.width, th = tile.height;
  Rect r = rect;
  Rect clip;
  if (clip_box_inclusive(*this, &clip)) {
    r.right = std::min(r.right, clip.right);
    // The left and top edges advance by a multiple of the tile: with tiles 32 wide, r.left = 0 and
    // clip.left = 100, r.left becomes 100 / 32 * 32 = 96. The right and bottom edges can be cut
    // exactly, since drawing starts from the other side.
    r.bottom = std::min(r.bottom, clip.bottom);
    // Whole tiles only, so that the grid stays the rectangle's own.
    if (clip.left - r.left > tw) r.left += (clip.left - r.left) / tw * tw;
    if (clip.top - r.top > th) r.top += (clip.top - r.top) / th * th;
  }
  if (r.is_empty()) return true;
  bool scaled = anisotropic;
  // In the text mapping one unit is one pixel, so BitBlt copies the tile without stretching it.
  // The rectangle is converted before the mapping changes, and the empty test above returns before
  // the push, so each push meets its pop.
  if (scaled) {
    rect_unscale(r);
    mapping_push();
    mapping_text_set();
  }
  // d is how far the source column moves from one tile row to the next, always below tw: a delta
  // of 40 with tiles 32 wide gives 8. The starting column counts the rows above r.top too, so
  // skipping clipped rows does not disturb the stagger.
  int d = offset_delta != 0 ? std::abs(offset_delta % tw) : 0;
  int ox = offset_delta != 0 ? offset.x + (r.top / th) * d : offset.x;
  int oy = offset.y;
  // Anchored tiles take their phase from the canvas origin instead of the rectangle's corner, so
  // neighbouring rectangles continue one pattern. With tiles 32 wide, no offset and r.left = 40,
  // drawing begins at source column 8.
  if (flags & kSurfaceTileAnchored) {
    oy += r.top;
    ox += r.left;
  }
  // Both offsets must lie inside the tile before the loops start; otherwise a piece could have no
  // width or height and the loops would not advance.
  ox = wrap(ox, tw);
  oy = wrap(oy, th);
  HDC source = rendition->surface.canvas.hdc;
  int blits = 0;
  for (int y = r.top; y <= r.bottom;) {
    int rh = std::min(th - oy, r.bottom - y + 1);
    int sx = ox;
    for (int x = r.left; x <= r.right;) {
      // Only the first piece of a row may start inside the tile; the following ones start at
      // column 0. With tw = 32, ox = 8 and columns 0 to 99, the widths are 24, 32, 32 and 12.
      int cw = std::min(tw - sx, r.right - x + 1);
      BitBlt(hdc, x, y, cw, rh, source, sx, oy, SRCCOPY);
      ++blits;
      x += cw;
      sx = 0;
    }
    y += rh;
    oy = 0;
    ox = (ox + d) % tw;
    // Bounds the work for tiny tiles. The count is tested after a whole row, so the row in
    // progress is finished, and the method still returns true.
    if (blits > 5000) break;
  }
  if (scaled) mapping_pop();
  return true;
}

// A plain surface gets its border first and the fill inside it. A rounded one is filled under a
// capsule clip and gets its border last, over the fill's edge; its result is true even if the fill
// failed.
bool Canvas::surface_paint(const Rect& rect, const Surface& surface, int border_width, int flags, double brightness) {
  if (!hdc || rect.is_empty()) return false;
  Rect inner = rect;
  if (!(flags & kBorderRounded)) {
    if (border_width > 0) {
      surface_border_draw(rect, surface, border_width, flags, brightness);
      inner.deflate(border_width);
    }
    return surface_render(inner, surface, brightness, flags);
  }
  Rect device = rect;
  // GDI clip regions are in device units, so the capsule is built from an unscaled copy while the
  // painting keeps the logical rectangle.
  if (anisotropic) rect_unscale(device);
  Region capsule;
  capsule.create_capsule(device, 0.25);
  clip_push_region(capsule.get());
  inner.deflate(border_width);
  surface_render(inner, surface, brightness, 0);
  // The clip must be gone before the border is drawn, or the capsule would cut the border as well.
  clip_pop();
  if (border_width > 0) surface_border_draw(rect, surface, border_width, flags, brightness);
  return true;
}

bool Canvas::surface_box_draw(const Rect& rect, const Surface& surface, int border_type, Color border_color,
                              int border_width, int flags) {
  if (!hdc || rect.is_empty()) return false;
  // The derived colour replaces the border_color argument. The flag concerns this method only and
  // is masked out before border_draw sees the rest.
  if (flags & kSurfaceBoxDerived) border_color = Color::contrast_from(surface.average_color(), 0.2, -0.2);
  Rect inner = rect;
  if (border_width > 0) {
    border_draw(rect, border_type, border_color, border_width, flags & ~kSurfaceBoxDerived);
    inner.deflate(border_width);
  }
  return surface_render(inner, surface, 1.0, 0);
}

bool Canvas::surface_glyph_draw(const Rect& rect, unsigned glyph, Color glyph_color, const Surface& surface,
                                int border_width, int flags, float inset, double brightness) {
  if (!surface_paint(rect, surface, border_width, flags, brightness)) return false;
  // The order matters: border and inset shrink the box first, the square is made from what
  // remains, and the pressed offset comes last so that it moves the glyph without resizing it.
  Rect box = rect;
  if (!(flags & kSurfaceGlyphFull)) box.deflate(border_width);
  if (inset > 0) box.deflate_by_fraction(inset);
  if (flags & kSurfaceGlyphSquare) box.make_square();
  if (flags & kSurfaceGlyphPressed) box.offset(rounded_scale_x, rounded_scale_y);
  glyph_draw(*this, glyph, box, glyph_color.lightness_scaled(brightness));
  return true;
}

bool Canvas::meter_draw(const Rect& rect, const Surface& frame, int border_width, double fraction, const Surface& fill,
                        int flags) {
  if (!hdc || rect.is_empty()) return false;
  Color frame_color = Color::contrast_from(frame.average_color(), 0.2, -0.2);
  // A frame colour closer than 48 to the window background would hardly show, so it is then
  // derived from the background instead. Without a known background the first choice stands.
  if (const Surface* background = skin_background_surface()) {
    Color b = background->average_color();
    if (Color::distance(frame_color, b) < 48) frame_color = Color::contrast_from(b, 0.2, 0);
  }
  if (!surface_box_draw(rect, frame, kBorderSolid, frame_color, border_width, 0)) return false;
  Rect r = rect;
  r.deflate(std::max(0, border_width));
  // Zero or less leaves just the frame. The fraction is not limited here, so callers keep it at 1
  // or below.
  if (fraction > 0) {
    // A downward meter fills up from the bottom, the other from the left: columns 0 to 99 at 0.5
    // give right = 0 + 50 - 1 = 49. The max keeps one column for a tiny positive fraction.
    if (flags & kBorderDownward)
      r.top = r.bottom - static_cast<int>(r.height() * fraction);
    else
      r.right = std::max(r.left, r.left + static_cast<int>(r.width() * fraction) - 1);
    surface_render(r, fill, (flags & kSurfaceMeterDim) ? 0.8 : 1.0, 0);
  }
  return true;
}

bool Canvas::color_box_draw(const Rect& rect, Color color, int flags, int bevel_width) {
  if (!hdc || rect.is_empty()) return false;
  bool ok;
  if (flags & kBorderRounded) {
    Region capsule;
    capsule.create_capsule(rect, 0.25);
    clip_push_region(capsule.get());
    Rect inner = rect;
    inner.deflate(std::max(0, bevel_width));
    ok = rect_fill(inner, color);
    // Popped before the result is tested, so a failed fill does not leave the clip in place.
    clip_pop();
  } else {
    ok = rect_fill(rect, color);
  }
  if (!ok) return false;
  if (bevel_width > 0) bevel_draw(rect, color, flags, bevel_width);
  return true;
}

namespace {

// The colour of a surface at a relative position across a divider bar:
// solid, or a gradient of up to four colours across it.
struct DividerMatch {
  // A kind of -1 means no match, and surface_divider_draw then draws nothing.
  int kind = 0;  // 0 solid, 1 linear, 2 double, 3 triple, 4 split
  Color c[4];
};

// x runs from 0 at the top to 1 at the bottom. Colour types that vary from left to right keep
// their gradient; those that vary from top to bottom reduce to the one colour found at x.
DividerMatch divider_match(const Surface& s, double x) {
  DividerMatch m;
  auto solid = [&](Color c) {
    m.kind = 0;
    m.c[0] = c;
  };
  Color c1 = s.color1, c2 = s.color2, c3 = s.color3, c4 = s.color4;
  if (s.itype != kSurfaceImageNone || s.ctype == 0) {
    solid(s.average_color());
    return m;
  }
  switch (s.ctype) {
    case 1: m = DividerMatch{1, {c1, c2}}; break;
    case 2: solid(Color::blend(x, c1, c2)); break;
    case 3: m = DividerMatch{1, {Color::blend(x, c1, c3), Color::blend(x, c2, c4)}}; break;
    case 4: m = DividerMatch{2, {c1, c2, c3}}; break;
    case 6: m = DividerMatch{3, {c1, c2, c3, c4}}; break;
    case 8: m = DividerMatch{4, {c1, c2, c3, c4}}; break;
    case 5:
    case 9:
      // Both types change at the middle, but 5 carries on from c2 while 9 jumps to c3. At x = 0.75
      // type 5 is halfway from c2 to c3, and type 9 halfway from c3 to c4.
      if (x <= 0.5)
        solid(Color::blend(2 * x, c1, c2));
      else
        solid(s.ctype == 5 ? Color::blend(2 * x - 1, c2, c3) : Color::blend(2 * x - 1, c3, c4));
      break;
    case 7:
      if (x <= 0.33)
        solid(Color::blend(3 * x, c1, c2));
      else if (x <= 0.66)
        solid(Color::blend(3 * (x - 0.33), c2, c3));
      else
        solid(Color::blend(3 * (x - 0.66), c3, c4));
      break;
    case 10:
      // The outer quarters are plain c1. Inside them the centre is pure c2 at x = 0.5 and an even
      // mix of c1 and c2 at 0.25 and 0.75.
      if (x < 0.25 || x > 0.75) {
        solid(c1);
      } else {
        Color mid = Color::blend(std::fabs(x - 0.5) * 2, c2, c1);
        m = DividerMatch{3, {c1, mid, mid, c1}};
      }
      break;
    case 11:
      // The sides stay c1 and c3 while the inner colours move. At x = 0 both are c2, at x = 1 both
      // are c4, and at 0.5 the two branches meet at c1 and c3, so there is no jump.
      if (x < 0.5) {
        double f = (2 * x) * (2 * x);
        m = DividerMatch{3, {c1, Color::blend(f, c2, c1), Color::blend(f, c2, c3), c3}};
      } else {
        double f = std::sqrt(2 * x - 1);
        m = DividerMatch{3, {c1, Color::blend(f, c1, c4), Color::blend(f, c3, c4), c3}};
      }
      break;
    case 12:
    case 13: {
      // a stands for the two corners off the slope's axis, with c2 weighted double. Type 12 runs
      // from c1 at top left to c3 at bottom right, type 13 from c3 at top right to c1 at bottom
      // left; in both the middle reaches c2 at x = 0.5.
      Color a = Color::average4(c1, c2, c2, c3);
      Color l, r, mid;
      if (s.ctype == 12) {
        l = Color::blend(x, c1, a);
        r = Color::blend(x, a, c3);
        mid = x < 0.5 ? Color::blend(2 * x, Color::average2(c1, a), c2)
                      : Color::blend(2 * x - 1, c2, Color::average2(a, c3));
      } else {
        l = Color::blend(x, a, c1);
        r = Color::blend(x, c3, a);
        mid = x < 0.5 ? Color::blend(2 * x, Color::average2(a, c3), c2)
                      : Color::blend(2 * x - 1, c2, Color::average2(c1, a));
      }
      m = DividerMatch{2, {l, mid, r}};
      break;
    }
    default: m.kind = -1; break;
  }
  return m;
}

void divider_band(Canvas& c, const Rect& r, const DividerMatch& m, double adjust) {
  Color k[4];
  for (int i = 0; i < 4; ++i) k[i] = m.c[i].brightness_adjusted(adjust);
  switch (m.kind) {
    case 0: c.rect_fill(r, k[0]); break;
    case 1: c.gradient_linear_draw(r, k[0], k[1], true); break;
    case 2: c.gradient_double_draw_x(r, k[0], k[1], k[2]); break;
    case 3: c.gradient_triple_draw_x(r, k[0], k[1], k[2], k[3]); break;
    case 4: c.gradient_split_draw_x(r, k[0], k[1], k[2], k[3]); break;
    default: break;
  }
}

}  // namespace

void Canvas::surface_divider_draw(const Rect& rect, const Surface& surface, double position) {
  if (!hdc || rect.is_empty()) return;
  DividerMatch m = divider_match(surface, position);
  if (m.kind < 0) return;
  // An odd row goes to the upper band: with top 0 and height 5, middle is 3, giving rows 0 to 2
  // and 3 to 4. The upper band is darkened and the lower lightened, which gives the bar its
  // relief.
  int middle = rect.top + (rect.height() + 1) / 2;
  divider_band(*this, Rect(rect.left, rect.top, rect.right, middle - 1), m, -0.1);
  divider_band(*this, Rect(rect.left, middle, rect.right, rect.bottom), m, 0.15);
}
