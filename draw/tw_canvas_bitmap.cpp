// Bitmaps on device contexts: the Bitmap's own blits, its resources and
// device bitmaps, and the canvas's bitmap drawing that surfaces and pictures
// build on.
#include <cmath>
#include <cstring>
#include <vector>

#include "draw/tw_bitmap.h"
#include "draw/tw_canvas.h"
#include "draw/tw_surface.h"
#include "draw/tw_surface_objects.h"
#include "platform/resource.h"
#include "system/tw_gdi.h"
#include "system/tw_module.h"

namespace {

// A rectangle of a packed DIB (counted from the top) stretched into a
// destination through dib_stretch, which takes the DIB's own row numbers.
bool packed_dib_stretch(HDC dc, const char* dib, const BitmapHeaderInfo& info, const Rect& dest, const Rect& source,
                        DWORD rop) {
  int rows = info.pixel_height();
  // Rows of a bottom-up DIB count from the bottom, so the last source row becomes the first one
  // passed on. With 10 rows and a source of rows 2 to 4, y is 10 - 1 - 4 = 5 and the DIB rows are
  // 5 to 7. A negative height means top-down rows, whose numbers already match.
  int y = info.height < 0 ? source.top : rows - 1 - source.bottom;
  Rect in_dib(source.left, y, source.right, y + source.height() - 1);
  return dib_stretch(dc, reinterpret_cast<const BITMAPINFO*>(dib), dib + info.pixel_offset, dest, in_dib, rop);
}

}  // namespace

// ---- Resources and device bitmaps ----

bool Bitmap::binary_resource_load(HMODULE module, int id) {
  // Clearing first means a missing resource leaves the bitmap empty instead of keeping its former
  // picture.
  clear();
  int size = 0;
  const void* data = resource_data_get(module, static_cast<unsigned>(id), "BINARY", &size);
  return data && from_bmp_file(data, size);
}

bool Bitmap::module_resource_load(HMODULE module, int id) {
  clear();
  int size = 0;
  // An RT_BITMAP resource holds a packed DIB without the file header, hence from_dib_bytes here
  // and from_bmp_file for the "BINARY" kind.
  const void* data = resource_data_get(module, static_cast<unsigned>(id), RT_BITMAP, &size);
  return data && from_dib_bytes(data, size);
}

bool Bitmap::resource_load(int id) { return module_resource_load(program_module_get(), id); }

// Converts in two GetDIBits passes, the first for the dimensions and the second for the pixels,
// then joins header, colour table and pixels into one packed DIB that header_parse reads back.
bool Bitmap::from_hbitmap(HBITMAP source, HDC dc, int depth) {
  clear();
  if (!source) return false;
  // The screen's device context is borrowed only when the caller gives none, and it is released
  // before any of the later returns.
  HDC screen = dc ? nullptr : GetDC(nullptr);
  HDC use = dc ? dc : screen;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
  } info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  // With no pixel buffer and a zero biBitCount, GetDIBits only fills in the header.
  bool ok = GetDIBits(use, source, 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS) != 0;
  if (ok && info.header.biSizeImage ==
                static_cast<DWORD>(dib_image_size(info.header.biWidth, info.header.biHeight, info.header.biBitCount))) {
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(depth);
    // BI_RGB puts no colour masks after the header, which the header_bytes sum below relies on.
    info.header.biCompression = BI_RGB;
    info.header.biClrUsed = 0;
    info.header.biClrImportant = 0;
    info.header.biSizeImage = static_cast<DWORD>(dib_image_size(info.header.biWidth, info.header.biHeight, depth));
  }
  // A depth of 8 gives 256 entries and 40 + 1024 = 1064 header bytes; a depth of 24 has no table
  // and gives 40.
  int colors = depth <= 8 ? 1 << depth : 0;
  int header_bytes = static_cast<int>(sizeof(BITMAPINFOHEADER)) + colors * 4;
  int rows = info.header.biHeight < 0 ? -info.header.biHeight : info.header.biHeight;
  std::vector<uint8_t> pixels(ok ? info.header.biSizeImage : 0);
  // A partial read counts as failure: the number of rows returned must equal the number asked for.
  ok = ok && rows > 0 &&
       GetDIBits(use, source, 0, static_cast<UINT>(rows), pixels.data(), reinterpret_cast<BITMAPINFO*>(&info),
                 DIB_RGB_COLORS) == rows;
  if (screen) ReleaseDC(nullptr, screen);
  if (!ok) return false;
  char* out = dib.set_length_nothrow(header_bytes + static_cast<int>(pixels.size()));
  if (!out) {
    clear();
    return false;
  }
  std::memcpy(out, &info, static_cast<size_t>(header_bytes));
  std::memcpy(out + header_bytes, pixels.data(), pixels.size());
  return header_parse();
}

// The caller owns the returned section and must delete it. Its header is the DIB's own, so the row
// order agrees and the pixels can be copied as one block.
HBITMAP Bitmap::dib_section_create() const {
  if (is_empty()) return nullptr;
  void* bits_out = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(dib.data), DIB_RGB_COLORS,
                                     &bits_out, nullptr, 0);
  if (section && bits_out)
    std::memcpy(bits_out, dib.data + pixel_offset, static_cast<size_t>(row_size()) * pixel_height());
  return section;
}

// ---- Drawing ----

bool Bitmap::draw(HDC dc, const Rect& dest, const Rect& source) {
  if (!dc || is_empty() || dest.is_empty()) return false;
  if (bits == 32) {
    // Per-pixel alpha: a premultiplied copy of the pixels in a DIB section.
    Bitmap section_pixels;
    if (!section_pixels.create(width, pixel_height(), 32)) return false;
    for (int y = 0; y < pixel_height(); ++y) {
      const uint8_t* in = row(y);
      uint8_t* out = section_pixels.row(y);
      for (int x = 0; x < width; ++x) {
        uint32_t a = in[4 * x + 3];
        // The 127 rounds to nearest: a channel of 103 with alpha 128 gives (13184 + 127) / 255 =
        // 52, where plain division would give 51. The bitmap's own pixels stay unmultiplied.
        for (int c = 0; c < 3; ++c) out[4 * x + c] = static_cast<uint8_t>((in[4 * x + c] * a + 127) / 255);
        out[4 * x + 3] = static_cast<uint8_t>(a);
      }
    }
    HBITMAP section = section_pixels.dib_section_create();
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, section);
    bool ok = section && alpha_blend(dc, memory, dest, source);
    // The section has to be deselected before it is deleted, because GDI does not delete a bitmap
    // that is still selected into a device context.
    SelectObject(memory, old);
    DeleteDC(memory);
    gdi_object_delete(section);
    return ok;
  }
  if (!mask_ensure()) return packed_dib_stretch(dc, dib.data, *this, dest, source, SRCCOPY);
  // The masked drawing is an AND with the mask followed by an OR with the pixels. White in the
  // mask keeps the destination and black blanks it, so transparent pixels must be black in the OR
  // or they would tint what was kept.
  masked_pixels_clear();
  BitmapHeaderInfo mask_info;
  if (!mask_info.read(reinterpret_cast<const uint8_t*>(mask.data), mask.length)) return false;
  bool ok = packed_dib_stretch(dc, mask.data, mask_info, dest, source, SRCAND);
  // The key's palette entry is black while the pixels are ORed in.
  bool palette_key = bits <= 8 && key >= 0 && key < palette_count;
  Color saved = palette_key ? palette_entry_get(static_cast<uint32_t>(key)) : Color();
  if (palette_key) palette_entry_set(key, Color::from_rgb(0, 0, 0));
  // The blit stands before "&& ok" so that it runs even if the mask blit failed, while the result
  // still reports that failure.
  ok = packed_dib_stretch(dc, dib.data, *this, dest, source, SRCPAINT) && ok;
  // The entry is put back whether or not the blit worked, since the palette belongs to the bitmap
  // and not to this drawing.
  if (palette_key) palette_entry_set(key, saved);
  return ok;
}

bool Bitmap::draw_all(HDC dc, const Rect& dest) { return draw(dc, dest, Rect(0, 0, width - 1, pixel_height() - 1)); }

// Mask, key and alpha play no part here: the whole bitmap goes through the caller's raster
// operation.
bool Bitmap::draw_stretched(HDC dc, const Rect& dest, DWORD rop) {
  if (!dc || is_empty() || dest.is_empty()) return false;
  return packed_dib_stretch(dc, dib.data, *this, dest, Rect(0, 0, width - 1, pixel_height() - 1), rop);
}

bool Canvas::bitmap_draw(Bitmap& bitmap, const Rect& dest, int flags) {
  return bitmap_draw_rect(bitmap, dest, Rect(0, 0, bitmap.width - 1, bitmap.pixel_height() - 1), flags);
}

// The transparent flag wins over the other two, which then have no effect, and disabled wins over
// hot.
bool Canvas::bitmap_draw_rect(Bitmap& bitmap, const Rect& dest, const Rect& source, int flags) {
  if (!hdc || bitmap.width < 1) return false;
  if (flags & kDrawTransparent) return bitmap.draw(hdc, dest, source);
  DWORD rop = SRCCOPY;
  // Declared outside the branches so that the brush outlives its push and still exists at the pop.
  Brush pattern;
  if (flags & kDrawDisabled) {
    // ANDing with 0x80 leaves just the top bit of each channel: 0xC0 becomes 0x80 and 0x60 becomes
    // 0.
    pattern.create_solid(Color::from_rgb(0x80, 0x80, 0x80));
    rop = MERGECOPY;  // pattern AND source
  } else if (flags & kDrawHot) {
    pattern.create_solid(Color::from_rgb(255, 255, 255));
    rop = 0xFC008A;  // pattern OR source
  }
  if (rop != SRCCOPY) brush_push(pattern);
  bool ok = packed_dib_stretch(hdc, bitmap.dib.data, bitmap, dest, source, rop);
  if (rop != SRCCOPY) brush_pop();
  return ok;
}

namespace {

// The area-averaging scaler's view of a bitmap: colours as floats and which
// pixels are transparent.
struct SourcePixels {
  int width = 0, height = 0;
  // Three floats per pixel, row by row from the top.
  std::vector<float> rgb;
  // One flag per pixel, or empty when the bitmap has neither a key nor a transparent colour; test
  // for that before indexing.
  std::vector<uint8_t> transparent;
  bool any_transparent = false;

  explicit SourcePixels(const Bitmap& b) : width(b.width), height(b.pixel_height()) {
    rgb.resize(static_cast<size_t>(width) * height * 3);
    bool keyed = b.key >= 0;
    // The key takes precedence. A transparent_color of 0x1000000 or more lies beyond any 24-bit
    // colour and means there is none.
    bool coloured = !keyed && b.transparent_color < 0x1000000;
    if (keyed || coloured) transparent.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        size_t i = static_cast<size_t>(y) * width + x;
        Color c = b.pixel_color_get(x, y);
        rgb[3 * i] = c.red;
        rgb[3 * i + 1] = c.green;
        rgb[3 * i + 2] = c.blue;
        if (keyed || coloured) {
          bool t = keyed ? b.pixel_get(x, y) == static_cast<uint32_t>(b.key) : c.word() == b.transparent_color;
          transparent[i] = t;
          any_transparent = any_transparent || t;
        }
      }
  }
};

// Fractions are cut off, not rounded: 254.9 gives 254. Brightening 250 by 1.2 gives 300, which is
// held at 255.
uint8_t channel_clamp(double v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace

// Each destination pixel becomes the average of the source area it covers, weighted by overlap;
// the result is built in a temporary 24-bit bitmap and drawn at its final size.
bool Canvas::bitmap_draw_scaled(Bitmap& bitmap, const Rect& dest, int flags, double brightness) {
  if (!hdc || dest.is_empty() || bitmap.is_empty()) return false;
  // The 64-bit arithmetic keeps extreme rectangles from overflowing before the size check, which
  // must come ahead of the casts to int.
  int64_t dw = int64_t{dest.right} - dest.left + 1, dh = int64_t{dest.bottom} - dest.top + 1;
  if (!image_pixels_acceptable(dw, dh)) return false;
  if (brightness == 1.0 && dw == bitmap.width && dh == bitmap.pixel_height() && !(flags & (kDrawHot | kDrawDisabled)))
    return bitmap_draw(bitmap, dest, flags);
  if (flags & kDrawDisabled)
    brightness *= 0.7;
  else if (flags & kDrawHot)
    brightness *= 1.2;
  SourcePixels src(bitmap);
  // Source pixels per destination pixel. Shrinking 100 columns to 40 gives sx = 2.5, so column 1
  // covers 2.5 to 5.0 and takes source columns 2, 3 and 4 with weights 0.5, 1 and 1.
  double sx = static_cast<double>(src.width) / dw, sy = static_cast<double>(src.height) / dh;
  double area = sx * sy;
  Bitmap out;
  if (!out.create(static_cast<int>(dw), static_cast<int>(dh), 24)) return false;
  // With flag 0x8 transparent pixels are written in the transparent colour;
  // otherwise a mask keeps them for the drawing.
  bool write_transparent = (flags & kDrawWriteTransparent) != 0;
  Color transparent_color = Color::from_word(bitmap.transparent_color);
  bool keep_mask = src.any_transparent && !write_transparent;
  if (keep_mask) out.mask_reset(false);
  for (int j = 0; j < dh; ++j) {
    double y0 = j * sy, y1 = (j + 1) * sy;
    for (int i = 0; i < dw; ++i) {
      double x0 = i * sx, x1 = (i + 1) * sx;
      double sum[3] = {0, 0, 0}, opaque = 0;
      for (int ys = static_cast<int>(y0); ys < src.height && ys < y1; ++ys) {
        double wy = std::fmin(y1, ys + 1) - std::fmax(y0, ys);
        if (wy <= 0) continue;
        for (int xs = static_cast<int>(x0); xs < src.width && xs < x1; ++xs) {
          double wx = std::fmin(x1, xs + 1) - std::fmax(x0, xs);
          if (wx <= 0) continue;
          size_t k = static_cast<size_t>(ys) * src.width + xs;
          // Transparent pixels add neither colour nor weight, so the key colour does not bleed
          // into the edges.
          if (!src.transparent.empty() && src.transparent[k]) continue;
          double w = wx * wy;
          sum[0] += w * src.rgb[3 * k];
          sum[1] += w * src.rgb[3 * k + 1];
          sum[2] += w * src.rgb[3 * k + 2];
          opaque += w;
        }
      }
      Color c;
      if (!src.any_transparent) {
        c = Color::from_rgb(channel_clamp(sum[0] * brightness / area), channel_clamp(sum[1] * brightness / area),
                            channel_clamp(sum[2] * brightness / area));
      } else if (opaque < 0.45 * area) {
        // Less than 45% opaque cover makes the pixel transparent. With an area of 4, one opaque
        // source pixel (1 < 1.8) is too few and two are enough.
        if (keep_mask) out.mask_bit_set(i, j, true);
        if (!write_transparent) continue;
        c = transparent_color;
      } else {
        // Dividing by the opaque weight instead of the area keeps edge pixels from darkening; the
        // 45% test guarantees it is not zero.
        c = Color::from_rgb(channel_clamp(sum[0] * brightness / opaque), channel_clamp(sum[1] * brightness / opaque),
                            channel_clamp(sum[2] * brightness / opaque));
      }
      out.pixel_set(i, j, c.word());
    }
  }
  // Hot and disabled are not passed on, because the brightness already accounts for them.
  return bitmap_draw_rect(out, dest, Rect(0, 0, static_cast<int>(dw) - 1, static_cast<int>(dh) - 1),
                          keep_mask ? kDrawTransparent : 0);
}

bool Canvas::surface_stretch_draw(OffscreenSurface& surface, const Rect& dest, int flags) {
  if (!hdc || !surface.canvas.hdc || dest.is_empty()) return false;
  int w = dest.width(), h = dest.height();
  // Without a usable mask the surface is copied opaquely, even when transparency was asked for.
  if ((flags & kDrawTransparent) && surface.mask.get() && surface.mask->hdc) {
    bool ok = StretchBlt(hdc, dest.left, dest.top, w, h, surface.mask->hdc, 0, 0, surface.width, surface.height, SRCAND);
    return StretchBlt(hdc, dest.left, dest.top, w, h, surface.canvas.hdc, 0, 0, surface.width, surface.height,
                      SRCPAINT) &&
           ok;
  }
  return StretchBlt(hdc, dest.left, dest.top, w, h, surface.canvas.hdc, 0, 0, surface.width, surface.height, SRCCOPY);
}
