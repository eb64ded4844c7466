// Clipboard images between the packed DIBs of CF_DIB / CF_DIBV5 and the
// image files other programs exchange (image/bmp, image/png).
//
// A packed DIB is a header (BITMAPCOREHEADER, BITMAPINFOHEADER or one of its
// longer forms up to BITMAPV5HEADER), the three colour masks after a 40-byte
// header with BI_BITFIELDS, the colour table, then the rows, each padded to
// four bytes, bottom-up unless the height is negative.
//
// Everything here reads outside input: every size and offset is checked
// against the data, nothing is read past it, and images above max_pixels
// (or, for PNG, wider or taller than cairo's 32767) are refused. Every
// function returns false with *out empty when it refuses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// 64 Mi pixels: 256 MiB as a 32-bit DIB.
constexpr uint64_t kClipboardImageMaxPixels = uint64_t{1} << 26;

// The DIB behind a 14-byte BITMAPFILEHEADER whose bfOffBits points past the
// header, the masks and the colour table.
bool bmp_file_from_dib(const std::string& dib, std::string* out, uint64_t max_pixels = kClipboardImageMaxPixels);
// The packed DIB of a BMP file: the file header stripped, and a gap between
// the colour table and the rows (bfOffBits further on) closed. Refused:
// no "BM", a header size that is none of the known ones or lies beyond the
// data, rows missing, compression other than BI_RGB and BI_BITFIELDS.
bool dib_from_bmp_file(const std::string& bmp, std::string* out, uint64_t max_pixels = kClipboardImageMaxPixels);
// The DIB as a PNG (cairo's writer, ARGB). Depths 1, 4, 8, 16, 24 and 32;
// 16 and 32 bits with BI_BITFIELDS masks. A 32-bit DIB whose fourth bytes
// (or alpha mask) are all zero is opaque; otherwise they are its alpha.
bool png_from_dib(const std::string& dib, std::string* out, uint64_t max_pixels = kClipboardImageMaxPixels);
// A PNG as a 32-bit BI_RGB bottom-up DIB with a BITMAPINFOHEADER, alpha in
// the fourth byte of each pixel (not premultiplied), as Windows programs
// put it on the clipboard.
bool dib_from_png(const std::string& png, std::string* out, uint64_t max_pixels = kClipboardImageMaxPixels);

// Other image files (JPEG, GIF, TIFF, WebP, ...) are read by a decoder the
// drawing layer installs at start-up (this layer has no image library):
// targets names the selection targets it reads, in the order they are
// preferred, and decode turns one such file into a packed DIB, false with
// *dib empty when it cannot. PNG and BMP stay this layer's own and are
// preferred. Without a decoder only PNG and BMP are read.
struct ClipboardImageDecoder {
  std::vector<std::string> targets;
  bool (*decode)(const std::string& bytes, std::string* dib) = nullptr;
};
// Installs (a decoder without decode: removes) the decoder.
void clipboard_image_decoder_set(const ClipboardImageDecoder& decoder);
// The installed decoder (decode null when none).
ClipboardImageDecoder clipboard_image_decoder_get();
