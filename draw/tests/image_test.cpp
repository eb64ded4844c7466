/*
 * Tests the image functions from encoded bytes or files to bitmaps and back: data URIs, loading,
 * scaling, icon pages, saving and format detection. Inputs come from the fixtures as small files
 * with known pixels, often damaged by overwriting single header fields. Tests on memory pass
 * strings straight to the loaders, while those in ImageFiles go through a temporary folder and
 * Windows-style paths. Lossless results are compared exactly, and results that went through JPEG,
 * a palette or scaling are compared with near().
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/tw_codec.h"
#include "draw/tests/draw_test_support.h"
#include "draw/tests/image_fixtures.h"
#include "draw/tw_image.h"
#include "platform/codepage.h"
#include "platform/tests/temp_tree.h"

namespace {

using fixtures::Bytes;

Bytes base64_of(const Bytes& bytes) {
  String s = string_of(bytes);
  base64_encode(&s, false);
  return bytes_of(s);
}

// The bytes inside a data URI, and its type name.
Bytes uri_bytes(const String& uri, std::string* type) {
  // Gives an empty result, and leaves the type alone, when the text is no image data URI. The 11
  // and 8 are the lengths of "data:image/" and ";base64,".
  std::string t = bytes_of(uri);
  size_t semi = t.find(";base64,");
  if (t.compare(0, 11, "data:image/") != 0 || semi == std::string::npos) return "";
  *type = t.substr(11, semi - 11);
  // Building the String from a C string is enough here, since base64 text holds no zero byte.
  String payload(t.c_str() + semi + 8);
  base64_decode(&payload);
  return bytes_of(payload);
}

// 32 x 16, four 16 x 8 quarters: green, red / blue, white.
const Color kQuarters[4] = {rgb(0, 255, 0), rgb(255, 0, 0), rgb(0, 0, 255), rgb(255, 255, 255)};

// The index is the row of quarters times 2 plus the column: the pixel (20, 3) gives 0 * 2 + 1,
// red, and (20, 9) gives 1 * 2 + 1, white. Four different colours make each turn or mirroring
// recognisable from three corners.
Bitmap quarters_bitmap() {
  return fixtures::bitmap_filled(32, 16, 24, [](int x, int y) { return kQuarters[(y / 8) * 2 + x / 16].word(); });
}

// Quality 100 and full colour resolution keep the quarters close to their pure colours, so that
// near() can tell them apart after decoding. The pixels are the same for each orientation; only
// the tag differs.
Bytes quarters_jpeg(int orientation) {
  Image image;
  Bitmap picture = quarters_bitmap();
  String jpeg;
  EXPECT_TRUE(image_load_picture_data(&image, picture));
  EXPECT_TRUE(image_encode(image, &jpeg, kImageFormatJpeg, 100, kImageJpegSubsampling444));
  return fixtures::jpeg_with_orientation(bytes_of(jpeg), orientation);
}

// Leaves room for the small colour shifts of lossy coding and palette reduction, while the pure
// colours used in these tests stay apart.
bool near(Color a, Color b) { return Color::distance(a, b) < 40; }

// The colours at the corners of a bitmap: top-left, top-right, bottom-left.
std::vector<Color> corners(const Bitmap& b) {
  // Samples one pixel in from the edges, so the bitmap must be at least 2 x 2. A 32 x 16 picture
  // is read at (1, 1), (30, 1) and (1, 14); a turned one at (1, 1), (14, 1) and (1, 30).
  int r = b.width - 2, d = b.pixel_height() - 2;
  return {b.pixel_color_get(1, 1), b.pixel_color_get(r, 1), b.pixel_color_get(1, d)};
}

// Files are written and read back under their Linux names, while the functions under test get the
// Windows form of the same path. A test thus also notices when the conversion leads to a different
// file.
class ImageFiles : public FileTempTree {
 protected:
  std::u16string write(const std::string& name, const Bytes& bytes) {
    std::ofstream(path(name), std::ios::binary) << bytes;
    return linux_path_to_windows(path(name));
  }
  Bytes read(const std::string& name) {
    // A file that cannot be opened reads as empty, so a failed save shows up in the comparison
    // that follows.
    std::ifstream f(path(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
};

TEST(ImageDataUri, JpegPngAndGifGoByteForByte) {
  Bytes gif = fixtures::gif_file(2, 2, Bytes("\xFF\0\0\0\xFF\0\0\0\xFF\xFF\xFF\xFF", 12), {0, 1, 2, 3});
  struct Case {
    const char* type;
    Bytes bytes;
  } cases[] = {
      {"png", fixtures::palette_png()},
      {"gif", gif},
      {"jpeg", quarters_jpeg(6)},
  };
  for (const Case& c : cases) {
    // Starts with old text to show that the result replaces it and is not appended.
    String out("old");
    // With no type, flags or size asked for, the three formats are embedded without being encoded
    // again. The JPEG therefore keeps its orientation tag and its stored, unturned pixels.
    ASSERT_TRUE(image_data_uri_make(string_of(c.bytes), &out, 0, 100, 0, nullptr)) << c.type;
    EXPECT_EQ(bytes_of(out), std::string("data:image/") + c.type + ";base64," + base64_of(c.bytes));
  }
  String out;
  // The builder does not look at the content: three letters pass as a "png".
  data_uri_build(string_of("abc"), &out, "png");
  EXPECT_EQ(bytes_of(out), "data:image/png;base64,YWJj");
}

TEST(ImageDataUri, OtherFormatsBecomePng) {
  Bitmap b = fixtures::bitmap_filled(3, 2, 24, [](int x, int y) { return 0x102030u * (x + 1) + y; });
  String out;
  ASSERT_TRUE(image_data_uri_make(string_of(fixtures::bmp_file(b)), &out, 0, 100, 0, nullptr));
  std::string type;
  Bytes png = uri_bytes(out, &type);
  EXPECT_EQ(type, "png");
  EXPECT_EQ(png.substr(1, 3), "PNG");
  Bitmap back;
  int kind = -1;
  ASSERT_TRUE(bitmap_load_string(string_of(png), &back, 0, 0, 0, &kind));
  EXPECT_EQ(kind, kImageTypePng);
  EXPECT_EQ(back.width, 3);
  // PNG is lossless, so the pixels must match exactly, unlike in the tests that use near().
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(back.pixel_get(x, y), b.pixel_get(x, y));
  }
}

TEST(ImageDataUri, SizesTypesAndRescaling) {
  Bytes png = fixtures::rgba_png(40, 20, 10, 200, 30, 255);
  int32_t size[2] = {0, 0};
  String out;
  // A size asked for: the image's size comes back, re-encoded as PNG.
  ASSERT_TRUE(image_data_uri_make(string_of(png), &out, 0, 100, 0, size));
  EXPECT_EQ(size[0], 40);
  EXPECT_EQ(size[1], 20);
  std::string type;
  EXPECT_NE(uri_bytes(out, &type), png);
  // A wanted size shrinks when both sides are smaller.
  int32_t wanted[2] = {10, -1};
  ASSERT_TRUE(image_data_uri_make(string_of(png), &out, kImageTypeJpeg, 90, kImageSizeWanted, wanted));
  Bytes jpeg = uri_bytes(out, &type);
  EXPECT_EQ(type, "jpeg");
  Bitmap small;
  ASSERT_TRUE(bitmap_load_string(string_of(jpeg), &small, 0, 0, 0, nullptr));
  EXPECT_EQ(small.width, 10);
  EXPECT_EQ(small.pixel_height(), 5);
  EXPECT_TRUE(near(small.pixel_color_get(5, 2), rgb(10, 200, 30)));
  // 80 x 80 exceeds the 40 x 20 image, so the size stays as it is and only the format changes.
  int32_t larger[2] = {80, 80};
  ASSERT_TRUE(image_data_uri_make(string_of(png), &out, kImageTypeGif, 100, kImageSizeWanted, larger));
  ASSERT_TRUE(bitmap_load_string(string_of(uri_bytes(out, &type)), &small, 0, 0, 0, nullptr));
  EXPECT_EQ(type, "gif");
  EXPECT_EQ(small.width, 40);
}

TEST(ImageDataUri, DamagedImagesGiveFalseAndNothing) {
  Bitmap b = fixtures::bitmap_filled(4, 4, 24, [](int, int) { return 0x808080u; });
  Bytes bmp = fixtures::bmp_file(b);
  // Overwrites four bytes of a copy, so the sound file can serve several cases. In a BMP, 10 is
  // the pixel offset, 18 the width, 28 the bit count and 46 the number of palette entries; in the
  // icon, 18 is the image offset of the first entry.
  auto patched = [](Bytes bytes, size_t at, uint32_t value) {
    std::memcpy(&bytes[at], &value, 4);
    return bytes;
  };
  Bytes png = fixtures::palette_png();
  Bytes gif = fixtures::gif_file(2, 2, Bytes(12, '\x40'), {0, 1, 2, 3});
  Bytes huge_gif = gif;
  // Bytes 6 to 9 hold the width and height of the GIF screen.
  huge_gif[6] = huge_gif[7] = huge_gif[8] = huge_gif[9] = '\xFF';
  Bytes huge_frame = gif;
  // The frame descriptor follows the 13-byte head and the 12-byte colour table, at 25; its width
  // and height are 5 to 8 bytes further on. This holds only while gif_file is called without a
  // transparent index, which would put an extension in between.
  huge_frame[13 + 12 + 5] = huge_frame[13 + 12 + 6] = huge_frame[13 + 12 + 7] = huge_frame[13 + 12 + 8] = '\xFF';
  Bytes huge_png = png;
  huge_png[16] = huge_png[20] = '\x10';  // 268 million pixels each way
  Bytes icon = fixtures::icon_file({{4, 4, 24, fixtures::icon_dib(b)}});
  Bytes jp2("\0\0\0\x0CjP  \r\n\x87\n\0\0\0\x1Ejp2h\0\0\0\x16ihdr\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\0\x03\x08\x07\0\0",
            42);
  // Found by fuzzing: the decoder would allocate and fill 114 MB for it.
  Bytes tga(
      "\x00\x00\x01\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18"
      "\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18"
      "\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\x00\xED\x00\x00\x00\x00\xEC\x00\x00\x00\x00"
      "\x00\x00\x00\x00\x5D\x00\x20\x00\x78\x00\x00\xFF\x00\x00\x00\xFF\x81\x00\x00\x06\x00\x00\x00\x00\x9E\x00\x00",
      111);
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", ""},
      {"random bytes", Bytes("\x13\x37\x00\xFFnot an image at all", 23)},
      {"PNG cut after its header", png.substr(0, 33)},
      {"PNG of 4096 million pixels", huge_png},
      {"BMP with huge rows", patched(bmp, 18, 0x7FFFFFFF)},
      {"BMP with 1000 palette entries", patched(patched(bmp, 28, 8), 46, 1000)},
      {"BMP pixels past the end", bmp.substr(0, bmp.size() - 3)},
      {"BMP pixel offset past the end", patched(bmp, 10, 5000)},
      {"icon image past the end", patched(icon, 18, 900)},
      {"icon cut", icon.substr(0, 30)},
      {"GIF screen of 65535 x 65535", huge_gif},
      {"GIF frame of 65535 x 65535", huge_frame},
      {"JPEG 2000 of 4 billion pixels each way", jp2},
      {"111 bytes of Targa claiming 6168 x 6168", tga},
  };
  // Both ways in must refuse the same inputs. The text and the bitmap start out filled, so the
  // checks prove that a failed call clears its result and does not leave the earlier one standing.
  for (const Case& c : cases) {
    String out("kept?");
    EXPECT_FALSE(image_data_uri_make(string_of(c.bytes), &out, kImageTypeNone, 100, kImageSizeWanted, nullptr))
        << c.what;
    EXPECT_EQ(out.length, 0) << c.what;
    Bitmap bitmap = b;
    EXPECT_FALSE(bitmap_load_string(string_of(c.bytes), &bitmap, 0, 0, 0, nullptr)) << c.what;
    EXPECT_TRUE(bitmap.is_empty()) << c.what;
  }
}

TEST(ImageLoad, JpegOrientationMakesItUpright) {
  // The stored corners each orientation brings to the top-left, top-right
  // and bottom-left (0 green, 1 red, 2 blue, 3 white).
  struct Case {
    int orientation;
    int corner[3];
    bool turned;
  } cases[] = {
      {1, {0, 1, 2}, false}, {2, {1, 0, 3}, false}, {3, {3, 2, 1}, false}, {4, {2, 3, 0}, false},
      {5, {0, 2, 1}, true},  {6, {2, 0, 3}, true},  {7, {3, 1, 2}, true},  {8, {1, 3, 0}, true},
  };
  // Orientation 6 as an example: the stored bottom-left quarter (2, blue) comes to the top left,
  // the stored top-left (0, green) to the top right, and the stored bottom-right (3, white) to the
  // bottom left. Orientations 5 to 8 swap the sides, so the width becomes 16.
  for (const Case& c : cases) {
    Bitmap b;
    int type = 0;
    Bytes jpeg = quarters_jpeg(c.orientation);
    ASSERT_TRUE(bitmap_load_string(string_of(jpeg), &b, 0, 0, 0, &type)) << c.orientation;
    EXPECT_EQ(type, kImageTypeJpeg);
    EXPECT_EQ(b.width, c.turned ? 16 : 32) << c.orientation;
    std::vector<Color> got = corners(b);
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(near(got[static_cast<size_t>(i)], kQuarters[c.corner[i]]))
          << "orientation " << c.orientation << " corner " << i << ": " << got[static_cast<size_t>(i)].word();
    }
  }
  // Orientation 6 a quarter turn clockwise: the stored left column on top.
  Image image;
  Bytes six = quarters_jpeg(6);
  // The flag loads the picture without applying the tag, so the width is still the stored 32 and
  // the calls below start from there.
  ASSERT_TRUE(
      image_load_memory(&image, six.data(), static_cast<int>(six.size()), 0, nullptr, kImageLoadKeepOrientation));
  EXPECT_EQ(image.width(), 32);
  EXPECT_EQ(image_exif_orient(kExifOrientQuarterRight, image), 6);  // upright and back: as stored
  EXPECT_EQ(image.width(), 32);
  // The answer is again 6: turning the picture does not change the orientation it reports.
  EXPECT_EQ(image_exif_orient(kExifOrientUpright, image), 6);
  EXPECT_EQ(image.width(), 16);
  EXPECT_EQ(image_exif_orient(1, image), 6);  // reads only
  EXPECT_EQ(image.width(), 16);
  // 9 lies outside the valid range of 1 to 8. The image still loads, unturned, and the orientation
  // is reported as 0.
  Bytes bad = quarters_jpeg(9);
  ASSERT_TRUE(image_load_memory(&image, bad.data(), static_cast<int>(bad.size()), 0, nullptr, 0));
  EXPECT_EQ(image.width(), 32);
  EXPECT_EQ(image_exif_orient(kExifOrientUpright, image), 0);
  Bytes plain = quarters_jpeg(1);
  ASSERT_TRUE(image_load_memory(&image, plain.data(), static_cast<int>(plain.size()), 0, nullptr, 0));
  // Orientation 1 needs no turning, so the request for upright answers 0; the quarter turn after
  // it is carried out, answers 1 and swaps the sides.
  EXPECT_EQ(image_exif_orient(kExifOrientUpright, image), 0);
  EXPECT_EQ(image_exif_orient(kExifOrientQuarterLeft, image), 1);
  EXPECT_EQ(image.width(), 16);
}

// Metadata the image library reads without checking its counts never
// reaches it: a JPEG's metadata segments and a WebP file's EXIF chunk are
// taken out first (the JPEG's orientation read by our own reader), and
// formats whose metadata cannot be taken out are refused.
TEST(ImageLoad, DamagedMetadataNeverReachesTheLibrary) {
  // This JPEG already carries a sound tag with orientation 1. The damaged segment goes in front of
  // it and says 6, so a width of 16 shows that the first segment was the one read.
  Bytes jpeg = quarters_jpeg(1);
  // The marker and length are kept apart from the payload, so that the payload can be cut below
  // while the length still promises all of it.
  Bytes segment("\xFF\xE1", 2);
  Bytes exif = Bytes("Exif\0\0", 6) + fixtures::exif_tiff_overlong();
  fixtures::put_u16_be(segment, static_cast<uint32_t>(2 + exif.size()));
  Bytes damaged = jpeg.substr(0, 2) + segment + exif + jpeg.substr(2);
  Bitmap b;
  ASSERT_TRUE(bitmap_load_string(string_of(damaged), &b, 0, 0, 0, nullptr));
  EXPECT_EQ(b.width, 16);  // still turned by its orientation
  String out;
  ASSERT_TRUE(image_data_uri_make(string_of(damaged), &out, 0, 100, 0, nullptr));
  EXPECT_EQ(bytes_of(out), "data:image/jpeg;base64," + base64_of(damaged));  // embedded as it is
  // Bytes before the segment, which the decoder skips to find the marker.
  Bytes junk = jpeg.substr(0, 2) + Bytes("\x00\x11", 2) + segment + exif + jpeg.substr(2);
  ASSERT_TRUE(bitmap_load_string(string_of(junk), &b, 0, 0, 0, nullptr));
  EXPECT_EQ(b.width, 16);
  // A segment cut short by the end of the file.
  Bytes cut = jpeg.substr(0, 2) + segment + exif.substr(0, 20);
  EXPECT_FALSE(bitmap_load_string(string_of(cut), &b, 0, 0, 0, nullptr));

  Image image;
  ASSERT_TRUE(image_load_picture_data(&image, quarters_bitmap()));
  String webp;
  ASSERT_TRUE(image.save_memory(kImageFormatWebp, 0, &webp));
  Bytes with_exif = fixtures::webp_with_exif(bytes_of(webp), 32, 16, exif);
  ASSERT_TRUE(bitmap_load_string(string_of(with_exif), &b, 0, 0, 0, nullptr));
  // The chunk says orientation 6, yet the picture stays 32 wide: the tag of a WebP file is
  // dropped, not applied.
  EXPECT_EQ(b.width, 32);
  EXPECT_TRUE(near(b.pixel_color_get(30, 14), rgb(255, 255, 255)));
  ASSERT_TRUE(image_data_uri_make(string_of(with_exif), &out, 0, 100, 0, nullptr));
  // WebP is not among the formats embedded as they are, so it becomes a PNG, which also leaves its
  // damaged EXIF behind.
  EXPECT_EQ(bytes_of(out).compare(0, 22, "data:image/png;base64,"), 0);

  // A Photoshop file holding an EXIF resource.
  Bytes resource("8BIM", 4);
  fixtures::put_u16_be(resource, 1058);
  resource += Bytes(2, '\0');
  fixtures::put_u32_be(resource, static_cast<uint32_t>(exif.size()));
  resource += exif;
  // A head for 2 x 2 pixels with three 8-bit channels, then the resource block, an empty layer
  // section and 12 bytes of pixels.
  Bytes psd("8BPS\0\x01\0\0\0\0\0\0\0\x03", 14);
  fixtures::put_u32_be(psd, 2);
  fixtures::put_u32_be(psd, 2);
  psd += Bytes("\0\x08\0\x03\0\0\0\0", 8);
  fixtures::put_u32_be(psd, static_cast<uint32_t>(resource.size()));
  psd += resource + Bytes(6, '\0') + Bytes(12, '\x40');
  // The format must be recognised first; otherwise the refusals below would only show that the
  // file is unknown.
  EXPECT_EQ(image_format_sniff_string(string_of(psd)), kImageFormatPsd);
  EXPECT_FALSE(bitmap_load_string(string_of(psd), &b, 0, 0, 0, nullptr));
  EXPECT_FALSE(image_data_uri_make(string_of(psd), &out, 0, 100, 0, nullptr));
  EXPECT_EQ(image_page_count_memory(string_of(psd)), 0);
}

TEST(ImageLoad, PalettePngKeepsItsTransparency) {
  Bytes png = fixtures::palette_png();
  Bitmap b;
  ASSERT_TRUE(bitmap_load_string(string_of(png), &b, 0, 0, 0, nullptr));
  EXPECT_EQ(b.bits, 8);
  EXPECT_EQ(b.width, 4);
  EXPECT_EQ(b.pixel_get(3, 0), 3u);
  EXPECT_EQ(b.pixel_get(0, 1), 3u);
  EXPECT_EQ(b.pixel_color_get(1, 0), rgb(0, 255, 0));
  // The palette index stays the means of transparency at 8 bits, and transparent_color is the
  // palette colour of that index, here white.
  EXPECT_EQ(b.key, 3);
  EXPECT_EQ(b.transparent_color, rgb(255, 255, 255).word());

  // To 24 bits: the transparent index becomes the mask.
  ASSERT_TRUE(bitmap_load_string(string_of(png), &b, 0, 0, 24, nullptr));
  EXPECT_EQ(b.bits, 24);
  EXPECT_EQ(b.key, -1);
  EXPECT_TRUE(b.mask_bit_get(3, 0));
  EXPECT_TRUE(b.mask_bit_get(0, 1));
  EXPECT_FALSE(b.mask_bit_get(0, 0));
  // Entry 2 is blue, and a pixel value holds blue above green above red, hence 0xFF0000.
  EXPECT_EQ(b.pixel_get(2, 0), 0xFF0000u);
  // To 32 bits: alpha, and the hidden pixels take the average colour.
  ASSERT_TRUE(bitmap_load_string(string_of(png), &b, 0, 0, 32, nullptr));
  EXPECT_EQ(b.pixel_get(0, 0), 0xFF0000FFu);
  // Six pixels are visible, two each of red, green and blue, so each channel averages 2 * 255 / 6
  // = 85, or 0x55. The alpha stays 0.
  EXPECT_EQ(b.pixel_get(3, 0), 0x00555555u);

  // An RGBA image going to 24 bits: alpha below 128 is masked.
  Bytes faint = fixtures::rgba_png(2, 2, 9, 9, 9, 127);
  ASSERT_TRUE(bitmap_load_string(string_of(faint), &b, 0, 0, 24, nullptr));
  EXPECT_TRUE(b.mask_bit_get(1, 1));
  Bytes strong = fixtures::rgba_png(2, 2, 9, 9, 9, 128);
  ASSERT_TRUE(bitmap_load_string(string_of(strong), &b, 0, 0, 24, nullptr));
  EXPECT_FALSE(b.mask_bit_get(1, 1));
  ASSERT_TRUE(bitmap_load_string(string_of(strong), &b, 0, 0, 0, nullptr));
  EXPECT_EQ(b.bits, 32);
  // Without a wanted depth the alpha survives as 0x80, and the colour bytes stay 9, not multiplied
  // by the alpha.
  EXPECT_EQ(b.pixel_get(1, 1), 0x80090909u);
}

TEST(ImageLoad, SizesAndDepthsOfTheBitmap) {
  Bitmap red = fixtures::bitmap_filled(8, 4, 24, [](int, int) { return 0x0000FFu; });
  Bytes bmp = fixtures::bmp_file(red);
  // For a side, 0 means the image's own size and -1 the one that keeps the proportions: a width of
  // 16 for an 8 x 4 image gives a height of 4 * 16 / 8 = 8. With 5 and 0 the height stays 4 and
  // the picture is distorted. Two times -1 keeps the size, and a depth of 0 keeps the depth.
  struct Case {
    int width, height, bits;
    int out_width, out_height, out_bits;
  } cases[] = {
      {0, 0, 0, 8, 4, 24},  {16, -1, 0, 16, 8, 24}, {-1, 2, 0, 4, 2, 24}, {-1, -1, 32, 8, 4, 32},
      {3, 3, 16, 3, 3, 16}, {0, 0, 8, 8, 4, 8},     {5, 0, 24, 5, 4, 24},
  };
  for (const Case& c : cases) {
    Bitmap b;
    ASSERT_TRUE(bitmap_load_string(string_of(bmp), &b, c.width, c.height, c.bits, nullptr))
        << c.width << "x" << c.height;
    EXPECT_EQ(b.width, c.out_width);
    EXPECT_EQ(b.pixel_height(), c.out_height);
    EXPECT_EQ(b.bits, c.out_bits);
    EXPECT_TRUE(near(b.pixel_color_get(1, 1), rgb(255, 0, 0))) << c.out_bits << ": " << b.pixel_color_get(1, 1).word();
  }
  Bitmap b;
  EXPECT_FALSE(bitmap_load_string(string_of(bmp), &b, 0, 0, 48, nullptr));
  EXPECT_FALSE(bitmap_load_string(string_of(bmp), &b, 0, 0, 4, nullptr));  // no converter to 4 bits
  Image empty;
  // An empty image is no failure: the call succeeds and empties the bitmap, which still belongs to
  // the caller.
  EXPECT_TRUE(image_to_bitmap(empty, &b, 0, 0, 0));
  EXPECT_TRUE(b.is_empty());

  Image image;
  ASSERT_TRUE(image_load_string(&image, string_of(bmp), 0, nullptr, 0));
  // The function replaces the wanted sides with the final ones and returns whether they equal the
  // present size, so a caller can skip the scaling. For -1 and 8 the width becomes 8 * 8 / 4 = 16.
  struct Size {
    int width, height, out_width, out_height;
    bool same;
  } sizes[] = {
      {0, 0, 8, 4, true}, {-1, -1, 8, 4, true}, {4, -1, 4, 2, false}, {-1, 8, 16, 8, false}, {8, 0, 8, 4, true},
  };
  for (const Size& s : sizes) {
    int w = s.width, h = s.height;
    EXPECT_EQ(image_target_size(image, &w, &h), s.same);
    EXPECT_EQ(w, s.out_width);
    EXPECT_EQ(h, s.out_height);
  }
  // 0 and 0 ask for the present size, so the call succeeds and changes nothing. The next one gives
  // a height of 4 * 2 / 8 = 1.
  ASSERT_TRUE(image_rescale_to(image, 0, 0, kImageFilterBox));
  EXPECT_EQ(image.width(), 8);
  ASSERT_TRUE(image_rescale_to(image, 2, -1, kImageFilterBox));
  EXPECT_EQ(image.height(), 1);
}

TEST_F(ImageFiles, IconGivesItsBestImage) {
  Bitmap small = fixtures::bitmap_filled(16, 16, 32, [](int, int) { return 0xFF0000FFu; });
  Bitmap middle = fixtures::bitmap_filled(32, 32, 8, [](int, int) { return 1u; });
  middle.palette_entry_set(1, rgb(0, 255, 0));
  // Three sizes, depths and colours, with the best image last, so that taking the first one or the
  // wrong one shows in the width and in the colour.
  Bytes ico = fixtures::icon_file({{16, 16, 32, fixtures::icon_dib(small)},
                                   {32, 32, 8, fixtures::icon_dib(middle)},
                                   {48, 48, 32, fixtures::rgba_png(48, 48, 0, 0, 255, 255)}});
  std::u16string file = write("three.ico", ico);
  Bitmap b;
  ASSERT_TRUE(bitmap_load_file(file.c_str(), &b, 0, 0, 0));
  EXPECT_EQ(b.width, 48);
  EXPECT_EQ(b.pixel_color_get(20, 20), rgb(0, 0, 255));
  // The wanted size applies after the best image has been chosen: no entry is 24 wide.
  ASSERT_TRUE(bitmap_load_file(file.c_str(), &b, 24, 24, 32));
  EXPECT_EQ(b.width, 24);
  EXPECT_EQ(image_page_count_file(file.c_str()), 3);
  // One missing byte at the end damages the last image, and the whole file then counts as having
  // no pages.
  EXPECT_EQ(image_page_count_memory(string_of(ico.substr(0, ico.size() - 1))), 0);
  EXPECT_EQ(image_page_count_file(wpath(u"none.ico").c_str()), 0);
  // Pages count from 0 in directory order, whatever their size. With depth 0 the page keeps its 8
  // bits and its palette.
  ASSERT_TRUE(bitmap_load_file_page(file.c_str(), &b, 1, 0, 0, 0));
  EXPECT_EQ(b.width, 32);
  EXPECT_EQ(b.bits, 8);
  EXPECT_EQ(b.pixel_color_get(5, 5), rgb(0, 255, 0));
  ASSERT_TRUE(bitmap_load_file_page(file.c_str(), &b, 0, 0, 0, 32));
  EXPECT_EQ(b.pixel_get(3, 3), 0xFF0000FFu);
  // With three pages, 3 is the first index past the end. The bitmap still holds page 0 at this
  // point and must come back empty.
  EXPECT_FALSE(bitmap_load_file_page(file.c_str(), &b, 3, 0, 0, 0));
  EXPECT_TRUE(b.is_empty());
  Image image;
  ASSERT_TRUE(image_load_file(&image, file.c_str(), 0));
  EXPECT_EQ(image.width(), 48);
  // Loaded from memory an icon gives its first image.
  int type = -1;
  ASSERT_TRUE(bitmap_load_string(string_of(ico), &b, 0, 0, 0, &type));
  EXPECT_EQ(b.width, 16);
  // Icons have no type number of their own, so a successful load still reports none.
  EXPECT_EQ(type, kImageTypeNone);
}

// A 32-bit pixel value holds alpha, blue, green, red from the high byte
// down: 0xFF3070C0 is the colour C07030. A PNG made byte by byte loads in
// that order, and the picture keeps its channels through every format it
// is saved in; a BMP file holds the pixel as blue, green, red.
TEST_F(ImageFiles, PixelChannelsKeepTheirPlaceThroughFiles) {
  const Color colour = rgb(0xC0, 0x70, 0x30);
  Bitmap loaded;
  ASSERT_TRUE(
      bitmap_load_string(string_of(fixtures::rgba_png(1, 1, 0xC0, 0x70, 0x30, 0xFF)), &loaded, 0, 0, 0, nullptr));
  EXPECT_EQ(loaded.pixel_get(0, 0), 0xFF3070C0u);
  EXPECT_EQ(loaded.pixel_color_get(0, 0), colour);

  Bitmap picture = fixtures::bitmap_filled(2, 2, 32, [](int, int) { return 0xFF3070C0u; });
  EXPECT_EQ(picture.pixel_color_get(1, 1), colour);
  // The extension picks the format. The comparison uses near() because one of the four, GIF,
  // stores the colour through a palette.
  for (const char* name : {"pixel.png", "pixel.bmp", "pixel.tif", "pixel.gif"}) {
    SCOPED_TRACE(name);
    const std::u16string file = linux_path_to_windows(path(name));
    ASSERT_TRUE(picture_save_file(file.c_str(), picture, 100, 0));
    Bitmap back;
    ASSERT_TRUE(bitmap_load_file(file.c_str(), &back, 0, 0, 0));
    EXPECT_TRUE(near(back.pixel_color_get(1, 1), colour)) << back.pixel_color_get(1, 1).word();
  }
  const Bytes bmp = read("pixel.bmp");
  ASSERT_GT(bmp.size(), 14u);
  // Reads the low two bytes of the pixel offset, which is enough for a file this small. The shift
  // binds tighter than the OR.
  const size_t offset = static_cast<uint8_t>(bmp[10]) | static_cast<uint8_t>(bmp[11]) << 8;
  ASSERT_GT(bmp.size(), offset + 2);
  // All four pixels are alike, so it does not matter whether the file stores the top or the bottom
  // row first.
  EXPECT_EQ(bmp.substr(offset, 3), Bytes("\x30\x70\xC0", 3));
}

TEST_F(ImageFiles, NamesLinuxAllowsLoadAndSave) {
  Bitmap b = fixtures::bitmap_filled(3, 2, 24, [](int x, int) { return 0x102030u * (x + 1); });
  // Characters that Windows forbids in names, a tab, an accented letter and a byte that is not
  // valid UTF-8. Each must survive the way to the Windows form and back, or the load would look
  // for a different file.
  const std::string names[] = {"odd: name?.bmp", "tab\tand \"quote\".bmp", "caf\xC3\xA9 *.bmp", "bad \xFF byte.bmp"};
  for (const std::string& name : names) {
    std::u16string file = write(name, fixtures::bmp_file(b));
    Bitmap back;
    ASSERT_TRUE(bitmap_load_file(file.c_str(), &back, 0, 0, 0)) << name;
    EXPECT_EQ(back.pixel_get(2, 1), 0x306090u) << name;
    std::u16string saved = linux_path_to_windows(path("copy of " + name + ".png"));
    ASSERT_TRUE(picture_save_file(saved.c_str(), b, 100, 0)) << name;
    // Reads by the raw Linux name, which proves that the file was saved under exactly these bytes.
    EXPECT_EQ(read("copy of " + name + ".png").substr(1, 3), "PNG") << name;
  }
  Bitmap back;
  std::u16string wide = linux_path_to_windows(path("caf\xC3\xA9 *.bmp"));
  String narrow;
  // The UTF-8 form of the Windows path.
  for (char16_t c : wide) {
    char unit[4];
    // Encodes each UTF-16 unit by itself, which is right only for a path without surrogate pairs.
    const int n = utf8_encode(c, unit);
    for (int i = 0; i < n; ++i) narrow.append_char(unit[i]);
  }
  ASSERT_TRUE(bitmap_load_file_utf8(narrow.c_str(), &back, 0, 0, 0));
  EXPECT_EQ(back.width, 3);
  // The bitmap still holds the picture loaded just before, so this also shows that a missing file
  // empties it.
  EXPECT_FALSE(bitmap_load_file(wpath(u"missing.png").c_str(), &back, 0, 0, 0));
  EXPECT_TRUE(back.is_empty());
}

TEST_F(ImageFiles, PicturesSaveInTheFormatOfTheirName) {
  Bitmap picture = fixtures::bitmap_filled(3, 2, 24, [](int x, int y) { return 0x0A0B0Cu * (x + 2 * y + 1); });
  std::u16string page = wpath(u"picture.htm");
  ASSERT_TRUE(picture_save_file(page.c_str(), picture, 100, 0));
  std::string tag = read("picture.htm");
  // The 32 characters are the 10 of the opening tag up to the quote and the 22 of the PNG prefix.
  // The tail compared below is 19 characters long.
  ASSERT_EQ(tag.compare(0, 32, "<img src=\"data:image/png;base64,"), 0) << tag;
  EXPECT_EQ(tag.substr(tag.size() - 19), "\" width=3 height=2>");
  std::string type;
  Bytes png = uri_bytes(String(tag.substr(10, tag.find('"', 10) - 10).c_str()), &type);
  Bitmap back;
  ASSERT_TRUE(bitmap_load_string(string_of(png), &back, 0, 0, 0, nullptr));
  // The pixel (2, 1) holds 5 * 0x0A0B0C = 0x32373C and must come back exactly.
  EXPECT_EQ(back.pixel_get(2, 1), picture.pixel_get(2, 1));

  struct Case {
    const char* name;
    // -2 stands for an HTML tag around a data URI, which has no image format to detect. The name
    // may be a bare extension or a whole file name, in either case of letters.
    int format;  // -1: refused
  } cases[] = {
      {"png", kImageFormatPng}, {"x.JPG", kImageFormatJpeg}, {"photo.jpeg", kImageFormatJpeg},
      {"gif", kImageFormatGif}, {"a.bmp", kImageFormatBmp},  {"scan.tif", kImageFormatTiff},
      {"page.HTML", -2},        {"notes.txt", -1},           {"", -1},
  };
  for (const Case& c : cases) {
    String out("old");
    bool ok = picture_encode(&out, picture, c.name, 90, 0);
    EXPECT_EQ(ok, c.format != -1) << c.name;
    if (c.format >= 0) {
      EXPECT_EQ(image_format_sniff_string(out), c.format) << c.name;
    } else if (c.format == -2) {
      EXPECT_EQ(bytes_of(out).compare(0, 10, "<img src=\""), 0) << c.name;
    } else {
      EXPECT_EQ(out.length, 0) << c.name;
    }
  }
  String out;
  EXPECT_FALSE(picture_encode(&out, Bitmap(), "png", 90, 0));
  // A palette picture's key is the image's transparent index.
  Bitmap keyed = fixtures::bitmap_filled(2, 2, 8, [](int x, int) { return static_cast<uint32_t>(x); });
  keyed.palette_entry_set(1, rgb(200, 0, 0));
  keyed.key_set(1);
  Image image;
  ASSERT_TRUE(image_load_picture_data(&image, keyed));
  EXPECT_EQ(image.transparent_index(), 1);
  // An empty bitmap loads successfully but leaves an invalid image; the keyed picture loaded
  // before must be gone.
  EXPECT_TRUE(image_load_picture_data(&image, Bitmap()));
  EXPECT_FALSE(image.is_valid());
}

TEST(ImageEncode, DepthsPerFormat) {
  Bytes gif = fixtures::gif_file(2, 2, Bytes("\xFF\0\0\0\xFF\0\0\0\xFF\xFF\xFF\xFF", 12), {0, 1, 2, 3}, 3);
  Image image;
  int format = -1;
  ASSERT_TRUE(image_load_string(&image, string_of(gif), 0, &format, 0));
  EXPECT_EQ(format, kImageFormatGif);
  EXPECT_LE(image.bits(), 8);
  EXPECT_EQ(image.transparent_index(), 3);
  // A GIF saved as JPEG with flags 0 and quality 100 is a 24-bit JPEG.
  String jpeg;
  // JPEG has no palette, so the encoder must convert to 24 bits, and must do so on a copy: the
  // check below finds the source still at 8 bits or fewer.
  ASSERT_TRUE(image_encode(image, &jpeg, kImageFormatJpeg, 100, 0));
  EXPECT_LE(image.bits(), 8);  // the image itself is left as it was
  Image back;
  ASSERT_TRUE(image_load_string(&back, jpeg, 0, &format, 0));
  EXPECT_EQ(format, kImageFormatJpeg);
  EXPECT_EQ(back.bits(), 24);

  // From 24 bits: GIF through 8 bits, PNG at 24, or at 8 with the palette quality.
  Bytes photo = fixtures::bmp_file(quarters_bitmap());
  ASSERT_TRUE(image_load_string(&image, string_of(photo), 0, nullptr, 0));
  // The depth is what comes back after decoding. The progressive flag goes to each format, so
  // those other than JPEG must encode in spite of it.
  struct Case {
    int format, quality, bits;
  } cases[] = {
      {kImageFormatGif, 100, 8},   {kImageFormatPng, 100, 24}, {kImageFormatPng, kImagePngQualityPalette, 8},
      {kImageFormatTiff, 100, 24}, {kImageFormatBmp, 100, 24}, {kImageFormatJpeg, 50, 24},
  };
  for (const Case& c : cases) {
    String out;
    ASSERT_TRUE(image_encode(image, &out, c.format, c.quality, kImageJpegProgressive)) << c.format;
    ASSERT_TRUE(image_load_string(&back, out, 0, &format, 0));
    EXPECT_EQ(format, c.format);
    EXPECT_EQ(back.bits(), c.bits) << c.format << " " << c.quality;
    Bitmap b;
    ASSERT_TRUE(image_to_bitmap(back, &b, 0, 0, 24));
    // (28, 12) lies in the white quarter, which must survive the reduction to a palette as well as
    // the lossy coding.
    EXPECT_TRUE(near(b.pixel_color_get(28, 12), rgb(255, 255, 255))) << c.format;
  }
  // The library writes no PCX.
  String pcx("old");
  EXPECT_FALSE(image_encode(image, &pcx, kImageFormatPcx, 100, 0));
  // A failed encode empties its output, so the old text must not remain.
  EXPECT_EQ(pcx.length, 0);
  Image none;
  EXPECT_FALSE(image_encode(none, &pcx, kImageFormatPng, 100, 0));
}

TEST(ImageDoor, TypesExtensionsAndVersion) {
  struct Pair {
    // Plain numbers are used in place of the named constants, so a change to the mapping fails
    // here even if the constants move along with it.
    int type, format;
  } pairs[] = {{1, 0}, {2, 2}, {3, 25}, {4, 13}, {5, 18}, {7, 10}};
  for (const Pair& p : pairs) {
    EXPECT_EQ(image_type_to_format(p.type), p.format);
    EXPECT_EQ(image_format_to_type(p.format), p.type);
  }
  // The two directions report a missing partner differently: -1 for a type without a format, 0 for
  // a format without a type.
  EXPECT_EQ(image_type_to_format(6), -1);
  EXPECT_EQ(image_format_to_type(kImageFormatIco), 0);

  struct Case {
    const char* extension;
    bool image;
  } cases[] = {
      {".JPG", true},  {"jpg", true},        {"WebP", true},   {".tiff", true}, {"ppm", true},
      {".jfif", true}, {"photo.jpg", false}, {"..png", false}, {"jpe", false},  {"", false},
      {".", false},    {"svg", false},       {"pngx", false},
  };
  // At most one leading dot is allowed, and the rest must be the whole extension: a file name, a
  // second dot or an extra letter is refused.
  for (const Case& c : cases) EXPECT_EQ(image_extension_is(c.extension), c.image) << c.extension;
  EXPECT_FALSE(image_extension_is(nullptr));
  String wide;
  wide.assign_wide(u".Png");
  EXPECT_TRUE(image_extension_is_w(wide));
  // A conversion that falls back to the nearest plain letter would make an n of this one and
  // accept the name as png.
  wide.assign_wide(u".p\u0144g");
  EXPECT_FALSE(image_extension_is_w(wide));

  std::string version = image_library_version();
  int major = -1, minor = -1, release = -1;
  char tail = 0;
  // The fourth conversion catches anything after the third number: "3.1.2" gives 3, while "3.1.2x"
  // would give 4.
  EXPECT_EQ(std::sscanf(version.c_str(), "%d.%d.%d%c", &major, &minor, &release, &tail), 3) << version;
  EXPECT_GE(major, 3);
  EXPECT_EQ(image_format_sniff(nullptr, 0), -1);
}

// PNG, GIF and JPEG are told by their signatures without the library; a
// signature that is short or off by a byte is not taken for the format.
TEST(ImageFormats, SignaturesTellTheEmbeddedFormats) {
  struct Case {
    std::string bytes;
    int format;
    bool is;  // the format is (or is not) the one found
  } cases[] = {
      {std::string("\x89PNG\r\n\x1a\n", 8), kImageFormatPng, true},
      {std::string("\x89PNG\r\n\x1a", 7), kImageFormatPng, false},
      {std::string("\x89PNG\r\n\x1b\n", 8), kImageFormatPng, false},
      {"GIF87a", kImageFormatGif, true},
      {"GIF89a;", kImageFormatGif, true},
      {"GIF88a", kImageFormatGif, false},
      {"GIF8", kImageFormatGif, false},
      {std::string("\xFF\xD8\xFF\xE0", 4), kImageFormatJpeg, true},
      {std::string("\xFF\xD8\xFF", 3), kImageFormatJpeg, true},
  };
  for (const Case& c : cases) {
    int found = image_format_sniff(c.bytes.data(), static_cast<int>(c.bytes.size()));
    // For the false cases it is enough that the named format is not found; the answer may be -1 or
    // another format.
    EXPECT_EQ(found == c.format, c.is) << testing::PrintToString(c.bytes) << " -> " << found;
  }
}

}  // namespace
