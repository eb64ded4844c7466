// The thin wrapper over the image library (FreeImage): the one place of the
// program that includes its header, and that opens the library, on first
// use.
// It offers the image object the image door works on, multi-page files in
// memory, format detection and the library's version, under the program's
// own names; the library's numbers for formats, flags and filters are kept,
// since the callers pass them through.
//
// Every call runs inside a guard: an exception inside the library is a
// failure of the call, never a crash of the program.
#pragma once

#include <cstdint>

#include "core/tw_string.h"
#include "draw/tw_color.h"

// ---- Formats, flags and filters of the library ----

constexpr int kImageFormatUnknown = -1;
constexpr int kImageFormatBmp = 0;
constexpr int kImageFormatIco = 1;
constexpr int kImageFormatJpeg = 2;
constexpr int kImageFormatKoala = 4;
constexpr int kImageFormatPcx = 10;
constexpr int kImageFormatPng = 13;
constexpr int kImageFormatTiff = 18;
constexpr int kImageFormatPsd = 20;
constexpr int kImageFormatGif = 25;
constexpr int kImageFormatJ2k = 30;
constexpr int kImageFormatJp2 = 31;
constexpr int kImageFormatRaw = 34;
constexpr int kImageFormatWebp = 35;
constexpr int kImageFormatJxr = 36;

// Load flags.
constexpr int kImageLoadIcoMakeAlpha = 0x1;    // icons: the AND mask becomes the alpha channel
constexpr int kImageLoadPngIgnoreGamma = 0x1;  // PNG: no gamma correction
constexpr int kImageLoadJpegAccurate = 0x2;    // JPEG: accurate decoding
constexpr int kImageLoadHeaderOnly = 0x8000;   // the header only (where the format can)

// Save flags.
constexpr int kImageSaveJpegOptimize = 0x20000;
constexpr int kImageSaveJpegBaseline = 0x40000;
constexpr int kImageSaveJpegProgressive = 0x2000;
constexpr int kImageSaveJpegSubsampling411 = 0x1000;
constexpr int kImageSaveJpegSubsampling420 = 0x4000;
constexpr int kImageSaveJpegSubsampling422 = 0x8000;
constexpr int kImageSaveJpegSubsampling444 = 0x10000;
constexpr int kImageSavePngBestCompression = 9;

// Rescaling filters.
constexpr int kImageFilterBox = 0;
constexpr int kImageFilterBilinear = 2;
constexpr int kImageFilterCatmullRom = 4;

// Colour quantisers.
constexpr int kImageQuantizeWu = 0;
constexpr int kImageQuantizeNeuQuant = 1;
constexpr int kImageQuantizeLossless = 2;  // only images of at most 256 colours

// ---- The image object ----

// One decoded image. Rows are the library's: scan_line(0) is the bottom row,
// each scan_width() bytes; pixels of 24 and 32 bits are stored blue, green,
// red (, alpha), as in a DIB.
class Image {
 public:
  Image();
  ~Image();
  Image(const Image& other);
  Image& operator=(const Image& other);

  bool is_valid() const;
  void clear();

  int width() const;
  int height() const;
  int bits() const;
  int scan_width() const;
  // Whether the pixels are of the ordinary kind (1 to 32 bits per pixel,
  // palette or colours), rather than 16-bit grey, 48/64-bit colour or
  // floating point.
  bool is_standard() const;
  // Converts an image of another kind to the ordinary kind (16-bit grey to
  // 8, 48 to 24, 64 to 32 bits).
  bool standardize();
  // Whether a 16-bit image holds 5 bits of green (not 6).
  bool is_555() const;
  uint8_t* scan_line(int y) const;
  // The palette's entries (blue, green, red, 0) and their count.
  const uint8_t* palette() const;
  int palette_size() const;
  Color palette_color(int index) const;
  bool palette_color_set(int index, Color color);
  // The transparent palette index, -1 for none.
  int transparent_index() const;
  void transparent_index_set(int index);
  bool pixel_index(int x, int y, uint8_t* out) const;

  // ---- Changes: each false (the image unchanged) when the library refuses ----
  bool color_quantize(int quantizer);
  bool convert_to_8_bits();
  bool convert_to_16_bits_565();
  bool convert_to_16_bits_555();
  bool convert_to_24_bits();
  bool convert_to_32_bits();
  bool flip_horizontal();
  bool flip_vertical();
  // Counter-clockwise degrees.
  bool rotate(double angle);
  bool rescale(int width, int height, int filter);

  // ---- Loading and saving ----
  // Decodes bytes of the given format; the image is emptied first.
  bool load_memory(const void* bytes, int length, int format, int flags);
  // Encodes into out; a failure leaves out empty.
  bool save_memory(int format, int flags, String* out);
  // The first value of a SHORT tag of the EXIF main directory (model 1),
  // and a tag of one SHORT value put there.
  bool exif_short_get(const char* key, int tag_id, int* value) const;
  bool exif_short_set(const char* key, int tag_id, int value);

 private:
  friend class MultiPageImage;
  void* image_ = nullptr;  // the library's bitmap (FIBITMAP), or null
};

// A multi-page file (TIFF, GIF, icon) decoded from bytes the caller keeps
// until close (or the destructor).
class MultiPageImage {
 public:
  MultiPageImage() = default;
  ~MultiPageImage() { close(); }
  MultiPageImage(const MultiPageImage&) = delete;
  MultiPageImage& operator=(const MultiPageImage&) = delete;

  bool open(const void* bytes, int length, int format, int flags);
  void close();
  int page_count() const;
  // A copy of the page; false when it cannot be decoded.
  bool page_copy(int page, Image* out);

 private:
  void* memory_ = nullptr;
  void* pages_ = nullptr;
};

// The library's format of the bytes, kImageFormatUnknown when it knows none
// (or the bytes are empty).
int image_library_format_of(const void* bytes, int length);
// The format for a format name ("png") or a file name's extension.
int image_library_format_from_name(const char* name);
// Whether the format can be read for its header only.
bool image_library_header_only_supported(int format);
// The size and depth the header of the bytes promises, read without pixels;
// false when the format cannot be read that way or the header is unreadable.
bool image_library_header_read(const void* bytes, int length, int format, int flags, int* width, int* height,
                               int* bits);
// The version of the linked library, "%d.%d.%d".
const char* image_library_version_text();
