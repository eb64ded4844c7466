// Off-screen drawing: the OffscreenSurface (a memory device context with a
// bitmap, used for captures and for the renditions of pictures), the
// BitmapCanvas (a canvas that owns one bitmap) and the BackBuffer (one
// reusable double buffer for painting windows, shared by the whole program).
#pragma once

#include <cstdint>

#include "core/tw_geometry.h"
#include "core/tw_owned.h"
#include "draw/tw_canvas.h"

class Bitmap;

class BitmapCanvas : public Canvas {
 public:
  HBITMAP bitmap = nullptr;

  BitmapCanvas() = default;
  ~BitmapCanvas() override { release(); }

  // A compatible bitmap of the size selected into this canvas's device
  // context (the one it replaces is deleted); the physical size follows.
  HBITMAP bitmap_create_compatible(HDC reference, const Size& size);
  // A DIB section, then a memory device context compatible with the screen,
  // then the selection.
  HBITMAP bitmap_create_dib(const Size& size, int bits_per_pixel, const void* pixels);
  void release();
};

class OffscreenSurface {
 public:
  int32_t width = 0;
  int32_t height = 0;
  Canvas canvas;
  HBITMAP section = nullptr;
  OwnedPtr<BitmapCanvas> mask;  // optional, deleted with the surface

  OffscreenSurface() = default;
  OffscreenSurface(const OffscreenSurface&) = delete;
  OffscreenSurface& operator=(const OffscreenSurface&) = delete;
  ~OffscreenSurface() { release(); }

  // A screen-compatible memory device context with a DIB section of the size
  // and depth selected (holding a copy of the pixels when given).
  bool create(const Size& size, int bits_per_pixel, const void* pixels);
  // A device context compatible with the reference's, with a compatible
  // bitmap of the size.
  bool create_compatible(Canvas& reference, const Size& size);
  // The whole bitmap drawn scaled into a new surface of the size (compatible
  // bitmap / DIB section at the reference's depth) with a brightness.
  bool render_bitmap(Canvas& reference, Bitmap& bitmap, const Size& size, double brightness);
  bool render_bitmap_dib(Canvas& reference, Bitmap& bitmap, const Size& size, double brightness);
  void bitmap_info_get(Size* size, int* bits_per_pixel) const;
  void release();
  // The whole surface stretched (halftone) into a new target of the size and
  // depth (0: this surface's depth).
  bool copy_scaled_to(const Size& size, int bits_per_pixel, OffscreenSurface& target);
  // Hands the DIB section to the caller and releases everything else.
  HBITMAP bitmap_detach();

 private:
  bool render(Canvas& reference, Bitmap& bitmap, const Size& size, double brightness, bool dib);
};

class BackBuffer : public Canvas {
 public:
  int32_t width = 0;
  int32_t height = 0;
  HBITMAP section = nullptr;
  HGDIOBJ previous = nullptr;  // the bitmap selected before the section

  ~BackBuffer() override { release(); }

  // A buffer of the size at the reference's depth (kept when it already is
  // one); false for a reference without device context or a size that is
  // not positive.
  bool match(Canvas& reference, const Size& size);
  // At least the size in both directions: a buffer already as large is
  // kept, otherwise it grows to the larger of old and new on each side.
  bool grow(const Size& size);
  void release();
};

// The program's one back buffer.
BackBuffer& back_buffer_get();
