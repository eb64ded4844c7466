// Bitmaps: DIB sections and device bitmaps, packed DIBs, the conversions
// between pixel formats, and the bitmap calls (GetDIBits, SetDIBits,
// CopyImage).
#include <cstdlib>
#include <cstring>

#include "platform/gdi_private.h"
#include "platform/kernel.h"

namespace gdi {
namespace {

// A bitmap larger than this is refused as if memory had run out.
constexpr int64_t kMaxBitmapBytes = int64_t{1} << 30;

// Rows are padded to whole 32-bit units, so the result is a multiple of 4. Three pixels at 24 bits
// take 72 bits, (72 + 31) / 32 = 3 units, 12 bytes for 9 bytes of pixels.
int dib_stride(int width, int bits_per_pixel) { return ((width * bits_per_pixel + 31) / 32) * 4; }

bool depth_valid(int bits_per_pixel) {
  return bits_per_pixel == 1 || bits_per_pixel == 4 || bits_per_pixel == 8 || bits_per_pixel == 16 ||
         bits_per_pixel == 24 || bits_per_pixel == 32;
}

// 16-bit pixels default to five bits per channel with the top bit unused. Every other depth gets
// the 8-8-8 layout, though the row converters read masks only for 16 and 32 bits.
void masks_default(int bits_per_pixel, DWORD* masks) {
  if (bits_per_pixel == 16) {
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
  } else {
    masks[0] = 0xFF0000;
    masks[1] = 0x00FF00;
    masks[2] = 0x0000FF;
  }
}

// A channel read through its mask, scaled to 0..255.
uint32_t channel_get(uint32_t value, DWORD mask) {
  if (!mask) return 0;
  // The shift moves the channel down to bit 0 and max is its largest value, which takes the mask
  // to be one unbroken run of bits. With mask 0x7C00 a stored 16 becomes 16 * 255 / 31 = 131, and
  // 31 becomes 255.
  int shift = __builtin_ctz(mask);
  uint32_t max = mask >> shift;
  return ((value & mask) >> shift) * 255u / max;
}

// The inverse of channel_get. Adding 127 before the division rounds to the nearest step, where
// plain truncation would lose one on the way back: 131 under a five-bit mask gives (131 * 31 +
// 127) / 255 = 16, the value channel_get started from.
uint32_t channel_put(uint32_t c8, DWORD mask) {
  if (!mask) return 0;
  int shift = __builtin_ctz(mask);
  uint32_t max = mask >> shift;
  return ((c8 * max + 127) / 255) << shift;
}

// An index past the end of the table reads as opaque black, so a short or empty palette needs no
// check by the caller. Entries come out with alpha 255 whatever their reserved byte holds.
uint32_t palette_argb(const std::vector<RGBQUAD>& palette, uint32_t index) {
  if (index >= palette.size()) return 0xFF000000u;
  const RGBQUAD& q = palette[index];
  return 0xFF000000u | (uint32_t{q.rgbRed} << 16) | (uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
}

// The nearest palette entry by the sum of the channel differences.
uint32_t palette_nearest(const std::vector<RGBQUAD>& palette, uint32_t argb, uint32_t* cache_key,
                         uint32_t* cache_index) {
  // One-entry cache kept by the caller, which makes runs of one colour cheap. It is valid for a
  // single palette only, so the key must be reset when the palette changes.
  if (*cache_key == argb) return *cache_index;
  int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  uint32_t best = 0;
  int best_distance = 1 << 30;
  for (size_t i = 0; i < palette.size(); ++i) {
    const RGBQUAD& q = palette[i];
    int d = std::abs(q.rgbRed - r) + std::abs(q.rgbGreen - g) + std::abs(q.rgbBlue - b);
    // The strict comparison keeps the lowest index among equals. Where two entries hold the same
    // colour, a pixel that goes through ARGB and back comes out with the first of them, whichever
    // index it had before.
    if (d < best_distance) {
      best_distance = d;
      best = static_cast<uint32_t>(i);
      if (d == 0) break;
    }
  }
  *cache_key = argb;
  *cache_index = best;
  return best;
}

// Pixel formats as a record, shared by bitmaps and packed DIBs.
struct Format {
  // The height is left out because the converters handle one row at a time. The palette and masks
  // are borrowed pointers, so a Format must not outlive the bitmap, DibInfo or locals it was built
  // from.
  int width;
  int bits_per_pixel;
  const std::vector<RGBQUAD>* palette;
  const DWORD* masks;
  bool raw32;  // 32-bit pixels copied as they are
};

// Turns one stored row into width ARGB pixels in 0xAARRGGBB form. The out buffer must hold the
// full f.width, and the depth must have passed depth_valid: another depth matches no case and
// leaves out untouched.
void decode_row(const Format& f, const uint8_t* row, uint32_t* out) {
  switch (f.bits_per_pixel) {
    case 1:
    case 4:
    case 8: {
      int bpp = f.bits_per_pixel;
      int per_byte = 8 / bpp;
      uint32_t mask = (1u << bpp) - 1;
      for (int x = 0; x < f.width; ++x) {
        // The leftmost pixel sits in the highest bits of its byte. At 4 bits, x = 0 gives shift 4
        // and x = 1 gives shift 0; at 1 bit, x = 10 is in byte 1 with shift 5.
        int shift = (per_byte - 1 - x % per_byte) * bpp;
        out[x] = palette_argb(*f.palette, (row[x / per_byte] >> shift) & mask);
      }
      break;
    }
    case 16:
      for (int x = 0; x < f.width; ++x) {
        uint32_t v = row[2 * x] | (uint32_t{row[2 * x + 1]} << 8);
        out[x] = 0xFF000000u | (channel_get(v, f.masks[0]) << 16) | (channel_get(v, f.masks[1]) << 8) |
                 channel_get(v, f.masks[2]);
      }
      break;
    case 24:
      for (int x = 0; x < f.width; ++x) {
        const uint8_t* p = row + 3 * x;
        out[x] = 0xFF000000u | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
      }
      break;
    case 32:
      // Standard masks already match the ARGB layout, so the row is copied whole and its alpha
      // byte survives. The masked path below sets alpha to 255 instead.
      if (f.raw32) {
        std::memcpy(out, row, static_cast<size_t>(f.width) * 4);
      } else {
        for (int x = 0; x < f.width; ++x) {
          uint32_t v;
          std::memcpy(&v, row + 4 * x, 4);
          out[x] = 0xFF000000u | (channel_get(v, f.masks[0]) << 16) | (channel_get(v, f.masks[1]) << 8) |
                   channel_get(v, f.masks[2]);
        }
      }
      break;
  }
}

// The reverse of decode_row. Alpha is stored only by the raw 32-bit copy; every other path drops
// it without blending, so a transparent pixel is stored by its colour channels alone.
void encode_row(const Format& f, const uint32_t* in, uint8_t* row) {
  switch (f.bits_per_pixel) {
    case 1:
    case 4:
    case 8: {
      int bpp = f.bits_per_pixel;
      int per_byte = 8 / bpp;
      uint32_t key = 0, index = 0;  // no opaque colour has the key 0
      for (int x = 0; x < f.width; ++x) {
        // Alpha is forced to 255 before the lookup, which keeps the key from ever equalling the
        // initial 0. An empty palette yields index 0 for every pixel.
        uint32_t i = f.palette->empty() ? 0 : palette_nearest(*f.palette, in[x] | 0xFF000000u, &key, &index);
        int shift = (per_byte - 1 - x % per_byte) * bpp;
        uint8_t& byte = row[x / per_byte];
        // Only this pixel's bits are replaced, and its neighbours in the byte stay as they were.
        // Bits past the last pixel of the row are therefore left alone too, and a caller that
        // wants them zero must clear the row first.
        byte = static_cast<uint8_t>((byte & ~(((1u << bpp) - 1) << shift)) | (i << shift));
      }
      break;
    }
    case 16:
      for (int x = 0; x < f.width; ++x) {
        uint32_t c = in[x];
        uint32_t v = channel_put((c >> 16) & 0xFF, f.masks[0]) | channel_put((c >> 8) & 0xFF, f.masks[1]) |
                     channel_put(c & 0xFF, f.masks[2]);
        row[2 * x] = static_cast<uint8_t>(v);
        row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
      }
      break;
    case 24:
      for (int x = 0; x < f.width; ++x) {
        uint8_t* p = row + 3 * x;
        p[0] = static_cast<uint8_t>(in[x]);
        p[1] = static_cast<uint8_t>(in[x] >> 8);
        p[2] = static_cast<uint8_t>(in[x] >> 16);
      }
      break;
    case 32:
      if (f.raw32) {
        std::memcpy(row, in, static_cast<size_t>(f.width) * 4);
      } else {
        for (int x = 0; x < f.width; ++x) {
          uint32_t c = in[x];
          uint32_t v = channel_put((c >> 16) & 0xFF, f.masks[0]) | channel_put((c >> 8) & 0xFF, f.masks[1]) |
                       channel_put(c & 0xFF, f.masks[2]);
          std::memcpy(row + 4 * x, &v, 4);
        }
      }
      break;
  }
}

// Decides raw32. It looks at the masks alone, so it can be true at any depth, but the converters
// consult the flag only in their 32-bit case.
bool masks_standard(const DWORD* masks) {
  return masks[0] == 0xFF0000 && masks[1] == 0x00FF00 && masks[2] == 0x0000FF;
}

Format bitmap_format(const Bitmap& b) {
  return Format{b.width, b.bits_per_pixel, &b.palette, b.masks, masks_standard(b.masks)};
}

Format dib_format(const DibInfo& d) {
  return Format{d.width, d.bits_per_pixel, &d.palette, d.masks, masks_standard(d.masks)};
}

// The colour table GetDIBits writes for a depth the bitmap does not have.
std::vector<RGBQUAD> palette_standard(int bits_per_pixel) {
  std::vector<RGBQUAD> p;
  if (bits_per_pixel == 1) {
    p.push_back(RGBQUAD{0, 0, 0, 0});
    p.push_back(RGBQUAD{255, 255, 255, 0});
  } else if (bits_per_pixel == 4) {
    // The rows here list red first while RGBQUAD begins with blue, hence the reversed order in the
    // push below.
    static const uint8_t vga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                       {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                       {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                       {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (const auto& c : vga) p.push_back(RGBQUAD{c[2], c[1], c[0], 0});
  } else if (bits_per_pixel == 8) {
    // A 6 x 6 x 6 colour cube followed by greys.
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b)
          p.push_back(RGBQUAD{static_cast<BYTE>(b * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(r * 51), 0});
    // The cube fills entries 0 to 215, where levels r, g, b of 0 to 5 land at 36r + 6g + b. These
    // 40 greys complete the 256 entries, running from 0 to 39 * 255 / 39 = 255.
    for (int i = 0; i < 40; ++i) {
      BYTE v = static_cast<BYTE>(i * 255 / 39);
      p.push_back(RGBQUAD{v, v, v, 0});
    }
  }
  return p;
}

}  // namespace

// The surface goes first because at 32 bits it is a view onto bits. At other depths it is a
// separate copy with memory of its own, and bits still has to be freed here.
Bitmap::~Bitmap() {
  if (surface) cairo_surface_destroy(surface);
  std::free(bits);
}

// Creates the bitmap without registering it: the caller owns the pointer until object_register
// turns it into a handle, and must delete it on a failure before that. Returns null with the last
// error set for a bad size or depth or when memory is refused.
Bitmap* bitmap_new(int width, int height, int bits_per_pixel, bool top_down, bool dib_section) {
  if (width <= 0 || height <= 0 || !depth_valid(bits_per_pixel)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  int64_t stride = ((int64_t{width} * bits_per_pixel + 31) / 32) * 4;
  if (stride * height > kMaxBitmapBytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Zeroed storage makes a new bitmap start as palette index 0, or as black with alpha 0 at 32
  // bits.
  uint8_t* bits = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(stride * height), 1));
  if (!bits) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Bitmap* b = new Bitmap;
  b->width = width;
  b->height = height;
  b->bits_per_pixel = bits_per_pixel;
  b->top_down = top_down;
  b->dib_section = dib_section;
  b->stride = static_cast<int>(stride);
  b->bits = bits;
  masks_default(bits_per_pixel, b->masks);
  if (bits_per_pixel == 32) {
    // cairo draws on at most 32,767 x 32,767 pixels: a larger bitmap keeps
    // its bits but cannot be drawn on or read through a DC.
    b->surface = cairo_image_surface_create_for_data(bits, CAIRO_FORMAT_ARGB32, width, height, b->stride);
    // cairo returns an error surface rather than null, so the status has to be tested. The null
    // stored here is what bitmap_target later recognises as a 32-bit bitmap that cannot be drawn
    // on.
    if (cairo_surface_status(b->surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(b->surface);
      b->surface = nullptr;
    }
  }
  // A device bitmap of one bit has 0 as black and 1 as white. DIB sections are left without a
  // palette here, for the caller to supply.
  if (bits_per_pixel == 1 && !dib_section) b->palette = palette_standard(1);
  return b;
}

// A single 1 x 1 monochrome bitmap, built and registered on the first call and shared from then
// on. It is flagged as stock before it is registered.
Bitmap* bitmap_stock() {
  static Bitmap* stock = [] {
    Bitmap* b = bitmap_new(1, 1, 1, true, false);
    b->stock = true;
    object_register(b);
    return b;
  }();
  return stock;
}

void row_to_argb(const Bitmap& b, const uint8_t* row, uint32_t* out) { decode_row(bitmap_format(b), row, out); }

void row_from_argb(const Bitmap& b, const uint32_t* in, uint8_t* row) { encode_row(bitmap_format(b), in, row); }

// Opens a bitmap for reading or drawing as 32-bit ARGB, whatever its depth. Each success must be
// paired with target_release. For depths other than 32 the copy is refilled from the bits on every
// call, so opening the same bitmap again before releasing a changed target would discard the
// pending changes.
bool bitmap_target(Bitmap* b, Target* t) {
  *t = Target{};
  if (!b || (b->bits_per_pixel == 32 && !b->surface)) return false;
  // The copy is created on first use and then kept with the bitmap, so later calls pay only for
  // the conversion.
  if (b->bits_per_pixel != 32 && !b->surface) {
    b->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, b->width, b->height);
    if (cairo_surface_status(b->surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(b->surface);
      b->surface = nullptr;
      return false;
    }
  }
  t->surface = b->surface;
  t->width = b->width;
  t->height = b->height;
  // cairo requires pending drawing to be flushed before the pixel memory is accessed directly, and
  // mark_dirty after that memory was changed behind its back.
  cairo_surface_flush(b->surface);
  if (b->bits_per_pixel == 32) {
    // The program may have written the bits through their pointer.
    cairo_surface_mark_dirty(b->surface);
    // At 32 bits the surface lies directly on the bits, so a bottom-up bitmap appears upside down
    // to cairo. The flag tells target_row, and whoever draws, to turn y around.
    t->bottom_up = !b->top_down;
    return true;
  }
  // Other depths draw through a 32-bit copy taken from the bits now and
  // written back when the operation changed it.
  uint8_t* data = cairo_image_surface_get_data(b->surface);
  int stride = cairo_image_surface_get_stride(b->surface);
  for (int y = 0; y < b->height; ++y) {
    // The 32-bit copy is always top-down, so the flip is done here and bottom_up stays unset. In a
    // bottom-up bitmap of height 10, image row 0 comes from stored row 9.
    int row = b->top_down ? y : b->height - 1 - y;
    row_to_argb(*b, b->bits + static_cast<size_t>(row) * b->stride, reinterpret_cast<uint32_t*>(data + y * stride));
  }
  cairo_surface_mark_dirty(b->surface);
  t->shadow_of = b;
  return true;
}

// Ends the use of a target. The surface is not destroyed, since it belongs to the bitmap. A target
// that never opened, or was already released, has a null surface and is ignored, so error paths
// may call this freely.
void target_release(Target* t) {
  if (!t->surface) return;
  cairo_surface_flush(t->surface);
  Bitmap* b = t->shadow_of;
  // Without modified the copy is dropped and the bits keep their old values, so code that writes
  // pixels must set the flag before releasing. Skipping the write-back after a mere read also
  // spares the bits a trip through the nearest-colour search.
  if (b && t->modified) {
    uint8_t* data = cairo_image_surface_get_data(t->surface);
    int stride = cairo_image_surface_get_stride(t->surface);
    for (int y = 0; y < b->height; ++y) {
      int row = b->top_down ? y : b->height - 1 - y;
      row_from_argb(*b, reinterpret_cast<uint32_t*>(data + y * stride), b->bits + static_cast<size_t>(row) * b->stride);
    }
  }
  t->surface = nullptr;
}

// Gives the pixels of image row y, counted from the top for either orientation. There is no range
// check: y must lie in 0 to height - 1 and the target must still be open.
uint32_t* target_row(const Target& t, int y) {
  uint8_t* data = cairo_image_surface_get_data(t.surface);
  int stride = cairo_image_surface_get_stride(t.surface);
  int row = t.bottom_up ? t.height - 1 - y : y;
  return reinterpret_cast<uint32_t*>(data + static_cast<size_t>(row) * stride);
}

// ---- Packed DIBs ----

bool dib_info_read(const void* info, UINT usage, DibInfo* out) {
  *out = DibInfo{};
  if (!info || usage != DIB_RGB_COLORS) return false;
  const uint8_t* p = static_cast<const uint8_t*>(info);
  DWORD size;
  // Copied out instead of read through a cast, so the header needs no particular alignment. This
  // first field tells which header layout follows.
  std::memcpy(&size, p, 4);
  DibInfo& d = *out;
  int palette_count = 0;
  int entry_size = 4;
  if (size == sizeof(BITMAPCOREHEADER)) {
    BITMAPCOREHEADER h;
    std::memcpy(&h, p, sizeof(h));
    d.width = h.bcWidth;
    d.height = h.bcHeight;
    d.bits_per_pixel = h.bcBitCount;
    // Colour tables after the core header have three bytes per entry, without the reserved byte
    // that the later headers use.
    entry_size = 3;
    if (d.bits_per_pixel <= 8) palette_count = 1 << d.bits_per_pixel;
  } else if (size == 40 || size == 52 || size == 56 || size == 108 || size == 124) {
    BITMAPINFOHEADER h;
    std::memcpy(&h, p, sizeof(h));
    d.width = h.biWidth;
    // INT32_MIN has no positive counterpart, so it is refused before the negation below. Limiting
    // the entry count to 256 bounds the table that is read later.
    if (h.biHeight == INT32_MIN || h.biClrUsed > 256) return false;
    d.top_down = h.biHeight < 0;
    d.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    d.bits_per_pixel = h.biBitCount;
    d.compression = h.biCompression;
    // Beside direct colours a table is optional; it is skipped.
    palette_count = static_cast<int>(h.biClrUsed);
    // A count of zero means a full table for the depth: 2 entries at 1 bit, 16 at 4 bits, 256 at 8
    // bits.
    if (palette_count == 0 && d.bits_per_pixel <= 8) palette_count = 1 << d.bits_per_pixel;
    if (d.compression == BI_BITFIELDS) {
      if (d.bits_per_pixel != 16 && d.bits_per_pixel != 32) return false;
      // The same offset serves all these sizes: after a 40-byte header the masks come next, while
      // the longer headers hold them as fields at that position.
      std::memcpy(d.masks, p + 40, sizeof(d.masks));
    } else if (d.compression != BI_RGB) {
      return false;
    } else {
      masks_default(d.bits_per_pixel, d.masks);
    }
  } else {
    return false;
  }
  d.header_size = static_cast<int>(size);
  if (d.width <= 0 || d.height <= 0 || !depth_valid(d.bits_per_pixel)) return false;
  int64_t stride = ((int64_t{d.width} * d.bits_per_pixel + 31) / 32) * 4;
  if (stride * d.height > kMaxBitmapBytes) return false;
  d.stride = static_cast<int>(stride);
  for (int i = 0; i < 3; ++i)
    if (d.compression == BI_BITFIELDS && d.masks[i] == 0) return false;
  // Only the 40-byte header has its three masks, 12 bytes, outside the header, so only then does
  // the colour table start further on.
  int offset = static_cast<int>(size) + (d.compression == BI_BITFIELDS && size == 40 ? 12 : 0);
  const uint8_t* table = p + offset;
  if (d.bits_per_pixel <= 8) {
    for (int i = 0; i < palette_count; ++i) {
      const uint8_t* e = table + i * entry_size;
      d.palette.push_back(RGBQUAD{e[0], e[1], e[2], 0});
    }
  }
  // The distance from the header to the pixels of a packed DIB. A table beside direct colours
  // counts too, even though its entries were not stored: a 40-byte header with 256 entries gives
  // 40 + 256 * 4 = 1064.
  d.header_total = offset + palette_count * entry_size;
  return true;
}

// Converts rows y0 to y0 + rows - 1, counted from the top, into a new top-down surface that the
// caller must destroy. Here bits points to the start of the whole image, not to the first wanted
// row, and the range must lie within the DIB because it is not checked. Null means no rows or no
// surface.
cairo_surface_t* dib_to_surface(const DibInfo& dib, const uint8_t* bits, int y0, int rows) {
  if (rows <= 0) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, dib.width, rows);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  uint8_t* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  Format f = dib_format(dib);
  for (int r = 0; r < rows; ++r) {
    int y = y0 + r;
    // With height 10 and y0 = 2, a bottom-up DIB supplies the first output row from stored row 7.
    int row = dib.top_down ? y : dib.height - 1 - y;
    decode_row(f, bits + static_cast<size_t>(row) * dib.stride, reinterpret_cast<uint32_t*>(data + r * stride));
  }
  cairo_surface_mark_dirty(s);
  return s;
}

}  // namespace gdi

using gdi::Bitmap;
using gdi::DibInfo;
using gdi::Format;
using gdi::Target;
using gdi::bitmap_new;
using gdi::dc_of;
using gdi::depth_valid;
using gdi::dib_format;
using gdi::dib_stride;
using gdi::masks_default;
using gdi::masks_standard;
using gdi::object_as;
using gdi::palette_standard;

// Allocates the pixels itself and hands their address out through bits. The bitmap keeps
// ownership, so that pointer is good only as long as the bitmap lives. The output is cleared
// first, so a failed call leaves null there; a section handle is refused.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset) {
  if (bits) *bits = nullptr;
  DibInfo dib;
  if (section || !dib_info_read(info, usage, &dib)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Bitmap* b = bitmap_new(dib.width, dib.height, dib.bits_per_pixel, dib.top_down, true);
  if (!b) return nullptr;
  b->palette = dib.palette;
  // The header may announce fewer or more colours than the depth can index. Fixing the table at
  // exactly 2, 16 or 256 entries pads with black and keeps palette_nearest from returning an index
  // too wide for a pixel.
  if (b->bits_per_pixel <= 8) b->palette.resize(static_cast<size_t>(1) << b->bits_per_pixel, RGBQUAD{0, 0, 0, 0});
  std::memcpy(b->masks, dib.masks, sizeof(b->masks));
  if (bits) *bits = b->bits;
  return static_cast<HBITMAP>(object_register(b));
}

// The DC is only checked for validity; the result is a top-down 32-bit bitmap whatever is selected
// into it. A zero width or height yields a 1 x 1 monochrome bitmap instead of an error, while
// negative sizes fail.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  if (!dc_of(dc) || width < 0 || height < 0) {
    SetLastError(dc_of(dc) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return nullptr;
  }
  Bitmap* b = (width == 0 || height == 0) ? bitmap_new(1, 1, 1, true, false) : bitmap_new(width, height, 32, true, false);
  if (!b) return nullptr;
  return static_cast<HBITMAP>(object_register(b));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) {
  if (planes != 1 || (bits_per_pixel != 1 && bits_per_pixel != 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Bitmap* b = bitmap_new(width, height, static_cast<int>(bits_per_pixel), true, false);
  if (!b) return nullptr;
  if (bits) {
    // Device bitmaps give their rows in 16-bit words.
    int in_stride = ((width * static_cast<int>(bits_per_pixel) + 15) / 16) * 2;
    // Input and storage pad their rows differently, so only the bytes that hold pixels are copied.
    // At 1 bit and width 9 the input advances 2 bytes per row and the bitmap 4, with 2 bytes
    // copied.
    int copy = (width * static_cast<int>(bits_per_pixel) + 7) / 8;
    for (int y = 0; y < height; ++y)
      std::memcpy(b->bits + static_cast<size_t>(y) * b->stride,
                  static_cast<const uint8_t*>(bits) + static_cast<size_t>(y) * in_stride, static_cast<size_t>(copy));
  }
  return static_cast<HBITMAP>(object_register(b));
}

// Converts every request through the 32-bit target, even at equal depth. The header is both input
// and output: the depth, compression and sign of the height are read, the rest is filled in. The
// caller must leave room after it for the full colour table, 256 entries at 8 bits, or for three
// masks.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
  Bitmap* b = object_as<Bitmap>(bitmap);
  if (!b || !info || usage != DIB_RGB_COLORS) {
    SetLastError(!b ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return 0;
  }
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A depth of zero asks what the bitmap is. Without a buffer the answer ends here, with no colour
  // table written; with one, the call goes on and delivers pixels in the form just filled in,
  // bottom-up because the height is positive.
  if (h.biBitCount == 0) {
    // A query of the bitmap's own form.
    h.biWidth = b->width;
    h.biHeight = b->height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(b->bits_per_pixel);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(dib_stride(b->width, b->bits_per_pixel) * b->height);
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    if (!bits) return b->height;
  }
  int bpp = h.biBitCount;
  if (!depth_valid(bpp) || (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32)))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Read before the height is overwritten: its sign is how the caller chooses the row order, and
  // it is put back with the bitmap's real height.
  bool top_down = h.biHeight < 0;
  h.biWidth = b->width;
  h.biHeight = top_down ? -b->height : b->height;
  h.biPlanes = 1;
  h.biSizeImage = static_cast<DWORD>(dib_stride(b->width, bpp) * b->height);
  std::vector<RGBQUAD> palette;
  if (bpp <= 8) {
    // The bitmap's own colours are used only at its own depth. In any other case the standard
    // table is written out and the pixels are matched to it.
    palette = (b->bits_per_pixel == bpp && !b->palette.empty()) ? b->palette : palette_standard(bpp);
    palette.resize(static_cast<size_t>(1) << bpp, RGBQUAD{0, 0, 0, 0});
    std::memcpy(info->bmiColors, palette.data(), palette.size() * sizeof(RGBQUAD));
    h.biClrUsed = 0;
  }
  DWORD masks[3];
  masks_default(bpp, masks);
  if (h.biCompression == BI_BITFIELDS) {
    std::memcpy(masks, info->bmiColors, sizeof(masks));
    // If any mask is zero all three are replaced by the defaults, and the masks in use are written
    // back so that the caller can interpret the pixels.
    if (!masks[0] || !masks[1] || !masks[2]) masks_default(bpp, masks);
    std::memcpy(info->bmiColors, masks, sizeof(masks));
  }
  if (!bits) return b->height;
  if (start >= static_cast<UINT>(b->height)) return 0;
  // Comparing against the rows left, rather than adding start and lines, cannot wrap around for a
  // huge line count.
  int count = static_cast<int>(lines > static_cast<UINT>(b->height) - start ? static_cast<UINT>(b->height) - start : lines);
  Target t;
  if (!bitmap_target(b, &t)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  Format out{b->width, bpp, &palette, masks, masks_standard(masks)};
  int stride = dib_stride(b->width, bpp);
  for (int i = 0; i < count; ++i) {
    int scan = static_cast<int>(start) + i;
    // Scan lines count from the bottom in a bottom-up DIB. With height 10 and start 2 the first
    // line delivered is image row 7, and it goes to the very beginning of the buffer, since the
    // buffer holds only the requested lines.
    int image_row = top_down ? scan : b->height - 1 - scan;
    uint8_t* row = static_cast<uint8_t*>(bits) + static_cast<size_t>(i) * stride;
    // encode_row leaves padding bytes and unused trailing bits as it finds them, so clearing the
    // row gives them a defined value.
    std::memset(row, 0, static_cast<size_t>(stride));
    encode_row(out, target_row(t, image_row), row);
  }
  target_release(&t);
  return count;
}

// Writes scan lines of a DIB into the top left of the bitmap without scaling. bits starts at scan
// line start, not at the start of the image. The DC is not used. Returns the number of rows
// stored, which can be fewer than requested.
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  Bitmap* b = object_as<Bitmap>(bitmap);
  DibInfo dib;
  if (!b || !bits || !dib_info_read(info, usage, &dib)) {
    SetLastError(!b ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (start >= static_cast<UINT>(dib.height)) return 0;
  int count = static_cast<int>(lines > static_cast<UINT>(dib.height) - start ? static_cast<UINT>(dib.height) - start : lines);
  Target t;
  if (!bitmap_target(b, &t)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  Format f = dib_format(dib);
  // decode_row writes the full DIB width, which may exceed the bitmap's, so it goes to a buffer of
  // that size and only the common width is copied. Pixels of a wider bitmap beyond it keep their
  // values.
  std::vector<uint32_t> row(static_cast<size_t>(dib.width));
  int width = dib.width < b->width ? dib.width : b->width;
  int written = 0;
  for (int i = 0; i < count; ++i) {
    int scan = static_cast<int>(start) + i;
    int image_row = dib.top_down ? scan : dib.height - 1 - scan;
    // A DIB taller than the bitmap has rows with no place in it; they are skipped and not counted.
    // A bottom-up DIB meets them first, so the loop has to go on instead of stopping.
    if (image_row >= b->height) continue;
    decode_row(f, static_cast<const uint8_t*>(bits) + static_cast<size_t>(i) * dib.stride, row.data());
    std::memcpy(target_row(t, image_row), row.data(), static_cast<size_t>(width) * 4);
    ++written;
  }
  cairo_surface_mark_dirty(t.surface);
  // Has to precede the release: at depths other than 32 the rows are so far only in the 32-bit
  // copy.
  t.modified = true;
  target_release(&t);
  return written;
}

HANDLE CopyImage(HANDLE image, UINT type, int width, int height, UINT flags) {
  Bitmap* b = object_as<Bitmap>(image);
  if (type != IMAGE_BITMAP || !b) {
    SetLastError(type != IMAGE_BITMAP ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Zero or negative sizes stand for the source's own, each dimension separately.
  int w = width > 0 ? width : b->width;
  int h = height > 0 ? height : b->height;
  bool dib = (flags & LR_CREATEDIBSECTION) != 0;
  // A DIB section copy keeps the source's depth and is bottom-up. A device copy is top-down and
  // stays monochrome or becomes 32-bit, so a source of 4, 8, 16 or 24 bits is widened.
  Bitmap* copy = dib ? bitmap_new(w, h, b->bits_per_pixel, false, true)
                     : bitmap_new(w, h, b->bits_per_pixel == 1 ? 1 : 32, true, false);
  if (!copy) return nullptr;
  // The palette must be in place before the targets are opened, because releasing the copy matches
  // its pixels against it.
  if (b->bits_per_pixel <= 8 && copy->bits_per_pixel == b->bits_per_pixel) copy->palette = b->palette;
  std::memcpy(copy->masks, b->masks, sizeof(copy->masks));
  Target from, to;
  // If the source fails to open, the copy is not tried, and releasing the empty target does
  // nothing. The copy has no handle yet, so it is deleted directly.
  if (!bitmap_target(b, &from) || !bitmap_target(copy, &to)) {
    target_release(&from);
    delete copy;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (w == b->width && h == b->height) {
    // target_row resolves the orientation of each side, so a top-down source and a bottom-up copy
    // line up.
    for (int y = 0; y < h; ++y) std::memcpy(target_row(to, y), target_row(from, y), static_cast<size_t>(w) * 4);
    cairo_surface_mark_dirty(to.surface);
  } else {
    // Scaled through a top-down copy of the source.
    cairo_surface_t* top = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, b->width, b->height);
    for (int y = 0; y < b->height; ++y)
      std::memcpy(cairo_image_surface_get_data(top) + y * cairo_image_surface_get_stride(top), target_row(from, y),
                  static_cast<size_t>(b->width) * 4);
    cairo_surface_mark_dirty(top);
    cairo_t* cr = cairo_create(to.surface);
    if (to.bottom_up) {
      cairo_matrix_t flip;
      // Maps y to h - y, so for h = 10 the top row, 0 to 1, lands on 9 to 10, the last row in
      // memory, where a bottom-up bitmap keeps it. It is set before the scale, so that the source
      // is scaled first and flipped afterwards.
      cairo_matrix_init(&flip, 1, 0, 0, -1, 0, h);
      cairo_set_matrix(cr, &flip);
    }
    cairo_scale(cr, static_cast<double>(w) / b->width, static_cast<double>(h) / b->height);
    cairo_set_source_surface(cr, top, 0, 0);
    // Repeating the edge pixels keeps the filter from mixing transparent black into the borders.
    // The source operator below then replaces the destination, alpha included, instead of blending
    // with it.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(top);
  }
  to.modified = true;
  // Writes the copy's pixels back into its bits when its depth is not 32. The source was only
  // read, so its release changes nothing.
  target_release(&to);
  target_release(&from);
  // The original goes only after its target is released, since that target uses a surface owned by
  // the bitmap.
  if (flags & LR_COPYDELETEORG) DeleteObject(image);
  return object_register(copy);
}
