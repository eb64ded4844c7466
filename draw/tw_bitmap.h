// Bitmap: the framework's own pixel buffer, kept as one packed
// device-independent bitmap (header, palette and pixel rows in one String)
// so that it can be handed to the drawing layer, written to a BMP file or
// read back without conversion. Beside the pixels it keeps a 1-bit
// transparency mask, a transparency key, a transparent colour and a cached
// average colour.
//
// Pixel memory. Rows are padded to a multiple of 4 bytes: row_size() is
// (width * bits + 31) / 32 * 4. Bitmaps made by create() (and so every image
// loaded through the image door, draw/tw_image.h) are top-down: the DIB
// header's height is negative and row 0 of the memory is the top row. A
// 32-bit bitmap's pixels are therefore laid out exactly as a 32-bit cairo
// image surface on a little-endian machine (bytes blue, green, red, alpha;
// stride width * 4, which is what cairo_format_stride_for_width gives for 32
// bits), so the drawing layer can wrap them without copying. The alpha is
// straight, not premultiplied: a surface that blends with it premultiplies a
// copy, or wraps the pixels as RGB24 when alpha does not matter. 24-bit rows
// have no cairo format and are converted when drawn. DIBs read from BMP files
// or other packed DIBs keep the row order their header gives (a positive
// height is bottom-up, as in any DIB); row() and row_stride() address the
// rows from the top for either order, and is_top_down() tells which it is.
//
// Pixel values: for 24 and 32 bits the colour with red in the low byte, then
// green, blue and, for 32 bits, alpha in the high byte (the DIB stores blue,
// green, red, alpha); for 16 bits the 15-bit value (red bits 10-14, green
// 5-9, blue 0-4); for 8 bits or fewer the palette index, sub-byte depths
// holding the leftmost pixel in the high bits. Coordinates count from the
// top-left pixel whatever the row order.
//
// Every size, offset and count of a DIB or BMP file is checked against the
// bytes present before anything is read or allocated: a damaged DIB clears
// the bitmap and answers false. Every operation on an empty bitmap (width 0)
// answers false or null and changes nothing.
#pragma once

#include <climits>
#include <cstdint>

#include "core/tw_geometry.h"
#include "core/tw_string.h"
#include "draw/tw_color.h"
#include "platform/gdi.h"
#include "system/tw_gdi_dib.h"

// The size of the 14-byte BMP file header and of the headers a DIB may have.
constexpr int kBmpFileHeaderSize = 14;
constexpr int kDibCoreHeaderSize = 12;
constexpr int kDibInfoHeaderSize = 40;
constexpr int kDibV5HeaderSize = 124;
// The mask DIB: a 40-byte header and the two palette entries 0 and white.
constexpr int kMaskHeaderSize = 48;
// The key of flatten_to_key when none is given: (247, 8, 221).
constexpr uint32_t kDefaultKeyColor = 0xDD08F7;
// Width, height and bits of 0x80000000 given to the resamplers keep the
// bitmap's own.
constexpr int kBitmapUnchanged = INT_MIN;

class Bitmap : public BitmapHeaderInfo {
 public:
  int32_t mask_offset = 0;                // kMaskHeaderSize when a mask exists
  int32_t key = -1;                       // transparency key as a raw pixel value; -1 none
  String dib;                             // header, palette, rows
  String mask;                            // 1-bit mask DIB: bit 1 marks a transparent pixel
  uint32_t average_color = kNoColor;      // cached; kNoColor = not computed
  uint32_t transparent_color = kNoColor;  // a colour treated as transparent
  bool mask_prepared = false;             // masked_pixels_clear does nothing while set

  Bitmap() = default;
  Bitmap(const Bitmap& other) { copy(other); }
  Bitmap(Bitmap&& other) noexcept { take(other); }
  Bitmap& operator=(const Bitmap& other) {
    if (this != &other) copy(other);
    return *this;
  }
  Bitmap& operator=(Bitmap&& other) noexcept {
    if (this != &other) take(other);
    return *this;
  }

  // ---- Construction and storage ----
  // The empty state without freeing the strings.
  void reset();
  // Frees both strings and resets.
  void clear();
  // All fields and both strings; the cached colour is computed again.
  void copy(const Bitmap& other);
  // Moves the other's fields and strings here and leaves it empty.
  void take(Bitmap& other);
  // A top-down bitmap of 40-byte header, a zeroed palette of 2^bits entries
  // for 8 bits or fewer, and zeroed rows. False for a size that is not
  // positive, a depth that is not 1, 4, 8, 16, 24 or 32, or a failed
  // allocation (the bitmap is then empty).
  bool create(int width, int height, int bits);
  // Reads the held DIB's header again; drops the mask and the cached colour.
  // False (and the bitmap cleared) when the header cannot be read.
  bool header_parse();
  // A BMP file: more than 13 bytes beginning with "BM"; the DIB is what
  // follows the file header (a gap before the rows that the file header's
  // offset names is dropped).
  bool from_bmp_file(const void* bytes, int length);
  // A packed DIB.
  bool from_dib_bytes(const void* bytes, int length);
  bool from_string(const String& packed_dib);

  bool is_empty() const { return width <= 0; }
  bool is_top_down() const { return height < 0; }
  // The first byte of the pixel rows as stored (null when empty).
  uint8_t* pixels() const;
  // Row y counted from the top, and the signed distance in bytes from one
  // row to the next one down (negative for bottom-up rows).
  uint8_t* row(int y) const;
  int row_stride() const;
  // Code that writes pixels through row() or pixels() (a canvas drawing
  // into the bitmap) calls this, so the cached average colour is computed
  // again.
  void pixels_changed() { average_color = kNoColor; }

  // ---- Resources and device bitmaps (draw/tw_canvas_bitmap.cpp) ----
  // A BMP file kept as a "BINARY" resource.
  bool binary_resource_load(HMODULE module, int id);
  // A bitmap resource (RT_BITMAP: a packed DIB) of the program / of a module.
  bool resource_load(int id);
  bool module_resource_load(HMODULE module, int id);
  // The pixels of a GDI bitmap at the depth asked for, read through the DC
  // (null: the screen's); false, and the bitmap cleared, unless every row was
  // read.
  bool from_hbitmap(HBITMAP bitmap, HDC dc, int bits);
  // A DIB section of the same size and depth holding a copy of the pixels.
  HBITMAP dib_section_create() const;

  // ---- Drawing on a device context (draw/tw_canvas_bitmap.cpp) ----
  // The source rectangle (inclusive, counted from the top) into the
  // destination: 32 bits alpha-blended, a masked bitmap through its mask
  // (AND) and its pixels (OR), any other stretched. False for a null DC, an
  // empty bitmap or an inverted destination.
  bool draw(HDC dc, const Rect& dest, const Rect& source);
  bool draw_all(HDC dc, const Rect& dest);
  // The whole bitmap stretched into the rectangle with the raster operation.
  bool draw_stretched(HDC dc, const Rect& dest, DWORD rop);

  // ---- Pixels and palette ----
  // Raw values; outside the bitmap 0 is read and nothing is written.
  uint32_t pixel_get(int x, int y) const;
  void pixel_set(int x, int y, uint32_t value);
  Color pixel_color_get(int x, int y) const;
  // 32-bit pixels as stored; otherwise 0 for a key pixel (or, without a key,
  // a pixel whose mask bit is set) and the colour with alpha 255.
  uint32_t pixel_argb_get(int x, int y) const;
  // The colour of a raw value: direct for 24 and 32 bits (alpha left out),
  // the 15-bit conversion for 16 bits, the palette entry for 8 bits or fewer
  // (no colour when the index is not below palette_count).
  Color palette_entry_get(uint32_t value) const;
  // Only for 8 bits or fewer and an index below 256 and 2^bits; grows a
  // 40-byte header's palette when needed (a core header's palette cannot
  // grow).
  bool palette_entry_set(int index, Color color);
  // The palette's 4-byte entries (blue, green, red, 0), or 3-byte entries
  // for a core header; null when there is none.
  uint8_t* palette_get() const;
  // Sets the key's palette entry, when the key is an index of the palette.
  void key_color_set(Color color);
  // key = value and transparent_color = its colour.
  void key_set(uint32_t value);
  void pixels_clear();
  void color_replace(uint32_t from, uint32_t to);
  // 32 bits only: every pixel whose alpha is at most limit becomes the
  // colour's word, fourth byte included.
  bool colorize(uint32_t color, int limit);

  // ---- Masks ----
  // A new zeroed mask; returns its rows (null when empty or out of memory).
  uint8_t* mask_alloc();
  // A new mask all ones or all zeros; nothing when a mask exists.
  void mask_reset(bool ones);
  // Takes a 1-bit mask DIB of this bitmap's size; false (mask unchanged)
  // when it is not one.
  bool mask_from(const String& mask_dib);
  bool mask_bit_get(int x, int y) const;
  void mask_bit_set(int x, int y, bool transparent);
  // True when a mask exists or could be built from the key or the
  // transparent colour; false for an empty or 32-bit bitmap.
  bool mask_ensure();
  // Palette bitmaps: the key's entry becomes black. Others: every masked
  // pixel becomes 0 and the transparent colour is dropped. Nothing while
  // mask_prepared.
  void masked_pixels_clear();

  // ---- Composition and shape ----
  // Shows transparency as squares of the size, white and 0xE0E0E0: 32-bit
  // pixels are blended over them, key pixels (16 bits or more) take them.
  bool checkerboard_apply(int square);
  // Copies width x height pixels of source at (sx, sy) to (dx, dy), clipped
  // to both bitmaps. With composite, a 32-bit destination blends the source
  // over itself and a keyed destination skips source pixels equal to its
  // key. Depths may differ when this bitmap has 16 bits or more (pixels
  // travel as colours); a palette destination needs the source's depth.
  bool blit(const Bitmap& source, int sx, int sy, int dx, int dy, int width, int height, bool composite);
  // The rectangle (inclusive) clipped to the bitmap, copied into target with
  // the palette, the key and the transparent colour.
  bool crop_into(const Rect& rect, Bitmap* target) const;
  bool crop(const Rect& rect);
  // 32 bits only: a 24-bit copy in which pixels with alpha below threshold
  // take the key colour (above 0xFFFFFF: kDefaultKeyColor), keyed with it.
  bool flatten_to_key(Bitmap* target, int threshold, uint32_t key_color);
  // 32 bits only: a 24-bit copy of the pixels put over the background
  // (above 0xFFFFFF: white).
  bool flatten_on_color(Bitmap* target, uint32_t background);

  // ---- Colour statistics ----
  // The average colour of the visible pixels, cached until a pixel changes;
  // black for an empty bitmap.
  Color average_color_get();

  // ---- Resampling (area averaging) ----
  // Sizes below 1 become 1; kBitmapUnchanged keeps the bitmap's. Target
  // null: the result replaces this bitmap. The flags are reserved.
  bool resample(int width, int height, int bits, double scale, Bitmap* target, int flags);
  bool resample_32(int width, int height, double scale, Bitmap* target, bool premultiply);

 private:
  // Copies the palette entries, the key and the transparent colour.
  void palette_copy_to(Bitmap* target) const;
  bool palette_grow(int count);
  uint8_t* mask_row(int y) const;
  // Installs a finished bitmap in target (null: this one).
  void result_store(Bitmap* target, Bitmap& result);
};

// Pixel access on any pixel array of a given size and depth; the sign of
// height gives the row order as in a DIB.
uint32_t dib_pixel_get(const void* pixels, int width, int height, int bits, int x, int y);
void dib_pixel_set(void* pixels, int width, int height, int bits, int x, int y, uint32_t value);
// (width + 7) / 8 rounded up to an even count: the rows of the
// device-dependent 1-bit masks that icons are made with.
int dib_mask_row_bytes(int width);
// Puts the 14-byte BMP file header in front of a packed DIB unless it already
// begins with "BM". False (nothing changed) when the DIB cannot be read.
bool bmp_file_header_prepend(String* dib);
// Whether a BMP file is safe to give to the image library: the headers it
// reads, the palette, and the rows (or, for run-length encoded rows, their
// start) lie inside the bytes, and the decoded image stays below
// kImageBytesMax.
bool bmp_file_check(const uint8_t* bytes, int64_t length);

// The largest decoded image the program accepts (256 MiB of pixels): a
// small file may claim any size, and the pixels are allocated before they
// are read.
constexpr int64_t kImageBytesMax = int64_t{1} << 28;
// Whether an image of that size stays within kImageBytesMax at 32 bits per
// pixel (false for sizes that are not positive).
inline bool image_pixels_acceptable(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kImageBytesMax && height <= kImageBytesMax &&
         width * height <= kImageBytesMax / 4;
}
