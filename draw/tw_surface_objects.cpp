/*
 * Creates, copies and combines the GDI pens, brushes and regions that drawing uses, each held by
 * an object that owns its handle. The create calls release the old handle first and give null or
 * false when nothing could be made. Pens and brushes also raise the low-resources warning when GDI
 * refuses them, but a colour of none is a normal request for no object and stays silent. Dashed
 * pens share one scaled dash table, and marching pens one phase and step time, kept in globals
 * without a lock. Regions are built by combining shapes, with temporary handles deleted right
 * after use.
 */
#include "draw/tw_surface_objects.h"

#include <cmath>
#include <vector>

#include "draw/tw_bitmap.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_units.h"
#include "platform/kernel.h"
#include "platform/threads.h"
#include "storage/tw_settings_access.h"
#include "system/tw_gdi.h"
#include "system/tw_ticks.h"

// ---- The low-resources warning ----

namespace {

// While this is null, a raised warning does nothing.
void (*g_low_resources_hook)() = nullptr;

}  // namespace

void low_resources_warning_hook_set(void (*hook)()) { g_low_resources_hook = hook; }

void low_resources_warning_raise() {
  if (g_low_resources_hook) g_low_resources_hook();
}

bool GdiObject::release() {
  if (!handle) return false;
  bool ok = DeleteObject(handle);
  // Cleared even when DeleteObject fails, so a second release does nothing and returns false.
  handle = nullptr;
  return ok;
}

// ---- The dash table ----

namespace {

// Four units on and four off, shifted by one unit per phase: on, off, on,
// off.
constexpr int kDashTable[8][4] = {{1, 4, 3, 0}, {2, 4, 2, 0}, {3, 4, 1, 0}, {4, 4, 4, 4},
                                  {0, 1, 4, 3}, {0, 2, 4, 2}, {0, 3, 4, 1}, {0, 4, 4, 0}};

// The unit starts at -1 so that the first call, whose unit is zero or more, fills the entries.
struct ScaledDashes {
  int unit = -1;
  DWORD entries[32] = {};
};

ScaledDashes g_dashes;

// The table scaled for a pen width; kept until the unit changes.
const DWORD* dash_table_scaled(int pen_width) {
  // With a font height of 20 and a pen width of 6 this is 0.94 + 1.5 = 2.44, cut to a unit of 2,
  // so dashes and gaps are 8 pixels long.
  float unit_f = static_cast<float>(control_font_pixel_height_get()) * 0.047f + static_cast<float>(pen_width) * 0.25f;
  int unit = static_cast<int>(unit_f);
  if (unit != g_dashes.unit) {
    // Row i / 4 is the phase and i % 4 the entry in it. The entries are overwritten when the unit
    // changes, so callers pass the pointer on at once and do not keep it.
    for (int i = 0; i < 32; ++i) g_dashes.entries[i] = static_cast<DWORD>(kDashTable[i / 4][i % 4] * unit);
    g_dashes.unit = unit;
  }
  return g_dashes.entries;
}

// From 0 to 7, the row of the dash table in use. All marching pens share it, so their dashes move
// together.
int g_march_phase = 0;
uint32_t g_march_step = 0;

bool color_is_none(Color c) { return c.is_none(); }

}  // namespace

// ---- Pens ----

HPEN Pen::create_solid(Color color, int pen_width) { return create(PS_SOLID, color, pen_width); }

HPEN Pen::create_spec(const PenSpec& spec) {
  release();
  width = 0;
  if (color_is_none(spec.color)) return nullptr;
  COLORREF c = spec.color.word();
  // The low four bits of a GDI pen style hold the line style; the bits above hold caps, joins and
  // the pen type.
  if ((spec.style & 0xF) == PS_SOLID) {
    handle = CreatePen(spec.style, spec.width, c);
    width = spec.width;
  } else if (spec.width < 2) {
    // CreatePen draws dashed styles only with pens one pixel wide, and width 0 asks for that. The
    // width member stays 0 here.
    handle = CreatePen(spec.style, 0, c);
  } else {
    LOGBRUSH brush{BS_SOLID, c, 0};
    // Wider dashed lines need a geometric pen, because CreatePen would turn them solid.
    handle = ExtCreatePen(static_cast<DWORD>(spec.style) | PS_GEOMETRIC, static_cast<DWORD>(spec.width), &brush, 0,
                          nullptr);
    width = spec.width;
  }
  if (!handle) {
    width = 0;
    low_resources_warning_raise();
  }
  return get();
}

HPEN Pen::create(int style, Color color, int pen_width) {
  PenSpec spec;
  spec.style = style;
  spec.color = color;
  spec.width = pen_width;
  return create_spec(spec);
}

HPEN Pen::create_extended(Color color, const DWORD* dashes, int count, int pen_width, int style) {
  release();
  width = 0;
  if (color_is_none(color)) return nullptr;
  // A style of -1 picks one by the width: cosmetic for zero or less, otherwise geometric with flat
  // caps, which keep the dashes from growing into the gaps.
  DWORD s = style == -1 ? (pen_width <= 0 ? PS_COSMETIC | PS_USERSTYLE : PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_USERSTYLE)
                        : static_cast<DWORD>(style);
  LOGBRUSH brush{BS_SOLID, color.word(), 0};
  // Clears an older error, so that the test below sees only what ExtCreatePen reports.
  SetLastError(0);
  // A cosmetic pen must be given the width 1, while the width member keeps the caller's value.
  handle = ExtCreatePen(s, static_cast<DWORD>(pen_width <= 0 ? 1 : pen_width), &brush, static_cast<DWORD>(count),
                        dashes);
  if (handle) {
    // An invalid parameter means that GDI refused the style or the dashes, not that it ran out of
    // resources, so that case gives no warning.
    width = pen_width;
  } else if (GetLastError() != ERROR_INVALID_PARAMETER) {
    low_resources_warning_raise();
  }
  return get();
}

HPEN Pen::create_dotted(Color color, const Canvas* canvas) {
  int w = thin_line_width_get(canvas);
  // Uses the first row of the table, which stands still. If the dashes are refused, GDI's own
  // dotted pen takes their place.
  if (create_extended(color, dash_table_scaled(w), 4, w, -1)) return get();
  return create(PS_DOT, color, 0);
}

HPEN Pen::create_marching(Color color, int pen_width) {
  uint32_t now = GetTickCount();
  if (tick_count_difference(g_march_step, now) > 149) {
    // Steps keep a steady beat of 150 ms without catching up after a pause. With the last step at
    // 1000, a call at 1160 sets it to 1150; a call at 5000 sets it to 4925, so the next step is
    // due 75 ms later and not at once.
    uint32_t next = g_march_step + 150, late = now - 75;
    g_march_step = next > late ? next : late;
    g_march_phase = (g_march_phase + 1) % 8;
  }
  pen_width = pen_width < 1 ? 1 : pen_width;
  // Each row has four entries, so phase 3 starts at entry 12.
  if (create_extended(color, dash_table_scaled(pen_width) + 4 * g_march_phase, 4, pen_width,
                      PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_USERSTYLE))
    return get();
  return create(PS_DOT, color, 0);
}

// Uses the same limit as create_marching but moves nothing; the phase advances only when a
// marching pen is made.
bool Pen::marching_due() { return tick_count_difference(g_march_step, GetTickCount()) > 149; }

int Pen::marching_phase() { return g_march_phase; }

bool Pen::copy_from(const Pen& other) {
  handle = nullptr;
  width = 0;
  if (!other.handle) return true;
  LOGPEN lp{};
  if (GetObjectA(other.handle, sizeof(lp), &lp) == sizeof(lp)) handle = CreatePenIndirect(&lp);
  if (!handle) {
    low_resources_warning_raise();
    return false;
  }
  width = other.width;
  return true;
}

// ---- Brushes ----

HBRUSH Brush::create_solid(Color color) {
  release();
  if (color_is_none(color)) return nullptr;
  handle = CreateSolidBrush(color.word());
  if (!handle) low_resources_warning_raise();
  return get();
}

HBRUSH Brush::create_hatch(int hatch, Color color) {
  release();
  if (color_is_none(color)) return nullptr;
  handle = CreateHatchBrush(hatch, color.word());
  if (!handle) low_resources_warning_raise();
  return get();
}

// Gives a real brush that paints nothing, unlike a colour of none, which leaves the handle null.
HBRUSH Brush::create_hollow() {
  release();
  LOGBRUSH lb{BS_NULL, 0, 0};
  handle = CreateBrushIndirect(&lb);
  if (!handle) low_resources_warning_raise();
  return get();
}

HBRUSH Brush::create_from_spec(const BrushSpec& spec) {
  switch (spec.kind) {
    case 0: return create_hollow();
    case 1: return create_solid(spec.color);
    case 2: {
      release();
      // The pattern's header, colours and rows must lie within its bytes.
      BitmapHeaderInfo info;
      // A damaged pattern gives no brush and no warning, because the data is at fault and not
      // GDI's resources.
      if (!info.read(reinterpret_cast<const uint8_t*>(spec.pattern.data), spec.pattern.length)) return nullptr;
      handle = CreateDIBPatternBrushPt(spec.pattern.data, DIB_RGB_COLORS);
      if (!handle) low_resources_warning_raise();
      return get();
    }
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    // Kinds 3 to 8 map to GDI's hatch styles 0 to 5, so kind 5 becomes hatch 2, HS_FDIAGONAL.
    case 8: return create_hatch(spec.kind - 3, spec.color);
    default: release(); return nullptr;
  }
}

bool Brush::copy_from(const Brush& other) {
  handle = nullptr;
  if (!other.handle) return true;
  LOGBRUSH lb{};
  if (GetObjectA(other.handle, sizeof(lb), &lb) == sizeof(lb)) handle = CreateBrushIndirect(&lb);
  if (!handle) {
    low_resources_warning_raise();
    return false;
  }
  return true;
}

// ---- Regions ----

bool Region::take(HRGN region) {
  // Takes over the handle and drops the old one, even when the new one is null, so a failed
  // creation leaves no region.
  release();
  handle = region;
  return region != nullptr;
}

// CombineRgn needs an existing region as its target, so an empty one is made when there is none.
bool Region::ensure() { return handle || take(CreateRectRgn(0, 0, 0, 0)); }

// A null source empties this region and counts as success.
bool Region::copy_from(HRGN source) {
  if (!source) {
    release();
    return true;
  }
  return ensure() && CombineRgn(get(), source, nullptr, RGN_COPY) != RGN_ERROR;
}

// The rectangle includes its right and bottom edge and GDI leaves them out, so 0, 0, 9, 9 becomes
// 0, 0, 10, 10 and covers ten pixels each way.
bool Region::create_rect(const Rect& r) { return create_rect_raw(RECT{r.left, r.top, r.right + 1, r.bottom + 1}); }

bool Region::create_rect_raw(const RECT& r) { return take(CreateRectRgnIndirect(&r)); }

bool Region::create_ellipse(const Rect& r) {
  // One more than for a rectangle, because an elliptic region ends a pixel earlier: 0 to 9 needs
  // an edge at 11.
  return create_ellipse_raw(RECT{r.left, r.top, r.right + 2, r.bottom + 2});
}

bool Region::create_ellipse_raw(const RECT& r) { return take(CreateEllipticRgnIndirect(&r)); }

bool Region::create_round(const Rect& r, const Size& corner) {
  return create_round_raw(RECT{r.left, r.top, r.right + 2, r.bottom + 2}, corner);
}

bool Region::create_round_raw(const RECT& r, const Size& corner) {
  return take(CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, corner.width, corner.height));
}

bool Region::create_tab(const Rect& r, const Size& corner) {
  return create_tab_raw(RECT{r.left, r.top, r.right + 2, r.bottom + 2}, corner);
}

bool Region::create_tab_raw(const RECT& r, const Size& corner) {
  if (!create_round_raw(r, corner)) return false;
  // The square lower part spans what the rounded part spans: a rounded
  // region stops one pixel short of its right and bottom.
  RECT band{r.left, r.top + corner.height, r.right - 1, r.bottom - 1};
  // A tab no taller than its corner has no square part and stays the rounded shape alone.
  if (band.bottom <= band.top || band.right <= band.left) return true;
  return add_rect_raw(band);
}

bool Region::create_capsule(const Rect& r, double end_factor) {
  // Half the width of each end ellipse. For 0, 0, 99, 19 and a factor of 0.5 it is 10, so the ends
  // span 0 to 19 and 80 to 99 and the middle rectangle 10 to 89.
  int a = double_round(r.height() * end_factor);
  Rect middle = r;
  middle.deflate_x(a);
  if (!create_rect(middle)) return false;
  // The result is kept so that the right end is still added when the left one fails.
  bool ok = add_ellipse(Rect(r.left, r.top, r.left + 2 * a - 1, r.bottom));
  return add_ellipse(Rect(r.right - 2 * a + 1, r.top, r.right, r.bottom)) && ok;
}

bool Region::create_polygon(const POINT* points, int count, bool winding) {
  // Where the outline crosses itself, WINDING can keep overlaps filled that ALTERNATE leaves as
  // holes.
  return take(CreatePolygonRgn(points, count, winding ? WINDING : ALTERNATE));
}

bool Region::create_polygon_points(const Vector<Point>& points, bool winding) {
  std::vector<POINT> p;
  for (int i = 0; i < points.count; ++i) p.push_back(POINT{points.at(i)->x, points.at(i)->y});
  return create_polygon(p.data(), static_cast<int>(p.size()), winding);
}

// The region passed in stays the caller's. A null one adds nothing and counts as success.
bool Region::add_region(HRGN region) {
  if (!region) return true;
  if (!handle) return copy_from(region);
  return CombineRgn(get(), get(), region, RGN_OR) != RGN_ERROR;
}

// Owns the region it is given and deletes it whether or not the combining worked. Null fails here,
// unlike in add_region, because it means that the shape could not be created.
bool Region::add_temporary(HRGN region) {
  if (!region) return false;
  bool ok = add_region(region);
  DeleteObject(region);
  return ok;
}

bool Region::add_rect(const Rect& r) { return add_rect_raw(RECT{r.left, r.top, r.right + 1, r.bottom + 1}); }

bool Region::add_rect_raw(const RECT& r) { return add_temporary(CreateRectRgnIndirect(&r)); }

bool Region::add_ellipse(const Rect& r) {
  RECT raw{r.left, r.top, r.right + 2, r.bottom + 2};
  return add_temporary(CreateEllipticRgnIndirect(&raw));
}

bool Region::add_polygon(const POINT* points, int count, bool winding) {
  return add_temporary(CreatePolygonRgn(points, count, winding ? WINDING : ALTERNATE));
}

bool Region::subtract(HRGN region) {
  if (!handle || !region) return false;
  // An empty result is reported as NULLREGION, which is not an error, so cutting everything away
  // still succeeds.
  return CombineRgn(get(), get(), region, RGN_DIFF) != RGN_ERROR;
}

bool Region::subtract_rect(const Rect& r) {
  // An empty rectangle returns false and leaves the region unchanged.
  if (r.is_empty()) return false;
  Region temporary;
  return temporary.create_rect(r) && subtract(temporary.get());
}

bool Region::subtract_capsule(const Rect& r, double end_factor) {
  if (r.is_empty()) return false;
  Region temporary;
  return temporary.create_capsule(r, end_factor) && subtract(temporary.get());
}

bool Region::offset(const Point& by) {
  if (!handle) return false;
  if (by.x == 0 && by.y == 0) return true;
  return OffsetRgn(get(), by.x, by.y) != RGN_ERROR;
}
