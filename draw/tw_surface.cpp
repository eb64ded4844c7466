/*
 * Pairs memory device contexts with bitmaps so that drawing can happen off screen. GDI does not
 * delete a bitmap while it is selected into a device context, and that rule sets the order of
 * steps throughout: BitmapCanvas and OffscreenSurface let go of the context before the bitmap,
 * while BackBuffer first selects the earlier bitmap back. The creating calls report failure by
 * null or false, and a reused object drops or replaces what it held. The screen capture at the end
 * draws into a temporary OffscreenSurface and converts its section.
 */
#include "draw/tw_surface.h"

#include "draw/tw_bitmap.h"
#include "system/tw_gdi.h"
#include "system/tw_gdi_dib.h"

// ---- BitmapCanvas ----

HBITMAP BitmapCanvas::bitmap_create_compatible(HDC reference, const Size& size) {
  // The device context is made once; later calls only swap the bitmap in it.
  if (!hdc && !memory_dc_create(reference)) return nullptr;
  HBITMAP made = compatible_bitmap_create(reference ? reference : hdc, size);
  // A failure here leaves the bitmap selected before, and the physical size, as they were.
  if (!made) return nullptr;
  // The bitmap replaced (the DC's stock bitmap, or the one made before) goes.
  gdi_object_delete(SelectObject(hdc, made));
  bitmap = made;
  physical_width = size.width;
  physical_height = size.height;
  return made;
}

HBITMAP BitmapCanvas::bitmap_create_dib(const Size& size, int bits_per_pixel, const void* pixels) {
  // The section comes first, so a failure leaves the canvas unchanged. If the device context then
  // cannot be made, nothing owns the section yet and it has to be deleted by hand.
  HBITMAP made = dib_section_create(size.width, size.height, bits_per_pixel, pixels);
  if (!made) return nullptr;
  if (!hdc && !memory_dc_create_screen()) {
    DeleteObject(made);
    return nullptr;
  }
  // SelectObject returns the bitmap it replaced, which is no longer selected and can be deleted at
  // once.
  gdi_object_delete(SelectObject(hdc, made));
  bitmap = made;
  physical_width = size.width;
  physical_height = size.height;
  return made;
}

void BitmapCanvas::release() {
  // The device context goes first, since the bitmap is still selected into it.
  dc_release();
  gdi_object_delete(bitmap);
  bitmap = nullptr;
  physical_width = physical_height = 0;
}

// ---- OffscreenSurface ----

bool OffscreenSurface::create(const Size& size, int bits_per_pixel, const void* pixels) {
  // Makes the surface reusable. release leaves width and height at their last values, so section,
  // not the size, tells whether there is a bitmap.
  release();
  if (!canvas.memory_dc_create_screen()) return false;
  section = dib_section_create(size.width, size.height, bits_per_pixel, pixels);
  if (!section) {
    canvas.dc_release();
    return false;
  }
  // The bitmap replaced is the DC's stock bitmap.
  gdi_object_delete(SelectObject(canvas.hdc, section));
  width = size.width;
  height = size.height;
  return true;
}

bool OffscreenSurface::create_compatible(Canvas& reference, const Size& size) {
  release();
  if (size.width <= 0 || size.height <= 0 || !reference.hdc) return false;
  width = size.width;
  height = size.height;
  if (!canvas.memory_dc_create(reference.hdc)) return false;
  section = compatible_bitmap_create(reference.hdc, size);
  if (!section) {
    canvas.dc_release();
    return false;
  }
  SelectObject(canvas.hdc, section);
  return true;
}

bool OffscreenSurface::render(Canvas& reference, Bitmap& bitmap, const Size& size, double brightness, bool dib) {
  bool made = dib ? create(size, reference.bits_per_pixel_get(), nullptr) : create_compatible(reference, size);
  if (!made) return false;
  // The rectangle includes its right and bottom edge, hence the -1: a size of 100 by 50 is drawn
  // to 0, 0, 99, 49.
  return canvas.bitmap_draw_scaled(bitmap, Rect(0, 0, size.width - 1, size.height - 1), Canvas::kDrawWriteTransparent,
                                   brightness);
}

bool OffscreenSurface::render_bitmap(Canvas& reference, Bitmap& bitmap, const Size& size, double brightness) {
  return render(reference, bitmap, size, brightness, false);
}

bool OffscreenSurface::render_bitmap_dib(Canvas& reference, Bitmap& bitmap, const Size& size, double brightness) {
  return render(reference, bitmap, size, brightness, true);
}

void OffscreenSurface::bitmap_info_get(Size* size, int* bits_per_pixel) const {
  Size s = bitmap_size_get(section, bits_per_pixel);
  if (size) *size = s;
}

void OffscreenSurface::release() {
  canvas.dc_release();
  gdi_object_delete(section);
  section = nullptr;
  mask.reset();
}

bool OffscreenSurface::copy_scaled_to(const Size& size, int bits_per_pixel, OffscreenSurface& target) {
  if (bits_per_pixel == 0) bits_per_pixel = canvas.bitmap_bits_per_pixel_get();
  // create releases what the target held, so the target must be a different surface from this one.
  if (!target.create(size, bits_per_pixel, nullptr)) return false;
  target.canvas.stretch_mode_set(false);
  return target.canvas.surface_stretch_draw(*this, Rect(0, 0, size.width - 1, size.height - 1), 0);
}

HBITMAP OffscreenSurface::bitmap_detach() {
  HBITMAP kept = section;
  // Cleared before release so that release finds no section to delete. The handle then belongs to
  // the caller, who has to delete it.
  section = nullptr;
  release();
  return kept;
}

// ---- BackBuffer ----

bool BackBuffer::match(Canvas& reference, const Size& size) {
  if (!reference.hdc || size.width <= 0 || size.height <= 0) return false;
  int depth = reference.bitmap_bits_per_pixel_get();
  // Size and depth must match exactly for the buffer to be kept; its old pixels then remain in it.
  if (hdc && width == size.width && height == size.height && bitmap_bits_per_pixel_get() == depth) return true;
  release();
  HDC dc = CreateCompatibleDC(reference.hdc);
  if (!dc) return false;
  width = size.width;
  height = size.height;
  int bits = dc_bits_per_pixel(dc);
  // Depths above 32 bits are not tried and end in the failure branch.
  HBITMAP made = bits <= 32 ? dib_section_create(width, height, bits, nullptr) : nullptr;
  if (!made) {
    DeleteDC(dc);
    width = height = 0;
    return false;
  }
  dc_adopt(dc);
  section = made;
  // The bitmap that came with the context is remembered, because release and grow must select it
  // back before they can delete the section.
  previous = SelectObject(hdc, section);
  return true;
}

// The grown buffer is a new section and the old pixels are not copied, so the caller has to draw
// again. A buffer of 800 by 600 asked for 1000 by 400 becomes 1000 by 600.
bool BackBuffer::grow(const Size& size) {
  if (!hdc || size.width <= 0 || size.height <= 0) return false;
  if (width >= size.width && height >= size.height) return true;
  int w = width > size.width ? width : size.width;
  int h = height > size.height ? height : size.height;
  SelectObject(hdc, previous);
  gdi_object_delete(section);
  section = dib_section_create(w, h, bits_per_pixel_get(), nullptr);
  // The old section is already gone here, so the whole buffer is released and match has to build
  // it anew.
  if (!section) {
    release();
    return false;
  }
  // The result is not stored: it is the bitmap that previous already holds.
  SelectObject(hdc, section);
  width = w;
  height = h;
  return true;
}

void BackBuffer::release() {
  if (hdc && previous) SelectObject(hdc, previous);
  previous = nullptr;
  gdi_object_delete(section);
  section = nullptr;
  dc_release();
  width = height = 0;
}

// All callers share the same pixels, and a match or grow by one may throw away what another has
// drawn.
BackBuffer& back_buffer_get() {
  static BackBuffer buffer;
  return buffer;
}

// ---- Capture ----

bool Canvas::rect_capture(Bitmap& out, const Rect& rect) {
  if (!hdc || rect.is_empty()) return false;
  OffscreenSurface temporary;
  if (!temporary.create(Size(rect.width(), rect.height()), bits_per_pixel_get(), nullptr)) return false;
  if (!BitBlt(temporary.canvas.hdc, 0, 0, rect.width(), rect.height(), hdc, rect.left, rect.top, SRCCOPY)) return false;
  // The result is asked for at 24 bits whatever the depth of the canvas.
  return out.from_hbitmap(temporary.section, temporary.canvas.hdc, 24);
}
