// What the drawing library's fuzz targets do with one input, shared by the
// libFuzzer targets of this folder and the mutation loop of
// draw/tests/image_fuzz_test.cpp.
//
// dib_fuzz_one reads the bytes as a BMP file, a packed DIB and an icon file
// with the program's own readers, and works every pixel, mask and resampler
// operation on what it read. bitmap_load_memory_fuzz_one gives the bytes to
// the image door (load into a Bitmap as they are and scaled, data URI,
// pages). Each returns 0, or 1 when a result contradicts itself (a bitmap
// that loaded but is not sound); a crash, a leak or an out-of-bounds access
// shows under the sanitizers. Everything here has internal linkage, so a
// target's only external symbol stays LLVMFuzzerTestOneInput.
#pragma once

#include <cstddef>
#include <cstdint>

#include "draw/tw_bitmap.h"
#include "draw/tw_icon.h"
#include "draw/tw_image.h"

namespace {

// A loaded bitmap is sound when its header reads back the same from its own
// DIB and its rows lie inside it.
inline bool fuzz_bitmap_sound(const Bitmap& b) {
  if (b.is_empty()) return b.dib.length == 0 || b.width == 0;
  BitmapHeaderInfo again;
  if (!again.read(reinterpret_cast<const uint8_t*>(b.dib.data), b.dib.length)) return false;
  if (again.width != b.width || again.height != b.height || again.bits != b.bits) return false;
  return b.pixel_offset + static_cast<int64_t>(b.row_size()) * b.pixel_height() <= b.dib.length;
}

// Every operation of a loaded bitmap once, each bounded by its pixels.
inline int fuzz_bitmap_work(Bitmap& b) {
  if (!fuzz_bitmap_sound(b)) return 1;
  if (b.is_empty()) return 0;
  uint32_t sum = 0;
  for (int y = 0; y < b.pixel_height(); ++y) {
    for (int x = 0; x < b.width; ++x)
      sum += b.pixel_get(x, y) ^ b.pixel_argb_get(x, y) ^ b.pixel_color_get(x, y).word();
  }
  b.average_color_get();
  Bitmap copy(b);
  copy.key_set(b.pixel_get(0, 0));
  copy.mask_ensure();
  copy.average_color_get();
  copy.masked_pixels_clear();
  copy.checkerboard_apply(3);
  copy.palette_entry_set(static_cast<int>(sum & 0xFF), Color::from_rgb(1, 2, 3));
  Bitmap part;
  b.crop_into(Rect(1, 1, b.width / 2 + 1, b.pixel_height() / 2 + 1), &part);
  Bitmap small;
  b.resample(5, 3, 32, 1.0, &small, 0);
  b.resample(2, 7, 24, 0.8, &small, 0);
  b.resample_32(3, 3, 1.2, &small, true);
  small.flatten_to_key(&part, 115, kNoColor);
  small.flatten_on_color(nullptr, kNoColor);
  Bitmap canvas;
  if (canvas.create(8, 8, 32)) canvas.blit(b, -1, -1, 2, 2, 9, 9, true);
  String file = b.dib;
  bmp_file_header_prepend(&file);
  Bitmap back;
  if (!back.from_bmp_file(file.data, file.length) || back.width != b.width) return 1;
  return 0;
}

inline int dib_fuzz_one(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  int n = static_cast<int>(size);
  Bitmap b;
  if (b.from_bmp_file(data, n) && fuzz_bitmap_work(b)) return 1;
  if (b.from_dib_bytes(data, n) && fuzz_bitmap_work(b)) return 1;
  String dib(reinterpret_cast<const char*>(data), n);
  bool is_file = n >= 2 && data[0] == 'B' && data[1] == 'M';
  if (!is_file && bmp_file_header_prepend(&dib) &&
      !bmp_file_check(reinterpret_cast<const uint8_t*>(dib.data), dib.length)) {
    // A DIB the program reads is, with its file header, a BMP file the
    // library may read too.
    return 1;
  }
  bmp_file_check(data, n);
  IconDirectory directory;
  if (icon_directory_read_bytes(data, n, &directory)) {
    int best = icon_directory_best(directory);
    if (directory.count() > 0 && (best < 0 || best >= directory.count())) return 1;
  }
  icon_file_check(data, n);
  return 0;
}

inline int bitmap_load_memory_fuzz_one(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  int n = static_cast<int>(size);
  Bitmap b;
  int type = -1;
  if (bitmap_load_memory(data, n, &b, 0, 0, 0, &type)) {
    if (b.is_empty() || !fuzz_bitmap_sound(b)) return 1;
  } else if (!b.is_empty()) {
    return 1;
  }
  if (bitmap_load_memory(data, n, &b, 9, -1, 32, nullptr) && (b.width != 9 || b.bits != 32)) return 1;
  String bytes(reinterpret_cast<const char*>(data), n);
  String uri;
  if (!image_data_uri_make(bytes, &uri, kImageTypeNone, 100, 0, nullptr) && uri.length != 0) return 1;
  int32_t wanted[2] = {4, -1};
  image_data_uri_make(bytes, &uri, kImageTypePng, 80, kImageSizeWanted, wanted);
  image_page_count_memory(bytes);
  return 0;
}

}  // namespace
