// What the drawing tests share: settings at their defaults (fonts and
// interface units read them), a canvas over a 32-bit DIB whose pixels the
// tests read, and bitmaps filled by a function.
#pragma once

#include <gtest/gtest.h>

#include "draw/tw_bitmap.h"
#include "draw/tw_canvas.h"
#include "platform/tests/gdi_test_support.h"
#include "storage/tw_settings.h"

// The declared settings at their defaults, and the screen canvas attached,
// as framework start-up leaves them; once per process.
inline void settings_defaults_ready() {
  static bool ready = [] {
    settings_declare();
    settings_defaults_apply();
    screen_canvas_get();
    return true;
  }();
  (void)ready;
}

// A Canvas borrowing the device context of a DibCanvas.
struct CanvasOnDib {
  DibCanvas dib;
  Canvas canvas;
  CanvasOnDib(int width, int height, bool bottom_up = false) : dib(width, height, bottom_up) {
    settings_defaults_ready();
    canvas.dc_attach(dib.dc);
  }
  ~CanvasOnDib() { canvas.dc_release(); }
};

template <class F>
Bitmap bitmap_made(int width, int height, int bits, F value) {
  Bitmap b;
  b.create(width, height, bits);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) b.pixel_set(x, y, value(x, y));
  return b;
}

// A Color from its red, green and blue.
inline Color rgb(int r, int g, int b) { return Color::from_rgb(r, g, b); }

// A colour as the DIB test canvas reads it (0xRRGGBB) from a Color.
inline uint32_t rgb_of(Color c) { return (uint32_t{c.red} << 16) | (uint32_t{c.green} << 8) | c.blue; }
