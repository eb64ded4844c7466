// Device contexts: their kinds and life, the state and its stack, mapping
// modes, clipping, capabilities and the attribute setters.
#include <cmath>
#include <mutex>

#include "platform/gdi_private.h"
#include "platform/gdi_surface.h"
#include "platform/kernel.h"

namespace gdi {
namespace {

// Keeps the device context model that drawing code builds on. A Dc holds a current DcState plus a
// stack of saved ones, and each of those states owns references to its selected objects. Drawing
// code asks for a Target, a paint region and a cairo context, all of which work in device
// coordinates shifted by the DC's origin. The mapping calls edit extents and origins that dc_xform
// turns into a scale and an offset on demand. One process-wide Screen, guarded by its mutex,
// supplies size, resolution and pixels for screen DCs.
constexpr int kScreenDpi = 96;
constexpr int kScreenBitsPerPixel = 32;

// The lock covers all the other fields. It isn't recursive, so code that holds it must not call
// screen_size_get or screen_dpi_get.
struct Screen {
  std::mutex lock;
  int width = 1920;
  int height = 1080;
  int dpi = kScreenDpi;
  cairo_surface_t* surface = nullptr;
};

// Created on first use and not deleted, so it stays usable while other static objects are
// destroyed at exit.
Screen& screen() {
  static Screen* s = new Screen;
  return *s;
}

// The screen's pixels, made when somebody first draws on or reads the screen.
cairo_surface_t* screen_surface() {
  Screen& s = screen();
  std::lock_guard<std::mutex> hold(s.lock);
  if (!s.surface) s.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s.width, s.height);
  return s.surface;
}

// Null until gdi_window_dc_provider_set stores a function; until then GetDC fails for every
// window.
HDC (*g_window_dc_provider)(HWND) = nullptr;

void state_default(Dc* dc) {
  DcState& s = dc->state;
  s.pen = stock_pen(BLACK_PEN);
  s.brush = stock_brush(WHITE_BRUSH);
  s.font = stock_font(SYSTEM_FONT);
  // A memory DC needs some bitmap to draw on, so it starts with the stock one. Its selected_in
  // just names the latest DC, as many DCs can share it.
  if (dc->kind == DcKind::memory) {
    s.bitmap = bitmap_stock();
    s.bitmap->selected_in = dc;
  }
  // Taken once after all the pointers are set, to match the state_release in the destructor.
  state_retain(s);
}

// The state is complete before the object is registered, so the DC isn't reachable by handle half
// made.
Dc* dc_new(DcKind kind) {
  Dc* dc = new Dc(kind);
  state_default(dc);
  object_register(dc);
  return dc;
}

void dc_destroy(Dc* dc) { object_delete(dc); }

}  // namespace

Dc::~Dc() {
  // Must come before state_release, which may free the bitmap. The comparison matters because a
  // shared stock bitmap may by now name another DC.
  if (state.bitmap && state.bitmap->selected_in == this) state.bitmap->selected_in = nullptr;
  state_release(state);
  // Saved states that were not restored own references of their own, which are dropped here.
  for (DcState& s : saved) state_release(s);
  if (surface) cairo_surface_destroy(surface);
}

// Copying a DcState copies bare pointers, so each copy that is kept needs one call of this and
// later one state_release.
void state_retain(DcState& s) {
  object_retain(s.pen);
  object_retain(s.brush);
  object_retain(s.font);
  object_retain(s.bitmap);
}

void state_release(DcState& s) {
  object_release(s.pen);
  object_release(s.brush);
  object_release(s.font);
  object_release(s.bitmap);
}

Dc* dc_of(HDC handle) { return object_as<Dc>(handle); }

Font* dc_font(Dc* dc) { return dc->state.font ? dc->state.font : stock_font(SYSTEM_FONT); }

int screen_dpi_get() {
  Screen& s = screen();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.dpi;
}

void screen_size_get(int* width, int* height) {
  Screen& s = screen();
  std::lock_guard<std::mutex> hold(s.lock);
  *width = s.width;
  *height = s.height;
}

// Fills t with the surface and origin to draw on. After true the caller must call target_release;
// after false there is nothing to release.
bool target_acquire(Dc* dc, Target* t) {
  *t = Target{};
  if (dc->kind == DcKind::memory) {
    // A memory DC's pixels belong to its selected bitmap, which sets up the target itself.
    if (!bitmap_target(dc->state.bitmap, t)) return false;
  } else {
    cairo_surface_t* s = dc->kind == DcKind::screen ? screen_surface() : dc->surface;
    if (!s || cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return false;
    // Callers may read and write the pixels directly, so cairo's pending drawing has to be
    // finished first.
    cairo_surface_flush(s);
    t->surface = s;
    t->width = cairo_image_surface_get_width(s);
    t->height = cairo_image_surface_get_height(s);
  }
  t->origin = dc->origin;
  return true;
}

namespace {

// The device rectangle the DC's pixels cover.
RECT dc_device_bounds(const Dc* dc) {
  int w = 0, h = 0;
  if (dc->kind == DcKind::memory) {
    w = dc->state.bitmap ? dc->state.bitmap->width : 0;
    h = dc->state.bitmap ? dc->state.bitmap->height : 0;
  } else if (dc->kind == DcKind::screen) {
    screen_size_get(&w, &h);
  } else if (dc->surface) {
    w = cairo_image_surface_get_width(dc->surface);
    h = cairo_image_surface_get_height(dc->surface);
  }
  // Device (0, 0) lies at the origin within the surface. With origin (10, 20) on a 100 x 50
  // surface the bounds are (-10, -20, 90, 30).
  return RECT{-dc->origin.x, -dc->origin.y, w - dc->origin.x, h - dc->origin.y};
}

}  // namespace

// Halves go towards positive infinity: 2.5 gives 3 and -2.5 gives -2. Moving a value by a whole
// number moves the result by the same amount, so shapes don't change size as they cross zero.
int round_half_up(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// Device = logical * s + d on each axis. With a scale of 0.5, window origin 100 and viewport
// origin 0, dx is -50, so logical 100 lands on device 0. The window extents must not be zero,
// which the extent setters ensure by refusing 0.
Xform dc_xform(const Dc* dc) {
  const DcState& s = dc->state;
  Xform x;
  x.sx = static_cast<double>(s.viewport_ext.cx) / s.window_ext.cx;
  x.sy = static_cast<double>(s.viewport_ext.cy) / s.window_ext.cy;
  x.dx = s.viewport_org.x - s.window_org.x * x.sx;
  x.dy = s.viewport_org.y - s.window_org.y * x.sy;
  return x;
}

RECT dc_rect_to_device(const Dc* dc, int left, int top, int right, int bottom) {
  Xform x = dc_xform(dc);
  int l = round_half_up(x.x(left)), r = round_half_up(x.x(right));
  int t = round_half_up(x.y(top)), b = round_half_up(x.y(bottom));
  // A negative scale, as in the metric modes where y grows upward, swaps the edges; regions need
  // them in ascending order.
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  return RECT{l, t, r, b};
}

// Combines the clip chosen by the application with the visible region set from outside. No value
// means unlimited, whereas an empty region means that nothing may be drawn.
std::optional<PixRegion> dc_clip_effective(const Dc* dc) {
  if (!dc->state.clip && !dc->visible) return std::nullopt;
  PixRegion r = dc->state.clip ? *dc->state.clip : *dc->visible;
  if (dc->state.clip && dc->visible) r.intersect(*dc->visible);
  return r;
}

// Intersects the rectangle with the surface's extent in device coordinates and then with the clip.
// Loops that write pixels directly rely on the first step to stay within the surface.
PixRegion dc_paint_region(const Dc* dc, const Target& t, const RECT& device) {
  PixRegion r(device.left, device.top, device.right, device.bottom);
  r.intersect_rect(-t.origin.x, -t.origin.y, t.width - t.origin.x, t.height - t.origin.y);
  if (auto clip = dc_clip_effective(dc)) r.intersect(*clip);
  return r;
}

// Returns a new context whose user space is device coordinates; the caller destroys it.
cairo_t* dc_cairo(const Dc* dc, const Target& t) {
  cairo_t* cr = cairo_create(t.surface);
  cairo_matrix_t m;
  // For a bottom-up surface y becomes height - y. With height 100 and origin 0, device row 0 spans
  // 100 to 99 and so fills storage row 99, the last one.
  if (t.bottom_up)
    cairo_matrix_init(&m, 1, 0, 0, -1, 0, t.height);
  else
    cairo_matrix_init_identity(&m);
  // cairo applies the translation before the flip, so the origin is counted from the top of the
  // image in both layouts.
  cairo_matrix_translate(&m, t.origin.x, t.origin.y);
  cairo_set_matrix(cr, &m);
  if (auto clip = dc_clip_effective(dc)) {
    int n = 0;
    const pixman_box32_t* boxes = clip->rects(&n);
    for (int i = 0; i < n; ++i)
      cairo_rectangle(cr, boxes[i].x1, boxes[i].y1, boxes[i].x2 - boxes[i].x1, boxes[i].y2 - boxes[i].y1);
    // An empty clip region adds no rectangles, and clipping to an empty path blocks all drawing,
    // as it should.
    cairo_clip(cr);
  }
  // Coverage is all or nothing, so shape edges don't leave blended pixels.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  return cr;
}

// COLORREF keeps red in the low byte and cairo's pixel keeps blue there, so the two swap.
// RGB(0x12, 0x34, 0x56) is 0x00563412 as a COLORREF and becomes 0xFF123456.
uint32_t color_to_argb(COLORREF c) {
  return 0xFF000000u | (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}

// Drops the alpha and doesn't undo premultiplication, so the colour is exact for opaque pixels.
COLORREF argb_to_color(uint32_t argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

void color_source_set(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

namespace {

// An 8 x 8 hatch tile: the hatch lines in the colour, the rest in the
// background colour or clear.
cairo_surface_t* hatch_tile(int hatch, COLORREF color, COLORREF background, bool opaque) {
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  uint8_t* data = cairo_image_surface_get_data(tile);
  int stride = cairo_image_surface_get_stride(tile);
  uint32_t fg = color_to_argb(color);
  // Zero is fully transparent in ARGB32, so the gaps show what lies beneath when drawn with OVER.
  uint32_t bg = opaque ? color_to_argb(background) : 0;
  for (int y = 0; y < 8; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < 8; ++x) {
      bool on = false;
      switch (hatch) {
        case HS_HORIZONTAL: on = y == 4; break;
        case HS_VERTICAL: on = x == 4; break;
        case HS_FDIAGONAL: on = x == y; break;
        case HS_BDIAGONAL: on = x == 7 - y; break;
        case HS_CROSS: on = x == 4 || y == 4; break;
        case HS_DIAGCROSS: on = x == y || x == 7 - y; break;
      }
      row[x] = on ? fg : bg;
    }
  }
  cairo_surface_mark_dirty(tile);
  return tile;
}

}  // namespace

// Makes the brush the context's source. False means that there is nothing to paint with, and the
// context's source is then left as it was, so callers must skip the fill.
bool brush_source_set(cairo_t* cr, const Dc* dc, const Brush* brush) {
  if (!brush || brush->style == BS_NULL) return false;
  if (brush->style == BS_SOLID) {
    color_source_set(cr, brush->color);
    return true;
  }
  cairo_surface_t* tile = brush->pattern;
  bool own = false;
  if (brush->style == BS_HATCHED) {
    // Hatches take their background colour and mode from the DC at drawing time, so the tile is
    // built anew on each call.
    tile = hatch_tile(brush->hatch, brush->color, dc->state.bk_color, dc->state.bk_mode == OPAQUE);
    own = true;
  }
  if (!tile) return false;
  cairo_pattern_t* p = cairo_pattern_create_for_surface(tile);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
  cairo_matrix_t m;
  // The matrix maps user space to the tile, hence the minus signs. With brush_org.x = 3, device
  // column 3 reads tile column 0.
  cairo_matrix_init_translate(&m, -dc->state.brush_org.x, -dc->state.brush_org.y);
  cairo_pattern_set_matrix(p, &m);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  // The pattern holds its own reference to the surface, so the temporary tile lives as long as the
  // context needs it. The brush's own pattern is not ours to drop.
  if (own) cairo_surface_destroy(tile);
  return true;
}

COLORREF (*g_screen_pixel_provider)(int x, int y) = nullptr;

}  // namespace gdi

using gdi::Bitmap;
using gdi::Brush;
using gdi::Dc;
using gdi::DcKind;
using gdi::DcState;
using gdi::Font;
using gdi::Object;
using gdi::Pen;
using gdi::PixRegion;
using gdi::Region;
using gdi::Screen;
using gdi::Xform;
using gdi::dc_destroy;
using gdi::dc_device_bounds;
using gdi::dc_new;
using gdi::dc_of;
using gdi::g_window_dc_provider;
using gdi::kScreenBitsPerPixel;
using gdi::kScreenDpi;
using gdi::object_as;
using gdi::object_of;
using gdi::round_half_up;
using gdi::screen;
using gdi::screen_dpi_get;
using gdi::screen_size_get;

// ---- Life ----

HDC CreateCompatibleDC(HDC reference) {
  // The reference DC is checked but otherwise unused: each memory DC starts out the same, with the
  // stock bitmap selected.
  if (reference && !dc_of(reference)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return dc_handle(dc_new(DcKind::memory));
}

BOOL DeleteDC(HDC handle) {
  Dc* dc = dc_of(handle);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Printing code has to let go of the DC while the pointer is still valid.
  print_dc_forget(dc);
  dc_destroy(dc);
  return TRUE;
}

// Without a window each call makes a new screen DC, which ReleaseDC destroys. Window DCs come from
// the registered provider.
HDC GetDC(HWND window) {
  if (!window) return dc_handle(dc_new(DcKind::screen));
  HDC dc = g_window_dc_provider ? g_window_dc_provider(window) : nullptr;
  if (!dc) SetLastError(1400);  // ERROR_INVALID_WINDOW_HANDLE
  return dc;
}

// A release callback takes full charge of the DC, including the return value. Without one just
// screen DCs are destroyed; memory and surface DCs are left alone and 0 is returned.
int ReleaseDC(HWND window, HDC handle) {
  Dc* dc = dc_of(handle);
  if (!dc) return 0;
  if (dc->release) return dc->release(window, handle);
  if (dc->kind != DcKind::screen) return 0;
  dc_destroy(dc);
  return 1;
}

HDC gdi_surface_dc_create(cairo_surface_t* surface, POINT origin) {
  // Other surface types have no pixel memory or fixed size to query, and target_acquire asks for
  // an image surface's width and height.
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Dc* dc = dc_new(DcKind::surface);
  // The DC holds its own reference, so the caller may drop its own afterwards.
  dc->surface = cairo_surface_reference(surface);
  dc->origin = origin;
  return dc_handle(dc);
}

BOOL gdi_surface_dc_visible_set(HDC handle, HRGN region) {
  Dc* dc = dc_of(handle);
  if (!dc) return FALSE;
  Region* r = object_as<Region>(region);
  // A bad handle is refused and not treated like null, which lifts the limit and makes the whole
  // surface visible.
  if (region && !r) return FALSE;
  if (r)
    dc->visible = r->region;
  else
    dc->visible.reset();
  return TRUE;
}

void gdi_surface_dc_release_set(HDC handle, HWND window, int (*release)(HWND, HDC)) {
  if (Dc* dc = dc_of(handle)) {
    dc->window = window;
    dc->release = release;
  }
}

// ---- Window's own DCs ----

BOOL gdi_surface_dc_retarget(HDC handle, cairo_surface_t* surface, POINT origin) {
  Dc* dc = dc_of(handle);
  if (!dc || dc->kind != DcKind::surface || !surface) return FALSE;
  // The new reference is taken before the old one is dropped, and for an unchanged surface the
  // count isn't touched.
  if (dc->surface != surface) {
    cairo_surface_reference(surface);
    if (dc->surface) cairo_surface_destroy(dc->surface);
    dc->surface = surface;
  }
  dc->origin = origin;
  return TRUE;
}

void gdi_screen_size_set(int width, int height) {
  Screen& s = screen();
  std::lock_guard<std::mutex> hold(s.lock);
  if (width <= 0 || height <= 0 || (width == s.width && height == s.height)) return;
  s.width = width;
  s.height = height;
  // The old pixels are discarded, not copied; screen_surface makes a surface of the new size on
  // next use. An unchanged size returns earlier and so keeps the picture.
  if (s.surface) cairo_surface_destroy(s.surface);
  s.surface = nullptr;
}

// A value of zero or less restores the default. DCs already in a metric mode keep their extents,
// because SetMapMode reads the resolution when the mode is set.
void gdi_screen_dpi_set(int dpi) {
  Screen& s = screen();
  std::lock_guard<std::mutex> hold(s.lock);
  s.dpi = dpi > 0 ? dpi : kScreenDpi;
}

void gdi_window_dc_provider_set(HDC (*provider)(HWND)) { g_window_dc_provider = provider; }

void gdi_screen_pixel_provider_set(COLORREF (*provider)(int x, int y)) { gdi::g_screen_pixel_provider = provider; }

// ---- The state stack ----

int SaveDC(HDC handle) {
  Dc* dc = dc_of(handle);
  if (!dc) return 0;
  dc->saved.push_back(dc->state);
  state_retain(dc->saved.back());
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int level) {
  Dc* dc = dc_of(handle);
  if (!dc) return FALSE;
  int count = static_cast<int>(dc->saved.size());
  // Negative levels count back from the newest save. With three saves, -1 is level 3 and -3 is
  // level 1; 0 stays 0 and is refused below.
  int target = level < 0 ? count + level + 1 : level;
  if (target < 1 || target > count) return FALSE;
  // Saves above the target are dropped unused, so restoring level 1 of 3 leaves an empty stack.
  while (static_cast<int>(dc->saved.size()) > target) {
    state_release(dc->saved.back());
    dc->saved.pop_back();
  }
  // Done before the release, after which the bitmap may no longer exist.
  if (dc->state.bitmap && dc->state.bitmap->selected_in == dc) dc->state.bitmap->selected_in = nullptr;
  state_release(dc->state);
  // The saved state's references pass to the current one, so the popped entry is neither released
  // nor retained again.
  dc->state = std::move(dc->saved.back());
  dc->saved.pop_back();
  // The bitmap of the restored state may differ from the one just released, so its owner mark is
  // set again.
  if (dc->state.bitmap) dc->state.bitmap->selected_in = dc;
  return TRUE;
}

// ---- Capabilities and objects ----

int GetDeviceCaps(HDC handle, int index) {
  if (!dc_of(handle)) return 0;
  int printer_value = 0;
  // Printer DCs answer first; whatever they don't handle falls through to the screen's values.
  if (print_device_caps(dc_of(handle), index, &printer_value)) return printer_value;
  int w, h;
  screen_size_get(&w, &h);
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Millimetres from pixels in whole numbers: 25.4 per inch is written as 254 / 10. A width of
    // 1920 at 96 dpi gives 1920 * 254 / 960 = 508.
    case HORZSIZE: return w * 254 / (screen_dpi_get() * 10);
    case VERTSIZE: return h * 254 / (screen_dpi_get() * 10);
    case HORZRES: return w;
    case VERTRES: return h;
    case BITSPIXEL: return kScreenBitsPerPixel;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_STRETCHDIB | RC_DI_BITMAP;
    case LOGPIXELSX:
    case LOGPIXELSY: return screen_dpi_get();
    case SHADEBLENDCAPS: return SB_PIXEL_ALPHA | SB_CONST_ALPHA;
    default: return 0;
  }
}

// The handle is returned without a new reference, so it stays valid as long as the DC or another
// owner keeps the object.
HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
  Dc* dc = dc_of(handle);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: return dc->state.pen;
    case OBJ_BRUSH: return dc->state.brush;
    case OBJ_FONT: return dc->state.font;
    case OBJ_BITMAP: return dc->state.bitmap;
    default: return nullptr;
  }
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
  Dc* dc = dc_of(handle);
  Object* o = object_of(object);
  if (!dc || !o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  DcState& s = dc->state;
  Object* previous = nullptr;
  switch (o->type) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
      previous = s.pen;
      s.pen = static_cast<Pen*>(o);
      break;
    case OBJ_BRUSH:
      previous = s.brush;
      s.brush = static_cast<Brush*>(o);
      break;
    case OBJ_FONT:
      previous = s.font;
      s.font = static_cast<Font*>(o);
      break;
    case OBJ_BITMAP: {
      Bitmap* b = static_cast<Bitmap*>(o);
      // Only memory DCs hold bitmaps, and a bitmap sits in one DC at a time
      // (the stock bitmap in any number).
      if (dc->kind != DcKind::memory || (b->selected_in && b->selected_in != dc && !b->stock)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      previous = s.bitmap;
      // Frees the old bitmap for selection into another DC. Selecting the same bitmap again clears
      // the mark and sets it anew just below.
      if (s.bitmap && s.bitmap->selected_in == dc) s.bitmap->selected_in = nullptr;
      s.bitmap = b;
      b->selected_in = dc;
      break;
    }
    case OBJ_REGION:
      // A region doesn't replace an object in the state: the clip is set from it, and the result
      // is the region kind cast to a handle, not a previous object.
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(handle, static_cast<HRGN>(object))));
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
  // The new object is retained before the previous one is released. If both are the same object,
  // the other order could free it in between.
  object_retain(o);
  // The previous object is returned as a handle even when this was its last
  // use after a DeleteObject: such a handle is dead, as the caller expects.
  HGDIOBJ result = previous;
  object_release(previous);
  return result;
}

// ---- Clipping ----

int SelectClipRgn(HDC handle, HRGN region) { return ExtSelectClipRgn(handle, region, RGN_COPY); }

// The region is in device coordinates and is not mapped. The mode check admits just the five modes
// handled in the switch, so the result is set in each case. The visible region isn't affected.
int ExtSelectClipRgn(HDC handle, HRGN region, int mode) {
  Dc* dc = dc_of(handle);
  Region* r = object_as<Region>(region);
  if (!dc || (region && !r) || mode < RGN_AND || mode > RGN_COPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return RGN_ERROR;
  }
  std::optional<PixRegion>& clip = dc->state.clip;
  if (!r) {
    // A null region can mean "no clip", which makes sense for a copy; the combining modes need an
    // operand.
    if (mode != RGN_COPY) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return RGN_ERROR;
    }
    clip.reset();
    return SIMPLEREGION;
  }
  // Without a clip region the DC's whole surface is the region combined.
  RECT bounds = dc_device_bounds(dc);
  PixRegion current = clip ? *clip : PixRegion(bounds.left, bounds.top, bounds.right, bounds.bottom);
  PixRegion result;
  switch (mode) {
    case RGN_COPY: result = r->region; break;
    case RGN_AND:
      result = current;
      result.intersect(r->region);
      break;
    case RGN_OR:
      result = current;
      result.unite(r->region);
      break;
    case RGN_DIFF:
      result = current;
      result.subtract(r->region);
      break;
    // XOR is built from two differences. In one dimension, current 0..10 and region 5..15 leave
    // 0..5 and 10..15, which are then united.
    case RGN_XOR: {
      PixRegion a = current;
      a.subtract(r->region);
      result = r->region;
      result.subtract(current);
      result.unite(a);
      break;
    }
  }
  clip = result;
  return clip->kind();
}

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
  Dc* dc = dc_of(handle);
  if (!dc) return RGN_ERROR;
  RECT d = dc_rect_to_device(dc, left, top, right, bottom);
  RECT bounds = dc_device_bounds(dc);
  // Intersecting needs a concrete region to start from, so the surface bounds stand for "no clip".
  // From then on the DC has an explicit clip, even if the rectangle covered everything.
  if (!dc->state.clip) dc->state.clip = PixRegion(bounds.left, bounds.top, bounds.right, bounds.bottom);
  dc->state.clip->intersect_rect(d.left, d.top, d.right, d.bottom);
  return dc->state.clip->kind();
}

int ExcludeClipRect(HDC handle, int left, int top, int right, int bottom) {
  Dc* dc = dc_of(handle);
  if (!dc) return RGN_ERROR;
  RECT d = dc_rect_to_device(dc, left, top, right, bottom);
  RECT bounds = dc_device_bounds(dc);
  if (!dc->state.clip) dc->state.clip = PixRegion(bounds.left, bounds.top, bounds.right, bounds.bottom);
  // The rectangle was put in ascending order by dc_rect_to_device, so a flipped mapping removes
  // the same area.
  dc->state.clip->subtract(PixRegion(d.left, d.top, d.right, d.bottom));
  return dc->state.clip->kind();
}

// Returns 1 with the clip stored in the region, 0 with the region untouched if no clip is set, and
// -1 on a bad handle. The visible region isn't included, unlike in GetClipBox.
int GetClipRgn(HDC handle, HRGN region) {
  Dc* dc = dc_of(handle);
  Region* r = object_as<Region>(region);
  if (!dc || !r) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (!dc->state.clip) return 0;
  r->region = *dc->state.clip;
  return 1;
}

int GetClipBox(HDC handle, RECT* rect) {
  Dc* dc = dc_of(handle);
  if (!dc || !rect) return RGN_ERROR;
  RECT bounds = dc_device_bounds(dc);
  PixRegion visible(bounds.left, bounds.top, bounds.right, bounds.bottom);
  // Counts both the application's clip and the visible region, as drawing does.
  if (auto clip = dc_clip_effective(dc)) visible.intersect(*clip);
  if (visible.empty()) {
    *rect = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  RECT box = visible.box();
  // Back to logical coordinates.
  Xform x = dc_xform(dc);
  // Inverts dc_xform; the scales are not zero because the setters keep the extents non-zero. A
  // negative scale reverses the edges, so they are put in order again.
  double l = (box.left - x.dx) / x.sx, r = (box.right - x.dx) / x.sx;
  double t = (box.top - x.dy) / x.sy, b = (box.bottom - x.dy) / x.sy;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  *rect = RECT{round_half_up(l), round_half_up(t), round_half_up(r), round_half_up(b)};
  return visible.kind();
}

// True if at least one pixel of the rectangle lies on the surface and inside the effective clip,
// the same limits dc_paint_region applies.
BOOL RectVisible(HDC handle, const RECT* rect) {
  Dc* dc = dc_of(handle);
  if (!dc || !rect) return FALSE;
  RECT d = dc_rect_to_device(dc, rect->left, rect->top, rect->right, rect->bottom);
  RECT bounds = dc_device_bounds(dc);
  PixRegion r(d.left, d.top, d.right, d.bottom);
  r.intersect_rect(bounds.left, bounds.top, bounds.right, bounds.bottom);
  if (auto clip = dc_clip_effective(dc)) r.intersect(*clip);
  return !r.empty();
}

// Tests a rectangle of one logical unit, which under MM_TEXT is exactly one pixel.
BOOL PtVisible(HDC handle, int x, int y) {
  RECT r{x, y, x + 1, y + 1};
  return RectVisible(handle, &r);
}

// ---- Mapping ----

namespace {

// Device units per inch of the fixed metric modes' window extents.
int metric_units_per_inch(int mode) {
  switch (mode) {
    case MM_LOMETRIC: return 254;
    case MM_HIMETRIC: return 2540;
    case MM_LOENGLISH: return 100;
    case MM_HIENGLISH: return 1000;
    case MM_TWIPS: return 1440;
    default: return 0;
  }
}

// Isotropic mapping keeps one scale on both axes: the smaller one.
void isotropic_adjust(DcState& s) {
  double sx = std::fabs(static_cast<double>(s.viewport_ext.cx) / s.window_ext.cx);
  double sy = std::fabs(static_cast<double>(s.viewport_ext.cy) / s.window_ext.cy);
  if (sx < sy) {
    int v = round_half_up(std::fabs(s.window_ext.cy * sx));
    s.viewport_ext.cy = s.viewport_ext.cy < 0 ? -v : v;
  } else if (sy < sx) {
    int v = round_half_up(std::fabs(s.window_ext.cx * sy));
    s.viewport_ext.cx = s.viewport_ext.cx < 0 ? -v : v;
  }
  // Rounding can give 0, which would make the scale zero and break the division when device points
  // are mapped back.
  if (s.viewport_ext.cx == 0) s.viewport_ext.cx = 1;
  if (s.viewport_ext.cy == 0) s.viewport_ext.cy = 1;
}

}  // namespace

int GetMapMode(HDC handle) {
  Dc* dc = dc_of(handle);
  return dc ? dc->state.map_mode : 0;
}

// Returns the previous mode, or 0 on failure. The origins are kept in each mode, and
// MM_ANISOTROPIC also keeps the current extents as its starting point.
int SetMapMode(HDC handle, int mode) {
  Dc* dc = dc_of(handle);
  if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  DcState& s = dc->state;
  int previous = s.map_mode;
  s.map_mode = mode;
  if (mode == MM_TEXT) {
    s.window_ext = SIZE{1, 1};
    s.viewport_ext = SIZE{1, 1};
  } else if (int units = metric_units_per_inch(mode)) {
    s.window_ext = SIZE{units, units};
    int dpi = screen_dpi_get();
    // The negative height makes y grow upward. In MM_LOMETRIC at 96 dpi, 254 units, one inch, span
    // 96 pixels.
    s.viewport_ext = SIZE{dpi, -dpi};
  } else if (mode == MM_ISOTROPIC) {
    isotropic_adjust(s);
  }
  return previous;
}

BOOL SetWindowExtEx(HDC handle, int x, int y, SIZE* old) {
  Dc* dc = dc_of(handle);
  if (!dc) return FALSE;
  DcState& s = dc->state;
  if (old) *old = s.window_ext;
  // The extents of the fixed modes belong to SetMapMode, so the call is ignored but reported as a
  // success.
  if (s.map_mode != MM_ISOTROPIC && s.map_mode != MM_ANISOTROPIC) return TRUE;
  // A zero window extent would be a divisor in dc_xform. The old extent has already been handed
  // out at this point.
  if (x == 0 || y == 0) return FALSE;
  s.window_ext = SIZE{x, y};
  if (s.map_mode == MM_ISOTROPIC) isotropic_adjust(s);
  return TRUE;
}

// In MM_ISOTROPIC the stored extent can be smaller than asked for: with a 100 x 100 window, 300 x
// 200 is kept as 200 x 200.
BOOL SetViewportExtEx(HDC handle, int x, int y, SIZE* old) {
  Dc* dc = dc_of(handle);
  if (!dc) return FALSE;
  DcState& s = dc->state;
  if (old) *old = s.viewport_ext;
  if (s.map_mode != MM_ISOTROPIC && s.map_mode != MM_ANISOTROPIC) return TRUE;
  if (x == 0 || y == 0) return FALSE;
  s.viewport_ext = SIZE{x, y};
  if (s.map_mode == MM_ISOTROPIC) isotropic_adjust(s);
  return TRUE;
}

BOOL GetWindowExtEx(HDC handle, SIZE* size) {
  Dc* dc = dc_of(handle);
  if (!dc || !size) return FALSE;
  *size = dc->state.window_ext;
  return TRUE;
}

BOOL GetViewportExtEx(HDC handle, SIZE* size) {
  Dc* dc = dc_of(handle);
  if (!dc || !size) return FALSE;
  *size = dc->state.viewport_ext;
  return TRUE;
}

// Unlike the extents, the origin can be set in each mapping mode. It is in logical units, while
// the viewport origin is in device units.
BOOL SetWindowOrgEx(HDC handle, int x, int y, POINT* old) {
  Dc* dc = dc_of(handle);
  if (!dc) return FALSE;
  if (old) *old = dc->state.window_org;
  dc->state.window_org = POINT{x, y};
  return TRUE;
}

BOOL SetViewportOrgEx(HDC handle, int x, int y, POINT* old) {
  Dc* dc = dc_of(handle);
  if (!dc) return FALSE;
  if (old) *old = dc->state.viewport_org;
  dc->state.viewport_org = POINT{x, y};
  return TRUE;
}

BOOL GetWindowOrgEx(HDC handle, POINT* point) {
  Dc* dc = dc_of(handle);
  if (!dc || !point) return FALSE;
  *point = dc->state.window_org;
  return TRUE;
}

BOOL GetViewportOrgEx(HDC handle, POINT* point) {
  Dc* dc = dc_of(handle);
  if (!dc || !point) return FALSE;
  *point = dc->state.viewport_org;
  return TRUE;
}

// Moves by logical units. The setter reports the origin from before the move through old.
BOOL OffsetWindowOrgEx(HDC handle, int dx, int dy, POINT* old) {
  Dc* dc = dc_of(handle);
  if (!dc) return FALSE;
  POINT o = dc->state.window_org;
  return SetWindowOrgEx(handle, o.x + dx, o.y + dy, old);
}

// Moves by device units, so the shift on the surface doesn't depend on the scale.
BOOL OffsetViewportOrgEx(HDC handle, int dx, int dy, POINT* old) {
  Dc* dc = dc_of(handle);
  if (!dc) return FALSE;
  POINT o = dc->state.viewport_org;
  return SetViewportOrgEx(handle, o.x + dx, o.y + dy, old);
}

// Results are relative to the DC's origin, not to the surface. A null array is accepted as long as
// the count isn't positive.
BOOL LPtoDP(HDC handle, POINT* points, int count) {
  Dc* dc = dc_of(handle);
  if (!dc || (!points && count > 0)) return FALSE;
  Xform x = dc_xform(dc);
  for (int i = 0; i < count; ++i) points[i] = POINT{round_half_up(x.x(points[i].x)), round_half_up(x.y(points[i].y))};
  return TRUE;
}

// Rounding loses detail, so a round trip needn't return the same point: at scale 0.5 with no
// offset, logical 3 maps to 1.5, rounds to 2 and comes back as 4.
BOOL DPtoLP(HDC handle, POINT* points, int count) {
  Dc* dc = dc_of(handle);
  if (!dc || (!points && count > 0)) return FALSE;
  Xform x = dc_xform(dc);
  for (int i = 0; i < count; ++i)
    points[i] = POINT{round_half_up((points[i].x - x.dx) / x.sx), round_half_up((points[i].y - x.dy) / x.sy)};
  return TRUE;
}

// ---- Attributes ----

COLORREF SetTextColor(HDC handle, COLORREF color) {
  Dc* dc = dc_of(handle);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->state.text_color;
  // The top byte is dropped, so a stored colour can't equal CLR_INVALID and the getter's error
  // value stays unambiguous.
  dc->state.text_color = color & 0xFFFFFF;
  return old;
}

COLORREF GetTextColor(HDC handle) {
  Dc* dc = dc_of(handle);
  return dc ? dc->state.text_color : CLR_INVALID;
}

// This colour also fills the gaps of opaque hatches and replaces the white pixels of monochrome
// sources in transfers.
COLORREF SetBkColor(HDC handle, COLORREF color) {
  Dc* dc = dc_of(handle);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->state.bk_color;
  dc->state.bk_color = color & 0xFFFFFF;
  return old;
}

COLORREF GetBkColor(HDC handle) {
  Dc* dc = dc_of(handle);
  return dc ? dc->state.bk_color : CLR_INVALID;
}

int SetBkMode(HDC handle, int mode) {
  Dc* dc = dc_of(handle);
  // Neither valid mode is 0, so a return of 0 can only mean failure.
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int old = dc->state.bk_mode;
  dc->state.bk_mode = mode;
  return old;
}

int GetBkMode(HDC handle) {
  Dc* dc = dc_of(handle);
  return dc ? dc->state.bk_mode : 0;
}

// The flags are stored unchecked; GDI_ERROR reports a bad handle, since 0 is a valid alignment.
UINT SetTextAlign(HDC handle, UINT align) {
  Dc* dc = dc_of(handle);
  if (!dc) return GDI_ERROR;
  UINT old = dc->state.text_align;
  dc->state.text_align = align;
  return old;
}

UINT GetTextAlign(HDC handle) {
  Dc* dc = dc_of(handle);
  return dc ? dc->state.text_align : GDI_ERROR;
}

// Extra space is shared among count break characters, so a count of zero or less turns
// justification off and clears both values.
BOOL SetTextJustification(HDC handle, int extra, int count) {
  Dc* dc = dc_of(handle);
  if (!dc) return FALSE;
  dc->state.justify_extra = count > 0 ? extra : 0;
  dc->state.justify_count = count > 0 ? count : 0;
  return TRUE;
}

// Transfers distinguish just HALFTONE, which allows smoothing, from the other modes, which pick
// the nearest pixel.
int SetStretchBltMode(HDC handle, int mode) {
  Dc* dc = dc_of(handle);
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  int old = dc->state.stretch_mode;
  dc->state.stretch_mode = mode;
  return old;
}

int GetStretchBltMode(HDC handle) {
  Dc* dc = dc_of(handle);
  return dc ? dc->state.stretch_mode : 0;
}

// The origin is in device units and applies when a tile is set as source, so a change affects
// later fills and not pixels already drawn.
BOOL SetBrushOrgEx(HDC handle, int x, int y, POINT* old) {
  Dc* dc = dc_of(handle);
  if (!dc) return FALSE;
  if (old) *old = dc->state.brush_org;
  dc->state.brush_org = POINT{x, y};
  return TRUE;
}

int SetPolyFillMode(HDC handle, int mode) {
  Dc* dc = dc_of(handle);
  if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
  int old = dc->state.poly_fill_mode;
  dc->state.poly_fill_mode = mode;
  return old;
}

int GetPolyFillMode(HDC handle) {
  Dc* dc = dc_of(handle);
  return dc ? dc->state.poly_fill_mode : 0;
}

// No batch of drawing calls is kept here, so there is nothing to wait for.
BOOL GdiFlush() { return TRUE; }
