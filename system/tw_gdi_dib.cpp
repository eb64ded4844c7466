/*
 * Works out where a DIB's rows lie, creates DIB sections and rewrites a bitmap's alpha along its
 * edges. A BitmapHeaderInfo is filled in one of two ways: the read that takes a length stores
 * nothing until palette and rows are known to fit, while the read without one copies the header's
 * fields and computes where the rows begin. dib_header_total_size rests on the second.
 * dib_section_create takes the size in its header and the number of bytes it copies from the same
 * row arithmetic, so the two agree.
 */
#include "system/tw_gdi_dib.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "system/tw_gdi.h"

namespace {

// Bytewise reads need no alignment. The top byte is made unsigned before the shift, since a byte
// of 0x80 or more shifted by 24 does not fit an int.
uint32_t u32_at(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
int32_t i32_at(const uint8_t* p) { return static_cast<int32_t>(u32_at(p)); }
uint16_t u16_at(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool depth_is_valid(int bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Rounds up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 units, 16
// bytes. The 64-bit width keeps the product from overflowing.
int64_t row_bytes(int64_t width, int bits) { return (width * bits + 31) / 32 * 4; }

}  // namespace

int BitmapHeaderInfo::row_size() const { return static_cast<int>(row_bytes(width, bits)); }

bool BitmapHeaderInfo::read(const uint8_t* p, int64_t length) {
  clear();
  // A length of exactly 12 is refused too, as nothing would be left for palette or rows. Past this
  // test the fields of a core header can be read.
  if (!p || length <= static_cast<int64_t>(sizeof(BITMAPCOREHEADER))) return false;
  uint32_t size = u32_at(p);
  int64_t w, h;
  int depth, entry;
  uint32_t compression = BI_RGB, used = 0;
  int64_t extra = 0;  // the bit fields that follow a 40-byte header
  if (size == sizeof(BITMAPCOREHEADER)) {
    w = u16_at(p + 4);
    h = u16_at(p + 6);
    depth = u16_at(p + 10);
    entry = 3;
  } else if (size == 40 || size == 52 || size == 56 || size == 108 || size == 124) {
    if (length < size) return false;
    w = i32_at(p + 4);
    h = i32_at(p + 8);
    depth = u16_at(p + 14);
    compression = u32_at(p + 16);
    used = u32_at(p + 32);
    entry = 4;
    if (compression == BI_BITFIELDS) {
      // Pixel access knows the standard layouts only: 8 bits per channel for
      // 32 bits, 5 for 16 bits.
      if (size == 40) extra = 12;
      // The masks start at byte 40 in either case: behind a 40-byte header, where extra counts
      // them, or inside a larger one, where size already does.
      if (length < 40 + 12) return false;
      uint32_t r = u32_at(p + 40), g = u32_at(p + 44), b = u32_at(p + 48);
      bool standard = (depth == 32 && r == 0xFF0000 && g == 0xFF00 && b == 0xFF) ||
                      (depth == 16 && r == 0x7C00 && g == 0x3E0 && b == 0x1F);
      if (!standard) return false;
    } else if (compression != BI_RGB) {
      return false;
    }
  } else {
    return false;
  }
  // INT32_MIN is refused because pixel_height() could not negate it in 32 bits.
  if (w <= 0 || h == 0 || h == INT32_MIN || !depth_is_valid(depth)) return false;
  int64_t colors;
  if (depth <= 8) {
    int64_t full = int64_t{1} << depth;
    colors = used == 0 ? full : used;
    if (size == sizeof(BITMAPCOREHEADER)) colors = full;
    if (colors > full) return false;
  } else {
    // Deep images need no palette, but entries the header announces still lie before the rows and
    // move their start.
    colors = used;
    if (colors > 256) return false;
  }
  // For example, a 40-byte header with 8 bits and no count stated gives 40 + 0 + 256 * 4 = 1064.
  int64_t offset = size + extra + colors * entry;
  int64_t row = row_bytes(w, depth), high = h < 0 ? -h : h;
  // Bounding both factors first keeps their product within 64 bits for lengths up to INT32_MAX. No
  // valid image is lost, since a row takes at least 4 bytes.
  if (row > length || high > length) return false;
  int64_t rows = row * high;
  if (offset + rows > length || offset + rows > INT32_MAX) return false;
  width = static_cast<int32_t>(w);
  height = static_cast<int32_t>(h);
  bits = depth;
  palette_count = static_cast<int32_t>(colors);
  palette_entry_size = entry;
  pixel_offset = static_cast<int32_t>(offset);
  return true;
}

// Has no length to check against, so the caller must make sure that the header can be read in
// full. The memcpy calls allow an unaligned header.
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
    // Width, height and depth are already stored here, so a refusal has to clear them again.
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

// The same result as row_bytes, but in int: width times depth must stay below 2^31.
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
  // BITMAPINFO declares a single colour; GDI reads up to 256 for 8 bits or fewer, so the room for
  // them is provided here.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
  } info{};
  bitmap_info_header_fill(width, height, bits_per_pixel, &info.header, 0);
  void* bits = nullptr;
  HBITMAP bitmap =
      CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  // The pixels must hold dib_image_size bytes, with padded rows in the order that the sign of
  // height states.
  if (bitmap && pixels && bits)
    std::memcpy(bits, pixels, static_cast<size_t>(dib_image_size(width, height, bits_per_pixel)));
  return bitmap;
}

HBITMAP bitmap_copy_dib(HBITMAP bitmap) {
  if (!bitmap) return nullptr;
  // Zero width and height keep the original's size. The original is not deleted, so the caller has
  // two bitmaps to free.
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
  // The signature cannot be mistaken for a header size: read as one, its low 16 bits would be
  // 0x4D42, neither 12 nor 40.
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
  // The screen's DC is borrowed only when the caller gave none; otherwise screen stays null and
  // the release at the end does nothing.
  HDC screen = dc ? nullptr : screen_dc_get();
  HDC use = dc ? dc : screen;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  // Without a buffer and with a bit count of 0, GetDIBits only fills in the header. The format is
  // then set to 32 bits, so that each pixel has an alpha byte.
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
    // Runs only for a band above 0. A band of 4 gives 1, 63, 127 and 191 from the edge inwards;
    // 255 is not reached inside the band.
    auto ramp = [](int band, int i) {
      int a = static_cast<int>(255.0 / band * i);
      return static_cast<uint8_t>(a < 1 ? 1 : a > 255 ? 255 : a);
    };
    int left = widths[0], top = widths[1], right = widths[2], bottom = widths[3];
    // Bands wider than the bitmap are cut off at its far side. Each band overwrites alpha instead
    // of combining it, so top and bottom win in the corners: with left and top both 4, pixel (0,
    // 2) first gets 1, then 127.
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
