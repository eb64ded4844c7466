/*
 * Converts a picture into a Windows icon and keeps the result in the picture's own cache. A
 * request takes the depth from the device, looks the key up, and only on a miss reads a rendition
 * into rows of pixels, derives the mask from them and hands both to CreateIcon. The row-size
 * functions tie these steps together: the reader, the mask maker and the system must agree on the
 * padding, or rows would be skewed. The mask is made after the colour rows are read, because
 * making it also changes them.
 */
#include "window/tw_icon_picture.h"

#include <cmath>

#include "draw/tw_canvas.h"
#include "draw/tw_color.h"
#include "draw/tw_picture.h"
#include "platform/gdi.h"
#include "platform/module.h"

// An 8-bit screen gives 16, and a 32-bit picture on a 24-bit screen gives 24. A 24-bit picture on
// a 32-bit screen also gives 32, so a depth of 32 alone does not mean that the alpha channel is
// used.
int icon_depth(int screen_depth, int picture_depth) {
  if (screen_depth == 32 && picture_depth == 32) return 32;
  return screen_depth < 16 ? 16 : screen_depth;
}

String icon_cache_key(Size size, int screen_depth, int picture_depth, double brightness) {
  // A 16 by 16 icon at depth 32 and brightness 1.0 has the key "16~16~32~256". Brightnesses that
  // round to the same 256th share one icon. The key does not name the picture, since each picture
  // is searched only in its own cache.
  return String::init_format("%d~%d~%d~%d", size.width, size.height, icon_depth(screen_depth, picture_depth),
                             static_cast<int>(std::lround(brightness * 256)));
}

int icon_color_row_bytes(int width, int depth) {
  // Rounds up to whole bytes, then to a multiple of 4: 5 pixels at 24 bits take 15 bytes, padded
  // to 16.
  int bytes = (width * depth + 7) / 8;
  return (bytes + 3) & ~3;
}

int icon_mask_row_bytes(int width) {
  // 17 pixels need 3 bytes, padded to 4.
  int bytes = (width + 7) / 8;
  return (bytes + 1) & ~1;
}

namespace {

Color pixel_color(const uint8_t* p, int depth) {
  // The low byte comes first, and the top bit is dropped because 5-5-5 does not use it.
  if (depth == 16) return Color::from_rgb555((p[0] | (p[1] << 8)) & 0x7FFF);
  return Color::from_rgb(p[2], p[1], p[0]);
}

}  // namespace

bool icon_mask_make(IconSource& source, std::vector<uint8_t>* mask) {
  int width = source.size.width;
  int height = source.size.height;
  int depth = source.depth;
  if (width <= 0 || height <= 0 || (depth != 16 && depth != 24 && depth != 32)) return false;
  int mask_row = icon_mask_row_bytes(width);
  // Sized and zeroed before the early return below, so a picture without transparency still gets a
  // full mask, with every pixel opaque.
  mask->assign(static_cast<size_t>(mask_row) * static_cast<size_t>(height), 0);

  // Alpha rows win over the transparent colour, which is then not looked at.
  bool by_alpha = source.picture_is_32bit && source.alpha32;
  bool by_color = !by_alpha && source.transparent_color <= 0x00FFFFFF;
  if (!by_alpha && !by_color) return true;

  Color transparent = Color::from_word(source.transparent_color);
  int pixel_bytes = depth / 8;
  int color_row = icon_color_row_bytes(width, depth);
  // Alpha rows are 32 bits a pixel even when the colour rows are 16 or 24, so the two advance by
  // different steps.
  int alpha_row = icon_color_row_bytes(width, 32);
  for (int y = 0; y < height; ++y) {
    uint8_t* color = source.color + static_cast<size_t>(y) * color_row;
    const uint8_t* alpha = by_alpha ? source.alpha32 + static_cast<size_t>(y) * alpha_row : nullptr;
    uint8_t* mask_bits = mask->data() + static_cast<size_t>(y) * mask_row;
    for (int x = 0; x < width; ++x) {
      uint8_t* pixel = color + x * pixel_bytes;
      bool clear = by_alpha ? alpha[4 * x + 3] < kIconAlphaOpaque
                            : Color::distance(pixel_color(pixel, depth), transparent) < kIconTransparentDistance;
      if (!clear) continue;
      // Pixel 10 is bit 0x20 of the row's second byte.
      mask_bits[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      // Windows draws with the mask by AND and then the colour by XOR, so any colour left here
      // would tint or invert the background.
      for (int b = 0; b < pixel_bytes; ++b) pixel[b] = 0;
    }
  }
  return true;
}

namespace {

// The surface's pixels as top-down rows at depth (16: 5-5-5 bit fields).
bool surface_rows_read(OffscreenSurface& surface, int depth, std::vector<uint8_t>* rows) {
  int w = surface.width, h = surface.height;
  if (!surface.canvas.hdc || !surface.section || w <= 0 || h <= 0) return false;
  // With BI_BITFIELDS the three masks must follow the header directly; at 24 and 32 bits they are
  // not used.
  struct {
    BITMAPINFOHEADER header;
    DWORD masks[3];
  } info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = w;
  // A negative height asks for top-down rows.
  info.header.biHeight = -h;
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(depth);
  info.header.biCompression = depth == 16 ? BI_BITFIELDS : BI_RGB;
  info.masks[0] = 0x7C00;  // red
  info.masks[1] = 0x03E0;  // green
  info.masks[2] = 0x001F;  // blue
  rows->assign(static_cast<size_t>(icon_color_row_bytes(w, depth)) * h, 0);
  // GetDIBits answers the number of rows copied, so a partial read counts as a failure.
  return GetDIBits(surface.canvas.hdc, surface.section, 0, static_cast<UINT>(h), rows->data(),
                   reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS) == h;
}

}  // namespace

bool picture_icon_bits_make(Picture& picture, Canvas& reference, int screen_depth, Size size, double brightness,
                            IconBits* out) {
  out->mask.clear();
  out->color.clear();
  if (picture.is_empty() || size.width <= 0 || size.height <= 0) return false;
  bool picture_32 = picture.pixels.bits == 32;
  int depth = icon_depth(screen_depth, picture.pixels.bits);
  out->size = size;
  out->depth = depth;

  if (screen_depth == 32 && picture_32) {
    DDBitmap* rendition = picture.rendition_dib32_get(size, brightness);
    if (!rendition || !surface_rows_read(rendition->surface, 32, &out->color)) return false;
    // The empty mask leaves the colour rows as they were read, with no pixel made black.
    out->mask.assign(static_cast<size_t>(icon_mask_row_bytes(size.width)) * size.height, 0);
    return true;
  }

  DDBitmap* rendition = picture.rendition_get(reference, size, brightness);
  if (!rendition || !surface_rows_read(rendition->surface, depth, &out->color)) return false;
  std::vector<uint8_t> alpha;
  if (picture_32) {
    // Only for the transparency test; without it the transparent colour decides.
    DDBitmap* with_alpha = picture.rendition_dib32_get(size, brightness);
    // A missing 32-bit rendition is accepted, but one that exists and cannot be read fails the
    // whole icon.
    if (with_alpha && !surface_rows_read(with_alpha->surface, 32, &alpha)) return false;
  }
  IconSource source;
  source.size = size;
  source.depth = depth;
  // The source points into out->color and alpha, so neither may be resized until the mask is made;
  // the blackening lands directly in the output.
  source.color = out->color.data();
  source.alpha32 = alpha.empty() ? nullptr : alpha.data();
  source.picture_is_32bit = picture_32;
  source.transparent_color = picture.pixels.transparent_color;
  return icon_mask_make(source, &out->mask);
}

HICON picture_icon_get(Picture& picture, Canvas& canvas, Size size, double brightness) {
  HDC dc = canvas.hdc_get();
  if (!dc || picture.is_empty() || size.width <= 0 || size.height <= 0) return nullptr;
  int screen_depth = GetDeviceCaps(dc, BITSPIXEL);
  String key = icon_cache_key(size, screen_depth, picture.pixels.bits, brightness);
  // A hit returns before any rendition is made.
  if (HICON known = picture.icon_find(key)) return known;
  IconBits bits;
  if (!picture_icon_bits_make(picture, canvas, screen_depth, size, brightness, &bits)) return nullptr;
  HICON icon = CreateIcon(GetModuleHandleA(nullptr), size.width, size.height, 1, static_cast<BYTE>(bits.depth),
                          bits.mask.data(), bits.color.data());
  return picture.icon_store(key, icon);
}
