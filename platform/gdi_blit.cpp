// Block transfers and raster operations: PatBlt, BitBlt, StretchBlt,
// StretchDIBits, AlphaBlend and brush fills.
//
// Copies (SRCCOPY, PATCOPY) go through cairo. Every other raster operation
// is evaluated here, pixel by pixel, on the colour bits: the three-operand
// operation's truth table is read from the code's second byte, bit
// (pattern << 2 | source << 1 | destination).
#include <cmath>
#include <cstring>

#include "platform/gdi_private.h"
#include "platform/kernel.h"

namespace gdi {
namespace {

// Carries out block transfers between device contexts as one pipeline. The public calls resolve
// handles, turn logical rectangles into a normalised DeviceRect and describe any source as a
// BlitSource; blit then acquires the destination Target, clips to its paint region and picks a
// cairo copy, a cairo blend, a brush fill or the per-pixel path. Source and destination Targets
// must stay acquired until the transfer is done and are released afterwards. Fills of arbitrary
// regions enter through region_fill, which shares the pixel loop and the brush code but takes
// device coordinates directly.
uint8_t rop_code(DWORD rop) { return static_cast<uint8_t>(rop >> 16); }
// An operand matters if flipping its index bit changes some truth table entry. Source is index bit
// 1, so entries i and i + 2 are compared under mask 0x33. SRCCOPY has code 0xCC: 0x33 ^ 0xCC =
// 0xFF, so the source is used. PATCOPY has 0xF0: 0x3C ^ 0xF0 = 0xCC, and masking with 0x33 leaves
// 0.
bool rop_uses_source(DWORD rop) { return (((rop >> 2) ^ rop) & 0x330000) != 0; }
// Same test for the pattern, index bit 2: entries i and i + 4 are compared, so the shift is 4 and
// the mask keeps the lower four entries.
bool rop_uses_pattern(DWORD rop) { return (((rop >> 4) ^ rop) & 0x0F0000) != 0; }

// Evaluates the truth table on 32 pixel bits at once. The listed cases are shortcuts that must
// agree with the general form in the default branch. The result's top byte is whatever the
// operation makes of the alpha bits, so rop_apply replaces it.
uint32_t rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
  switch (code) {
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFFFFu;
    case 0xCC: return s;
    case 0xF0: return p;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x33: return ~s;
    case 0x55: return ~d;
    case 0x5A: return p ^ d;
    case 0xC0: return p & s;
    case 0xBB: return ~s | d;
    case 0x44: return s & ~d;
    case 0x11: return ~(s | d);
    case 0xFC: return p | s;
    // Builds the result as an OR of one AND term for each set table bit. Code 0xB8 has bits 3, 4,
    // 5 and 7 set: terms 3 and 7 join to s & d, terms 4 and 5 to p & ~s, giving (s & d) | (p &
    // ~s).
    default: {
      uint32_t r = 0;
      for (int i = 0; i < 8; ++i)
        if (code & (1 << i)) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
      return r;
    }
  }
}

// The brush as pixels: one colour, or a tile repeated from the brush origin.
struct PatternPixels {
  // While this is true the tile fields are unused; clearing it requires a tile and a non-zero
  // width and height, since at() divides by them.
  bool solid = true;
  uint32_t color = 0;
  cairo_surface_t* tile = nullptr;
  int width = 0, height = 0;
  POINT origin{0, 0};

  // The struct owns its tile reference, which is why it is filled in place through a pointer and
  // not passed by value.
  ~PatternPixels() {
    if (tile) cairo_surface_destroy(tile);
  }
  // Takes device coordinates and reads tile memory directly, so the tile must have been flushed
  // after cairo drew on it.
  uint32_t at(int x, int y) const {
    if (solid) return color;
    // C++ remainders take the sign of the dividend, so the width is added before the second
    // remainder. With origin 0 and width 8, x = -3 gives -3, then 5, the column that continues the
    // tile to the left.
    int tx = ((x - origin.x) % width + width) % width;
    int ty = ((y - origin.y) % height + height) % height;
    const uint8_t* data = cairo_image_surface_get_data(tile);
    return reinterpret_cast<const uint32_t*>(data + ty * cairo_image_surface_get_stride(tile))[tx];
  }
};

// Fills a default-constructed PatternPixels. A missing or null-style brush counts as solid black
// here; callers that should draw nothing for such a brush must decide so beforehand.
void pattern_pixels_make(const Dc* dc, const Brush* brush, PatternPixels* out) {
  if (!brush || brush->style == BS_NULL) {
    out->color = 0xFF000000u;
    return;
  }
  if (brush->style == BS_SOLID) {
    out->color = color_to_argb(brush->color);
    return;
  }
  // Render the tile through cairo once, in the form brush_source_set gives.
  int w = 8, h = 8;
  // A bitmap brush sets its own tile size; a hatch keeps 8 x 8, the size hatch_tile produces.
  if (brush->pattern) {
    w = cairo_image_surface_get_width(brush->pattern);
    h = cairo_image_surface_get_height(brush->pattern);
  }
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(tile);
  // Painting the background colour first makes the tile opaque wherever the brush has transparent
  // pixels. It also stays the current source if brush_source_set finds nothing to set, so the
  // second paint then just repeats it.
  cairo_set_source_rgb(cr, GetRValue(dc->state.bk_color) / 255.0, GetGValue(dc->state.bk_color) / 255.0,
                       GetBValue(dc->state.bk_color) / 255.0);
  cairo_paint(cr);
  Dc plain(DcKind::memory);  // brush origin 0: the tile starts at its own corner
  plain.state.bk_color = dc->state.bk_color;
  plain.state.bk_mode = OPAQUE;
  brush_source_set(cr, &plain, brush);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Pending cairo drawing must reach memory before at() reads the pixels.
  cairo_surface_flush(tile);
  out->solid = false;
  out->tile = tile;
  out->width = w;
  out->height = h;
  // The tile was drawn with origin 0 and at() subtracts the origin. Drawing it with the DC's brush
  // origin as well would shift the pattern twice.
  out->origin = dc->state.brush_org;
}

// The source of a transfer: a surface and a rectangle in its image rows
// (row 0 at the top whichever way the surface stores them). A negative
// width or height mirrors.
struct BlitSource {
  cairo_surface_t* surface = nullptr;
  int height = 0;  // the surface's height in rows
  bool bottom_up = false;
  double x = 0, y = 0, w = 0, h = 0;
  bool monochrome = false;  // a 1-bit device bitmap: black takes the text colour, white the background
};

// The destination rectangle in device pixels, normalised, with its mirroring.
struct DeviceRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool mirror_x = false, mirror_y = false;
};

// Maps both edges and rounds each, instead of rounding a width, so rectangles that share a logical
// edge share a device edge too. With identity mapping, x = 10 and w = -4 give edges 10 and 6,
// stored as x = 6, w = 4, mirror_x set.
DeviceRect device_rect_of(const Dc* dc, int x, int y, int w, int h) {
  Xform t = dc_xform(dc);
  int x0 = round_half_up(t.x(x)), x1 = round_half_up(t.x(x + w));
  int y0 = round_half_up(t.y(y)), y1 = round_half_up(t.y(y + h));
  DeviceRect r;
  r.mirror_x = x1 < x0;
  r.mirror_y = y1 < y0;
  r.x = r.mirror_x ? x1 : x0;
  r.y = r.mirror_y ? y1 : y0;
  r.w = std::abs(x1 - x0);
  r.h = std::abs(y1 - y0);
  return r;
}

// Sets the source surface as the cairo source so that the destination
// rectangle (in the context's user space) shows the source rectangle.
void source_pattern_set(cairo_t* cr, const BlitSource& src, const DeviceRect& dst, double dst_x, double dst_y,
                        int stretch_mode) {
  // Normalises the source rectangle to its low corner and a positive size, keeping the direction
  // in the flags.
  bool src_mirror_x = src.w < 0, src_mirror_y = src.h < 0;
  double sx0 = src_mirror_x ? src.x + src.w : src.x, sw = std::fabs(src.w);
  double sy0 = src_mirror_y ? src.y + src.h : src.y, sh = std::fabs(src.h);
  // Mirroring on both sides cancels out, so the picture is flipped when exactly one side is
  // mirrored.
  bool mirror_x = dst.mirror_x != src_mirror_x, mirror_y = dst.mirror_y != src_mirror_y;
  // The caller must rule out a zero destination size. When mirrored, the scale is negative and
  // starts from the far edge: 4 source columns on 8 pixels give ax = -0.5, bx = 4, so pixel centre
  // 0.5 reads 3.75, the last column.
  double ax = sw / dst.w * (mirror_x ? -1 : 1), bx = mirror_x ? sx0 + sw : sx0;
  double ay = sh / dst.h * (mirror_y ? -1 : 1), by = mirror_y ? sy0 + sh : sy0;
  // user (u, v) -> image: (ax (u - dst_x) + bx, ay (v - dst_y) + by) -> surface rows.
  double yy = src.bottom_up ? -ay : ay;
  // For a bottom-up surface image row r is stored in row height - 1 - r, so the vertical axis is
  // reversed around the height. With height 10, image position 2 becomes surface position 8 and
  // moves downward from there.
  double y0 = src.bottom_up ? src.height - by : by;
  cairo_matrix_t m;
  // A cairo pattern matrix maps user space to the pattern, the reverse of a drawing matrix, hence
  // source units per destination pixel.
  cairo_matrix_init(&m, ax, 0, 0, yy, bx - ax * dst_x, y0 - yy * dst_y);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(src.surface);
  cairo_pattern_set_matrix(p, &m);
  // Samples just beyond the surface repeat its edge pixels; without this a smoothing filter would
  // mix transparency into the border.
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  bool exact = dst.w == sw && dst.h == sh && !mirror_x && !mirror_y;
  // Smoothing is used for HALFTONE, and then just when the picture is scaled or mirrored. An exact
  // copy must keep its pixel values.
  cairo_pattern_set_filter(p, exact || stretch_mode != HALFTONE ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_set_source(cr, p);
  // The context holds its own reference to the pattern.
  cairo_pattern_destroy(p);
}

// The source stretched to the destination's size, top row first, with a
// monochrome source's colours applied.
cairo_surface_t* source_prepare(const Dc* dst_dc, const BlitSource& src, const DeviceRect& dst) {
  cairo_surface_t* temp = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, dst.w, dst.h);
  if (cairo_surface_status(temp) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(temp);
    return nullptr;
  }
  cairo_t* cr = cairo_create(temp);
  source_pattern_set(cr, src, dst, 0, 0, dst_dc->state.stretch_mode);
  // SOURCE copies the alpha along with the colour instead of blending it over the empty surface.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(temp);
  if (src.monochrome) {
    // Both colours come from the destination DC, not from the DC that holds the monochrome bitmap.
    uint32_t fg = color_to_argb(dst_dc->state.text_color), bg = color_to_argb(dst_dc->state.bk_color);
    uint8_t* data = cairo_image_surface_get_data(temp);
    int stride = cairo_image_surface_get_stride(temp);
    for (int y = 0; y < dst.h; ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(data + y * stride);
      for (int x = 0; x < dst.w; ++x) row[x] = (row[x] & 0xFFFFFF) ? bg : fg;
    }
    cairo_surface_mark_dirty(temp);
  }
  return temp;
}

// Applies a raster operation to the destination pixels of the region.
void rop_apply(const Dc* dc, Target& t, const PixRegion& region, DWORD rop, const PatternPixels* pattern,
               cairo_surface_t* source, int source_x, int source_y) {
  uint8_t code = rop_code(rop);
  const uint8_t* sdata = source ? cairo_image_surface_get_data(source) : nullptr;
  int sstride = source ? cairo_image_surface_get_stride(source) : 0;
  int n = 0;
  const pixman_box32_t* boxes = region.rects(&n);
  for (int i = 0; i < n; ++i) {
    for (int y = boxes[i].y1; y < boxes[i].y2; ++y) {
      // Both row pointers are shifted so that the device x indexes them directly; target_row gets
      // the surface row, which is the device row plus the origin.
      uint32_t* row = target_row(t, y + t.origin.y) + t.origin.x;
      const uint32_t* srow =
          sdata ? reinterpret_cast<const uint32_t*>(sdata + (y - source_y) * sstride) - source_x : nullptr;
      for (int x = boxes[i].x1; x < boxes[i].x2; ++x) {
        uint32_t p = pattern ? pattern->at(x, y) : 0;
        uint32_t s = srow ? srow[x] : 0;
        // Operations such as an inversion would also change the alpha bits, so the pixel is made
        // opaque again.
        row[x] = (rop3(code, p, s, row[x]) & 0xFFFFFFu) | 0xFF000000u;
      }
    }
  }
  // Tells cairo that the pixels changed behind its back, so it drops anything it cached about
  // them.
  cairo_surface_mark_dirty(t.surface);
  t.modified = true;
}

// Adds boxes in device coordinates, which fits a context made by dc_cairo. The caller then clips
// or fills.
void region_add_to_path(cairo_t* cr, const PixRegion& region) {
  int n = 0;
  const pixman_box32_t* boxes = region.rects(&n);
  for (int i = 0; i < n; ++i)
    cairo_rectangle(cr, boxes[i].x1, boxes[i].y1, boxes[i].x2 - boxes[i].x1, boxes[i].y2 - boxes[i].y1);
}

// With none the raster operation decides, with alpha the source's own alpha is blended, and with
// opaque_alpha the source counts as fully opaque and the constant alpha alone applies.
enum class Blend { none, alpha, opaque_alpha };

// The one transfer: destination DC, device rectangle, optional source, the
// raster operation or an alpha blend.
bool blit(Dc* dc, const DeviceRect& dst, const BlitSource* src, DWORD rop, Blend blend = Blend::none,
          double constant_alpha = 1) {
  if (dst.w == 0 || dst.h == 0) return true;
  Target t;
  if (!target_acquire(dc, &t)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  PixRegion region = dc_paint_region(dc, t, RECT{dst.x, dst.y, dst.x + dst.w, dst.y + dst.h});
  bool ok = true;
  if (!region.empty()) {
    bool uses_source = blend != Blend::none || rop_uses_source(rop);
    // Reading and writing one surface in the same paint could pick up pixels already overwritten
    // where the rectangles overlap, so this forces the prepared copy.
    bool same_surface = src && src->surface == t.surface;
    if (uses_source && !src) {
      ok = false;
      SetLastError(ERROR_INVALID_HANDLE);
    } else if (blend != Blend::none || rop == SRCCOPY) {
      cairo_t* cr = dc_cairo(dc, t);
      cairo_surface_t* temp = nullptr;
      // A monochrome source, a copy within one surface and a source whose
      // alpha is ignored go through a prepared copy.
      bool prepared = src->monochrome || same_surface || blend == Blend::opaque_alpha;
      if (prepared) {
        temp = source_prepare(dc, *src, dst);
        if (temp && blend == Blend::opaque_alpha) {
          uint8_t* data = cairo_image_surface_get_data(temp);
          int stride = cairo_image_surface_get_stride(temp);
          for (int y = 0; y < dst.h; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(data + y * stride);
            // Setting the alpha to 255 makes the later blend depend on the constant alpha alone.
            for (int x = 0; x < dst.w; ++x) row[x] |= 0xFF000000u;
          }
          cairo_surface_mark_dirty(temp);
        }
        if (temp) cairo_set_source_surface(cr, temp, dst.x, dst.y);
      } else {
        source_pattern_set(cr, *src, dst, dst.x, dst.y, dc->state.stretch_mode);
      }
      if (!prepared || temp) {
        // This clip narrows the one dc_cairo has set; the paint below would otherwise cover
        // everything within that.
        region_add_to_path(cr, region);
        cairo_clip(cr);
        if (blend == Blend::none) {
          cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
          cairo_paint(cr);
        } else {
          // Uses cairo's default OVER operator, which a new context starts with.
          cairo_paint_with_alpha(cr, constant_alpha);
        }
        t.modified = true;
      } else {
        ok = false;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      }
      cairo_destroy(cr);
      if (temp) cairo_surface_destroy(temp);
    } else if (rop == PATCOPY && dc->state.brush) {
      cairo_t* cr = dc_cairo(dc, t);
      if (brush_source_set(cr, dc, dc->state.brush)) {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        region_add_to_path(cr, region);
        cairo_fill(cr);
        t.modified = true;
      }
      cairo_destroy(cr);
    } else {
      // The remaining operations need the destination's old pixels or have no cairo counterpart
      // here. PATCOPY without a brush lands here too and fills with black through
      // pattern_pixels_make.
      cairo_surface_t* temp = uses_source ? source_prepare(dc, *src, dst) : nullptr;
      if (uses_source && !temp) {
        ok = false;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      } else {
        PatternPixels pattern;
        if (rop_uses_pattern(rop)) pattern_pixels_make(dc, dc->state.brush, &pattern);
        rop_apply(dc, t, region, rop, rop_uses_pattern(rop) ? &pattern : nullptr, temp, dst.x, dst.y);
      }
      if (temp) cairo_surface_destroy(temp);
    }
  }
  target_release(&t);
  return ok;
}

// A DC's pixels as the source of a transfer, from a logical rectangle.
bool dc_source(Dc* dc, int x, int y, int w, int h, Target* t, BlitSource* out) {
  if (!target_acquire(dc, t)) return false;
  Xform x_form = dc_xform(dc);
  double x0 = x_form.x(x), x1 = x_form.x(x + w);
  double y0 = x_form.y(y), y1 = x_form.y(y + h);
  out->surface = t->surface;
  out->height = t->height;
  out->bottom_up = t->bottom_up;
  // Edges are rounded as for the destination, then the DC's origin moves them from device to
  // surface coordinates. The sizes keep their sign, which carries the mirroring.
  out->x = round_half_up(x0) + t->origin.x;
  out->y = round_half_up(y0) + t->origin.y;
  out->w = round_half_up(x1) - round_half_up(x0);
  out->h = round_half_up(y1) - round_half_up(y0);
  out->monochrome = t->shadow_of && t->shadow_of->monochrome_ddb();
  return true;
}

}  // namespace

// The region is in device coordinates. Returns false just when the target can't be acquired; a
// null brush under PATCOPY draws nothing and still succeeds.
bool region_fill(Dc* dc, const PixRegion& device_region, Brush* brush, DWORD rop) {
  Target t;
  if (!target_acquire(dc, &t)) return false;
  RECT box = device_region.box();
  PixRegion region = dc_paint_region(dc, t, box);
  // dc_paint_region was given the bounding box, so the region's real shape has to be cut out
  // again.
  region.intersect(device_region);
  if (!region.empty()) {
    if (rop == PATCOPY) {
      cairo_t* cr = dc_cairo(dc, t);
      if (brush_source_set(cr, dc, brush)) {
        // With a transparent background the hatch tile's gaps have alpha 0. OVER leaves the old
        // pixels there, while SOURCE would write the transparent ones.
        bool clear_gaps = brush->style == BS_HATCHED && dc->state.bk_mode != OPAQUE;
        cairo_set_operator(cr, clear_gaps ? CAIRO_OPERATOR_OVER : CAIRO_OPERATOR_SOURCE);
        region_add_to_path(cr, region);
        cairo_fill(cr);
        t.modified = true;
      }
      cairo_destroy(cr);
    } else {
      PatternPixels pattern;
      pattern_pixels_make(dc, brush, &pattern);
      rop_apply(dc, t, region, rop, &pattern, nullptr, 0, 0);
    }
  }
  target_release(&t);
  return true;
}

}  // namespace gdi

using gdi::Blend;
using gdi::BlitSource;
using gdi::Dc;
using gdi::DeviceRect;
using gdi::DibInfo;
using gdi::Target;
using gdi::dc_of;
using gdi::device_rect_of;
using gdi::rop_uses_pattern;
using gdi::rop_uses_source;

BOOL PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop) {
  Dc* dc = dc_of(handle);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // There is no source DC to read, so operations that depend on one are refused.
  if (rop_uses_source(rop)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DeviceRect d = device_rect_of(dc, x, y, width, height);
  // A null brush makes pattern operations succeed without drawing. Operations that ignore the
  // pattern, such as BLACKNESS, go on whatever the brush.
  if (rop_uses_pattern(rop) && (!dc->state.brush || dc->state.brush->style == BS_NULL)) return TRUE;
  return blit(dc, d, nullptr, rop) ? TRUE : FALSE;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int x1, int y1, int width1, int height1,
                DWORD rop) {
  Dc* dc = dc_of(dest);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  DeviceRect d = device_rect_of(dc, x, y, width, height);
  // Without a source operand the source handle is not looked at and may be null.
  if (!rop_uses_source(rop)) return blit(dc, d, nullptr, rop) ? TRUE : FALSE;
  Dc* sdc = dc_of(source);
  if (!sdc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Target st;
  BlitSource src;
  if (!dc_source(sdc, x1, y1, width1, height1, &st, &src)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // An empty source rectangle counts as success, and testing it first keeps a zero size out of the
  // scale. The source target is released after blit in either case.
  bool ok = src.w == 0 || src.h == 0 || blit(dc, d, &src, rop);
  target_release(&st);
  return ok ? TRUE : FALSE;
}

// Passes the same logical size for both sides, so pixels are scaled when the two DCs map that size
// to different device sizes.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int x1, int y1, DWORD rop) {
  return StretchBlt(dest, x, y, width, height, source, x1, y1, width, height, rop);
}

// Returns the absolute source height on success, also when the source rectangle misses the image
// and nothing is drawn, and 0 on failure or for an empty rectangle.
int StretchDIBits(HDC handle, int x, int y, int width, int height, int x1, int y1, int width1, int height1,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  Dc* dc = dc_of(handle);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  DeviceRect d = device_rect_of(dc, x, y, width, height);
  if (!rop_uses_source(rop)) return blit(dc, d, nullptr, rop) ? std::abs(height1) : 0;
  DibInfo dib;
  if (!bits || !dib_info_read(info, usage, &dib)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (width1 == 0 || height1 == 0 || d.w == 0 || d.h == 0) return 0;
  // The source rectangle in rows counted from the top: the origin of a
  // bottom-up DIB is its lower-left corner, and its rectangle is upright.
  int top = dib.top_down ? y1 : dib.height - y1 - height1;
  int r0 = std::min(top, top + height1), r1 = std::max(top, top + height1);
  // Just the rows that exist are decoded. c0 and c1 bound them, and a negative height1 is covered
  // by the ordered r0 and r1.
  int c0 = std::max(0, r0), c1 = std::min(dib.height, r1);
  if (c1 <= c0 || x1 >= dib.width || x1 + width1 <= 0) return std::abs(height1);
  cairo_surface_t* rows = dib_to_surface(dib, static_cast<const uint8_t*>(bits), c0, c1 - c0);
  if (!rows) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  BlitSource src;
  src.surface = rows;
  src.height = c1 - c0;
  src.x = x1;
  src.w = width1;
  // Rebased to the first decoded row. It is negative when the rectangle starts above the image:
  // top = -5 gives c0 = 0 and y = -5. The full height1 is kept so that the scale doesn't change.
  src.y = top - c0;
  src.h = height1;
  bool ok = blit(dc, d, &src, rop);
  cairo_surface_destroy(rows);
  return ok ? std::abs(height1) : 0;
}

// Unlike StretchBlt it needs both DCs and refuses negative sizes, so callers can't ask for
// mirroring that way.
BOOL GdiAlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int x1, int y1, int width1,
                   int height1, BLENDFUNCTION blend) {
  Dc* dc = dc_of(dest);
  Dc* sdc = dc_of(source);
  if (!dc || !sdc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (blend.BlendOp != AC_SRC_OVER || width < 0 || height < 0 || width1 < 0 || height1 < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Target st;
  BlitSource src;
  if (!dc_source(sdc, x1, y1, width1, height1, &st, &src)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The source rectangle must lie inside the source.
  bool inside = src.x >= 0 && src.y >= 0 && src.x + src.w <= cairo_image_surface_get_width(src.surface) &&
                src.y + src.h <= src.height;
  bool ok = false;
  if (!inside) {
    SetLastError(ERROR_INVALID_PARAMETER);
  } else {
    DeviceRect d = device_rect_of(dc, x, y, width, height);
    ok = src.w == 0 || src.h == 0 ||
         blit(dc, d, &src, SRCCOPY, (blend.AlphaFormat & AC_SRC_ALPHA) ? Blend::alpha : Blend::opaque_alpha,
              blend.SourceConstantAlpha / 255.0);
  }
  target_release(&st);
  return ok ? TRUE : FALSE;
}

BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int x1, int y1, int width1,
                int height1, BLENDFUNCTION blend) {
  return GdiAlphaBlend(dest, x, y, width, height, source, x1, y1, width1, height1, blend);
}
