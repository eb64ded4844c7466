/*
 * Checks Bitmap in memory, without drawing to a device: how packed DIBs are laid out and read, and
 * what pixel, palette, mask, blit and resample operations give. Inputs come from create, from a
 * fixture that fills a bitmap by a function of x and y, or from dib_bytes, which can put a wrong
 * value in a chosen header field. Values of 24 and 32 bits read 0xAABBGGRR, while the stored bytes
 * run blue, green, red, alpha. Tests share no bitmaps, but checks inside a test build on earlier
 * steps, so their order matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "draw/tests/draw_test_support.h"
#include "draw/tests/image_fixtures.h"
#include "draw/tw_bitmap.h"

namespace {

using fixtures::Bytes;

// Copies instead of casting, because fields such as the file size at offset 2 aren't aligned to
// four bytes. The caller keeps at + 4 within the string; nothing checks it here.
uint32_t u32_in(const String& s, int at) {
  uint32_t v;
  std::memcpy(&v, s.data + at, 4);
  return v;
}

// A packed DIB with a 40-byte header; extra bytes follow the header and
// rows bytes (0x11 each) follow them.
Bytes dib_bytes(int32_t width, int32_t height, int bits, uint32_t compression, uint32_t used, const Bytes& extra,
                size_t rows) {
  // The fields follow the order of BITMAPINFOHEADER. Signed sizes are cast to unsigned, so a
  // height of -1 is stored as 0xFFFFFFFF and still reads back as a top-down bitmap.
  Bytes b;
  fixtures::put_u32_le(b, 40);
  fixtures::put_u32_le(b, static_cast<uint32_t>(width));
  fixtures::put_u32_le(b, static_cast<uint32_t>(height));
  fixtures::put_u16_le(b, 1);
  fixtures::put_u16_le(b, static_cast<uint32_t>(bits));
  fixtures::put_u32_le(b, compression);
  fixtures::put_u32_le(b, 0);
  fixtures::put_u32_le(b, 0);
  fixtures::put_u32_le(b, 0);
  // The count of used palette colours, at byte 32 of the header. Zero stands for the full 2^bits
  // entries at palette depths.
  fixtures::put_u32_le(b, used);
  fixtures::put_u32_le(b, 0);
  return b + extra + Bytes(rows, '\x11');
}

TEST(Bitmap, CreateLaysOutATopDownPackedDib) {
  Bitmap b;
  ASSERT_TRUE(b.create(5, 3, 8));
  EXPECT_EQ(b.palette_count, 256);
  EXPECT_EQ(b.palette_entry_size, 4);
  // Five 1-byte pixels are padded to a multiple of four bytes, so the three rows take 24 bytes.
  EXPECT_EQ(b.row_size(), 8);
  EXPECT_EQ(b.pixel_offset, 40 + 1024);
  EXPECT_EQ(b.dib.length, 40 + 1024 + 24);
  // The stored height keeps its sign, negative for top-down; callers that need a row count use
  // pixel_height instead.
  EXPECT_EQ(b.height, -3);
  EXPECT_TRUE(b.is_top_down());
  EXPECT_EQ(b.key, -1);

  // 32 bits: the rows of a cairo ARGB32 surface, blue green red alpha.
  Bitmap c;
  ASSERT_TRUE(c.create(3, 2, 32));
  EXPECT_EQ(c.row_stride(), 12);
  EXPECT_EQ(c.row(0), c.pixels());
  c.pixel_set(1, 1, Color::from_rgba(0x10, 0x20, 0x30, 0x40).word());
  // Row 1 starts after 12 bytes and column 1 after 4 more.
  const uint8_t* p = c.pixels() + 12 + 4;
  EXPECT_EQ(p[0], 0x30);
  EXPECT_EQ(p[1], 0x20);
  EXPECT_EQ(p[2], 0x10);
  EXPECT_EQ(p[3], 0x40);

  for (int bad : {0, 2, 3, 12, 48}) EXPECT_FALSE(Bitmap().create(2, 2, bad)) << bad;
  EXPECT_FALSE(b.create(0, 5, 24));
  // A refused create empties the bitmap, although b held a valid 5 x 3 image before.
  EXPECT_TRUE(b.is_empty());
  EXPECT_FALSE(b.create(5, -1, 24));
  // The rows alone would need 100000 * 4 * 100000 = 40,000,000,000 bytes, more than an int length
  // can hold.
  EXPECT_FALSE(b.create(100000, 100000, 32));
}

TEST(Bitmap, PixelValuesAtEveryDepth) {
  struct Case {
    int bits;
    uint32_t a, b;
    int row_bytes_for_9;
  } cases[] = {
      {1, 1, 0, 4},
      {4, 0xA, 0x5, 8},
      {8, 0xC8, 0x07, 12},
      {16, 0x7C1F, 0x03E0, 20},
      {24, 0x123456, 0xABCDEF, 28},
      {32, 0x80123456, 0xFFABCDEF, 36},
  };
  for (const Case& c : cases) {
    Bitmap b;
    ASSERT_TRUE(b.create(9, 4, c.bits)) << c.bits;
    // Nine pixels show the padding at these depths: 9 bits fill 2 bytes and round up to 4, 27
    // bytes round up to 28, and 36 bytes need none.
    EXPECT_EQ(b.row_size(), c.row_bytes_for_9) << c.bits;
    for (int y = 0; y < 4; ++y) {
      // Values change between neighbours and shift from row to row, so a write that spills into an
      // adjacent pixel of the same byte, or a wrong row address, shows up when reading back.
      for (int x = 0; x < 9; ++x) b.pixel_set(x, y, (x + y) % 3 == 0 ? c.a : c.b);
    }
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 9; ++x) EXPECT_EQ(b.pixel_get(x, y), (x + y) % 3 == 0 ? c.a : c.b) << c.bits;
    }
    // Outside the bitmap nothing is read or written.
    b.pixel_set(9, 0, c.a);
    b.pixel_set(-1, 0, c.a);
    EXPECT_EQ(b.pixel_get(9, 0), 0u);
    // Rows run from 0 to 3, so row 4 is the first one past the end.
    EXPECT_EQ(b.pixel_get(0, 4), 0u);
  }
  // Sub-byte depths hold the leftmost pixel in the high bits.
  Bitmap one;
  one.create(9, 1, 1);
  one.pixel_set(0, 0, 1);
  one.pixel_set(8, 0, 1);
  EXPECT_EQ(one.pixels()[0], 0x80);
  // Pixel 8 is the first one of the second byte, so it sits in that byte's highest bit.
  EXPECT_EQ(one.pixels()[1], 0x80);
  Bitmap four;
  four.create(3, 1, 4);
  four.pixel_set(0, 0, 0xA);
  four.pixel_set(1, 0, 0x5);
  EXPECT_EQ(four.pixels()[0], 0xA5);
}

TEST(Bitmap, ColoursOfPixelsAndThePalette) {
  Bitmap p;
  p.create(2, 1, 8);
  EXPECT_TRUE(p.palette_entry_set(7, rgb(10, 20, 30)));
  p.pixel_set(1, 0, 7);
  EXPECT_EQ(p.pixel_color_get(1, 0), rgb(10, 20, 30));
  const uint8_t* entry = p.palette_get() + 7 * 4;
  // Palette entries are stored blue, green, red, so byte 0 holds the 30 and byte 2 the 10.
  EXPECT_EQ(entry[0], 30);
  EXPECT_EQ(entry[2], 10);
  EXPECT_FALSE(p.palette_entry_set(256, rgb(1, 1, 1)));

  Bitmap s;
  s.create(1, 1, 16);
  // Without a palette the index is itself taken as a pixel value: 0x7C00 is full red in the 5-5-5
  // layout, and its 31 widens to 255.
  EXPECT_EQ(s.palette_entry_get(0x7C00), rgb(255, 0, 0));
  EXPECT_FALSE(s.palette_entry_set(0, rgb(1, 1, 1)));
  Bitmap t;
  t.create(1, 1, 32);
  // In a 32-bit value the low byte is red, so 0x80102030 gives red 0x30, green 0x20 and blue 0x10.
  EXPECT_EQ(t.palette_entry_get(0x80102030), rgb(0x30, 0x20, 0x10));

  // A DIB whose palette is shorter than 2^bits grows it on demand.
  Bytes palette(8, '\0');
  Bitmap g;
  ASSERT_TRUE(g.from_string(string_of(dib_bytes(4, 1, 8, 0, 2, palette, 4))));
  EXPECT_EQ(g.palette_count, 2);
  // The DIB has two entries, so index 5 has no colour, although an 8-bit pixel could hold it.
  EXPECT_TRUE(g.palette_entry_get(5).is_none());
  // Pixel value and key are set to 9 before that entry exists; both must survive the growth of the
  // palette.
  g.pixel_set(0, 0, 9);
  g.key_set(9);
  EXPECT_TRUE(g.palette_entry_set(9, rgb(1, 2, 3)));
  EXPECT_EQ(g.palette_count, 256);
  // The header's used-colour count must follow the growth, or the DIB would be read with its rows
  // at the old place: 40 + 2 * 4 = 48 instead of 40 + 1024 = 1064.
  EXPECT_EQ(u32_in(g.dib, 32), 256u);
  EXPECT_EQ(g.pixel_get(0, 0), 9u);  // the rows moved with the palette
  EXPECT_EQ(g.pixel_color_get(0, 0), rgb(1, 2, 3));
  EXPECT_EQ(g.key, 9);

  // Key and transparent colour.
  p.key_set(7);
  EXPECT_EQ(p.transparent_color, rgb(10, 20, 30).word());
  // On a palette bitmap the key is an index, so setting its colour rewrites entry 7 and leaves the
  // pixels alone.
  p.key_color_set(rgb(0, 0, 99));
  EXPECT_EQ(p.palette_entry_get(7), rgb(0, 0, 99));
}

TEST(Bitmap, ReadsEveryHeaderFormAndRowOrder) {
  // A bottom-up 24-bit DIB: the last stored row is the top row.
  Bytes rows;
  rows += Bytes("\x01\x02\x03\x04\x05\x06\0\0", 8);  // bottom row
  rows += Bytes("\x0A\x0B\x0C\x0D\x0E\x0F\0\0", 8);  // top row
  Bytes dib = dib_bytes(2, 2, 24, 0, 0, "", 0) + rows;
  Bitmap b;
  ASSERT_TRUE(b.from_string(string_of(dib)));
  EXPECT_FALSE(b.is_top_down());
  // The stride is negative because row 0 is stored last and the next row down lies 8 bytes before
  // it.
  EXPECT_EQ(b.row_stride(), -8);
  // The first stored byte becomes the highest of the value: 0A 0B 0C reads as 0x0A0B0C.
  EXPECT_EQ(b.pixel_get(0, 0), 0x0A0B0Cu);
  EXPECT_EQ(b.pixel_get(1, 1), 0x040506u);

  // A 12-byte core header with a palette of 3-byte entries.
  Bytes core;
  fixtures::put_u32_le(core, 12);
  // A core header has 16-bit fields: width 3, height 1, one plane, one bit per pixel.
  fixtures::put_u16_le(core, 3);
  fixtures::put_u16_le(core, 1);
  fixtures::put_u16_le(core, 1);
  fixtures::put_u16_le(core, 1);
  core += Bytes("\x00\x00\x00\xFF\x80\x40", 6);
  core += Bytes("\x40\0\0\0", 4);  // pixels 0 1 0
  ASSERT_TRUE(b.from_string(string_of(core)));
  EXPECT_EQ(b.palette_entry_size, 3);
  // 12 header bytes and two 3-byte entries put the rows at 18.
  EXPECT_EQ(b.pixel_offset, 18);
  // Entry 1 is stored as FF 80 40, which is blue, green, red, so the colour has red 0x40 and blue
  // 0xFF.
  EXPECT_EQ(b.pixel_color_get(1, 0), rgb(0x40, 0x80, 0xFF));
  EXPECT_EQ(b.pixel_color_get(0, 0), rgb(0, 0, 0));

  // The standard bit fields after a 40-byte header, and inside a V5 header.
  Bytes fields;
  // The masks stand in the order red, green, blue. They match the usual byte layout of 32-bit
  // pixels, which is the one the reader accepts.
  fixtures::put_u32_le(fields, 0xFF0000);
  fixtures::put_u32_le(fields, 0xFF00);
  fixtures::put_u32_le(fields, 0xFF);
  ASSERT_TRUE(b.from_string(string_of(dib_bytes(1, -1, 32, 3, 0, fields, 4))));
  // The three masks lie between header and rows: 40 + 12 = 52.
  EXPECT_EQ(b.pixel_offset, 52);
  // In a V5 header the masks sit at the same byte 40 but count as part of the header: 40 + 12 + 72
  // = 124, where the rows then begin.
  Bytes v5 = dib_bytes(1, 1, 32, 3, 0, fields + Bytes(72, '\0'), 4);
  // Changes the low byte of the size field from 40 to 124; its other three bytes are already zero.
  v5[0] = static_cast<char>(124);
  ASSERT_TRUE(b.from_string(string_of(v5)));
  EXPECT_EQ(b.pixel_offset, 124);
}

TEST(Bitmap, RefusesDamagedDibsBeforeReadingThem) {
  Bytes odd_fields(12, '\x01');
  struct Case {
    const char* what;
    Bytes dib;
  } cases[] = {
      {"twelve bytes only", Bytes(12, '\0')},
      {"unknown header size",
       [] {
         // The low byte of the size field turns the 40-byte header into one of 41 bytes, a size
         // that no known header form has.
         Bytes d = dib_bytes(1, 1, 24, 0, 0, "", 4);
         d[0] = 41;
         return d;
       }()},
      {"header longer than the bytes", dib_bytes(1, 1, 24, 0, 0, "", 0).substr(0, 30)},
      {"zero width", dib_bytes(0, 1, 24, 0, 0, "", 4)},
      {"negative width", dib_bytes(-4, 1, 24, 0, 0, "", 16)},
      {"zero height", dib_bytes(1, 0, 24, 0, 0, "", 4)},
      {"smallest height", dib_bytes(1, INT32_MIN, 24, 0, 0, "", 4)},
      {"depth 7", dib_bytes(1, 1, 7, 0, 0, "", 4)},
      {"run-length rows", dib_bytes(1, 1, 8, 1, 0, Bytes(1024, '\0'), 4)},
      {"bit fields of another layout", dib_bytes(1, 1, 32, 3, 0, odd_fields, 4)},
      {"more colours than 2^bits", dib_bytes(1, 1, 1, 0, 3, Bytes(12, '\0'), 4)},
      {"palette past the end", dib_bytes(1, 1, 8, 0, 0, Bytes(100, '\0'), 0)},
      {"rows past the end", dib_bytes(4, 4, 24, 0, 0, "", 47)},
      {"huge rows promised", dib_bytes(0x7FFFFFFF, 0x7FFFFFFF, 32, 0, 0, "", 4)},
      {"huge palette promised for 24 bits", dib_bytes(1, 1, 24, 0, 0x7FFFFFFF, "", 4)},
  };
  // Some cases miss by a little: 4 x 4 pixels at 24 bits need 48 row bytes and get 47. Others aim
  // at the arithmetic: INT32_MIN has no positive counterpart, and the huge rows come to just under
  // 2^64 bytes, beyond a signed 64-bit number.
  for (const Case& c : cases) {
    Bitmap b;
    // The bitmap starts with an image in it, so the checks also prove that a refused DIB doesn't
    // leave the old one behind.
    b.create(3, 3, 8);
    EXPECT_FALSE(b.from_string(string_of(c.dib))) << c.what;
    EXPECT_TRUE(b.is_empty()) << c.what;
    EXPECT_EQ(b.dib.length, 0) << c.what;
  }
  Bitmap b;
  EXPECT_FALSE(b.from_bmp_file("BM", 2));
  EXPECT_FALSE(b.from_bmp_file("XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", 38));
  EXPECT_FALSE(b.from_dib_bytes(nullptr, 50));
}

TEST(Bitmap, BmpFilesAndTheirHeader) {
  // Two by two at 24 bits: 14 + 40 + 16 bytes, pixels at 54.
  Bitmap b = fixtures::bitmap_filled(2, 2, 24, [](int x, int y) { return static_cast<uint32_t>(0x100 * x + y + 1); });
  // Works on a copy of the DIB, since the header is put in front of the string in place.
  String file = b.dib;
  ASSERT_TRUE(bmp_file_header_prepend(&file));
  EXPECT_EQ(file.length, 70);
  EXPECT_EQ(std::string(file.data, 2), "BM");
  EXPECT_EQ(u32_in(file, 2), 70u);
  // Bytes 2 and 10 of a BMP file hold its total size and the start of the rows, here 14 + 40 = 54.
  EXPECT_EQ(u32_in(file, 10), 54u);
  EXPECT_TRUE(bmp_file_header_prepend(&file));  // already a file: unchanged
  EXPECT_EQ(file.length, 70);
  String junk("not a dib at all");
  EXPECT_FALSE(bmp_file_header_prepend(&junk));

  Bitmap back;
  ASSERT_TRUE(back.from_bmp_file(file.data, file.length));
  EXPECT_EQ(back.pixel_get(1, 1), 0x102u);
  // Reading a file drops its 14-byte header again, leaving just the packed DIB.
  EXPECT_EQ(back.dib.length, b.dib.length);

  // A file whose rows start later than its palette ends: the gap goes.
  Bytes gapped = bytes_of(file);
  // Six bytes between header and rows move the row start from 54 to 60, which is then patched in
  // at byte 10. The size field still says 70 for a file of 76 bytes, and the reader must accept
  // that.
  gapped.insert(54, "GAPGAP");
  uint32_t offset = 60;
  std::memcpy(&gapped[10], &offset, 4);
  ASSERT_TRUE(back.from_bmp_file(gapped.data(), static_cast<int>(gapped.size())));
  EXPECT_EQ(back.pixel_get(0, 0), 0x1u);
  EXPECT_EQ(back.pixel_get(1, 1), 0x102u);
}

TEST(Bitmap, CopyTakeAndClear) {
  Bitmap a = fixtures::bitmap_filled(3, 2, 24, [](int x, int y) { return static_cast<uint32_t>(x * 16 + y); });
  // The value 0x11 occurs at (1, 1) alone, as 1 * 16 + 1, so that is the pixel whose mask bit the
  // copy must show.
  a.key_set(0x11);
  a.mask_reset(true);
  // Fills the cached average of the source, so the check on the copy shows that the cache isn't
  // carried over.
  a.average_color_get();
  Bitmap b(a);
  EXPECT_EQ(b.pixel_get(2, 1), 0x21u);
  EXPECT_EQ(b.key, 0x11);
  EXPECT_TRUE(b.mask_bit_get(1, 1));
  EXPECT_EQ(b.average_color, kNoColor);
  Bitmap c;
  // take moves the content: afterwards the source is empty and its DIB has no bytes.
  c.take(b);
  EXPECT_TRUE(b.is_empty());
  EXPECT_EQ(b.dib.length, 0);
  EXPECT_EQ(c.pixel_get(2, 1), 0x21u);
  c.clear();
  EXPECT_TRUE(c.is_empty());
  // The value -1 means no key, so it must come back with clear; a leftover key would apply to the
  // next image.
  EXPECT_EQ(c.key, -1);
  EXPECT_EQ(c.mask.length, 0);
}

TEST(Bitmap, MasksFromKeysAndColours) {
  // 24 bits keyed by value: the mask marks the key pixels.
  Bitmap k = fixtures::bitmap_filled(3, 2, 24, [](int x, int y) { return x == y ? 0xFF00FFu : 0x102030u; });
  EXPECT_FALSE(k.mask_ensure());  // neither key nor transparent colour
  k.key_set(0xFF00FF);
  ASSERT_TRUE(k.mask_ensure());
  EXPECT_EQ(k.mask_offset, kMaskHeaderSize);
  EXPECT_TRUE(k.mask_bit_get(0, 0));
  EXPECT_TRUE(k.mask_bit_get(1, 1));
  EXPECT_FALSE(k.mask_bit_get(1, 0));
  EXPECT_EQ(u32_in(k.mask, 44), 0xFFFFFFFFu);
  // Masked pixels become 0 while their neighbours keep their value.
  k.masked_pixels_clear();
  EXPECT_EQ(k.pixel_get(1, 1), 0u);
  EXPECT_EQ(k.pixel_get(1, 0), 0x102030u);
  EXPECT_EQ(k.transparent_color, kNoColor);

  // By transparent colour, on a 16-bit bitmap.
  Bitmap s = fixtures::bitmap_filled(2, 1, 16, [](int x, int) { return x ? 0x7C00u : 0x001Fu; });
  s.transparent_color = rgb(0, 0, 255).word();
  // The match is made by colour and not by value: 0x001F is full blue in the 5-5-5 layout and
  // equals the 24-bit blue set above.
  ASSERT_TRUE(s.mask_ensure());
  EXPECT_TRUE(s.mask_bit_get(0, 0));
  EXPECT_FALSE(s.mask_bit_get(1, 0));

  // 32 bits never gets a mask; a palette bitmap's key entry turns black.
  Bitmap a;
  a.create(1, 1, 32);
  // Sets the field directly, without key_set, so the refusal below comes from the depth and not
  // from a missing key.
  a.key = 0;
  EXPECT_FALSE(a.mask_ensure());
  Bitmap p;
  p.create(2, 1, 8);
  p.palette_entry_set(3, rgb(9, 9, 9));
  p.key_set(3);
  p.masked_pixels_clear();
  EXPECT_EQ(p.palette_entry_get(3), rgb(0, 0, 0));
  p.palette_entry_set(3, rgb(9, 9, 9));
  // With this flag set the clearing counts as done, so the second call must leave entry 3 as it
  // is.
  p.mask_prepared = true;
  p.masked_pixels_clear();
  EXPECT_EQ(p.palette_entry_get(3), rgb(9, 9, 9));

  // mask_reset keeps an existing mask; mask_from takes only a mask of the size.
  Bitmap m;
  m.create(4, 4, 24);
  // Without a key or a transparent colour this still gives the bitmap a mask, in which bits can be
  // set by hand.
  m.mask_reset(false);
  m.mask_bit_set(2, 3, true);
  m.mask_reset(true);
  EXPECT_FALSE(m.mask_bit_get(0, 0));
  EXPECT_TRUE(m.mask_bit_get(2, 3));
  Bitmap other;
  other.create(4, 4, 24);
  EXPECT_TRUE(other.mask_from(m.mask));
  EXPECT_TRUE(other.mask_bit_get(2, 3));
  Bitmap wrong;
  wrong.create(5, 4, 24);
  // The widths differ, 5 against 4. The refused mask must leave no trace, hence the offset of 0.
  EXPECT_FALSE(wrong.mask_from(m.mask));
  EXPECT_EQ(wrong.mask_offset, 0);
  // Mask rows are padded to 16 bits, unlike pixel rows with their 32: 1 bit takes 2 bytes and 17
  // bits take 4.
  EXPECT_EQ(dib_mask_row_bytes(1), 2);
  EXPECT_EQ(dib_mask_row_bytes(17), 4);
  EXPECT_EQ(dib_mask_row_bytes(16), 2);
}

TEST(Bitmap, PixelChangesAndArgb) {
  Bitmap b = fixtures::bitmap_filled(3, 1, 24, [](int x, int) { return x == 1 ? 0x0000FFu : 0x00FF00u; });
  b.key_set(0x0000FF);
  EXPECT_EQ(b.pixel_argb_get(0, 0), 0xFF00FF00u);
  // The key pixel becomes 0, with no alpha and no colour, while other pixels of a 24-bit bitmap
  // get alpha 0xFF.
  EXPECT_EQ(b.pixel_argb_get(1, 0), 0u);
  b.color_replace(0x00FF00, 0x123456);
  EXPECT_EQ(b.pixel_get(2, 0), 0x123456u);
  b.pixels_clear();
  EXPECT_EQ(b.pixel_get(2, 0), 0u);

  Bitmap a = fixtures::bitmap_filled(2, 1, 32, [](int x, int) { return x ? 0x10FFFFFFu : 0xC0000000u; });
  EXPECT_EQ(a.pixel_argb_get(0, 0), 0xC0000000u);
  // The second argument is a limit on alpha: the pixel at exactly 0x10 takes the whole new value,
  // and the one at 0xC0 stays. A bitmap without alpha is refused, as the last check shows.
  EXPECT_TRUE(a.colorize(0x80102030, 0x10));
  EXPECT_EQ(a.pixel_get(1, 0), 0x80102030u);
  EXPECT_EQ(a.pixel_get(0, 0), 0xC0000000u);
  EXPECT_FALSE(b.colorize(0, 255));
}

TEST(Bitmap, AverageColourOfTheVisiblePixels) {
  Bitmap none = fixtures::bitmap_filled(2, 2, 32, [](int, int) { return 0x00FFFFFFu; });
  // Clear pixels have no weight, so nothing is left to average; the answer is black and not the
  // white stored in them.
  EXPECT_EQ(none.average_color_get(), rgb(0, 0, 0));
  // Red at alpha 128 and opaque blue: 85.2 and 169.8, truncated.
  Bitmap two = fixtures::bitmap_filled(2, 1, 32, [](int x, int) { return x ? 0xFFFF0000u : 0x800000FFu; });
  // Colours are weighted by alpha: red gives 255 * 128 / 383 = 85.2 and blue 255 * 255 / 383 =
  // 169.8.
  EXPECT_EQ(two.average_color_get(), rgb(85, 0, 169));
  EXPECT_EQ(two.average_color, rgb(85, 0, 169).word());
  two.pixel_set(0, 0, 0xFF0000FF);
  // Changing a pixel drops the cached average; otherwise the next call would return the old
  // colour.
  EXPECT_EQ(two.average_color, kNoColor);
  EXPECT_EQ(two.average_color_get(), rgb(127, 0, 127));

  Bitmap k = fixtures::bitmap_filled(3, 1, 24, [](int x, int) { return x == 0 ? 0xFFFFFFu : 0x0A0A0Au * x; });
  // The three greys are 255, 10 and 20, so the average is 285 / 3 = 95.
  EXPECT_EQ(k.average_color_get(), rgb(95, 95, 95));
  // The cache is emptied by hand, so the next average is computed afresh with the key in place:
  // (10 + 20) / 2 = 15.
  k.average_color = kNoColor;
  k.key_set(0xFFFFFF);
  EXPECT_EQ(k.average_color_get(), rgb(15, 15, 15));
  // With a mask and no key: the pixels whose mask bit is clear.
  Bitmap m = fixtures::bitmap_filled(3, 1, 24, [](int x, int) { return 0x303030u * x; });
  m.mask_alloc();
  m.mask_bit_set(2, 0, true);
  // The greys are 0, 48 and 96. The last one is masked, so (0 + 48) / 2 = 24.
  EXPECT_EQ(m.average_color_get(), rgb(24, 24, 24));
  Bitmap empty;
  EXPECT_EQ(empty.average_color_get(), rgb(0, 0, 0));
}

TEST(Bitmap, CheckerboardShowsTransparency) {
  Bitmap a = fixtures::bitmap_filled(4, 2, 32, [](int x, int) {
    return x == 0 ? 0x00000000u : (x == 1 ? 0x80000000u : (x == 2 ? 0xFF123456u : 0x00000000u));
  });
  // Squares are two pixels wide, so columns 0 and 1 fall on white and columns 2 and 3 on grey.
  ASSERT_TRUE(a.checkerboard_apply(2));
  EXPECT_EQ(a.pixel_get(0, 0), 0xFFFFFFFFu);  // square (0, 0): white
  EXPECT_EQ(a.pixel_get(1, 0), 0xFF7E7E7Eu);  // 255 x 127 / 256
  EXPECT_EQ(a.pixel_get(2, 0), 0xFF123456u);  // opaque: kept
  EXPECT_EQ(a.pixel_get(3, 0), 0xFFE0E0E0u);  // square (1, 0)

  Bitmap k = fixtures::bitmap_filled(2, 1, 24, [](int x, int) { return x ? 0x0000FFu : 0x00FF00u; });
  k.key_set(0x00FF00);
  ASSERT_TRUE(k.checkerboard_apply(1));
  // In a keyed bitmap the key pixel takes the colour of its square, and other pixels stay as they
  // are.
  EXPECT_EQ(k.pixel_get(0, 0), 0xFFFFFFu);
  EXPECT_EQ(k.pixel_get(1, 0), 0x0000FFu);
  // 16 bits: the squares in their 15-bit form, still white and light grey.
  Bitmap s = fixtures::bitmap_filled(2, 1, 16, [](int, int) { return 0x1Fu; });
  s.key_set(0x1F);
  ASSERT_TRUE(s.checkerboard_apply(1));
  EXPECT_EQ(s.pixel_color_get(0, 0), rgb(255, 255, 255));
  // The grey 224 becomes 27 in five bits (224 * 31 / 255 = 27.2), and 27 widens back to 222.
  EXPECT_EQ(s.pixel_color_get(1, 0), rgb(222, 222, 222));
  Bitmap p;
  p.create(2, 2, 8);
  p.key_set(0);
  // A palette bitmap is refused even with a key, and so is a square size of 0.
  EXPECT_FALSE(p.checkerboard_apply(1));
  EXPECT_FALSE(a.checkerboard_apply(0));
}

TEST(Bitmap, BlitClipsAndComposites) {
  auto grid = [](int bits, uint32_t v) { return fixtures::bitmap_filled(4, 4, bits, [v](int, int) { return v; }); };
  // The value tells the source position: 0x21 would be column 1 of row 2.
  Bitmap src = fixtures::bitmap_filled(3, 3, 24, [](int x, int y) { return static_cast<uint32_t>(0x10 * y + x); });
  Bitmap dst = grid(24, 0xEEEEEE);
  // Negative positions move the other side and shrink the size.
  ASSERT_TRUE(dst.blit(src, 0, 0, -1, -1, 3, 3, false));
  // A destination of -1 skips one source row and column, so source (1, 1) lands on (0, 0). Two of
  // the three rows and columns remain, and (2, 2) keeps its old value.
  EXPECT_EQ(dst.pixel_get(0, 0), 0x11u);
  EXPECT_EQ(dst.pixel_get(1, 1), 0x22u);
  EXPECT_EQ(dst.pixel_get(2, 2), 0xEEEEEEu);
  ASSERT_TRUE(dst.blit(src, -1, 0, 2, 2, 10, 10, false));
  EXPECT_EQ(dst.pixel_get(3, 2), 0x0u);  // source x -1 lands on 2, so source x 0 on 3
  EXPECT_EQ(dst.pixel_get(3, 3), 0x10u);
  // The source position lies outside the 3 x 3 source, so nothing is left to copy and the call
  // reports false.
  EXPECT_FALSE(dst.blit(src, 5, 5, 0, 0, 2, 2, false));

  // A keyed destination skips source pixels equal to its key when compositing.
  Bitmap keyed = grid(24, 0x777777);
  keyed.key_set(0x11);
  // The key that counts here is the destination's: source pixel (1, 1) equals 0x11 and is skipped,
  // so the old value shows there.
  ASSERT_TRUE(keyed.blit(src, 0, 0, 0, 0, 3, 3, true));
  EXPECT_EQ(keyed.pixel_get(1, 1), 0x777777u);
  EXPECT_EQ(keyed.pixel_get(2, 1), 0x12u);

  // 32 bits composite the source over the destination.
  Bitmap over = grid(32, 0xFF0000FF);
  Bitmap half = fixtures::bitmap_filled(1, 1, 32, [](int, int) { return 0x80FF0000u; });
  ASSERT_TRUE(over.blit(half, 0, 0, 1, 1, 1, 1, true));
  // Blue at alpha 128 over opaque red gives blue 128 and red 255 * 127 / 255 = 127, and the result
  // stays opaque.
  EXPECT_EQ(over.pixel_get(1, 1), Color::from_rgba(127, 0, 128, 255).word());
  // Another depth travels as colours; a palette destination refuses it.
  Bitmap wide = grid(32, 0);
  ASSERT_TRUE(wide.blit(src, 0, 0, 0, 0, 1, 1, false));
  // A 24-bit black arrives in 32 bits as opaque black, not as the fully clear value 0.
  EXPECT_EQ(wide.pixel_get(0, 0), 0xFF000000u);
  Bitmap pal = grid(8, 0);
  EXPECT_FALSE(pal.blit(src, 0, 0, 0, 0, 1, 1, false));
}

TEST(Bitmap, CropKeepsPaletteAndKey) {
  Bitmap p = fixtures::bitmap_filled(5, 4, 4, [](int x, int y) { return static_cast<uint32_t>((x + y) & 0xF); });
  p.palette_entry_set(3, rgb(1, 2, 3));
  p.key_set(3);
  Bitmap part;
  ASSERT_TRUE(p.crop_into(Rect(1, 1, 9, 2), &part));
  // The right and bottom edges belong to the rectangle. Right edge 9 is cut to the last column 4,
  // so columns 1 to 4 and rows 1 to 2 remain.
  EXPECT_EQ(part.width, 4);
  EXPECT_EQ(part.pixel_height(), 2);
  EXPECT_EQ(part.bits, 4);
  EXPECT_EQ(part.pixel_get(0, 0), 2u);
  // The pixel (3, 1) of the part is (4, 2) of the source, with value 4 + 2 = 6.
  EXPECT_EQ(part.pixel_get(3, 1), 6u);
  EXPECT_EQ(part.palette_entry_get(3), rgb(1, 2, 3));
  EXPECT_EQ(part.key, 3);
  // A rectangle wholly outside the bitmap is refused.
  EXPECT_FALSE(p.crop_into(Rect(7, 7, 9, 9), &part));
  ASSERT_TRUE(p.crop(Rect(2, 0, 2, 0)));
  EXPECT_EQ(p.width, 1);
  EXPECT_EQ(p.pixel_get(0, 0), 2u);
}

TEST(Bitmap, FlattenToKeyAndOnColour) {
  Bitmap a = fixtures::bitmap_filled(
      3, 1, 32, [](int x, int) { return x == 0 ? 0x10123456u : (x == 1 ? 0x80FF0000u : 0xFF00FF00u); });
  Bitmap keyed;
  // Alpha 16 lies below the limit of 100 and turns into the key; alpha 128 lies above it and keeps
  // its full colour, with no blending.
  ASSERT_TRUE(a.flatten_to_key(&keyed, 100, kNoColor));
  EXPECT_EQ(keyed.bits, 24);
  EXPECT_EQ(keyed.pixel_get(0, 0), kDefaultKeyColor);
  EXPECT_EQ(Color::from_word(kDefaultKeyColor), rgb(247, 8, 221));
  EXPECT_EQ(keyed.pixel_get(1, 0), 0xFF0000u);
  EXPECT_EQ(keyed.key, static_cast<int32_t>(kDefaultKeyColor));
  EXPECT_EQ(a.bits, 32);  // the source stays

  Bitmap flat;
  ASSERT_TRUE(a.flatten_on_color(&flat, rgb(0, 0, 0).word()));
  // Over black the channels shrink by 16 / 255: 0x12 to 1, 0x34 to 3 and 0x56 to 5, with fractions
  // cut off.
  EXPECT_EQ(flat.pixel_get(0, 0), 0x010305u);  // 16/255 of the colour
  EXPECT_EQ(flat.pixel_get(1, 0), 0x800000u);
  EXPECT_EQ(flat.pixel_get(2, 0), 0x00FF00u);
  ASSERT_TRUE(a.flatten_on_color(nullptr, kNoColor));  // white, in place
  EXPECT_EQ(a.bits, 24);
  // Over white the blue stays at 255, and the other two channels show 127 / 255 of the white.
  EXPECT_EQ(a.pixel_get(1, 0), 0xFF7F7Fu);
  EXPECT_FALSE(a.flatten_to_key(nullptr, 1, 0));
}

TEST(Bitmap, AreaAveragingResamplers) {
  // 2 x 2 to 1 x 1: alpha-weighted channels, area-averaged alpha.
  Bitmap a = fixtures::bitmap_filled(
      2, 2, 32, [](int x, int y) { return (x + y) % 2 ? 0x00FFFFFFu : (x ? 0xFF0000FFu : 0x80FF0000u); });
  a.pixel_set(1, 1, 0xFF0000FF);
  Bitmap one;
  ASSERT_TRUE(a.resample_32(1, 1, 1.0, &one, false));
  Color c = Color::from_word(one.pixel_get(0, 0));
  EXPECT_EQ(c.alpha, 96);  // (128 + 255) / 4 rounded
  // The two clear pixels add no colour. The visible ones weigh 255 and 128, so red is 255 * 255 /
  // 383 = 169.8 and blue 85.2, both rounded.
  EXPECT_EQ(c.red, 170);
  EXPECT_EQ(c.blue, 85);
  ASSERT_TRUE(a.resample_32(1, 1, 1.0, &one, true));
  c = Color::from_word(one.pixel_get(0, 0));
  // The last argument asks for colours multiplied by alpha: 170 * 96 / 255 = 64 and 85 * 96 / 255
  // = 32.
  EXPECT_EQ(c.red, 64);  // with alpha 96 in
  EXPECT_EQ(c.blue, 32);
  // Upscaling repeats pixels; brightness scales.
  Bitmap s = fixtures::bitmap_filled(1, 1, 24, [](int, int) { return 0x204080u; });
  ASSERT_TRUE(s.resample(3, 2, kBitmapUnchanged, 1.5, &one, 0));
  EXPECT_EQ(one.width, 3);
  // Brightness 1.5 works on the channels separately: 0x20, 0x40 and 0x80 become 0x30, 0x60 and
  // 0xC0.
  EXPECT_EQ(one.pixel_get(2, 1), 0x3060C0u);
  ASSERT_TRUE(s.resample(2, 2, 32, 1.0, &one, 0));
  EXPECT_EQ(one.pixel_get(1, 1), 0xFF204080u);

  // A 4 x 4 keyed bitmap whose top-left quarter is the key: the key stays.
  Bitmap k = fixtures::bitmap_filled(4, 4, 24, [](int x, int y) { return x < 2 && y < 2 ? 0xFF00FFu : 0x101010u; });
  k.key_set(0xFF00FF);
  Bitmap half;
  ASSERT_TRUE(k.resample(2, 2, kBitmapUnchanged, 1.0, &half, 0));
  // The area behind this pixel consists of key pixels alone, so the key value comes through
  // exactly and isn't mixed with the grey.
  EXPECT_EQ(half.pixel_get(0, 0), 0xFF00FFu);
  EXPECT_EQ(half.pixel_get(1, 1), 0x101010u);
  EXPECT_EQ(half.key, 0xFF00FF);
  // The same with a transparent colour into 32 bits: alpha from the coverage.
  Bitmap t = fixtures::bitmap_filled(2, 1, 24, [](int x, int) { return x ? 0x00FF00u : 0x0000FFu; });
  t.transparent_color = rgb(255, 0, 0).word();
  Bitmap one32;
  ASSERT_TRUE(t.resample(1, 1, 32, 1.0, &one32, 0));
  // Half of the area is transparent red, which gives alpha 0x80. The colour comes from the visible
  // green alone, so no red bleeds in.
  EXPECT_EQ(one32.pixel_get(0, 0), 0x8000FF00u);
  // A 32-bit source to 24 bits flattens to the default key.
  Bitmap clear = fixtures::bitmap_filled(2, 2, 32, [](int, int) { return 0u; });
  ASSERT_TRUE(clear.resample(1, 1, 24, 1.0, &one, 0));
  EXPECT_EQ(one.pixel_get(0, 0), kDefaultKeyColor);

  // A 16-bit result isn't offered, and an empty source has nothing to scale.
  EXPECT_FALSE(s.resample(2, 2, 16, 1.0, &one, 0));
  EXPECT_FALSE(Bitmap().resample(2, 2, 24, 1.0, &one, 0));
  // Unchanged size, depth and scale copy; sizes below 1 become 1.
  ASSERT_TRUE(k.resample(kBitmapUnchanged, kBitmapUnchanged, kBitmapUnchanged, 1.0, &one, 0));
  EXPECT_EQ(one.pixel_get(3, 3), 0x101010u);
  // A null target replaces the bitmap itself, so k is 1 x 1 from here on.
  ASSERT_TRUE(k.resample(0, -5, 24, 1.0, nullptr, 0));
  EXPECT_EQ(k.width, 1);
  EXPECT_EQ(k.pixel_height(), 1);
}

}  // namespace
