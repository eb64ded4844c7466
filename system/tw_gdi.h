// The GDI wrappers through which the canvas, the window system and the
// controls reach GDI: small functions that accept null handles (they then do
// nothing and answer false, 0 or the stated default), take the framework's
// inclusive rectangles (a Rect includes its right and bottom edges) and hand
// GDI the exclusive coordinates it wants, plus a stretched DIB blit that
// falls back to tiles when GDI runs out of memory, and the screen's metrics.
//
// The DIB arithmetic is in system/tw_gdi_dib.h, fonts in system/tw_gdi_font.h.
#pragma once

#include <cstdint>

#include "core/tw_geometry.h"
#include "core/tw_string.h"
#include "platform/gdi.h"

// ---- GDI objects ----

// A handle that may or may not belong to its holder; empty is {null, owned}.
struct GdiOwnedObject {
  HGDIOBJ handle = nullptr;
  bool owned = true;
};

// DeleteObject when not null; its result (0 for null).
int gdi_object_delete(HGDIOBJ handle);
// Deletes the object held in the slot and sets the slot to null.
void gdi_object_slot_free(HGDIOBJ* slot);
// Deletes the handle when owned; the holder becomes {null, owned}.
void gdi_owned_object_reset(GdiOwnedObject* object);
HBRUSH solid_brush_create(COLORREF color);
// Null for a null DC or a side above 32,768 (negative sides count as above).
HBITMAP compatible_bitmap_create(HDC dc, Size size);
HBITMAP dc_bitmap_get(HDC dc);
HGDIOBJ dc_object_select(HDC dc, HGDIOBJ object);
HDC dc_create_compatible(HDC dc);
bool device_context_delete(HDC dc);
HDC screen_dc_get();
void screen_dc_release(HDC dc);

// ---- Drawing on a device context ----

// The whole destination and source rectangles in one StretchDIBits; when
// that fails for want of memory, again as grids of 2 x 2, 4 x 4 and 6 x 6
// tiles. The source rectangle is in the DIB's own coordinates (rows counted
// from the bottom for a bottom-up DIB).
bool dib_stretch(HDC dc, const BITMAPINFO* info, const void* bits, const Rect& destination, const Rect& source,
                 DWORD rop);
// Replaces the StretchDIBits that dib_stretch calls (null: the real one), so
// that tests can make GDI run out of memory.
using DibStretchFunction = int (*)(HDC, int, int, int, int, int, int, int, int, const void*, const BITMAPINFO*, UINT,
                                   DWORD);
void dib_stretch_function_set(DibStretchFunction function);

// GdiAlphaBlend with per-pixel alpha and a constant alpha of 255.
bool alpha_blend(HDC destination, HDC source, const Rect& destination_rect, const Rect& source_rect);
// Fast: COLORONCOLOR; otherwise HALFTONE with the brush origin at (0, 0).
void stretch_mode_set(HDC dc, bool fast);
// The bits per pixel of the bitmap selected into the DC, unless that is the
// 1 x 1 monochrome default: then the device's; 1 for a null DC.
int dc_bits_per_pixel(HDC dc);

// Flag of text_extent_get: measure line by line (widest line, summed
// heights).
constexpr int kTextExtentLines = 0x1;
// The size of a text of length characters (INT_MAX: up to the terminator);
// {0, 0} for a null DC or text, a length of 0 or less, or a failure.
Size text_extent_get(HDC dc, const char* text, int length, int flags);
Size text_extent_get_w(HDC dc, const char16_t* text, int length, int flags);
int char_width_get(HDC dc, char16_t unit);
// A surrogate pair measured together; otherwise the first unit alone.
int char_pair_width_get(HDC dc, char16_t first, char16_t second);
// TextOut of at most 8,192 characters (INT_MAX: up to the terminator); false
// for an empty text.
bool text_out(HDC dc, int x, int y, const char* text, int length);
bool text_out_w(HDC dc, int x, int y, const char16_t* text, int length);

bool rect_fill(HDC dc, const Rect& rect, COLORREF color);
bool rect_fill_brush(HDC dc, const Rect& rect, HBRUSH brush);
bool rectangle_draw(HDC dc, const Rect& rect);
// A frame of the given thickness inside the rectangle; false for a thickness
// of 0 or less or for no colour (0x1000000 or more).
bool frame_draw(HDC dc, const Rect& rect, COLORREF color, int thickness);
// Both diagonals of the rectangle, corners included.
bool cross_draw(HDC dc, const Rect& rect);
bool pen_move_to(HDC dc, const Point& point);
bool pattern_blit(HDC dc, const Rect& rect, DWORD rop);
bool bit_blit(HDC destination, const Point& at, const Size& size, HDC source, const Point& from, DWORD rop);

bool background_colour_set(HDC dc, COLORREF color);
bool background_is_transparent(HDC dc);
// Answers whether the mode before was not OPAQUE (true for a null DC).
bool background_transparent_set(HDC dc, bool transparent);
UINT text_align_set(HDC dc, UINT flags);
bool text_justification_set(HDC dc, int extra, int count);
int map_mode_get(HDC dc);
int map_mode_set(HDC dc, int mode);

// The clip box as GetClipBox gives it: true for a simple or complex clip;
// false and (INT_MIN, INT_MIN, INT_MAX, INT_MAX) for an empty clip, an error
// or a null DC.
bool clip_box_get(HDC dc, Rect* out);
// A new region holding the DC's clip region (the caller owns it); null when
// the DC has none.
HRGN clip_region_get(HDC dc);
int clip_region_intersect(HDC dc, HRGN region);
int clip_region_select(HDC dc, HRGN region);
bool region_frame(HDC dc, HRGN region, HBRUSH brush, const Size& size);

int device_bits_per_pixel(HDC dc);
Size device_resolution_get(HDC dc);
Size device_dpi_get(HDC dc);
Point printer_offset_get(HDC dc);
int printer_page_width_get(HDC dc);
int printer_page_height_get(HDC dc);

// ---- Regions ----

HRGN region_create_rect(int left, int top, int right, int bottom);
HRGN region_create_rect(const RECT& rect);
HRGN region_create_ellipse(const RECT& rect);
HRGN region_create_round_rect(const RECT& rect, const Size& corner);
// False for a null region; true at once for (0, 0).
bool region_offset(HRGN region, const Point& delta);
bool region_equal(HRGN a, HRGN b);
// result = a - b, when none of the three is null.
bool region_subtract(HRGN result, HRGN a, HRGN b);

// ---- The screen ----

// Reads the screen's LOGPIXELSX, LOGPIXELSY and BITSPIXEL into the kept
// metrics (read at first use when nobody read them before).
void screen_metrics_read();
int screen_dpi_x_get();
int screen_dpi_y_get();
Size screen_dpi_get();
int screen_bits_per_pixel_get();
// Inches at the kept DPI, rounded half away from zero.
int inches_to_pixels_x(double inches);
int inches_to_pixels_y(double inches);
