// Reading pixels of an XWD screenshot (what `xwd -root` writes) in tests
// that look at the screen of an Xvfb server, and writing a part of one as a
// PNG file.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The big-endian 32-bit word at offset of an XWD header.
inline uint32_t xwd_be32(const std::string& data, size_t offset) {
  auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(data[offset + i])); };
  return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

// The colour (0xRRGGBB) of a pixel of an XWD image of a 32-bit TrueColor
// screen; -1 when the image cannot be read there.
inline int64_t xwd_pixel(const std::string& data, int x, int y) {
  if (data.size() < 100) return -1;
  uint32_t header_size = xwd_be32(data, 0), width = xwd_be32(data, 16), height = xwd_be32(data, 20);
  uint32_t byte_order = xwd_be32(data, 28), bits_per_pixel = xwd_be32(data, 44);
  uint32_t bytes_per_line = xwd_be32(data, 48), ncolors = xwd_be32(data, 76);
  uint32_t masks[3] = {xwd_be32(data, 56), xwd_be32(data, 60), xwd_be32(data, 64)};
  if (bits_per_pixel != 32 || x < 0 || y < 0 || static_cast<uint32_t>(x) >= width ||
      static_cast<uint32_t>(y) >= height) {
    return -1;
  }
  size_t offset = header_size + size_t{ncolors} * 12 + size_t{bytes_per_line} * y + size_t{4} * x;
  if (offset + 4 > data.size()) return -1;
  uint32_t pixel = 0;
  for (int i = 0; i < 4; ++i) {
    uint32_t byte = static_cast<unsigned char>(data[offset + i]);
    pixel |= byte_order == 0 ? byte << (8 * i) : byte << (8 * (3 - i));
  }
  int64_t colour = 0;
  for (uint32_t mask : masks) {
    int shift = 0;
    while (mask && !((mask >> shift) & 1)) ++shift;
    colour = (colour << 8) | ((pixel & mask) >> shift);
  }
  return colour;
}

// A rectangle of an XWD image (inclusive edges) written as a PNG file, for
// a look at what a test saw; pixels the image lacks come out black.
inline void xwd_png_write(const std::string& data, int left, int top, int right, int bottom, const std::string& path) {
  if (right < left || bottom < top) return;
  cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_RGB24, right - left + 1, bottom - top + 1);
  unsigned char* pixels = cairo_image_surface_get_data(png);
  const int stride = cairo_image_surface_get_stride(png);
  for (int y = top; y <= bottom; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(pixels + (y - top) * stride);
    for (int x = left; x <= right; ++x) {
      const int64_t pixel = xwd_pixel(data, x, y);
      row[x - left] = pixel < 0 ? 0 : static_cast<uint32_t>(pixel);
    }
  }
  cairo_surface_mark_dirty(png);
  cairo_surface_write_to_png(png, path.c_str());
  cairo_surface_destroy(png);
}
