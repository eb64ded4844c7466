#include "window/tw_icon_picture.h"

#include <cmath>

#include "draw/tw_color.h"

int icon_depth(int screen_depth, int picture_depth) {
  if (screen_depth == 32 && picture_depth == 32) return 32;
  return screen_depth < 16 ? 16 : screen_depth;
}

String icon_cache_key(Size size, int screen_depth, int picture_depth, double brightness) {
  return String::init_format("%d~%d~%d~%d", size.width, size.height, icon_depth(screen_depth, picture_depth),
                             static_cast<int>(std::lround(brightness * 256)));
}

int icon_color_row_bytes(int width, int depth) {
  int bytes = (width * depth + 7) / 8;
  return (bytes + 3) & ~3;
}

int icon_mask_row_bytes(int width) {
  int bytes = (width + 7) / 8;
  return (bytes + 1) & ~1;
}

namespace {

Color pixel_color(const uint8_t* p, int depth) {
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
  mask->assign(static_cast<size_t>(mask_row) * static_cast<size_t>(height), 0);

  bool by_alpha = source.picture_is_32bit && source.alpha32;
  bool by_color = !by_alpha && source.transparent_color <= 0x00FFFFFF;
  if (!by_alpha && !by_color) return true;

  Color transparent = Color::from_word(source.transparent_color);
  int pixel_bytes = depth / 8;
  int color_row = icon_color_row_bytes(width, depth);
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
      mask_bits[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      for (int b = 0; b < pixel_bytes; ++b) pixel[b] = 0;
    }
  }
  return true;
}
