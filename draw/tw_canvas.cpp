/*
 * Ties a device context to the scale, font caches and restore stacks that drawing relies on.
 * Attaching a context gives back the previous one, reads the map mode, page size and resolution of
 * the new one and derives the points scale from them; dc_kind decides how it is given back later.
 * The pen, brush and clip pushes add an entry even while detached, so pushes and pops pair by
 * count alone. Font caches form a stack of their own whose bottom entry survives every
 * font_cache_pop and font_cache_take.
 */
#include "draw/tw_canvas.h"

#include <cmath>
#include <utility>

#include "core/tw_fatal.h"
#include "core/tw_memory_release.h"
#include "draw/tw_surface_objects.h"
#include "system/tw_gdi.h"

// ---- FontData ----

namespace {

// The line the framework's module reports for a copied FontData.
constexpr int kLineFontDataCopy = 412;

}  // namespace

// Copying raises an internal error, since two copies would each hand the same font back to the
// font cache in release.
FontData::FontData(const FontData&) { internal_error_raise("tw_window", kLineFontDataCopy); }

FontData& FontData::operator=(const FontData&) { internal_error_raise("tw_window", kLineFontDataCopy); }

// Clearing the handle makes a second call harmless: the font goes back once.
void FontData::release() {
  if (font) gdi_font_cache_release(font);
  font = nullptr;
  kerning.clear();
  wide_widths.clear();
}

// ---- Life cycle ----

Canvas::Canvas() { reset(); }

// The device context goes first because dc_release empties the font caches, which must still
// exist. Clearing the signature then makes is_alive answer false.
Canvas::~Canvas() {
  dc_release();
  live_signature = 0;
  mapping_stack.clear();
  clip_stack.clear();
  brush_stack.clear();
  pen_stack.clear();
  font_caches.clear();
  font_stack.clear();
  origin_stack.clear();
}

// Forgets the handle without giving it back, so a canvas that holds a context needs dc_release
// first. The pen, brush, clip, font, origin and mapping stacks are left as they are.
void Canvas::reset() {
  live_signature = kLiveSignature;
  hdc = nullptr;
  scale_x = scale_y = 1.0;
  rounded_scale_x = rounded_scale_y = 1;
  pixels_per_point = 1.0;
  physical_width = physical_height = 0;
  printable = Rect();
  dc_kind = kDcBorrowed;
  font_quality = NONANTIALIASED_QUALITY;
  anisotropic = false;
  whole_window = false;
  keep_font_caches = false;
  font_caches.clear();
  font_caches.add_new();
}

void Canvas::device_read() {
  anisotropic = GetMapMode(hdc) == MM_ANISOTROPIC;
  physical_width = printer_page_width_get(hdc);
  physical_height = printer_page_height_get(hdc);
  Point offset = printer_offset_get(hdc);
  // Right and bottom are the last pixels inside the area: an offset of 100 and a HORZRES of 2400
  // give a right edge of 2499.
  printable = Rect(offset.x, offset.y, offset.x + GetDeviceCaps(hdc, HORZRES) - 1,
                   offset.y + GetDeviceCaps(hdc, VERTRES) - 1);
  // The scale comes before the points scale, which is multiplied by scale_y.
  if (anisotropic) scale_refresh();
  pixels_per_point_reset();
}

int Canvas::dc_attach(HDC dc) {
  if (dc == hdc) return 0;
  dc_release();
  hdc = dc;
  dc_kind = kDcBorrowed;
  whole_window = false;
  if (dc) {
    device_read();
  } else {
    anisotropic = false;
    printable = Rect();
  }
  // dc_release has emptied the caches only if a context was attached; this also covers attaching
  // to a detached canvas.
  if (!keep_font_caches) font_cache_clear();
  dc_attached();
  return 1;
}

// The kind is set after dc_attach because that resets it to borrowed. dc_attached therefore still
// sees a borrowed context. When the handle is already attached, only the kind changes.
void Canvas::dc_adopt(HDC dc) {
  dc_attach(dc);
  dc_kind = kDcOwned;
}

void Canvas::screen_dc_attach() {
  dc_attach(screen_dc_get());
  dc_kind = kDcScreen;
}

bool Canvas::memory_dc_create(HDC reference) {
  HDC dc = CreateCompatibleDC(reference);
  if (!dc) {
    exhaustables_warn();
    if (!is_alive()) return false;
    dc = CreateCompatibleDC(reference);
    if (!dc) return false;
  }
  dc_adopt(dc);
  return true;
}

bool Canvas::memory_dc_create_screen() { return memory_dc_create(screen_canvas_get()->hdc); }

int Canvas::dc_release() {
  if (!hdc) return 0;
  // Empties every stacked cache, not just the current one, before the handle goes.
  if (!keep_font_caches) font_caches_clear();
  int result = 0;
  if (dc_kind == kDcOwned)
    result = DeleteDC(hdc);
  else if (dc_kind == kDcScreen)
    result = ReleaseDC(nullptr, hdc);
  hdc = nullptr;
  dc_kind = kDcBorrowed;
  return result;
}

// ---- Scale and units ----

void Canvas::scale_set(Size viewport_extent, Size window_extent) {
  // An empty viewport would divide by zero, so the previous scale stays.
  if (viewport_extent.width < 1 || viewport_extent.height < 1) return;
  scale_x = static_cast<double>(window_extent.width) / viewport_extent.width;
  scale_y = static_cast<double>(window_extent.height) / viewport_extent.height;
  // Rounded up so that a step of this many logical units covers at least one device pixel: a
  // window extent of 1000 over a viewport of 300 gives 3.33 and rounds to 4, while 100 over 300
  // gives 0.33 and rounds to 1.
  rounded_scale_x = std::max(1, static_cast<int>(std::ceil(scale_x)));
  rounded_scale_y = std::max(1, static_cast<int>(std::ceil(scale_y)));
}

void Canvas::scale_refresh() {
  if (anisotropic && hdc) {
    scale_set(viewport_extent_get(), window_extent_get());
  } else {
    scale_x = scale_y = 1.0;
    rounded_scale_x = rounded_scale_y = 1;
  }
}

void Canvas::point_scale(Point& point) const {
  if (anisotropic) point.scale_xy(scale_x, scale_y);
}

void Canvas::rect_unscale(Rect& rect) const {
  if (anisotropic) rect.divide(scale_x, scale_y);
}

// The lower limit keeps points_from_pixels, which divides by this value, from dividing by zero.
void Canvas::pixels_per_point_set(double value) { pixels_per_point = value < 0.00001 ? 0.00001 : value; }

void Canvas::pixels_per_point_reset() {
  // At 96 dpi and scale 1 this is 1.333, so 12 points become 16 units.
  pixels_per_point_set(scale_y * dpi_get().height * kPointsPerInchFactor);
}

double Canvas::screen_points_to_pixels(double points) {
  return screen_canvas_get()->dpi_get().height * points * kPointsPerInchFactor;
}

Size Canvas::dpi_get() const {
  if (!hdc) return Size(1, 1);
  return device_dpi_get(hdc);
}

double Canvas::dpi_x_get() const { return dpi_get().width * scale_x; }

double Canvas::dpi_y_get() const { return dpi_get().height * scale_y; }

void Canvas::scales_get(double* x, double* y) const {
  if (x) *x = scale_x;
  if (y) *y = scale_y;
}

// ---- Selections and stacks ----

void Canvas::object_select(HPEN pen) {
  HPEN previous = hdc ? static_cast<HPEN>(SelectObject(hdc, pen)) : nullptr;
  // A null is pushed too, so the matching pop removes this entry and not an outer one; object_pop
  // then selects nothing.
  pen_stack.add(previous);
}

void Canvas::object_pop() {
  if (pen_stack.count == 0) return;
  HPEN previous = *pen_stack.at(pen_stack.count - 1);
  pen_stack.remove_at(pen_stack.count - 1);
  if (hdc && previous) SelectObject(hdc, previous);
}

void Canvas::brush_push(Brush& brush) {
  HBRUSH previous = hdc ? static_cast<HBRUSH>(SelectObject(hdc, brush.handle)) : nullptr;
  brush_stack.add(previous);
}

void Canvas::brush_pop() {
  if (brush_stack.count == 0) return;
  HBRUSH previous = *brush_stack.at(brush_stack.count - 1);
  brush_stack.remove_at(brush_stack.count - 1);
  if (hdc && previous) SelectObject(hdc, previous);
}

void Canvas::clip_push_save() { clip_stack.add(clip_region_get(hdc)); }

bool Canvas::clip_push_rect(const Rect& rect) {
  // Saved before the test for a context, so the caller owes a clip_pop even when the answer is
  // false.
  clip_push_save();
  if (!hdc) return false;
  // IntersectClipRect leaves out the right and bottom edges, so the inclusive rectangle grows by
  // one device pixel in logical units. A right edge of 99 becomes 100 unscaled, or 103 with a
  // rounded scale of 4.
  int grow_x = anisotropic ? rounded_scale_x : 1;
  int grow_y = anisotropic ? rounded_scale_y : 1;
  return IntersectClipRect(hdc, rect.left, rect.top, rect.right + grow_x, rect.bottom + grow_y) != RGN_ERROR;
}

void Canvas::clip_push_region_plain(HRGN region) {
  clip_push_save();
  clip_region_intersect(hdc, region);
}

void Canvas::clip_push_region(HRGN region) {
  clip_push_save();
  if (!hdc) return;
  // Clip regions are in device coordinates and ignore the window origin. With an origin of (10,
  // 20) the region moves by (-10, -20), so its logical point (10, 20) lands on device (0, 0).
  POINT origin{0, 0};
  GetWindowOrgEx(hdc, &origin);
  if (origin.x == 0 && origin.y == 0) {
    clip_region_intersect(hdc, region);
    return;
  }
  // The shift is applied to a copy, leaving the caller's region in place. CombineRgn needs an
  // existing destination, hence the empty region.
  HRGN moved = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(moved, region, nullptr, RGN_COPY);
  OffsetRgn(moved, -origin.x, -origin.y);
  clip_region_intersect(hdc, moved);
  DeleteObject(moved);
}

void Canvas::clip_push_unclipped() {
  clip_push_save();
  ::clip_region_select(hdc, nullptr);
}

void Canvas::clip_pop() {
  if (clip_stack.count == 0) return;
  HRGN saved = *clip_stack.at(clip_stack.count - 1);
  clip_stack.remove_at(clip_stack.count - 1);
  ::clip_region_select(hdc, saved);
  // The stack has owned this copy since clip_push_save.
  gdi_object_delete(saved);
}

// The leading :: reaches the global function, which the member of the same name would otherwise
// hide.
bool Canvas::clip_box_get(Rect& out) const { return ::clip_box_get(hdc, &out); }

HGDIOBJ Canvas::select_object(HGDIOBJ object) {
  if (!object || !hdc) return nullptr;
  return SelectObject(hdc, object);
}

// Deletes nothing when the selection fails. The replaced object must not be in use elsewhere, nor
// wait on a restore stack.
bool Canvas::select_object_delete_previous(HGDIOBJ object) {
  HGDIOBJ previous = select_object(object);
  return previous && DeleteObject(previous);
}

// ---- Font caches ----

FontCache& Canvas::font_cache_get() {
  if (font_caches.count == 0) fatal_error_raise("font_cache_get() empty");
  return *font_caches.at(font_caches.count - 1);
}

void Canvas::font_cache_push() { font_caches.add_new(); }

void Canvas::font_cache_push_owned(FontCache* cache) {
  if (!cache) {
    font_cache_push();
    return;
  }
  // Inserting at the count appends, which makes this cache the current one.
  font_caches.insert_pointer(font_caches.count, cache);
}

void Canvas::font_cache_pop() {
  // The bottom cache stays because font_cache_get is fatal on an empty stack.
  if (font_caches.count > 1) font_caches.remove_at(font_caches.count - 1);
}

FontCache* Canvas::font_cache_take() {
  if (font_caches.count <= 1) return nullptr;
  return font_caches.take_last();
}

void Canvas::font_cache_clear() {
  if (font_caches.count > 0) font_cache_get().truncate(0);
}

void Canvas::font_caches_clear() {
  for (int i = 0; i < font_caches.count; ++i) font_caches.at(i)->truncate(0);
}

// Exchanges the arrays' bookkeeping, so no cache is moved or emptied. The font stacks are not
// exchanged.
void Canvas::font_caches_swap(Canvas& other) {
  PointerVector<FontCache>& a = font_caches;
  PointerVector<FontCache>& b = other.font_caches;
  std::swap(a.slots, b.slots);
  std::swap(a.start, b.start);
  std::swap(a.capacity, b.capacity);
  std::swap(a.count, b.count);
}

// The pointer leads into the cache entry, so it must not be kept past a clearing of that cache.
FontData* Canvas::font_data_current() {
  FontCache& cache = font_cache_get();
  return cache.newest ? &cache.newest->value : nullptr;
}

// ---- Device state ----

void Canvas::text_color_set(COLORREF color) {
  if (hdc) SetTextColor(hdc, color);
}

COLORREF Canvas::text_color_get() const { return hdc ? GetTextColor(hdc) : 0; }

void Canvas::text_justification_reset() {
  if (hdc) SetTextJustification(hdc, 0, 0);
}

void Canvas::stretch_mode_set(bool fast) { ::stretch_mode_set(hdc, fast); }

bool Canvas::path_begin() { return hdc && BeginPath(hdc); }
bool Canvas::path_end() { return hdc && EndPath(hdc); }
bool Canvas::path_stroke_fill() { return hdc && StrokeAndFillPath(hdc); }

void Canvas::background_color_set(COLORREF color) {
  if (hdc) SetBkColor(hdc, color);
}

bool Canvas::transparent_set(bool transparent) { return background_transparent_set(hdc, transparent); }

bool Canvas::is_transparent() const { return background_is_transparent(hdc); }

void Canvas::background_set(uint32_t color) {
  if (color < 0x1000000) {
    transparent_set(false);
    background_color_set(color);
  } else {
    transparent_set(true);
  }
}

bool Canvas::blit_from(Canvas& source, const Point& from, const Size& size, const Point& to, DWORD rop) {
  if (!hdc || !source.hdc) return false;
  return BitBlt(hdc, to.x, to.y, size.width, size.height, source.hdc, from.x, from.y, rop);
}

int Canvas::bits_per_pixel_get() const { return device_bits_per_pixel(hdc); }

int Canvas::bitmap_bits_per_pixel_get() const { return dc_bits_per_pixel(hdc); }

// ---- The screen canvas ----

namespace {

Canvas* g_screen_canvas = nullptr;

}  // namespace

Canvas* screen_canvas_get() {
  if (!g_screen_canvas) g_screen_canvas = new Canvas;
  // Attaches again after screen_canvas_release, which drops the context but keeps the object, so
  // canvas pointers handed out earlier stay valid.
  if (!g_screen_canvas->hdc) g_screen_canvas->screen_dc_attach();
  return g_screen_canvas;
}

void screen_canvas_release() {
  if (g_screen_canvas) g_screen_canvas->dc_release();
}
