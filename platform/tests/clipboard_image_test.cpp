// Clipboard images: packed DIBs of every depth and layout to PNG and BMP
// files and back, and the refusals of damaged or lying data.
#include "platform/clipboard_image.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct Rgba {
  int r, g, b, a;
};

// A 3 x 2 picture, top row first.
const Rgba kColors[6] = {{255, 0, 0, 255},     {0, 255, 0, 255}, {0, 0, 255, 255},
                         {255, 255, 255, 255}, {0, 0, 0, 255},   {128, 64, 32, 255}};
// An odd width makes the padding of rows matter: three pixels of 24 bits fill 9 bytes of a 12-byte
// row.
constexpr int kWidth = 3, kHeight = 2;

// Appends the value in the machine's own byte order, which matches the little-endian DIB fields on
// a little-endian machine.
void put16(std::string* s, uint16_t v) { s->append(reinterpret_cast<const char*>(&v), 2); }
void put32(std::string* s, uint32_t v) { s->append(reinterpret_cast<const char*>(&v), 4); }

// Copies the bytes because the offsets need not be aligned, such as 2, 6 and 10 in a BMP file
// header. The caller makes sure that four bytes are there.
uint32_t get32(const std::string& s, size_t at) {
  uint32_t v;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}

// A masked value of a colour.
uint32_t masked(uint32_t mask, int c) {
  // An empty mask has to leave here, as the search below for its lowest set bit would never end.
  if (!mask) return 0;
  unsigned shift = 0, width = 0;
  while (!((mask >> shift) & 1)) ++shift;
  while (shift + width < 32 && ((mask >> (shift + width)) & 1)) ++width;
  // Fits an 8-bit channel to the mask's width by dropping or adding low bits. For mask 0x07E0 and
  // 64, shift is 5 and width 6, so 64 becomes 16 and the result is 0x200.
  uint32_t v = width >= 8 ? uint32_t(c) << (width - 8) : uint32_t(c) >> (8 - width);
  return v << shift;
}

// Describes one layout of the same 3 x 2 picture. dib_make builds the bytes from it, and the tests
// work out the expected pixels from the same fields.
struct DibSpec {
  const char* what;
  uint32_t header;  // 12, 40, 108 or 124
  int bits;
  // 0 is BI_RGB, with the masks implied by the depth; 3 is BI_BITFIELDS, with the masks given in
  // the data.
  uint32_t compression;
  std::vector<uint32_t> masks;  // red, green, blue (and alpha); after a 40-byte header or inside a longer one
  // Zero for direct colours. Otherwise pixel i shows colour i % colors, so a two-colour picture
  // alternates red and green.
  int colors;                   // palette entries (pictures of 1 bit use the first two colours)
  bool top_down;
  std::vector<int> alphas;  // the fourth bytes / alpha bits per pixel; empty: zero
};

// A core header's table always has an entry for every value.
int palette_entries(const DibSpec& s) { return s.header == 12 && s.bits <= 8 ? 1 << s.bits : s.colors; }

// The packed DIB (header, masks, palette, rows) that the DibSpec describes.
std::string dib_make(const DibSpec& s) {
  std::string d;
  put32(&d, s.header);
  // The core header has 16-bit sizes and no compression, palette count or masks, so top_down has
  // no effect on its height field.
  if (s.header == 12) {
    put16(&d, kWidth);
    put16(&d, kHeight);
    put16(&d, 1);
    put16(&d, static_cast<uint16_t>(s.bits));
  } else {
    put32(&d, kWidth);
    // A negative height is how a DIB says that its top row comes first.
    put32(&d, static_cast<uint32_t>(s.top_down ? -kHeight : kHeight));
    put16(&d, 1);
    put16(&d, static_cast<uint16_t>(s.bits));
    put32(&d, s.compression);
    put32(&d, 0);
    put32(&d, 2835);
    put32(&d, 2835);
    put32(&d, s.bits <= 8 ? static_cast<uint32_t>(s.colors) : 0);
    put32(&d, 0);
    // Longer headers hold four mask fields at bytes 40 to 55, and the rest is filled with zeros;
    // after a 40-byte header only the masks in use follow, before the palette.
    if (s.header > 40) {
      for (size_t i = 0; i < 4; ++i) put32(&d, i < s.masks.size() ? s.masks[i] : 0);
      d.resize(s.header, '\0');
    } else {
      for (uint32_t m : s.masks) put32(&d, m);
    }
  }
  // Entries are blue, green, red and a zero byte, without that last byte after a core header. The
  // 8-bit core case thus writes 256 triples, of which six carry colours.
  for (int i = 0; i < palette_entries(s); ++i) {
    Rgba c = i < s.colors ? kColors[i] : Rgba{0, 0, 0, 0};
    d += static_cast<char>(c.b);
    d += static_cast<char>(c.g);
    d += static_cast<char>(c.r);
    if (s.header != 12) d += '\0';
  }
  // Rows are padded to 4 bytes: 3 pixels of 24 bits give (72 + 31) / 32 * 4 = 12, and 3 pixels of
  // 1 bit give 4.
  size_t stride = (kWidth * s.bits + 31) / 32 * 4;
  for (int r = 0; r < kHeight; ++r) {
    // Maps the row being written to the picture's row: bottom-up, r = 0 writes y = 1.
    int y = s.top_down ? r : kHeight - 1 - r;
    std::string row(stride, '\0');
    for (int x = 0; x < kWidth; ++x) {
      int i = y * kWidth + x;
      const Rgba& c = kColors[s.colors ? i % s.colors : i];
      int alpha = s.alphas.empty() ? 0 : s.alphas[i];
      if (s.bits <= 8) {
        int per = 8 / s.bits;
        // The leftmost pixel takes the highest bits. At 4 bits, x = 0 is shifted by 4 and x = 1 by
        // 0 within byte 0, and x = 2 starts byte 1.
        row[x / per] = static_cast<char>(row[x / per] | ((i % s.colors) << (8 - s.bits * (1 + x % per))));
      } else if (s.bits == 24) {
        row[3 * x] = static_cast<char>(c.b), row[3 * x + 1] = static_cast<char>(c.g);
        row[3 * x + 2] = static_cast<char>(c.r);
      } else {
        std::vector<uint32_t> m = s.masks;
        // Without bitfields the depth fixes the masks: 5-5-5 at 16 bits, and blue, green, red,
        // alpha in byte order at 32 bits.
        if (s.compression == 0)
          m = s.bits == 16 ? std::vector<uint32_t>{0x7C00, 0x3E0, 0x1F}
                           : std::vector<uint32_t>{0xFF0000, 0xFF00, 0xFF, 0xFF000000};
        uint32_t v =
            masked(m[0], c.r) | masked(m[1], c.g) | masked(m[2], c.b) | (m.size() > 3 ? masked(m[3], alpha) : 0);
        std::memcpy(&row[(s.bits / 8) * x], &v, s.bits / 8);
      }
    }
    d += row;
  }
  return d;
}

// The pixels of a 32-bit bottom-up BI_RGB DIB, top row first, with its
// size.
std::vector<Rgba> dib32_pixels(const std::string& dib, int* width, int* height) {
  std::vector<Rgba> out;
  // Googletest's ASSERT macros need a void function, so each size check is an EXPECT followed by
  // an early return. The callers then fail on the empty pixel list.
  EXPECT_GE(dib.size(), 40u);
  if (dib.size() < 40) return out;
  *width = static_cast<int>(get32(dib, 4));
  *height = static_cast<int>(get32(dib, 8));
  EXPECT_EQ(get32(dib, 0), 40u);
  EXPECT_EQ(get32(dib, 12), 32u << 16 | 1u);  // one plane, 32 bits
  EXPECT_EQ(get32(dib, 16), 0u);              // BI_RGB
  EXPECT_EQ(dib.size(), 40u + size_t(*width) * *height * 4);
  // Must hold before the loop, which reads at offsets worked out from the header's own width and
  // height.
  if (dib.size() != 40u + size_t(*width) * *height * 4) return out;
  for (int y = 0; y < *height; ++y)
    for (int x = 0; x < *width; ++x) {
      // Counts rows from the end: for a height of 2 and a width of 3, picture row 0 starts at byte
      // 40 + 3 * 4 = 52.
      const auto* p = reinterpret_cast<const uint8_t*>(dib.data()) + 40 + (size_t(*height - 1 - y) * *width + x) * 4;
      out.push_back({p[2], p[1], p[0], p[3]});
    }
  return out;
}

void expect_near(const Rgba& got, const Rgba& want, int tolerance, int i) {
  EXPECT_NEAR(got.r, want.r, tolerance) << "pixel " << i;
  EXPECT_NEAR(got.g, want.g, tolerance) << "pixel " << i;
  EXPECT_NEAR(got.b, want.b, tolerance) << "pixel " << i;
  EXPECT_NEAR(got.a, want.a, tolerance) << "pixel " << i;
}

// One alpha per pixel, top row first, with both extremes and values between them.
const std::vector<int> kAlphas = {255, 128, 0, 255, 64, 200};

// Later tests pick entries by position (0, 4, 7 and 8), so new layouts belong at the end.
const DibSpec kSpecs[] = {
    {"24 bits", 40, 24, 0, {}, 0, false, {}},
    {"24 bits, top-down", 40, 24, 0, {}, 0, true, {}},
    {"32 bits, fourth bytes zero: opaque", 40, 32, 0, {}, 0, false, {}},
    {"32 bits with alpha in the fourth byte", 40, 32, 0, {}, 0, true, kAlphas},
    {"32 bits, bitfields in RGBX order", 40, 32, 3, {0xFF, 0xFF00, 0xFF0000}, 0, false, {}},
    {"16 bits 5-5-5", 40, 16, 0, {}, 0, false, {}},
    {"16 bits, bitfields 5-6-5, top-down", 40, 16, 3, {0xF800, 0x07E0, 0x001F}, 0, true, {}},
    {"8-bit palette of six", 40, 8, 0, {}, 6, false, {}},
    {"4-bit palette, top-down", 40, 4, 0, {}, 6, true, {}},
    {"1 bit", 40, 1, 0, {}, 2, false, {}},
    {"core header, 8-bit palette of triples", 12, 8, 0, {}, 6, false, {}},
    {"V5 header, bitfields with an alpha mask, top-down",
     124,
     32,
     3,
     {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
     0,
     true,
     kAlphas},
    {"V4 header, 24 bits", 108, 24, 0, {}, 0, false, {}},
};

// Sends each layout through a PNG and back to a 32-bit DIB, so one pixel reader serves for all
// depths and row orders.
TEST(ClipboardImage, DibsOfEveryLayoutBecomePngsWithTheirPixels) {
  for (const DibSpec& spec : kSpecs) {
    SCOPED_TRACE(spec.what);
    std::string dib = dib_make(spec), png, back;
    ASSERT_TRUE(png_from_dib(dib, &png));
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.compare(0, 4, "\x89PNG"), 0);
    ASSERT_TRUE(dib_from_png(png, &back));
    int width = 0, height = 0;
    std::vector<Rgba> pixels = dib32_pixels(back, &width, &height);
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    ASSERT_EQ(pixels.size(), 6u);
    // Five-bit channels lose their low three bits, an error of up to 7, hence 8. Pictures with
    // alpha are allowed 2 for rounding; the others must come back exactly.
    int tolerance = spec.bits == 16 ? 8 : spec.alphas.empty() ? 0 : 2;
    for (int i = 0; i < 6; ++i) {
      Rgba want = kColors[spec.colors ? i % spec.colors : i];
      if (!spec.alphas.empty()) want.a = spec.alphas[i];
      // A fully transparent pixel is expected to lose its colour: the third one, blue with alpha
      // 0, comes back as four zeros.
      if (want.a == 0) want = {0, 0, 0, 0};
      expect_near(pixels[i], want, tolerance, i);
    }
  }
}

// A BMP file is a 14-byte header in front of the unchanged DIB, so this round trip compares whole
// byte strings instead of pixels.
TEST(ClipboardImage, DibsBecomeBmpFilesAndBack) {
  for (const DibSpec& spec : kSpecs) {
    SCOPED_TRACE(spec.what);
    std::string dib = dib_make(spec), bmp, back;
    ASSERT_TRUE(bmp_file_from_dib(dib, &bmp));
    ASSERT_EQ(bmp.size(), dib.size() + 14);
    EXPECT_EQ(bmp.compare(0, 2, "BM"), 0);
    EXPECT_EQ(get32(bmp, 2), bmp.size());
    EXPECT_EQ(get32(bmp, 6), 0u);
    // The rows start after the header, the masks and the palette.
    size_t rows = spec.header + (spec.header == 40 ? 4 * spec.masks.size() : 0) +
                  palette_entries(spec) * (spec.header == 12 ? 3 : 4);
    // For the 8-bit palette of six this is 14 + 40 + 24 = 78.
    EXPECT_EQ(get32(bmp, 10), 14 + rows);
    EXPECT_EQ(bmp.substr(14), dib);
    ASSERT_TRUE(dib_from_bmp_file(bmp, &back));
    EXPECT_EQ(back, dib);
  }
  // A file whose rows lie further on than the palette's end: the gap goes,
  // and bytes after the rows stay behind.
  std::string dib = dib_make(kSpecs[7]), back;
  size_t rows = 40 + 6 * 4;
  std::string bmp = "BM" + std::string(12, '\0') + dib.substr(0, rows) + std::string(10, '\x77') + dib.substr(rows) +
                    std::string(5, '\x55');
  // The rows start at 14 + 64 + 10 = 88. Only this field is filled in; the size field stays zero,
  // so the conversion has to succeed without it.
  uint32_t offset = static_cast<uint32_t>(14 + rows + 10);
  std::memcpy(&bmp[10], &offset, 4);
  ASSERT_TRUE(dib_from_bmp_file(bmp, &back));
  EXPECT_EQ(back, dib);
}

TEST(ClipboardImage, PngsBecomeBottomUpDibsWithStraightAlpha) {
  // Drawn by cairo: opaque red, half-transparent green, transparent, and a
  // quarter-opaque white in the second row.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2);
  auto* p = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  int stride = cairo_image_surface_get_stride(s) / 4;
  // Cairo's ARGB32 is premultiplied: 0x80008000 is full green at alpha 128, and 0x40404040 is full
  // white at alpha 64. The DIB is expected to hold the straight colours, 255 in each case.
  p[0] = 0xFFFF0000, p[1] = 0x80008000, p[stride] = 0x00000000, p[stride + 1] = 0x40404040;
  // Cairo has to be told that the pixels were changed behind its back before it reads them again.
  cairo_surface_mark_dirty(s);
  std::string png;
  cairo_surface_write_to_png_stream(
      s,
      [](void* out, const unsigned char* data, unsigned int n) {
        static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), n);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  cairo_surface_destroy(s);

  // Written by hand: 16 bits a channel, RGBA, 2 x 1: opaque orange, and
  // blue at alpha 0x8080.
  const std::string png16(
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01\x10\x06\x00"
      "\x00\x00\xa4\xb2\xa3\xc9\x00\x00\x00\x16\x49\x44\x41\x54\x78\x9c\x63\xf8\xff\xbf\x81\x81\x81\xe1\xff\x7f\x06"
      "\x30\xd9\xd0\x00\x00\x41\x58\x07\x7b\xf2\x93\x29\x57\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
      79);

  struct Case {
    const char* what;
    std::string png;
    int width, height;
    std::vector<Rgba> want;
  };
  const Case cases[] = {
      {"8 bits a channel", png, 2, 2, {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 0, 0}, {255, 255, 255, 64}}},
      {"16 bits a channel", png16, 2, 1, {{255, 128, 0, 255}, {0, 0, 255, 128}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string dib;
    ASSERT_TRUE(dib_from_png(c.png, &dib));
    int width = 0, height = 0;
    std::vector<Rgba> pixels = dib32_pixels(dib, &width, &height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    ASSERT_EQ(pixels.size(), c.want.size());
    for (size_t i = 0; i < pixels.size(); ++i) expect_near(pixels[i], c.want[i], 2, static_cast<int>(i));
  }
}

TEST(ClipboardImage, DamagedOrLyingDataIsRefused) {
  const std::string good = dib_make(kSpecs[0]);  // 24 bits, 40-byte header, rows of 12 bytes
  // Works on a copy, so the good DIB stays intact for the next case. Useful offsets are 0 header
  // size, 4 width, 8 height, 14 bits, 16 compression and 32 palette entries.
  auto with32 = [](std::string d, size_t at, uint32_t v) {
    std::memcpy(&d[at], &v, 4);
    return d;
  };
  auto with16 = [](std::string d, size_t at, uint16_t v) {
    std::memcpy(&d[at], &v, 2);
    return d;
  };
  // Ends after the first of the three masks: 40 bytes of header and 4 more.
  std::string masks_cut = dib_make(kSpecs[4]).substr(0, 44);
  struct Case {
    const char* what;
    std::string dib;
  };
  // Each case damages one thing. Several aim at arithmetic: the lowest height has no positive
  // counterpart in 32 bits, 2^32 - 1 palette entries overflow when multiplied by 4, and 100000
  // rows of 300000 bytes exceed 32 bits. Sixteen palette entries are legal for 4 bits, but need 40
  // + 64 + 8 = 112 bytes where 72 exist.
  const Case dibs[] = {
      {"empty", ""},
      {"three bytes", good.substr(0, 3)},
      {"a header size nobody uses", with32(good, 0, 64 + 1)},
      {"a header longer than the data", with32(good.substr(0, 60), 0, 124)},
      {"the last row cut short", good.substr(0, good.size() - 1)},
      {"a zero width", with32(good, 4, 0)},
      {"a negative width", with32(good, 4, static_cast<uint32_t>(-3))},
      {"a zero height", with32(good, 8, 0)},
      {"the lowest height", with32(good, 8, 0x80000000u)},
      {"seven bits", with16(good, 14, 7)},
      {"run-length rows", with32(with16(good, 14, 8), 16, 1)},
      {"bitfields of 24 bits", with32(good, 16, 3)},
      {"a zero colour mask", with32(dib_make(kSpecs[4]), 44, 0)},
      {"masks cut off", masks_cut},
      {"more palette entries than the depth has", with32(dib_make(kSpecs[8]), 32, 17)},
      {"a palette of 2^32 - 1 entries", with32(good, 32, 0xFFFFFFFFu)},
      {"a palette beyond the data", with32(dib_make(kSpecs[8]), 32, 16)},
      {"100000 x 100000 pixels in a few bytes", with32(with32(good, 4, 100000), 8, 100000)},
  };
  for (const Case& c : dibs) {
    SCOPED_TRACE(c.what);
    // Old content shows that a refusal also empties the output instead of leaving it as it was.
    std::string out = "left over";
    EXPECT_FALSE(png_from_dib(c.dib, &out));
    EXPECT_TRUE(out.empty());
    out = "left over";
    EXPECT_FALSE(bmp_file_from_dib(c.dib, &out));
    EXPECT_TRUE(out.empty());
    std::string bmp = "BM" + std::string(12, '\0') + c.dib;
    // Where the rows would start after a 40-byte header without masks or palette.
    uint32_t offset = 14 + 40;
    std::memcpy(&bmp[10], &offset, 4);
    EXPECT_FALSE(dib_from_bmp_file(bmp, &out));
    EXPECT_TRUE(out.empty());
  }

  // Six pixels are over a limit of five.
  std::string out;
  EXPECT_FALSE(png_from_dib(good, &out, 5));
  EXPECT_FALSE(bmp_file_from_dib(good, &out, 5));

  std::string bmp;
  ASSERT_TRUE(bmp_file_from_dib(dib_make(kSpecs[7]), &bmp));  // rows at 14 + 40 + 24
  // The true row offset is 78. An offset of 74 falls into the last palette entry, and 0xFFFFFFF0
  // would wrap round if the size of the rows were added in 32 bits.
  const Case bmps[] = {
      {"no BM", "XY" + bmp.substr(2)},
      {"only the file header", bmp.substr(0, 14)},
      {"rows before the file header's end", with32(bmp, 10, 10)},
      {"rows inside the palette", with32(bmp, 10, 14 + 40 + 20)},
      {"rows beyond the data", with32(bmp, 10, static_cast<uint32_t>(bmp.size()))},
      {"rows 4 GB on", with32(bmp, 10, 0xFFFFFFF0u)},
  };
  for (const Case& c : bmps) {
    SCOPED_TRACE(c.what);
    out = "left over";
    EXPECT_FALSE(dib_from_bmp_file(c.dib, &out));
    EXPECT_TRUE(out.empty());
  }
  EXPECT_FALSE(dib_from_bmp_file(bmp, &out, 5));

  std::string png;
  ASSERT_TRUE(png_from_dib(good, &png));
  auto huge = png;
  // The first chunk claims 30000 x 30000: refused before anything is
  // decoded (the chunk's checksum no longer fits either).
  huge[16] = 0, huge[17] = 0, huge[18] = 0x75, huge[19] = 0x30;
  // PNG sizes are big-endian, width at byte 16 and height at byte 20: 0x7530 is 30000.
  huge[20] = 0, huge[21] = 0, huge[22] = 0x75, huge[23] = 0x30;
  // The end chunk takes 12 bytes, and the first chunk's checksum lies at 8 + 4 + 4 + 13 = 29.
  const Case pngs[] = {
      {"not a PNG", good},
      {"half a PNG", png.substr(0, png.size() / 2)},
      {"a PNG without its end", png.substr(0, png.size() - 12)},
      {"a damaged checksum", with32(png, 29, 0x12345678)},
      {"a huge image", huge},
  };
  for (const Case& c : pngs) {
    SCOPED_TRACE(c.what);
    out = "left over";
    EXPECT_FALSE(dib_from_png(c.dib, &out));
    EXPECT_TRUE(out.empty());
  }
  EXPECT_FALSE(dib_from_png(png, &out, 5));
  // The limit is inclusive: six pixels pass a limit of six.
  EXPECT_TRUE(dib_from_png(png, &out, 6));
}

}  // namespace
