#include "system/tw_gdi_dib.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "system/tw_gdi.h"

bool BitmapHeaderInfo::read(const void* header) {
  clear();
  if (!header) return false;
  const uint8_t* p = static_cast<const uint8_t*>(header);
  uint32_t size;
  std::memcpy(&size, p, 4);
  int64_t total = 0;
  if (size == sizeof(BITMAPCOREHEADER)) {
    BITMAPCOREHEADER h;
    std::memcpy(&h, p, sizeof(h));
    width = h.bcWidth;
    height = h.bcHeight;
    bits = h.bcBitCount;
    palette_entry_size = 3;
    palette_count = bits <= 15 ? 1 << bits : 0;
    total = 12 + int64_t{3} * palette_count;
  } else if (size == 40 || size == 124) {
    BITMAPINFOHEADER h;
    std::memcpy(&h, p, sizeof(h));
    width = h.biWidth;
    height = h.biHeight;
    bits = h.biBitCount;
    palette_entry_size = 4;
    int64_t count = h.biClrUsed;
    if (count == 0 && bits < 16) count = int64_t{1} << bits;
    // The three masks of BI_BITFIELDS follow a 40-byte header; the 124-byte
    // header holds them.
    total = size + (h.biCompression == BI_BITFIELDS && size == 40 ? 12 : 0) + 4 * count;
    if (count > 0xFFFF || total > 0x7FFFFFFF) {
      clear();
      return false;
    }
    palette_count = static_cast<int32_t>(count);
  } else {
    return false;
  }
  pixel_offset = static_cast<int32_t>(total);
  return true;
}

int dib_row_size(int width, int bits_per_pixel) { return (((width * bits_per_pixel + 7) >> 3) + 3) & ~3; }

int dib_image_size(int width, int height, int bits_per_pixel) {
  return dib_row_size(width, bits_per_pixel) * std::abs(height);
}

void bitmap_info_header_fill(int width, int height, int bits_per_pixel, BITMAPINFOHEADER* out, int image_size) {
  std::memset(out, 0, sizeof(*out));
  out->biSize = sizeof(BITMAPINFOHEADER);
  out->biWidth = width;
  out->biHeight = height;
  out->biPlanes = 1;
  out->biBitCount = static_cast<WORD>(bits_per_pixel);
  out->biCompression = BI_RGB;
  out->biSizeImage = static_cast<DWORD>(image_size ? image_size : dib_image_size(width, height, bits_per_pixel));
}

HBITMAP dib_section_create(int width, int height, int bits_per_pixel, const void* pixels) {
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
  } info{};
  bitmap_info_header_fill(width, height, bits_per_pixel, &info.header, 0);
  void* bits = nullptr;
  HBITMAP bitmap =
      CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && pixels && bits)
    std::memcpy(bits, pixels, static_cast<size_t>(dib_image_size(width, height, bits_per_pixel)));
  return bitmap;
}

HBITMAP bitmap_copy_dib(HBITMAP bitmap) {
  if (!bitmap) return nullptr;
  return static_cast<HBITMAP>(CopyImage(bitmap, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

Size bitmap_size_get(HBITMAP bitmap, int* bits_per_pixel) {
  BITMAP bm{};
  if (!bitmap || GetObjectA(bitmap, sizeof(bm), &bm) < static_cast<int>(sizeof(bm))) {
    if (bits_per_pixel) *bits_per_pixel = 0;
    return Size();
  }
  if (bits_per_pixel) *bits_per_pixel = bm.bmBitsPixel;
  return Size(bm.bmWidth, bm.bmHeight);
}

Size dib_size_get(const void* header) {
  if (!header) return Size();
  const uint8_t* p = static_cast<const uint8_t*>(header);
  if (p[0] == 'B' && p[1] == 'M') p += sizeof(BITMAPFILEHEADER);
  uint32_t size;
  std::memcpy(&size, p, 4);
  if (size == sizeof(BITMAPINFOHEADER)) {
    BITMAPINFOHEADER h;
    std::memcpy(&h, p, sizeof(h));
    return Size(h.biWidth, h.biHeight);
  }
  if (size == sizeof(BITMAPCOREHEADER)) {
    BITMAPCOREHEADER h;
    std::memcpy(&h, p, sizeof(h));
    return Size(h.bcWidth, h.bcHeight);
  }
  return Size();
}

int dib_header_total_size(const void* header) {
  BitmapHeaderInfo info;
  return info.read(header) ? info.pixel_offset : 0;
}

bool bitmap_edges_fade(HBITMAP bitmap, const int widths[4], HDC dc) {
  int bpp = 0;
  Size size = bitmap_size_get(bitmap, &bpp);
  if (size.width <= 0 || size.height <= 0 || !widths) return false;
  HDC screen = dc ? nullptr : screen_dc_get();
  HDC use = dc ? dc : screen;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  GetDIBits(use, bitmap, 0, static_cast<UINT>(size.height), nullptr, &info, DIB_RGB_COLORS);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  int w = size.width, h = size.height;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  bool ok = GetDIBits(use, bitmap, 0, static_cast<UINT>(h), pixels.data(), &info, DIB_RGB_COLORS) == h;
  if (ok) {
    // Rows stay bottom-up: memory row r is image row h - 1 - r.
    auto alpha = [&](int x, int y) -> uint8_t& { return pixels[(static_cast<size_t>(h - 1 - y) * w + x) * 4 + 3]; };
    auto ramp = [](int band, int i) {
      int a = static_cast<int>(255.0 / band * i);
      return static_cast<uint8_t>(a < 1 ? 1 : a > 255 ? 255 : a);
    };
    int left = widths[0], top = widths[1], right = widths[2], bottom = widths[3];
    for (int i = 0; i < left && i < w; ++i)
      for (int y = 0; y < h; ++y) alpha(i, y) = ramp(left, i);
    for (int i = 0; i < right && i < w; ++i)
      for (int y = 0; y < h; ++y) alpha(w - 1 - i, y) = ramp(right, i);
    for (int i = 0; i < top && i < h; ++i)
      for (int x = 0; x < w; ++x) alpha(x, i) = ramp(top, i);
    for (int i = 0; i < bottom && i < h; ++i)
      for (int x = 0; x < w; ++x) alpha(x, h - 1 - i) = ramp(bottom, i);
    ok = SetDIBits(use, bitmap, 0, static_cast<UINT>(h), pixels.data(), &info, DIB_RGB_COLORS) == h;
  }
  screen_dc_release(screen);
  return ok;
}
