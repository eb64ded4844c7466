/*
 * Converts images between a packed DIB (header, colour table and rows in one block), a BMP file
 * and a PNG, and keeps a replaceable decoder for the process. The conversions from a DIB or a BMP
 * first run layout_read, which checks sizes and offsets against the data, and later steps index by
 * its Layout without checking again. PNG work goes through cairo surfaces, whose premultiplied
 * colours are converted on the way in and out. Each conversion clears its output before it reads
 * the input, so the two must be different strings, and a failure leaves the output empty.
 */
#include "platform/clipboard_image.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiAlphaBitfields = 6;
constexpr size_t kFileHeader = 14;
// cairo's image surfaces are at most this wide and tall.
constexpr int64_t kCairoMaxSide = 32767;

// Copied with memcpy because p may be unaligned: in a BMP file the DIB starts at offset 14.
uint16_t u16_at(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

uint32_t u32_at(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Values are appended in the machine's own byte order, which has to be little-endian to match the
// format.
void u16_put(std::string* out, uint16_t v) { out->append(reinterpret_cast<const char*>(&v), 2); }
void u32_put(std::string* out, uint32_t v) { out->append(reinterpret_cast<const char*>(&v), 4); }

// Where the parts of a DIB are, every one of them checked against the data.
struct Layout {
  // The header's size in bytes, which also tells its kind: 12 is the core header, 40 and above the
  // info headers.
  uint32_t header = 0;
  int64_t width = 0, height = 0;
  bool top_down = false;
  unsigned bits = 0;
  uint32_t compression = kBiRgb;
  uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  size_t table = 0;                  // the colour table's offset
  size_t colors = 0;                 // its entries
  size_t entry = 4;                  // 3 (RGBTRIPLE) after a core header, else 4 (RGBQUAD)
  size_t packed_rows = 0;            // where the rows start in a packed DIB
  size_t rows = 0;                   // where they start in this data
  size_t stride = 0;
  size_t end = 0;  // just after the last row
};

// Reads a DIB's header from p (size bytes). The rows start at rows_at, or
// right after the colour table when rows_at is SIZE_MAX; false when any
// part lies beyond the data or the image is one this code does not read.
bool layout_read(const uint8_t* p, size_t size, uint64_t max_pixels, Layout* l, size_t rows_at = SIZE_MAX) {
  *l = Layout{};
  if (size < 4) return false;
  l->header = u32_at(p);
  size_t masks_after = 0;
  uint32_t used = 0;
  // The core header has 16-bit unsigned sides, so it cannot be top-down, and it has no compression
  // field or colour count.
  if (l->header == 12) {
    if (size < 12) return false;
    l->width = u16_at(p + 4);
    l->height = u16_at(p + 6);
    l->bits = u16_at(p + 10);
    l->entry = 3;
  } else if (l->header == 40 || l->header == 52 || l->header == 56 || l->header == 108 || l->header == 124) {
    if (size < l->header) return false;
    int32_t width, height;
    std::memcpy(&width, p + 4, 4);
    std::memcpy(&height, p + 8, 4);
    l->width = width;
    l->top_down = height < 0;
    // Widened before the sign is changed, since the negative of the lowest 32-bit value does not
    // fit in 32 bits.
    l->height = height < 0 ? -int64_t{height} : height;
    l->bits = u16_at(p + 14);
    l->compression = u32_at(p + 16);
    used = u32_at(p + 32);
    // Keeps the table small whatever the depth; for indexed images the limit is tightened further
    // below.
    if (used > 256) return false;
    if (l->compression == kBiBitfields || l->compression == kBiAlphaBitfields) {
      if (l->bits != 16 && l->bits != 32) return false;
      size_t count = l->compression == kBiAlphaBitfields ? 4 : 3;
      if (l->header == 40) {
        // The masks follow the short header.
        masks_after = 4 * count;
        if (size < 40 + masks_after) return false;
        for (size_t i = 0; i < count; ++i) l->masks[i] = u32_at(p + 40 + 4 * i);
      } else {
        // From 52 bytes on the masks are fields of the header itself, so nothing is added between
        // header and colour table.
        for (size_t i = 0; i < 3; ++i) l->masks[i] = u32_at(p + 40 + 4 * i);
        if (l->header >= 56) l->masks[3] = u32_at(p + 52);
      }
      if (!l->masks[0] || !l->masks[1] || !l->masks[2]) return false;
    } else if (l->compression != kBiRgb) {
      return false;  // run-length, JPEG and PNG contents are not read
    }
  } else {
    return false;
  }
  if (l->compression == kBiRgb) {
    if (l->bits == 16) {
      // Uncompressed 16-bit pixels have five bits per channel, with the top bit unused.
      l->masks[0] = 0x7C00, l->masks[1] = 0x03E0, l->masks[2] = 0x001F;
    } else if (l->bits == 24 || l->bits == 32) {
      l->masks[0] = 0xFF0000, l->masks[1] = 0xFF00, l->masks[2] = 0xFF;
      // The fourth byte is often left at zero in such images, so this mask is a candidate only;
      // png_from_dib looks at the pixels before it treats them as alpha.
      if (l->bits == 32) l->masks[3] = 0xFF000000u;
    }
  }
  if (l->bits != 1 && l->bits != 4 && l->bits != 8 && l->bits != 16 && l->bits != 24 && l->bits != 32) return false;
  // Must come before the casts to unsigned below, where a negative width would turn into a huge
  // number.
  if (l->width <= 0 || l->height <= 0) return false;
  if (static_cast<uint64_t>(l->width) * static_cast<uint64_t>(l->height) > max_pixels) return false;
  if (l->bits <= 8) {
    size_t full = size_t{1} << l->bits;
    if (used > full) return false;
    // A count of 0 means a full table: 8 bits give 256 entries.
    l->colors = used ? used : full;
  } else {
    l->colors = used;  // an optional table beside direct colours, skipped
  }
  if (l->header == 12 && l->bits > 8) l->colors = 0;
  l->table = l->header + masks_after;
  // For a 40-byte header and 256 colours this is 40 + 256 * 4 = 1064; with three masks and no
  // table it is 40 + 12 = 52.
  l->packed_rows = l->table + l->colors * l->entry;
  l->rows = rows_at == SIZE_MAX ? l->packed_rows : rows_at;
  // Rows given by a file offset may leave a gap after the table but may not start inside the
  // header, masks or table.
  if (l->packed_rows > size || l->rows < l->packed_rows) return false;
  // Both factors are below 2^32 and the pixels are limited: no overflow.
  uint64_t stride = (static_cast<uint64_t>(l->width) * l->bits + 31) / 32 * 4;
  uint64_t bytes = stride * static_cast<uint64_t>(l->height);
  // The first test keeps the subtraction in the second from wrapping around.
  if (l->rows > size || bytes > size - l->rows) return false;
  l->stride = static_cast<size_t>(stride);
  l->end = l->rows + static_cast<size_t>(bytes);
  return true;
}

// A channel of a masked pixel value, scaled to 8 bits.
struct Channel {
  uint32_t mask = 0;
  unsigned shift = 0, width = 0;
  // Finds the lowest run of set bits: 0x7C00 gives shift 10 and width 5. An empty mask returns
  // early, as the search for its first bit would not end.
  explicit Channel(uint32_t m) : mask(m) {
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    while (width < 32 - shift && ((m >> (shift + width)) & 1)) ++width;
  }
  uint32_t get(uint32_t v) const {
    if (!mask) return 0;
    // A mask with holes has bits above its lowest run: the result is
    // clamped, never spilling into the next channel.
    uint64_t c = (v & mask) >> shift;
    // Wide channels keep their top 8 bits: in a 10-bit channel 1023 >> 2 gives 255.
    if (width >= 8) return static_cast<uint32_t>(std::min<uint64_t>(255, c >> (width - 8)));
    uint64_t top = (uint64_t{1} << width) - 1;
    // Narrow channels are stretched with rounding so that the full value reaches 255: 16 of 31
    // gives (16 * 255 + 15) / 31 = 132.
    return static_cast<uint32_t>(std::min<uint64_t>(255, (c * 255 + top / 2) / top));
  }
};

const uint8_t* as_bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// cairo delivers the PNG in pieces, in order, and each is added to the string passed as closure.
cairo_status_t png_write(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

struct PngSource {
  const std::string* data;
  size_t at;
};

cairo_status_t png_read(void* closure, unsigned char* data, unsigned int length) {
  auto* s = static_cast<PngSource*>(closure);
  // at never exceeds the size, so the subtraction cannot wrap. A piece that is not wholly there is
  // an error, which makes cairo give up on a truncated PNG.
  if (length > s->data->size() - s->at) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, s->data->data() + s->at, length);
  s->at += length;
  return CAIRO_STATUS_SUCCESS;
}

// PNG stores its numbers high byte first, unlike the DIB fields read by u32_at.
uint32_t be32_at(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

bool bmp_file_from_dib(const std::string& dib, std::string* out, uint64_t max_pixels) {
  out->clear();
  Layout l;
  if (!layout_read(as_bytes(dib), dib.size(), max_pixels, &l)) return false;
  // The file header holds the total size in 32 bits.
  if (dib.size() > UINT32_MAX - kFileHeader) return false;
  out->reserve(kFileHeader + dib.size());
  out->append("BM");
  u32_put(out, static_cast<uint32_t>(kFileHeader + dib.size()));
  u32_put(out, 0);  // the two reserved words
  // The offset counts from the start of the file: 14 + 40 = 54 for a 24-bit image with a 40-byte
  // header and no table.
  u32_put(out, static_cast<uint32_t>(kFileHeader + l.rows));
  out->append(dib);
  return true;
}

bool dib_from_bmp_file(const std::string& bmp, std::string* out, uint64_t max_pixels) {
  out->clear();
  if (bmp.size() < kFileHeader || bmp[0] != 'B' || bmp[1] != 'M') return false;
  size_t offset = u32_at(as_bytes(bmp) + 10);
  // Checked before the subtraction below, which would wrap for a smaller offset.
  if (offset < kFileHeader) return false;
  const uint8_t* dib = as_bytes(bmp) + kFileHeader;
  size_t size = bmp.size() - kFileHeader;
  Layout l;
  if (!layout_read(dib, size, max_pixels, &l, offset - kFileHeader)) return false;
  out->reserve(l.packed_rows + (l.end - l.rows));
  // Header and rows are copied separately, which closes a gap between them: with packed_rows 40
  // and rows 50, ten bytes are dropped. Bytes after the last row are dropped too.
  out->assign(reinterpret_cast<const char*>(dib), l.packed_rows);
  out->append(reinterpret_cast<const char*>(dib) + l.rows, l.end - l.rows);
  return true;
}

bool png_from_dib(const std::string& dib, std::string* out, uint64_t max_pixels) {
  out->clear();
  Layout l;
  if (!layout_read(as_bytes(dib), dib.size(), max_pixels, &l)) return false;
  // Also makes the casts to int below lossless.
  if (l.width > kCairoMaxSide || l.height > kCairoMaxSide) return false;
  const uint8_t* p = as_bytes(dib);
  int width = static_cast<int>(l.width), height = static_cast<int>(l.height);
  std::vector<uint32_t> palette(l.colors, 0);
  for (size_t i = 0; i < l.colors; ++i) {
    const uint8_t* e = p + l.table + i * l.entry;
    // Table entries are stored blue, green, red; a fourth byte, where present, is ignored.
    palette[i] = (uint32_t{e[2]} << 16) | (uint32_t{e[1]} << 8) | e[0];
  }
  Channel red(l.masks[0]), green(l.masks[1]), blue(l.masks[2]), alpha(l.bits >= 16 ? l.masks[3] : 0);
  auto value_at = [&](const uint8_t* row, int x) -> uint32_t {
    switch (l.bits) {
      case 16: return u16_at(row + 2 * x);
      case 24: return uint32_t{row[3 * x]} | (uint32_t{row[3 * x + 1]} << 8) | (uint32_t{row[3 * x + 2]} << 16);
      case 32: return u32_at(row + 4 * x);
      default: {
        unsigned per_byte = 8 / l.bits;
        // The leftmost pixel is in the highest bits. With 4 bits, x = 3 is in byte 1 with shift 8
        // - 4 * 2 = 0, the low half.
        unsigned shift = 8 - l.bits * (1 + x % per_byte);
        return (row[x / per_byte] >> shift) & ((1u << l.bits) - 1);
      }
    }
  };
  // A DIB is normally stored bottom row first, so y = 0 is its last stored row unless the image is
  // top-down.
  auto row_of = [&](int y) { return p + l.rows + static_cast<size_t>(l.top_down ? y : height - 1 - y) * l.stride; };
  // Fourth bytes (alpha bits) that are all zero are unused: the image is
  // opaque. Otherwise they are the alpha.
  bool has_alpha = false;
  if (alpha.mask)
    for (int y = 0; y < height && !has_alpha; ++y)
      for (int x = 0; x < width; ++x)
        if (value_at(row_of(y), x) & alpha.mask) {
          has_alpha = true;
          break;
        }
  // On failure cairo returns an error surface rather than null, so the status is what to test, and
  // the surface is destroyed even then.
  cairo_surface_t* s = cairo_image_surface_create(has_alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return false;
  }
  uint8_t* data = cairo_image_surface_get_data(s);
  int surface_stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = row_of(y);
    // cairo chooses the surface's stride, so rows are found by it and not by width * 4.
    auto* to = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * surface_stride);
    for (int x = 0; x < width; ++x) {
      uint32_t v = value_at(row, x);
      uint32_t r, g, b, a = 255;
      if (l.bits <= 8) {
        // A table may be shorter than the depth allows; an index beyond its end becomes black.
        uint32_t c = v < palette.size() ? palette[v] : 0;
        r = c >> 16, g = (c >> 8) & 255, b = c & 255;
      } else {
        r = red.get(v), g = green.get(v), b = blue.get(v);
        if (has_alpha) a = alpha.get(v);
      }
      // cairo keeps colours premultiplied by alpha.
      if (a != 255) r = (r * a + 127) / 255, g = (g * a + 127) / 255, b = (b * a + 127) / 255;
      // Written as one native 32-bit value, which is how cairo defines its pixels. With alpha 128
      // a red of 200 is stored as (200 * 128 + 127) / 255 = 100.
      to[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  // cairo has to be told that pixels were written directly, before it uses the surface again.
  cairo_surface_mark_dirty(s);
  bool ok = cairo_surface_write_to_png_stream(s, png_write, out) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  // Some pieces may already have been appended when the writing failed.
  if (!ok) out->clear();
  return ok;
}

bool dib_from_png(const std::string& png, std::string* out, uint64_t max_pixels) {
  out->clear();
  // The size comes from the first chunk (IHDR) before anything is decoded,
  // so a small file cannot ask for a huge image.
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const uint8_t* p = as_bytes(png);
  // 33 bytes are the signature (8) and the whole IHDR chunk: length 4, type 4, data 13, checksum
  // 4. Its data starts at 16 with width and height.
  if (png.size() < 33 || std::memcmp(p, kSignature, 8) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0) return false;
  uint64_t width = be32_at(p + 16), height = be32_at(p + 20);
  if (width == 0 || height == 0 || width > kCairoMaxSide || height > kCairoMaxSide || width * height > max_pixels)
    return false;
  PngSource source{&png, 0};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(png_read, &source);
  // The decoded size must be the one checked above, because the buffer and loops below are sized
  // by it.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(s) != static_cast<int>(width) ||
      cairo_image_surface_get_height(s) != static_cast<int>(height)) {
    cairo_surface_destroy(s);
    return false;
  }
  cairo_format_t format = cairo_image_surface_get_format(s);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) {
    // Other depths (16-bit channels) are drawn into 8-bit ARGB.
    cairo_surface_t* argb =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height));
    cairo_t* cr = cairo_create(argb);
    // SOURCE copies the pixels with their alpha instead of blending them over the new surface.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    s = argb;
    format = CAIRO_FORMAT_ARGB32;
    // One test after the drawing is enough: on a failed surface cairo's drawing calls do nothing.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(s);
      return false;
    }
  }
  // Completes pending drawing before the pixels are read directly.
  cairo_surface_flush(s);
  const uint8_t* data = cairo_image_surface_get_data(s);
  int surface_stride = cairo_image_surface_get_stride(s);
  size_t row_bytes = static_cast<size_t>(width) * 4;
  out->reserve(40 + row_bytes * height);
  u32_put(out, 40);
  u32_put(out, static_cast<uint32_t>(width));
  u32_put(out, static_cast<uint32_t>(height));  // positive: bottom-up
  u16_put(out, 1);
  u16_put(out, 32);
  u32_put(out, kBiRgb);
  // Fits in 32 bits even at the largest side: 32767 * 32767 * 4 = 4294705156.
  u32_put(out, static_cast<uint32_t>(row_bytes * height));
  u32_put(out, 2835);  // 72 dots per inch
  u32_put(out, 2835);
  u32_put(out, 0);
  u32_put(out, 0);
  size_t at = out->size();
  out->resize(at + row_bytes * height);
  // Taken after the resize, which may move the string's storage. Rows of 32-bit pixels need no
  // padding.
  auto* to = reinterpret_cast<uint8_t*>(out->data() + at);
  for (uint64_t r = 0; r < height; ++r) {
    // Output row 0 is the bottom of the image, so the surface is read from its last row up.
    const auto* from = reinterpret_cast<const uint32_t*>(data + (height - 1 - r) * surface_stride);
    uint8_t* row = to + r * row_bytes;
    for (uint64_t x = 0; x < width; ++x) {
      uint32_t v = from[x];
      // The top byte of an RGB24 pixel is undefined in cairo, so it is replaced by full opacity.
      uint32_t a = format == CAIRO_FORMAT_RGB24 ? 255 : v >> 24;
      uint32_t c[3] = {v & 255, (v >> 8) & 255, (v >> 16) & 255};  // blue, green, red
      for (int i = 0; i < 3; ++i) {
        // Takes the alpha back out of the colour, with rounding: 100 at alpha 128 gives (100 * 255
        // + 64) / 128 = 199. Alpha 0 has no colour to recover and would divide by zero.
        uint32_t straight = a == 0 ? 0 : a == 255 ? c[i] : std::min<uint32_t>(255, (c[i] * 255 + a / 2) / a);
        row[4 * x + i] = static_cast<uint8_t>(straight);
      }
      row[4 * x + 3] = static_cast<uint8_t>(a);
    }
  }
  cairo_surface_destroy(s);
  return true;
}

namespace {

// The lock guards decoder, which any thread may set or fetch.
struct ClipboardImageDecoderSlot {
  std::mutex lock;
  ClipboardImageDecoder decoder;
};

ClipboardImageDecoderSlot& clipboard_image_decoder_slot() {
  static ClipboardImageDecoderSlot slot;
  return slot;
}

}  // namespace

void clipboard_image_decoder_set(const ClipboardImageDecoder& decoder) {
  ClipboardImageDecoderSlot& slot = clipboard_image_decoder_slot();
  std::lock_guard<std::mutex> hold(slot.lock);
  // A decoder without a decode function clears the slot wholly, leaving none of its other fields
  // behind.
  slot.decoder = decoder.decode ? decoder : ClipboardImageDecoder{};
}

ClipboardImageDecoder clipboard_image_decoder_get() {
  ClipboardImageDecoderSlot& slot = clipboard_image_decoder_slot();
  std::lock_guard<std::mutex> hold(slot.lock);
  // Returns a copy, so the caller uses it without the lock; a copy taken before a later set still
  // refers to the earlier decoder.
  return slot.decoder;
}
