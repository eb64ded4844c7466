// Tiny image files the tests make themselves: PNG (palette with a
// transparent entry, and RGBA) written chunk by chunk over zlib, GIF written
// with literal-only LZW codes, BMP and icon files from packed DIBs, and the
// EXIF orientation segment put into a JPEG.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/tw_string.h"
#include "draw/tw_bitmap.h"

namespace fixtures {

using Bytes = std::string;

inline void put_u16_le(Bytes& b, uint32_t v) {
  b.push_back(static_cast<char>(v));
  b.push_back(static_cast<char>(v >> 8));
}
inline void put_u32_le(Bytes& b, uint32_t v) {
  put_u16_le(b, v);
  put_u16_le(b, v >> 16);
}
inline void put_u16_be(Bytes& b, uint32_t v) {
  b.push_back(static_cast<char>(v >> 8));
  b.push_back(static_cast<char>(v));
}
inline void put_u32_be(Bytes& b, uint32_t v) {
  put_u16_be(b, v >> 16);
  put_u16_be(b, v);
}

inline String S(const Bytes& b) { return String(b.data(), static_cast<int>(b.size())); }
inline Bytes B(const String& s) { return Bytes(s.data ? s.data : "", static_cast<size_t>(s.length)); }

// ---- PNG ----

inline void png_chunk(Bytes& out, const char* type, const Bytes& data) {
  put_u32_be(out, static_cast<uint32_t>(data.size()));
  Bytes typed = std::string(type, 4) + data;
  out += typed;
  put_u32_be(out, static_cast<uint32_t>(
                      crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

// rows: each row's filter byte 0 is added here.
inline Bytes png_file(int width, int height, int bit_depth, int color_type, const std::vector<Bytes>& rows,
                      const Bytes& palette = "", const Bytes& trns = "") {
  Bytes out("\x89PNG\r\n\x1a\n", 8);
  Bytes ihdr;
  put_u32_be(ihdr, static_cast<uint32_t>(width));
  put_u32_be(ihdr, static_cast<uint32_t>(height));
  ihdr += static_cast<char>(bit_depth);
  ihdr += static_cast<char>(color_type);
  ihdr += Bytes(3, '\0');
  png_chunk(out, "IHDR", ihdr);
  if (!palette.empty()) png_chunk(out, "PLTE", palette);
  if (!trns.empty()) png_chunk(out, "tRNS", trns);
  Bytes raw;
  for (const Bytes& r : rows) raw += '\0' + r;
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(packed_size, '\0');
  compress(reinterpret_cast<Bytef*>(&packed[0]), &packed_size, reinterpret_cast<const Bytef*>(raw.data()),
           static_cast<uLong>(raw.size()));
  packed.resize(packed_size);
  png_chunk(out, "IDAT", packed);
  png_chunk(out, "IEND", "");
  return out;
}

// A 4 x 2 palette PNG: red, green, blue, and entry 3 (white) fully
// transparent; rows 0 1 2 3 / 3 2 1 0.
inline Bytes palette_png() {
  Bytes palette("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12);
  Bytes trns("\xFF\xFF\xFF\x00", 4);
  return png_file(4, 2, 8, 3, {Bytes("\x00\x01\x02\x03", 4), Bytes("\x03\x02\x01\x00", 4)}, palette, trns);
}

// An RGBA PNG of one colour (red, green, blue, alpha).
inline Bytes rgba_png(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  Bytes px;
  px += static_cast<char>(r);
  px += static_cast<char>(g);
  px += static_cast<char>(b);
  px += static_cast<char>(a);
  std::vector<Bytes> rows;
  Bytes row;
  for (int x = 0; x < width; ++x) row += px;
  for (int y = 0; y < height; ++y) rows.push_back(row);
  return png_file(width, height, 8, 6, rows);
}

// ---- GIF ----

// A GIF of 2-bit indexes into a 4-entry colour table (r, g, b triples);
// transparent: the index of the transparent colour or -1. The LZW codes are
// all literals, with a clear code before every second one, so the code
// width stays 3 bits.
inline Bytes gif_file(int width, int height, const Bytes& colors, const std::vector<int>& indexes,
                      int transparent = -1) {
  Bytes out("GIF89a", 6);
  put_u16_le(out, static_cast<uint32_t>(width));
  put_u16_le(out, static_cast<uint32_t>(height));
  out += static_cast<char>(0x80 | 0x01);  // global table of 4 entries
  out += '\0';
  out += '\0';
  out += colors;
  if (transparent >= 0) {
    out += Bytes("\x21\xF9\x04\x01\x00\x00", 6);
    out += static_cast<char>(transparent);
    out += '\0';
  }
  out += '\x2C';
  put_u16_le(out, 0);
  put_u16_le(out, 0);
  put_u16_le(out, static_cast<uint32_t>(width));
  put_u16_le(out, static_cast<uint32_t>(height));
  out += '\0';
  out += '\x02';  // LZW minimum code size
  std::vector<int> codes;
  for (size_t i = 0; i < indexes.size(); ++i) {
    if (i % 2 == 0) codes.push_back(4);  // clear
    codes.push_back(indexes[i]);
  }
  codes.push_back(5);  // end of information
  Bytes data;
  uint32_t acc = 0;
  int bits = 0;
  for (int c : codes) {
    acc |= static_cast<uint32_t>(c) << bits;
    bits += 3;
    while (bits >= 8) {
      data += static_cast<char>(acc & 0xFF);
      acc >>= 8;
      bits -= 8;
    }
  }
  if (bits > 0) data += static_cast<char>(acc & 0xFF);
  for (size_t at = 0; at < data.size(); at += 255) {
    Bytes block = data.substr(at, 255);
    out += static_cast<char>(block.size());
    out += block;
  }
  out += '\0';
  out += '\x3B';
  return out;
}

// ---- BMP and icons ----

inline Bytes bmp_file(const Bitmap& bitmap) {
  String file = bitmap.dib;
  bmp_file_header_prepend(&file);
  return B(file);
}

// A bitmap filled by a function of (x, y) giving the raw pixel value.
template <class F>
Bitmap bitmap_filled(int width, int height, int bits, F value) {
  Bitmap b;
  b.create(width, height, bits);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) b.pixel_set(x, y, value(x, y));
  }
  return b;
}

// The image of an icon entry made from a bitmap: its DIB with the height
// doubled, bottom-up rows and an AND mask of zeros.
inline Bytes icon_dib(const Bitmap& bitmap) {
  int h = bitmap.pixel_height();
  Bytes out = B(bitmap.dib).substr(0, static_cast<size_t>(bitmap.pixel_offset));
  int32_t doubled = 2 * h;
  std::memcpy(&out[8], &doubled, 4);
  for (int y = h - 1; y >= 0; --y) {
    out.append(reinterpret_cast<const char*>(bitmap.row(y)), static_cast<size_t>(bitmap.row_size()));
  }
  out += Bytes(static_cast<size_t>((bitmap.width + 31) / 32 * 4 * h), '\0');
  return out;
}

struct IconImage {
  int width;
  int height;
  int bits;
  Bytes data;
};

inline Bytes icon_file(const std::vector<IconImage>& images) {
  Bytes out;
  put_u16_le(out, 0);
  put_u16_le(out, 1);
  put_u16_le(out, static_cast<uint32_t>(images.size()));
  uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
  for (const IconImage& i : images) {
    out += static_cast<char>(i.width >= 256 ? 0 : i.width);
    out += static_cast<char>(i.height >= 256 ? 0 : i.height);
    out += static_cast<char>(i.bits <= 8 ? (1 << i.bits) & 0xFF : 0);
    out += '\0';
    put_u16_le(out, 1);
    put_u16_le(out, static_cast<uint32_t>(i.bits));
    put_u32_le(out, static_cast<uint32_t>(i.data.size()));
    put_u32_le(out, offset);
    offset += static_cast<uint32_t>(i.data.size());
  }
  for (const IconImage& i : images) out += i.data;
  return out;
}

// ---- JPEG ----

// The JPEG with an APP1 Exif segment holding one Orientation tag put right
// after its start-of-image marker.
inline Bytes jpeg_with_orientation(const Bytes& jpeg, int orientation) {
  Bytes tiff("II*\0", 4);
  put_u32_le(tiff, 8);    // first directory
  put_u16_le(tiff, 1);    // one entry
  put_u16_le(tiff, 274);  // Orientation
  put_u16_le(tiff, 3);    // SHORT
  put_u32_le(tiff, 1);
  put_u16_le(tiff, static_cast<uint32_t>(orientation));
  put_u16_le(tiff, 0);
  put_u32_le(tiff, 0);  // no next directory
  Bytes segment("\xFF\xE1", 2);
  put_u16_be(segment, static_cast<uint32_t>(2 + 6 + tiff.size()));
  segment += Bytes("Exif\0\0", 6) + tiff;
  return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

// A TIFF structure for an EXIF payload whose first directory claims 65535
// entries but holds one, the Orientation 6.
inline Bytes exif_tiff_overlong() {
  Bytes tiff("II*\0", 4);
  put_u32_le(tiff, 8);
  put_u16_le(tiff, 0xFFFF);
  put_u16_le(tiff, 274);
  put_u16_le(tiff, 3);
  put_u32_le(tiff, 1);
  put_u16_le(tiff, 6);
  put_u16_le(tiff, 0);
  return tiff;
}

// A simple WebP file (RIFF, WEBP, one VP8 chunk) made extended, with an
// EXIF chunk after the image.
inline Bytes webp_with_exif(const Bytes& simple, int width, int height, const Bytes& exif) {
  Bytes x("VP8X", 4);
  put_u32_le(x, 10);
  x += '\x08';  // EXIF present
  x += Bytes(3, '\0');
  put_u16_le(x, static_cast<uint32_t>(width - 1));
  x += '\0';
  put_u16_le(x, static_cast<uint32_t>(height - 1));
  x += '\0';
  Bytes e("EXIF", 4);
  put_u32_le(e, static_cast<uint32_t>(exif.size()));
  e += exif;
  if (e.size() % 2) e += '\0';
  Bytes body = Bytes("WEBP", 4) + x + simple.substr(12) + e;
  Bytes file("RIFF", 4);
  put_u32_le(file, static_cast<uint32_t>(body.size()));
  return file + body;
}

// ---- Seeds of the fuzz tests ----

struct Seed {
  const char* name;
  Bytes bytes;
};

// Small sound files of every kind the readers take: BMP files of each depth
// and header form, an icon with a DIB and a PNG image, PNG, GIF and a JPEG
// (made by the caller's encoder, passed in) with an orientation tag.
inline std::vector<Seed> fuzz_seeds(const Bytes& jpeg) {
  std::vector<Seed> seeds;
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    Bitmap b = bitmap_filled(5, 3, bits, [bits](int x, int y) {
      return static_cast<uint32_t>((x * 7 + y * 3) * 0x1234567u) & (bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1);
    });
    if (bits <= 8) b.palette_entry_set(1, Color::from_rgb(200, 100, 50));
    seeds.push_back({bits == 1    ? "bmp1"
                     : bits == 4  ? "bmp4"
                     : bits == 8  ? "bmp8"
                     : bits == 16 ? "bmp16"
                     : bits == 24 ? "bmp24"
                                  : "bmp32",
                     bmp_file(b)});
  }
  Bytes core;
  put_u32_le(core, 12);
  put_u16_le(core, 3);
  put_u16_le(core, 2);
  put_u16_le(core, 1);
  put_u16_le(core, 4);
  core += Bytes(48, '\x40');
  core += Bytes("\x01\x23\0\0\x45\x67\0\0", 8);
  String core_file = S(core);
  bmp_file_header_prepend(&core_file);
  seeds.push_back({"bmp_core", B(core_file)});
  Bitmap icon32 = bitmap_filled(4, 4, 32, [](int x, int) { return x ? 0xFF102030u : 0x00000000u; });
  seeds.push_back({"ico", icon_file({{4, 4, 32, icon_dib(icon32)}, {2, 2, 32, rgba_png(2, 2, 9, 8, 7, 128)}})});
  seeds.push_back({"png_palette", palette_png()});
  seeds.push_back({"gif", gif_file(3, 2, Bytes("\xFF\0\0\0\xFF\0\0\0\xFF\xFF\xFF\xFF", 12), {0, 1, 2, 3, 2, 1}, 3)});
  seeds.push_back({"jpeg_exif", jpeg});
  return seeds;
}

}  // namespace fixtures
