// DIB arithmetic: row and image sizes, header summaries, DIB sections, and
// the fading of a bitmap's edges into transparency.
#pragma once

#include <cstdint>

#include "core/tw_geometry.h"
#include "platform/gdi.h"

// What a DIB header says: size, depth and colour table. The Bitmap keeps
// one as its header summary (draw/tw_bitmap.h).
struct BitmapHeaderInfo {
  int32_t width = 0;
  int32_t height = 0;  // negative: rows top-down in memory
  int32_t bits = 0;    // bits per pixel: 1, 4, 8, 16, 24 or 32 (32 carries alpha)
  int32_t palette_count = 0;
  int32_t palette_entry_size = 0;  // 4, or 3 for a 12-byte core header
  int32_t pixel_offset = 0;        // header plus colour table (and masks): where the rows begin

  // Reads a 12-, 40- or 124-byte header whose extent the caller vouches
  // for; anything else (or null) clears the summary and gives false. A
  // 40-byte header of BI_BITFIELDS is followed by its three masks; the
  // larger headers hold them.
  bool read(const void* header);
  // Reads the header of the packed DIB of length bytes. Headers of 12 bytes
  // (core) and 40, 52, 56, 108 or 124 bytes (info and its extensions) are
  // read; rows must be uncompressed (the standard bit fields of 16 and 32
  // bits are accepted); a palette of 8 bits or fewer has at most 2^bits
  // entries, any other at most 256. False, with every field 0, when the
  // header is unreadable or the palette and rows it promises do not fit in
  // length.
  bool read(const uint8_t* dib, int64_t length);
  void clear() { *this = BitmapHeaderInfo(); }
  // The bytes of one row and the pixel height (|height|).
  int row_size() const;
  int pixel_height() const { return height < 0 ? -height : height; }
};

// ((width x bits + 7) >> 3) rounded up to a multiple of 4.
int dib_row_size(int width, int bits_per_pixel);
// The row size times the number of rows (the height's absolute value).
int dib_image_size(int width, int height, int bits_per_pixel);
// A 40-byte header: 1 plane, BI_RGB, the given image size or the computed
// one; every other field 0.
void bitmap_info_header_fill(int width, int height, int bits_per_pixel, BITMAPINFOHEADER* out, int image_size);
// A DIB section of that size and depth (a zeroed colour table for 8 bits or
// fewer); the pixels, when given, fill its whole image.
HBITMAP dib_section_create(int width, int height, int bits_per_pixel, const void* pixels);
// A DIB-section copy of a bitmap; null stays null.
HBITMAP bitmap_copy_dib(HBITMAP bitmap);
// Width, height and bits per pixel of a bitmap; zeros when that fails.
Size bitmap_size_get(HBITMAP bitmap, int* bits_per_pixel);
// The size a packed DIB states (a leading 14-byte "BM" file header is
// skipped): 40-byte headers give (biWidth, biHeight), core headers their
// 16-bit sizes, anything else zeros.
Size dib_size_get(const void* header);
// Header plus colour table in bytes (0 when the header cannot be read).
int dib_header_total_size(const void* header);

// Widths of the faded bands: left, top, right, bottom.
// Reads the bitmap as 32 bits per pixel (through the DC, the screen's when
// null), gives the pixels of each edge band an alpha rising from 1 at the
// outer edge, and writes it back; true when every row was written.
bool bitmap_edges_fade(HBITMAP bitmap, const int widths[4], HDC dc);
