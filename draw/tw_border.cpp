// Frames, the seven border types, bevels (plain, enhanced and rounded) and
// the borders of skin surfaces, which follow the surface's gradient.
#include "draw/tw_border.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "draw/tw_canvas.h"
#include "draw/tw_skin_surface.h"
#include "draw/tw_surface_objects.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

// Draws borders on a canvas, from flat frames to bevels whose bands follow the gradient of a
// surface. border_draw picks the shape by type and builds it from rect_frame or bevel_draw;
// surface_border_draw turns a surface's colour type into a short colour list for
// gradient_border_draw. Flat-coloured bevels run through bevel_draw and bevel_render, which paints
// either four strips or, when rounded, clipped regions. Sunken bevels have light and dark swapped
// before bevel_render, so the later steps see only colours. Mitres and corner lines go over
// finished bands. Rectangles include their right and bottom pixels, hence the many + 1 and - 1
// terms.
bool outline_color_from_lightness(Color* color, int lightness) {
  double target = 0.42 * lightness + 7.5;
  // Colours that are already nearly black get no outline: lightness 12 gives a target of 12.54 and
  // answers false with the colour untouched, while 100 gives 49.5 and goes on.
  if (lightness <= target) return false;
  // Saturation is reduced and capped at a quarter, so a vivid base still gives a muted outline.
  double saturation = std::min(0.77 * color->saturation(), 0.25);
  *color = Color::from_hsl(color->hue(), saturation, target / 255.0);
  return true;
}

bool outline_color_from(Color* color) { return outline_color_from_lightness(color, color->lightness()); }

bool enhanced_borders_on() { return setting_bool_get(kSettingEnhancedBorders); }

namespace {

const Color kBlack = Color::from_rgb(0, 0, 0);

// A band filled by PATCOPY with a temporary solid brush; nothing for an
// empty band.
void band_fill(Canvas& c, int x, int y, int width, int height, Color color) {
  if (width <= 0 || height <= 0) return;
  Brush brush;
  if (!brush.create_solid(color)) return;
  // The pop must come before the local brush goes out of scope, since GDI should not be left with
  // a destroyed brush selected.
  c.brush_push(brush);
  PatBlt(c.hdc_get(), x, y, width, height, PATCOPY);
  c.brush_pop();
}

void triangle_fill(Canvas& c, POINT a, POINT b, POINT d, Color color) {
  Brush brush;
  if (!brush.create_solid(color)) return;
  c.brush_push(brush);
  // Without a pen GDI fills only the interior and leaves out the right and bottom edge, which is
  // why the callers pass corners one past the last pixel. The pen is popped before the brush, the
  // reverse of the order in which they were selected.
  c.object_select(static_cast<HPEN>(GetStockObject(NULL_PEN)));
  POINT p[3] = {a, b, d};
  c.polygon(p, 3);
  c.object_pop();
  c.brush_pop();
}

// The colours at the corners of a bevel whose enhancement is drawn.
struct BevelCorners {
  Color base;
  Color light;          // top and left
  Color dark;           // right and bottom
  Color dark_bottom_left;  // the mitres take the band colour at their corner
  Color dark_top_right;
};

// Mitres, inner edge lines and corner diagonals of a bevel of width w.
void bevel_enhance(Canvas& c, const Rect& r, const BevelCorners& k, int w) {
  // No flag reaches this function, so the sense is read from the colours: a top and left darker
  // than the right and bottom means sunken. Equal sums count as raised.
  bool sunken = k.light.channel_sum() < k.dark.channel_sum();
  Color top_left_line = sunken ? k.light.brightness_adjusted(-0.07) : k.base.brightness_adjusted(-0.07);
  Color bottom_right_line = sunken ? k.base.brightness_adjusted(-0.07) : k.dark.brightness_adjusted(-0.07);
  int left = r.left, top = r.top, right = r.right, bottom = r.bottom;
  // The lines cover the innermost pixel of each band: with left 0 and w 4 the left line is at x =
  // 3. They meet at the corners without overlapping.
  c.rect_fill(Rect(left + w - 1, top + w - 1, right - w, top + w - 1), top_left_line);
  c.rect_fill(Rect(left + w - 1, top + w, left + w - 1, bottom - w + 1), top_left_line);
  c.rect_fill(Rect(right - w + 1, top + w, right - w + 1, bottom - w + 1), bottom_right_line);
  c.rect_fill(Rect(left + w, bottom - w + 1, right - w, bottom - w + 1), bottom_right_line);
  // Each triangle covers the lower right half of its corner square, so the light band and the dark
  // band meet along a diagonal. The bands must already be painted, and the corner diagonals below
  // must follow because they draw over this seam.
  triangle_fill(c, POINT{left + w, bottom - w - (sunken ? 0 : 1)}, POINT{left + w, bottom + 1},
                POINT{left - (sunken ? 0 : 1), bottom + 1}, k.dark_bottom_left);
  triangle_fill(c, POINT{right + 1, top - (sunken ? 0 : 1)}, POINT{right + 1, top + w},
                POINT{right - w + (sunken ? 1 : 0), top + w}, k.dark_top_right);
  Color l3 = k.light.brightness_adjusted(-0.17), d3 = k.dark.brightness_adjusted(-0.17);
  c.corner_diagonal_draw(left, top, 1, 1, l3, k.light, k.light, w - 1);
  c.corner_diagonal_draw(right, top, -1, 1, sunken ? l3 : d3, k.light, k.dark, w - 1);
  c.corner_diagonal_draw(left, bottom, 1, -1, sunken ? l3 : d3, k.dark, k.light, w - 1);
  c.corner_diagonal_draw(right, bottom, -1, -1, d3, k.dark, k.dark, w - 1);
}

// Leaves at least one pixel between opposite bands: a 10 by 20 rectangle allows (10 - 1) / 2 = 4.
// A side of 1 or 2 pixels gives 0, which the callers treat as nothing to draw.
int bevel_width_limit(const Rect& r, int w) { return std::min(w, (std::min(r.width(), r.height()) - 1) / 2); }

}  // namespace

bool Canvas::rect_frame(const Rect& rect, Color color, int thickness) {
  if (thickness < 1 || !hdc || color.is_none() || rect.is_empty()) return false;
  Brush brush;
  if (!brush.create_solid(color)) return false;
  brush_push(brush);
  int w = rect.width(), h = rect.height();
  PatBlt(hdc, rect.left, rect.top, w, thickness, PATCOPY);
  PatBlt(hdc, rect.left, rect.bottom - thickness + 1, w, thickness, PATCOPY);
  // The top and bottom bands own the corners, so the sides fill only the rows between: height 10
  // and thickness 3 leave 4. When nothing is left the sides are skipped.
  int side = h - 2 * thickness;
  if (side > 0) {
    PatBlt(hdc, rect.left, rect.top + thickness, thickness, side, PATCOPY);
    PatBlt(hdc, rect.right - thickness + 1, rect.top + thickness, thickness, side, PATCOPY);
  }
  brush_pop();
  return true;
}

bool Canvas::border_draw(const Rect& rect, int type, Color color, int width, int flags) {
  if (!hdc || rect.is_empty()) return false;
  switch (type) {
    case kBorderOutset:
    case kBorderInset:
      return bevel_draw(rect, color, type == kBorderInset ? flags | kBorderSunken : flags, width);
    case kBorderPeak:
    case kBorderValley: {
      int f = type == kBorderValley ? flags | kBorderSunken : flags;
      // Two bevels of opposite sense make the ridge or groove. The outer one gets the odd pixel:
      // width 5 gives 3 outside and 2 inside.
      int outer = (width + 1) / 2;
      bool ok = bevel_draw(rect, color, f, outer);
      Rect inner = rect;
      inner.deflate(outer);
      // Flipping the sunken bit reverses the inner bevel, and dropping the outline bit keeps an
      // outline from appearing in the middle of the border.
      if (width / 2 > 0) bevel_draw(inner, color, (f ^ kBorderSunken) & ~kBorderOutline, width / 2);
      return ok;
    }
    case kBorderDome:
    case kBorderBowl: {
      double e = type == kBorderDome ? 0.15 : -0.15;
      Color a = color.brightness_adjusted(e), b = color.brightness_adjusted(-e);
      int first = 0;
      if (flags & kBorderOutline) {
        rect_frame(rect, kBlack, 1);
        first = 1;
      }
      // The blend weight falls from 1 at the outer ring to 0 in the middle and rises again: width
      // 5 gives n = 3 and weights 1, 2/3, 1/3, 0, 1/3. An outline takes the place of ring 0, so
      // the other rings keep their weights.
      int n = (width + 1) / 2;
      for (int i = first; i < width; ++i) {
        Rect ring = rect;
        ring.deflate(i);
        if (ring.is_empty()) break;
        rect_frame(ring, Color::blend(std::fabs(static_cast<double>(n - i) / n), a, b), 1);
      }
      return true;
    }
    default: {
      Rect r = rect;
      int w = width;
      if (flags & kBorderOutline) {
        rect_frame(r, kBlack, 1);
        r.deflate(1);
        // The outline counts as part of the width: width 3 becomes one black pixel and a band of
        // 2.
        --w;
      }
      return rect_frame(r, color, w);
    }
  }
}

bool Canvas::bevel_draw(const Rect& rect, Color color, int flags, int width) {
  Color up = color.brightness_adjusted(0.15), down = color.brightness_adjusted(-0.15);
  bool sunken = flags & kBorderSunken;
  return bevel_render(rect, color, sunken ? down : up, sunken ? up : down, flags, width);
}

bool Canvas::bevel_render(const Rect& rect, Color base, Color light, Color dark, int flags, int width) {
  // The sunken flag is not looked at from here on; callers pass light and dark already swapped.
  if (!hdc || width <= 0 || rect.is_empty()) return false;
  if (!(flags & kBorderRounded)) {
    Rect r = rect;
    Color outline = base;
    // The outline is a darkened copy of the base. If the base is too dark for one, the bevel keeps
    // its full width; otherwise the outline's thickness comes off it, and an outline that uses up
    // the whole width still counts as success.
    if ((flags & kBorderOutline) && outline_color_from(&outline)) {
      int t = rounded_scale_x;
      rect_frame(r, outline, t);
      r.deflate(t);
      width -= t;
      if (width < 1) return true;
    }
    return bevel_strips_draw(r, base, light, dark, width);
  }
  int w = bevel_width_limit(rect, width);
  if (w <= 0) return false;
  Color light2 = light.brightness_adjusted(-0.07), dark2 = dark.brightness_adjusted(-0.07);
  // The regions are built in device pixels.
  Rect r = rect;
  // The mapping pushed here is popped at the end, so a return added in between would have to pop
  // it too.
  if (anisotropic) {
    rect_unscale(r);
    mapping_push();
    mapping_text_set();
  }
  Region outer, inner, hole;
  outer.create_capsule(r, 0.25);
  // Deflating by w - 1 here and by w for the hole leaves a ring one pixel wide at the inner edge
  // of the band, which the edge brush colours.
  Rect in = r;
  in.deflate(w - 1);
  inner.create_capsule(in, 0.25);
  Rect hole_rect = r;
  hole_rect.deflate(w);
  int h = double_round(r.height() * 0.25);
  int middle = (r.top + r.bottom) / 2;
  Brush outline;
  if (flags & kBorderOutline) outline.create_solid(kBlack);
  // Paints one side of the bevel: the clip is two rectangles joined, less the hole, so filling the
  // whole outer capsule touches only that side's part of the band. The clip must be popped before
  // the other side is drawn.
  auto half = [&](const Rect& a, const Rect& b, Color fill, Color edge) {
    Region clip;
    clip.create_rect(a);
    clip.add_rect(b);
    clip.subtract_capsule(hole_rect, 0.25);
    clip_push_region(clip.get());
    region_fill(outer, fill);
    if (outline.get()) region_frame(outer, outline, Size(1, 1));
    Brush edge_brush;
    edge_brush.create_solid(edge);
    region_frame(inner, edge_brush, Size(1, 1));
    clip_pop();
  };
  // The light side takes the upper half and the left end, the dark side the lower half and the
  // right end. For a rectangle 0 to 99 across and 0 to 39 down, h is 10 and middle 19, so light
  // covers x up to 89 above the middle and x up to 10 all the way down.
  half(Rect(r.left, r.top, r.right - h, middle), Rect(r.left, r.top, r.left + h, r.bottom), light, light2);
  half(Rect(r.left + h + 1, middle, r.right, r.bottom), Rect(r.right - h, r.top, r.right, middle), dark, dark2);
  if (anisotropic) mapping_pop();
  return true;
}

bool Canvas::bevel_strips_draw(const Rect& rect, Color base, Color light, Color dark, int width) {
  if (!hdc || rect.is_empty()) return false;
  int w = bevel_width_limit(rect, width);
  if (w <= 0) return false;
  const Rect& r = rect;
  // The strips do not overlap. For 0 to 19 both ways and w 3, the top takes rows 0 to 2, the sides
  // rows 3 to 19, and the bottom columns 3 to 16. The bottom left corner is therefore light until
  // a mitre is drawn.
  band_fill(*this, r.left, r.top, r.width(), w, light);
  band_fill(*this, r.left, r.top + w, w, r.height() - w, light);
  band_fill(*this, r.right - w + 1, r.top + w, w, r.height() - w, dark);
  band_fill(*this, r.left + w, r.bottom - w + 1, r.width() - 2 * w, w, dark);
  if (w > 2 && enhanced_borders_on()) bevel_enhance(*this, r, BevelCorners{base, light, dark, dark, dark}, w);
  return true;
}

// dx and dy are 1 or -1 and point from the corner into the rectangle. The copy shifted along x
// falls in the horizontal band, so side_a is that band's colour; the copy shifted along y falls in
// the vertical band and takes side_b. Blending both softens the seam.
void Canvas::corner_diagonal_draw(int x, int y, int dx, int dy, Color line, Color side_a, Color side_b, int length) {
  if (!hdc) return;
  line_color_draw(x, y, x + length * dx, y + length * dy, line);
  line_color_draw(x + dx, y, x + dx + length * dx, y + length * dy, Color::blend_float(line, side_a, 0.7f));
  line_color_draw(x, y + dy, x + length * dx, y + dy + length * dy, Color::blend_float(line, side_b, 0.7f));
}

namespace {

enum class BandPaint { linear, double_, triple, split, corner, edge };

// A gradient along one axis through the colours of the border's kind.
void band_gradient(Canvas& c, const Rect& r, const Color* k, BandPaint kind, bool along_x) {
  if (r.is_empty()) return;
  switch (kind) {
    case BandPaint::double_:
      along_x ? c.gradient_double_draw_x(r, k[0], k[1], k[2]) : c.gradient_double_draw_y(r, k[0], k[1], k[2]);
      break;
    case BandPaint::triple:
      along_x ? c.gradient_triple_draw_x(r, k[0], k[1], k[2], k[3])
              : c.gradient_triple_draw_y(r, k[0], k[1], k[2], k[3]);
      break;
    case BandPaint::split:
      along_x ? c.gradient_split_draw_x(r, k[0], k[1], k[2], k[3])
              : c.gradient_split_draw_y(r, k[0], k[1], k[2], k[3]);
      break;
    // Serves the linear kind; gradient_border_draw paints corner and edge borders itself and does
    // not send them here.
    default: c.gradient_linear_draw(r, k[0], k[1], along_x); break;
  }
}

// The gradient borders of a surface: colours in the order their type
// names them, n of them.
bool gradient_border_draw(Canvas& c, const Rect& rect, const Color* colors, int n, BandPaint kind, int w, int flags,
                          Color outline_base) {
  if (rect.is_empty()) return false;
  bool sunken = flags & Canvas::kBorderSunken;
  bool downward = flags & Canvas::kBorderDownward;
  if (flags & Canvas::kBorderRounded) {
    // A rounded bevel has room for one light and one dark colour, so the ends of the list stand
    // for the gradient. Corner colours have no such order, so the brightest and darkest by channel
    // sum are used instead.
    Color first = colors[0], last = colors[n - 1];
    if (kind == BandPaint::corner) {
      std::vector<Color> sorted(colors, colors + n);
      std::sort(sorted.begin(), sorted.end(),
                [](Color a, Color b) { return a.channel_sum() > b.channel_sum(); });
      first = sorted.front();
      last = sorted.back();
    }
    Color light = first.brightness_adjusted(0.15), dark = last.brightness_adjusted(-0.15);
    if (sunken) std::swap(light, dark);
    return c.bevel_render(rect, Color::average(colors, n), light, dark, flags, w);
  }
  // Each colour gets its own lit and shaded version, so the bands keep the gradient while still
  // looking raised or sunken.
  Color light[4], dark[4];
  for (int i = 0; i < n; ++i) {
    light[i] = colors[i].brightness_adjusted(0.15);
    dark[i] = colors[i].brightness_adjusted(-0.15);
    if (sunken) std::swap(light[i], dark[i]);
  }
  w = bevel_width_limit(rect, w);
  if (w <= 0) return false;
  const Rect& r = rect;
  Rect top(r.left, r.top, r.right, r.top + w - 1), bottom(r.left, r.bottom - w + 1, r.right, r.bottom);
  Rect left(r.left, r.top + w, r.left + w - 1, r.bottom - w), right(r.right - w + 1, r.top + w, r.right, r.bottom - w);
  Color corner_bl = dark[n - 1], corner_tr = dark[n - 1];
  if (kind == BandPaint::corner) {
    // Top left 0, top right 1, bottom left 2, bottom right 3.
    c.gradient_linear_draw(top, light[0], light[1], true);
    // The left band runs down through the bottom left corner, and the mitre later puts dark[2],
    // the start of the bottom band, over half of it.
    c.gradient_linear_draw(Rect(r.left, r.top + w, r.left + w - 1, r.bottom), light[0], light[2], false);
    c.gradient_linear_draw(Rect(r.right - w + 1, r.top + w, r.right, r.bottom), dark[1], dark[3], false);
    c.gradient_linear_draw(Rect(r.left + w, r.bottom - w + 1, r.right - w, r.bottom), dark[2], dark[3], true);
    corner_bl = dark[2];
    corner_tr = dark[1];
  } else if (kind == BandPaint::edge) {
    // Left 0, top 1, right 2, bottom 3.
    c.rect_fill(top, light[1]);
    c.rect_fill(Rect(r.left, r.top + w, r.left + w - 1, r.bottom), light[0]);
    c.rect_fill(Rect(r.right - w + 1, r.top + w, r.right, r.bottom), dark[2]);
    c.rect_fill(Rect(r.left + w, r.bottom - w + 1, r.right - w, r.bottom), dark[3]);
    corner_bl = dark[3];
    corner_tr = dark[2];
  } else if (!downward) {
    // The gradient runs across, so the top and bottom carry it over the full width and the sides
    // are flat in its end colours. The bottom band starts with dark[0], which is why the bottom
    // left mitre takes that colour.
    band_gradient(c, top, light, kind, true);
    band_gradient(c, bottom, dark, kind, true);
    c.rect_fill(left, light[0]);
    c.rect_fill(right, dark[n - 1]);
    corner_bl = dark[0];
  } else {
    // The same layout turned by a quarter: the sides carry the gradient over the full height, and
    // the right band starts at the top with dark[0], the colour for the top right mitre.
    band_gradient(c, Rect(r.left, r.top, r.left + w - 1, r.bottom), light, kind, false);
    band_gradient(c, Rect(r.right - w + 1, r.top, r.right, r.bottom), dark, kind, false);
    c.rect_fill(Rect(r.left + w, r.top, r.right - w, r.top + w - 1), light[0]);
    c.rect_fill(Rect(r.left + w, r.bottom - w + 1, r.right - w, r.bottom), dark[n - 1]);
    corner_tr = dark[0];
  }
  if (w > 2 && enhanced_borders_on())
    bevel_enhance(c, r, BevelCorners{Color::average(colors, n), light[0], dark[n - 1], corner_bl, corner_tr}, w);
  if (flags & Canvas::kBorderOutline) {
    // Starting from the darkest colour keeps the outline darker than the whole gradient:
    // lightnesses 200 and 100 give a target of 49.5. Hue and saturation come from outline_base. It
    // is drawn last, over the outer pixels of the bands, and does not narrow them.
    int darkest = 255;
    for (int i = 0; i < n; ++i) darkest = std::min(darkest, colors[i].lightness());
    if (outline_color_from_lightness(&outline_base, darkest)) c.rect_frame(r, outline_base, c.rounded_scale_x_get());
  }
  return true;
}

}  // namespace

bool Canvas::surface_border_draw(const Rect& rect, const Surface& surface, int width, int flags, double brightness) {
  if (!hdc || width < 1 || rect.is_empty()) return false;
  Color c1 = surface.color1.lightness_scaled(brightness), c2 = surface.color2.lightness_scaled(brightness);
  Color c3 = surface.color3.lightness_scaled(brightness), c4 = surface.color4.lightness_scaled(brightness);
  int down = flags | kBorderDownward;
  switch (surface.ctype) {
    case 1:
    case 2: {
      Color k[2] = {c1, c2};
      return gradient_border_draw(*this, rect, k, 2, BandPaint::linear, width, surface.ctype == 2 ? down : flags,
                                  Color::average2(c1, c2));
    }
    case 3:
    case 12:
    case 13: {
      // c2 counts twice, so m is half c2 and a quarter each of c1 and c3, the middle of a
      // three-colour run.
      Color m = Color::average4(c1, c2, c2, c3);
      Color k[4] = {c1, c2, c3, c4};
      // Type 12 runs from c1 at the top left to c3 at the bottom right, type 13 from c1 at the
      // bottom left to c3 at the top right; the two remaining corners take m. Type 3 uses the four
      // colours as they are.
      if (surface.ctype == 12) {
        k[1] = m;
        k[2] = m;
        k[3] = c3;
      } else if (surface.ctype == 13) {
        k[0] = m;
        k[1] = c3;
        k[2] = c1;
        k[3] = m;
      }
      return gradient_border_draw(*this, rect, k, 4, BandPaint::corner, width, flags,
                                  Color::average4(k[0], k[1], k[2], k[3]));
    }
    case 4:
    case 5: {
      Color k[3] = {c1, c2, c3};
      return gradient_border_draw(*this, rect, k, 3, BandPaint::double_, width, surface.ctype == 5 ? down : flags,
                                  c2);
    }
    case 6:
    case 7:
    case 8:
    case 9: {
      Color k[4] = {c1, c2, c3, c4};
      // Types 8 and 9 are split and 6 and 7 triple; the odd ones run downward.
      bool split = surface.ctype >= 8;
      bool downward = surface.ctype == 7 || surface.ctype == 9;
      return gradient_border_draw(*this, rect, k, 4, split ? BandPaint::split : BandPaint::triple, width,
                                  downward ? down : flags, Color::average2(c2, c3));
    }
    case 11: {
      Color k[4] = {c1, c2, c3, c4};
      return gradient_border_draw(*this, rect, k, 4, BandPaint::edge, width, flags, Color::average4(c1, c2, c3, c4));
    }
    // Any other type gets a plain bevel from the first colour, already scaled by the brightness.
    default: return bevel_draw(rect, c1, flags, width);
  }
}
