// The anti-aliased drawing record over GDI+ and the start-up of GDI+ that
// the canvas's smooth shapes ask for. The canvas's fills and basic shapes
// themselves are Canvas members (draw/tw_canvas.h).
#pragma once

#include <cstdint>

#include "core/tw_geometry.h"
#include "draw/tw_color.h"
#include "platform/gdi.h"

class Canvas;

// The canvas's clip box as an inclusive rectangle; false when there is
// none (nothing limits drawing).
bool clip_box_inclusive(const Canvas& canvas, Rect* out);

// Starts GDI+ once (framework start-up); Canvas::gdiplus_available answers
// whether it runs. Stopping it sends the smooth shapes back to GDI.
bool gdiplus_start();
void gdiplus_stop();

// A GDI+ Graphics over a device context and the status of its last failing
// call (a failed creation keeps the creation's status).
struct GdiplusRecord {
  GpGraphics* graphics = nullptr;
  GpStatus status = GP_OK;
};

constexpr int kGdiplusSmooth = 0x1;

// Never null; option bit 0 smooths (anti-alias).
GdiplusRecord* gdiplus_graphics_create(HDC dc, int options);
void gdiplus_graphics_delete(GdiplusRecord* record);
// Opaque 0xFFRRGGBB.
uint32_t gdiplus_argb_from_rgb(Color color);
// A rounded-rectangle outline inside the rectangle (inset by half the pen
// width) with corners of the radius; a gap on the top edge (its left and
// right, widened by the margin) is left open.
void gdiplus_rounded_rect_draw(GdiplusRecord* record, const Rect& rect, Color color, int pen_width, const Rect* gap,
                               int gap_margin, int radius);
// The Bezier points of that outline (25 closed, or 28 / 25 open at a gap).
int gdiplus_rounded_rect_points(const Rect& rect, int pen_width, const Rect* gap, int gap_margin, int radius,
                                GpPoint* out);
