/*
 * Wraps GDI for objects, drawing, text measuring, clipping, regions and the screen's metrics. Many
 * functions return a neutral value for a null handle instead of calling GDI. The filling and
 * framing calls take a Rect as inclusive, its right and bottom being the last pixels painted, and
 * add one where GDI wants an exclusive edge. Two values are shared by the whole module: the
 * replaceable stretch function and the screen metrics, which are read on first use and then kept.
 */
#include "system/tw_gdi.h"

#include <climits>
#include <cstring>

#include "platform/kernel.h"
#include "platform/presenter.h"

// ---- GDI objects ----

int gdi_object_delete(HGDIOBJ handle) { return handle ? DeleteObject(handle) : 0; }

// Clearing the slot makes a second call do nothing, since gdi_object_delete skips a null handle.
void gdi_object_slot_free(HGDIOBJ* slot) {
  if (!slot) return;
  gdi_object_delete(*slot);
  *slot = nullptr;
}

// A handle that is not owned is only forgotten, not deleted. The emptied object counts as owned
// again, so whoever stores a borrowed handle in it next must clear the flag.
void gdi_owned_object_reset(GdiOwnedObject* object) {
  if (!object) return;
  if (object->owned) gdi_object_delete(object->handle);
  object->handle = nullptr;
  object->owned = true;
}

HBRUSH solid_brush_create(COLORREF color) { return CreateSolidBrush(color); }

HBITMAP compatible_bitmap_create(HDC dc, Size size) {
  // The cast turns a negative size into a huge one (-1 becomes 4294967295), so one comparison
  // refuses both ends. 32768 itself still passes.
  if (!dc || static_cast<uint32_t>(size.width) > 32768u || static_cast<uint32_t>(size.height) > 32768u)
    return nullptr;
  return CreateCompatibleBitmap(dc, size.width, size.height);
}

// The bitmap stays selected in the device context, so the caller must not delete it.
HBITMAP dc_bitmap_get(HDC dc) { return dc ? static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP)) : nullptr; }

// Returns the object selected before; the caller needs it to restore the device context before
// deleting its own object.
HGDIOBJ dc_object_select(HDC dc, HGDIOBJ object) { return dc ? SelectObject(dc, object) : nullptr; }

// A null dc is passed on: GDI then makes a memory device context that matches the screen.
HDC dc_create_compatible(HDC dc) { return CreateCompatibleDC(dc); }

bool device_context_delete(HDC dc) { return dc && DeleteDC(dc); }

// The caller gives the device context back through screen_dc_release, not device_context_delete.
HDC screen_dc_get() {
  // The screen's resolution is the window manager's presenter's: make sure
  // it is there before the device is asked (or measured with).
  user_presenter();
  return GetDC(nullptr);
}

void screen_dc_release(HDC dc) {
  if (dc) ReleaseDC(nullptr, dc);
}

// ---- Drawing ----

namespace {

// Null stands for StretchDIBits. A function set here draws the whole image as well as the single
// tiles.
DibStretchFunction g_stretch = nullptr;

int stretch_call(HDC dc, int x, int y, int w, int h, int x1, int y1, int w1, int h1, const void* bits,
                 const BITMAPINFO* info, DWORD rop) {
  DibStretchFunction f = g_stretch ? g_stretch : &StretchDIBits;
  return f(dc, x, y, w, h, x1, y1, w1, h1, bits, info, DIB_RGB_COLORS, rop);
}

// GDI_ERROR is an unsigned 0xFFFFFFFF and arrives here as -1, hence the cast.
bool stretch_ok(int result) { return result != 0 && static_cast<UINT>(result) != GDI_ERROR; }

// One grid of n x n tiles; false when a tile fails.
bool dib_stretch_tiles(HDC dc, const BITMAPINFO* info, const void* bits, const Rect& d, const Rect& s, DWORD rop,
                       int n) {
  int dw = d.right - d.left + 1, dh = d.bottom - d.top + 1;
  int sw = s.right - s.left + 1, sh = s.bottom - s.top + 1;
  // Destination and source are cut into the same number of bands, so each destination band has its
  // own source band, whatever the scale.
  DivisionStepper dest_rows, source_rows;
  dest_rows.start(dh, n);
  source_rows.start(sh, n);
  int dy = d.top;
  int source_sum = 0;
  for (int band = 0; band < n; ++band) {
    int band_height = dest_rows.next();
    int source_height = source_rows.next();
    // With source rows 0 to 99 in two bands of 50, the sum is 50 and then 100, so the bands start
    // at source rows 50 and 0.
    source_sum += source_height;
    // The DIB is bottom-up: the top band's source rows are the highest ones.
    int sy = s.bottom + 1 - source_sum;
    // The column steppers start again in each band, so every band is cut at the same columns.
    DivisionStepper dest_columns, source_columns;
    dest_columns.start(dw, n);
    source_columns.start(sw, n);
    int dx = d.left, sx = s.left;
    for (int column = 0; column < n; ++column) {
      int tile_width = dest_columns.next();
      int source_width = source_columns.next();
      if (!stretch_ok(stretch_call(dc, dx, dy, tile_width, band_height, sx, sy, source_width, source_height, bits,
                                   info, rop)))
        return false;
      dx += tile_width;
      sx += source_width;
    }
    dy += band_height;
  }
  return true;
}

}  // namespace

void dib_stretch_function_set(DibStretchFunction function) { g_stretch = function; }

bool dib_stretch(HDC dc, const BITMAPINFO* info, const void* bits, const Rect& destination, const Rect& source,
                 DWORD rop) {
  if (!dc) return false;
  int dw = destination.right - destination.left + 1, dh = destination.bottom - destination.top + 1;
  int sw = source.right - source.left + 1, sh = source.bottom - source.top + 1;
  if (dw < 0 || dh < 0) return false;
  // Cleared first, so that the check after a failed draw sees this call's error and not an older
  // one.
  SetLastError(0);
  if (stretch_ok(stretch_call(dc, destination.left, destination.top, dw, dh, source.left, source.top, sw, sh, bits,
                              info, rop)))
    return true;
  // Smaller pieces help only against a shortage of memory; any other failure is final.
  if (GetLastError() != ERROR_NOT_ENOUGH_MEMORY) return false;
  // Tries grids of 2 x 2, 4 x 4 and 6 x 6, at most 4 + 16 + 36 = 56 tile calls. Each grid starts
  // over at the first tile.
  for (int n = 2; n <= 6; n += 2)
    if (dib_stretch_tiles(dc, info, bits, destination, source, rop, n)) return true;
  return false;
}

bool alpha_blend(HDC destination, HDC source, const Rect& d, const Rect& s) {
  if (!destination || !source || d.is_empty() || s.is_empty()) return false;
  // The constant alpha of 255 leaves the blending to each pixel's own alpha. GDI expects the
  // colours already multiplied by it: white at alpha 128 is stored as 128, 128, 128, 128.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  return GdiAlphaBlend(destination, d.left, d.top, d.width(), d.height(), source, s.left, s.top, s.width(), s.height(),
                       blend);
}

void stretch_mode_set(HDC dc, bool fast) {
  if (!dc) return;
  if (fast) {
    SetStretchBltMode(dc, COLORONCOLOR);
  } else {
    SetStretchBltMode(dc, HALFTONE);
    // GDI requires the brush origin to be set again after HALFTONE is chosen, or brush patterns
    // come out misaligned.
    SetBrushOrgEx(dc, 0, 0, nullptr);
  }
}

int dc_bits_per_pixel(HDC dc) {
  if (!dc) return 1;
  BITMAP bm{};
  HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
  // A new memory device context holds a 1 x 1 monochrome placeholder bitmap. Its depth says
  // nothing about the device, so the device is asked instead.
  if (bitmap && GetObjectA(bitmap, sizeof(bm), &bm) && !(bm.bmWidth == 1 && bm.bmHeight == 1 && bm.bmBitsPixel == 1))
    return bm.bmBitsPixel;
  return GetDeviceCaps(dc, BITSPIXEL);
}

namespace {

// INT_MAX marks a zero-terminated text, whose length is counted here. Any other length is returned
// as given, even a negative one, so callers check for 0 or less afterwards.
template <class Char>
int text_length_of(const Char* text, int length) {
  if (length != INT_MAX) return length;
  int n = 0;
  while (text[n]) ++n;
  return n;
}

bool extent_of(HDC dc, const char* text, int n, SIZE* s) { return GetTextExtentPoint32A(dc, text, n, s); }
bool extent_of(HDC dc, const char16_t* text, int n, SIZE* s) { return GetTextExtentPoint32W(dc, text, n, s); }

template <class Char>
Size text_extent_any(HDC dc, const Char* text, int length, int flags) {
  if (!dc || !text) return Size();
  length = text_length_of(text, length);
  if (length <= 0) return Size();
  // Extra space set through text_justification_set would be counted into the width. It is not put
  // back, so justification has to be set after measuring.
  SetTextJustification(dc, 0, 0);
  SIZE s{};
  if (!(flags & kTextExtentLines)) {
    if (!extent_of(dc, text, length, &s)) return Size();
    return Size(s.cx, s.cy);
  }
  // Line by line: a line ends at CR LF, LF CR, CR or LF, which are not
  // measured.
  Size total;
  int i = 0;
  // A line break at the very end of the text adds no empty line after it.
  while (i < length) {
    int start = i;
    while (i < length && text[i] != '\r' && text[i] != '\n') ++i;
    int n = i - start;
    if (i < length) {
      Char first = text[i++];
      // A second, different break character belongs to the same line end: CR LF ends one line, LF
      // LF ends two.
      if (i < length && (text[i] == '\r' || text[i] == '\n') && text[i] != first) ++i;
    }
    if (extent_of(dc, text + start, n, &s)) {
      // Lines of 40 x 16 and 60 x 16 give 60 x 32. A line that cannot be measured adds nothing.
      if (s.cx > total.width) total.width = s.cx;
      total.height += s.cy;
    }
  }
  return total;
}

}  // namespace

Size text_extent_get(HDC dc, const char* text, int length, int flags) {
  return text_extent_any(dc, text, length, flags);
}

Size text_extent_get_w(HDC dc, const char16_t* text, int length, int flags) {
  return text_extent_any(dc, text, length, flags);
}

int char_width_get(HDC dc, char16_t unit) {
  if (!dc) return 0;
  SetTextJustification(dc, 0, 0);
  SIZE s{};
  return GetTextExtentPoint32W(dc, &unit, 1, &s) ? s.cx : 0;
}

int char_pair_width_get(HDC dc, char16_t first, char16_t second) {
  if (!dc) return 0;
  // Anything but a high surrogate followed by a low one is measured by its first unit alone.
  // 0xD83D with 0xDE00 passes and is measured as one character.
  if (first < 0xD800 || first > 0xDBFF || second < 0xDC00 || second > 0xDFFF) return char_width_get(dc, first);
  SetTextJustification(dc, 0, 0);
  char16_t pair[2] = {first, second};
  SIZE s{};
  return GetTextExtentPoint32W(dc, pair, 2, &s) ? s.cx : 0;
}

namespace {

// Longer text is cut, not refused: of 10000 characters the first 8192 are drawn.
constexpr int kTextOutLimit = 8192;

}  // namespace

bool text_out(HDC dc, int x, int y, const char* text, int length) {
  if (!dc || !text) return false;
  length = text_length_of(text, length);
  if (length <= 0) return false;
  return TextOutA(dc, x, y, text, length > kTextOutLimit ? kTextOutLimit : length);
}

bool text_out_w(HDC dc, int x, int y, const char16_t* text, int length) {
  if (!dc || !text) return false;
  length = text_length_of(text, length);
  if (length <= 0) return false;
  return TextOutW(dc, x, y, text, length > kTextOutLimit ? kTextOutLimit : length);
}

bool rect_fill(HDC dc, const Rect& rect, COLORREF color) {
  if (!dc || rect.is_empty()) return false;
  HBRUSH brush = CreateSolidBrush(color);
  if (!brush) return false;
  bool ok = rect_fill_brush(dc, rect, brush);
  DeleteObject(brush);
  return ok;
}

bool rect_fill_brush(HDC dc, const Rect& rect, HBRUSH brush) {
  if (!dc || !brush || rect.is_empty()) return false;
  // FillRect leaves out the right and bottom edges: a Rect from 0 to 9 becomes a RECT from 0 to 10
  // and fills ten pixels.
  RECT r{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
  return FillRect(dc, &r, brush) != 0;
}

// Outlines with the pen and fills with the brush that the caller has selected.
bool rectangle_draw(HDC dc, const Rect& rect) {
  if (!dc || rect.is_empty()) return false;
  return Rectangle(dc, rect.left, rect.top, rect.right + 1, rect.bottom + 1);
}

bool frame_draw(HDC dc, const Rect& rect, COLORREF color, int thickness) {
  // A colour with anything in its top byte, such as CLR_INVALID, is refused.
  if (!dc || rect.is_empty() || thickness <= 0 || color >= 0x1000000) return false;
  HBRUSH brush = CreateSolidBrush(color);
  if (!brush) return false;
  HGDIOBJ old = SelectObject(dc, brush);
  int w = rect.width(), h = rect.height();
  // The height between the top and bottom strips: 10 rows with thickness 2 leave 6 for the sides,
  // so no corner is painted twice. At 0 or less the two strips already cover the whole height.
  int inner = h - 2 * thickness;
  bool ok = PatBlt(dc, rect.left, rect.top, w, thickness, PATCOPY) &&
            PatBlt(dc, rect.left, rect.bottom - thickness + 1, w, thickness, PATCOPY);
  // The sides are drawn even when the top or bottom failed; the ok at the end keeps that failure
  // in the result.
  if (inner > 0)
    ok = PatBlt(dc, rect.left, rect.top + thickness, thickness, inner, PATCOPY) &&
         PatBlt(dc, rect.right - thickness + 1, rect.top + thickness, thickness, inner, PATCOPY) && ok;
  // The brush must be out of the device context before it is deleted.
  SelectObject(dc, old);
  DeleteObject(brush);
  return ok;
}

bool cross_draw(HDC dc, const Rect& rect) {
  if (!dc || rect.is_empty()) return false;
  // A line leaves out its last point: each runs one step past its corner.
  return MoveToEx(dc, rect.left, rect.top, nullptr) && LineTo(dc, rect.right + 1, rect.bottom + 1) &&
         MoveToEx(dc, rect.right, rect.top, nullptr) && LineTo(dc, rect.left - 1, rect.bottom + 1);
}

bool pen_move_to(HDC dc, const Point& point) { return dc && MoveToEx(dc, point.x, point.y, nullptr); }

// Paints with the brush currently selected in the device context, combined with the pixels there
// as rop says.
bool pattern_blit(HDC dc, const Rect& rect, DWORD rop) {
  if (!dc || rect.is_empty()) return false;
  return PatBlt(dc, rect.left, rect.top, rect.width(), rect.height(), rop);
}

bool bit_blit(HDC destination, const Point& at, const Size& size, HDC source, const Point& from, DWORD rop) {
  if (!destination || !source) return false;
  return BitBlt(destination, at.x, at.y, size.width, size.height, source, from.x, from.y, rop);
}

bool background_colour_set(HDC dc, COLORREF color) { return dc && SetBkColor(dc, color) != CLR_INVALID; }

bool background_is_transparent(HDC dc) { return dc && GetBkMode(dc) != OPAQUE; }

// Returns whether the background was transparent before the call, so the result can be passed back
// later to restore it. A null dc gives true.
bool background_transparent_set(HDC dc, bool transparent) {
  if (!dc) return true;
  return SetBkMode(dc, transparent ? TRANSPARENT : OPAQUE) != OPAQUE;
}

UINT text_align_set(HDC dc, UINT flags) { return dc ? SetTextAlign(dc, flags) : 0; }

bool text_justification_set(HDC dc, int extra, int count) { return dc && SetTextJustification(dc, extra, count); }

int map_mode_get(HDC dc) { return dc ? GetMapMode(dc) : MM_TEXT; }

// Returns the previous mode, for restoring it later; 0 means failure.
int map_mode_set(HDC dc, int mode) { return dc ? SetMapMode(dc, mode) : 0; }

bool clip_box_get(HDC dc, Rect* out) {
  Rect unbounded(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  if (out) *out = unbounded;
  if (!dc) return false;
  RECT r{};
  int kind = GetClipBox(dc, &r);
  // An empty clip area (NULLREGION) counts as false too, and out then still holds the unbounded
  // rectangle.
  if (kind != SIMPLEREGION && kind != COMPLEXREGION) return false;
  if (out) *out = Rect(r.left, r.top, r.right, r.bottom);
  return true;
}

// Returns a copy of the clip region that the caller must delete, or null when none is set.
HRGN clip_region_get(HDC dc) {
  if (!dc) return nullptr;
  // GetClipRgn copies into a region that must already exist; its initial shape does not matter.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // 1 means a region was copied, 0 that the device context has none, and -1 an error.
  if (GetClipRgn(dc, region) == 1) return region;
  DeleteObject(region);
  return nullptr;
}

int clip_region_intersect(HDC dc, HRGN region) { return dc ? ExtSelectClipRgn(dc, region, RGN_AND) : RGN_ERROR; }

// GDI works on a copy, so the caller still owns the region. A null region removes the clipping.
int clip_region_select(HDC dc, HRGN region) { return dc ? SelectClipRgn(dc, region) : RGN_ERROR; }

// The size is the frame's thickness: the width of its vertical strokes and the height of its
// horizontal ones.
bool region_frame(HDC dc, HRGN region, HBRUSH brush, const Size& size) {
  return dc && FrameRgn(dc, region, brush, size.width, size.height);
}

int device_bits_per_pixel(HDC dc) { return dc ? GetDeviceCaps(dc, BITSPIXEL) : 1; }

Size device_resolution_get(HDC dc) {
  if (!dc) return Size();
  return Size(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES));
}

Size device_dpi_get(HDC dc) {
  // 1 x 1 instead of 0 x 0 lets a caller divide by the result.
  if (!dc) return Size(1, 1);
  return Size(GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY));
}

Point printer_offset_get(HDC dc) {
  if (!dc) return Point();
  return Point(GetDeviceCaps(dc, PHYSICALOFFSETX), GetDeviceCaps(dc, PHYSICALOFFSETY));
}

int printer_page_width_get(HDC dc) {
  if (!dc) return 1;
  int w = GetDeviceCaps(dc, PHYSICALWIDTH);
  // A screen has no physical page and reports 0, so its visible width stands in.
  return w > 0 ? w : GetDeviceCaps(dc, HORZRES);
}

int printer_page_height_get(HDC dc) {
  if (!dc) return 1;
  int h = GetDeviceCaps(dc, PHYSICALHEIGHT);
  return h > 0 ? h : GetDeviceCaps(dc, VERTRES);
}

// ---- Regions ----

HRGN region_create_rect(int left, int top, int right, int bottom) { return CreateRectRgn(left, top, right, bottom); }

HRGN region_create_rect(const RECT& rect) { return CreateRectRgnIndirect(&rect); }

HRGN region_create_ellipse(const RECT& rect) { return CreateEllipticRgnIndirect(&rect); }

// The corner is the full size of the rounding ellipse, not its radius: 8 x 8 rounds with a radius
// of 4.
HRGN region_create_round_rect(const RECT& rect, const Size& corner) {
  return CreateRoundRectRgn(rect.left, rect.top, rect.right, rect.bottom, corner.width, corner.height);
}

bool region_offset(HRGN region, const Point& delta) {
  if (!region) return false;
  if (delta.x == 0 && delta.y == 0) return true;
  return OffsetRgn(region, delta.x, delta.y) != RGN_ERROR;
}

bool region_equal(HRGN a, HRGN b) { return EqualRgn(a, b); }

// The result must be an existing region, whose old shape is overwritten; it may be a or b itself.
// If b covers a, the result is empty and the call still returns true.
bool region_subtract(HRGN result, HRGN a, HRGN b) {
  if (!result || !a || !b) return false;
  return CombineRgn(result, a, b, RGN_DIFF) != RGN_ERROR;
}

// ---- The screen ----

namespace {

struct ScreenMetrics {
  bool read = false;
  int dpi_x = 0;
  int dpi_y = 0;
  int bits_per_pixel = 0;
};

// Kept after the first read, so a change of the screen's resolution shows only after another
// screen_metrics_read.
ScreenMetrics g_screen;

const ScreenMetrics& screen_metrics() {
  if (!g_screen.read) screen_metrics_read();
  return g_screen;
}

}  // namespace

void screen_metrics_read() {
  HDC dc = screen_dc_get();
  g_screen.dpi_x = GetDeviceCaps(dc, LOGPIXELSX);
  g_screen.dpi_y = GetDeviceCaps(dc, LOGPIXELSY);
  g_screen.bits_per_pixel = GetDeviceCaps(dc, BITSPIXEL);
  g_screen.read = true;
  screen_dc_release(dc);
}

int screen_dpi_x_get() { return screen_metrics().dpi_x; }
int screen_dpi_y_get() { return screen_metrics().dpi_y; }
Size screen_dpi_get() { return Size(screen_dpi_x_get(), screen_dpi_y_get()); }
int screen_bits_per_pixel_get() { return screen_metrics().bits_per_pixel; }
// At 96 dots per inch, 1.5 inches give 144 pixels. Each axis uses its own resolution, as the two
// may differ.
int inches_to_pixels_x(double inches) { return double_round(inches * screen_dpi_x_get()); }
int inches_to_pixels_y(double inches) { return double_round(inches * screen_dpi_y_get()); }
