/*
 * Holds an image as a packed DIB, with header, palette and rows in one byte string, and an
 * optional 1-bit mask as a second DIB. Loading and creating end in header_parse, which fills the
 * inherited header fields that the other methods rely on to find palette and rows. Pixels pass
 * through raw_read and raw_write as words with red in the low byte, while rows are counted from
 * the top whichever way they are stored. Transparency comes from the alpha byte at 32 bits,
 * otherwise from a key value, a transparent colour or the mask. Cropping, flattening and
 * resampling build their result in a separate bitmap and hand it over only when it is complete, so
 * a target may be the source itself where result_store is used.
 */
#include "draw/tw_bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Compression values of the DIB header that bmp_file_check knows; it refuses a file with another
// one.
constexpr uint32_t kCompressionRgb = 0;
constexpr uint32_t kCompressionRle8 = 1;
constexpr uint32_t kCompressionRle4 = 2;
constexpr uint32_t kCompressionBitFields = 3;

// Put together byte by byte, so the pointer needs no alignment and the result does not depend on
// the machine's byte order. The top byte is widened first because shifting it by 24 as an int
// could reach the sign bit.
uint32_t u32_at(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
int32_t i32_at(const uint8_t* p) { return static_cast<int32_t>(u32_at(p)); }
uint16_t u16_at(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void u32_put(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

void u16_put(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

bool depth_is_valid(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, which gives 16 bytes. The
// arithmetic is 64-bit so that large widths do not overflow.
int64_t row_bytes(int64_t width, int bits) { return (width * bits + 31) / 32 * 4; }

// The file order blue, green, red is turned round here, so red lands in the low byte. At 16 bits
// and below the value comes back as stored, a packed colour or a palette index. Neither row nor x
// is checked; the caller must do that.
uint32_t raw_read(const uint8_t* row, int bits, int x) {
  switch (bits) {
    case 32: {
      const uint8_t* p = row + 4 * x;
      return p[2] | (p[1] << 8) | (p[0] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
    case 24: {
      const uint8_t* p = row + 3 * x;
      return p[2] | (p[1] << 8) | (p[0] << 16);
    }
    case 16: return u16_at(row + 2 * x);
    case 8: return row[x];
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    // The leftmost pixel sits in the highest bit: x = 5 is bit 2 of byte 0.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
  }
  return 0;
}

// The inverse of raw_read. Below 8 bits several pixels share a byte, so the neighbours' bits are
// masked out and kept, and surplus bits of v are dropped.
void raw_write(uint8_t* row, int bits, int x, uint32_t v) {
  switch (bits) {
    case 32: {
      uint8_t* p = row + 4 * x;
      p[0] = static_cast<uint8_t>(v >> 16);
      p[1] = static_cast<uint8_t>(v >> 8);
      p[2] = static_cast<uint8_t>(v);
      p[3] = static_cast<uint8_t>(v >> 24);
      break;
    }
    case 24: {
      uint8_t* p = row + 3 * x;
      p[0] = static_cast<uint8_t>(v >> 16);
      p[1] = static_cast<uint8_t>(v >> 8);
      p[2] = static_cast<uint8_t>(v);
      break;
    }
    case 16: u16_put(row + 2 * x, static_cast<uint16_t>(v)); break;
    case 8: row[x] = static_cast<uint8_t>(v); break;
    case 4: {
      int shift = (x & 1) ? 0 : 4;
      row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & ~(0xF << shift)) | ((v & 0xF) << shift));
      break;
    }
    case 1: {
      int shift = 7 - (x & 7);
      row[x >> 3] = static_cast<uint8_t>((row[x >> 3] & ~(1 << shift)) | ((v & 1) << shift));
      break;
    }
  }
}

uint8_t* dib_row(const void* pixels, int width, int height, int bits, int y) {
  int rows = height < 0 ? -height : height;
  // A negative height means the top row is stored first. Otherwise the bottom row is: with height
  // 3, row 0 is the third one stored.
  int stored = height < 0 ? y : rows - 1 - y;
  return static_cast<uint8_t*>(const_cast<void*>(pixels)) + static_cast<int64_t>(stored) * row_bytes(width, bits);
}

int clamp_byte(double v) {
  int i = double_round(v);
  return i < 0 ? 0 : (i > 255 ? 255 : i);
}

// The colour word with an alpha byte.
uint32_t argb(uint32_t color, int alpha) { return (color & 0xFFFFFF) | (static_cast<uint32_t>(alpha) << 24); }

// The source cells that destination cell i covers along one axis, with the
// part of each that lies inside: [i * step, (i + 1) * step).
struct Cover {
  double from;
  double to;
  int first;
  int last;
  // The length of the overlap between cell c and the range. Rounding can make it zero or slightly
  // negative, so callers skip such weights.
  double weight(int c) const { return std::min(c + 1.0, to) - std::max(static_cast<double>(c), from); }
};

// With a step of 1.5, cell 1 covers 1.5 to 3.0, so first is 1 with weight 0.5 and last is 2 with
// weight 1.
Cover cover_of(int i, double step, int cells) {
  Cover c;
  c.from = i * step;
  c.to = (i + 1) * step;
  c.first = static_cast<int>(std::floor(c.from));
  c.last = static_cast<int>(std::ceil(c.to)) - 1;
  // Rounding may carry the end just past the last source cell, which would make ceil name one too
  // many. Both ends are pulled back so they stay usable as indices.
  if (c.last >= cells) c.last = cells - 1;
  if (c.first > c.last) c.first = c.last;
  return c;
}

int size_or_own(int asked, int own) {
  // The marker has to be compared before the lower limit is applied, or it could be taken for a
  // size.
  if (asked == kBitmapUnchanged) return own;
  return asked < 1 ? 1 : asked;
}

}  // namespace

// ---- Header ----

bool bmp_file_check(const uint8_t* p, int64_t length) {
  // The length covers the file header and the smallest DIB header, so the fixed fields of that
  // header can be read without a further check.
  if (!p || length < kBmpFileHeaderSize + kDibCoreHeaderSize || p[0] != 'B' || p[1] != 'M') return false;
  const uint8_t* h = p + kBmpFileHeaderSize;
  // From here on sizes and offsets count from the DIB header, not from the start of the file.
  int64_t left = length - kBmpFileHeaderSize;
  uint32_t size = u32_at(h);
  int64_t w, ht;
  int depth, entry;
  uint32_t compression = kCompressionRgb, used = 0;
  // The core header has 16-bit unsigned dimensions and palette entries of 3 bytes; the longer
  // headers have signed 32-bit dimensions and entries of 4.
  if (size == kDibCoreHeaderSize) {
    w = u16_at(h + 4);
    ht = u16_at(h + 6);
    depth = u16_at(h + 10);
    entry = 3;
  } else if (size == 40 || size == 52 || size == 56 || size == 64 || size == 108 || size == 124) {
    if (left < size) return false;
    w = i32_at(h + 4);
    ht = i32_at(h + 8);
    depth = u16_at(h + 14);
    compression = u32_at(h + 16);
    used = u32_at(h + 32);
    entry = 4;
  } else {
    return false;
  }
  // INT32_MIN has no positive counterpart in 32 bits, so the negation used for top-down heights
  // would overflow.
  if (w <= 0 || ht == 0 || ht == INT32_MIN || !depth_is_valid(depth)) return false;
  int64_t rows_high = ht < 0 ? -ht : ht;
  bool rle = false;
  int64_t extra = 0;
  switch (compression) {
    case kCompressionRgb: break;
    case kCompressionRle8: rle = depth == 8; break;
    case kCompressionRle4: rle = depth == 4; break;
    case kCompressionBitFields:
      if (depth != 16 && depth != 32) return false;
      // After a 40-byte header the three colour masks follow as 12 extra bytes, before the palette
      // and rows.
      if (size == 40) extra = 12;
      break;
    default: return false;
  }
  // Run-length data must match its depth, 8 or 4 bits, and be stored bottom-up.
  if (compression != kCompressionRgb && compression != kCompressionBitFields && (!rle || ht < 0)) return false;
  int64_t colors = 0;
  if (depth <= 8) {
    int64_t full = int64_t{1} << depth;
    // A count of 0 stands for the full palette. At 4 bits with a 40-byte header that is 16 entries
    // of 4 bytes, so the rows can start at 40 + 64 = 104 at the earliest.
    colors = (used == 0 || size == kDibCoreHeaderSize) ? full : used;
    if (colors > full) return false;
  } else if (used > 256) {
    return false;
  }
  if (!image_pixels_acceptable(w, rows_high)) return false;
  int64_t rows = row_bytes(w, depth) * rows_high;
  int64_t start = size + extra + colors * entry;
  if (start > left) return false;
  // The file header counts the start of the rows from the beginning of the file. It may leave a
  // gap after the palette but may not point into the palette or past the end.
  uint32_t named = u32_at(p + 10);
  if (named != 0) {
    if (named < kBmpFileHeaderSize + start || named > length) return false;
    start = named - kBmpFileHeaderSize;
  }
  // The length of run-length data does not follow from the dimensions, so all that can be asked
  // here is that some data is present.
  if (rle) return start < left;
  return start + rows <= left;
}

int dib_mask_row_bytes(int width) {
  // Rows are rounded up to 2 bytes, not to 4 as in a DIB: a width of 17 needs 3 bytes and gets 4.
  int n = (width + 7) / 8;
  return (n + 1) & ~1;
}

bool bmp_file_header_prepend(String* dib) {
  // Data that already starts with "BM" is taken for a whole file and left alone, so a second call
  // adds nothing.
  if (dib->length >= 2 && dib->data[0] == 'B' && dib->data[1] == 'M') return true;
  BitmapHeaderInfo info;
  if (!info.read(reinterpret_cast<const uint8_t*>(dib->data), dib->length)) return false;
  uint8_t head[kBmpFileHeaderSize] = {'B', 'M'};
  // Both the total size and the offset of the rows grow by the header being put in front. The
  // reserved bytes between them stay zero.
  u32_put(head + 2, static_cast<uint32_t>(dib->length + kBmpFileHeaderSize));
  u32_put(head + 10, static_cast<uint32_t>(info.pixel_offset + kBmpFileHeaderSize));
  char* at = dib->insert_space(0, kBmpFileHeaderSize);
  if (!at) return false;
  std::memcpy(at, head, kBmpFileHeaderSize);
  return true;
}

// Coordinates outside the image give 0, which a caller can't tell from a stored 0. The sign of
// height sets the row order and its magnitude the number of rows.
uint32_t dib_pixel_get(const void* pixels, int width, int height, int bits, int x, int y) {
  int rows = height < 0 ? -height : height;
  if (!pixels || x < 0 || y < 0 || x >= width || y >= rows) return 0;
  return raw_read(dib_row(pixels, width, height, bits, y), bits, x);
}

void dib_pixel_set(void* pixels, int width, int height, int bits, int x, int y, uint32_t value) {
  int rows = height < 0 ? -height : height;
  if (!pixels || x < 0 || y < 0 || x >= width || y >= rows) return;
  raw_write(dib_row(pixels, width, height, bits, y), bits, x, value);
}

// ---- Construction and storage ----

void Bitmap::reset() {
  // Assigning through the base type resets just the header fields and leaves the dib and mask
  // strings alone, so clear() has to free those itself.
  static_cast<BitmapHeaderInfo&>(*this) = BitmapHeaderInfo();
  mask_offset = 0;
  key = -1;
  average_color = kNoColor;
  transparent_color = kNoColor;
  mask_prepared = false;
}

void Bitmap::clear() {
  dib.free();
  mask.free();
  reset();
}

// The cached average is not taken over; average_color_get works it out again when asked.
void Bitmap::copy(const Bitmap& other) {
  static_cast<BitmapHeaderInfo&>(*this) = other;
  mask_offset = other.mask_offset;
  key = other.key;
  dib = other.dib;
  mask = other.mask;
  average_color = kNoColor;
  transparent_color = other.transparent_color;
  mask_prepared = other.mask_prepared;
}

// The other bitmap must be a different object, because this one is cleared before anything is read
// from the other. Afterwards the other is empty but usable.
void Bitmap::take(Bitmap& other) {
  clear();
  static_cast<BitmapHeaderInfo&>(*this) = other;
  mask_offset = other.mask_offset;
  key = other.key;
  dib.take(other.dib);
  mask.take(other.mask);
  average_color = other.average_color;
  transparent_color = other.transparent_color;
  mask_prepared = other.mask_prepared;
  other.clear();
}

// Makes a zeroed, uncompressed, top-down DIB with a full palette at 8 bits or less. A 10 by 4
// image of 8 bits takes 40 header bytes, 1024 for the palette and 4 rows of 12, or 1112 in all. On
// failure the bitmap is left empty.
bool Bitmap::create(int w, int h, int depth) {
  clear();
  if (w <= 0 || h <= 0 || !depth_is_valid(depth)) return false;
  int64_t colors = depth <= 8 ? (int64_t{1} << depth) : 0;
  int64_t rows = row_bytes(w, depth) * h;
  int64_t total = kDibInfoHeaderSize + colors * 4 + rows;
  // Keeps the total well inside an int before it is narrowed for the string length.
  if (total > 0x3FFFFF00) return false;
  char* at = dib.set_length_nothrow(static_cast<int>(total));
  if (!at) {
    clear();
    return false;
  }
  std::memset(at, 0, static_cast<size_t>(total));
  uint8_t* p = reinterpret_cast<uint8_t*>(at);
  u32_put(p, kDibInfoHeaderSize);
  u32_put(p + 4, static_cast<uint32_t>(w));
  // The negative height marks the rows as top-down, so row 0 comes first in memory.
  u32_put(p + 8, static_cast<uint32_t>(-h));
  u16_put(p + 12, 1);
  u16_put(p + 14, static_cast<uint16_t>(depth));
  u32_put(p + 20, static_cast<uint32_t>(rows));
  return header_parse();
}

// Has to run after each change to the header or layout of dib, since the other methods go by the
// parsed fields. It drops the mask, which belonged to the former image, and a header that can't be
// read empties the whole bitmap.
bool Bitmap::header_parse() {
  mask.free();
  mask_offset = 0;
  average_color = kNoColor;
  if (!read(reinterpret_cast<const uint8_t*>(dib.data), dib.length)) {
    clear();
    return false;
  }
  return true;
}

bool Bitmap::from_bmp_file(const void* bytes, int length) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  clear();
  if (!p || length <= 13 || p[0] != 'B' || p[1] != 'M') return false;
  if (!dib.assign_nothrow(p + kBmpFileHeaderSize, length - kBmpFileHeaderSize)) return false;
  // Rows that start later than the palette's end (the file header names
  // where) are moved up, so the DIB is packed.
  BitmapHeaderInfo info;
  uint32_t named = u32_at(p + 10);
  // The gap is closed only if all rows at the named place lie inside the data; otherwise the bytes
  // stay as they are and header_parse decides.
  if (info.read(reinterpret_cast<const uint8_t*>(dib.data), dib.length) &&
      named > static_cast<uint32_t>(kBmpFileHeaderSize + info.pixel_offset) &&
      named - kBmpFileHeaderSize + static_cast<int64_t>(info.row_size()) * info.pixel_height() <= dib.length) {
    // With rows named at 1100 and a palette that ends at 1064 in the DIB, 1100 - 14 - 1064 = 22
    // bytes are removed.
    dib.replace_range(info.pixel_offset, static_cast<int>(named - kBmpFileHeaderSize - info.pixel_offset), nullptr, 0);
  }
  return header_parse();
}

// The bytes must not lie in this bitmap's own storage, because clear() frees it before they are
// copied.
bool Bitmap::from_dib_bytes(const void* bytes, int length) {
  clear();
  if (!bytes || length <= 0 || !dib.assign_nothrow(bytes, length)) return false;
  return header_parse();
}

bool Bitmap::from_string(const String& packed_dib) { return from_dib_bytes(packed_dib.data, packed_dib.length); }

// The pointer leads into dib, so it must be fetched again after anything that resizes or replaces
// that string. It is writable even though the method is const.
uint8_t* Bitmap::pixels() const {
  if (is_empty()) return nullptr;
  return reinterpret_cast<uint8_t*>(dib.data) + pixel_offset;
}

uint8_t* Bitmap::row(int y) const {
  if (is_empty() || y < 0 || y >= pixel_height()) return nullptr;
  return dib_row(pixels(), width, height, bits, y);
}

// The distance in bytes from one row to the one below it on screen, which is negative when the
// bottom row is stored first.
int Bitmap::row_stride() const { return height < 0 ? row_size() : -row_size(); }

// A null target means the bitmap itself. The result is left empty in either case.
void Bitmap::result_store(Bitmap* target, Bitmap& result) {
  if (target && target != this) {
    target->take(result);
  } else {
    take(result);
  }
}

// ---- Pixels and palette ----

uint32_t Bitmap::pixel_get(int x, int y) const {
  if (x < 0 || x >= width || y < 0 || y >= pixel_height()) return 0;
  return raw_read(row(y), bits, x);
}

void Bitmap::pixel_set(int x, int y, uint32_t value) {
  if (x < 0 || x >= width || y < 0 || y >= pixel_height()) return;
  raw_write(row(y), bits, x, value);
  pixels_changed();
}

Color Bitmap::pixel_color_get(int x, int y) const { return palette_entry_get(pixel_get(x, y)); }

uint32_t Bitmap::pixel_argb_get(int x, int y) const {
  uint32_t v = pixel_get(x, y);
  if (bits == 32) return v;
  // Hidden pixels become 0, with no colour and no alpha. The mask is consulted only when no key is
  // set.
  if (key >= 0 ? v == static_cast<uint32_t>(key) : mask_bit_get(x, y)) return 0;
  return argb(palette_entry_get(v).word(), 255);
}

Color Bitmap::palette_entry_get(uint32_t value) const {
  if (bits == 24 || bits == 32) return Color::from_word(value & 0xFFFFFF);
  if (bits == 16) return Color::from_rgb555(static_cast<int>(value));
  // An index past the end of a short palette has no colour, so callers must be ready for none.
  if (bits <= 0 || value >= static_cast<uint32_t>(palette_count)) return Color::none();
  const uint8_t* e = palette_get() + static_cast<size_t>(value) * palette_entry_size;
  return Color::from_rgb(e[2], e[1], e[0]);
}

uint8_t* Bitmap::palette_get() const {
  if (is_empty() || palette_count <= 0) return nullptr;
  // Found by counting back from the rows, because the palette ends where they begin.
  return reinterpret_cast<uint8_t*>(dib.data) + pixel_offset - palette_count * palette_entry_size;
}

bool Bitmap::palette_grow(int count) {
  if (count <= palette_count) return true;
  // The entry count is a field of the longer headers only, so a core header can't record a larger
  // palette.
  if (palette_entry_size != 4 || u32_at(reinterpret_cast<uint8_t*>(dib.data)) == kDibCoreHeaderSize) return false;
  int added = (count - palette_count) * 4;
  // The new entries go in directly before the rows, which move up behind them. Growing from 10 to
  // 16 entries inserts 24 zero bytes, and the count at offset 32 must follow or the rows would be
  // looked for in the wrong place.
  if (!dib.insert_space(pixel_offset, added)) return false;
  std::memset(dib.data + pixel_offset, 0, static_cast<size_t>(added));
  u32_put(reinterpret_cast<uint8_t*>(dib.data) + 32, static_cast<uint32_t>(count));
  int32_t saved_key = key;
  uint32_t saved_color = transparent_color;
  // header_parse frees the mask, so mask, key and transparent colour are set aside here and put
  // back after it. They stay valid because the pixels themselves have not changed.
  String saved_mask;
  saved_mask.take(mask);
  int32_t saved_offset = mask_offset;
  bool ok = header_parse();
  key = saved_key;
  transparent_color = saved_color;
  mask.take(saved_mask);
  mask_offset = saved_offset;
  return ok;
}

bool Bitmap::palette_entry_set(int index, Color color) {
  if (is_empty() || bits > 8 || index < 0 || index >= 256 || index >= (1 << bits)) return false;
  // A short palette is grown to its full size at once. The entry's address is taken only after
  // that, as growing may move the storage.
  if (index >= palette_count && !palette_grow(1 << bits)) return false;
  uint8_t* e = palette_get() + index * palette_entry_size;
  e[0] = color.blue;
  e[1] = color.green;
  e[2] = color.red;
  if (palette_entry_size == 4) e[3] = 0;
  pixels_changed();
  return true;
}

void Bitmap::key_color_set(Color color) {
  // At 8 bits or less the key is a palette index, so recolouring that one entry recolours every
  // hidden pixel.
  if (key >= 0 && key < palette_count && key < 256) palette_entry_set(key, color);
}

// Takes a raw pixel value and keeps its colour beside it, so the hole can still be named by colour
// where the raw value means nothing.
void Bitmap::key_set(uint32_t value) {
  key = static_cast<int32_t>(value);
  transparent_color = palette_entry_get(value).word();
}

void Bitmap::pixels_clear() {
  if (is_empty()) return;
  // Zero is a palette index at 8 bits or less, so the image shows whatever colour entry 0 holds.
  std::memset(pixels(), 0, static_cast<size_t>(row_size()) * pixel_height());
  pixels_changed();
}

// Raw values are compared, so at 32 bits the alpha byte has to match as well.
void Bitmap::color_replace(uint32_t from, uint32_t to) {
  if (is_empty() || from == to) return;
  for (int y = 0; y < pixel_height(); ++y) {
    uint8_t* r = row(y);
    for (int x = 0; x < width; ++x) {
      if (raw_read(r, bits, x) == from) raw_write(r, bits, x, to);
    }
  }
  pixels_changed();
}

bool Bitmap::colorize(uint32_t color, int limit) {
  if (is_empty() || bits != 32) return false;
  for (int y = 0; y < pixel_height(); ++y) {
    uint8_t* r = row(y);
    for (int x = 0; x < width; ++x) {
      // The top byte of color becomes the new alpha. A limit of 0 touches only fully transparent
      // pixels, one of 255 touches all.
      if (r[4 * x + 3] <= limit) raw_write(r, 32, x, color);
    }
  }
  pixels_changed();
  return true;
}

// ---- Masks ----

uint8_t* Bitmap::mask_alloc() {
  if (is_empty()) return nullptr;
  int64_t rows = row_bytes(width, 1) * pixel_height();
  char* at = mask.set_length_nothrow(static_cast<int>(kMaskHeaderSize + rows));
  if (!at) {
    mask.free();
    mask_offset = 0;
    return nullptr;
  }
  std::memset(at, 0, static_cast<size_t>(kMaskHeaderSize + rows));
  uint8_t* p = reinterpret_cast<uint8_t*>(at);
  u32_put(p, kDibInfoHeaderSize);
  u32_put(p + 4, static_cast<uint32_t>(width));
  // The height keeps its sign, so mask rows are stored in the same order as the image rows and
  // mask_row can use the image's own dimensions.
  u32_put(p + 8, static_cast<uint32_t>(height));
  u16_put(p + 12, 1);
  u16_put(p + 14, 1);
  u32_put(p + 20, static_cast<uint32_t>(rows));
  // Sets the second palette entry to white; the first stays black from the clearing above.
  u32_put(p + 44, 0xFFFFFFFF);
  mask_offset = kMaskHeaderSize;
  return p + kMaskHeaderSize;
}

void Bitmap::mask_reset(bool ones) {
  // An existing mask is kept as it is. In a new one a 1 bit means transparent, so ones hides the
  // whole image and the default shows it all.
  if (mask_offset > 0) return;
  uint8_t* rows = mask_alloc();
  if (rows && ones) std::memset(rows, 0xFF, static_cast<size_t>(mask.length - kMaskHeaderSize));
}

bool Bitmap::mask_from(const String& mask_dib) {
  BitmapHeaderInfo info;
  if (is_empty() || !info.read(reinterpret_cast<const uint8_t*>(mask_dib.data), mask_dib.length)) return false;
  // The height must agree in sign too, and the rows must start at the fixed offset, because
  // mask_row reads the mask with the image's dimensions and never looks at the mask's own header.
  if (info.bits != 1 || info.width != width || info.height != height || info.pixel_offset != kMaskHeaderSize)
    return false;
  mask = mask_dib;
  mask_offset = kMaskHeaderSize;
  return true;
}

uint8_t* Bitmap::mask_row(int y) const {
  return dib_row(reinterpret_cast<uint8_t*>(mask.data) + mask_offset, width, height, 1, y);
}

bool Bitmap::mask_bit_get(int x, int y) const {
  if (mask_offset <= 0 || x < 0 || x >= width || y < 0 || y >= pixel_height()) return false;
  return raw_read(mask_row(y), 1, x) != 0;
}

void Bitmap::mask_bit_set(int x, int y, bool transparent) {
  if (mask_offset <= 0 || x < 0 || x >= width || y < 0 || y >= pixel_height()) return;
  raw_write(mask_row(y), 1, x, transparent ? 1 : 0);
  pixels_changed();
}

bool Bitmap::mask_ensure() {
  if (mask_offset > 0) return true;
  if (is_empty() || bits == 32) return false;
  bool by_key = key >= 0;
  // A word above 24 bits stands for no transparent colour. With neither key nor colour there is
  // nothing to build a mask from.
  if (!by_key && transparent_color >= 0x1000000) return false;
  if (!mask_alloc()) return false;
  for (int y = 0; y < pixel_height(); ++y) {
    const uint8_t* r = row(y);
    uint8_t* m = mask_row(y);
    for (int x = 0; x < width; ++x) {
      uint32_t v = raw_read(r, bits, x);
      // The key is compared as a raw value, the transparent colour only after the pixel has been
      // turned into a colour.
      bool hit = by_key ? v == static_cast<uint32_t>(key) : palette_entry_get(v).word() == transparent_color;
      if (hit) raw_write(m, 1, x, 1);
    }
  }
  return true;
}

void Bitmap::masked_pixels_clear() {
  if (mask_prepared || is_empty()) return;
  if (bits <= 8) {
    // Blackening the key's palette entry is enough here; the indices in the rows stay unchanged.
    key_color_set(Color::from_rgb(0, 0, 0));
    return;
  }
  // The mask must exist before the pixels are zeroed, since afterwards their key or colour can no
  // longer be recognised.
  if (!mask_ensure()) return;
  for (int y = 0; y < pixel_height(); ++y) {
    uint8_t* r = row(y);
    const uint8_t* m = mask_row(y);
    for (int x = 0; x < width; ++x) {
      if (raw_read(m, 1, x)) raw_write(r, bits, x, 0);
    }
  }
  // The hidden pixels no longer have this colour, so from here on the mask alone tells where they
  // are.
  transparent_color = kNoColor;
  pixels_changed();
}

// ---- Composition and shape ----

bool Bitmap::checkerboard_apply(int square) {
  if (is_empty() || square < 1) return false;
  const uint32_t kLight = 0xFFFFFF, kDark = 0xE0E0E0;
  if (bits == 32) {
    for (int y = 0; y < pixel_height(); ++y) {
      uint8_t* r = row(y);
      for (int x = 0; x < width; ++x) {
        uint8_t* p = r + 4 * x;
        int a = p[3];
        if (a == 255) continue;
        // The parity of column plus row of the square picks the shade: with squares of 8, x = 8
        // and y = 0 gives 1, the dark one.
        int s = ((x / square + y / square) % 2 == 0) ? 0xFF : 0xE0;
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(a == 0 ? s : (s * (255 - a) + p[c] * a) / 256);
        // The pixel is opaque now, so applying the pattern again changes nothing.
        p[3] = 255;
      }
    }
    pixels_changed();
    return true;
  }
  // Without alpha only a key shows where the holes are. Palette images are refused because these
  // values are colours, not indices.
  if (key < 0 || bits < 16) return false;
  // A 16-bit square takes the 15-bit form of its colour.
  uint32_t light = bits == 16 ? Color::from_word(kLight).rgb555() : kLight;
  uint32_t dark = bits == 16 ? Color::from_word(kDark).rgb555() : kDark;
  for (int y = 0; y < pixel_height(); ++y) {
    uint8_t* r = row(y);
    for (int x = 0; x < width; ++x) {
      if (raw_read(r, bits, x) != static_cast<uint32_t>(key)) continue;
      raw_write(r, bits, x, (x / square + y / square) % 2 == 0 ? light : dark);
    }
  }
  pixels_changed();
  return true;
}

// Returns false if nothing is left after clipping. A palette image accepts only a source of its
// own depth, since colours are not matched to entries.
bool Bitmap::blit(const Bitmap& source, int sx, int sy, int dx, int dy, int w, int h, bool composite) {
  if (is_empty() || source.is_empty()) return false;
  if (bits != source.bits && bits <= 8) return false;
  // A start before the source's edge moves the destination by the same amount, so pixels keep
  // their places: sx = -3, dx = 10, w = 20 becomes sx = 0, dx = 13, w = 17. The destination's edge
  // is treated likewise below.
  if (sx < 0) {
    dx -= sx;
    w += sx;
    sx = 0;
  }
  if (sy < 0) {
    dy -= sy;
    h += sy;
    sy = 0;
  }
  if (dx < 0) {
    sx -= dx;
    w += dx;
    dx = 0;
  }
  if (dy < 0) {
    sy -= dy;
    h += dy;
    dy = 0;
  }
  // Runs after both starts are non-negative, so the smallest of the three extents keeps every
  // access inside both images.
  w = std::min({w, source.width - sx, width - dx});
  h = std::min({h, source.pixel_height() - sy, pixel_height() - dy});
  if (w <= 0 || h <= 0) return false;
  bool blend = composite && bits == 32;
  bool skip_key = composite && !blend && key >= 0;
  for (int y = 0; y < h; ++y) {
    const uint8_t* from = source.row(sy + y);
    uint8_t* to = row(dy + y);
    for (int x = 0; x < w; ++x) {
      uint32_t v;
      if (bits == source.bits) {
        // At equal depth the raw values are copied, so between palette images the indices are
        // carried over without comparing the palettes.
        v = raw_read(from, bits, sx + x);
      } else {
        // Pixels of another depth travel as colours.
        uint32_t a = source.pixel_argb_get(sx + x, sy + y);
        v = bits == 32 ? a
                       : (bits == 24 ? a & 0xFFFFFF : static_cast<uint32_t>(Color::from_word(a & 0xFFFFFF).rgb555()));
      }
      // This is the destination's key, so the source has to mark its holes with the same value.
      if (skip_key && v == static_cast<uint32_t>(key)) continue;
      if (blend) {
        Color under = Color::from_word(raw_read(to, 32, dx + x));
        under.alpha_over(Color::from_word(v));
        v = under.word();
      }
      raw_write(to, bits, dx + x, v);
    }
  }
  pixels_changed();
  return true;
}

void Bitmap::palette_copy_to(Bitmap* target) const {
  for (int i = 0; i < palette_count && i < 256 && bits <= 8; ++i) target->palette_entry_set(i, palette_entry_get(i));
  // The key is a raw value and goes over unconverted, which suits crop_into because it creates its
  // result at the same depth.
  target->key = key;
  target->transparent_color = transparent_color;
}

bool Bitmap::crop_into(const Rect& rect, Bitmap* target) const {
  if (is_empty() || !target || target == this) return false;
  Rect r = rect;
  // Edges are inclusive, hence the -1. On an image 20 wide, a rectangle from -5 to 9 is cut to 0
  // to 9 and gives ten columns.
  r.intersect(Rect(0, 0, width - 1, pixel_height() - 1));
  if (r.is_empty()) return false;
  Bitmap out;
  if (!out.create(r.width(), r.height(), bits)) return false;
  for (int y = 0; y < r.height(); ++y) {
    const uint8_t* from = row(r.top + y);
    uint8_t* to = out.row(y);
    // From 8 bits up a pixel starts on a byte, so rows copy as blocks. Below that the left edge
    // may fall inside a byte and the pixels have to be shifted one by one.
    if (bits >= 8) {
      std::memcpy(to, from + static_cast<size_t>(r.left) * (bits / 8), static_cast<size_t>(r.width()) * (bits / 8));
    } else {
      for (int x = 0; x < r.width(); ++x) raw_write(to, bits, x, raw_read(from, bits, r.left + x));
    }
  }
  palette_copy_to(&out);
  target->take(out);
  return true;
}

bool Bitmap::crop(const Rect& rect) {
  Bitmap out;
  if (!crop_into(rect, &out)) return false;
  take(out);
  return true;
}

bool Bitmap::flatten_to_key(Bitmap* target, int threshold, uint32_t key_color) {
  if (is_empty() || bits != 32) return false;
  if (key_color > 0xFFFFFF) key_color = kDefaultKeyColor;
  Bitmap out;
  if (!out.create(width, pixel_height(), 24)) return false;
  for (int y = 0; y < pixel_height(); ++y) {
    const uint8_t* from = row(y);
    uint8_t* to = out.row(y);
    for (int x = 0; x < width; ++x) {
      uint32_t v = raw_read(from, 32, x);
      // The cut is hard: with a threshold of 115, alpha 114 becomes the key colour and alpha 115
      // keeps its full colour.
      raw_write(to, 24, x, static_cast<int>(v >> 24) < threshold ? key_color : v & 0xFFFFFF);
    }
  }
  // At 24 bits the raw value and the colour are the same word, so the colour can serve directly as
  // the key.
  out.key_set(key_color);
  result_store(target, out);
  return true;
}

bool Bitmap::flatten_on_color(Bitmap* target, uint32_t background) {
  if (is_empty() || bits != 32) return false;
  if (background > 0xFFFFFF) background = 0xFFFFFF;
  Color under = Color::from_word(background);
  Bitmap out;
  if (!out.create(width, pixel_height(), 24)) return false;
  for (int y = 0; y < pixel_height(); ++y) {
    const uint8_t* from = row(y);
    uint8_t* to = out.row(y);
    for (int x = 0; x < width; ++x) {
      uint32_t v = raw_read(from, 32, x);
      int a = static_cast<int>(v >> 24);
      Color c = Color::from_word(v & 0xFFFFFF);
      if (a == 0) {
        c = under;
      } else if (a < 255) {
        // The share of the background is the missing alpha: a = 204 mixes in 51 / 255, or a fifth
        // of it.
        c.mix_toward(under, (255 - a) / 255.0);
      }
      raw_write(to, 24, x, c.word());
    }
  }
  result_store(target, out);
  return true;
}

// ---- Colour statistics ----

Color Bitmap::average_color_get() {
  // A computed average is kept and returned until something sets it back to kNoColor.
  if (average_color != kNoColor) return Color::from_word(average_color);
  if (is_empty()) return Color::from_rgb(0, 0, 0);
  Color result;
  if (bits == 32) {
    float r = 0, g = 0, b = 0, weight = 0;
    for (int y = 0; y < pixel_height(); ++y) {
      const uint8_t* p = row(y);
      for (int x = 0; x < width; ++x, p += 4) {
        if (p[3] == 0) continue;
        // The factor is about 1 / 255, so a half-transparent pixel counts half as much as an
        // opaque one.
        float w = p[3] * 0.003921569f;
        b += p[0] * w;
        g += p[1] * w;
        r += p[2] * w;
        weight += w;
      }
    }
    if (weight > 0) {
      float f = 1 / weight;
      result = Color::from_rgb(static_cast<int>(r * f), static_cast<int>(g * f), static_cast<int>(b * f));
    } else {
      result = Color::from_rgb(0, 0, 0);
    }
  } else {
    // Over the pixels that are not the key, or whose mask bit is clear (the
    // visible ones).
    int64_t r = 0, g = 0, b = 0, n = 0;
    bool masked = key < 0 && mask_offset > 0;
    for (int y = 0; y < pixel_height(); ++y) {
      const uint8_t* p = row(y);
      for (int x = 0; x < width; ++x) {
        uint32_t v = raw_read(p, bits, x);
        if (key >= 0 ? v == static_cast<uint32_t>(key) : (masked && mask_bit_get(x, y))) continue;
        Color c = palette_entry_get(v);
        // Indices beyond the palette have no colour and are left out of both the sums and the
        // count.
        if (c.is_none()) continue;
        r += c.red;
        g += c.green;
        b += c.blue;
        ++n;
      }
    }
    result = n > 0 ? Color::from_rgb(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n))
                   : Color::from_rgb(0, 0, 0);
  }
  average_color = result.word();
  return result;
}

// ---- Resampling ----

bool Bitmap::resample_32(int w, int h, double scale, Bitmap* target, bool premultiply) {
  if (is_empty()) return false;
  w = size_or_own(w, width);
  h = size_or_own(h, pixel_height());
  // Premultiplying changes the pixels even at the same size, so it rules out this shortcut.
  if (w == width && h == pixel_height() && bits == 32 && scale == 1 && !premultiply) {
    if (target && target != this) target->copy(*this);
    return true;
  }
  int src_h = pixel_height();
  // The source is first spread out as ARGB words, so key, mask and palette are settled here and
  // the loops below see only alpha.
  std::vector<uint32_t> src(static_cast<size_t>(width) * src_h);
  for (int y = 0; y < src_h; ++y) {
    for (int x = 0; x < width; ++x) src[static_cast<size_t>(y) * width + x] = pixel_argb_get(x, y);
  }
  Bitmap out;
  if (!out.create(w, h, 32)) return false;
  double step_x = static_cast<double>(width) / w, step_y = static_cast<double>(src_h) / h;
  double area = step_x * step_y;
  for (int j = 0; j < h; ++j) {
    Cover cy = cover_of(j, step_y, src_h);
    uint8_t* to = out.row(j);
    for (int i = 0; i < w; ++i) {
      Cover cx = cover_of(i, step_x, width);
      double sa = 0, sr = 0, sg = 0, sb = 0, sw = 0;
      for (int y = cy.first; y <= cy.last; ++y) {
        double wy = cy.weight(y);
        if (wy <= 0) continue;
        const uint32_t* line = &src[static_cast<size_t>(y) * width];
        for (int x = cx.first; x <= cx.last; ++x) {
          uint32_t v = line[x];
          int a = static_cast<int>(v >> 24);
          if (a == 0) continue;
          double wt = cx.weight(x) * wy;
          if (wt <= 0) continue;
          // Colours are weighted by alpha as well as by covered area, so the hidden colour of
          // transparent pixels does not bleed into the result.
          double af = a / 255.0 * wt;
          sa += a * wt;
          sr += (v & 0xFF) * af;
          sg += ((v >> 8) & 0xFF) * af;
          sb += ((v >> 16) & 0xFF) * af;
          sw += af;
        }
      }
      uint32_t value = 0;
      if (sw > 0) {
        // Alpha is averaged over the whole cell, colour over its visible part only. If one of four
        // equal source pixels is opaque red and the others are clear, alpha is 255 / 4, rounded to
        // 64, while red stays 255.
        int a = clamp_byte(sa / area);
        double f = premultiply ? a / 255.0 * scale / sw : scale / sw;
        int r = clamp_byte(sr * f), g = clamp_byte(sg * f), b = clamp_byte(sb * f);
        if (premultiply) {
          // A premultiplied channel may not exceed its alpha, which a scale above 1 could
          // otherwise cause.
          r = std::min(r, a);
          g = std::min(g, a);
          b = std::min(b, a);
        }
        value = argb(static_cast<uint32_t>(r | (g << 8) | (b << 16)), a);
      }
      raw_write(to, 32, i, value);
    }
  }
  result_store(target, out);
  return true;
}

bool Bitmap::resample(int w, int h, int depth, double scale, Bitmap* target, int flags) {
  if (is_empty()) return false;
  w = size_or_own(w, width);
  h = size_or_own(h, pixel_height());
  if (depth == kBitmapUnchanged) depth = bits;
  // Averages are new colours that a palette might not hold, so only 24 and 32 bits can be
  // produced.
  if (depth != 24 && depth != 32) return false;
  if (w == width && h == pixel_height() && depth == bits && scale == 1) {
    if (target && target != this) target->copy(*this);
    return true;
  }
  if (bits == 32) {
    if (depth == 32) return resample_32(w, h, scale, target, false);
    Bitmap wide;
    // Scaling happens with alpha first and the cut to a key comes last, so the edge is decided
    // from the averaged alpha.
    return resample_32(w, h, scale, &wide, false) && wide.flatten_to_key(target ? target : this, 115, kNoColor);
  }
  // Pixels left out: those equal to the key, or else of the transparent
  // colour; a destination cell mostly made of them becomes that colour.
  int src_h = pixel_height();
  bool by_key = key >= 0;
  bool by_color = !by_key && transparent_color <= 0xFFFFFF;
  uint32_t hole = by_key ? palette_entry_get(static_cast<uint32_t>(key)).word() & 0xFFFFFF : transparent_color;
  std::vector<uint32_t> src(static_cast<size_t>(width) * src_h);
  // Left empty when there is neither key nor transparent colour; the loops below use that to tell
  // the two cases apart.
  std::vector<uint8_t> out_of(by_key || by_color ? src.size() : 0);
  for (int y = 0; y < src_h; ++y) {
    const uint8_t* r = row(y);
    for (int x = 0; x < width; ++x) {
      uint32_t v = raw_read(r, bits, x);
      uint32_t c = palette_entry_get(v).word() & 0xFFFFFF;
      size_t at = static_cast<size_t>(y) * width + x;
      src[at] = c;
      if (by_key) out_of[at] = v == static_cast<uint32_t>(key);
      if (by_color) out_of[at] = c == transparent_color;
    }
  }
  Bitmap out;
  if (!out.create(w, h, depth)) return false;
  double step_x = static_cast<double>(width) / w, step_y = static_cast<double>(src_h) / h;
  double area = step_x * step_y;
  // Without holes the weights of a cell add up to its area, so one factor serves for all cells.
  double factor = scale / area;
  for (int j = 0; j < h; ++j) {
    Cover cy = cover_of(j, step_y, src_h);
    uint8_t* to = out.row(j);
    for (int i = 0; i < w; ++i) {
      Cover cx = cover_of(i, step_x, width);
      double sr = 0, sg = 0, sb = 0, sw = 0;
      for (int y = cy.first; y <= cy.last; ++y) {
        double wy = cy.weight(y);
        if (wy <= 0) continue;
        size_t line = static_cast<size_t>(y) * width;
        for (int x = cx.first; x <= cx.last; ++x) {
          if (!out_of.empty() && out_of[line + x]) continue;
          double wt = cx.weight(x) * wy;
          if (wt <= 0) continue;
          uint32_t c = src[line + x];
          sr += (c & 0xFF) * wt;
          sg += ((c >> 8) & 0xFF) * wt;
          sb += ((c >> 16) & 0xFF) * wt;
          sw += wt;
        }
      }
      uint32_t value;
      if (out_of.empty()) {
        value = argb(static_cast<uint32_t>(clamp_byte(sr * factor) | (clamp_byte(sg * factor) << 8) |
                                           (clamp_byte(sb * factor) << 16)),
                     255);
      } else if (sw < 0.45 * area) {
        // When four source pixels make one, the area is 4 and the limit 1.8: one visible pixel
        // gives a hole, two keep the colour. The hole's top byte is 0, so at 32 bits it is fully
        // transparent.
        value = hole;
      } else {
        // Dividing by the visible weight alone keeps left-out pixels from darkening the edge; at
        // 32 bits they lower the alpha instead.
        double f = scale / sw;
        value = argb(static_cast<uint32_t>(clamp_byte(sr * f) | (clamp_byte(sg * f) << 8) | (clamp_byte(sb * f) << 16)),
                     clamp_byte(255 * sw / area));
      }
      raw_write(to, depth, i, depth == 32 ? value : value & 0xFFFFFF);
    }
  }
  // At 24 bits the holes need a key to be recognised, while at 32 bits their alpha already marks
  // them.
  if (!out_of.empty() && depth == 24) out.key_set(hole);
  result_store(target, out);
  return true;
}
